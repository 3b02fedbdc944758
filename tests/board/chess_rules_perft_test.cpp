// The engine's own generators, make and unmake under the rules of chess count exactly the
// legal move sequences of the real board, for the engine on either side of the position.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/board.h"
#include "board/thread_board.h"
#include "chess/engine_view.h"
#include "chess/fen.h"
#include "core/state.h"
#include "hash/keys.h"
#include "support/legal_perft.h"
#include "support/perft.h"
#include "support/position.h"

namespace tolvane {
namespace {

struct PerftCase {
  const char* fen;
  int depth;  // deepest count compared
};

// The six usual positions, then small ones aimed at one rule each.
const PerftCase CASES[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 3},
    // En passant that would expose the king along the rank, and along a diagonal.
    {"8/8/8/K2pP2r/8/8/8/7k w - d6 0 1", 5},
    {"8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 5},
    {"3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", 5},
    {"8/5k2/8/2Pp4/2B5/1K6/8/8 w - d6 0 1", 5},
    // Castling through, out of and into check, for both sides.
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 4},
    {"r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", 4},
    {"r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1", 4},
    {"4k2r/8/8/8/8/8/8/R3K2R w KQk - 0 1", 4},
    // Rights lost to a rook taken on its corner (the bishops and knights hit the corners).
    {"r3k2r/p6p/8/B7/1pp1p3/3b4/P6P/R3K2R w KQkq - 0 1", 4},
    {"r3k2r/8/8/8/8/1n4N1/8/R3K2R b KQkq - 0 1", 4},
    // Promotions of both sides, with captures.
    {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 4},
    {"2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1", 5},
    {"8/k1P5/8/1K6/8/8/8/8 w - - 0 1", 5},
};

TEST(ChessRulesPerft, EqualsTheLegalCountForEitherEngineColour) {
  testing::init_engine();
  for (const PerftCase& c : CASES) {
    chess::Position pos;
    ASSERT_EQ(chess::read_fen(c.fen, pos), "") << c.fen;
    for (const chess::Color engine : {chess::WHITE, chess::BLACK}) {
      chess::load_engine_position(pos, engine);
      const Side first = pos.side == engine ? White : Black;
      int saved_board[BOARD_CELLS];
      std::memcpy(saved_board, bd.board, sizeof bd.board);
      const HashKey key = bd.hash_key, pawns = bd.pawn_key;
      for (int depth = 1; depth <= c.depth; ++depth) {
        EXPECT_EQ(testing::perft(depth, first, ChessRules), testing::legal_perft(pos, depth))
            << c.fen << " engine " << (engine == chess::WHITE ? "White" : "Black") << " depth "
            << depth;
      }
      // The count leaves the position and the switch as they were.
      EXPECT_EQ(std::memcmp(saved_board, bd.board, sizeof bd.board), 0) << c.fen;
      EXPECT_EQ(bd.hash_key, key);
      EXPECT_EQ(bd.pawn_key, pawns);
      EXPECT_EQ(real_rules, 0);
    }
  }
}

// Under the engine's own rules the same counter keeps its numbers: White's double step is
// withheld beside a Black pawn, and only the engine castles.
TEST(ChessRulesPerft, TheEngineRulesCountIsUnchanged) {
  ASSERT_TRUE(testing::set_position(testing::START_FEN, 2));
  EXPECT_EQ(testing::perft(4, Black), 197023u);
  chess::Position pos;
  ASSERT_EQ(chess::read_fen(testing::START_FEN, pos), "");
  chess::load_engine_position(pos, chess::BLACK);
  EXPECT_EQ(testing::perft(4, Black, ChessRules), 197281u);
}

}  // namespace
}  // namespace tolvane
