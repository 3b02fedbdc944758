#include "protocol/real_game/time_rules.h"

#include <algorithm>

namespace tolvane {

namespace {

constexpr int CONTROL_MOVES_MAX = 50;  // a control further away is planned as this many moves
constexpr long long PLAN_MAX_FACTOR = 5;  // the hard limit is at most this many planned times
// The most of the usable time one move may take: its last move before a control, with a few
// moves to go, and without a control.
constexpr double LAST_MOVE_SHARE = 0.75;
constexpr double CONTROL_SHARE = 0.5;
constexpr double SUDDEN_DEATH_SHARE = 0.4;
// The deepening rule: the next iteration takes about this many times all before it, and is
// not begun after this share of the (stretched) planned time.
constexpr double NEXT_ITERATION_RATIO = 2.0;
constexpr double BEGIN_SHARE = 0.55;

}  // namespace

int estimated_moves_left(int move_number) {
  // 50 moves at the start, fewer as the game goes on, never below 25.
  const int n = std::max(move_number, 1);
  return std::max(25, 50 - n / 2);
}

MoveTimes plan_move_times(long long remaining_ms, long long increment_ms, int moves_to_go,
                          int move_number, long long overhead_ms) {
  MoveTimes t;
  const long long overhead = std::max(overhead_ms, 0LL);
  const long long increment = std::max(increment_ms, 0LL);
  const long long usable = std::max(remaining_ms - overhead, 0LL);
  const int moves = moves_to_go > 0 ? std::min(moves_to_go, CONTROL_MOVES_MAX)
                                    : estimated_moves_left(move_number);
  // The time of the moves planned for: what is usable now and the increments of the moves
  // after this one, each less what passing it loses.
  const long long pool = usable + (moves - 1) * std::max(increment - overhead, 0LL);
  const double share = moves_to_go == 1  ? LAST_MOVE_SHARE
                       : moves_to_go > 0 ? CONTROL_SHARE
                                         : SUDDEN_DEATH_SHARE;
  const long long safe = static_cast<long long>(usable * share);
  t.planned_ms = std::min(pool / moves, safe);
  t.hard_ms = std::min(t.planned_ms * PLAN_MAX_FACTOR, safe);
  return t;
}

bool deepen_further(const MoveTimes& times, DeepeningState& state, long long elapsed_ms,
                    bool best_changed) {
  state.instability = state.instability * 0.5 + (best_changed ? 1.0 : 0.0);
  const double stretch = 1.0 + 0.8 * state.instability;
  if (elapsed_ms * (1 + NEXT_ITERATION_RATIO) > times.hard_ms) return false;
  return elapsed_ms < times.planned_ms * stretch * BEGIN_SHARE;
}

}  // namespace tolvane
