// Test and tool helper: counts the move sequences from a real position under the rules of
// chess (chess/), with one make and unmake for every move counted, leaves included.
#pragma once

#include <cstdint>
#include <vector>

#include "chess/position.h"

namespace tolvane::testing {

// Number of legal move sequences of `depth` plies from pos (1 for depth 0). pos is restored.
std::uint64_t legal_perft(chess::Position& pos, int depth);

// One root move with the number of sequences below it.
struct LegalPerftMove {
  chess::Move move;
  std::uint64_t nodes;
};

// The count below each legal root move, in generation order (empty for depth 0).
std::vector<LegalPerftMove> legal_perft_divide(chess::Position& pos, int depth);

}  // namespace tolvane::testing
