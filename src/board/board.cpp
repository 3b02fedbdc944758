#include "board/board.h"

#include <cstdio>

#include "board/thread_board.h"
#include "core/state.h"

namespace tolvane {

void rebuild_piece_lists() {
  // A list holds at most PIECE_LIST_SIZE - 1 squares; a game never has more than 16 pieces
  // a side, so the bound only keeps a made-up board from writing past the list.
  Square* w = bd.white_pieces;
  Square* const w_last = bd.white_pieces + PIECE_LIST_SIZE - 1;
  for (Square s = 98; s >= 21 && w != w_last; --s) {
    if (bd.board[s] & WHITE_BIT) {
      *w++ = s;
      if (bd.board[s] == W_KING) bd.white_king_sq = s;
    }
  }
  *w = -1;
  bd.white_pieces_end = w;
  Square* b = bd.black_pieces;
  Square* const b_last = bd.black_pieces + PIECE_LIST_SIZE - 1;
  for (Square s = 21; s <= 98 && b != b_last; ++s) {
    if (bd.board[s] & BLACK_BIT) {
      *b++ = s;
      if (bd.board[s] == B_KING) bd.black_king_sq = s;
    }
  }
  *b = -1;
  bd.black_pieces_end = b;
}

void position_text(char* out) {
  int n = 0;
  out[n++] = '%';
  int previous = 0;  // the first distance counts from square 0
  for (Square s = 21; s <= 98; ++s) {
    Piece p = bd.board[s];
    if (is_piece(p)) {
      const int room = POSITION_TEXT_SIZE - n;
      const int put = std::snprintf(out + n, room, "%d%c", s - previous, p + 64);
      // No position of a game needs more than 74 characters; a board with more pieces
      // than a game can have is cut at the buffer's end rather than written past it.
      if (put >= room) return;
      n += put;
      previous = s;
    }
  }
  out[n] = '\0';
}

void set_rights_kept() {
  for (int& r : rights_kept)
    r = RIGHT_ENGINE_KING | RIGHT_ENGINE_QUEEN | RIGHT_OPP_KING | RIGHT_OPP_QUEEN;
  // Engine playing White: king e1 = 25, rooks h1 = 28 and a1 = 21; the opponent's king
  // e8 = 95, rooks h8 = 98 and a8 = 91. Engine playing Black, on the turned board: king
  // e8 = 24, rooks h8 = 21 and a8 = 28; the opponent's king e1 = 94, rooks h1 = 91, a1 = 98.
  const bool white = engine_colour == 1;
  const Square king = white ? 25 : 24, king_rook = white ? 28 : 21, queen_rook = white ? 21 : 28;
  const Square opp_king = white ? 95 : 94, opp_king_rook = white ? 98 : 91;
  const Square opp_queen_rook = white ? 91 : 98;
  rights_kept[king] &= ~(RIGHT_ENGINE_KING | RIGHT_ENGINE_QUEEN);
  rights_kept[king_rook] &= ~RIGHT_ENGINE_KING;
  rights_kept[queen_rook] &= ~RIGHT_ENGINE_QUEEN;
  rights_kept[opp_king] &= ~(RIGHT_OPP_KING | RIGHT_OPP_QUEEN);
  rights_kept[opp_king_rook] &= ~RIGHT_OPP_KING;
  rights_kept[opp_queen_rook] &= ~RIGHT_OPP_QUEEN;
}

}  // namespace tolvane
