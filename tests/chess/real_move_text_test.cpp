#include "chess/real_move_text.h"

#include <gtest/gtest.h>

#include "chess/fen.h"
#include "chess/fen_fixture.h"

namespace tolvane::chess {
namespace {

// White can castle both ways, promote on b8, on a8 by capture or on g8, and take en passant on d6.
constexpr const char* RICH = "r3k3/1P4P1/8/3pP3/8/8/8/R3K2R w KQq d6 0 1";

TEST(ChessMoveText, ReadsEveryKindOfMoveAndWritesItBack) {
  struct Case {
    const char* text;
    Move move;
    const char* written;
  };
  const Case cases[] = {
      {"e1f1", {4, 5, NO_TYPE, NORMAL}, "e1f1"},
      {"e1g1", {4, 6, NO_TYPE, CASTLING}, "e1g1"},
      {"O-O", {4, 6, NO_TYPE, CASTLING}, "e1g1"},
      {"0-0", {4, 6, NO_TYPE, CASTLING}, "e1g1"},
      {"O-O-O", {4, 2, NO_TYPE, CASTLING}, "e1c1"},
      {"0-0-0", {4, 2, NO_TYPE, CASTLING}, "e1c1"},
      {"e5d6", {36, 43, NO_TYPE, EN_PASSANT}, "e5d6"},
      {"g7g8q", {54, 62, QUEEN, PROMOTION}, "g7g8q"},
      {"g7g8N", {54, 62, KNIGHT, PROMOTION}, "g7g8n"},
      {"b7a8r", {49, 56, ROOK, PROMOTION}, "b7a8r"},
      {" b7b8b\r\n", {49, 57, BISHOP, PROMOTION}, "b7b8b"},
  };
  const Position pos = parsed(RICH);
  for (const Case& c : cases) {
    Move m;
    EXPECT_EQ(read_move(pos, c.text, m), "") << c.text;
    EXPECT_EQ(m, c.move) << c.text;
    EXPECT_EQ(move_text(m), c.written);
  }
  // Black's castling is the king's move from e8.
  Move m;
  EXPECT_EQ(read_move(parsed("r3k3/8/8/8/8/8/8/4K3 b q - 0 1"), "O-O-O", m), "");
  EXPECT_EQ(move_text(m), "e8c8");
}

TEST(ChessMoveText, RefusalsSayWhy) {
  struct Case {
    const char* text;
    const char* fault;
  };
  const Case cases[] = {
      {"", "'' is not a move"},
      {"e2", "'e2' is not a move"},
      {"e1g1x", "'e1g1x' is not a move"},
      {"i1g1", "'i1g1' is not a move"},
      {"e1e1e1", "'e1e1e1' is not a move"},
      {"c3c4", "there is no piece on c3"},
      {"d5d4", "the piece on d5 is not the mover's"},
      {"g7g8", "a promotion names its piece"},
      {"g7g8k", "'g7g8k' is not a move"},
      {"e1e2q", "only a pawn reaching the last rank promotes"},
      {"e1e3", "e1e3 is not a legal move"},
      {"a1b2", "a1b2 is not a legal move"},
      {"e5e7", "e5e7 is not a legal move"},
  };
  const Position pos = parsed(RICH);
  for (const Case& c : cases) {
    Move m{1, 2, NO_TYPE, NORMAL};
    const std::string fault = read_move(pos, c.text, m);
    EXPECT_NE(fault.find(c.fault), std::string::npos) << c.text << " -> " << fault;
    EXPECT_EQ(m, (Move{1, 2, NO_TYPE, NORMAL})) << c.text;
  }
  // Castling through an attacked square, and with no right, is refused by name too.
  Move m;
  const Position guarded = parsed("4k3/8/8/8/8/8/5r2/R3K2R w KQ - 0 1");
  EXPECT_NE(read_move(guarded, "O-O", m).find("castling king side (O-O) is not legal"),
            std::string::npos);
  EXPECT_NE(read_move(guarded, "e1g1", m).find("not a legal move"), std::string::npos);
  EXPECT_EQ(read_move(guarded, "O-O-O", m), "");
  EXPECT_NE(read_move(parsed("4k3/8/8/8/8/8/8/R3K2R w - - 0 1"), "0-0-0", m).find("not legal"),
            std::string::npos);
}

}  // namespace
}  // namespace tolvane::chess
