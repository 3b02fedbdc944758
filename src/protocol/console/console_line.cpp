#include "protocol/console/console_line.h"

#include <climits>
#include <cstdio>

#include "core/state.h"
#include "driver/startup.h"
#include "engine_game/opponent_move_text.h"
#include "protocol/console/game_record.h"
#include "protocol/console/time_budget.h"

namespace tolvane {

namespace {

void print_help() {
  std::fputs("\nEnter moves in algebraic notation, e.g e2e4\n", stdout);
  std::fputs("For kingside castling, enter O-O\n", stdout);
  std::fputs("For queenside castling, enter O-O-O\n\n", stdout);
  std::fputs("To quit game, enter exit. Tolvane will then write the\n", stdout);
  std::fputs("current game into a file, \"chess.txt\", then exit\n", stdout);
}

}  // namespace

int read_number(const char* text, int lo, int hi) {
  while (*text == ' ' || *text == '\t') ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  long long value = 0;
  for (; *text >= '0' && *text <= '9'; ++text)
    if (value <= INT_MAX) value = value * 10 + (*text - '0');  // saturates past int
  if (negative) value = -value;
  return value < lo ? lo : value > hi ? hi : static_cast<int>(value);
}

void parse_move(const char* line, int* from, int* to) {
  while (*line == ' ') ++line;
  if (begins(line, "exit") || begins(line, "quit")) save_game_and_exit();
  if (begins(line, "help")) {
    print_help();
    *from = *to = 0;
    return;
  }
  if (begins(line, "new")) restart_game();
  if (begins(line, "time")) {
    // Hundredths of a second on the engine's clock, from the sixth character on.
    const int hundredths = read_number(line[4] != '\0' ? line + 5 : line + 4, 0, INT_MAX);
    time_left = hundredths * 0.01;
    set_time_budget();
  }
  if (begins(line, "easy")) ponder_enabled = 0;
  if (begins(line, "hard")) ponder_enabled = 1;
  // A command's own text falls through and fails as a move.
  read_move(line, from, to);
}

}  // namespace tolvane
