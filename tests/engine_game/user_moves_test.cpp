#include "engine_game/user_moves.h"

#include <gtest/gtest.h>

#include "board/thread_board.h"
#include "core/state.h"
#include "protocol/console/console_line.h"
#include "support/position.h"

namespace tolvane {
namespace {

void offer(std::initializer_list<std::pair<int, int>> moves) {
  user_moves_last = -1;
  for (auto [f, t] : moves) {
    ++user_moves_last;
    user_moves_from[user_moves_last] = f;
    user_moves_to[user_moves_last] = t;
  }
}

bool legal(int from, int to) {
  user_from = from;
  user_to = to;
  return is_user_move_legal() == 1;
}

TEST(UserMoveList, StartPositionForTheEngineAsBlack) {
  engine_colour = 2;
  testing::init_engine();
  bd.ply = 1;
  list_user_moves();
  EXPECT_EQ(user_moves_last, 19);
  for (int i = 0; i <= 19; ++i) {
    EXPECT_TRUE(bd.board[user_moves_from[i]] & BLACK_BIT) << i;
    EXPECT_GT(user_moves_from[i], 4) << i;
  }
  // e2e4 on the turned board is 84 -> 64.
  user_from = 84;
  user_to = 64;
  EXPECT_EQ(is_user_move_legal(), 1);
}

TEST(UserMoveList, OpponentCastlingsFromTheBoardAlone) {
  struct Case {
    const char* fen;
    int colour, second_last, last;  // 0 where no code is expected
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/4K3", 1, 1, 2},
      {"4k3/8/8/8/8/8/8/R3K2R", 2, 4, 3},
      {"r3k1nr/8/8/8/8/8/8/4K3", 1, 0, 2},  // king side blocked
      {"rn2k2r/8/8/8/8/8/8/4K3", 1, 0, 1},  // queen side blocked
      {"4k3/8/8/8/8/8/8/R3K1NR", 2, 0, 4},
      {"r3k2r/8/8/8/8/8/8/4K3", 2, 0, 0},    // e8 is not the opponent's king square
      {"r3k2r/8/8/8/8/8/5Q2/4K3", 1, 1, 2},  // attacked squares do not matter
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(testing::set_position(c.fen, c.colour));
    bd.ply = 1;
    list_user_moves();
    ASSERT_GE(user_moves_last, 1) << c.fen;
    const int last = user_moves_from[user_moves_last];
    const int before = user_moves_from[user_moves_last - 1];
    if (c.last == 0) {
      EXPECT_GT(last, 4) << c.fen;
    } else {
      EXPECT_EQ(last, c.last) << c.fen;
      EXPECT_EQ(user_moves_to[user_moves_last], c.last) << c.fen;
    }
    if (c.second_last == 0) {
      EXPECT_GT(before, 4) << c.fen;
    } else {
      EXPECT_EQ(before, c.second_last) << c.fen;
    }
  }
}

TEST(UserMoveList, PinnedPieceMayMove) {
  // The Black knight on e7 is pinned by the rook on e1; moving it is still accepted.
  ASSERT_TRUE(testing::set_position("4k3/4n3/8/8/8/8/8/K3R3", 1));
  bd.ply = 1;
  list_user_moves();
  user_from = 85;  // e7
  user_to = 66;    // f5
  EXPECT_EQ(is_user_move_legal(), 1);
  user_from = 85;
  user_to = 75;  // e6: not a knight move
  EXPECT_EQ(is_user_move_legal(), 0);
  user_from = 55;  // an empty square
  user_to = 65;
  EXPECT_EQ(is_user_move_legal(), 0);
}

TEST(UserMoveLegality, OnlyListedMovesAndCastlingTwoSteps) {
  offer({});
  EXPECT_FALSE(legal(0, 0));
  EXPECT_FALSE(legal(85, 65));
  offer({{85, 65}, {92, 73}});
  EXPECT_TRUE(legal(85, 65));
  EXPECT_TRUE(legal(92, 73));
  EXPECT_FALSE(legal(85, 75));
  EXPECT_FALSE(legal(0, 0));
  // A castling code in the list accepts the code and the king's two-step in coordinates.
  struct Case {
    int code, from, to;
  } steps[] = {{1, 95, 97}, {2, 95, 93}, {3, 94, 92}, {4, 94, 96}};
  for (const Case& c : steps) {
    offer({{c.code, c.code}});
    EXPECT_TRUE(legal(c.code, c.code)) << c.code;
    EXPECT_TRUE(legal(c.from, c.to)) << c.code;
    for (const Case& other : steps)
      if (other.code != c.code) {
        EXPECT_FALSE(legal(other.from, other.to)) << c.code;
      }
  }
  offer({{0, 0}});  // an entry with from-square 0 accepts nothing
  EXPECT_FALSE(legal(0, 0));
}

TEST(ApplyUserMove, OpponentCastlings) {
  struct Case {
    const char* fen;
    int colour, code;
    const char* after;
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/4K3", 1, 1, "r4rk1/8/8/8/8/8/8/4K3"},
      {"r3k2r/8/8/8/8/8/8/4K3", 1, 2, "2kr3r/8/8/8/8/8/8/4K3"},
      {"4k3/8/8/8/8/8/8/R3K2R", 2, 3, "4k3/8/8/8/8/8/8/R4RK1"},
      {"4k3/8/8/8/8/8/8/R3K2R", 2, 4, "4k3/8/8/8/8/8/8/2KR3R"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(testing::set_position(c.after, c.colour));
    Piece expected[BOARD_CELLS];
    for (int s = 0; s < BOARD_CELLS; ++s) expected[s] = bd.board[s];
    ASSERT_TRUE(testing::set_position(c.fen, c.colour));
    apply_user_move(c.code, c.code);
    for (int s = 21; s <= 98; ++s) EXPECT_EQ(bd.board[s], expected[s]) << c.code << " square " << s;
  }
}

TEST(ApplyUserMove, PromotionsAndTheEngineCastling) {
  ASSERT_TRUE(testing::set_position("4k3/8/8/8/8/8/4p3/K7", 1));
  promotion_piece = B_KNIGHT;
  apply_user_move(35, 25);
  EXPECT_EQ(bd.board[25], B_KNIGHT);
  EXPECT_EQ(bd.board[35], EMPTY);
  ASSERT_TRUE(testing::set_position("4k3/P7/8/8/8/8/8/K7", 1));
  apply_user_move(81, 91);
  EXPECT_EQ(bd.board[91], W_QUEEN);
  ASSERT_TRUE(testing::set_position("4k3/8/8/8/8/8/8/4K2R w K", 1));
  castle_rights = 1;
  apply_user_move(CASTLE_WK, CASTLE_WK);
  EXPECT_EQ(bd.board[27], W_KING);
  EXPECT_EQ(bd.board[26], W_ROOK);
  EXPECT_EQ(castle_rights, 0);
  // An ordinary move overwrites the target.
  ASSERT_TRUE(testing::set_position("4k3/8/8/8/8/8/3r4/3QK3", 1));
  apply_user_move(34, 24);
  EXPECT_EQ(bd.board[24], B_ROOK);
  promotion_piece = B_QUEEN;
}

}  // namespace
}  // namespace tolvane
