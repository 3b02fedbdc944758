// The per-move time limits and the search clock, in seconds unless noted.
#pragma once

#include <cstdint>

namespace tolvane {

inline double move_target;      // time planned for the current move
inline double iteration_limit;  // no new iteration is started after this much time
inline double time_cap;         // a quarter of time_left: the search stops at once beyond it
inline double elapsed;          // seconds used by the current search
inline long long clock_mark;    // clock reading (ms) when elapsed was last brought up to date
inline std::uint8_t poll_counter;  // raised by 16 per poll on the engine's own time; clock read at 0

}  // namespace tolvane
