// Attack tables of the real board, built at compile time: the squares a knight, king or pawn
// attacks from each square, the rays of the sliders, the squares between two squares and the
// whole line through them, and the keys for repetitions. Used by the chess room only.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "chess/position.h"

namespace tolvane::chess::tables {

// The eight directions as (file step, rank step); the first four increase the square index.
constexpr int DIR_FILE[8] = {1, 0, 1, -1, -1, 0, -1, 1};
constexpr int DIR_RANK[8] = {0, 1, 1, 1, 0, -1, -1, -1};
// Directions 0 east, 1 north, 2 north-east, 3 north-west, 4 west, 5 south, 6 south-west,
// 7 south-east. Rook directions: 0, 1, 4, 5. Bishop directions: 2, 3, 6, 7.

constexpr bool on_board(int file, int rank) {
  return file >= 0 && file < 8 && rank >= 0 && rank < 8;
}

constexpr Bitboard leaper(Square s, const int (&df)[8], const int (&dr)[8], int n) {
  Bitboard b = 0;
  for (int i = 0; i < n; ++i) {
    const int f = file_of(s) + df[i], r = rank_of(s) + dr[i];
    if (on_board(f, r)) b |= bit(make_square(f, r));
  }
  return b;
}

struct Tables {
  Bitboard knight[64]{};
  Bitboard king[64]{};
  Bitboard pawn[2][64]{};      // squares a pawn of the colour attacks from the square
  Bitboard ray[8][64]{};       // squares from the square in the direction, to the edge
  Bitboard between[64][64]{};  // squares strictly between two squares on one line, else 0
  Bitboard line[64][64]{};     // the whole line through two squares on one line, else 0
};

constexpr Tables build() {
  Tables t{};
  constexpr int nf[8] = {1, 2, 2, 1, -1, -2, -2, -1};
  constexpr int nr[8] = {2, 1, -1, -2, -2, -1, 1, 2};
  constexpr int kf[8] = {1, 1, 0, -1, -1, -1, 0, 1};
  constexpr int kr[8] = {0, 1, 1, 1, 0, -1, -1, -1};
  constexpr int wpf[8] = {-1, 1, 0, 0, 0, 0, 0, 0};
  constexpr int wpr[8] = {1, 1, 0, 0, 0, 0, 0, 0};
  constexpr int bpr[8] = {-1, -1, 0, 0, 0, 0, 0, 0};
  for (Square s = 0; s < 64; ++s) {
    t.knight[s] = leaper(s, nf, nr, 8);
    t.king[s] = leaper(s, kf, kr, 8);
    t.pawn[WHITE][s] = leaper(s, wpf, wpr, 2);
    t.pawn[BLACK][s] = leaper(s, wpf, bpr, 2);
    for (int d = 0; d < 8; ++d) {
      Bitboard seen = 0;
      for (int f = file_of(s) + DIR_FILE[d], r = rank_of(s) + DIR_RANK[d]; on_board(f, r);
           f += DIR_FILE[d], r += DIR_RANK[d]) {
        const Square to = make_square(f, r);
        t.between[s][to] = seen;
        seen |= bit(to);
      }
      t.ray[d][s] = seen;
    }
  }
  for (Square a = 0; a < 64; ++a)
    for (int d = 0; d < 8; ++d)
      for (Square b = 0; b < 64; ++b)
        if (t.ray[d][a] & bit(b)) t.line[a][b] = t.ray[d][a] | t.ray[(d + 4) % 8][a] | bit(a);
  return t;
}

inline constexpr Tables T = build();

// The squares a slider attacks along one direction from s, up to and including the first
// piece of `occ`.
template <int D>
inline Bitboard ray_attacks(Square s, Bitboard occ) {
  Bitboard a = T.ray[D][s];
  const Bitboard blockers = a & occ;
  if (blockers == 0) return a;
  const Square first = D < 4 ? std::countr_zero(blockers) : 63 - std::countl_zero(blockers);
  return a ^ T.ray[D][first];
}

inline Bitboard rook_attacks(Square s, Bitboard occ) {
  return ray_attacks<0>(s, occ) | ray_attacks<1>(s, occ) | ray_attacks<4>(s, occ) |
         ray_attacks<5>(s, occ);
}

inline Bitboard bishop_attacks(Square s, Bitboard occ) {
  return ray_attacks<2>(s, occ) | ray_attacks<3>(s, occ) | ray_attacks<6>(s, occ) |
         ray_attacks<7>(s, occ);
}

// Lowest set square of a non-empty set.
inline Square first_square(Bitboard b) { return std::countr_zero(b); }
// Removes and returns the lowest set square of a non-empty set.
inline Square pop_square(Bitboard& b) {
  const Square s = std::countr_zero(b);
  b &= b - 1;
  return s;
}

// Repetition keys: one per piece and square, the side to move, each castling right set and
// each en passant file, from a fixed generator so that every run gives the same keys.
struct Keys {
  std::uint64_t piece[16][64]{};
  std::uint64_t black_to_move = 0;
  std::uint64_t castling[16]{};
  std::uint64_t en_passant_file[8]{};
};

constexpr std::uint64_t next_key(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

constexpr Keys build_keys() {
  Keys k{};
  std::uint64_t state = 0x746F6C76616E65ull;
  for (auto& row : k.piece)
    for (auto& key : row) key = next_key(state);
  k.black_to_move = next_key(state);
  std::uint64_t right[4] = {next_key(state), next_key(state), next_key(state), next_key(state)};
  for (int c = 0; c < 16; ++c)
    for (int i = 0; i < 4; ++i)
      if (c & (1 << i)) k.castling[c] ^= right[i];
  for (auto& key : k.en_passant_file) key = next_key(state);
  return k;
}

inline constexpr Keys K = build_keys();

}  // namespace tolvane::chess::tables
