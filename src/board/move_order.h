// The ordering scores the move generators and the search share: the history table of quiet
// moves, which the generators copy into move_score, and one killer move per ply, which the
// search keeps and the learning record reads at the root.
#pragma once

#include "board/board.h"

namespace tolvane {

constexpr int HISTORY_LIMIT = 16384;  // an entry above this halves the whole table
constexpr int HISTORY_ROWS = 99;      // from-squares 0..98

}  // namespace tolvane
