// Reading one line of the opponent outside the pregame keywords: the commands it obeys, the
// castling spellings and moves in coordinate notation.
#pragma once

#include "engine_game/opponent_move_text.h"

namespace tolvane {

// Obeys "exit"/"quit" (game record, end of process), "help", "new" (restart), "time",
// "easy" and "hard", and reads the rest of the line as a move into from and to.
void parse_move(const char* line, int* from, int* to);

// The whole number at the start of text (after blanks, with an optional sign), held to
// lo..hi; 0 (then held to lo..hi) when there is no number.
int read_number(const char* text, int lo, int hi);

}  // namespace tolvane
