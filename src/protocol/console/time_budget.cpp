#include "protocol/console/time_budget.h"

#include "core/state.h"

namespace tolvane {

void set_time_budget() {
  if (incremental == 1) {
    // One 32nd of what is left.
    move_target = time_left * 0.03125;
  } else {
    // n moves made so far; at the start of the game n = -1 and its remainder is -1.
    const int n = move_count - 1;
    if (move_count > 1 && n % level_moves == 0) time_left += level_minutes * 60 + level_seconds;
    move_target = time_left / (level_moves - n % level_moves + 1);
  }
  if (book_tries != 0) move_target *= 1.75;
  if (time_left < 16) move_target *= 0.5;
  if (time_left < 8) move_target *= 0.5;
  iteration_limit = move_target * 0.3333334;
  time_cap = time_left * 0.25;
  if (iteration_limit > time_cap) iteration_limit = time_cap;
  if (move_target > time_cap) move_target = time_cap;
}

}  // namespace tolvane
