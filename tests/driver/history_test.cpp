#include "driver/history.h"

#include <gtest/gtest.h>

#include <cstring>

#include "board/setup.h"
#include "board/thread_board.h"
#include "core/state.h"
#include "engine_game/user_moves.h"
#include "support/position.h"

namespace tolvane {
namespace {

// Puts a position on the board and makes the verdict's search-depth guard pass.
void place(const char* fen, int colour) {
  ASSERT_TRUE(testing::set_position(fen, colour)) << fen;
  bd.ply = 1;
  bd.horizon = 10;
}

TEST(PositionHistory, StartPositionText) {
  engine_colour = 1;
  testing::init_engine();
  history_count = 0;
  push_position();
  EXPECT_EQ(history_count, 1);
  EXPECT_STREQ(position_history[1],
               "%21I1J1K1L1M1K1J1I3N1N1N1N1N1N1N1N43Q1Q1Q1Q1Q1Q1Q1Q3R1S1T1U1V1T1S1R");
  EXPECT_STREQ(position_history[0], "");
}

TEST(PositionHistory, FiveHundredAndOnePushesDropTheOldest) {
  testing::init_engine();
  history_count = 0;
  // Push i shows the bits of i as Black pawns on nine squares: 501 different positions.
  const Square marks[9] = {41, 42, 43, 44, 45, 46, 47, 48, 51};
  char second[POSITION_TEXT_SIZE] = "", last[POSITION_TEXT_SIZE] = "";
  for (int i = 0; i < 501; ++i) {
    for (int b = 0; b < 9; ++b) bd.board[marks[b]] = (i >> b) & 1 ? B_PAWN : EMPTY;
    push_position();
    if (i == 1) position_text(second);
    if (i == 500) position_text(last);
  }
  EXPECT_EQ(history_count, 500);
  EXPECT_STREQ(position_history[1], second);
  EXPECT_STREQ(position_history[500], last);
}

TEST(PositionHistory, RepetitionsCountTheWindowBelowTheNewestEntry) {
  testing::init_engine();
  char start[POSITION_TEXT_SIZE];
  position_text(start);
  char other[POSITION_TEXT_SIZE];
  std::strcpy(other, "%21I");  // a text no real board gives here
  history_count = 0;
  auto push_text = [](const char* t) { std::strcpy(position_history[++history_count], t); };
  // Entries 1..3 equal the board; 4..200 differ; 201 (newest) equals it too.
  for (int i = 1; i <= 200; ++i) push_text(i <= 3 ? start : other);
  push_text(start);
  // Entries 1..3 are more than 127 below the newest: not counted, nor is the newest.
  EXPECT_EQ(count_repetitions(), 0);

  history_count = 0;
  for (int i = 1; i <= 130; ++i) push_text(other);
  for (int i = 0; i < 3; ++i) push_text(start);
  push_text(start);  // newest: never compared
  EXPECT_EQ(count_repetitions(), 3);
  // The oldest entry inside the window is history_count - 127.
  history_count = 0;
  push_text(start);
  for (int i = 0; i < 126; ++i) push_text(other);
  push_text(other);  // newest
  EXPECT_EQ(history_count, 128);
  EXPECT_EQ(count_repetitions(), 1);
  push_text(other);
  EXPECT_EQ(count_repetitions(), 0);
}

TEST(Undo, AtTheStartOfTheHistoryChangesNothing) {
  engine_colour = 1;
  testing::init_engine();
  history_count = 0;
  bd.board[35] = EMPTY;  // the engine's first move e2e4, pushed as the only entry
  bd.board[55] = W_PAWN;
  push_position();
  move_count = 1;
  ::testing::internal::CaptureStdout();
  undo_move();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "couldn't undo a move - at start of game\n");
  EXPECT_EQ(history_count, 1);
  EXPECT_EQ(move_count, 1);
  EXPECT_EQ(bd.board[55], W_PAWN);
}

TEST(Undo, RestoresThePositionBeforeTheLastFullMove) {
  // The engine plays Black: the pregame loop entered the start position, then the position
  // after 1. e4 e5 (the engine's first move) was pushed.
  ASSERT_TRUE(testing::set_position(testing::START_FEN, 2));
  Piece start[BOARD_CELLS];
  for (int s = 0; s < BOARD_CELLS; ++s) start[s] = bd.board[s];
  history_count = 0;
  push_position();
  ASSERT_TRUE(testing::set_position("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR", 2));
  push_position();
  move_count = 1;
  bd.ply = 1;
  undo_move();
  EXPECT_EQ(history_count, 1);
  EXPECT_EQ(move_count, 0);
  for (int s = 0; s < BOARD_CELLS; ++s) EXPECT_EQ(bd.board[s], start[s]) << s;
  EXPECT_EQ(bd.white_king_sq, 24);
  EXPECT_EQ(bd.black_king_sq, 94);
  EXPECT_EQ(user_moves_last, 19);  // the opponent's 20 opening moves again
}

TEST(MaterialVerdict, Table) {
  struct Case {
    const char* fen;  // real position; the engine plays White unless colour says otherwise
    int colour;
    int verdict;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/4K3", 1, 1},      // K v K
      {"4k3/8/8/8/8/8/8/3NK3", 1, 1},     // K+N v K
      {"4k3/8/8/8/8/8/8/2NNK3", 1, 1},    // K+N+N v K
      {"2nnk3/8/8/8/8/8/8/4K3", 1, 1},    // K v K+N+N
      {"2nnk3/8/8/8/8/8/8/4K3", 2, 1},    // the same with the engine as Black
      {"3nk3/8/8/8/8/8/8/2NNK3", 1, 3},   // engine K+N+N v K+N: Black cannot win
      {"2nnk3/8/8/8/8/8/8/3NK3", 1, 2},   // engine K+N v K+N+N: White cannot win
      {"3bk3/8/8/8/8/8/8/3BK3", 1, 1},    // K+B v K+B
      {"3rk3/8/8/8/8/8/8/3BK3", 1, 2},    // K+B v K+R
      {"3bk3/8/8/8/8/8/8/3RK3", 1, 3},    // K+R v K+B
      {"3rk3/8/8/8/8/8/8/3RK3", 1, 0},    // K+R v K+R
      {"4k3/8/8/8/8/8/4P3/3BK3", 1, 0},   // K+B+P v K: pawns are never insufficient
      {"4k3/8/8/8/8/8/8/2BBK3", 1, 0},    // two bishops are "other"
      {"4k3/4p3/8/8/8/8/8/4K3", 1, 0},    // K v K+P
      {"2nnk3/8/8/8/8/8/8/2NNK3", 1, 0},  // K+N+N v K+N+N
      {"3nk3/8/8/8/8/8/8/1QNNK3", 1, 3},  // other v K+N
  };
  for (const Case& c : cases) {
    place(c.fen, c.colour);
    EXPECT_EQ(material_verdict(), c.verdict) << c.fen << " colour " << c.colour;
  }
}

TEST(MaterialVerdict, NothingNearTheHorizon) {
  place("4k3/8/8/8/8/8/8/4K3", 1);
  bd.ply = 7;
  bd.horizon = 10;
  EXPECT_EQ(material_verdict(), 0);
  bd.ply = 5;
  EXPECT_EQ(material_verdict(), 1);
}

}  // namespace
}  // namespace tolvane
