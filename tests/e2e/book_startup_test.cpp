// Whole-program runs: the learning file and the compiled book at the start of a game.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "hash/keys.h"
#include "support/position.h"
#include "support/run_program.h"

namespace tolvane {
namespace {

TEST(BookStartup, MissingLearningFileIsReportedAtStart) {
  const std::string dir = testing::make_temp_dir();
  const auto r = testing::run_program(TOLVANE_BIN, {}, "", dir, 20);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err.rfind("Couldn't read learn file\n", 0), 0u) << r.err;
  std::filesystem::remove_all(dir);
}

TEST(BookStartup, DamagedLearningFileIsReadWithoutComplaint) {
  const std::string dir = testing::make_temp_dir();
  std::string junk = "-12\nnot a number\n99999999999999999999\n\n";
  junk += std::string(5000, '9') + "\n\x01\x02\xff\n-";
  testing::write_file(dir + "/learn.w", junk);
  // The engine searches with what the file left in the table, then replaces the file.
  const auto r = testing::run_program(TOLVANE_BIN, {}, "go\n", dir, 20);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err.find("Couldn't read learn file"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("\n1. ... "), std::string::npos) << r.out;
  EXPECT_EQ(testing::split_lines(testing::read_file(dir + "/learn.w")).size(), 40960u);
  std::filesystem::remove_all(dir);
}

TEST(BookStartup, TextBookIsCompiledForTheFirstGamesColour) {
  const std::string dir = testing::make_temp_dir();
  testing::write_file(dir + "/book.txt", "!\ne2e4 e7e5\nquit now\ng1f3 b8c6\n");
  const auto r = testing::run_program(TOLVANE_BIN, {}, "", dir, 20);
  EXPECT_EQ(r.status, 0);
  auto key = [](const char* fen) {
    EXPECT_TRUE(testing::set_position(fen, 1));
    return std::to_string(static_cast<std::int32_t>(hash_key.lo));
  };
  const std::string expected = key(testing::START_FEN) + "\ne2e4\n" +
                               key("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR") + "\ng1f3\n";
  EXPECT_EQ(testing::read_file(dir + "/book.w"), expected);
  EXPECT_FALSE(std::filesystem::exists(dir + "/book.b"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/chess.txt"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tolvane
