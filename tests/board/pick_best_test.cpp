#include "board/pick_best.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "board/board.h"
#include "board/thread_board.h"

namespace tolvane {
namespace {

TEST(PickBest, BestFirstEqualScoresInSlotOrder) {
  bd.ply = 1;
  const int scores[] = {5, 9, 9, 2};
  for (int i = 0; i < 4; ++i) bd.move_score[128 + i] = scores[i];
  bd.move_score[132] = 100;  // beyond last: hidden by the sentinel
  std::vector<int> order;
  for (int i = 0; i < 4; ++i) order.push_back(pick_best(131));
  EXPECT_EQ(order, (std::vector<int>{129, 130, 128, 131}));
  for (int i = 128; i < 132; ++i) EXPECT_EQ(bd.move_score[i], PICK_TAKEN);
}

TEST(PickBest, ScoresJustAboveTheFloorAreFound) {
  bd.ply = 5;
  const int base = 5 * 128;
  bd.move_score[base] = PICK_FLOOR + 1;
  bd.move_score[base + 1] = PICK_FLOOR;  // at the floor: never chosen over a real move
  bd.move_score[base + 2] = 29000;
  EXPECT_EQ(pick_best(base + 2), base + 2);
  EXPECT_EQ(pick_best(base + 2), base);
  bd.ply = 0;
}

// The selection rule written out slot by slot: the first slot holding the highest score above
// the floor, the scan ending at the first sentinel; the block's first slot when none qualifies.
int reference_pick(int last) {
  bd.move_score[last + 1] = PICK_SENTINEL;
  int best_score = PICK_FLOOR;
  int best = bd.ply * PLY_BLOCK;
  for (int i = bd.ply * PLY_BLOCK;; ++i) {
    if (bd.move_score[i] == PICK_SENTINEL) break;
    if (bd.move_score[i] > best_score) {
      best_score = bd.move_score[i];
      best = i;
    }
  }
  bd.move_score[best] = PICK_TAKEN;
  return best;
}

// Lists of every length a block can hold, with many equal scores, scores at and below the
// floor, stale high scores after the list and, now and then, a sentinel value inside it. Each
// list is drained part of the way, then a fresh list of the same length takes its place and is
// drained completely; both must come out in the order of the slot-by-slot rule.
TEST(PickBest, DrainsEveryListInTheOrderOfTheSlotBySlotRule) {
  std::mt19937 rng(12345);
  const int values[] = {PICK_FLOOR - 1, PICK_FLOOR, PICK_FLOOR + 1, -5, 0, 0, 7, 7, 300,
                        23000,          29000,      2000000000};
  int expected[PLY_BLOCK + 1];
  int saved[PLY_BLOCK];
  for (int trial = 0; trial < 3000; ++trial) {
    bd.ply = 1 + trial % 62;
    const int first = bd.ply * PLY_BLOCK;
    const int count = trial % (PLY_BLOCK - 1);
    const int last = first + count - 1;
    const int partial = count == 0 ? 0 : static_cast<int>(rng() % (count + 1));
    for (int round = 0; round < 2; ++round) {
      for (int i = 0; i < PLY_BLOCK; ++i)
        bd.move_score[first + i] = i < count ? values[rng() % std::size(values)] : 1000000 + i;
      if (trial % 50 == 7 && count > 2) bd.move_score[first + count / 2] = PICK_SENTINEL;
      for (int i = 0; i < PLY_BLOCK; ++i) saved[i] = bd.move_score[first + i];
      for (int n = 0; n <= count; ++n) expected[n] = reference_pick(last);
      for (int i = 0; i < PLY_BLOCK; ++i) bd.move_score[first + i] = saved[i];
      const int picks = round == 0 ? partial : count + 1;
      for (int n = 0; n < picks; ++n)
        ASSERT_EQ(pick_best(last), expected[n]) << "trial " << trial << " round " << round;
    }
  }
  bd.ply = 0;
}

// A list half drained and then replaced by a new list of the same length in the same block
// is picked from its own scores, not from where the old one stopped.
TEST(PickBest, NewListOfTheSameLengthStartsAfresh) {
  bd.ply = 3;
  const int base = 3 * 128;
  for (int i = 0; i < 6; ++i) bd.move_score[base + i] = 0;
  EXPECT_EQ(pick_best(base + 5), base);
  EXPECT_EQ(pick_best(base + 5), base + 1);
  const int fresh[] = {0, 0, 0, 40, 0, 40};
  for (int i = 0; i < 6; ++i) bd.move_score[base + i] = fresh[i];
  EXPECT_EQ(pick_best(base + 5), base + 3);
  EXPECT_EQ(pick_best(base + 5), base + 5);
  EXPECT_EQ(pick_best(base + 5), base);
  bd.ply = 0;
}

}  // namespace
}  // namespace tolvane
