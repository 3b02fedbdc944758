#include "protocol/console/console_line.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/state.h"
#include "driver/startup.h"
#include "engine_game/user_moves.h"

namespace tolvane {
namespace {

struct Parsed {
  int from, to, promotion;
};

Parsed parse(const char* line, int colour) {
  engine_colour = colour;
  int from = -7, to = -7;
  promotion_piece = 0;
  parse_move(line, &from, &to);
  return {from, to, promotion_piece};
}

TEST(ParseMove, CoordinatesAndPromotionLetters) {
  struct Case {
    const char* line;
    int colour, from, to, promotion;
  } cases[] = {
      {"e2e4", 1, 35, 55, 21},  {"e2e4", 2, 84, 64, 21},  {"   e2e4", 1, 35, 55, 21},
      {"a1h8", 1, 21, 98, 21},  {"a1h8", 2, 98, 21, 21},  {"e2e1n", 1, 35, 25, 19},
      {"e2e1N", 1, 35, 25, 19}, {"b7b8r", 2, 37, 27, 18}, {"b2b1B", 1, 32, 22, 20},
      {"e2e1q", 1, 35, 25, 21}, {"e2e1x", 1, 35, 25, 21}, {"e2e4 junk", 1, 35, 55, 21},
  };
  user_moves_last = -1;
  for (const Case& c : cases) {
    const Parsed p = parse(c.line, c.colour);
    EXPECT_EQ(p.from, c.from) << c.line << " colour " << c.colour;
    EXPECT_EQ(p.to, c.to) << c.line << " colour " << c.colour;
    EXPECT_EQ(p.promotion, c.promotion) << c.line;
  }
}

TEST(ParseMove, TextsThatAreNotMovesGiveNoSquares) {
  user_moves_last = -1;
  // Short lines, commands read as moves, letters or digits off the board, binary bytes.
  for (const char* line : {"", "e", "e2", "e2e", "otim 100", "?", "E2E4", "i2e4", "e9e4", "e0e4",
                           "o1o3", "M1M1", "\x80\xff\x01\x02", "O-O+", "o-o "}) {
    const Parsed p = parse(line, 1);
    EXPECT_EQ(p.from, 0) << line;
    EXPECT_EQ(p.to, 0) << line;
  }
}

TEST(ParseMove, CastlingSpellings) {
  user_moves_last = -1;
  struct Case {
    const char* line;
    int colour, code;
  } cases[] = {
      {"O-O", 1, 1},    {"O-O", 2, 3},  {"o-o", 1, 1},   {"oo", 2, 3},
      {"OO", 1, 1},     {"oops", 1, 1}, {"O-O-O", 1, 2}, {"O-O-O", 2, 4},
      {"o-o-o+", 1, 2}, {"ooo", 2, 4},  {"OOO", 1, 2},   {"  O-O", 1, 1},
  };
  for (const Case& c : cases) {
    const Parsed p = parse(c.line, c.colour);
    EXPECT_EQ(p.from, c.code) << c.line << " colour " << c.colour;
    EXPECT_EQ(p.to, c.code) << c.line << " colour " << c.colour;
  }
}

TEST(ParseMove, CoordinateKingMoveIsCastlingOnlyWhenOnOffer) {
  struct Case {
    const char* line;
    int colour, offered, from, to;
  } cases[] = {
      {"e1g1", 2, 3, 3, 3}, {"e1g1", 2, -1, 94, 92}, {"e1c1", 2, 4, 4, 4}, {"e1c1", 2, 3, 94, 96},
      {"e8g8", 1, 1, 1, 1}, {"e8g8", 1, 2, 95, 97},  {"e8c8", 1, 2, 2, 2}, {"e8c8", 1, -1, 95, 93},
  };
  for (const Case& c : cases) {
    user_moves_last = -1;
    if (c.offered > 0) {
      user_moves_from[0] = user_moves_to[0] = c.offered;
      user_moves_last = 0;
    }
    const Parsed p = parse(c.line, c.colour);
    EXPECT_EQ(p.from, c.from) << c.line << " offered " << c.offered;
    EXPECT_EQ(p.to, c.to) << c.line << " offered " << c.offered;
  }
  user_moves_last = -1;
}

TEST(ParseMove, HelpPrintsItsTextAndGivesNoMove) {
  ::testing::internal::CaptureStdout();
  const Parsed p = parse("help me", 1);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(p.from, 0);
  EXPECT_EQ(p.to, 0);
  EXPECT_EQ(out,
            "\nEnter moves in algebraic notation, e.g e2e4\n"
            "For kingside castling, enter O-O\n"
            "For queenside castling, enter O-O-O\n\n"
            "To quit game, enter exit. Tolvane will then write the\n"
            "current game into a file, \"chess.txt\", then exit\n");
}

TEST(ParseMove, TimeEasyHardAndNew) {
  incremental = 1;
  move_count = 0;
  book_tries = 0;
  struct Case {
    const char* line;
    double time_left;
  } cases[] = {
      {"time 500", 5.0}, {"  time 30000", 300.0}, {"time -500", 0.0},
      {"time", 0.0},     {"time x", 0.0},         {"time 99999999999999999999", INT_MAX * 0.01},
  };
  for (const Case& c : cases) {
    time_left = -1;
    const Parsed p = parse(c.line, 1);
    EXPECT_DOUBLE_EQ(time_left, c.time_left) << c.line;
    EXPECT_DOUBLE_EQ(move_target, c.time_left * 0.03125 * (c.time_left < 16 ? 0.5 : 1) *
                                      (c.time_left < 8 ? 0.5 : 1))
        << c.line;
    EXPECT_EQ(p.from, 0) << c.line;
  }
  parse("easy", 1);
  EXPECT_EQ(ponder_enabled, 0);
  parse("hard", 1);
  EXPECT_EQ(ponder_enabled, 1);
  parse(" easy", 1);
  EXPECT_EQ(ponder_enabled, 0);
  parse("hardly", 1);
  EXPECT_EQ(ponder_enabled, 1);
  EXPECT_THROW(parse("new", 1), RestartGame);
  EXPECT_THROW(parse("  newgame", 1), RestartGame);
}

TEST(ReadNumber, HeldToItsRange) {
  EXPECT_EQ(read_number("40 5 0", 0, 1000), 40);
  EXPECT_EQ(read_number("  -3", -10, 10), -3);
  EXPECT_EQ(read_number("-3", 0, 10), 0);
  EXPECT_EQ(read_number("536870912", 0, 1000), 1000);
  EXPECT_EQ(read_number("99999999999999999999999", 0, INT_MAX), INT_MAX);
  EXPECT_EQ(read_number("-99999999999999999999999", INT_MIN, 0), INT_MIN);
  EXPECT_EQ(read_number("", 0, 10), 0);
  EXPECT_EQ(read_number("2:30", 0, 10), 2);
}

}  // namespace
}  // namespace tolvane
