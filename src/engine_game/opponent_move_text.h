// Reading a move of the opponent from its text, shared by the command readers and the book:
// the castling spellings, coordinate moves and the promotion letter, with the prefix test
// the readers use and the opponent's parsed move.
#pragma once

namespace tolvane {

// True when text begins with word: the prefix match of the opponent's commands.
inline bool begins(const char* text, const char* word) {
  for (; *word != '\0'; ++text, ++word)
    if (*text != *word) return false;
  return true;
}

inline int user_from = 0;  // the opponent's parsed move: from-square, or castle code 1..4
inline int user_to = 0;    // the opponent's parsed move: to-square, or castle code 1..4

// The move reading alone, without any command: castling spellings (a coordinate king move
// only when that castling is in user_moves), coordinate moves and the promotion letter
// (sets promotion_piece). A text that is not a move gives 0, 0.
void read_move(const char* text, int* from, int* to);

}  // namespace tolvane
