// The time rules of UCI and protocol 2 on a clock: from the engine's remaining time, its
// increment, the moves to the next control (or an estimate of the moves left in the game) and
// the time lost in passing a move, the time planned for this move and the hard limit at which
// its search stops at once. The increment is spent: over the moves planned for, each is given
// its share of the remaining time and its own increment. The hard limit is a few planned
// times, never more than a safe share of the remaining time, so the clock is never run out.
//
// Usage:
//   MoveTimes t = plan_move_times(10000, 100, 0, 1, 10);  // 10 s + 0.1 s, move 1
//   // t.planned_ms: the time the move should take; t.hard_ms: where its search is stopped.
//   DeepeningState d;                                       // per search
//   if (!deepen_further(t, d, elapsed_ms, best_changed)) { /* play the move */ }
//
// Console play and protocol 1 keep their own budget (protocol/console/time_budget.h).
#pragma once

namespace tolvane {

struct MoveTimes {
  long long planned_ms = 0;  // the time this move is meant to take
  long long hard_ms = 0;     // the search stops at once here
};

// The moves left in the game assumed when no control is given, at a full move number.
int estimated_moves_left(int move_number);

// remaining_ms below zero counts as none left (a flag fallen in transit); moves_to_go 0 means
// no control (sudden death with or without an increment); overhead_ms is what each move loses
// between the engine and the clock.
MoveTimes plan_move_times(long long remaining_ms, long long increment_ms, int moves_to_go,
                          int move_number, long long overhead_ms);

// What the deepening rule remembers between the iterations of one search.
struct DeepeningState {
  double instability = 0;  // grows when the best move changes, fades when it holds
};

// After an iteration that ended at elapsed_ms: true when the next one is worth beginning.
// The planned time stretches while the best move changes between iterations; an iteration
// that would likely not end before the hard limit is not begun.
bool deepen_further(const MoveTimes& times, DeepeningState& state, long long elapsed_ms,
                    bool best_changed);

}  // namespace tolvane
