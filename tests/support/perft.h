// Test and tool helper: counts the legal move sequences from the current position under the
// engine's own rules (its generation passes, no en passant, the engine's restricted double
// step, the engine's castlings through its castling test, none for the opponent), or under
// the rules of chess as the search plays them with real_rules on.
#pragma once

#include <cstdint>

#include "board/side.h"

namespace tolvane::testing {

// One root move with the number of sequences below it.
struct PerftMove {
  int from;
  int to;
  std::uint64_t nodes;
};

// Number of legal move sequences of `depth` plies from the position on the board, side
// `first` to move at the root (ply 1). A sequence counts when no move in it leaves the
// mover's king attacked. At every engine (White) node the castle codes of engine_colour whose
// bit is set in castle_rights are tried when can_castle allows them; castle_rights itself is
// not changed. The board, lists and keys are restored on return; ply is left at 1.
//
// With ChessRules the count follows the rules of chess inside the tree as the search plays
// them with real_rules on (switched on for the count): en passant, every promotion, White's
// double step never withheld, castling of both sides by the rights kept per ply from the
// root's castling_at and en_passant_at (as load_engine_position leaves them).
std::uint64_t perft(int depth, Side first, Rules rules = EngineRules);

// The same, with the count for each legal root move written to out (up to `room` entries) in
// generation order, castlings last. Returns the number of legal root moves.
int perft_divide(int depth, Side first, PerftMove* out, int room, Rules rules = EngineRules);

}  // namespace tolvane::testing
