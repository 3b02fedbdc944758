#include "driver/history.h"

#include <cstdio>

#include "board/thread_board.h"
#include "core/state.h"
#include "engine_game/position_history.h"
#include "engine_game/user_moves.h"

namespace tolvane {

void undo_move() {
  history_count -= 1;
  // Every start position the pregame kept is an entry; below the first engine move there
  // is no move left to take back, and move_count must not go below 0.
  if (history_count < 1 || move_count < 1) {
    history_count += 1;
    std::fputs("couldn't undo a move - at start of game\n", stdout);
    return;
  }
  for (Square s = 21; s <= 98; ++s)
    if (bd.board[s] != BORDER) bd.board[s] = EMPTY;
  // Distances (one or two digits) move the square index on; letters place a piece there.
  const char* text = position_history[history_count] + 1;
  int square = 0;
  for (; *text != '\0'; ++text) {
    const char c = *text;
    if (c >= '0' && c <= '9') {
      int distance = c - '0';
      if (text[1] >= '0' && text[1] <= '9') distance = distance * 10 + (*++text - '0');
      square += distance;
    } else if (square >= 21 && square <= 98) {
      bd.board[square] = c - 64;
    }
  }
  move_count -= 1;
  // The engine's move and the opponent's before it leave the game's positions too.
  drop_game_positions(2);
  list_user_moves();
}

}  // namespace tolvane
