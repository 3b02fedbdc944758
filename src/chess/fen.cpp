// FEN reading and writing.

#include "chess/fen.h"

#include <bit>
#include <vector>

#include "chess/text.h"

namespace tolvane::chess {

namespace {

using text::join;
using text::shown;

constexpr std::string_view PIECE_LETTERS = " PNBRQK  pnbrqk";  // indexed by piece code

// Fields are separated by spaces, tabs and line ends.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::vector<std::string_view> split_fields(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_blank(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !is_blank(text[i])) ++i;
    if (i > start) fields.push_back(text.substr(start, i - start));
  }
  return fields;
}

// Reads a field of decimal digits; returns an empty string or the fault.
std::string read_number(std::string_view field, const char* what, int& value) {
  if (field.empty()) return join(what, " is missing");
  for (char c : field)
    if (c < '0' || c > '9') return join(what, " '", shown(field), "' is not a number");
  if (field.size() > 6) return join(what, " '", shown(field), "' is too large");
  value = 0;
  for (char c : field) value = value * 10 + (c - '0');
  return {};
}

const char* side_name(Color c) { return c == WHITE ? "White" : "Black"; }

std::string read_placement(std::string_view field, Position& pos) {
  int rank = 7, file = 0;
  for (char c : field) {
    if (c == '/') {
      if (file != 8)
        return join("rank ", std::to_string(rank + 1), " holds ", std::to_string(file),
                    " squares, not 8");
      if (rank == 0) return "the placement has more than 8 ranks";
      --rank;
      file = 0;
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
      if (file > 8) return join("rank ", std::to_string(rank + 1), " holds more than 8 squares");
    } else {
      const std::size_t code = PIECE_LETTERS.find(c);
      if (c == ' ' || code == std::string_view::npos)
        return join("'", shown(std::string_view(&c, 1)), "' is not a piece");
      if (file >= 8) return join("rank ", std::to_string(rank + 1), " holds more than 8 squares");
      set_piece(pos, make_square(file, rank), static_cast<Piece>(code));
      ++file;
    }
  }
  if (file != 8)
    return join("rank ", std::to_string(rank + 1), " holds ", std::to_string(file),
                " squares, not 8");
  if (rank != 0) return join("the placement has ", std::to_string(8 - rank), " ranks, not 8");

  for (Color c : {WHITE, BLACK}) {
    const int kings = std::popcount(pos.pieces(c, KING));
    if (kings != 1) return join(side_name(c), " has ", std::to_string(kings), " kings, not 1");
    if (std::popcount(pos.by_color[c]) > 16) return join(side_name(c), " has more than 16 pieces");
  }
  const Bitboard edge_ranks = 0xFF000000000000FFull;
  if (pos.by_type[PAWN] & edge_ranks) {
    const Square s = std::countr_zero(pos.by_type[PAWN] & edge_ranks);
    return join("a pawn stands on ", square_name(s), ", on the first or last rank");
  }
  return {};
}

std::string read_castling(std::string_view field, Position& pos) {
  if (field == "-") return {};
  for (char c : field) {
    const std::size_t i = std::string_view("KQkq").find(c);
    if (i == std::string_view::npos)
      return join("castling rights '", shown(field), "' are not - or letters of KQkq");
    pos.castling |= 1 << i;
  }
  // A right stays only while its king and rook stand on their home squares.
  const Piece wk = make_piece(WHITE, KING), wr = make_piece(WHITE, ROOK);
  const Piece bk = make_piece(BLACK, KING), br = make_piece(BLACK, ROOK);
  if (pos.board[4] != wk || pos.board[7] != wr) pos.castling &= ~WHITE_KING_SIDE;
  if (pos.board[4] != wk || pos.board[0] != wr) pos.castling &= ~WHITE_QUEEN_SIDE;
  if (pos.board[60] != bk || pos.board[63] != br) pos.castling &= ~BLACK_KING_SIDE;
  if (pos.board[60] != bk || pos.board[56] != br) pos.castling &= ~BLACK_QUEEN_SIDE;
  return {};
}

std::string read_en_passant(std::string_view field, Position& pos) {
  if (field == "-") return {};
  const std::string fault =
      join("en passant square '", shown(field), "' is not one a pawn can have just passed");
  if (field.size() != 2 || field[0] < 'a' || field[0] > 'h' || field[1] < '1' || field[1] > '8')
    return join("en passant square '", shown(field), "' is not - or a square");
  const Square ep = make_square(field[0] - 'a', field[1] - '1');
  // White to move: a Black pawn stepped from rank 7 over rank 6 to rank 5 (and the mirror).
  const int ep_rank = pos.side == WHITE ? 5 : 2;
  const int step = pos.side == WHITE ? -8 : 8;  // from the square passed to the pawn
  if (rank_of(ep) != ep_rank) return fault;
  if (pos.board[ep + step] != make_piece(opposite(pos.side), PAWN)) return fault;
  if (pos.board[ep] != NO_PIECE || pos.board[ep - step] != NO_PIECE) return fault;
  pos.en_passant = ep;
  return {};
}

}  // namespace

std::string square_name(Square s) {
  if (s < 0 || s > 63) return "-";
  return {static_cast<char>('a' + file_of(s)), static_cast<char>('1' + rank_of(s))};
}

std::string read_fen(std::string_view text, Position& out) {
  const std::vector<std::string_view> fields = split_fields(text);
  if (fields.size() < 4 || fields.size() > 6)
    return join("a FEN has 4 to 6 fields, this one has ", std::to_string(fields.size()));

  Position pos = empty_position();
  std::string fault = read_placement(fields[0], pos);
  if (!fault.empty()) return fault;

  if (fields[1] == "w")
    pos.side = WHITE;
  else if (fields[1] == "b")
    pos.side = BLACK;
  else
    return join("the side to move '", shown(fields[1]), "' is not w or b");

  if (attacked(pos, pos.king_square(opposite(pos.side)), pos.side))
    return join(side_name(opposite(pos.side)), " is in check but not to move");

  fault = read_castling(fields[2], pos);
  if (fault.empty()) fault = read_en_passant(fields[3], pos);
  if (fault.empty() && fields.size() > 4)
    fault = read_number(fields[4], "the halfmove clock", pos.halfmove);
  if (fault.empty() && fields.size() > 5)
    fault = read_number(fields[5], "the move number", pos.fullmove);
  if (!fault.empty()) return fault;
  if (pos.fullmove == 0) pos.fullmove = 1;

  refresh_key(pos);
  out = pos;
  return {};
}

std::string write_fen(const Position& pos) {
  std::string text;
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      const Piece p = pos.board[make_square(file, rank)];
      if (p == NO_PIECE) {
        ++empty;
        continue;
      }
      if (empty) text += static_cast<char>('0' + empty);
      empty = 0;
      text += PIECE_LETTERS[p];
    }
    if (empty) text += static_cast<char>('0' + empty);
    if (rank) text += '/';
  }
  text += pos.side == WHITE ? " w " : " b ";
  if (pos.castling == 0) text += '-';
  for (int i = 0; i < 4; ++i)
    if (pos.castling & (1 << i)) text += "KQkq"[i];
  text += ' ' + square_name(pos.en_passant);
  text += ' ' + std::to_string(pos.halfmove) + ' ' + std::to_string(pos.fullmove);
  return text;
}

}  // namespace tolvane::chess
