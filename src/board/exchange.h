// Static exchange evaluation: a small alpha-beta search over the captures onto one square,
// alternating sides, with a stand-pat at every step; and the generators that list every
// capture of one side onto that square.
#pragma once

#include "board/board.h"

namespace tolvane {

// Gain in piece_value units when a pawn becomes a queen during an exchange.
constexpr int EXCHANGE_PROMOTION_GAIN = 1135;

// Lists into the current ply's block every White capture onto the square, one per attacker;
// move_top ends at the last one. Sets white_takes_king when the square holds the Black king
// and is attacked.
void white_captures_onto(Square target);
// The same for Black, with black_move_top and black_takes_king.
void black_captures_onto(Square target);

// White to capture on the square: the best balance White reaches from v, stopping when it
// likes; at or below alpha means no better than alpha, at or above beta means at least beta.
int exchange_white(int alpha, int beta, int v, Square target);
// Black to capture on the square, minimising: own is the upper bound, opp the lower one.
int exchange_black(int own, int opp, int v, Square target);

}  // namespace tolvane
