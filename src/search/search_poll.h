// The poll made by the White-node search each time it needs White's quiet moves: it runs
// that generation pass and keeps the search clock (on the engine's own time) or hands over
// to the opponent's input (while pondering) through a hook the protocol installs.
#pragma once

namespace tolvane {

// What the poll does while pondering: reads the opponent's input that has come. The console
// protocol installs its handler at start-up; until then the poll reads nothing.
inline void no_ponder_poll() {}
inline void (*ponder_poll)() = no_ponder_poll;

// What the poll does instead, for a protocol that also reads its input on the engine's own
// time (the newer protocols install it for their searches): nullptr for the console's poll.
inline void (*protocol_poll)() = nullptr;

// Generates White's quiet moves at ply into the move stack (move_top = last slot), then
// brings elapsed up to date and sets search_stop when the time is up, or calls ponder_poll
// while pondering; in a helper thread it only takes the stop of the game's thread; in the
// game's thread with a protocol_poll, calls that instead.
void poll_during_search();

// On the engine's own time: every 16th call reads the clock, adds what has passed once it
// exceeds 100 ms, and stops the search past the cap or twice the move's target.
void keep_search_clock();

// The same with a clock reading `now` (ms) and a step of the caller's: adds what has passed
// to elapsed once it exceeds step_ms, and stops the search past the cap or twice the target.
void advance_search_clock(long long now, long long step_ms);

}  // namespace tolvane
