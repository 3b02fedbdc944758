#include "search/search_poll.h"

#include <gtest/gtest.h>

#include "board/board.h"
#include "board/thread_board.h"
#include "core/state.h"
#include "platform/clock.h"
#include "support/position.h"

namespace tolvane {
namespace {

class SearchPollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::set_position(testing::START_FEN, 1));
    bd.ply = 2;
    pondering = 0;
    search_stop = 0;
    elapsed = 0;
    time_cap = 100;
    move_target = 100;
  }
  void TearDown() override {
    search_stop = 0;
    time_cap = move_target = elapsed = 0;
    bd.ply = 0;
  }
};

TEST_F(SearchPollTest, GeneratesWhitesQuietMoves) {
  poll_counter = 16;
  poll_during_search();
  EXPECT_EQ(bd.move_top, 2 * 128 + 19);  // the 20 opening moves, all quiet
  EXPECT_EQ(bd.white_takes_king, 0);
  for (int s = 0; s < BOARD_CELLS; ++s) ASSERT_EQ(bd.gen_visited[s], 0) << s;
}

TEST_F(SearchPollTest, ClockIsReadEverySixteenthCall) {
  poll_counter = 16;
  clock_mark = read_clock_ms() - 500;
  for (int call = 1; call < 16; ++call) poll_during_search();
  EXPECT_EQ(elapsed, 0.0);  // 15 calls from 16 to 0 without a reading
  EXPECT_EQ(poll_counter, 0);
  poll_during_search();
  EXPECT_GE(elapsed, 0.5);
  EXPECT_EQ(poll_counter, 16);
  EXPECT_EQ(search_stop, 0);
}

TEST_F(SearchPollTest, ShortIntervalsAccumulate) {
  poll_counter = 0;
  const long long mark = read_clock_ms();
  clock_mark = mark;
  poll_during_search();
  EXPECT_EQ(elapsed, 0.0);
  EXPECT_EQ(clock_mark, mark);
}

TEST_F(SearchPollTest, ClockGoingBackMovesTheMark) {
  poll_counter = 0;
  clock_mark = read_clock_ms() + 60000;
  poll_during_search();
  EXPECT_LT(clock_mark, read_clock_ms() + 1);
  EXPECT_EQ(elapsed, 0.0);
}

TEST_F(SearchPollTest, StopsPastTheCapOrTwiceTheTarget) {
  struct Case {
    double cap, target;
    int stop;
  };
  const Case cases[] = {{100, 100, 0}, {0.3, 100, 1}, {100, 0.2, 1}, {100, 0.3, 0}};
  for (const Case& c : cases) {
    search_stop = 0;
    elapsed = 0;
    poll_counter = 0;
    time_cap = c.cap;
    move_target = c.target;
    clock_mark = read_clock_ms() - 500;  // elapsed becomes about 0.5 s
    poll_during_search();
    EXPECT_EQ(search_stop, c.stop) << c.cap << " " << c.target;
  }
}

}  // namespace
}  // namespace tolvane
