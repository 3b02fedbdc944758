#include "board/exchange.h"

#include <gtest/gtest.h>

#include <cstring>

#include "board/make_move.h"
#include "board/setup.h"
#include "board/thread_board.h"
#include "core/state.h"
#include "support/position.h"

namespace tolvane {
namespace {

// Runs one exchange call at ply 1 and checks that it leaves board, keys and ply as they were.
template <typename Call>
int run_exchange(Call call) {
  Piece cells[BOARD_CELLS];
  std::memcpy(cells, bd.board, sizeof bd.board);
  const HashKey hash = bd.hash_key, pawns = bd.pawn_key;
  bd.ply = 1;
  bd.nodes = 0;
  const int r = call();
  EXPECT_EQ(bd.ply, 1);
  EXPECT_GT(bd.nodes, 0);
  EXPECT_EQ(std::memcmp(cells, bd.board, sizeof bd.board), 0);
  EXPECT_EQ(bd.hash_key, hash);
  EXPECT_EQ(bd.pawn_key, pawns);
  return r;
}

TEST(Exchange, CapturesByWhiteAreKeptOrSkipped) {
  // Each position is taken right after White's capture on d5 (64); the search keeps the
  // capture when exchange_black(1, -1, value of the captured piece, 64) is not below 0.
  struct Case {
    const char* fen;
    int captured_value, result;
    const char* what;
  };
  const Case cases[] = {
      {"4k3/8/4p3/3P4/8/8/8/4K3 w - -", 300, 1, "pawn took a knight defended by a pawn"},
      {"4k3/8/4p3/3Q4/8/8/8/4K3 w - -", 100, -1, "queen took a pawn defended by a pawn"},
      {"4k3/8/8/3P4/8/8/8/4K3 w - -", 300, 1, "nothing defends the knight's square"},
      {"8/8/4k3/3P4/8/8/8/4K3 w - -", 100, 0, "the king recaptures safely"},
      {"8/8/4k3/3P4/8/8/8/3RK3 w - -", 100, 1, "the king would recapture into the rook"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(testing::set_position(c.fen, 1));
    EXPECT_EQ(run_exchange([&] { return exchange_black(1, -1, c.captured_value, 64); }), c.result)
        << c.what;
  }
}

TEST(Exchange, CaptureByBlackDefendedByAPawnIsSkipped) {
  // A Black knight has just taken a White pawn on e4 (55), which a White pawn on d3 defends:
  // exchange_white(-1, 1, -100, 55) is above 0, so the search skips Black's capture.
  ASSERT_TRUE(testing::set_position("4k3/8/8/8/4n3/3P4/8/4K3 w - -", 1));
  EXPECT_EQ(run_exchange([] { return exchange_white(-1, 1, -100, 55); }), 1);
  // Without the defender the balance stays at White's bound.
  ASSERT_TRUE(testing::set_position("4k3/8/8/8/4n3/8/8/4K3 w - -", 1));
  EXPECT_EQ(run_exchange([] { return exchange_white(-1, 1, -100, 55); }), -1);
}

TEST(Exchange, KingOnTheSquareGivesTheKingCaptureScore) {
  // Black king on d5 (64) attacked by a White rook: White to move takes it.
  ASSERT_TRUE(testing::set_position("8/8/8/3k4/8/8/8/3RK3 w - -", 1));
  EXPECT_EQ(run_exchange([] { return exchange_white(-1, 1, 0, 64); }), 10000 - 7 * 2);
  // White king on d4 (54) attacked by a Black rook: Black to move takes it.
  ASSERT_TRUE(testing::set_position("3rk3/8/8/8/3K4/8/8/8 w - -", 1));
  EXPECT_EQ(run_exchange([] { return exchange_black(1, -1, 0, 54); }), 7 * 2 - 20000);
}

TEST(Exchange, FullWindowBalancesWithXrayAndPromotion) {
  // White rooks d2 and d1 against a pawn on d5 defended by a knight on f6. After Rxd5 Black
  // may take the rook, but the second rook, uncovered, takes the knight back: -100.
  ASSERT_TRUE(testing::set_position("7k/8/5n2/3p4/8/8/3R4/3R3K w - -", 1));
  make_move(34, 64);
  EXPECT_EQ(run_exchange([] { return exchange_black(10000, -10000, 100, 64); }), -100);
  // A pawn capture onto the last rank counts the new queen: rook 500 + 1135.
  ASSERT_TRUE(testing::set_position("k6r/6P1/8/8/8/8/8/K7 w - -", 1));
  EXPECT_EQ(run_exchange([] { return exchange_white(-10000, 10000, 0, 98); }), 1635);
  ASSERT_TRUE(testing::set_position("k7/8/8/8/8/8/1p6/R6K w - -", 1));
  EXPECT_EQ(run_exchange([] { return exchange_black(10000, -10000, 0, 21); }), -1635);
  // Pawn and queen against a knight defended by a pawn: White wins the knight, and after
  // the recapture its queen takes the pawn back (300).
  ASSERT_TRUE(testing::set_position("4k3/8/2p5/3n4/4P3/8/8/3QK3 w - -", 1));
  EXPECT_EQ(run_exchange([] { return exchange_white(-10000, 10000, 0, 64); }), 300);
}

TEST(Exchange, PlyLimitReturnsTheOpponentBoundUntouched) {
  ASSERT_TRUE(testing::set_position("4k3/8/4p3/3Q4/8/8/8/4K3 w - -", 1));
  bd.ply = 61;
  bd.nodes = 0;
  EXPECT_EQ(exchange_black(5, -7, 100, 64), -7);
  EXPECT_EQ(bd.ply, 61);
  EXPECT_EQ(bd.nodes, 0);
  bd.ply = 60;
  EXPECT_EQ(exchange_black(1, -1, 100, 64), -1);  // one step still runs at ply 61
  EXPECT_EQ(bd.ply, 60);
  bd.ply = 1;
}

TEST(CapturesOnto, OneCapturePerAttackerWithItsScore) {
  // Black pawn on d5 (64) attacked by the White pawn e4 (55), knight f4 (56), bishop b3 (42),
  // rook d1 (24) and queen h5 (68, along the rank); not by the king e1 nor by the rook d8,
  // which the Black rook on d6 blocks.
  ASSERT_TRUE(testing::set_position("k2R4/8/3r4/3p3Q/4PN2/1B6/8/3RK3 w - -", 1));
  bd.ply = 2;
  ASSERT_EQ(bd.white_pieces[2], 56);
  ASSERT_EQ(bd.white_pieces[5], 25);
  bd.white_pieces[5] = 56;  // the knight listed twice (in the king's place) gives one capture
  white_captures_onto(64);
  EXPECT_EQ(bd.white_takes_king, 0);
  int scores[PIECE_CODES] = {};
  int count = 0;
  for (int i = 2 * PLY_BLOCK; i <= bd.move_top; ++i, ++count) {
    EXPECT_EQ(bd.move_to[i], 64);
    scores[bd.board[bd.move_from[i]]] = bd.move_score[i];
  }
  EXPECT_EQ(count, 5);
  EXPECT_EQ(scores[W_PAWN], 23000);
  EXPECT_EQ(scores[W_KNIGHT], 22800);
  EXPECT_EQ(scores[W_BISHOP], 22600);
  EXPECT_EQ(scores[W_ROOK], 22400);
  EXPECT_EQ(scores[W_QUEEN], 22200);
  for (int s = 0; s < BOARD_CELLS; ++s) EXPECT_EQ(bd.gen_visited[s], 0);
  // A square no Black piece attacks leaves the counter one below the block.
  black_captures_onto(35);
  EXPECT_EQ(bd.black_move_top, 2 * PLY_BLOCK - 1);
  EXPECT_EQ(bd.black_takes_king, 0);
  // Attacking the Black king's square (a8, by the rook d8) sets the flag.
  white_captures_onto(91);
  EXPECT_EQ(bd.white_takes_king, 1);
  bd.ply = 1;
}

}  // namespace
}  // namespace tolvane
