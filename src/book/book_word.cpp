#include "book/book_word.h"

#include "engine_game/opponent_move_text.h"
#include "engine_game/user_moves.h"

namespace tolvane {

void read_book_word(const char* text, int* from, int* to) {
  // The word alone: a castling written "O-O" before a second word is read as castling.
  char word[BOOK_WORD_CHARS + 1] = {};
  for (int i = 0; i < BOOK_WORD_CHARS && text[i] != '\0' && text[i] != ' '; ++i) word[i] = text[i];
  // The opponent's move list belongs to the game's current position, not to the position
  // of the book: hidden here, a king move in coordinates is always read as a king move.
  const int listed = user_moves_last;
  user_moves_last = -1;
  read_move(word, from, to);
  user_moves_last = listed;
}

}  // namespace tolvane
