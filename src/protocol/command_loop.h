// The pregame loop: the commands read from the start of a game until the engine moves first
// ("go") or the opponent's first move has been played, and the "level" clock settings.
#pragma once

namespace tolvane {

// Largest values a "level" line can set; larger numbers are read as these.
constexpr int LEVEL_MOVES_MAX = 10000;
constexpr int LEVEL_MINUTES_MAX = 1000000;
constexpr int LEVEL_INCREMENT_MAX = 1000000;

// Runs until the engine is to move: returns after "go" or after the opponent's first move
// has been played on the board. "quit" ends the process; "new" restarts the game.
void pregame_loop();

// The "level MOVES MINUTES INCREMENT" command: sets the clock settings and time_left. Numbers
// are held to 0..their maximum; a missing number leaves its setting as it was, and a line
// without the first number changes nothing.
void set_level(const char* line);

}  // namespace tolvane
