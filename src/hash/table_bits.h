// The build constant that sizes the transposition table and the evaluation and pawn caches:
// 18 for tolvane, 21 for tolvane-large.
#pragma once

#include <cstdint>

#ifndef TOLVANE_TABLE_BITS
#define TOLVANE_TABLE_BITS 18
#endif

namespace tolvane {

constexpr int TABLE_BITS = TOLVANE_TABLE_BITS;
constexpr std::uint32_t TABLE_SIZE = std::uint32_t{1} << TABLE_BITS;
constexpr std::uint32_t TABLE_MASK = TABLE_SIZE - 1;

}  // namespace tolvane
