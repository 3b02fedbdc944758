// The poll made by the White-node search each time it needs White's quiet moves: it runs
// that generation pass and keeps the search clock (on the engine's own time) or watches the
// opponent's input (while pondering).
#pragma once

namespace tolvane {

// The search clock in milliseconds (monotonic).
long long read_clock_ms();

// Generates White's quiet moves at ply into the move stack (move_top = last slot), then
// brings elapsed up to date and sets search_stop when the time is up.
void poll_during_search();

}  // namespace tolvane
