// The root of every iteration, White to move at ply 1, over the root list kept in slots 128
// to `last` of the move stack with root_material beside it: the static first pass, the
// aspiration-window search with its null window and widening, and the reordering of the
// list for the next iteration.
#pragma once

#include "search/ordering.h"
#include "search/search_state.h"

namespace tolvane {

// One line of a several-line iteration: its score (White's point of view, as root_score) and
// its moves, ended by a from-square of 0.
struct RootLine {
  int score;
  int from[PV_LENGTH];
  int to[PV_LENGTH];
};
// The lines of the last iteration searched for several (multi_pv > 1), best first; only the
// game's thread writes them.
inline RootLine root_lines[MULTI_PV_MAX];
inline int root_line_count = 0;

// The first iteration: every root move scored by the evaluation after it. Returns the best
// score (0 for stalemate); `best` is the score to beat (the driver passes -32000).
int root_first_pass(int best);
// A full iteration with the window (alpha, beta); returns the root's score.
int root_search(int alpha, int beta);
// The lines an iteration shows: multi_pv, or every root move when there are fewer.
int root_lines_wanted(int last);
// A full iteration of several lines: line 1 as root_search finds it, then each further line
// the best of the moves not yet shown, each in the full window; root_lines holds those
// completed (all of them unless the search was stopped), in order of their scores, and row 1
// of the principal line is line 1's. Returns line 1's score.
int root_search_lines(int alpha, int beta);
// The lines of the first iteration, after root_first_pass returned `best`: line 1 and the
// next moves of the sorted list with their static scores.
void first_pass_lines(int best);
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
