#include "search/quiesce.h"

#include <gtest/gtest.h>

#include "board/board.h"
#include "board/make_move.h"
#include "board/thread_board.h"
#include "core/state.h"
#include "eval/evaluate.h"
#include "hash/table_bits.h"
#include "hash/trans_table.h"
#include "search/alphabeta.h"
#include "search/node_fixture.h"
#include "search/search_state.h"

namespace tolvane {
namespace {

using testing::NodeTest;

constexpr const char* NO_CAPTURES = "4k3/pppp4/8/8/8/8/4PPPP/4K3 w - -";

// Makes a cached evaluation of `score` answer for the current position.
void fake_evaluation(int score) {
  eval_cache_key[bd.hash_key.lo & TABLE_MASK] = bd.hash_key;
  eval_cache_score[bd.hash_key.lo & TABLE_MASK] = static_cast<std::int16_t>(score);
}

TEST_F(NodeTest, QuiescenceFarAboveTheWindowAnswersWithTheMaterial) {
  place(NO_CAPTURES);
  plant<White>(42, 0);
  fake_evaluation(1000);
  EXPECT_EQ(quiesce_white(-100, 100, 300), 300);
  EXPECT_EQ(bd.nodes, 1);
  EXPECT_EQ(quiesce_black(100, -100, -300), -300);
}

TEST_F(NodeTest, QuiescenceEvaluatesOnlyNearTheWindow) {
  place(NO_CAPTURES);
  fake_evaluation(1000);
  EXPECT_EQ(quiesce_white(-100, 100, -400), -100);  // -400 + 200 <= -100: no evaluation
  EXPECT_EQ(quiesce_white(-100, 100, -250), 750);   // the evaluation stands pat
  fake_evaluation(-1000);
  EXPECT_EQ(quiesce_black(100, -100, 400), 100);
  EXPECT_EQ(quiesce_black(100, -100, 250), -750);
}

TEST_F(NodeTest, QuiescenceTakesTableAnswers) {
  place(NO_CAPTURES);
  plant<White>(42, -1);
  EXPECT_EQ(quiesce_white(-100, 100, 0), 42);
  plant<Black>(-37, -1);
  EXPECT_EQ(quiesce_black(100, -100, 0), -37);
}

// A capture is searched when the exact score planted after it comes back.
struct CaptureCase {
  const char* fen;
  int from, to;
  bool searched;
};

TEST_F(NodeTest, ExchangeTestSkipsOnlyLosingCapturesOfCheaperPieces) {
  const CaptureCase cases[] = {
      // Queen takes a pawn that a pawn defends: lost on the exchange, skipped.
      {"4k3/8/4p3/3p4/3Q4/8/8/4K3 w - -", 54, 64, false},
      // The same pawn undefended is taken.
      {"4k3/8/8/3p4/3Q4/8/8/4K3 w - -", 54, 64, true},
      // A pawn takes a defended queen without any test.
      {"4k3/8/4p3/3q4/4P3/8/8/4K3 w - -", 55, 64, true},
      // A promotion onto a square the rook holds is never put to the test.
      {"7r/1P6/4k3/8/8/8/8/4K3 w - -", 82, 92, true},
  };
  for (const CaptureCase& c : cases) {
    place(c.fen);
    plant_after_white(c.from, c.to, 5000, 0);
    EXPECT_EQ(quiesce_white(-100, 10000, 0) == 5000, c.searched) << c.fen;
  }
}

TEST_F(NodeTest, BlackPutsEveryCaptureButAPromotionToTheExchangeTest) {
  const CaptureCase cases[] = {
      // Queen takes a pawn that a pawn defends: lost on the exchange, skipped.
      {"4k3/8/8/3q4/4P3/5P2/8/4K3 w - -", 64, 55, false},
      // Knight takes a rook that a pawn takes back with a promotion: the capturer is the
      // cheaper piece, yet the exchange loses and the capture is skipped.
      {"R7/1Pn5/8/7k/8/8/8/4K3 w - -", 83, 91, false},
      // The same rook without the pawn behind it is taken.
      {"R7/2n5/8/7k/8/8/8/4K3 w - -", 83, 91, true},
      // A promotion onto a square the king takes back is never put to the test.
      {"4k3/8/8/8/8/8/6p1/6KR w - -", 37, 28, true},
  };
  for (const CaptureCase& c : cases) {
    place(c.fen);
    fake_evaluation(0);
    plant_after_black(c.from, c.to, -5000, 0);
    EXPECT_EQ(quiesce_black(10000, -10000, 0) == -5000, c.searched) << "quiescence " << c.fen;
    place(c.fen);
    fake_evaluation(0);
    plant_after_black(c.from, c.to, -5000, 0);
    depth(0);
    EXPECT_EQ(search_black(10000, -10000, 0) == -5000, c.searched) << "horizon node " << c.fen;
  }
}

TEST_F(NodeTest, FirstHopelessCaptureEndsTheLoop) {
  // Qxd7 comes first (rook victim) and cannot reach alpha by 200; bxa8=Q would.
  place("nb6/1P1r4/8/7k/3Q4/8/8/6K1 w - -");
  plant_after_white(82, 91, 5000, 0);
  EXPECT_EQ(quiesce_white(-100, 10000, -1000), -100);
  // Without the rook capture in front, the promotion is searched.
  place("nb6/1P6/8/7k/3Q4/8/8/6K1 w - -");
  plant_after_white(82, 91, 5000, 0);
  EXPECT_EQ(quiesce_white(-100, 10000, -1000), 5000);
}

TEST_F(NodeTest, QuiescenceNeverStores) {
  place("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w - -");
  quiesce_white(-50, 50, 0);
  quiesce_black(50, -50, 0);
  EXPECT_GT(bd.nodes, 10);
  for (std::uint32_t i = 0; i < TABLE_SIZE; ++i)
    ASSERT_EQ(tt_read_slot(trans_table[i], 0).side | tt_read_slot(trans_table[i], 1).side, 0) << i;
}

TEST_F(NodeTest, QuiescenceSeesAKingCapture) {
  place("R3k3/8/8/8/8/8/8/4K3 w - -");  // Black left its king attacked by the rook
  EXPECT_EQ(quiesce_white(-100, 100, 0), 10000 - 7 * 2);
  tree.in_check[1] = 1;
  EXPECT_EQ(quiesce_white(-100, 100, 0), 10000 - 7 * 2);
}

}  // namespace
}  // namespace tolvane
