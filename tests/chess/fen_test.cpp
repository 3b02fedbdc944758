#include "chess/fen.h"

#include <gtest/gtest.h>

#include "chess/fen_fixture.h"

namespace tolvane::chess {
namespace {

// Every refused text names its fault, and the position read before stays as it was.
TEST(ChessFen, BadTextsAreRefusedWithTheirFault) {
  struct Case {
    const char* fen;
    const char* fault;
  };
  const Case cases[] = {
      {"", "4 to 6 fields, this one has 0"},
      {"8/8/8/8/8/8/8/K6k w -", "4 to 6 fields, this one has 3"},
      {"8/8/8/8/8/8/8/K6k w - - 0 1 extra", "this one has 7"},
      {"8/8/8/8/8/8/8/K5k w - - 0 1", "rank 1 holds 7 squares, not 8"},
      {"8/8/8/9/8/8/8/K6k w - - 0 1", "'9' is not a piece"},
      {"8/8/8/44/8/8/8/K6k1 w - - 0 1", "rank 1 holds more than 8 squares"},
      {"8/8/8/8/8/8/K6k w - - 0 1", "the placement has 7 ranks, not 8"},
      {"8/8/8/8/8/8/8/8/K6k w - - 0 1", "more than 8 ranks"},
      {"8/8/8/3x4/8/8/8/K6k w - - 0 1", "'x' is not a piece"},
      {"8/8/8/8/8/8/8/7k w - - 0 1", "White has 0 kings, not 1"},
      {"k7/8/8/8/8/8/8/K6k w - - 0 1", "Black has 2 kings, not 1"},
      {"k7/8/8/8/8/8/8/KP5P w - - 0 1", "a pawn stands on b1"},
      {"k6p/8/8/8/8/8/8/K7 w - - 0 1", "a pawn stands on h8"},
      {"QQQQQQQQ/QQQQQQQQ/QQ6/8/8/8/8/K6k w - - 0 1", "White has more than 16 pieces"},
      {"8/8/8/8/8/8/8/K6k x - - 0 1", "the side to move 'x' is not w or b"},
      {"8/8/8/8/8/8/8/K5rk b - - 0 1", "White is in check but not to move"},
      {"8/8/8/8/8/8/8/KR5k w - - 0 1", "Black is in check but not to move"},
      {"8/8/8/8/8/8/8/K6k w KX - 0 1", "castling rights 'KX' are not"},
      {"8/8/8/8/8/8/8/K6k w - e9 0 1", "en passant square 'e9' is not - or a square"},
      {"8/8/8/8/4P3/8/8/K6k w - e3 0 1", "en passant square 'e3' is not one a pawn"},
      {"8/8/8/4p3/8/8/8/K6k b - e6 0 1", "en passant square 'e6' is not one a pawn"},
      {"8/8/8/8/8/8/8/K6k w - e6 0 1", "en passant square 'e6' is not one a pawn"},
      {"8/4n3/8/4p3/8/8/8/K6k w - e6 0 1", "en passant square 'e6' is not one a pawn"},
      {"8/8/8/8/8/8/8/K6k w - - x 1", "the halfmove clock 'x' is not a number"},
      {"8/8/8/8/8/8/8/K6k w - - -1 1", "the halfmove clock '-1' is not a number"},
      {"8/8/8/8/8/8/8/K6k w - - 0 1.5", "the move number '1.5' is not a number"},
      {"8/8/8/8/8/8/8/K6k w - - 0 12345678", "the move number '12345678' is too large"},
  };
  for (const Case& c : cases) {
    Position pos = parsed("4k3/8/8/8/8/8/8/4K2R w K - 3 9");
    const Position before = pos;
    const std::string fault = read_fen(c.fen, pos);
    EXPECT_NE(fault.find(c.fault), std::string::npos) << c.fen << " -> " << fault;
    EXPECT_EQ(pos, before) << c.fen;
  }
}

TEST(ChessFen, GoodTextsReadAndWriteBack) {
  const char* texts[] = {
      START_FEN,
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
      "rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b Kq d3 0 2",
      "8/8/8/8/8/8/8/K6k b - - 99 120",
  };
  for (const char* text : texts) {
    const Position pos = parsed(text);
    EXPECT_EQ(write_fen(pos), text);
    EXPECT_EQ(pos.key, compute_key(pos));
  }
  const Position start = parsed(START_FEN);
  EXPECT_EQ(start, start_position());
}

TEST(ChessFen, CountersDefaultAndRightsAreCleaned) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      // Missing counters read as 0 and 1; a move number 0 as 1; blanks anywhere.
      {"8/8/8/8/8/8/8/K6k w - -", "8/8/8/8/8/8/8/K6k w - - 0 1"},
      {"  8/8/8/8/8/8/8/K6k \t b - - 7  \r\n", "8/8/8/8/8/8/8/K6k b - - 7 1"},
      {"8/8/8/8/8/8/8/K6k w - - 0 0", "8/8/8/8/8/8/8/K6k w - - 0 1"},
      // A right whose king or rook has left its square is dropped; repeated letters too.
      {"r3k2r/8/8/8/8/8/8/R3K1R1 w KQkq - 0 1", "r3k2r/8/8/8/8/8/8/R3K1R1 w Qkq - 0 1"},
      {"r3k2r/8/8/8/8/8/8/R4K1R w KQkq - 0 1", "r3k2r/8/8/8/8/8/8/R4K1R w kq - 0 1"},
      {"1r2k2r/8/8/8/8/8/8/R3K2R w kqKQkK - 0 1", "1r2k2r/8/8/8/8/8/8/R3K2R w KQk - 0 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(write_fen(parsed(c.in)), c.out) << c.in;
}

// The key counts an en passant square only while a capture onto it is legal, so that the
// same position with and without an idle en passant square repeats.
TEST(ChessFen, KeyHoldsOnlyACapturableEnPassantSquare) {
  const Position capturable = parsed("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
  const Position plain = parsed("4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1");
  EXPECT_NE(capturable.key, plain.key);
  // Taking both pawns off the fifth rank would open it to the rook: the capture is illegal.
  const Position pinned = parsed("8/8/8/K2pP2r/8/8/8/7k w - d6 0 1");
  const Position pinned_plain = parsed("8/8/8/K2pP2r/8/8/8/7k w - - 0 1");
  EXPECT_EQ(pinned.key, pinned_plain.key);
  // No pawn beside the passed square: the square is kept in the text, not in the key.
  const Position idle = parsed("4k3/8/8/3p4/8/8/8/4K3 w - d6 0 1");
  EXPECT_EQ(idle.key, parsed("4k3/8/8/3p4/8/8/8/4K3 w - - 0 1").key);
  EXPECT_EQ(write_fen(idle), "4k3/8/8/3p4/8/8/8/4K3 w - d6 0 1");
}

}  // namespace
}  // namespace tolvane::chess
