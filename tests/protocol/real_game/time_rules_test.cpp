#include "protocol/real_game/time_rules.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

struct Row {
  const char* clock;
  long long remaining_ms, increment_ms;
  int moves_to_go, move_number;
  long long planned_ms, hard_ms;
};

// Overhead 10 ms throughout. Without a control the game is planned as 50 - move/2 moves more
// (at least 25), each given its increment less the overhead; the hard limit is five planned
// times, and neither passes 40% of the usable time (50% with a control, 75% on its last move).
TEST(TimeRules, TableOfClocks) {
  const Row rows[] = {
      {"10 s + 0.1 s, move 1", 10000, 100, 0, 1, 288, 1440},
      {"1 min + 1 s, move 20", 60000, 1000, 0, 20, 2465, 12325},
      {"1 s + 0.01 s: the increment is all overhead", 1000, 10, 0, 1, 19, 95},
      {"0.05 s left with 0.1 s increment", 50, 100, 0, 30, 16, 16},
      {"40 moves in 60 s", 60000, 0, 40, 1, 1499, 7495},
      {"40 moves in 5 s", 5000, 0, 40, 1, 124, 620},
      {"movestogo 1: the last move before the control", 2000, 0, 1, 30, 1492, 1492},
      {"movestogo 1000 planned as 50", 50000, 0, 1000, 1, 999, 4995},
      {"late in a long game: 25 moves planned", 20000, 0, 0, 120, 799, 3995},
      {"no time left", 0, 100, 0, 10, 0, 0},
      {"a negative clock (a flag fallen in transit)", -500, 100, 0, 10, 0, 0},
      {"less than the overhead", 8, 0, 5, 10, 0, 0},
  };
  for (const Row& r : rows) {
    const MoveTimes t =
        plan_move_times(r.remaining_ms, r.increment_ms, r.moves_to_go, r.move_number, 10);
    EXPECT_EQ(t.planned_ms, r.planned_ms) << r.clock;
    EXPECT_EQ(t.hard_ms, r.hard_ms) << r.clock;
  }
}

TEST(TimeRules, SpendsTheIncrementAndNeverTheWholeClock) {
  for (long long remaining : {30LL, 200LL, 1000LL, 5000LL, 60000LL, 600000LL}) {
    for (long long inc : {0LL, 10LL, 100LL, 1000LL, 5000LL}) {
      for (int mtg : {0, 1, 2, 10, 40}) {
        for (int move : {1, 30, 90}) {
          const MoveTimes t = plan_move_times(remaining, inc, mtg, move, 10);
          SCOPED_TRACE(::testing::Message() << remaining << "+" << inc << " mtg " << mtg);
          EXPECT_LE(t.planned_ms, t.hard_ms);
          EXPECT_LE(t.hard_ms, (remaining - 10) * 3 / 4);
          // With an increment and time enough, a move gets more than its increment.
          if (mtg == 0 && inc > 10 && remaining >= 20 * inc) {
            EXPECT_GT(t.planned_ms, inc);
          }
        }
      }
    }
  }
}

TEST(TimeRules, DeepeningStretchesWhileTheBestMoveChanges) {
  const MoveTimes t{1000, 5000};
  // A best move that holds: no iteration begins after 55% of the planned time.
  DeepeningState steady;
  EXPECT_TRUE(deepen_further(t, steady, 100, false));
  EXPECT_TRUE(deepen_further(t, steady, 300, false));
  EXPECT_FALSE(deepen_further(t, steady, 600, false));
  // The same clock while the best move keeps changing: the search goes on.
  DeepeningState unsettled;
  EXPECT_TRUE(deepen_further(t, unsettled, 300, true));
  EXPECT_TRUE(deepen_further(t, unsettled, 600, true));
  // Whatever changes, an iteration that would end past the hard limit is not begun.
  DeepeningState late;
  EXPECT_TRUE(deepen_further(t, late, 900, true));
  EXPECT_FALSE(deepen_further(t, late, 1700, true));
}

}  // namespace
}  // namespace tolvane
