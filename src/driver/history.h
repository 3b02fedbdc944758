// The real game's positions as placement texts: the repetition test after each engine move,
// taking a full move back, and the test of material that cannot win.
#pragma once

#include "board/board.h"

namespace tolvane {

constexpr int HISTORY_KEPT = 500;  // entries kept; the oldest is dropped beyond this
// position_history[1..history_count]: placement texts of the game's positions, oldest first;
// entry 0 is never written and stays empty. One spare entry takes the 501st push.
inline char position_history[HISTORY_KEPT + 2][POSITION_TEXT_SIZE];

// Appends the current board to the history, dropping the oldest entry past 500.
void push_position();
// Number of entries among the 127 before the newest that equal the current board.
int count_repetitions();
// Takes back one full move: the board returns to the entry before the newest, the
// opponent's move list is rebuilt, move_count goes down by one.
void undo_move();
// 0 no finding, 1 neither side can win, 2 White cannot win, 3 Black cannot win.
int material_verdict();

}  // namespace tolvane
