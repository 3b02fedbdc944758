// The root of every iteration, White to move at ply 1, over the root list kept in slots 128
// to `last` of the move stack with root_material beside it: the static first pass, the
// aspiration-window search with its null window and widening, and the reordering of the
// list for the next iteration.
#pragma once

namespace tolvane {

// The first iteration: every root move scored by the evaluation after it. Returns the best
// score (0 for stalemate); `best` is the score to beat (the driver passes -32000).
int root_first_pass(int best);
// A full iteration with the window (alpha, beta); returns the root's score.
int root_search(int alpha, int beta);
// The window in which the first root move is searched again after scoring s below its
// window: each further fall widens it more, down to -32000. fail_low counts the falls.
void widen_after_fail_low(int s, int& alpha, int& beta, int& fail_low);
// The window in which a root move is searched again after scoring s at or above beta: each
// further rise widens it more, up to 32000. fail_high counts the rises.
void widen_after_fail_high(int s, int& alpha, int& beta, int& fail_high);
// Sorts slots lo..hi by move_score, descending, moving root_material along.
void sort_moves(int lo, int hi);
// Moves the root's best move (killer of ply 1) to slot 128 with score 1000.
void best_move_first(int last);

}  // namespace tolvane
