// Positions as FEN text: a strict reader that names the fault of a bad text and leaves the
// position alone, and the writer.
//
// Usage:
//   chess::Position pos = chess::start_position();
//   std::string error = chess::read_fen("8/8/8/8/8/8/8/K6k w - - 0 1", pos);
//   if (!error.empty()) { /* refused: print error; pos is as it was */ }
//   std::string text = chess::write_fen(pos);
#pragma once

#include <string>
#include <string_view>

#include "chess/position.h"

namespace tolvane::chess {

// The start position's FEN.
inline constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Reads a FEN of four to six fields separated by blanks, tabs or line ends (a missing halfmove clock reads as 0,
// a missing move number as 1) into pos. Returns an empty string when the text is a position,
// and then pos holds it; otherwise a message naming the fault, and pos is unchanged.
// Refused: a wrong field count, a placement of other than eight ranks of eight squares, a
// character that is no piece, not exactly one king per side, more than 16 pieces of a side,
// a pawn on the first or last rank, a side to move other than w or b, a castling field other
// than - or letters of KQkq, the side not to move in check, an en passant square that no pawn
// can have just passed, a halfmove clock or move number that is not a number (or has more
// than six digits). Castling rights whose king or rook is not on its home square are
// dropped, and so are repeated letters; a move number 0 reads as 1.
std::string read_fen(std::string_view text, Position& pos);

// The FEN of a position, with all six fields.
std::string write_fen(const Position& pos);

// The name of a square ("e4"); "-" for NO_SQUARE.
std::string square_name(Square s);

}  // namespace tolvane::chess
