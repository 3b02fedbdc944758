#include "driver/game_loop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "board/board.h"
#include "board/thread_board.h"
#include "core/state.h"
#include "driver/history.h"
#include "driver/startup.h"
#include "engine_game/position_history.h"
#include "engine_game/user_moves.h"
#include "hash/keys.h"
#include "platform/console_input.h"
#include "protocol/console/console_line.h"
#include "protocol/console/game_record.h"
#include "protocol/console/ponder_input.h"
#include "search/ordering.h"
#include "search/search_state.h"
#include "support/position.h"

namespace tolvane {
namespace {

class EngineMove : public ::testing::Test {
 protected:
  // A position in which the engine has just searched; far from any book move, so that no
  // learning file is written.
  void place(const char* fen, int colour) {
    ASSERT_TRUE(testing::set_position(fen, colour));
    move_count = 1;
    move_number = 1;
    last_book_move = -1000;
    history_count = 0;
    book_tries = 0;
    bd.ply = 1;
    bd.horizon = 10;
    tree.in_check[1] = 0;
    time_left = 0;
  }
  // Plays best_from/best_to; returns the printed lines, noting whether the game ended.
  std::string play(int from, int to) {
    best_from = from;
    best_to = to;
    ended = false;
    ::testing::internal::CaptureStdout();
    try {
      play_engine_move();
    } catch (const RestartGame&) {
      ended = true;
    }
    return ::testing::internal::GetCapturedStdout();
  }
  bool ended = false;
};

TEST_F(EngineMove, PrintsRecordsAndPreparesTheOpponentsTurn) {
  place(testing::START_FEN, 1);
  castle_rights = 3;
  EXPECT_EQ(play(35, 55), "CASTLE is 3\n1. ... e2e4\n");
  EXPECT_FALSE(ended);
  EXPECT_EQ(bd.board[55], W_PAWN);
  EXPECT_EQ(bd.board[35], EMPTY);
  EXPECT_EQ(move_number, 2);
  EXPECT_EQ(last_from, 35);
  EXPECT_EQ(last_to, 55);
  EXPECT_STREQ(engine_move_text[1], "e2e4");
  EXPECT_EQ(history_count, 1);
  EXPECT_EQ(user_moves_last, 19);
}

// Each engine move adds the position after it (the opponent to move) to the game's positions
// that the search's repetition test reads, marked when a capture or pawn move led to it; an
// undo takes that position and the opponent's before it back.
TEST_F(EngineMove, AddsItsPositionToTheGamesPositionsAndUndoTakesItBack) {
  place("4k3/8/8/3p4/8/8/8/R3K3 w", 1);
  clear_game_positions();
  add_game_position(bd.hash_key, bd.hash_key, 1, true);
  play(21, 31);  // Ra2
  ASSERT_EQ(game_position_count, 2);
  EXPECT_EQ(game_positions[1].pieces, bd.hash_key);
  EXPECT_EQ(game_positions[1].side, 2);
  EXPECT_FALSE(game_positions[1].irreversible);
  EXPECT_EQ(game_reversible_from, 0);
  bd.board[31] = EMPTY;
  bd.board[51] = W_ROOK;  // Ra4, then Rxd5: a capture
  rebuild_piece_lists();
  play(51, 64);
  ASSERT_EQ(game_position_count, 3);
  EXPECT_TRUE(game_positions[2].irreversible);
  EXPECT_EQ(game_reversible_from, 2);
  history_count = 2;
  move_count = 2;
  undo_move();
  EXPECT_EQ(game_position_count, 1);
  EXPECT_EQ(game_reversible_from, 0);
  clear_game_positions();
}

TEST_F(EngineMove, CastlingRights) {
  struct Case {
    int colour, rights, from, to, after;
  } cases[] = {
      {1, 3, 28, 27, 2},  // king-side rook of the engine as White
      {1, 3, 21, 22, 1},  // queen-side rook
      {1, 2, 28, 27, 2},  // a cleared right stays cleared
      {1, 3, 25, 26, 0},  // king
      {2, 3, 21, 22, 2},  // the board is turned: 21 is the king-side corner as Black
      {2, 3, 28, 27, 1}, {1, 0, 28, 27, 0}, {1, 3, 22, 43, 3},  // a knight
  };
  for (const Case& c : cases) {
    place(c.colour == 1 ? "4k3/8/8/8/8/8/8/RN2K1NR" : "rn2k1nr/8/8/8/8/8/8/4K3", c.colour);
    if (c.colour == 2) {  // the engine's king stands on 24 when it plays Black
      bd.board[24] = EMPTY;
      bd.board[25] = W_KING;
    }
    castle_rights = c.rights;
    const std::string out = play(c.from, c.to);
    EXPECT_EQ(castle_rights, c.after) << c.from;
    EXPECT_EQ(out.substr(0, 12), "CASTLE is " + std::to_string(c.after) + "\n") << c.from;
  }
  // Away and back: the king-side right does not come back.
  place("4k3/8/8/8/8/8/8/R3K2R", 1);
  castle_rights = 3;
  play(28, 27);
  EXPECT_EQ(play(27, 28), "CASTLE is 2\n2. ... g1h1\n");
}

TEST_F(EngineMove, CastlingAndPromotion) {
  place("4k3/8/8/8/8/8/8/4K2R", 1);
  castle_rights = 1;
  EXPECT_EQ(play(CASTLE_WK, CASTLE_WK), "1. ... e1g1\n");
  EXPECT_EQ(castle_rights, 0);
  EXPECT_EQ(bd.board[27], W_KING);
  EXPECT_EQ(bd.board[26], W_ROOK);
  place("4k3/P7/8/8/8/8/8/4K3", 1);
  castle_rights = 0;
  EXPECT_EQ(play(81, 91), "CASTLE is 0\n1. ... a7a8q\n");
  EXPECT_EQ(bd.board[91], W_QUEEN);
  EXPECT_STREQ(engine_move_text[1], "a7a8");
}

TEST_F(EngineMove, NoLegalMove) {
  place("4k3/8/8/8/8/8/8/4K3", 1);
  castle_rights = 3;
  tree.in_check[1] = 1;
  EXPECT_EQ(play(0, 0), "CASTLE is 3\nresign\n");
  EXPECT_TRUE(ended);
  tree.in_check[1] = 0;
  EXPECT_EQ(play(0, 0), "CASTLE is 3\n1/2-1/2 {Stalemate}\n");
  EXPECT_TRUE(ended);
}

TEST_F(EngineMove, GameLengthLimit) {
  place("r3k3/8/8/8/8/8/8/R3K3", 1);
  castle_rights = 0;
  move_count = 400;
  EXPECT_EQ(play(21, 31), "CASTLE is 0\n1. ... a1a2\n");
  EXPECT_FALSE(ended);
  move_count = 401;
  EXPECT_EQ(play(31, 21), "CASTLE is 0\n2. ... a2a1\n1/2-1/2 {Draw by 50 moves rule}\n");
  EXPECT_TRUE(ended);
}

TEST_F(EngineMove, RepetitionOnTheFourthOccurrence) {
  place("r3k3/8/8/8/8/8/8/R3K3", 1);
  castle_rights = 0;
  bd.board[21] = EMPTY;
  bd.board[31] = W_ROOK;
  push_position();  // the position after a1a2 ...
  bd.board[31] = EMPTY;
  bd.board[21] = W_ROOK;
  push_position();  // ... and the newest entry, never compared
  bd.board[21] = EMPTY;
  bd.board[31] = W_ROOK;
  push_position();  // a1a2 again
  bd.board[31] = EMPTY;
  bd.board[21] = W_ROOK;
  push_position();                                        // newest
  EXPECT_EQ(play(21, 31), "CASTLE is 0\n1. ... a1a2\n");  // third time: two earlier entries
  EXPECT_FALSE(ended);
  bd.board[31] = EMPTY;
  bd.board[21] = W_ROOK;
  push_position();
  EXPECT_EQ(play(21, 31), "CASTLE is 0\n2. ... a1a2\n1/2-1/2 {Draw by repetition}\n");
  EXPECT_TRUE(ended);
}

TEST_F(EngineMove, InsufficientMaterialAfterTheMove) {
  place("4k3/8/8/8/8/8/3n4/1N2K3", 1);
  castle_rights = 0;
  // The knight takes the last Black piece: king and knight against king.
  EXPECT_EQ(play(22, 34), "CASTLE is 0\n1. ... b1d2\n1/2-1/2 {insufficient material}\n");
  EXPECT_TRUE(ended);
  // Near the horizon of the last search the material is not judged.
  place("4k3/8/8/8/8/8/3n4/1N2K3", 1);
  castle_rights = 0;
  bd.horizon = 5;
  play(22, 34);
  EXPECT_FALSE(ended);
}

class Prediction : public ::testing::Test {
 protected:
  void SetUp() override {
    // The engine (White) has played 1. e4 and its line continues with e7e5.
    ASSERT_TRUE(testing::set_position("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR", 1));
    bd.ply = 1;
    bd.horizon = 10;
    list_user_moves();
    for (int i = 0; i < MAX_PLIES; ++i) tree.pv_from[i][0] = tree.pv_from[i][1] = 0;
    tree.pv_from[1][0] = 35;
    tree.pv_to[1][0] = 55;
    tree.pv_from[1][1] = 85;
    tree.pv_to[1][1] = 65;
    last_book_move = -1000;
    move_count = 1;
    pondering = 1;
  }
  std::string predict() {
    ::testing::internal::CaptureStdout();
    predict_reply();
    return ::testing::internal::GetCapturedStdout();
  }
};

TEST_F(Prediction, KeptOnTheBoardOutOfBook) {
  book_tries = 0;
  EXPECT_EQ(predict(), "Assumed e7e5\n\nPlease enter your move (or just enter to play e7e5)\n");
  EXPECT_EQ(ponder_from, 85);
  EXPECT_EQ(bd.board[65], B_PAWN);
  EXPECT_EQ(bd.board[85], EMPTY);
  EXPECT_EQ(promotion_piece, B_QUEEN);
  take_back_prediction();
  EXPECT_EQ(bd.board[85], B_PAWN);
  EXPECT_EQ(bd.board[65], EMPTY);
}

TEST_F(Prediction, InBookOnlyThePromptWithAQuestionMark) {
  book_tries = 2;
  EXPECT_EQ(predict(), "\nPlease enter your move (or just enter to play ?)\n");
  EXPECT_EQ(ponder_from, 0);
  EXPECT_EQ(bd.board[85], B_PAWN);
  EXPECT_EQ(bd.board[65], EMPTY);
}

TEST_F(Prediction, KingMoveCarriesTheKingSquareAndIsTakenBackWhenItLeavesCheck) {
  // The Black king's predicted step onto a square the White rook covers comes off again.
  ASSERT_TRUE(testing::set_position("4k3/8/8/8/8/8/8/K4R2", 1));
  list_user_moves();
  tree.pv_from[1][1] = 95;  // e8
  tree.pv_to[1][1] = 96;    // f8, attacked by the rook on f1
  book_tries = 0;
  EXPECT_EQ(predict(), "\nPlease enter your move (or just enter to play ?)\n");
  EXPECT_EQ(bd.board[95], B_KING);
  EXPECT_EQ(bd.board[96], EMPTY);
  EXPECT_EQ(bd.black_king_sq, 95);
  EXPECT_EQ(ponder_from, 0);
  // A safe king step stays, with the king square; taking it back restores both.
  tree.pv_from[1][1] = 95;
  tree.pv_to[1][1] = 94;  // d8
  EXPECT_EQ(predict(), "Assumed e8d8\n\nPlease enter your move (or just enter to play e8d8)\n");
  EXPECT_EQ(bd.black_king_sq, 94);
  take_back_prediction();
  EXPECT_EQ(bd.black_king_sq, 95);
  EXPECT_EQ(bd.board[95], B_KING);
  EXPECT_EQ(bd.board[94], EMPTY);
}

TEST_F(Prediction, ShortSearchWhenTheLineHasNoReply) {
  tree.pv_from[1][1] = 0;
  book_tries = 0;
  const std::string out = predict();
  EXPECT_EQ(out.rfind("Assumed ", 0), 0u) << out;
  EXPECT_NE(ponder_from, 0);
  EXPECT_EQ(bd.horizon, 10);
  EXPECT_EQ(pondering, 1);
  EXPECT_EQ(tree.null_done[bd.ply], 0);
  take_back_prediction();
}

TEST(OpponentTurn, UndoThenAnotherMove) {
  // Engine White: 1. e4 (entry 1) e5 2. d4 (entry 2, on the board); the opponent asks for
  // an undo and answers 1. e4 with d5 instead.
  ASSERT_TRUE(testing::set_position("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR", 1));
  history_count = 0;
  push_position();
  ASSERT_TRUE(testing::set_position("rnbqkbnr/pppp1ppp/8/4p3/3PP3/8/PPP2PPP/RNBQKBNR", 1));
  push_position();
  bd.ply = 1;
  list_user_moves();
  move_count = 2;
  last_book_move = -1000;
  search_stop = 0;
  user_from = user_to = 0;
  FILE* file = std::tmpfile();
  std::fputs("junk\nundo\nd7d5\nrest\n", file);
  std::fflush(file);
  std::rewind(file);
  use_input_fd(fileno(file));
  opponent_turn();
  char line[LINE_SIZE];
  ASSERT_TRUE(read_line_or_end(line));
  EXPECT_STREQ(line, "rest");
  use_input_fd(0);
  std::fclose(file);
  EXPECT_EQ(move_count, 1);
  EXPECT_EQ(search_stop, 0);
  EXPECT_EQ(bd.board[64], B_PAWN);  // d5
  EXPECT_EQ(bd.board[84], EMPTY);
  EXPECT_EQ(bd.board[85], B_PAWN);  // e7 again
  EXPECT_EQ(bd.board[44], EMPTY);   // d4 taken back
  EXPECT_EQ(bd.board[34], W_PAWN);
  EXPECT_STREQ(opponent_move_text[1], "d7d5");
}

}  // namespace
}  // namespace tolvane
