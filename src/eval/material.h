// Mobility counters for rooks and bishops, the scaling of Black's piece values by the
// material balance, and the endgame flag read by the search.
#pragma once

#include "board/board.h"
#include "board/side.h"

namespace tolvane {

inline int endgame_flag;  // 1 when the search may treat the position as an endgame

// Count the pseudo-legal moves of the rook or bishop on gen_from by raising the side's fill
// counter (move_top for White, black_move_top for Black) once per move; nothing is written
// into the move stack.
// The counting itself, for side S along four line directions: one count per empty square and
// one more where a line ends on an enemy piece; the border ends a line uncounted.
template <Side S>
inline void count_line_moves(const int (&steps)[4]) {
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
inline constexpr int ROOK_LINES[4] = {10, 1, -1, -10};
inline constexpr int BISHOP_LINES[4] = {11, -9, -11, 9};

void count_white_rook_moves();
void count_white_bishop_moves();
void count_black_rook_moves();
void count_black_bishop_moves();

// Resets Black's piece values, scales them (kings included, pawns not) by the ratio of White's
// material to Black's, and sets balance to White's material minus Black's, kings left out.
void scale_material(int& balance);

// endgame_flag = 0 while both sides have a queen or either side has more than three rooks and
// minor pieces; 1 otherwise.
void set_endgame_flag();

}  // namespace tolvane
