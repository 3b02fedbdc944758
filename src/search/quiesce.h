// The quiescence search below the horizon: captures and promotions only, with stand pat,
// table answers and the exchange test for captures that risk a more valuable piece.
#pragma once

namespace tolvane {

// White to move; alpha is White's own bound. A result >= beta is a cut-off.
int quiesce_white(int alpha, int beta, int material);
// Black to move; beta is Black's own bound. A result <= alpha is a cut-off.
int quiesce_black(int beta, int alpha, int material);

}  // namespace tolvane
