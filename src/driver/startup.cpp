#include "driver/startup.h"

#include <cstdio>
#include <cstdlib>

#include "board/board.h"
#include "board/setup.h"
#include "board/shared_tables.h"
#include "book/book_compiler.h"
#include "book/learn.h"
#include "core/state.h"
#include "driver/game_loop.h"
#include "game/position_history.h"
#include "hash/keys.h"
#include "hash/trans_table.h"
#include "platform/console_input.h"
#include "protocol/command_loop.h"
#include "protocol/game_record.h"
#include "protocol/ponder_input.h"
#include "protocol/time_budget.h"
#include "protocol/uci/uci_loop.h"
#include "search/ordering.h"
#include "search/search_state.h"

namespace tolvane {

void restart_game() { throw RestartGame{}; }

namespace {

// One game, from the reset of the per-game counters to its end.
void play_one_game() {
  // 6. Per-game counters.
  move_count = 0;
  history_count = 0;
  book_tries = 2;
  castle_rights = 3;
  move_number = 1;
  ponder_search_running = 0;
  clear_game_record();
  // 7. The learning file of the colour played last.
  read_learn_file();
  // 8. Search tables.
  tt_clear();
  clear_history();
  // 9-10. Distance tables, capture ordering and depth bonus.
  fill_game_tables();
  // 11. Start position and attack geometry.
  setup_board();
  init_attack_tables();
  // 12. The compiled opening book of that colour, made from book.txt when it is missing.
  compile_book();
  // 13. Book compiling plays moves with the opponent's routines: the rights come back.
  castle_rights = 3;
  // 14. Commands until the engine or the opponent makes the first move.
  pregame_loop();
  // 15-17.
  compute_hash_keys();
  set_time_budget();
  game_loop();
  // The game record is full: the process ends.
  end_process();
}

}  // namespace

int program_main(int argc, char** argv) {
  // 1. No null move is in progress at any ply.
  for (int& flag : null_done) flag = 0;
  // 2. A first argument beginning with a dash ends the process at once.
  if (argc > 1 && argv[1][0] == '-') return 0;
  // 3. Piece keys, the same in every run.
  init_hash_keys();
  // 4. Every line reaches a front end as soon as it is printed. The error stream is
  // unbuffered on POSIX already; Windows buffers it when it is a file or a pipe.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  init_console_input();
  install_ponder_poll();
  // The first line chooses the protocol: a front end that opens with "uci" is spoken to in
  // UCI until the process ends, and the console's start of a game (with its messages) is
  // never run. Any other first line stays in the input for the pregame loop.
  char first[LINE_SIZE];
  if (peek_line(first) && is_uci_line(first)) {
    read_line(first);
    uci_loop();
  }
  // 5. The restart point: every new game begins here.
  for (;;) {
    try {
      play_one_game();
    } catch (const RestartGame&) {
    }
  }
}

}  // namespace tolvane
