// The quiescence search below the horizon: captures and promotions only, with stand pat,
// table answers and the exchange test for captures that risk a more valuable piece.
#pragma once

#include "board/side.h"
#include "board/thread_board.h"
#include "search/search_state.h"

// The entry points without a template argument search by the rules real_rules chooses;
// inside the tree the routines call each other with their Rules argument and hand down the
// thread's blocks (bd, tree: this_thread_board(), this_thread_tree()).

namespace tolvane {

// White to move; alpha is White's own bound. A result >= beta is a cut-off.
int quiesce_white(int alpha, int beta, int material);
template <Rules R>
int quiesce_white(ThreadBoard& bd, SearchTree& tree, int alpha, int beta, int material);
// Black to move; beta is Black's own bound. A result <= alpha is a cut-off.
int quiesce_black(int beta, int alpha, int material);
template <Rules R>
int quiesce_black(ThreadBoard& bd, SearchTree& tree, int beta, int alpha, int material);

}  // namespace tolvane
