#include "engine_game/opponent_move_text.h"

#include <cstring>

#include "board/board.h"
#include "core/state.h"
#include "engine_game/user_moves.h"
#include "platform/console_input.h"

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

}  // namespace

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

}  // namespace tolvane
