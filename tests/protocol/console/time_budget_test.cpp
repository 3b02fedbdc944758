#include "protocol/console/time_budget.h"

#include <gtest/gtest.h>

#include "core/state.h"

namespace tolvane {
namespace {

// The clock settings as the "level" command leaves them.
void conventional(int moves, int minutes) {
  incremental = 0;
  level_moves = moves;
  level_minutes = minutes;
  time_left = minutes * 60;
}

class TimeBudgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    book_tries = 2;
    move_count = 0;
  }
  void TearDown() override {
    incremental = 1;
    level_moves = 60;
    level_minutes = 5;
    level_seconds = 0;
    level_increment = 0;
    time_left = 0.0;
    book_tries = 2;
    move_count = 0;
  }
};

TEST_F(TimeBudgetTest, ConventionalClockAtTheStartOfTheGame) {
  conventional(40, 5);  // level 40 5 0
  set_time_budget();
  // 300 / (40 + 1 + 1) while in book.
  EXPECT_NEAR(move_target, 300.0 / 42 * 1.75, 1e-9);
  EXPECT_NEAR(move_target, 12.5, 1e-9);
  EXPECT_NEAR(iteration_limit, 12.5 * 0.3333334, 1e-9);
  EXPECT_NEAR(time_cap, 75.0, 1e-12);
  EXPECT_DOUBLE_EQ(time_left, 300.0);
}

TEST_F(TimeBudgetTest, ConventionalClockCountsTheMovesLeftInThePeriod) {
  conventional(40, 5);
  book_tries = 0;
  move_count = 11;  // n = 10: 30 moves left plus one
  set_time_budget();
  EXPECT_NEAR(move_target, 300.0 / 31, 1e-9);
}

TEST_F(TimeBudgetTest, NewPeriodAddsTheControlTime) {
  conventional(40, 5);
  book_tries = 0;
  time_left = 20.0;
  move_count = 41;
  set_time_budget();
  EXPECT_DOUBLE_EQ(time_left, 320.0);
  EXPECT_NEAR(move_target, 320.0 / 41, 1e-9);
  move_count = 40;  // n = 39: no new period
  set_time_budget();
  EXPECT_DOUBLE_EQ(time_left, 320.0);
  move_count = 1;  // n = 0 at the first move: not a new period
  set_time_budget();
  EXPECT_DOUBLE_EQ(time_left, 320.0);
  // A control of minutes and seconds (level 40 1:30 0) adds both.
  conventional(40, 1);
  level_seconds = 30;
  time_left = 20.0;
  move_count = 41;
  set_time_budget();
  EXPECT_DOUBLE_EQ(time_left, 110.0);
}

TEST_F(TimeBudgetTest, IncrementalClock) {
  incremental = 1;  // level 0 2 12
  level_moves = 120;
  level_increment = 12;
  time_left = 120.0;
  set_time_budget();
  EXPECT_DOUBLE_EQ(move_target, 6.5625);
  book_tries = 0;
  set_time_budget();
  EXPECT_DOUBLE_EQ(move_target, 3.75);
  EXPECT_DOUBLE_EQ(time_cap, 30.0);
}

TEST_F(TimeBudgetTest, LowTimeHalvesAndQuartersTheTarget) {
  incremental = 1;
  book_tries = 0;
  struct Case {
    double left, target;
  };
  const Case cases[] = {
      {16.0, 16.0 / 32},  // not below 16: whole
      {15.0, 15.0 / 64},  // below 16: half
      {8.0, 8.0 / 64},    // below 16, not below 8: half
      {5.0, 5.0 / 128},   // "time 500": a quarter
  };
  for (const Case& c : cases) {
    time_left = c.left;
    set_time_budget();
    EXPECT_DOUBLE_EQ(move_target, c.target) << c.left;
    EXPECT_DOUBLE_EQ(time_cap, c.left * 0.25) << c.left;
  }
}

TEST_F(TimeBudgetTest, LimitsAreCappedAtAQuarterOfTheTimeLeft) {
  conventional(1, 5);  // one move per control: the whole period for this move
  book_tries = 0;
  move_count = 3;  // n = 2, remainder 0: divisor 2
  time_left = 100.0;
  set_time_budget();  // a new period begins (n % 1 == 0): 400 left
  EXPECT_DOUBLE_EQ(time_left, 400.0);
  EXPECT_DOUBLE_EQ(time_cap, 100.0);
  EXPECT_DOUBLE_EQ(move_target, 100.0);  // 200 capped
  EXPECT_NEAR(iteration_limit, 200.0 * 0.3333334, 1e-9);
}

TEST_F(TimeBudgetTest, NoClockSettingsGiveZeroLimits) {
  incremental = 1;
  time_left = 0.0;
  set_time_budget();
  EXPECT_EQ(move_target, 0.0);
  EXPECT_EQ(iteration_limit, 0.0);
  EXPECT_EQ(time_cap, 0.0);
}

}  // namespace
}  // namespace tolvane
