// Sets of playing squares in one 64-bit word, for marking the squares of a piece list that a
// walk has already looked at without touching memory.
#pragma once

#include <cstdint>

#include "board/board.h"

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

}  // namespace tolvane
