#include "search/pick_best.h"

#include <gtest/gtest.h>

#include <vector>

#include "board/board.h"

namespace tolvane {
namespace {

TEST(PickBest, BestFirstEqualScoresInSlotOrder) {
  ply = 1;
  const int scores[] = {5, 9, 9, 2};
  for (int i = 0; i < 4; ++i) move_score[128 + i] = scores[i];
  move_score[132] = 100;  // beyond last: hidden by the sentinel
  std::vector<int> order;
  for (int i = 0; i < 4; ++i) order.push_back(pick_best(131));
  EXPECT_EQ(order, (std::vector<int>{129, 130, 128, 131}));
  for (int i = 128; i < 132; ++i) EXPECT_EQ(move_score[i], PICK_TAKEN);
}

TEST(PickBest, ScoresJustAboveTheFloorAreFound) {
  ply = 5;
  const int base = 5 * 128;
  move_score[base] = PICK_FLOOR + 1;
  move_score[base + 1] = PICK_FLOOR;  // at the floor: never chosen over a real move
  move_score[base + 2] = 29000;
  EXPECT_EQ(pick_best(base + 2), base + 2);
  EXPECT_EQ(pick_best(base + 2), base);
  ply = 0;
}

}  // namespace
}  // namespace tolvane
