#include "book/book_word.h"

#include <cstring>

#include "board/board.h"
#include "driver/startup.h"

namespace tolvane {

namespace {

bool begins(const char* text, const char* word) {
  return std::strncmp(text, word, std::strlen(word)) == 0;
}

// Square of a file letter and rank digit of the real board, or -1 when they are not one.
int text_square(char letter, char digit) {
  if (letter < 'a' || letter > 'h' || digit < '1' || digit > '8') return -1;
  return engine_colour == 1 ? 10 * digit + letter - 566 : 685 - 10 * digit - letter;
}

// The move reading of the opponent's input.
void read_word(const char* move, int* from, int* to) {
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
  *from = f < 0 || t < 0 ? 0 : f;
  *to = f < 0 || t < 0 ? 0 : t;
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

}  // namespace

void read_book_word(const char* text, int* from, int* to) {
  // The word alone, padded with zeros so that a short word is never read past its end.
  char word[BOOK_WORD_CHARS + 1] = {};
  for (int i = 0; i < BOOK_WORD_CHARS && text[i] != '\0' && text[i] != ' '; ++i) word[i] = text[i];
  read_word(word, from, to);
}

}  // namespace tolvane
