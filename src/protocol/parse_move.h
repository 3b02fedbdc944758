// Reading one line of the opponent outside the pregame keywords: the commands it obeys, the
// castling spellings and moves in coordinate notation.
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

// Obeys "exit"/"quit" (game record, end of process), "help", "new" (restart), "time",
// "easy" and "hard", and reads the rest of the line as a move into from and to.
void parse_move(const char* line, int* from, int* to);

// The move reading alone, without any command: castling spellings (a coordinate king move
// only when that castling is in user_moves), coordinate moves and the promotion letter
// (sets promotion_piece). A text that is not a move gives 0, 0.
void read_move(const char* text, int* from, int* to);

// The whole number at the start of text (after blanks, with an optional sign), held to
// lo..hi; 0 (then held to lo..hi) when there is no number.
int read_number(const char* text, int lo, int hi);

}  // namespace tolvane
