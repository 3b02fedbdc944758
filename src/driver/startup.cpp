#include "driver/startup.h"

#include <cstdio>
#include <cstdlib>

#include "board/board.h"
#include "board/setup.h"
#include "book/book_compiler.h"
#include "book/learn.h"
#include "hash/keys.h"
#include "search/search_state.h"

namespace tolvane {

void restart_game() { throw RestartGame{}; }

void fill_game_tables() {
  for (int a = 21; a <= 98; ++a) {
    for (int b = 21; b <= 98; ++b) {
      const int ranks = std::abs(a / 10 - b / 10);
      const int files = std::abs(a % 10 - b % 10);
      rank_distance[a * DISTANCE_STRIDE + b] = ranks;
      file_distance[a * DISTANCE_STRIDE + b] = files;
      proximity_bonus[a * DISTANCE_STRIDE + b] = (5 - files - ranks) * 12;
    }
  }
  fill_capture_score();
  for (int d = 0; d < 64; ++d) depth_bonus[d] = d < 16 ? d * d : 256;
}

namespace {

// One game, from the reset of the per-game counters to its end.
void play_one_game() {
  // 6. Per-game counters.
  move_count = 0;
  history_count = 0;
  book_tries = 2;
  castle_rights = 3;
  move_number = 1;
  // 7. The learning file of the colour played last.
  read_learn_file();
  // 9-10. Distance tables, capture ordering and depth bonus.
  fill_game_tables();
  // 11. Start position and attack geometry.
  setup_board();
  init_attack_tables();
  // 12. The compiled opening book of that colour, made from book.txt when it is missing.
  compile_book();
  // 13.
  castle_rights = 3;
  // Until the command loop exists, read lines and end at end of input.
  char line[64];
  while (std::fgets(line, sizeof line, stdin) != nullptr) {
  }
  std::exit(0);
}

}  // namespace

int program_main(int argc, char** argv) {
  // 1. No null move is in progress at any ply.
  for (int& flag : null_done) flag = 0;
  // 2. A first argument beginning with a dash ends the process at once.
  if (argc > 1 && argv[1][0] == '-') return 0;
  // 3. Piece keys, the same in every run.
  init_hash_keys();
  // 4. Every line reaches a front end as soon as it is printed.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  // 5. The restart point: every new game begins here.
  for (;;) {
    try {
      play_one_game();
    } catch (const RestartGame&) {
    }
  }
}

}  // namespace tolvane
