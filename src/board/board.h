// The shared board model: squares, piece codes, the board, piece lists, king squares,
// the move stack with its two fill counters, generator scratch state, castle codes and
// the text form of a position.
#pragma once

#include <cstdint>

namespace tolvane {

// A square is an index into the 10 x 12 mailbox: 10 * (internal rank + 1) + internal file.
using Square = int;
// A piece code: bit 8 marks a White (engine) piece, bit 16 a Black (opponent) piece.
using Piece = int;

// Piece codes. White is always the engine's side, Black the opponent's.
constexpr Piece EMPTY = 0;
constexpr Piece BORDER = 128;
constexpr Piece WHITE_BIT = 8;
constexpr Piece BLACK_BIT = 16;
constexpr Piece W_ROOK = 9;
constexpr Piece W_KNIGHT = 10;
constexpr Piece W_BISHOP = 11;
constexpr Piece W_QUEEN = 12;
constexpr Piece W_KING = 13;
constexpr Piece W_PAWN = 14;
constexpr Piece B_PAWN = 17;
constexpr Piece B_ROOK = 18;
constexpr Piece B_KNIGHT = 19;
constexpr Piece B_BISHOP = 20;
constexpr Piece B_QUEEN = 21;
constexpr Piece B_KING = 22;

// Engine castlings: from-square and to-square both hold the code.
constexpr int CASTLE_WK = 129;  // king side, engine plays White (e1g1)
constexpr int CASTLE_WQ = 130;  // queen side, engine plays White (e1c1)
constexpr int CASTLE_BK = 131;  // king side, engine plays Black (e8g8)
constexpr int CASTLE_BQ = 132;  // queen side, engine plays Black (e8c8)
// Opponent castlings as typed by the user: 1 = e8g8, 2 = e8c8, 3 = e1g1, 4 = e1c1. Under
// the rules of chess the search plays the opponent's castlings with the same codes.
constexpr int CASTLE_OPP_FIRST = 1;
constexpr int CASTLE_OPP_LAST = 4;

// Under the rules of chess a promotion to a knight, rook or bishop carries the new piece in
// the to-value above the square's seven bits: to = square + UNDER_KNIGHT (or rook, bishop).
// A queen promotion, an en passant capture (a pawn moving diagonally onto an empty square)
// and every other move keep the plain to-square. Bit 7 is set in all three marks, so the low
// byte kept by the table reads as a negative square and is never taken as a hash move.
constexpr int UNDER_KNIGHT = 128;
constexpr int UNDER_ROOK = 128 + 256;
constexpr int UNDER_BISHOP = 128 + 512;
constexpr int SQUARE_BITS = 127;  // to & SQUARE_BITS is the square of any to-value
// The promotion mark of a to-value: 0 none or queen, 1 knight, 2 rook, 3 bishop.
constexpr int promotion_mark(int to) { return to >> 7 == 0 ? 0 : (to >> 8) + 1; }

// Castling rights kept per ply under the rules of chess: the engine's king side and queen
// side (the bits of castle_rights), then the opponent's.
constexpr int RIGHT_ENGINE_KING = 1;
constexpr int RIGHT_ENGINE_QUEEN = 2;
constexpr int RIGHT_OPP_KING = 4;
constexpr int RIGHT_OPP_QUEEN = 8;

constexpr int BOARD_CELLS = 144;
constexpr int PLY_BLOCK = 128;  // move-stack slots per ply
constexpr int MAX_PLIES = 64;   // blocks in the move stack
constexpr int MOVE_STACK_SIZE = PLY_BLOCK * MAX_PLIES;
constexpr int PIECE_LIST_SIZE = 18;  // 16 pieces, the terminator, one spare

// rights_kept[square]: the rights a move from or to that square leaves standing (a king or
// rook leaving home, a rook taken on its corner); set for engine_colour by set_rights_kept.
inline int rights_kept[BOARD_CELLS];
// Fills rights_kept for engine_colour.
void set_rights_kept();

// True when the code is a piece of either side.
constexpr bool is_piece(Piece p) { return (p & (WHITE_BIT | BLACK_BIT)) != 0; }
// True for the 64 playing squares (21..98 without the border columns).
constexpr bool is_playing_square(int s) { return s >= 21 && s <= 98 && s % 10 != 0 && s % 10 != 9; }

// Rebuilds both piece lists and the king squares from the board.
void rebuild_piece_lists();

constexpr int POSITION_TEXT_SIZE = 80;
// Writes the placement text of the board ("%" then distance/letter pairs) into out,
// which holds POSITION_TEXT_SIZE characters.
void position_text(char* out);

}  // namespace tolvane
