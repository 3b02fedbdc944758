#include "board/make_move.h"

namespace tolvane {

namespace {

// King and rook steps of the engine's four castlings, indexed by code - CASTLE_WK.
struct CastleSteps {
  Square king_from, king_to, rook_from, rook_to;
};
constexpr CastleSteps castle_steps[4] = {
    {25, 27, 28, 26},  // CASTLE_WK, e1g1
    {25, 23, 21, 24},  // CASTLE_WQ, e1c1
    {24, 22, 21, 23},  // CASTLE_BK, e8g8 on the turned board
    {24, 26, 28, 25},  // CASTLE_BQ, e8c8 on the turned board
};

constexpr bool is_castle_code(int code) { return code >= CASTLE_WK && code <= CASTLE_BQ; }

}  // namespace

void move_white_piece(Square from, Square to) { move_piece<White>(from, to); }
void move_black_piece(Square from, Square to) { move_piece<Black>(from, to); }

MoveUndo make_move(Square from, Square to) {
  return (board[from] & WHITE_BIT) ? make_move<White>(from, to) : make_move<Black>(from, to);
}

void unmake_move(const MoveUndo& u) {
  if (u.moved & WHITE_BIT) {
    unmake_move<White>(u);
  } else {
    unmake_move<Black>(u);
  }
}

void make_castle(int code) {
  if (!is_castle_code(code)) return;
  const CastleSteps& c = castle_steps[code - CASTLE_WK];
  move_white_piece(c.king_from, c.king_to);
  move_white_piece(c.rook_from, c.rook_to);
  board[c.king_from] = EMPTY;
  board[c.rook_from] = EMPTY;
  board[c.king_to] = W_KING;
  board[c.rook_to] = W_ROOK;
}

void unmake_castle(int code) {
  if (!is_castle_code(code)) return;
  const CastleSteps& c = castle_steps[code - CASTLE_WK];
  move_white_piece(c.king_to, c.king_from);
  move_white_piece(c.rook_to, c.rook_from);
  board[c.king_to] = EMPTY;
  board[c.rook_to] = EMPTY;
  board[c.rook_from] = W_ROOK;
  board[c.king_from] = W_KING;
}

}  // namespace tolvane
