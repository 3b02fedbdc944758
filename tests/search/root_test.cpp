#include "search/root.h"

#include <gtest/gtest.h>

#include "board/board.h"
#include "board/make_move.h"
#include "board/thread_board.h"
#include "book/learn.h"
#include "core/state.h"
#include "engine_game/position_history.h"
#include "eval/material.h"
#include "search/ordering.h"
#include "search/search_state.h"
#include "search/think.h"
#include "support/position.h"
#include "support/search_setup.h"

namespace tolvane {
namespace {

TEST(RootWindow, FallsBelowTheWindowWidenDownward) {
  int alpha = 70, beta = 130, fail_low = 0;
  struct Step {
    int score, alpha, beta;
  };
  const Step steps[] = {{50, 22, 51}, {10, -165, 11}, {-200, -32000, -199}, {-300, -32000, -299}};
  for (const Step& s : steps) {
    widen_after_fail_low(s.score, alpha, beta, fail_low);
    EXPECT_EQ(alpha, s.alpha) << s.score;
    EXPECT_EQ(beta, s.beta) << s.score;
  }
}

TEST(RootWindow, RisesAboveTheWindowWidenUpward) {
  int alpha = 100, beta = 101, fail_high = 0;
  struct Step {
    int score, alpha, beta;
  };
  const Step steps[] = {{140, 139, 168}, {200, 199, 375}, {400, 399, 32000}, {500, 499, 32000}};
  for (const Step& s : steps) {
    widen_after_fail_high(s.score, alpha, beta, fail_high);
    EXPECT_EQ(alpha, s.alpha) << s.score;
    EXPECT_EQ(beta, s.beta) << s.score;
  }
}

// Fills root slots 128.. with moves named by their from-square and scores.
void fill_slots(const int (*moves)[2], int count) {
  for (int i = 0; i < count; ++i) {
    bd.move_from[128 + i] = moves[i][0];
    bd.move_to[128 + i] = 100 + i;  // identifies the original slot
    bd.move_score[128 + i] = moves[i][1];
    tree.root_material[128 + i] = 1000 + i;
  }
}

TEST(SortMoves, DescendingWithTheQuicksortsOrderOfEqualScores) {
  const int equal[3][2] = {{1, 7}, {2, 7}, {3, 7}};
  fill_slots(equal, 3);
  sort_moves(128, 130);
  EXPECT_EQ(bd.move_from[128], 2);
  EXPECT_EQ(bd.move_from[129], 1);
  EXPECT_EQ(bd.move_from[130], 3);

  const int mixed[4][2] = {{1, 5}, {2, 9}, {3, 9}, {4, 2}};
  fill_slots(mixed, 4);
  sort_moves(128, 131);
  const int order[4] = {2, 3, 1, 4};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(bd.move_from[128 + i], order[i]);
    // The four arrays move together.
    EXPECT_EQ(bd.move_to[128 + i], 100 + order[i] - 1);
    EXPECT_EQ(tree.root_material[128 + i], 1000 + order[i] - 1);
  }
}

TEST(SortMoves, BestMoveFirstSwapsTheKillerToTheFront) {
  const int moves[3][2] = {{1, 50}, {2, 40}, {3, 30}};
  fill_slots(moves, 3);
  bd.killer_from[1] = 3;
  bd.killer_to[1] = 102;
  best_move_first(130);
  EXPECT_EQ(bd.move_from[128], 3);
  EXPECT_EQ(bd.move_score[128], 1000);
  EXPECT_EQ(bd.move_from[130], 1);
  EXPECT_EQ(bd.move_score[130], 50);
  EXPECT_EQ(bd.move_from[129], 2);
}

class RootSearchTest : public ::testing::Test {
 protected:
  void TearDown() override { testing::end_fixed_search(); }

  // Prepares the root list of fen as the thinking driver does; returns the last slot.
  int prepare(const char* fen) {
    EXPECT_TRUE(testing::prepare_fixed_search(fen, 10));
    scale_material(material);
    return prepare_root(material);
  }
  // One iteration at horizon h over slots 128..last, as the driver starts it.
  // The node counter starts at `start`.
  int iterate(int h, int last, int alpha, int beta, long long start = 0) {
    bd.horizon = h;
    tree.pv_limit = h + 1;
    for (int row = 0; row <= 5; ++row)
      for (int& e : tree.pv_from[row]) e = 0;
    bd.move_top = last;
    bd.nodes = start;
    return h == 2 ? root_first_pass(-32000) : root_search(alpha, beta);
  }
  int material = 0;
};

TEST_F(RootSearchTest, FirstPassEntersNoNodeAndSortsBestFirst) {
  const int last = prepare(testing::START_FEN);
  ASSERT_EQ(last, 128 + 19);
  const int best = iterate(2, last, 0, 0);
  EXPECT_EQ(bd.nodes, 0);
  EXPECT_EQ(bd.move_from[128], bd.killer_from[1]);
  EXPECT_EQ(bd.move_to[128], bd.killer_to[1]);
  EXPECT_EQ(bd.move_score[128], best + 1000);
  EXPECT_EQ(tree.pv_from[1][0], bd.killer_from[1]);
  for (int i = 129; i <= last; ++i) EXPECT_GE(bd.move_score[i - 1], bd.move_score[i]) << i;
}

TEST_F(RootSearchTest, LaterPassesOrderBySubtreeSize) {
  const int last = prepare(testing::START_FEN);
  iterate(2, last, 0, 0);
  const int score = iterate(3, last, tree.root_score - 30, tree.root_score + 30);
  EXPECT_GT(bd.nodes, 0);
  EXPECT_EQ(bd.move_score[128], 1000);
  EXPECT_EQ(bd.move_from[128], bd.killer_from[1]);
  EXPECT_EQ(bd.move_from[128], tree.pv_from[1][0]);
  for (int i = 130; i <= last; ++i) EXPECT_GE(bd.move_score[i - 1], bd.move_score[i]) << i;
  EXPECT_LT(score, 32000);
}

TEST_F(RootSearchTest, NodeCountGoesOnPastTwoToThe31) {
  // A long ponder search passes 2^31 nodes: the count goes on, and the subtree sizes that
  // order the next iteration are those of a count started at 0.
  const long long start = (1LL << 31) - 100;
  int last = prepare(testing::START_FEN);
  iterate(2, last, 0, 0);
  const int score = iterate(4, last, tree.root_score - 30, tree.root_score + 30);
  const long long counted = bd.nodes;
  int from[MOVE_STACK_SIZE], size[MOVE_STACK_SIZE];
  for (int i = 128; i <= last; ++i) {
    from[i] = bd.move_from[i];
    size[i] = bd.move_score[i];
  }
  ASSERT_GT(counted, 100);

  last = prepare(testing::START_FEN);
  iterate(2, last, 0, 0);
  EXPECT_EQ(iterate(4, last, tree.root_score - 30, tree.root_score + 30, start), score);
  EXPECT_EQ(bd.nodes, start + counted);
  for (int i = 128; i <= last; ++i) {
    EXPECT_EQ(bd.move_from[i], from[i]) << i;
    EXPECT_EQ(bd.move_score[i], size[i]) << i;
  }
}

TEST_F(RootSearchTest, MoveIntoAGamePositionScoresZeroUnsearched) {
  // White a rook up; Kg1-h1 leads back to a position of the game.
  prepare("6k1/8/8/8/8/8/8/R5K1 w - -");
  const MoveUndo u = make_move<White>(27, 28);
  push_position();
  unmake_move<White>(u);
  push_position();  // the current position, never compared
  bd.move_from[128] = 27;
  bd.move_to[128] = 28;
  EXPECT_EQ(iterate(3, 128, -5, 5), 0);
  EXPECT_EQ(bd.nodes, 0);

  // Beside a move that is searched, its subtree size is 0.
  bd.move_from[128] = 27;
  bd.move_to[128] = 28;
  bd.move_from[129] = 27;
  bd.move_to[129] = 26;
  tree.root_material[129] = tree.root_material[128];
  EXPECT_GT(iterate(3, 129, 600, 800), 600);
  EXPECT_EQ(bd.move_from[129], 27);
  EXPECT_EQ(bd.move_to[129], 28);
  EXPECT_EQ(bd.move_score[129], 0);
}

TEST_F(RootSearchTest, WithoutTheGamePositionTheSameMoveIsSearched) {
  prepare("6k1/8/8/8/8/8/8/R5K1 w - -");
  bd.move_from[128] = 27;
  bd.move_to[128] = 28;
  EXPECT_GT(iterate(3, 128, -5, 5), 600);
  EXPECT_GT(bd.nodes, 0);
}

TEST_F(RootSearchTest, LearningEntryAfterAnIterationOfHorizonSix) {
  const int last = prepare(testing::START_FEN);
  const int slot = learn_slot(bd.hash_key.lo);
  iterate(2, last, 0, 0);
  for (int h = 3; h <= 5; ++h) iterate(h, last, tree.root_score - 30, tree.root_score + 30);
  EXPECT_EQ(learn_depth[slot], 4);
  const int score = iterate(6, last, tree.root_score - 30, tree.root_score + 30);
  EXPECT_EQ(learn_key[slot], learn_key_of(bd.hash_key.lo));
  EXPECT_EQ(learn_depth[slot], 5);
  EXPECT_EQ(learn_score[slot], score);
  EXPECT_EQ(learn_from[slot], bd.killer_from[1]);
  EXPECT_EQ(learn_to[slot], bd.killer_to[1]);
}

TEST_F(RootSearchTest, NoLearningAtHorizonThreeOrWhenStopped) {
  const int last = prepare(testing::START_FEN);
  const int slot = learn_slot(bd.hash_key.lo);
  iterate(2, last, 0, 0);
  iterate(3, last, tree.root_score - 30, tree.root_score + 30);
  EXPECT_EQ(learn_depth[slot], 0);
  EXPECT_EQ(learn_key[slot], (HashKey{0, 0}));
  search_stop = 1;
  iterate(6, last, tree.root_score - 30, tree.root_score + 30);
  search_stop = 0;
  EXPECT_EQ(learn_depth[slot], 0);
}

TEST_F(RootSearchTest, BeingMatedIsLearnedAtDepth99) {
  // Every White move allows Rh8 mate.
  const int last = prepare("1r6/8/8/8/8/8/P4k2/7K w - -");
  const int slot = learn_slot(bd.hash_key.lo);
  const int score = iterate(6, last, -32000, 32000);
  EXPECT_LT(score, -10000);
  EXPECT_EQ(learn_depth[slot], 99);
  EXPECT_EQ(learn_score[slot], score);
}

}  // namespace
}  // namespace tolvane
