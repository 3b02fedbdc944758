#include "driver/startup.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "board/board.h"
#include "board/setup.h"
#include "board/shared_tables.h"
#include "book/book_compiler.h"
#include "book/learn.h"
#include "core/state.h"
#include "core/version.h"
#include "driver/game_loop.h"
#include "engine_game/position_history.h"
#include "hash/keys.h"
#include "hash/trans_table.h"
#include "platform/console_input.h"
#include "protocol/console/command_loop.h"
#include "protocol/real_game/engine_search.h"
#include "protocol/console/game_record.h"
#include "protocol/console/ponder_input.h"
#include "protocol/console/time_budget.h"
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
  clear_game_positions();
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

// The program's name: the two table sizes are two programs.
const char* program_name() { return default_table_mib() > 8 ? "tolvane-large" : "tolvane"; }

void print_usage() {
  const char* name = program_name();
  std::printf(
      "Usage: %s [--help | -h | --version]\n"
      "\n"
      "%s, a chess engine for a text console and chess front ends. This program,\n"
      "%s, has a transposition table of %lld MiB; tolvane-large is the same engine\n"
      "with every hash table eight times larger than tolvane's.\n"
      "It reads moves and commands on standard input, one a line, and writes its moves,\n"
      "its thinking and the result on standard output.\n"
      "\n"
      "The front end chooses the protocol: a first line \"uci\" begins UCI, and\n"
      "\"protover 2\" before the first move (as xboard sends it) begins protocol 2 of the\n"
      "xboard protocol; otherwise it is console play, which is also protocol 1\n"
      "(xboard -firstProtocolVersion 1). At the console, type moves such as e2e4 or O-O,\n"
      "\"go\" to let the engine move, \"quit\" to end.\n"
      "\n"
      "Files, in the working directory: the opening book tolvbook.w and tolvbook.b, a text\n"
      "book book.txt compiled into book.w and book.b, the learning files learn.w and\n"
      "learn.b, and the game record chess.txt written when a console game ends.\n"
      "\n"
      "Options: --help, -h: this text; --version: the version and licence. Any other first\n"
      "argument that begins with a dash ends the program at once.\n"
      "\n"
      "The manual: man tolvane (doc/tolvane.6 in the source, tolvane.txt on Windows).\n",
      name, ENGINE_NAME, name, default_table_mib());
}

// A first argument that begins with a dash is answered and ends the process before anything
// is read or written: --help, -h and --version on standard output, any other by one line on
// the error stream. Returns false for any other command line.
bool answer_dash_argument(int argc, char** argv) {
  if (argc < 2 || argv[1][0] != '-') return false;
  const std::string_view arg = argv[1];
  if (arg == "--help" || arg == "-h") {
    print_usage();
  } else if (arg == "--version") {
    std::printf("%s\n%s\n", ENGINE_NAME, LICENCE_LINE);
  } else {
    // The argument as one line: no more than 80 of its characters, control ones as '?'.
    std::string shown(arg.substr(0, 80));
    for (char& c : shown)
      if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    std::fprintf(stderr, "%s: unknown option %s%s (see %s --help)\n", program_name(),
                 shown.c_str(), arg.size() > 80 ? "..." : "", program_name());
  }
  return true;
}

}  // namespace

int program_main(int argc, char** argv) {
  // 1. No null move is in progress at any ply.
  for (int& flag : tree.null_done) flag = 0;
  // 2. A first argument beginning with a dash ends the process at once (answered when it is
  // --help, -h or --version, named on the error stream otherwise).
  if (answer_dash_argument(argc, argv)) return 0;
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
