// The time budget: turns the clock settings into the per-move limits the search obeys
// (move_target, iteration_limit, time_cap in core/state.h).
#pragma once

namespace tolvane {

// Recomputes move_target, iteration_limit and time_cap from time_left and move_count; on a
// moves-per-control clock it also adds a new period's time when one begins.
void set_time_budget();

}  // namespace tolvane
