#include "board/engine_attacks.h"

#include <gtest/gtest.h>

#include "board/make_move.h"
#include "board/thread_board.h"
#include "support/position.h"

namespace tolvane {
namespace {

// The reach words answer as the reach table built at start-up, for every piece code (the
// codes of no piece reach nothing) between any two playing squares.
TEST(Attacks, ReachWordsMatchTheReachTable) {
  ASSERT_TRUE(testing::set_position("7K/8/8/8/8/8/7k/8 w - -", 1));
  int reached = 0;
  for (Piece p = 0; p < PIECE_CODES; ++p)
    for (Square f = 21; f <= 98; ++f)
      for (Square t = 21; t <= 98; ++t) {
        if (!is_playing_square(f) || !is_playing_square(t)) continue;
        ASSERT_EQ(reaches(p, f, t), reach(p, f, t) == 1) << p << " " << f << " " << t;
        reached += reaches(p, f, t);
      }
  // Each colour: rook 896, bishop 560, queen 1456, knight 336, king 420 moves on an empty
  // board; pawn captures 98.
  EXPECT_EQ(reached, 2 * (896 + 560 + 1456 + 336 + 420) + 2 * 98);
}

// The words looked up by a cell's code: for every code a playing square's cell can hold, the
// squares from which that code reaches the target when it is a piece of the side, none
// otherwise (the other side's pieces, empty cells).
template <Side S>
void check_reach_by_code() {
  int reached = 0;
  for (const Piece c : {EMPTY, W_ROOK, W_KNIGHT, W_BISHOP, W_QUEEN, W_KING, W_PAWN, B_PAWN,
                        B_ROOK, B_KNIGHT, B_BISHOP, B_QUEEN, B_KING}) {
    const bool own = (c & SideTraits<S>::own_bit) != 0;
    for (Square f = 21; f <= 98; ++f)
      for (Square t = 21; t <= 98; ++t) {
        if (!is_playing_square(f) || !is_playing_square(t)) continue;
        const bool word = (own_reach_by_code<S>.v[t][c] & square_bit.v[f]) != 0;
        ASSERT_EQ(word, own && reach(c, f, t) == 1) << S << " " << c << " " << f << " " << t;
        reached += word;
      }
  }
  EXPECT_EQ(reached, 896 + 560 + 1456 + 336 + 420 + 98);
}

TEST(Attacks, ReachWordsByCodeHoldOnlyTheSidesPieces) {
  ASSERT_TRUE(testing::set_position("7K/8/8/8/8/8/7k/8 w - -", 1));
  check_reach_by_code<White>();
  check_reach_by_code<Black>();
}

TEST(Attacks, SliderStopsAtFirstOccupiedSquare) {
  // White rook a1 (21), Black knight e1 (25), White king h8 (98), Black king h2 (38).
  ASSERT_TRUE(testing::set_position("7K/8/8/8/8/8/7k/R3n3 w - -", 1));
  bd.ply = 1;
  EXPECT_EQ(white_attacks(25), 1);  // the occupied square itself is attacked
  EXPECT_EQ(white_attacks(24), 1);
  EXPECT_EQ(white_attacks(26), 0);  // behind the knight
  EXPECT_EQ(white_attacks(91), 1);  // up the file to the edge
  EXPECT_EQ(white_attacks(32), 0);  // a rook has no diagonal
  // The knight on 25 attacks 33 and 46; the Black king on 38 attacks 27.
  EXPECT_EQ(black_attacks(33), 1);
  EXPECT_EQ(black_attacks(46), 1);
  EXPECT_EQ(black_attacks(27), 1);
  EXPECT_EQ(black_attacks(35), 0);
}

TEST(Attacks, PawnsAttackForwardDiagonalsOnly) {
  // White pawn e2 (35), Black pawn d7 (84).
  ASSERT_TRUE(testing::set_position("k7/3p4/8/8/8/8/4P3/7K w - -", 1));
  bd.ply = 1;
  EXPECT_EQ(white_attacks(44), 1);
  EXPECT_EQ(white_attacks(46), 1);
  EXPECT_EQ(white_attacks(45), 0);
  EXPECT_EQ(white_attacks(24), 0);  // never backwards
  EXPECT_EQ(black_attacks(73), 1);
  EXPECT_EQ(black_attacks(75), 1);
  EXPECT_EQ(black_attacks(74), 0);
  EXPECT_EQ(black_attacks(93), 0);
}

TEST(Attacks, StaleListEntryHoldingTheOtherSideIsNoAttacker) {
  // White king h1, White knight d4 (54); Black rook d8 (94), Black king a8.
  ASSERT_TRUE(testing::set_position("k2r4/8/8/8/3N4/8/8/7K w - -", 1));
  bd.ply = 1;
  EXPECT_EQ(white_attacks(75), 1);  // the knight's jump
  // The Black rook takes the knight: 54 stays in White's list and now holds a Black rook.
  const MoveUndo u = make_move(94, 54);
  EXPECT_EQ(white_attacks(75), 0);
  EXPECT_EQ(white_attacks(58), 0);  // on the Black rook's line
  EXPECT_EQ(count_white_attackers(75), 0);
  EXPECT_EQ(black_attacks(58), 1);
  unmake_move(u);
  EXPECT_EQ(white_attacks(75), 1);
}

TEST(Attacks, StaleCacheChangesNoAnswer) {
  // White rook a1 (21), White knight c3 (43), White king h1 (28); Black king h8 (98).
  ASSERT_TRUE(testing::set_position("7k/8/8/8/8/2N5/8/R6K w - -", 1));
  bd.ply = 3;
  struct Case {
    Square hint, target;
    int white;
  };
  const Case cases[] = {
      {45, 44, 0},  // hint on an empty square; 44 is attacked by nobody
      {98, 97, 0},  // hint on the Black king, which does attack 97
      {21, 91, 1},  // the rook's file is open
      {43, 64, 1},  // the knight on c3 jumps to 64
      {43, 51, 1},  // not the knight's square, but the rook's file
      {28, 71, 1},  // the king's reach is wrong for 71; the rook still attacks it
      {21, 25, 1},  // rook along the rank
  };
  for (const Case& c : cases) {
    bd.attacker_cache[bd.ply] = c.hint;
    EXPECT_EQ(white_attacks(c.target), c.white) << "hint " << c.hint << " target " << c.target;
  }
  // A slider whose line has been blocked since it was cached.
  bd.attacker_cache[bd.ply] = 21;
  EXPECT_EQ(white_attacks(91), 1);
  bd.board[61] = B_KNIGHT;
  bd.attacker_cache[bd.ply] = 21;
  EXPECT_EQ(white_attacks(91), 0);
  EXPECT_EQ(white_attacks(61), 1);  // the blocker itself is attacked
  bd.board[61] = EMPTY;
  // The cache remembers the attacker found by the walk.
  bd.attacker_cache[bd.ply] = 0;
  EXPECT_EQ(white_attacks(64), 1);
  EXPECT_EQ(bd.attacker_cache[bd.ply], 43);
  bd.ply = 1;
}

TEST(Attacks, CountingTakesEachPieceOnce) {
  // White rooks a1 (21) and a8 (91), White pawn b6 (72), White queen d4 (54), White king
  // h1; Black king h8. Square a7 (81) is attacked by both rooks and the pawn; the queen's
  // diagonal to it is blocked by the pawn.
  ASSERT_TRUE(testing::set_position("R6k/8/1P6/8/3Q4/8/8/R6K w - -", 1));
  bd.ply = 1;
  EXPECT_EQ(count_white_attackers(81), 3);
  EXPECT_EQ(count_black_attackers(81), 0);
  EXPECT_EQ(count_black_attackers(87), 1);  // g7 next to the Black king
  EXPECT_EQ(count_white_attackers(19), 0);  // a border cell
  EXPECT_EQ(count_white_attackers(119), 0);
  // The rook on a8 listed twice (in place of the queen, which does not attack a7) still
  // counts once.
  ASSERT_EQ(bd.white_pieces[0], 91);
  ASSERT_EQ(bd.white_pieces[2], 54);
  bd.white_pieces[2] = 91;
  EXPECT_EQ(count_white_attackers(81), 3);
  for (int s = 0; s < BOARD_CELLS; ++s) EXPECT_EQ(bd.gen_visited[s], 0) << s;
}

}  // namespace
}  // namespace tolvane
