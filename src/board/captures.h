// Capture generation: for one side, only the captures and the pawn steps onto the last rank
// (promotions, scored PROMOTION_SCORE), with the adders, direction orders, pass conventions
// and king-capture flags of the full generation.
#pragma once

namespace tolvane {

constexpr int PROMOTION_SCORE = 26900;  // ordering score of a quiet pawn step onto the last rank

// Capture passes: counter set to the ply's block and left at the last move written, the
// side's king-capture flag cleared first and raised (the pass then stops) when the enemy king
// can be taken.
void gen_white_captures();
void gen_black_captures();

// Capture generators of the piece on gen_from, appending at the side's counter.
void caps_white_pawn();
void caps_white_rook();
void caps_white_knight();
void caps_white_bishop();
void caps_white_queen();
void caps_white_king();
void caps_black_pawn();
void caps_black_rook();
void caps_black_knight();
void caps_black_bishop();
void caps_black_queen();
void caps_black_king();

// The capture generator for whatever piece of the side stands on gen_from; nothing for an
// empty square or a piece of the other side. For the single-move checks.
void caps_white_piece();
void caps_black_piece();

}  // namespace tolvane
