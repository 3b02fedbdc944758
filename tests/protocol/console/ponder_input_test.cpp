#include "protocol/console/ponder_input.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "board/thread_board.h"
#include "core/state.h"
#include "engine_game/user_moves.h"
#include "platform/clock.h"
#include "platform/console_input.h"
#include "protocol/console/console_line.h"
#include "protocol/console/game_record.h"
#include "search/search_poll.h"
#include "support/position.h"

namespace tolvane {
namespace {

// The engine (White) has played 1. e4; the prediction e7e5 (85 -> 65) is on offer.
class PonderInput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::set_position("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR", 1));
    bd.ply = 1;
    list_user_moves();
    ponder_from = 85;
    ponder_to = 65;
    pondering = 1;
    predicting = 0;
    ponder_enabled = 1;
    search_stop = 0;
    move_count = 2;  // raised by one for the ponder search after the engine's first move
    ponder_search_running = 1;
    move_target = 100;
    clock_mark = read_clock_ms();
    bd.nodes = 12345;
    elapsed = 3;
    opponent_move_text[1][0] = '\0';
  }
  void TearDown() override {
    use_input_fd(0);
    if (file_ != nullptr) std::fclose(file_);
    ponder_search_running = 0;
    pondering = 0;
    search_stop = 0;
    ponder_from = ponder_to = 0;
  }
  // Runs one poll with the given lines waiting; returns what it printed.
  std::string poll_with(const std::string& lines) {
    file_ = std::tmpfile();
    std::fputs(lines.c_str(), file_);
    std::fflush(file_);
    std::rewind(file_);
    use_input_fd(fileno(file_));
    ::testing::internal::CaptureStdout();
    poll_ponder_input();
    return ::testing::internal::GetCapturedStdout();
  }
  // The next line left unread, or "" at the end.
  std::string next_line() {
    char line[LINE_SIZE];
    return read_line_or_end(line) ? line : "";
  }
  FILE* file_ = nullptr;
};

TEST_F(PonderInput, PredictedMoveIsAPonderHit) {
  EXPECT_EQ(poll_with("e7e5\nrest\n"), "0 0 0 0 ?\n");
  EXPECT_EQ(pondering, 0);
  EXPECT_EQ(move_count, 3);
  EXPECT_EQ(search_stop, 0);
  EXPECT_EQ(bd.nodes, 0);
  EXPECT_EQ(elapsed, 0);
  EXPECT_STREQ(opponent_move_text[1], "e7e5");
  EXPECT_EQ(next_line(), "rest");
}

// The search's poll reaches the opponent's input only through the hook the protocol installs:
// without it a ponder poll reads nothing, with it the predicted move is a ponder hit.
TEST_F(PonderInput, SearchPollReachesTheInputThroughTheInstalledHook) {
  void (*const installed)() = ponder_poll;
  ponder_poll = no_ponder_poll;
  file_ = std::tmpfile();
  std::fputs("e7e5\n", file_);
  std::fflush(file_);
  std::rewind(file_);
  use_input_fd(fileno(file_));
  poll_during_search();
  EXPECT_EQ(pondering, 1);
  install_ponder_poll();
  ::testing::internal::CaptureStdout();
  poll_during_search();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "0 0 0 0 ?\n");
  EXPECT_EQ(pondering, 0);
  EXPECT_EQ(move_count, 3);
  EXPECT_GT(bd.move_top, bd.ply * PLY_BLOCK);  // White's quiet moves were generated as well
  ponder_poll = installed;
}

TEST_F(PonderInput, EmptyLineAcceptsThePrediction) {
  EXPECT_EQ(poll_with("\n"), "You're playing e7e5? Ok..\n0 0 0 0 ?\n");
  EXPECT_EQ(pondering, 0);
  EXPECT_STREQ(opponent_move_text[1], "e7e5");
}

TEST_F(PonderInput, LateHitMovesAtOnceWhenPondering) {
  clock_mark = read_clock_ms() - 3000;
  move_target = 1;
  EXPECT_EQ(poll_with("e7e5\n"), "making move straight away..\n0 0 0 0 ?\n");
  EXPECT_EQ(search_stop, 1);
  EXPECT_EQ(pondering, 0);
}

TEST_F(PonderInput, AnotherMoveStopsThePonderSearch) {
  // Illegal and empty lines are passed over until a legal move comes.
  ponder_from = 0;
  EXPECT_EQ(poll_with("\ne7e4\nundo \nd7d5\nrest\n"), "");
  EXPECT_EQ(search_stop, 1);
  EXPECT_EQ(pondering, 1);
  EXPECT_EQ(user_from, 84);
  EXPECT_EQ(user_to, 64);
  EXPECT_STREQ(opponent_move_text[1], "d7d5");
  EXPECT_EQ(next_line(), "rest");
}

TEST_F(PonderInput, PredictedMoveWithAnotherPromotionPieceIsNoHit) {
  ASSERT_TRUE(testing::set_position("4k3/8/8/8/8/8/p7/4K3", 1));
  list_user_moves();
  ponder_from = 31;  // a2a1
  ponder_to = 21;
  poll_with("a2a1n\n");
  EXPECT_EQ(search_stop, 1);
  EXPECT_EQ(pondering, 1);
  EXPECT_EQ(promotion_piece, B_KNIGHT);
  promotion_piece = B_QUEEN;
}

TEST_F(PonderInput, UndoWords) {
  for (const char* word : {"undo", "UNDO", "remove", "REMOVE"}) {
    search_stop = 0;
    poll_with(std::string(word) + "\n");
    EXPECT_EQ(search_stop, 2) << word;
    EXPECT_EQ(pondering, 1) << word;
    std::fclose(file_);
    file_ = nullptr;
  }
}

TEST_F(PonderInput, NothingIsReadWhileStoppedPredictingOrWithoutInput) {
  search_stop = 1;
  poll_with("e7e5\n");
  EXPECT_EQ(next_line(), "e7e5");
  std::fclose(file_);
  file_ = nullptr;
  search_stop = 0;
  predicting = 1;
  poll_with("e7e5\n");
  EXPECT_EQ(next_line(), "e7e5");
  EXPECT_EQ(pondering, 1);
  predicting = 0;
  // An open pipe with nothing in it: the poll returns at once.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  use_input_fd(fds[0]);
  poll_ponder_input();
  EXPECT_EQ(search_stop, 0);
  EXPECT_EQ(pondering, 1);
  close(fds[0]);
  close(fds[1]);
}

TEST_F(PonderInput, EasyWaitsForTheLineAtTheFirstPoll) {
  ponder_enabled = 0;
  ponder_from = 0;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t writer = fork();
  if (writer == 0) {
    usleep(200 * 1000);
    if (write(fds[1], "d7d5\n", 5) != 5) _exit(1);
    _exit(0);
  }
  close(fds[1]);
  use_input_fd(fds[0]);
  poll_ponder_input();  // returns only once the move has come
  EXPECT_EQ(search_stop, 1);
  EXPECT_EQ(user_from, 84);
  close(fds[0]);
  waitpid(writer, nullptr, 0);
  ponder_enabled = 1;
}

}  // namespace
}  // namespace tolvane
