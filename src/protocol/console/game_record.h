// The game record: the texts of both sides' moves by move number, and the file "chess.txt"
// written when the opponent leaves with "exit" or "quit".
#pragma once

namespace tolvane {

constexpr int RECORD_ENTRIES = 512;  // move numbers 1..511; entry 0 unused
constexpr int RECORD_TEXT_SIZE = 8;  // one move text and its terminator

// engine_move_text[i]: the engine's i-th move; opponent_move_text[i]: the opponent's move of
// move pair i (the reply when the engine plays White, the move before it when it plays Black).
inline char engine_move_text[RECORD_ENTRIES][RECORD_TEXT_SIZE];
inline char opponent_move_text[RECORD_ENTRIES][RECORD_TEXT_SIZE];
// 1 while the ponder search runs with move_count raised by one for it.
inline int ponder_search_running = 0;

// Stores the text of the engine's move in entry move_count and empties the entry its
// opponent's reply will take, so that no text of an earlier move stands there.
void record_engine_move(int from, int to);
// Empties the entry of the opponent's next move (after a move has been taken back).
void forget_opponent_reply();
// Stores the text of an accepted opponent move in its move pair's entry.
void record_opponent_move(int from, int to);
// Stores the text of the opponent's first move (the pregame loop), entry 1.
void record_opponent_first_move(int from, int to);
// Empties every entry of both halves: a new game's record holds none of an earlier game's
// moves, even in an entry the new game never writes.
void clear_game_record();

// Number of engine moves completed in the game.
int completed_engine_moves();
// Writes the tags and the move lines into path; false when the file cannot be opened.
bool write_game_record(const char* path);
// Writes "chess.txt" and ends the process with status 0; a file that cannot be opened is
// reported on the error stream first.
[[noreturn]] void save_game_and_exit();

}  // namespace tolvane
