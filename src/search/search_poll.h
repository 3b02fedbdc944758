// The poll made by the White-node search each time it needs White's quiet moves: it runs
// that generation pass and keeps the search clock (on the engine's own time) or hands over
// to the opponent's input (while pondering) through a hook the protocol installs.
#pragma once

namespace tolvane {

// What the poll does while pondering: reads the opponent's input that has come. The console
// protocol installs its handler at start-up; until then the poll reads nothing.
inline void no_ponder_poll() {}
inline void (*ponder_poll)() = no_ponder_poll;

// Generates White's quiet moves at ply into the move stack (move_top = last slot), then
// brings elapsed up to date and sets search_stop when the time is up, or calls ponder_poll
// while pondering; in a helper thread it only takes the stop of the game's thread.
void poll_during_search();

}  // namespace tolvane
