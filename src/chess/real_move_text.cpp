// Move text in and out.

#include "chess/real_move_text.h"

#include "chess/fen.h"
#include "chess/legal_movegen.h"
#include "chess/text.h"

namespace tolvane::chess {

namespace {

using text::join;
using text::shown;

std::string_view trim(std::string_view s) {
  while (!s.empty() &&
         (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
    s.remove_prefix(1);
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

bool is_square_text(std::string_view s) {
  return s.size() >= 2 && s[0] >= 'a' && s[0] <= 'h' && s[1] >= '1' && s[1] <= '8';
}

Square parse_square(std::string_view s) { return make_square(s[0] - 'a', s[1] - '1'); }

PieceType promotion_of(char c) {
  switch (c) {
    case 'q':
    case 'Q':
      return QUEEN;
    case 'r':
    case 'R':
      return ROOK;
    case 'b':
    case 'B':
      return BISHOP;
    case 'n':
    case 'N':
      return KNIGHT;
    default:
      return NO_TYPE;
  }
}

}  // namespace

std::string move_text(const Move& m) {
  std::string text = square_name(m.from) + square_name(m.to);
  if (m.kind == PROMOTION) text += " pnbrqk"[m.promotion];
  return text;
}

std::string read_move(const Position& pos, std::string_view raw, Move& move) {
  const std::string_view text = trim(raw);
  const MoveList list = legal_moves(pos);

  if (text == "O-O" || text == "0-0" || text == "O-O-O" || text == "0-0-0") {
    const bool king_side = text.size() == 3;
    const Square from = pos.side == WHITE ? 4 : 60;
    const Square to = king_side ? from + 2 : from - 2;
    for (const Move& m : list)
      if (m.kind == CASTLING && m.from == from && m.to == to) {
        move = m;
        return {};
      }
    return join("castling ", king_side ? "king" : "queen", " side (", text, ") is not legal here");
  }

  if (text.size() < 4 || text.size() > 5 || !is_square_text(text) ||
      !is_square_text(text.substr(2)))
    return join("'", shown(text), "' is not a move");
  PieceType promotion = NO_TYPE;
  if (text.size() == 5) {
    promotion = promotion_of(text[4]);
    if (promotion == NO_TYPE) return join("'", shown(text), "' is not a move");
  }

  const Square from = parse_square(text), to = parse_square(text.substr(2));
  const Piece piece = pos.board[from];
  if (piece == NO_PIECE) return join(text, ": there is no piece on ", square_name(from));
  if (color_of(piece) != pos.side)
    return join(text, ": the piece on ", square_name(from), " is not the mover's");
  const bool promotes = type_of(piece) == PAWN && (rank_of(to) == 7 || rank_of(to) == 0);
  if (promotes && promotion == NO_TYPE)
    return join(text, ": a promotion names its piece (q, r, b or n)");
  if (!promotes && promotion != NO_TYPE)
    return join(text, ": only a pawn reaching the last rank promotes");

  for (const Move& m : list)
    if (m.from == from && m.to == to && m.promotion == promotion) {
      move = m;
      return {};
    }
  return join(text, " is not a legal move");
}

}  // namespace tolvane::chess
