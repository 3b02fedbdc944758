// Test and tool helper: a position set up for a reproducible fixed-depth search, with every
// table the search reads reset, so that the same position and depth always give the same
// nodes, score and line.
#pragma once

namespace tolvane::testing {

// Clears what carries over between searches: transposition table, evaluation and pawn
// caches, history, killers, principal lines, learning table, position history.
void clear_search_tables();

// Places `fen` with the engine playing its side to move (the board turned when that is
// Black) and its castling rights from the castling field, clears the search tables, and sets
// out-of-book, not pondering, no learning-file use, clock limits that never stop the search
// and the depth limit `depth` (iterations printed as depth 1..depth). Returns false when the
// text is malformed.
bool prepare_fixed_search(const char* fen, int depth);

// Restores the driver defaults that prepare_fixed_search changed (depth limit, clocks).
void end_fixed_search();

}  // namespace tolvane::testing
