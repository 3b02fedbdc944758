#include "support/perft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/move_order.h"
#include "board/thread_board.h"
#include "core/state.h"
#include "hash/keys.h"
#include "support/position.h"

namespace tolvane {
namespace {

TEST(Perft, StartPositionBothColours) {
  // Engine White moves first; engine Black: the opponent (internal Black) moves first.
  for (int colour : {1, 2}) {
    SCOPED_TRACE(colour);
    ASSERT_TRUE(testing::set_position(testing::START_FEN, colour));
    const Side first = colour == 1 ? White : Black;
    const std::uint64_t expected[] = {1, 20, 400, 8902};
    for (int depth = 0; depth <= 3; ++depth)
      EXPECT_EQ(testing::perft(depth, first), expected[depth]) << "depth " << depth;
  }
}

TEST(Perft, RestoresThePositionAndSplitsByRootMove) {
  ASSERT_TRUE(
      testing::set_position("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 1));
  int saved_board[BOARD_CELLS];
  std::memcpy(saved_board, bd.board, sizeof bd.board);
  const HashKey key = bd.hash_key, pawns = bd.pawn_key;
  // Make and unmake may let a stale entry trade places with a live one: compare the squares.
  auto squares = [](const int* first, const int* end) {
    std::vector<int> v(first, end + 1);
    std::sort(v.begin(), v.end());
    return v;
  };
  const std::vector<int> white = squares(bd.white_pieces, bd.white_pieces_end);
  const std::vector<int> black = squares(bd.black_pieces, bd.black_pieces_end);

  testing::PerftMove moves[PLY_BLOCK];
  const int n = testing::perft_divide(2, White, moves, PLY_BLOCK);
  std::uint64_t sum = 0;
  for (int i = 0; i < n; ++i) sum += moves[i].nodes;
  // 48 legal moves in ordinary chess less a2a4, which the Black pawn on b4 withholds; the
  // two castlings come last.
  ASSERT_EQ(n, 47);
  EXPECT_EQ(moves[45].from, CASTLE_WK);
  EXPECT_EQ(moves[46].from, CASTLE_WQ);
  EXPECT_EQ(sum, testing::perft(2, White));

  EXPECT_EQ(std::memcmp(saved_board, bd.board, sizeof bd.board), 0);
  EXPECT_EQ(bd.hash_key, key);
  EXPECT_EQ(bd.pawn_key, pawns);
  EXPECT_EQ(squares(bd.white_pieces, bd.white_pieces_end), white);
  EXPECT_EQ(squares(bd.black_pieces, bd.black_pieces_end), black);
  EXPECT_EQ(bd.white_pieces_end - bd.white_pieces, static_cast<long>(white.size()) - 1);
}

// Root castlings: only the engine's, only with their right, only when the castling test
// allows them; the opponent never castles.
TEST(Perft, EngineCastlingsFollowRightsAndTheCastlingTest) {
  struct Case {
    const char* fen;
    int colour;
    int rights;
    std::uint64_t moves;
  };
  const Case cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", 1, 3, 26},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", 1, 1, 25},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", 1, 0, 24},
      // f1 attacked: no king side castling, and no king move to f1 or f2.
      {"r3kr2/8/8/8/8/8/8/R3K2R w KQkq -", 1, 3, 23},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", 2, 3, 26},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", 2, 2, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " rights " + std::to_string(c.rights));
    ASSERT_TRUE(testing::set_position(c.fen, c.colour));
    castle_rights = c.rights;
    EXPECT_EQ(testing::perft(1, White), c.moves);
    EXPECT_EQ(castle_rights, c.rights);
  }
  // With the engine as White, the opponent's reply count is the same with or without the
  // opponent's castling letters.
  ASSERT_TRUE(testing::set_position("r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", 1));
  castle_rights = 3;
  EXPECT_EQ(testing::perft(1, Black), 24u);
}

}  // namespace
}  // namespace tolvane
