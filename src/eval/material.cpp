#include "eval/material.h"

#include "board/board.h"
#include "board/setup.h"
#include "board/side.h"
#include "board/thread_board.h"

namespace tolvane {

void count_white_rook_moves() { count_line_moves<White>(bd, ROOK_LINES); }
void count_white_bishop_moves() { count_line_moves<White>(bd, BISHOP_LINES); }
void count_black_rook_moves() { count_line_moves<Black>(bd, ROOK_LINES); }
void count_black_bishop_moves() { count_line_moves<Black>(bd, BISHOP_LINES); }

void scale_material(int& balance) {
  ThreadBoard& bd = this_thread_board();
  piece_value[B_PAWN] = 105;
  piece_value[B_ROOK] = 685;
  piece_value[B_KNIGHT] = 425;
  piece_value[B_BISHOP] = 435;
  piece_value[B_QUEEN] = 1240;
  piece_value[B_KING] = 10000;
  int white_total = 0, black_total = 0;
  for (Square s = 21; s <= 99; ++s) {
    const Piece p = bd.board[s];
    if (p & WHITE_BIT) white_total += piece_value[p];
    if (p & BLACK_BIT) black_total += piece_value[p];
  }
  // Each side's material without its king, plus one; the Black king keeps b at 1 or more.
  const int w = white_total - 19999;
  const int b = black_total - 9999;
  for (Piece p = B_ROOK; p <= B_KING; ++p) {
    const int v = piece_value[p];
    piece_value[p] = (v + (v + v * w / b) / 2) / 2;
  }
  balance = w - b;
}

void set_endgame_flag() {
  ThreadBoard& bd = this_thread_board();
  int white_queens = 0, black_queens = 0, white_officers = 0, black_officers = 0;
  for (Square s = 21; s <= 98; ++s) {
    switch (bd.board[s]) {
      case W_QUEEN:
        ++white_queens;
        break;
      case B_QUEEN:
        ++black_queens;
        break;
      case W_ROOK:
      case W_KNIGHT:
      case W_BISHOP:
        ++white_officers;
        break;
      case B_ROOK:
      case B_KNIGHT:
      case B_BISHOP:
        ++black_officers;
        break;
      default:
        break;
    }
  }
  const bool middlegame =
      (white_queens > 0 && black_queens > 0) || white_officers > 3 || black_officers > 3;
  endgame_flag = middlegame ? 0 : 1;
}

}  // namespace tolvane
