// The clocks of a protocol-2 game: the time control of "level" (moves per control, a base of
// minutes or minutes and seconds, an increment with a fraction), a fixed time per move ("st"),
// a depth limit ("sd"), and the two players' clocks ("time", "otim"), turned into the limits
// of one search.
#pragma once

#include <string_view>

#include "protocol/real_game/engine_search.h"

namespace tolvane::xboard2 {

struct Clock {
  int moves = 0;                   // moves per control; 0 = one control for the game
  long long base_ms = 300000;      // time of a control
  long long increment_ms = 0;      // added after each move
  long long move_time_ms = 0;      // "st": a fixed time for each move; 0 = the clock above
  int depth = 0;                   // "sd": deepest iteration; 0 = no limit
  long long engine_ms = 300000;    // the engine's clock ("time"), kept between commands
  long long opponent_ms = 300000;  // the opponent's clock ("otim")
  long long node_rate = 0;         // "nps": nodes counted as a second of the clock; 0 = clock
  bool rate_since_control = false;  // an "nps" came after the last "level" or "st"
};

// "level MOVES BASE INCREMENT" (the text after the word): sets the control and both clocks to
// its base. Returns false, changing nothing, when the three fields are not all there and
// numbers: the moves a whole number, the base minutes or minutes:seconds, the increment
// seconds with an optional fraction.
bool read_level(std::string_view args, Clock& clock);

// "st SECONDS" (a fraction allowed) and "sd DEPTH": false, changing nothing, on a text that is
// not a number. "st 0" and "sd 0" (or below) remove the limit.
bool read_move_time(std::string_view args, Clock& clock);
bool read_depth(std::string_view args, Clock& clock);

// "nps N": the engine's time is counted in nodes, N of them to a second, from the next search
// on: a fixed time "st S" becomes a search of at most N * S nodes, a clock of "level" the
// nodes of the time planned for the move. "nps 0" returns to the clock, and so does a "level"
// or "st" that follows another with no "nps" between them (a front end that sets a time
// control without a rate means the clock). False, changing nothing, when N is not a whole
// number of at least 0.
bool read_node_rate(std::string_view args, Clock& clock);

// "time N" / "otim N", hundredths of a second (below zero allowed: a flag may have fallen):
// false, changing nothing, when N is not a whole number.
bool read_centiseconds(std::string_view args, long long& clock_ms);

// The limits of the engine's search for its move, when it has made `moves_made` moves of the
// game: the fixed time if there is one, else its clock with the increment and, with moves per
// control, the moves left until the next control; the depth limit either way. With a node
// rate, that time as a number of nodes instead (at least one), and no time limit.
SearchLimits move_limits(const Clock& clock, int moves_made);

// The engine's clock after its move, the `moves_made`-th of the game counted from 1: the time
// it used taken off, the increment added, and the base again when the move ends a control.
void charge_move(Clock& clock, long long used_ms, int moves_made);

}  // namespace tolvane::xboard2
