#include "chess/position.h"

#include <gtest/gtest.h>

#include <random>

#include "chess/fen.h"
#include "chess/legal_movegen.h"

namespace tolvane::chess {
namespace {

// Random games from positions rich in castling, en passant and promotion: after every move
// the key equals the one computed afresh and the FEN reads back to the same position, and
// unmake restores the position exactly.
TEST(ChessPosition, MakeUnmakeAndKeysOverRandomGames) {
  const char* starts[] = {
      START_FEN,
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
  };
  std::mt19937 random(12);
  int moves_played = 0;
  for (int game = 0; game < 200; ++game) {
    Position pos;
    ASSERT_EQ(read_fen(starts[game % 4], pos), "");
    for (int ply = 0; ply < 120; ++ply) {
      const MoveList list = legal_moves(pos);
      if (list.empty()) break;
      const Move m = list[static_cast<int>(random() % list.size())];
      const Position before = pos;
      const Undo undo = make_move(pos, m);
      ASSERT_EQ(pos.key, compute_key(pos)) << write_fen(before) << " " << int(m.from);
      ASSERT_FALSE(attacked(pos, pos.king_square(opposite(pos.side)), pos.side));
      unmake_move(pos, m, undo);
      ASSERT_EQ(pos, before);
      make_move(pos, m);
      Position read;
      ASSERT_EQ(read_fen(write_fen(pos), read), "") << write_fen(pos);
      ASSERT_EQ(read, pos) << write_fen(pos);
      ++moves_played;
    }
  }
  EXPECT_GT(moves_played, 10000);
}

}  // namespace
}  // namespace tolvane::chess
