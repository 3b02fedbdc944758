// The pregame loop: the commands read from the start of a game until the engine moves first
// ("go") or the opponent's first move has been played, and the "level" clock settings.
#pragma once

namespace tolvane {

// Largest values a "level" line can set; larger numbers are read as these.
constexpr int LEVEL_MOVES_MAX = 10000;
constexpr int LEVEL_MINUTES_MAX = 1000000;
constexpr int LEVEL_INCREMENT_MAX = 1000000;
constexpr int LEVEL_SECONDS_MAX = 59;

// Runs until the engine is to move: returns after "go" or after the opponent's first move
// has been played on the board. "quit" ends the process; "new" restarts the game.
void pregame_loop();

// The "level MOVES BASE INCREMENT" command: sets the clock settings and time_left. The base is
// whole minutes or minutes and seconds ("0:30"). Numbers are held to 0..their maximum; a
// missing number leaves its setting as it was, and a line without the first number changes
// nothing.
void set_level(const char* line);

// The base of a "level" line at text, whole minutes or minutes, colon, seconds: "5" gives 5
// and 0, "0:30" gives 0 and 30, "2:" gives 2 and 0 (seconds held to 0..59).
void read_level_base(const char* text, int* minutes, int* seconds);

}  // namespace tolvane
