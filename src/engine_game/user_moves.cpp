#include "engine_game/user_moves.h"

#include "board/engine_movegen.h"
#include "board/make_move.h"
#include "board/thread_board.h"
#include "core/state.h"
#include "engine_game/opponent_move_text.h"

namespace tolvane {

void list_user_moves() {
  rebuild_piece_lists();
  gen_black_moves();
  user_moves_last = -1;
  for (int slot = bd.ply * PLY_BLOCK; slot <= bd.black_move_top; ++slot) {
    ++user_moves_last;
    user_moves_from[user_moves_last] = bd.move_from[slot];
    user_moves_to[user_moves_last] = bd.move_to[slot];
  }
  // The opponent's castlings, from the board alone: it keeps no rights, and attacked squares
  // do not matter.
  auto append = [](int code) {
    ++user_moves_last;
    user_moves_from[user_moves_last] = user_moves_to[user_moves_last] = code;
  };
  constexpr int codes[4] = {1, 2, 4, 3};
  for (const int code : codes)
    if (opponent_castle_open(code)) append(code);
}

int opponent_castle_open(int code) {
  switch (code) {
    case 1:
      return bd.board[95] == B_KING && bd.board[98] == B_ROOK && bd.board[96] == EMPTY &&
             bd.board[97] == EMPTY;
    case 2:
      return bd.board[95] == B_KING && bd.board[91] == B_ROOK && bd.board[92] == EMPTY &&
             bd.board[93] == EMPTY && bd.board[94] == EMPTY;
    case 3:
      return bd.board[94] == B_KING && bd.board[91] == B_ROOK && bd.board[92] == EMPTY &&
             bd.board[93] == EMPTY;
    case 4:
      return bd.board[94] == B_KING && bd.board[98] == B_ROOK && bd.board[95] == EMPTY &&
             bd.board[96] == EMPTY && bd.board[97] == EMPTY;
    default:
      return 0;
  }
}

int is_user_move_legal() {
  for (int i = 0; i <= user_moves_last; ++i) {
    const int f = user_moves_from[i];
    if (f != 0 && f == user_from && user_moves_to[i] == user_to) return 1;
    // The king's two-step typed in coordinates for a listed castling is a plain king move.
    if ((f == 3 && user_from == 94 && user_to == 92) ||
        (f == 4 && user_from == 94 && user_to == 96) ||
        (f == 1 && user_from == 95 && user_to == 97) ||
        (f == 2 && user_from == 95 && user_to == 93))
      return 1;
  }
  return 0;
}

namespace {

// The king and rook squares of an opponent castling, and the two squares it empties.
struct OpponentCastle {
  Square king, rook, emptied_a, emptied_b;
};
constexpr OpponentCastle OPPONENT_CASTLES[5] = {
    {0, 0, 0, 0},      // unused
    {97, 96, 95, 98},  // 1: e8g8 with the engine as White
    {93, 94, 95, 91},  // 2: e8c8
    {92, 93, 94, 91},  // 3: e1g1 with the engine as Black (board turned)
    {96, 95, 94, 98},  // 4: e1c1
};

}  // namespace

void apply_user_move(int from, int to) {
  if (from < 0 || from >= BOARD_CELLS || to < 0 || to >= BOARD_CELLS) return;
  if (from >= 1 && from <= 4) {
    const OpponentCastle& c = OPPONENT_CASTLES[from];
    bd.board[c.king] = B_KING;
    bd.board[c.rook] = B_ROOK;
    bd.board[c.emptied_a] = EMPTY;
    bd.board[c.emptied_b] = EMPTY;
    return;
  }
  if (from > 128) {
    make_castle(from);
    castle_rights = 0;
    return;
  }
  if (bd.board[from] == B_PAWN && to <= 28) bd.board[from] = promotion_piece;
  if (bd.board[from] == W_PAWN && to > 90) bd.board[from] = W_QUEEN;
  bd.board[to] = bd.board[from];
  bd.board[from] = EMPTY;
}

bool opponent_move_irreversible(int from, int to) {
  if (from <= 4 || from > 128 || from >= BOARD_CELLS || to < 0 || to >= BOARD_CELLS) return false;
  return bd.board[to] != EMPTY || bd.board[from] == B_PAWN;
}

}  // namespace tolvane
