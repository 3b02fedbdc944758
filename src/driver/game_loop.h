// The game loop: engine turns (search, play, print, adjudicate) alternating with opponent
// turns (predict the reply, ponder, read and play the opponent's move).
#pragma once

namespace tolvane {

inline int last_from = 0;  // the engine's last played move: from-square or castle code
inline int last_to = 0;    // the engine's last played move: to-square or castle code

// Plays one game from the position the pregame loop left; returns only when move_count
// reaches the size of the game record. Every result ends the game by restart_game.
void game_loop();

// Plays the searched move best_from/best_to on the board, prints it and adjudicates the
// game (a result line and restart_game when it is over), then records it and prepares the
// opponent's turn: piece lists, learning, history, keys and the opponent's move list.
void play_engine_move();

// Guesses the opponent's reply and, out of book and when legal, plays it on the board
// ("Assumed"); prints the prompt either way.
void predict_reply();

// Takes the prediction off the board again.
void take_back_prediction();

// Reads the opponent's lines until a legal move (undo and commands obeyed) and plays it.
void opponent_turn();

}  // namespace tolvane
