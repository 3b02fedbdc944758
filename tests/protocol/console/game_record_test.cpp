#include "protocol/console/game_record.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/state.h"
#include "support/run_program.h"

namespace tolvane {
namespace {

const char* const TAGS_ENGINE_WHITE =
    "[Event \"\"]\n[Site  \"\"]\n[Date \"\"]\n[White \"Tolvane vK.E.W 0.10\"]\n[Black \"\"]\n"
    "[Result \"\"]\n";
const char* const TAGS_ENGINE_BLACK =
    "[Event \"\"]\n[Site  \"\"]\n[Date \"\"]\n[White \"\"]\n[Black \"Tolvane vK.E.W 0.10\"]\n"
    "[Result \"\"]\n";

TEST(GameRecord, EnginePlayingWhiteLeadsEachLine) {
  const std::string path = testing::make_temp_dir() + "/chess.txt";
  engine_colour = 1;
  ponder_search_running = 0;
  move_count = 0;
  ASSERT_TRUE(write_game_record(path.c_str()));
  EXPECT_EQ(testing::read_file(path), TAGS_ENGINE_WHITE);
  // Two full moves: e2e4 e7e5, g1f3 b8c6 (internal squares of the engine's White board).
  move_count = 1;
  record_engine_move(35, 55);
  record_opponent_move(85, 65);
  move_count = 2;
  record_engine_move(27, 46);
  record_opponent_move(92, 73);
  ASSERT_TRUE(write_game_record(path.c_str()));
  EXPECT_EQ(testing::read_file(path),
            std::string(TAGS_ENGINE_WHITE) + "1. e2e4 e7e5\n2. g1f3 b8c6\n");
  // The third engine move with the ponder search running: the reply read during it goes to
  // pair 3, and the record still ends with the moves completed (three lines).
  move_count = 3;
  record_engine_move(36, 56);
  move_count = 4;
  ponder_search_running = 1;
  record_opponent_move(84, 64);
  ASSERT_TRUE(write_game_record(path.c_str()));
  EXPECT_EQ(testing::read_file(path),
            std::string(TAGS_ENGINE_WHITE) + "1. e2e4 e7e5\n2. g1f3 b8c6\n3. f2f4 d7d5\n");
  ponder_search_running = 0;
}

TEST(GameRecord, EnginePlayingBlackFollowsTheOpponent) {
  const std::string path = testing::make_temp_dir() + "/chess.txt";
  engine_colour = 2;
  ponder_search_running = 0;
  move_count = 0;
  record_opponent_first_move(84, 64);  // e2e4 on the turned board
  move_count = 1;
  record_engine_move(34, 54);  // e7e5
  move_count = 2;              // the ponder search: move_count raised by one
  ponder_search_running = 1;
  record_opponent_move(92, 73);  // g1f3
  ponder_search_running = 0;
  move_count = 1;
  ASSERT_TRUE(write_game_record(path.c_str()));
  EXPECT_EQ(testing::read_file(path), std::string(TAGS_ENGINE_BLACK) + "1. e2e4 e7e5\n");
  move_count = 2;
  record_engine_move(27, 46);  // b8c6
  ASSERT_TRUE(write_game_record(path.c_str()));
  EXPECT_EQ(testing::read_file(path),
            std::string(TAGS_ENGINE_BLACK) + "1. e2e4 e7e5\n2. g1f3 b8c6\n");
}

TEST(GameRecord, NoEarlierTextStandsInForAMissingReply) {
  const std::string path = testing::make_temp_dir() + "/chess.txt";
  engine_colour = 1;
  ponder_search_running = 0;
  move_count = 1;
  record_engine_move(35, 55);
  record_opponent_move(85, 65);
  // The move is taken back and played again; the reply has not come yet.
  move_count = 0;
  forget_opponent_reply();
  move_count = 1;
  record_engine_move(34, 54);
  ASSERT_TRUE(write_game_record(path.c_str()));
  EXPECT_EQ(testing::read_file(path), std::string(TAGS_ENGINE_WHITE) + "1. d2d4 \n");
  EXPECT_FALSE(write_game_record("/nonexistent-dir/chess.txt"));
}

}  // namespace
}  // namespace tolvane
