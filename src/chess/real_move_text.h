// Moves as coordinate text: "e2e4", a promotion with its piece "e7e8n", castling as the
// king's move "e1g1". The reader also takes "O-O", "O-O-O", "0-0" and "0-0-0", and a
// promotion letter in either case.
//
// Usage:
//   chess::Move m;
//   std::string error = chess::read_move(pos, "e7e8q", m);
//   if (error.empty()) chess::make_move(pos, m); else { /* print error */ }
//   std::string text = chess::move_text(m);   // "e7e8q"
#pragma once

#include <string>
#include <string_view>

#include "chess/position.h"

namespace tolvane::chess {

// The coordinate text of a move.
std::string move_text(const Move& m);

// Reads a move text against a position. Returns an empty string when it names a legal move
// of the side to move, and then `move` holds it; otherwise a message saying why not, and
// `move` is unchanged. Blanks around the text are ignored.
std::string read_move(const Position& pos, std::string_view text, Move& move);

}  // namespace tolvane::chess
