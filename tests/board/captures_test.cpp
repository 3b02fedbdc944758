#include "board/captures.h"

#include <gtest/gtest.h>

#include <vector>

#include "board/engine_movegen.h"
#include "board/thread_board.h"
#include "search/ordering.h"
#include "support/position.h"
#include "support/squares.h"

namespace tolvane {
namespace {

using testing::block_moves;
using testing::GenMove;
using testing::place_pieces;

class CapturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::init_engine();
    clear_history();
    bd.ply = 3;
  }
};

TEST_F(CapturesTest, PawnCapturesThenPromotionStep) {
  bd.history[87 * 128 + 97] = 999;  // the promotion step does not score by history
  place_pieces({{87, W_PAWN}, {98, B_ROOK}, {96, B_KNIGHT}, {21, W_KING}, {61, B_KING}});
  gen_white_captures();
  EXPECT_EQ(block_moves(bd.move_top),
            (std::vector<GenMove>{{87, 98, 26600}, {87, 96, 24200}, {87, 97, 26900}}));

  // A blocked last-rank square gives no step; the captures remain.
  bd.board[97] = B_BISHOP;
  gen_white_captures();
  EXPECT_EQ(block_moves(bd.move_top), (std::vector<GenMove>{{87, 98, 26600}, {87, 96, 24200}}));
}

TEST_F(CapturesTest, BlackPromotionStepOnlyFromTheRankBeforeTheLast) {
  place_pieces({{31, B_PAWN}, {41, B_PAWN}, {28, W_KING}, {98, B_KING}});
  gen_black_captures();
  EXPECT_EQ(block_moves(bd.black_move_top), (std::vector<GenMove>{{31, 21, 26900}}));
  // Black's captures go toward file +1 first (s-9), then s-11.
  place_pieces({{56, B_PAWN}, {47, W_KNIGHT}, {45, W_ROOK}, {21, W_KING}, {98, B_KING}});
  gen_black_captures();
  EXPECT_EQ(block_moves(bd.black_move_top),
            (std::vector<GenMove>{{56, 47, 24200}, {56, 45, 26600}}));
}

TEST_F(CapturesTest, SlidersTakeOnlyTheFirstPieceOfEachLine) {
  place_pieces({{44, W_ROOK}, {47, B_PAWN}, {21, W_KING}, {98, B_KING}});
  gen_white_captures();
  EXPECT_EQ(block_moves(bd.move_top), (std::vector<GenMove>{{44, 47, 22400}}));

  // Queen: rook lines first (+10, +1, -1, -10), then bishop lines (+11, -9, -11, +9); an own
  // piece or a Black piece behind the first one on a line gives nothing.
  place_pieces({{55, W_QUEEN},
                {75, B_PAWN},
                {85, B_ROOK},
                {57, W_PAWN},
                {58, B_ROOK},
                {52, B_KNIGHT},
                {77, B_BISHOP},
                {33, B_QUEEN},
                {21, W_KING},
                {98, B_KING}});
  gen_white_captures();
  const std::vector<GenMove> moves = block_moves(bd.move_top);
  EXPECT_EQ(moves, (std::vector<GenMove>{
                       {55, 75, 22200}, {55, 52, 23400}, {55, 77, 24600}, {55, 33, 27000}}));
}

TEST_F(CapturesTest, NoCapturesLeavesCounterBelowTheBlock) {
  testing::set_position(testing::START_FEN, 1);
  gen_white_captures();
  EXPECT_EQ(bd.move_top, bd.ply * 128 - 1);
  gen_black_captures();
  EXPECT_EQ(bd.black_move_top, bd.ply * 128 - 1);
}

TEST_F(CapturesTest, KingCaptureEndsThePassAfterThatPiece) {
  // The knight on 76 sees the king on 95 and the rook on 74; the rook on 51 behind it in the
  // list could take the Black pawn on 58 but is not generated.
  place_pieces(
      {{76, W_KNIGHT}, {51, W_ROOK}, {21, W_KING}, {95, B_KING}, {68, B_ROOK}, {58, B_PAWN}});
  gen_white_captures();
  EXPECT_EQ(bd.white_takes_king, 1);
  EXPECT_EQ(block_moves(bd.move_top), (std::vector<GenMove>{{76, 68, 26400}}));

  // Without the king in reach the rook's capture appears.
  bd.board[95] = EMPTY;
  bd.board[98] = B_KING;
  rebuild_piece_lists();
  gen_white_captures();
  EXPECT_EQ(bd.white_takes_king, 0);
  EXPECT_EQ(block_moves(bd.move_top), (std::vector<GenMove>{{76, 68, 26400}, {51, 58, 22400}}));

  // Black mirror: a Black king next to the White king flags it.
  place_pieces({{35, B_KING}, {25, W_KING}, {91, B_ROOK}, {21, W_ROOK}});
  gen_black_captures();
  EXPECT_EQ(bd.black_takes_king, 1);
}

}  // namespace
}  // namespace tolvane
