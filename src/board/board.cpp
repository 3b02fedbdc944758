#include "board/board.h"

#include <cstdio>

namespace tolvane {

void rebuild_piece_lists() {
  // A list holds at most PIECE_LIST_SIZE - 1 squares; a game never has more than 16 pieces
  // a side, so the bound only keeps a made-up board from writing past the list.
  Square* w = white_pieces;
  Square* const w_last = white_pieces + PIECE_LIST_SIZE - 1;
  for (Square s = 98; s >= 21 && w != w_last; --s) {
    if (board[s] & WHITE_BIT) {
      *w++ = s;
      if (board[s] == W_KING) white_king_sq = s;
    }
  }
  *w = -1;
  white_pieces_end = w;
  Square* b = black_pieces;
  Square* const b_last = black_pieces + PIECE_LIST_SIZE - 1;
  for (Square s = 21; s <= 98 && b != b_last; ++s) {
    if (board[s] & BLACK_BIT) {
      *b++ = s;
      if (board[s] == B_KING) black_king_sq = s;
    }
  }
  *b = -1;
  black_pieces_end = b;
}

void position_text(char* out) {
  int n = 0;
  out[n++] = '%';
  int previous = 0;  // the first distance counts from square 0
  for (Square s = 21; s <= 98; ++s) {
    Piece p = board[s];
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

}  // namespace tolvane
