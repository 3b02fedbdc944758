#include "book/book_word.h"

#include <gtest/gtest.h>

#include "core/state.h"
#include "engine_game/user_moves.h"

namespace tolvane {
namespace {

TEST(BookWord, ReadsTheFirstWordAsAMoveOnly) {
  engine_colour = 1;
  // The game's current opponent list offers castling e8g8: a book word does not see it.
  user_moves_from[0] = user_moves_to[0] = 1;
  user_moves_last = 0;
  struct Case {
    const char* text;
    int from, to, promotion;
  } cases[] = {
      {"e8g8", 95, 97, B_QUEEN}, {"O-O e7e5", 1, 1, -1},
      {"O-O-O", 2, 2, -1},       {"e2e1n and so on", 35, 25, B_KNIGHT},
      {"quit", 0, 0, -1},        {"", 0, 0, -1},
      {"e2", 0, 0, -1},
  };
  for (const Case& c : cases) {
    int from = -1, to = -1;
    promotion_piece = B_ROOK;
    read_book_word(c.text, &from, &to);
    EXPECT_EQ(from, c.from) << c.text;
    EXPECT_EQ(to, c.to) << c.text;
    if (c.promotion > 0) {
      EXPECT_EQ(promotion_piece, c.promotion) << c.text;
    }
  }
  EXPECT_EQ(user_moves_last, 0);
  user_moves_last = -1;
}

}  // namespace
}  // namespace tolvane
