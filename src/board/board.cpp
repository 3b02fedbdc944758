#include "board/board.h"

#include <cstdio>

namespace tolvane {

void rebuild_piece_lists() {
  Square* w = white_pieces;
  for (Square s = 98; s >= 21; --s) {
    if (board[s] & WHITE_BIT) {
      *w++ = s;
      if (board[s] == W_KING) white_king_sq = s;
    }
  }
  *w = -1;
  white_pieces_end = w;
  Square* b = black_pieces;
  for (Square s = 21; s <= 98; ++s) {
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
      n += std::snprintf(out + n, POSITION_TEXT_SIZE - n, "%d%c", s - previous, p + 64);
      previous = s;
    }
  }
  out[n] = '\0';
}

}  // namespace tolvane
