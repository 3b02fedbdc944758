// The full-width search below the root: search_white for a node with White (the engine) to
// move, search_black for Black. Scores are always from White's point of view; the remaining
// depth of a node is horizon - ply. Both expect the move that led to the node on the board
// with the keys updated and ply still the parent's, and restore board, keys, ply and
// horizon before they return.
#pragma once

#include "board/side.h"
#include "board/thread_board.h"
#include "search/search_state.h"

// The entry points without a template argument search by the rules real_rules chooses;
// inside the tree the routines call each other with their Rules argument and hand down the
// thread's blocks (bd, tree: this_thread_board(), this_thread_tree()).

namespace tolvane {

// White to move; alpha is White's own bound, beta the opponent's. A result >= beta cuts.
int search_white(int alpha, int beta, int material);
template <Rules R>
int search_white(ThreadBoard& bd, SearchTree& tree, int alpha, int beta, int material);
// Black to move; beta is Black's own bound, alpha the opponent's. A result <= alpha cuts.
int search_black(int beta, int alpha, int material);
template <Rules R>
int search_black(ThreadBoard& bd, SearchTree& tree, int beta, int alpha, int material);

}  // namespace tolvane
