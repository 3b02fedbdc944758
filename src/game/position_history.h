// The real game's positions as placement texts, with the questions the driver and the search
// ask of the game: the repetition test after each engine move and the test of material that
// cannot win.
#pragma once

#include "board/board.h"

namespace tolvane {

constexpr int HISTORY_KEPT = 500;  // entries kept; the oldest is dropped beyond this
// position_history[1..history_count]: placement texts of the game's positions, oldest first;
// entry 0 is never written and stays empty. One spare entry takes the 501st push.
inline char position_history[HISTORY_KEPT + 2][POSITION_TEXT_SIZE];
inline int history_count = 0;  // entries in position_history

// Appends the current board to the history, dropping the oldest entry past 500.
void push_position();
// Number of entries among the 127 before the newest that equal the current board.
int count_repetitions();
// 0 no finding, 1 neither side can win, 2 White cannot win, 3 Black cannot win.
int material_verdict();

}  // namespace tolvane
