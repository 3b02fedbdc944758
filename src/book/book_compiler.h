// The book compiler: replays the game lines of the text book "book.txt" on the board and
// writes, for every position in which the engine is to move, the position's key and the
// engine's move into "book.w" (engine plays White) or "book.b" (engine plays Black).
#pragma once

#include <cstdio>

namespace tolvane {

// Compiles "book.txt" for engine_colour unless its compiled book already exists. Leaves
// the start position on the board.
void compile_book();

// Plays one move line of "book.txt" (White's move, spaces, Black's reply; no line
// terminator) from the position on the board and writes its record to out. A line without
// two moves, or with a move that cannot be made where it stands (a castling whose king or
// rook is not at home or whose squares between are not empty, a move of a square that holds
// none of the mover's pieces), is skipped: nothing is played or written.
void compile_book_line(const char* line, std::FILE* out);

}  // namespace tolvane
