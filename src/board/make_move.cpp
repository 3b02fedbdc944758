#include "board/make_move.h"

#include "board/captures.h"
#include "board/engine_attacks.h"
#include "board/engine_movegen.h"
#include "board/thread_board.h"
#include "core/state.h"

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

// What castling needs, indexed by code - CASTLE_WK: the king's home, the squares that must be
// empty, the rook's corner, and the king's squares tested for attack, in order.
struct CastleTest {
  Square king;
  Square empty[3];
  int empty_count;
  Square rook;
  Square tested[3];
};
constexpr CastleTest castle_tests[4] = {
    {25, {26, 27, 0}, 2, 28, {25, 26, 27}},
    {25, {24, 23, 22}, 3, 21, {25, 24, 23}},
    {24, {23, 22, 0}, 2, 21, {24, 23, 22}},
    {24, {25, 26, 27}, 3, 28, {24, 25, 26}},
};

// The opponent's castlings under the rules of chess, indexed by code - 1: king and rook
// steps, the squares that must be empty, and the king's squares that must not be attacked.
struct OpponentCastle {
  Square king_from, king_to, rook_from, rook_to;
  Square empty[3];
  int empty_count;
  Square tested[3];
};
constexpr OpponentCastle opponent_castles[4] = {
    {95, 97, 98, 96, {96, 97, 0}, 2, {95, 96, 97}},   // 1, e8g8 (engine plays White)
    {95, 93, 91, 94, {94, 93, 92}, 3, {95, 94, 93}},  // 2, e8c8
    {94, 92, 91, 93, {93, 92, 0}, 2, {94, 93, 92}},   // 3, e1g1 on the turned board
    {94, 96, 98, 95, {95, 96, 97}, 3, {94, 95, 96}},  // 4, e1c1 on the turned board
};

constexpr bool is_opponent_castle(int code) {
  return code >= CASTLE_OPP_FIRST && code <= CASTLE_OPP_LAST;
}

// Single-piece move check of side S: the piece's full or capture generator run into the
// current ply's block, then the block searched for from -> to.
template <Side S>
int move_check(Square from, Square to) {
  ThreadBoard& bd = this_thread_board();
  using Tr = SideTraits<S>;
  if (from < 0 || from >= BOARD_CELLS || to < 0 || to >= BOARD_CELLS) return 0;
  if (!(bd.board[from] & Tr::own_bit) || (bd.board[to] & Tr::own_bit)) return 0;
  Tr::takes_king(bd) = 0;
  bd.gen_from = from;
  const int first = bd.ply * PLY_BLOCK;
  Tr::top(bd) = first;
  if constexpr (S == White) {
    if (bd.ply < bd.horizon) {
      gen_white_piece();
    } else {
      caps_white_piece();
    }
  } else {
    if (bd.ply < bd.horizon) {
      gen_black_piece();
    } else {
      caps_black_piece();
    }
  }
  const int end = Tr::top(bd);
  for (int i = first; i < end; ++i)
    if (bd.move_from[i] == from && bd.move_to[i] == to) return 1;
  return 0;
}

}  // namespace

void move_white_piece(Square from, Square to) { move_piece<White>(bd, from, to); }
void move_black_piece(Square from, Square to) { move_piece<Black>(bd, from, to); }

MoveUndo make_move(Square from, Square to) {
  ThreadBoard& bd = this_thread_board();
  return (bd.board[from] & WHITE_BIT) ? make_move<White>(from, to) : make_move<Black>(from, to);
}

void unmake_move(const MoveUndo& u) {
  if (u.moved & WHITE_BIT) {
    unmake_move<White>(u);
  } else {
    unmake_move<Black>(u);
  }
}

void make_castle(int code) {
  ThreadBoard& bd = this_thread_board();
  if (!is_castle_code(code)) return;
  const CastleSteps& c = castle_steps[code - CASTLE_WK];
  move_white_piece(c.king_from, c.king_to);
  move_white_piece(c.rook_from, c.rook_to);
  bd.board[c.king_from] = EMPTY;
  bd.board[c.rook_from] = EMPTY;
  bd.board[c.king_to] = W_KING;
  bd.board[c.rook_to] = W_ROOK;
}

void unmake_castle(int code) {
  ThreadBoard& bd = this_thread_board();
  if (!is_castle_code(code)) return;
  const CastleSteps& c = castle_steps[code - CASTLE_WK];
  move_white_piece(c.king_to, c.king_from);
  move_white_piece(c.rook_to, c.rook_from);
  bd.board[c.king_to] = EMPTY;
  bd.board[c.rook_to] = EMPTY;
  bd.board[c.rook_from] = W_ROOK;
  bd.board[c.king_from] = W_KING;
}

int castle_path_clear(int code) {
  ThreadBoard& bd = this_thread_board();
  if (!is_castle_code(code)) return 0;
  const CastleTest& c = castle_tests[code - CASTLE_WK];
  if (bd.board[c.king] != W_KING || bd.board[c.rook] != W_ROOK) return 0;
  for (int i = 0; i < c.empty_count; ++i)
    if (bd.board[c.empty[i]] != EMPTY) return 0;
  return 1;
}

int can_castle(int code) {
  ThreadBoard& bd = this_thread_board();
  if (!is_castle_code(code)) return 0;
  const CastleTest& c = castle_tests[code - CASTLE_WK];
  if (bd.board[c.king] != W_KING || bd.board[c.rook] != W_ROOK) return 0;
  for (int i = 0; i < c.empty_count; ++i)
    if (bd.board[c.empty[i]] != EMPTY) return 0;
  for (const Square q : c.tested) {
    // A second king stands on q for the test; the real one stays at home meanwhile. Black's
    // capture pass runs one ply deeper, so the caller's block of the move stack is kept.
    if (q != c.king) {
      bd.board[q] = W_KING;
      bd.white_king_sq = q;
    }
    ++bd.ply;
    gen_black_captures();
    --bd.ply;
    if (q != c.king) bd.board[q] = EMPTY;
    bd.white_king_sq = c.king;
    if (bd.black_takes_king) return 0;
  }
  return 1;
}

int opponent_king_side_castle() { return engine_colour == 1 ? 1 : 3; }

void make_opponent_castle(int code) {
  ThreadBoard& bd = this_thread_board();
  if (!is_opponent_castle(code)) return;
  const OpponentCastle& c = opponent_castles[code - 1];
  move_black_piece(c.king_from, c.king_to);
  move_black_piece(c.rook_from, c.rook_to);
  bd.board[c.king_from] = EMPTY;
  bd.board[c.rook_from] = EMPTY;
  bd.board[c.king_to] = B_KING;
  bd.board[c.rook_to] = B_ROOK;
}

void unmake_opponent_castle(int code) {
  ThreadBoard& bd = this_thread_board();
  if (!is_opponent_castle(code)) return;
  const OpponentCastle& c = opponent_castles[code - 1];
  move_black_piece(c.king_to, c.king_from);
  move_black_piece(c.rook_to, c.rook_from);
  bd.board[c.king_to] = EMPTY;
  bd.board[c.rook_to] = EMPTY;
  bd.board[c.rook_from] = B_ROOK;
  bd.board[c.king_from] = B_KING;
}

int can_opponent_castle(int code) {
  ThreadBoard& bd = this_thread_board();
  if (!is_opponent_castle(code)) return 0;
  const OpponentCastle& c = opponent_castles[code - 1];
  if (bd.board[c.king_from] != B_KING || bd.board[c.rook_from] != B_ROOK) return 0;
  for (int i = 0; i < c.empty_count; ++i)
    if (bd.board[c.empty[i]] != EMPTY) return 0;
  for (const Square q : c.tested)
    if (attacks<White>(bd, q)) return 0;
  return 1;
}

int black_move_check(Square from, Square to) { return move_check<Black>(from, to); }
int white_move_check(Square from, Square to) { return move_check<White>(from, to); }

}  // namespace tolvane
