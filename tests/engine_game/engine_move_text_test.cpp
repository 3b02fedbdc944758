#include "engine_game/engine_move_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/board.h"
#include "core/state.h"

namespace tolvane {
namespace {

TEST(MoveText, OrdinarySquaresForBothColours) {
  struct Case {
    int colour, from, to;
    const char* text;
  };
  const Case cases[] = {
      {1, 35, 55, "e2e4"}, {2, 84, 64, "e2e4"}, {1, 21, 98, "a1h8"}, {2, 21, 98, "h8a1"},
      {1, 98, 21, "h8a1"}, {2, 28, 91, "a8h1"}, {1, 87, 97, "g7g8"}, {2, 32, 22, "g7g8"},
  };
  for (const Case& c : cases) {
    engine_colour = c.colour;
    EXPECT_STREQ(move_text(c.from, c.to), c.text) << c.colour << " " << c.from << "-" << c.to;
  }
  engine_colour = 1;
}

TEST(MoveText, CastleCodesAndZero) {
  struct Case {
    int from;
    const char* text;
  };
  const Case cases[] = {
      {1, "e8g8"},         {2, "e8c8"},         {3, "e1g1"},         {4, "e1c1"},
      {CASTLE_WK, "e1g1"}, {CASTLE_WQ, "e1c1"}, {CASTLE_BK, "e8g8"}, {CASTLE_BQ, "e8c8"},
  };
  for (int colour : {1, 2}) {
    engine_colour = colour;
    for (const Case& c : cases) EXPECT_STREQ(move_text(c.from, c.from), c.text) << c.from;
    EXPECT_STREQ(move_text(0, 55), "?");
    EXPECT_STREQ(move_text(0, 0), "?");
  }
  engine_colour = 1;
}

TEST(MoveText, SharedBufferIsOverwrittenAndKeptForOtherCodes) {
  engine_colour = 1;
  const char* first = move_text(35, 55);
  const std::string first_text = first;
  const char* second = move_text(22, 43);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first_text, "e2e4");
  EXPECT_STREQ(first, "b1c3");
  EXPECT_NE(move_text(0, 0), second);  // "?" is a text of its own
  EXPECT_STREQ(second, "b1c3");
  // Another value above 128 leaves the previous text as it was.
  EXPECT_EQ(move_text(133, 133), second);
  EXPECT_STREQ(move_text(200, 5), "b1c3");
  move_text(CASTLE_WQ, CASTLE_WQ);
  EXPECT_STREQ(move_text(140, 0), "e1c1");
  // A colour other than 1 and 2 leaves the letters alone.
  engine_colour = 3;
  EXPECT_STREQ(move_text(35, 55), "e1c1");
  engine_colour = 1;
  // Values outside the playing squares give some text and never overrun the buffers.
  for (int v : {-2147483647 - 1, -5, 5, 20, 99, 128})
    EXPECT_LE(std::strlen(move_text(v, v)), 4u) << v;
}

}  // namespace
}  // namespace tolvane
