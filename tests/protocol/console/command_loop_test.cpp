#include "protocol/console/command_loop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "board/board.h"
#include "board/setup.h"
#include "board/thread_board.h"
#include "core/state.h"
#include "engine_game/position_history.h"
#include "platform/console_input.h"
#include "protocol/console/game_record.h"
#include "protocol/console/time_budget.h"
#include "support/position.h"

namespace tolvane {
namespace {

// Runs the pregame loop over scripted lines (which must end it).
void run_pregame(const std::string& text) {
  testing::init_engine();
  history_count = 0;
  move_count = 0;
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::fputs(text.c_str(), file);
  std::fflush(file);
  std::rewind(file);
  use_input_fd(fileno(file));
  pregame_loop();
  use_input_fd(0);
  std::fclose(file);
}

TEST(Level, ClockSettings) {
  struct Case {
    const char* line;
    int incremental, moves, minutes, seconds, increment;
    double time_left, move_target;
  } cases[] = {
      {"level 40 5 0", 0, 40, 5, 0, 3, 300, 7},
      {"level 0 2 12", 1, 120, 2, 0, 12, 120, -1},
      // A base of minutes and seconds: front ends send thirty seconds as 0:30.
      {"level 0 2:30 12", 1, 120, 2, 30, 12, 150, -1},
      {"level 40 0:30 0", 0, 40, 0, 30, 3, 30, 0},
      {"level 40 1:30 0", 0, 40, 1, 30, 3, 90, 2},
      {"level 0 0:20 0.1", 1, 120, 0, 20, 0, 20, -1},
      {"level 0 3: 1", 1, 120, 3, 0, 1, 180, -1},
      {"level 0 3:x 1", 1, 120, 3, 0, 1, 180, -1},
      {"level 0 1:99 1", 1, 120, 1, LEVEL_SECONDS_MAX, 1, 60 + LEVEL_SECONDS_MAX, -1},
      {"level 40 25 0", 0, 40, 25, 0, 3, 1500, 37},
      {"level -1 536870912 0", 1, 120, LEVEL_MINUTES_MAX, 0, 0, LEVEL_MINUTES_MAX * 60.0, -1},
      {"level 99999999999 1 0", 0, LEVEL_MOVES_MAX, 1, 0, 3, 60, 0},
      {"level 40 0 0", 0, 40, 0, 0, 3, 0, 0},
      {"level 40", 0, 40, 5, 7, 3, 307, 7},     // missing base: kept
      {"level 0 7", 1, 120, 7, 0, 3, 420, -1},  // missing increment: kept
      {"level", 1, 60, 5, 7, 3, -1, -1},        // nothing read: nothing changed
      {"levelx", 1, 60, 5, 7, 3, -1, -1},
      {"level x 1 2", 1, 60, 5, 7, 3, -1, -1},
  };
  for (const Case& c : cases) {
    incremental = 1;
    level_moves = 60;
    level_minutes = 5;
    level_seconds = 7;
    level_increment = 3;
    time_left = -1;
    move_target = -1;
    set_level(c.line);
    EXPECT_EQ(incremental, c.incremental) << c.line;
    EXPECT_EQ(level_moves, c.moves) << c.line;
    EXPECT_EQ(level_minutes, c.minutes) << c.line;
    EXPECT_EQ(level_seconds, c.seconds) << c.line;
    EXPECT_EQ(level_increment, c.increment) << c.line;
    EXPECT_DOUBLE_EQ(time_left, c.time_left) << c.line;
    EXPECT_DOUBLE_EQ(move_target, c.move_target) << c.line;
    // The budget from any of these settings stays finite.
    move_count = 0;
    set_time_budget();
    EXPECT_TRUE(move_target == move_target && move_target < 1e300) << c.line;
  }
  level_moves = 60;
  level_minutes = 5;
  level_seconds = 0;
  level_increment = 0;
  incremental = 1;
  time_left = 0;
}

TEST(Pregame, GoLetsTheEngineMoveFirst) {
  struct Case {
    const char* script;
    int colour;
  } cases[] = {
      {"go\n", 1},
      {"black\ngo\n", 2},
      {"white\ngo\n", 1},
      {"white \nblack\ngo\n", 2},  // "white " is not the command
      {"level 40 5 0\ntime 100\notim 100\nhard\ngo\n", 1},
  };
  for (const Case& c : cases) {
    run_pregame(c.script);
    EXPECT_EQ(engine_colour, c.colour) << c.script;
    EXPECT_EQ(bd.board[c.colour == 1 ? 25 : 24], W_KING) << c.script;
  }
  run_pregame("easy\ngo\n");
  EXPECT_EQ(ponder_enabled, 0);
  run_pregame("hard\ngo\n");
  EXPECT_EQ(ponder_enabled, 1);
}

TEST(Pregame, FirstLegalMoveStartsTheGameWithTheEngineAsBlack) {
  run_pregame("xboard\nprotover 1\nundo\ne2e5\n   e2e4\n");
  EXPECT_EQ(engine_colour, 2);
  EXPECT_EQ(bd.board[84], EMPTY);
  EXPECT_EQ(bd.board[64], B_PAWN);
  EXPECT_STREQ(opponent_move_text[1], "e2e4");
  // The start position entered the history once, not once for every line that was not a
  // command.
  EXPECT_EQ(history_count, 1);
  setup_board();
  char start[POSITION_TEXT_SIZE];
  position_text(start);
  EXPECT_STREQ(position_history[1], start);
}

}  // namespace
}  // namespace tolvane
