// Attack detection: whether a side attacks a square and how many of its pieces do, with the
// per-ply hint of the last attacker found.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/setup.h"
#include "board/side.h"
#include "board/square_set.h"
#include "board/thread_board.h"

namespace tolvane {

// Line test for a slider on `from` whose reach already covers `target`: true when every square
// strictly between the two is empty.
inline bool line_open(ThreadBoard& bd, Square from, Square target) {
  const int d = step_between(from, target);
  Square s = from + d;
  while (s != target) {
    if (bd.board[s] != EMPTY) return false;
    s += d;
  }
  return true;
}

// The reach of a piece code on an empty board in one of eight kinds (the two colours' rooks,
// knights, bishops, queens and kings reach alike; each colour's pawns their own way; 7 for a
// code that reaches nothing).
constexpr struct ReachKind {
  std::uint8_t v[B_KING + 1];
  constexpr ReachKind() : v{} {
    for (int p = 0; p <= B_KING; ++p) v[p] = 7;
    v[W_ROOK] = v[B_ROOK] = 0;
    v[W_KNIGHT] = v[B_KNIGHT] = 1;
    v[W_BISHOP] = v[B_BISHOP] = 2;
    v[W_QUEEN] = v[B_QUEEN] = 3;
    v[W_KING] = v[B_KING] = 4;
    v[W_PAWN] = 5;
    v[B_PAWN] = 6;
  }
} reach_kind{};

// reach_from.v[t][reach_kind.v[p]]: the square_bit of every playing square from which the
// piece p reaches the playing square t on an empty board, the geometry of piece_reach (which
// init_attack_tables builds the same way): for a piece p on a playing square f,
// reach(p, f, t) == 1 exactly when that word holds square_bit.v[f]. The eight kinds of one
// target fill one cache line, where piece_reach spreads them over a table of 368 KiB.
struct alignas(64) ReachFrom {
  std::uint64_t v[BOARD_CELLS][8];
};

constexpr ReachFrom make_reach_from() {
  ReachFrom r{};
  constexpr int knight_steps[8] = {21, 12, -8, -19, -21, -12, 8, 19};
  constexpr int ray_steps[8] = {10, -10, -1, 1, 9, -9, -11, 11};
  for (int s = 21; s <= 98; ++s) {
    if (!is_playing_square(s)) continue;
    const std::uint64_t bit = square_bit.v[s];
    for (const int step : knight_steps)
      if (is_playing_square(s + step)) r.v[s + step][1] |= bit;
    for (int i = 0; i < 8; ++i) {
      const int step = ray_steps[i];
      for (int t = s + step; t >= 21 && t <= 98 && is_playing_square(t); t += step) {
        r.v[t][i < 4 ? 0 : 2] |= bit;
        r.v[t][3] |= bit;
        if (t == s + step) {
          r.v[t][4] |= bit;
          if (step == 9 || step == 11) r.v[t][5] |= bit;
          if (step == -9 || step == -11) r.v[t][6] |= bit;
        }
      }
    }
  }
  return r;
}
inline constexpr ReachFrom reach_from = make_reach_from();

// own_reach_kind<S>.v[p & 31]: reach_kind of p for a piece of side S, 7 (reaching nothing)
// for any other code (empty, the other side's pieces, the border, whose code is 128).
template <Side S>
struct OwnReachKind {
  std::uint8_t v[32];
  constexpr OwnReachKind() : v{} {
    for (int c = 0; c < 32; ++c)
      v[c] = (c & SideTraits<S>::own_bit) && c <= B_KING ? reach_kind.v[c] : 7;
  }
};
template <Side S>
constexpr OwnReachKind<S> own_reach_kind{};

// own_reach_by_code<S>.v[t][p]: reach_from.v[t][own_reach_kind<S>.v[p]] for every code p
// that a playing square's cell holds (empty, either side's pieces: 0..22): the squares from
// which a piece of side S with code p reaches t on an empty board, 0 for a code of no piece of
// S. One look-up by the cell's code does what the two do. A row of 24 words per target (three
// cache lines, the side's six codes in one or two of them).
template <Side S>
struct OwnReachByCode {
  std::uint64_t v[BOARD_CELLS][24];
  constexpr OwnReachByCode() : v{} {
    for (int t = 0; t < BOARD_CELLS; ++t)
      for (int c = 0; c <= B_KING; ++c) {
        const int kind = own_reach_kind<S>.v[c];
        if (kind != 7) v[t][c] = reach_from.v[t][kind];
      }
  }
};
static_assert(B_KING < 24, "every piece code has its word in a row");
template <Side S>
alignas(64) constexpr OwnReachByCode<S> own_reach_by_code{};

// The squares of the side's list whose piece of side S reaches `target` on an empty board:
// the square_bit of each entry whose cell's code reaches it (a stale entry, holding no piece
// of the side, adds nothing). One pass without a test per entry. Listed squares are playing
// squares, whose cells hold codes 0..22 (never the border's), so the code indexes the row as
// it is.
template <Side S>
inline std::uint64_t reaching_squares(ThreadBoard& bd, Square target) {
  const std::uint64_t* from_code = own_reach_by_code<S>.v[target];
#if defined(__x86_64__)
  // Kept as one address in a register: otherwise the compiler adds the target's offset to
  // every entry's look-up.
  asm("" : "+r"(from_code));
#endif
  const Square* const end = SideTraits<S>::pieces_end(bd);
  std::uint64_t reaching = 0;
#pragma GCC unroll 4
  for (const Square* e = SideTraits<S>::pieces(bd); e != end; ++e) {
    const Square a = *e;
    reaching |= square_bit.v[a] & from_code[bd.board[a]];
  }
  return reaching;
}

// reach(p, from, target) for a piece p on a playing square from, from reach_from.
inline bool reaches(Piece p, Square from, Square target) {
  return (reach_from.v[target][reach_kind.v[p]] & square_bit.v[from]) != 0;
}

// True when the piece of side S on `from` (code p), which reaches `target` on an empty
// board, attacks it there: a knight, king or pawn always, a slider when its line is open.
template <Side S>
inline bool reaching_piece_attacks(Piece p, Square from, Square target) {
  using Tr = SideTraits<S>;
  return p == Tr::knight || p == Tr::king || p == Tr::pawn || line_open(bd, from, target);
}

// True when the piece of side S on `from` (code p, a code of that side) attacks `target`.
template <Side S>
inline bool piece_attacks(Piece p, Square from, Square target) {
  return reach(p, from, target) && reaching_piece_attacks<S>(p, from, target);
}

// 1 when some piece of side S attacks `target`, else 0. The remembered attacker of the ply
// is tried first; then the squares whose piece of the side reaches the target on an empty
// board are gathered in one pass over the list without a test per entry (as the exchange
// does), and only they are asked about their lines, in list order, the first attacker found
// being remembered. A single such square is asked at once: no other entry can come before it.
template <Side S>
int attacks(ThreadBoard& bd, Square target) {
  using Tr = SideTraits<S>;
  const Square hint = bd.attacker_cache[bd.ply];
  const Piece hp = bd.board[hint];
  if ((hp & Tr::own_bit) && piece_attacks<S>(hp, hint, target)) return 1;
  const std::uint64_t reaching = reaching_squares<S>(bd, target);
  if (reaching == 0) return 0;
  if ((reaching & (reaching - 1)) == 0) {
    const Square a = bit_square.v[__builtin_ctzll(reaching)];
    if (reaching_piece_attacks<S>(bd.board[a], a, target)) {
      bd.attacker_cache[bd.ply] = a;
      return 1;
    }
    return 0;
  }
  const Square* const end = Tr::pieces_end(bd);
  for (const Square* e = Tr::pieces(bd); e != end; ++e) {
    const Square a = *e;
    if (!(reaching & square_bit.v[a])) continue;
    if (reaching_piece_attacks<S>(bd.board[a], a, target)) {
      bd.attacker_cache[bd.ply] = a;
      return 1;
    }
  }
  return 0;
}

// Number of distinct pieces of side S attacking `target` (a square listed twice counts once).
template <Side S>
int count_attackers(ThreadBoard& bd, Square target) {
  using Tr = SideTraits<S>;
  if (!attacks<S>(bd, target)) return 0;
  int count = 0;
  Square* const end = Tr::pieces_end(bd);
  for (Square* e = Tr::pieces(bd); e != end; ++e) {
    const Square a = *e;
    if (bd.gen_visited[a]) continue;
    bd.gen_visited[a] = 1;
    const Piece p = bd.board[a];
    if ((p & Tr::own_bit) && piece_attacks<S>(p, a, target)) {
      ++count;
      bd.attacker_cache[bd.ply] = a;
    }
  }
  for (Square* e = Tr::pieces(bd); e != end; ++e) bd.gen_visited[*e] = 0;
  return count;
}

// 1 when a White piece attacks the square, else 0.
int white_attacks(Square target);
// 1 when a Black piece attacks the square, else 0.
int black_attacks(Square target);
// Number of White pieces attacking the square.
int count_white_attackers(Square target);
// Number of Black pieces attacking the square.
int count_black_attackers(Square target);

}  // namespace tolvane
