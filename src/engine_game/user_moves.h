// The opponent's moves on the real board: the list of the opponent's moves in the current
// position (its castlings included), the test of a parsed move against it, and playing a
// move of the opponent (or one of the engine's, for the book compiler) on the board.
#pragma once

#include "board/board.h"

namespace tolvane {

constexpr int USER_MOVES_SIZE = 256;
// The opponent's moves of the current position in generation order, then its castlings as
// codes 1..4 in both fields (1 = e8g8, 2 = e8c8, 3 = e1g1, 4 = e1c1).
inline int user_moves_from[USER_MOVES_SIZE];
inline int user_moves_to[USER_MOVES_SIZE];
inline int user_moves_last = -1;  // index of the last entry; -1 when empty

// Rebuilds the piece lists and the opponent's move list for the current board.
void list_user_moves();
// 1 when the opponent's castling of code 1..4 is on the board: its king and rook at home and
// the squares between them empty (attacked squares do not matter); else 0.
int opponent_castle_open(int code);
// 1 when user_from/user_to is in the list (a castling also as the king's two-step), else 0.
int is_user_move_legal();
// Plays a move on the board: promotions, the opponent's castle codes 1..4 and the engine's
// 129..132 included. Piece lists and king squares are left to the caller.
void apply_user_move(int from, int to);
// True when the opponent's move from -> to, as apply_user_move takes it, captures a piece or
// moves a pawn (no earlier position can come back after it); false for a castling.
bool opponent_move_irreversible(int from, int to);

}  // namespace tolvane
