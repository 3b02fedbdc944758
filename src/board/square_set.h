// Sets of playing squares in one 64-bit word, for marking the squares of a piece list that a
// walk has already looked at without touching memory, and the occupied squares with the line
// directions that find where a slider's walk of empty squares ends.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "board/board.h"
#include "board/thread_board.h"

namespace tolvane {

// square_bit.v[s]: the bit of playing square s (a1 the lowest, h8 the highest); 0 for the
// border cells, which no piece list holds.
constexpr struct SquareBits {
  std::uint64_t v[BOARD_CELLS];
  constexpr SquareBits() : v{} {
    for (int s = 0; s < BOARD_CELLS; ++s)
      if (is_playing_square(s)) v[s] = std::uint64_t{1} << ((s / 10 - 2) * 8 + s % 10 - 1);
  }
} square_bit{};

// bit_square.v[i]: the playing square whose square_bit is bit i.
constexpr struct BitSquare {
  std::int8_t v[64];
  constexpr BitSquare() : v{} {
    for (int s = 0; s < BOARD_CELLS; ++s)
      if (is_playing_square(s)) v[(s / 10 - 2) * 8 + s % 10 - 1] = static_cast<std::int8_t>(s);
  }
} bit_square{};

// The square_bit of every playing square whose cell is not EMPTY (the squares that end a
// slider's walk of empty squares, besides the border) and, among them, those whose cell holds
// a piece with the code bit SideBit (one side's pieces), from one pass over the cells (two
// ranks at a time with SSE2: their sixteen cells compared with EMPTY, and their side bits
// moved into the lanes' signs, each narrowed to one byte).
struct CellWords {
  std::uint64_t occupied;
  std::uint64_t side;
};
template <Piece SideBit>
inline CellWords cell_words(ThreadBoard& bd) {
  static_assert(SideBit == WHITE_BIT || SideBit == BLACK_BIT);
  CellWords w{0, 0};
#if defined(__SSE2__)
  const __m128i empty = _mm_setzero_si128();
  // The side's bit moved into each 32-bit lane's sign, which the saturating packs keep.
  constexpr int to_sign = SideBit == WHITE_BIT ? 31 - 3 : 31 - 4;
  // Per rank, eight 16-bit lanes: all ones where the cell is EMPTY; the sign set where it
  // has the side's bit.
  const auto rank_lanes = [&](int r, __m128i& empties, __m128i& sides) {
    const int* const row = bd.board + 21 + 10 * r;  // files a..h of the rank
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4));
    empties = _mm_packs_epi32(_mm_cmpeq_epi32(low, empty), _mm_cmpeq_epi32(high, empty));
    sides = _mm_packs_epi32(_mm_slli_epi32(low, to_sign), _mm_slli_epi32(high, to_sign));
  };
#pragma GCC unroll 4
  for (int r = 0; r < 8; r += 2) {
    __m128i e0, s0, e1, s1;
    rank_lanes(r, e0, s0);
    rank_lanes(r + 1, e1, s1);
    const unsigned empties = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(e0, e1)));
    const unsigned sides = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(s0, s1)));
    w.occupied |= static_cast<std::uint64_t>(~empties & 0xFFFFu) << (8 * r);
    w.side |= static_cast<std::uint64_t>(sides) << (8 * r);
  }
#else
  for (int s = 21; s <= 98; ++s) {
    if (bd.board[s] != EMPTY) w.occupied |= square_bit.v[s];
    if (bd.board[s] & SideBit) w.side |= square_bit.v[s];
  }
#endif
  return w;
}

// The eight line directions of the sliders by their step; ray_of(step) is the index of a step.
constexpr int RAY_STEPS[8] = {10, 1, -1, -10, 11, -9, -11, 9};
constexpr int ray_of(int step) {
  int d = 0;
  while (d < 7 && RAY_STEPS[d] != step) ++d;
  return d;
}

// rays.squares[d][s]: the square_bit of the playing squares from s + step onward along the
// direction d of step RAY_STEPS[d], up to the border; rays.border[d][s]: the border cell that
// ends that walk. A step that raises the square raises its bit, so the first occupied square
// of a walk is the lowest bit of squares & occupied for a positive step, the highest for a
// negative one.
struct Rays {
  std::uint64_t squares[8][BOARD_CELLS];
  std::uint8_t border[8][BOARD_CELLS];
};
constexpr Rays make_rays() {
  Rays r{};
  for (int d = 0; d < 8; ++d)
    for (int s = 21; s <= 98; ++s) {
      if (!is_playing_square(s)) continue;
      int t = s + RAY_STEPS[d];
      std::uint64_t m = 0;
      while (is_playing_square(t)) {
        m |= square_bit.v[t];
        t += RAY_STEPS[d];
      }
      r.squares[d][s] = m;
      r.border[d][s] = static_cast<std::uint8_t>(t);
    }
  return r;
}
inline constexpr Rays rays = make_rays();

// The first square that is not EMPTY from s along step when it is a playing square, 0 when
// the walk reaches the border: ray_end(s, occupied), with 0 for its border cells.
template <int Step>
[[gnu::always_inline]] inline Square ray_square(Square s, std::uint64_t occupied) {
  const std::uint64_t hit = rays.squares[ray_of(Step)][s] & occupied;
  if (hit == 0) return 0;
  return bit_square.v[Step > 0 ? __builtin_ctzll(hit) : 63 - __builtin_clzll(hit)];
}

// The first square that is not EMPTY from s along step: what `to = s + step; while
// (board[to] == EMPTY) to += step;` ends on, from the occupied squares.
template <int Step>
inline Square ray_end(Square s, std::uint64_t occupied) {
  constexpr int d = ray_of(Step);
  const std::uint64_t hit = rays.squares[d][s] & occupied;
  if (hit == 0) return rays.border[d][s];
  return bit_square.v[Step > 0 ? __builtin_ctzll(hit) : 63 - __builtin_clzll(hit)];
}

}  // namespace tolvane
