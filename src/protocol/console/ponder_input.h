// The opponent's input while the engine ponders: read by the search's poll, it ends the
// ponder search on a different move or an undo, and turns it into the real search for the
// engine's next move when the opponent plays the predicted move.
#pragma once

namespace tolvane {

// Played-on-the-board prediction of the opponent's reply; 0 = none.
inline int ponder_from = 0;
inline int ponder_to = 0;
// Codes that stood on ponder_from and ponder_to before the prediction was played.
inline int ponder_saved_from = 0;
inline int ponder_saved_to = 0;

// The pondering half of the search's poll: looks for waiting input (or, after "easy",
// waits for it) and handles the lines that have come.
void poll_ponder_input();

// Makes poll_ponder_input the search's ponder_poll: done once at start-up.
void install_ponder_poll();

// True for the four words that take a move back: "undo", "UNDO", "remove", "REMOVE".
bool is_undo_word(const char* line);

}  // namespace tolvane
