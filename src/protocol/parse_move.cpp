#include "protocol/parse_move.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "driver/startup.h"
#include "driver/user_moves.h"
#include "protocol/console_input.h"
#include "protocol/game_record.h"
#include "protocol/time_budget.h"

namespace tolvane {

namespace {

bool offers_castle(int code) {
  for (int i = 0; i <= user_moves_last; ++i)
    if (user_moves_from[i] == code) return true;
  return false;
}

// Square of a file letter and rank digit of the real board, or -1 when they are not one.
int text_square(char letter, char digit) {
  if (letter < 'a' || letter > 'h' || digit < '1' || digit > '8') return -1;
  return engine_colour == 1 ? 10 * digit + letter - 566 : 685 - 10 * digit - letter;
}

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

void read_move(const char* text, int* from, int* to) {
  // A copy padded with zeros: a short text never reads past its own end.
  char move[LINE_SIZE] = {};
  std::strncpy(move, text, LINE_SIZE - 1);
  // A coordinate king move is a castling only while that castling is on offer.
  if (begins(move, "e1c1") && offers_castle(4)) std::strcpy(move, "ooo");
  if (begins(move, "e1g1") && offers_castle(3)) std::strcpy(move, "oo");
  if (begins(move, "e8g8") && offers_castle(1)) std::strcpy(move, "oo");
  if (begins(move, "e8c8") && offers_castle(2)) std::strcpy(move, "ooo");
  // Queen side first, so that "ooo" is never read as king side.
  if (begins(move, "ooo") || begins(move, "OOO") || begins(move, "o-o-o") ||
      begins(move, "O-O-O")) {
    *from = *to = engine_colour == 2 ? 4 : 2;
    return;
  }
  if (begins(move, "oo") || begins(move, "OO") || std::strcmp(move, "o-o") == 0 ||
      std::strcmp(move, "O-O") == 0) {
    *from = *to = engine_colour == 2 ? 3 : 1;
    return;
  }
  const int f = text_square(move[0], move[1]);
  const int t = text_square(move[2], move[3]);
  if (f < 0 || t < 0) {
    *from = *to = 0;  // not a move: no list entry has from-square 0
  } else {
    *from = f;
    *to = t;
  }
  promotion_piece = B_QUEEN;
  switch (move[4]) {
    case 'r':
    case 'R':
      promotion_piece = B_ROOK;
      break;
    case 'b':
    case 'B':
      promotion_piece = B_BISHOP;
      break;
    case 'n':
    case 'N':
      promotion_piece = B_KNIGHT;
      break;
    default:
      break;
  }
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
