// The ordering scores the move generators and the search share: the history table of quiet
// moves, which the generators copy into move_score, and one killer move per ply, which the
// search keeps and the learning record reads at the root.
#pragma once

#include "board/board.h"

namespace tolvane {

constexpr int HISTORY_LIMIT = 16384;  // an entry above this halves the whole table
constexpr int HISTORY_ROWS = 99;      // from-squares 0..98

// Each search thread has its own history and killers (thread_local).
// history[from * 128 + to]: credit of a quiet move; copied into move_score by the generators.
inline thread_local int history[HISTORY_ROWS * 128];
inline thread_local int killer_from[MAX_PLIES];  // killer move of each ply, from-square (0 = none)
inline thread_local int killer_to[MAX_PLIES];    // killer move of each ply, to-square

}  // namespace tolvane
