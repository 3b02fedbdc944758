// Whole-program runs: the named book steering the engine's first moves, and the learning
// file written during a game and read back by the next.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/thread_board.h"
#include "hash/keys.h"
#include "support/position.h"
#include "support/run_program.h"

namespace tolvane {
namespace {

// The key line of a real position with the engine playing colour.
std::string key_of(const char* fen, int colour) {
  EXPECT_TRUE(testing::set_position(fen, colour)) << fen;
  return std::to_string(static_cast<std::int32_t>(bd.hash_key.lo));
}

std::string record(const std::string& key, const char* move, int weight) {
  return key + "\n" + move + "\n" + std::to_string(weight) + "\n";
}

bool has_line(const std::string& out, const std::string& line) {
  for (const std::string& l : testing::split_lines(out))
    if (l == line) return true;
  return false;
}

int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class BookGame : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing::make_temp_dir(); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  testing::RunResult run(const std::string& input) {
    return testing::run_program(TOLVANE_BIN, {}, input, dir_, 60);
  }
  std::string dir_;
};

TEST_F(BookGame, LearningFileAfterTheFirstEngineMoveAndReadByTheNextRun) {
  const auto first = run("go\n");
  EXPECT_EQ(first.status, 0);
  ASSERT_NE(first.out.find("\n1. ... "), std::string::npos) << first.out;
  // Once at start-up and once before the first search; the write after the move makes it.
  EXPECT_EQ(first.err, "Couldn't read learn file\nCouldn't read learn file\n");
  const auto lines = testing::split_lines(testing::read_file(dir_ + "/learn.w"));
  ASSERT_EQ(lines.size(), 40960u);
  int zero = 0;
  for (const auto& l : lines) zero += l == "0";
  EXPECT_GT(zero, 40000);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/learn.b"));

  const auto second = run("go\n");
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(second.err, "");
}

TEST_F(BookGame, NamedBookForcesTheEnginesLineAsWhite) {
  testing::write_file(dir_ + "/tolvbook.w",
             record(key_of(testing::START_FEN, 1), "d2d4", 1) +
                 record(key_of(testing::START_FEN, 1), "d2d4", 4) +
                 record(key_of("rnbqkbnr/pppp1ppp/8/4p3/3P4/8/PPP1PPPP/RNBQKBNR", 1), "d4e5", 3) +
                 record(key_of("rnbqkb1r/pppp1ppp/5n2/4P3/8/8/PPP1PPPP/RNBQKBNR", 1), "g1f3", 7));
  const auto r = run("go\ne7e5\ng8f6\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(has_line(r.out, "1. ... d2d4")) << r.out;
  EXPECT_TRUE(has_line(r.out, "2. ... d4e5")) << r.out;
  EXPECT_TRUE(has_line(r.out, "3. ... g1f3")) << r.out;
  // In book the prediction is not kept: no "Assumed" line and "?" in every prompt.
  EXPECT_EQ(r.out.find("Assumed"), std::string::npos) << r.out;
  EXPECT_EQ(count_of(r.out, "Please enter your move (or just enter to play ?)"), 3) << r.out;
  EXPECT_EQ(count_of(r.out, "Please enter your move"), 3) << r.out;
}

TEST_F(BookGame, NamedBookAnswersAsBlackOnTheTurnedBoard) {
  testing::write_file(dir_ + "/tolvbook.b",
             record(key_of("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR", 2), "c7c5", 3));
  const auto r = run("e2e4\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(has_line(r.out, "1. ... c7c5")) << r.out;
  // The learning file of the colour played.
  EXPECT_EQ(testing::split_lines(testing::read_file(dir_ + "/learn.b")).size(), 40960u);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/learn.w"));
}

TEST_F(BookGame, UnwritableLearningFileIsReportedAndPlayGoesOn) {
  // A directory in the file's place cannot be replaced, whatever the user's privileges.
  ASSERT_EQ(mkdir((dir_ + "/learn.w").c_str(), 0755), 0);
  const auto r = run("go\ne7e5\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("Couldn't write learn file\n"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("1. ... "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("2. ... "), std::string::npos) << r.out;
}

}  // namespace
}  // namespace tolvane
