#include "protocol/xboard2/xboard2_clock.h"

#include <gtest/gtest.h>

namespace tolvane::xboard2 {
namespace {

TEST(Xboard2Clock, LevelReadsMinutesSecondsAndAFractionalIncrement) {
  struct Case {
    const char* args;
    int moves;
    long long base_ms, increment_ms;
  } cases[] = {
      {"40 5 0", 40, 300000, 0},    {"40 0:30 0", 40, 30000, 0},  // thirty seconds, not zero
                                                                  // minutes
      {"0 2 12", 0, 120000, 12000}, {"0 0:20 0.1", 0, 20000, 100},  {"0 1:05 2.5", 0, 65000, 2500},
      {"0 3: 1", 0, 180000, 1000},  {"  0   1   0  ", 0, 60000, 0},
  };
  for (const Case& c : cases) {
    Clock clock;
    clock.engine_ms = clock.opponent_ms = 1;
    ASSERT_TRUE(read_level(c.args, clock)) << c.args;
    EXPECT_EQ(clock.moves, c.moves) << c.args;
    EXPECT_EQ(clock.base_ms, c.base_ms) << c.args;
    EXPECT_EQ(clock.increment_ms, c.increment_ms) << c.args;
    // Both clocks start from the base.
    EXPECT_EQ(clock.engine_ms, c.base_ms) << c.args;
    EXPECT_EQ(clock.opponent_ms, c.base_ms) << c.args;
  }
  for (const char* bad :
       {"", "40", "40 5", "x 5 0", "40 y 0", "40 5 z", "40 :30 0", "40 1:x 0", "40 5 1.2.3"}) {
    Clock clock;
    const Clock before = clock;
    EXPECT_FALSE(read_level(bad, clock)) << bad;
    EXPECT_EQ(clock.base_ms, before.base_ms) << bad;
    EXPECT_EQ(clock.moves, before.moves) << bad;
  }
}

TEST(Xboard2Clock, FixedTimeDepthAndClocks) {
  Clock clock;
  EXPECT_TRUE(read_move_time("2.5", clock));
  EXPECT_EQ(clock.move_time_ms, 2500);
  EXPECT_FALSE(read_move_time("soon", clock));
  EXPECT_FALSE(read_move_time("", clock));
  EXPECT_EQ(clock.move_time_ms, 2500);
  EXPECT_TRUE(read_move_time("0", clock));  // no fixed time any more
  EXPECT_EQ(clock.move_time_ms, 0);

  EXPECT_TRUE(read_depth("7", clock));
  EXPECT_EQ(clock.depth, 7);
  EXPECT_TRUE(read_depth("-3", clock));  // no depth limit
  EXPECT_EQ(clock.depth, 0);
  EXPECT_FALSE(read_depth("deep", clock));

  long long ms = 5;
  EXPECT_TRUE(read_centiseconds("12345", ms));
  EXPECT_EQ(ms, 123450);
  EXPECT_TRUE(read_centiseconds("-250", ms));  // a fallen flag
  EXPECT_EQ(ms, -2500);
  EXPECT_TRUE(read_centiseconds("99999999999999999999", ms));  // held, not wrapped
  EXPECT_EQ(ms, 9999999990LL);
  EXPECT_FALSE(read_centiseconds("1.5", ms));
  EXPECT_EQ(ms, 9999999990LL);
}

TEST(Xboard2Clock, LimitsOfASearch) {
  Clock clock;
  ASSERT_TRUE(read_level("40 5 0", clock));
  clock.engine_ms = 200000;
  clock.depth = 9;
  SearchLimits l = move_limits(clock, 0);
  EXPECT_EQ(l.time_ms, 200000);
  EXPECT_EQ(l.moves_to_go, 40);
  EXPECT_EQ(l.depth, 9);
  EXPECT_EQ(move_limits(clock, 39).moves_to_go, 1);
  EXPECT_EQ(move_limits(clock, 40).moves_to_go, 40);
  clock.engine_ms = -3000;  // past the flag: no time at all, never a negative clock
  EXPECT_EQ(move_limits(clock, 0).time_ms, 0);

  ASSERT_TRUE(read_level("0 2 12", clock));
  l = move_limits(clock, 5);
  EXPECT_EQ(l.moves_to_go, 0);
  EXPECT_EQ(l.increment_ms, 12000);

  // A fixed time per move wins over the clock; the depth limit holds with either.
  clock.move_time_ms = 3000;
  l = move_limits(clock, 5);
  EXPECT_EQ(l.move_time_ms, 3000);
  EXPECT_EQ(l.time_ms, -1);
  EXPECT_EQ(l.depth, 9);
}

TEST(Xboard2Clock, TheEnginesClockAfterItsMove) {
  Clock clock;
  ASSERT_TRUE(read_level("0 1 2.5", clock));
  charge_move(clock, 4000, 1);
  EXPECT_EQ(clock.engine_ms, 60000 - 4000 + 2500);
  ASSERT_TRUE(read_level("2 1 0", clock));
  charge_move(clock, 10000, 1);
  EXPECT_EQ(clock.engine_ms, 50000);
  charge_move(clock, 10000, 2);  // the second move ends the control: the base again
  EXPECT_EQ(clock.engine_ms, 100000);
}

}  // namespace
}  // namespace tolvane::xboard2
