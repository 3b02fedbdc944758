// Mobility counters for rooks and bishops, the scaling of Black's piece values by the
// material balance, and the endgame flag read by the search.
#pragma once

#include "board/board.h"
#include "board/side.h"
#include "board/thread_board.h"

namespace tolvane {

inline int endgame_flag;  // 1 when the search may treat the position as an endgame

// The pseudo-legal moves of a rook or bishop of side S on `from` along four line directions:
// one per empty square and one more where a line ends on an enemy piece; the border ends a
// line uncounted. Kept in a local count, so the board loads of a line are all it costs.
template <Side S>
inline int line_move_count(ThreadBoard& bd, Square from, const int (&steps)[4]) {
  int n = 0;
#pragma GCC unroll 4
  for (const int step : steps) {
    Square s = from + step;
    while (bd.board[s] == EMPTY) {
      ++n;
      s += step;
    }
    n += (bd.board[s] & SideTraits<S>::enemy_bit) != 0;
  }
  return n;
}

// Count the pseudo-legal moves of the rook or bishop on gen_from by raising the side's fill
// counter (move_top for White, black_move_top for Black) once per move (line_move_count of
// them); nothing is written into the move stack.
template <Side S>
inline void count_line_moves(ThreadBoard& bd, const int (&steps)[4]) {
  SideTraits<S>::top(bd) += line_move_count<S>(bd, bd.gen_from, steps);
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
