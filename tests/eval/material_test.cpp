#include "eval/material.h"

#include <gtest/gtest.h>

#include "board/board.h"
#include "board/setup.h"
#include "board/thread_board.h"
#include "core/state.h"
#include "support/position.h"

namespace tolvane {
namespace {

using testing::internal_square;
using testing::set_position;

// Moves counted by a White or Black counter for the piece on the real square (file, rank).
int white_count(void (*counter)(), int file, int rank) {
  bd.ply = 3;
  bd.gen_from = internal_square(file, rank, engine_colour);
  bd.move_top = bd.ply * PLY_BLOCK;
  counter();
  return bd.move_top - bd.ply * PLY_BLOCK;
}
int black_count(void (*counter)(), int file, int rank) {
  bd.ply = 3;
  bd.gen_from = internal_square(file, rank, engine_colour);
  bd.black_move_top = bd.ply * PLY_BLOCK;
  counter();
  return bd.black_move_top - bd.ply * PLY_BLOCK;
}

TEST(Mobility, RookAndBishopCounts) {
  ASSERT_TRUE(set_position("7k/8/8/8/8/8/8/R3K3 w - -", 1));
  EXPECT_EQ(white_count(count_white_rook_moves, 1, 1), 10);  // b1-d1 and a2-a8
  ASSERT_TRUE(set_position("7k/8/8/8/R7/8/8/4K3 w - -", 1));
  EXPECT_EQ(white_count(count_white_rook_moves, 1, 4), 14);
  ASSERT_TRUE(set_position("k7/8/8/8/3B4/8/8/4K3 w - -", 1));
  EXPECT_EQ(white_count(count_white_bishop_moves, 4, 4), 13);
  // Boxed in by its own pieces.
  ASSERT_TRUE(set_position("7k/8/8/8/8/8/PP6/RN2K3 w - -", 1));
  EXPECT_EQ(white_count(count_white_rook_moves, 1, 1), 0);
  // Nothing is written into the move stack.
  bd.move_from[3 * PLY_BLOCK] = 77;
  ASSERT_TRUE(set_position("7k/8/8/8/8/8/8/R3K3 w - -", 1));
  white_count(count_white_rook_moves, 1, 1);
  EXPECT_EQ(bd.move_from[3 * PLY_BLOCK], 77);
}

TEST(Mobility, EnemyPieceEndsALineAsOneMove) {
  // White rook a1: its own king on c1 ends the rank uncounted, a Black knight on a3 counts.
  ASSERT_TRUE(set_position("7k/8/8/8/8/n7/8/R1K5 w - -", 1));
  EXPECT_EQ(white_count(count_white_rook_moves, 1, 1), 3);  // b1, a2, a3
  // Black rook a8 with its king on h8 and a White bishop on a1: b8-g8, a7-a2, a1.
  ASSERT_TRUE(set_position("r6k/8/8/8/8/8/8/B3K3 w - -", 1));
  EXPECT_EQ(black_count(count_black_rook_moves, 1, 8), 13);
  ASSERT_TRUE(set_position("b6k/8/8/8/8/8/6p1/4K3 w - -", 1));
  EXPECT_EQ(black_count(count_black_bishop_moves, 1, 8), 5);  // b7-f3; its pawn on g2
  // The same rook when it is the engine's (the board turned round): the same 13.
  ASSERT_TRUE(set_position("r6k/8/8/8/8/8/8/B3K3 w - -", 2));
  EXPECT_EQ(white_count(count_white_rook_moves, 1, 8), 13);
}

TEST(ScaleMaterial, EqualMaterialChangesNothing) {
  ASSERT_TRUE(set_position(testing::START_FEN, 1));
  piece_value[B_ROOK] = 1;  // a stale scaled value is reset first
  int balance = -1;
  scale_material(balance);
  EXPECT_EQ(balance, 0);
  const int expected[] = {105, 685, 425, 435, 1240, 10000};
  for (int p = B_PAWN; p <= B_KING; ++p) EXPECT_EQ(piece_value[p], expected[p - B_PAWN]);
}

TEST(ScaleMaterial, BlackMinusAKnight) {
  ASSERT_TRUE(set_position("r1bqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - -", 1));
  int balance = 0;
  scale_material(balance);
  EXPECT_EQ(balance, 425);
  EXPECT_EQ(piece_value[B_ROOK], 700);
  EXPECT_EQ(piece_value[B_KNIGHT], 434);
  EXPECT_EQ(piece_value[B_BISHOP], 444);
  EXPECT_EQ(piece_value[B_QUEEN], 1267);
  EXPECT_EQ(piece_value[B_KING], 10223);
  EXPECT_EQ(piece_value[B_PAWN], 105);
  // White's values are never scaled; a second call starts again from the reset values.
  EXPECT_EQ(piece_value[W_ROOK], 685);
  scale_material(balance);
  EXPECT_EQ(piece_value[B_ROOK], 700);
}

TEST(ScaleMaterial, WhiteBehindLowersBlackValuesTowardZero) {
  // White: king and pawn (w = 106); Black: king and queen (b = 1241).
  ASSERT_TRUE(set_position("3qk3/8/8/8/8/8/4P3/4K3 w - -", 1));
  int balance = 0;
  scale_material(balance);
  EXPECT_EQ(balance, 106 - 1241);
  EXPECT_EQ(piece_value[B_QUEEN], 956);  // (1240 + (1240 + 105) / 2) / 2
  EXPECT_EQ(piece_value[B_KING], 7713);  // (10000 + (10000 + 854) / 2) / 2
}

TEST(EndgameFlag, QueensAndPieceCounts) {
  struct Case {
    const char* fen;
    int flag;
  };
  const Case cases[] = {
      // Queens off, two rooks and a minor piece each.
      {"r3kb1r/8/8/8/8/8/8/R3KB1R w - -", 1},
      // Both queens on, nothing else.
      {"3qk3/8/8/8/8/8/8/3QK3 w - -", 0},
      // One queen, three rooks and minors each.
      {"r2qkb1r/8/8/8/8/8/8/R3KB1R w - -", 1},
      {"r3kb1r/8/8/8/8/8/8/R2QKB1R w - -", 1},
      // Four pieces on either side.
      {"r3kbnr/8/8/8/8/8/8/R3KB1R w - -", 0},
      {"r3kb1r/8/8/8/8/8/8/R3KBNR w - -", 0},
      {testing::START_FEN, 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(set_position(c.fen, 2));
    endgame_flag = -1;
    set_endgame_flag();
    EXPECT_EQ(endgame_flag, c.flag) << c.fen;
  }
}

}  // namespace
}  // namespace tolvane
