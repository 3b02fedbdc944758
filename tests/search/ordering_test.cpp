#include "search/ordering.h"

#include <gtest/gtest.h>

#include "board/board.h"
#include "board/thread_board.h"
#include "search/search_state.h"
#include "support/position.h"

namespace tolvane {
namespace {

class OrderingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::init_engine();
    clear_history();
    for (auto& row : tree.pv_from)
      for (int& e : row) e = 0;
    for (auto& row : tree.pv_to)
      for (int& e : row) e = 0;
  }
};

TEST_F(OrderingTest, UpdatePvCopiesTheChildLineUpToTheIterationLimit) {
  bd.ply = 3;
  tree.pv_limit = 6;
  for (int i = 0; i < 6; ++i) {
    tree.pv_from[4][i] = 40 + i;
    tree.pv_to[4][i] = 50 + i;
  }
  tree.pv_from[3][4] = 77;  // beyond the copied range: must stay
  update_pv(35, 55);
  EXPECT_EQ(tree.pv_from[3][0], 35);
  EXPECT_EQ(tree.pv_to[3][0], 55);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(tree.pv_from[3][i], 40 + i - 1);
    EXPECT_EQ(tree.pv_to[3][i], 50 + i - 1);
  }
  EXPECT_EQ(tree.pv_from[3][4], 77);
}

TEST_F(OrderingTest, UpdatePvAtTheLimitCopiesNothing) {
  bd.ply = 6;
  tree.pv_limit = 6;
  tree.pv_from[7][0] = 44;
  tree.pv_from[6][1] = 0;
  update_pv(31, 41);
  EXPECT_EQ(tree.pv_from[6][0], 31);
  EXPECT_EQ(tree.pv_from[6][1], 0);
}

TEST_F(OrderingTest, SeedKillersTakesTheRootLineInOrder) {
  const int line[3][2] = {{35, 55}, {84, 64}, {22, 43}};
  for (int i = 0; i < 3; ++i) {
    tree.pv_from[1][i] = line[i][0];
    tree.pv_to[1][i] = line[i][1];
  }
  bd.killer_from[4] = 99;
  seed_killers(4);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(bd.killer_from[k], line[k - 1][0]);
    EXPECT_EQ(bd.killer_to[k], line[k - 1][1]);
  }
  EXPECT_EQ(bd.killer_from[4], 0);  // the line's end is copied as it is
}

TEST_F(OrderingTest, CreditPastTheLimitHalvesTheWholeTable) {
  bd.history[45 * 128 + 65] = 16300;
  bd.history[21 * 128 + 31] = 3;
  bd.history[98 * 128 + 98] = 1;
  credit_history(45, 65, 10);  // depth_bonus[10] = 100
  EXPECT_EQ(bd.history[45 * 128 + 65], 8200);
  EXPECT_EQ(bd.history[21 * 128 + 31], 1);
  EXPECT_EQ(bd.history[98 * 128 + 98], 0);
}

TEST_F(OrderingTest, CreditUpToTheLimitDoesNotAge) {
  bd.history[45 * 128 + 65] = 16284;
  bd.history[21 * 128 + 31] = 3;
  credit_history(45, 65, 10);
  EXPECT_EQ(bd.history[45 * 128 + 65], 16384);
  EXPECT_EQ(bd.history[21 * 128 + 31], 3);
  credit_history(21, 31, 16);  // 256 from depth 16 on
  EXPECT_EQ(bd.history[21 * 128 + 31], 259);
}

TEST_F(OrderingTest, CannotCheckFollowsTheReachTable) {
  EXPECT_EQ(cannot_check(W_KNIGHT, 46, 65), 0);  // a knight step of 19
  EXPECT_EQ(cannot_check(W_KNIGHT, 46, 55), 1);
  EXPECT_EQ(cannot_check(W_ROOK, 21, 91), 0);
  EXPECT_EQ(cannot_check(B_BISHOP, 44, 45), 1);
}

}  // namespace
}  // namespace tolvane
