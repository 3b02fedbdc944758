#include "eval/material.h"

#include "board/board.h"
#include "board/setup.h"
#include "board/side.h"

namespace tolvane {

namespace {

// One count per empty square along each line, and one more where a line ends on an enemy
// piece; the border ends a line uncounted.
template <Side S>
inline void count_lines(const int (&steps)[4]) {
  int& top = SideTraits<S>::top();
  for (const int step : steps) {
    Square s = gen_from + step;
    while (board[s] == EMPTY) {
      ++top;
      s += step;
    }
    if (board[s] & SideTraits<S>::enemy_bit) ++top;
  }
}

constexpr int ROOK_STEPS[4] = {10, 1, -1, -10};
constexpr int BISHOP_STEPS[4] = {11, -9, -11, 9};

}  // namespace

void count_white_rook_moves() { count_lines<White>(ROOK_STEPS); }
void count_white_bishop_moves() { count_lines<White>(BISHOP_STEPS); }
void count_black_rook_moves() { count_lines<Black>(ROOK_STEPS); }
void count_black_bishop_moves() { count_lines<Black>(BISHOP_STEPS); }

void scale_material(int& balance) {
  piece_value[B_PAWN] = 105;
  piece_value[B_ROOK] = 685;
  piece_value[B_KNIGHT] = 425;
  piece_value[B_BISHOP] = 435;
  piece_value[B_QUEEN] = 1240;
  piece_value[B_KING] = 10000;
  int white_total = 0, black_total = 0;
  for (Square s = 21; s <= 99; ++s) {
    const Piece p = board[s];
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
  int white_queens = 0, black_queens = 0, white_officers = 0, black_officers = 0;
  for (Square s = 21; s <= 98; ++s) {
    switch (board[s]) {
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
