// Coordinate text ("e2e4") of a move of the internal board, turned back to the real board when
// the engine plays Black.
#pragma once

namespace tolvane {

// The shared result of move_text: four characters and the terminating zero. Every call
// overwrites it, so a caller that needs two texts copies the first.
inline char move_text_buffer[5];
// The two squares printed as decimal numbers one after the other ("%d%d").
inline char move_text_digits[24];

// Text of the move from -> to: "?" for from 0, the king's move for a castle code (the
// opponent's 1..4 or the engine's 129..132), the previous text for any other code above 128,
// and otherwise the two squares as file letter and rank digit of the real board.
const char* move_text(int from, int to);

}  // namespace tolvane
