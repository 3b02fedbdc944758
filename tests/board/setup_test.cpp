#include "board/setup.h"

#include <gtest/gtest.h>

#include <cstring>

#include "board/thread_board.h"
#include "core/state.h"
#include "support/position.h"

namespace tolvane {
namespace {

TEST(StartPosition, BackRanksByColour) {
  for (int colour : {1, 2}) {
    engine_colour = colour;
    testing::init_engine();
    const bool turned = colour == 2;
    EXPECT_EQ(bd.board[24], turned ? W_KING : W_QUEEN);
    EXPECT_EQ(bd.board[25], turned ? W_QUEEN : W_KING);
    EXPECT_EQ(bd.board[94], turned ? B_KING : B_QUEEN);
    EXPECT_EQ(bd.board[95], turned ? B_QUEEN : B_KING);
    EXPECT_EQ(bd.board[21], W_ROOK);
    EXPECT_EQ(bd.board[98], B_ROOK);
    for (int f = 1; f <= 8; ++f) {
      EXPECT_EQ(bd.board[30 + f], W_PAWN);
      EXPECT_EQ(bd.board[80 + f], B_PAWN);
      for (int r = 40; r <= 70; r += 10) EXPECT_EQ(bd.board[r + f], EMPTY);
    }
    for (int r = 0; r < 120; r += 10) {
      EXPECT_EQ(bd.board[r], BORDER);
      EXPECT_EQ(bd.board[r + 9], BORDER);
    }
    for (int s = 0; s < 20; ++s) EXPECT_EQ(bd.board[s], BORDER);
    for (int s = 100; s < BOARD_CELLS; ++s) EXPECT_EQ(bd.board[s], BORDER);
  }
  engine_colour = 1;
}

TEST(StartPosition, PositionTextAndPieceLists) {
  testing::set_position(testing::START_FEN, 1);
  char text[POSITION_TEXT_SIZE];
  position_text(text);
  EXPECT_STREQ(text, "%21I1J1K1L1M1K1J1I3N1N1N1N1N1N1N1N43Q1Q1Q1Q1Q1Q1Q1Q3R1S1T1U1V1T1S1R");
  // White's list runs from the most advanced square down, Black's from square 21 up.
  EXPECT_EQ(bd.white_pieces[0], 38);
  EXPECT_EQ(bd.white_pieces[15], 21);
  EXPECT_EQ(bd.white_pieces[16], -1);
  EXPECT_EQ(bd.white_pieces_end, bd.white_pieces + 16);
  EXPECT_EQ(bd.black_pieces[0], 81);
  EXPECT_EQ(bd.black_pieces[15], 98);
  EXPECT_EQ(bd.black_pieces_end, bd.black_pieces + 16);
  EXPECT_EQ(bd.white_king_sq, 25);
  EXPECT_EQ(bd.black_king_sq, 95);
  testing::set_position(testing::START_FEN, 2);
  EXPECT_EQ(bd.white_king_sq, 24);
  EXPECT_EQ(bd.black_king_sq, 94);
  EXPECT_EQ(testing::internal_square(5, 2, 1), 35);  // e2
  EXPECT_EQ(testing::internal_square(5, 2, 2), 84);
}

TEST(StaticTables, PieceValues) {
  testing::init_engine();
  const int codes[] = {9, 10, 11, 12, 13, 14, 17, 18, 19, 20, 21, 22};
  const int values[] = {685, 425, 435, 1240, 20000, 105, 105, 685, 425, 435, 1240, 10000};
  const int exchange[] = {500, 300, 300, 900, 20000, 100, 100, 500, 300, 300, 900, 10000};
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(piece_value[codes[i]], values[i]) << codes[i];
    EXPECT_EQ(exchange_value[codes[i]], exchange[i]) << codes[i];
  }
  EXPECT_EQ(piece_value[0], 0);
  EXPECT_EQ(piece_value[15], 0);
}

TEST(StaticTables, ReachAndDirection) {
  testing::init_engine();
  EXPECT_EQ(reach(W_ROOK, 21, 28), 1);
  EXPECT_EQ(reach(B_ROOK, 21, 91), 1);
  EXPECT_EQ(reach(W_ROOK, 21, 98), 0);
  EXPECT_EQ(reach(W_ROOK, 21, 21), 0);
  EXPECT_EQ(reach(W_BISHOP, 21, 98), 1);
  EXPECT_EQ(reach(W_QUEEN, 21, 98), 1);
  EXPECT_EQ(reach(B_KING, 55, 66), 1);
  EXPECT_EQ(reach(B_KING, 55, 77), 0);
  EXPECT_EQ(reach(W_KNIGHT, 21, 42), 1);
  EXPECT_EQ(reach(W_KNIGHT, 21, 40), 0);  // border cell
  int white_pawn_targets = 0;
  for (int t = 0; t < 128; ++t) white_pawn_targets += reach(W_PAWN, 21, t);
  EXPECT_EQ(white_pawn_targets, 1);
  EXPECT_EQ(reach(W_PAWN, 21, 32), 1);
  EXPECT_EQ(reach(B_PAWN, 55, 44), 1);
  EXPECT_EQ(reach(B_PAWN, 55, 46), 1);
  EXPECT_EQ(reach(B_PAWN, 55, 66), 0);
  for (int s = 0; s < 128; ++s)
    for (int t = 0; t < 128; ++t) {
      EXPECT_EQ(piece_reach[15 * 16384 + s * 128 + t], 0);
      EXPECT_EQ(piece_reach[16 * 16384 + s * 128 + t], 0);
    }
  const struct {
    int d, step;
  } steps[] = {{8, 0},  {19, 0},   {77, 11}, {-70, -10}, {7, 1}, {-7, -1}, {63, 9},
               {72, 0}, {-63, -9}, {36, 9},  {-77, -11}, {0, 0}, {30, 10}};
  for (const auto& c : steps) EXPECT_EQ(step_toward[c.d + 77], c.step) << c.d;
}

TEST(StaticTables, CaptureScores) {
  testing::init_engine();
  EXPECT_EQ(capture_score[W_PAWN * 32 + B_QUEEN], 27800);
  EXPECT_EQ(capture_score[B_KING * 32 + W_ROOK], 25700);
  EXPECT_EQ(capture_score[W_QUEEN * 32 + B_KING], 29000);
  EXPECT_EQ(capture_score[B_KNIGHT * 32 + W_PAWN], 22800);
  EXPECT_EQ(capture_score[W_KING * 32 + B_PAWN], 22100);
  EXPECT_EQ(capture_score[W_PAWN * 32 + W_ROOK], 0);
  EXPECT_EQ(capture_score[B_PAWN * 32 + B_ROOK], 0);
  EXPECT_EQ(capture_score[W_PAWN * 32 + EMPTY], 0);
}

}  // namespace
}  // namespace tolvane
