#include "driver/startup.h"

#include <gtest/gtest.h>

#include "board/shared_tables.h"
#include "support/position.h"

namespace tolvane {
namespace {

TEST(GameTables, DistancesAndBonuses) {
  testing::init_engine();
  EXPECT_EQ(proximity_bonus[55 * DISTANCE_STRIDE + 55], 60);
  EXPECT_EQ(proximity_bonus[21 * DISTANCE_STRIDE + 98], -108);
  EXPECT_EQ(rank_distance[21 * DISTANCE_STRIDE + 98], 7);
  EXPECT_EQ(file_distance[21 * DISTANCE_STRIDE + 98], 7);
  EXPECT_EQ(rank_distance[34 * DISTANCE_STRIDE + 57], 2);
  EXPECT_EQ(file_distance[34 * DISTANCE_STRIDE + 57], 3);
  EXPECT_EQ(depth_bonus[0], 0);
  EXPECT_EQ(depth_bonus[3], 9);
  EXPECT_EQ(depth_bonus[15], 225);
  EXPECT_EQ(depth_bonus[16], 256);
  EXPECT_EQ(depth_bonus[63], 256);
}

TEST(Restart, ThrowsToTheRestartPoint) {
  bool caught = false;
  try {
    restart_game();
  } catch (const RestartGame&) {
    caught = true;
  }
  EXPECT_TRUE(caught);
}

}  // namespace
}  // namespace tolvane
