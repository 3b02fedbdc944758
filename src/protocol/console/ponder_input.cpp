#include "protocol/console/ponder_input.h"

#include <cstdio>
#include <cstring>

#include "board/thread_board.h"
#include "core/state.h"
#include "engine_game/engine_move_text.h"
#include "engine_game/user_moves.h"
#include "platform/clock.h"
#include "platform/console_input.h"
#include "protocol/console/console_line.h"
#include "protocol/console/game_record.h"
#include "search/search_poll.h"

namespace tolvane {

namespace {

// The predicted move was played: the running search now chooses the engine's next move.
void take_ponder_hit() {
  pondering = 0;
  move_count += 1;
  const long long now = read_clock_ms();
  const long long seconds = (now - clock_mark) / 1000;
  if (seconds > move_target) {
    std::fputs("making move straight away..\n", stdout);
    if (ponder_enabled == 1) search_stop = 1;
  }
  clock_mark = now;
  bd.nodes = 0;
  std::fputs("0 0 0 0 ?\n", stdout);
  elapsed = 0;
}

}  // namespace

void install_ponder_poll() { ponder_poll = poll_ponder_input; }

bool is_undo_word(const char* line) {
  return std::strcmp(line, "undo") == 0 || std::strcmp(line, "UNDO") == 0 ||
         std::strcmp(line, "remove") == 0 || std::strcmp(line, "REMOVE") == 0;
}

void poll_ponder_input() {
  // After "easy" the first poll waits for the opponent's line instead of pondering.
  if (ponder_enabled != 0 && !input_waiting()) return;
  if (search_stop != 0 || predicting == 1) return;
  // From the first waiting line on, the search stands still until a move or an undo.
  char line[LINE_SIZE];
  for (;;) {
    read_line(line);
    if (line[0] == '\0' && ponder_from != 0) {
      std::snprintf(line, LINE_SIZE, "%s", move_text(ponder_from, ponder_to));
      std::printf("You're playing %s? Ok..\n", line);
    }
    if (is_undo_word(line)) {
      search_stop = 2;
      return;
    }
    parse_move(line, &user_from, &user_to);
    if (is_user_move_legal()) break;
  }
  record_opponent_move(user_from, user_to);
  if (user_from == ponder_from && user_to == ponder_to && promotion_piece == 21)
    take_ponder_hit();
  else
    search_stop = 1;
}

}  // namespace tolvane
