#include <gtest/gtest.h>

#include "chess/fen.h"
#include "chess/fen_fixture.h"
#include "support/legal_perft.h"

namespace tolvane::chess {
namespace {

struct PerftCase {
  const char* fen;
  int depth;
  std::uint64_t nodes;
};

// The usual perft table, to depths that a sanitizer build runs in seconds.
TEST(LegalPerft, UsualTable) {
  const PerftCase cases[] = {
      {START_FEN, 4, 197281},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 3, 97862},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 5, 674624},
      {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333},
      {"r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 4, 422333},
      {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
      {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 3, 89890},
  };
  for (const PerftCase& c : cases) {
    Position pos = parsed(c.fen);
    const Position before = pos;
    EXPECT_EQ(testing::legal_perft(pos, c.depth), c.nodes) << c.fen;
    EXPECT_EQ(pos, before) << c.fen;
  }
}

// Small positions that each hold one hard rule: en passant that would uncover the king, en
// passant giving check, castling giving check or forbidden by attacked squares, promotion
// out of check and to give check, discovered checks, self-stalemate.
TEST(LegalPerft, RuleEdgeCases) {
  const PerftCase cases[] = {
      {"3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", 6, 1134888},
      {"8/8/4k3/8/2p5/8/B2P2K1/8 w - - 0 1", 6, 1015133},
      {"8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 6, 1440467},
      {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", 6, 661072},
      {"3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", 6, 803711},
      {"r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", 4, 1274206},
      {"r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1", 4, 1720476},
      {"2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1", 6, 3821001},
      {"8/8/1P2K3/8/2n5/1q6/8/5k2 b - - 0 1", 5, 1004658},
      {"4k3/1P6/8/8/8/8/K7/8 w - - 0 1", 6, 217342},
      {"8/P1k5/K7/8/8/8/8/8 w - - 0 1", 6, 92683},
      {"K1k5/8/P7/8/8/8/8/8 w - - 0 1", 6, 2217},
      {"8/k1P5/8/1K6/8/8/8/8 w - - 0 1", 7, 567584},
      {"8/8/2k5/5q2/5n2/8/5K2/8 b - - 0 1", 4, 23527},
  };
  for (const PerftCase& c : cases) {
    Position pos = parsed(c.fen);
    EXPECT_EQ(testing::legal_perft(pos, c.depth), c.nodes) << c.fen;
  }
}

TEST(LegalPerft, DivideSumsToTheTotal) {
  Position pos = parsed("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -");
  const auto moves = testing::legal_perft_divide(pos, 2);
  ASSERT_EQ(moves.size(), 48u);
  std::uint64_t sum = 0;
  for (const auto& m : moves) sum += m.nodes;
  EXPECT_EQ(sum, 2039u);
  EXPECT_TRUE(testing::legal_perft_divide(pos, 0).empty());
}

}  // namespace
}  // namespace tolvane::chess
