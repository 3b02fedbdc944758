// Whole-program runs of the engine with scripted standard input.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace tolvane {
namespace {

struct Game {
  testing::RunResult run;
  std::vector<std::string> lines;
  std::string dir;
};

Game play(const std::string& input, double timeout = 60) {
  Game g;
  g.dir = testing::make_temp_dir();
  g.run = testing::run_program(TOLVANE_BIN, {}, input, g.dir, timeout);
  g.lines = testing::split_lines(g.run.out);
  return g;
}

bool has_file(const std::string& path) { return std::ifstream(path).good(); }

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The engine's moves as printed ("N. ... e2e4"), in order.
std::vector<std::string> engine_moves(const Game& g) {
  static const std::regex move_line(R"((\d+)\. \.\.\. ([a-h][1-8][a-h][1-8]q?))");
  std::vector<std::string> moves;
  std::smatch m;
  for (const std::string& line : g.lines)
    if (std::regex_match(line, m, move_line)) moves.push_back(m[2]);
  return moves;
}

// Index of the first line at or after `from` equal to text, or -1.
int find_line(const Game& g, const std::string& text, int from = 0) {
  for (int i = from; i < static_cast<int>(g.lines.size()); ++i)
    if (g.lines[i] == text) return i;
  return -1;
}

int count_lines(const Game& g, const std::string& prefix) {
  int n = 0;
  for (const std::string& line : g.lines)
    if (line.rfind(prefix, 0) == 0) ++n;
  return n;
}

void expect_clean_end(const Game& g) {
  EXPECT_FALSE(g.run.timed_out);
  EXPECT_EQ(g.run.status, 0);
}

const std::string TAGS_WHITE =
    "[Event \"\"]\n[Site  \"\"]\n[Date \"\"]\n[White \"Tolvane vK.E.W 0.10\"]\n[Black \"\"]\n"
    "[Result \"\"]\n";
const std::string TAGS_BLACK =
    "[Event \"\"]\n[Site  \"\"]\n[Date \"\"]\n[White \"\"]\n[Black \"Tolvane vK.E.W 0.10\"]\n"
    "[Result \"\"]\n";
const std::string PROMPT_START = "Please enter your move (or just enter to play ";

TEST(Game, EngineAsWhiteAfterGoPrintsItsTurnInOrder) {
  const Game g = play("go\n");
  expect_clean_end(g);
  ASSERT_FALSE(g.lines.empty());
  EXPECT_EQ(g.lines[0], "g is 1");
  const int castle = find_line(g, "CASTLE is 3");
  ASSERT_GT(castle, 0);
  const auto moves = engine_moves(g);
  ASSERT_EQ(moves.size(), 1u);
  const int move = find_line(g, "1. ... " + moves[0]);
  EXPECT_EQ(move, castle + 1);
  EXPECT_TRUE(moves[0][1] == '1' || moves[0][1] == '2') << moves[0];  // a White first move
  // Thinking lines between the turn's start and the move: "depth score time nodes line".
  static const std::regex thinking(R"(-?\d+ -?\d+ \d+ \d+ ( ?[a-h][1-8][a-h][1-8] ?)*)");
  for (int i = 1; i < castle; ++i)
    EXPECT_TRUE(std::regex_match(g.lines[i], thinking)) << g.lines[i];
  // Then the prediction (when one is kept) and the prompt after an empty line.
  int prompt = move + 1;
  if (g.lines[prompt].rfind("Assumed ", 0) == 0) ++prompt;
  ASSERT_LT(prompt + 1, static_cast<int>(g.lines.size()));
  EXPECT_EQ(g.lines[prompt], "");
  EXPECT_EQ(g.lines[prompt + 1].rfind(PROMPT_START, 0), 0u);
}

TEST(Game, EngineAsBlackAfterTheOpponentsFirstMove) {
  const Game g = play("e2e4\nquit\n");
  expect_clean_end(g);
  const auto moves = engine_moves(g);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_TRUE(moves[0][1] == '7' || moves[0][1] == '8') << moves[0];
  EXPECT_EQ(read_file(g.dir + "/chess.txt"), TAGS_BLACK + "1. e2e4 " + moves[0] + "\n");
}

TEST(Game, HelpBeforeAndDuringTheGame) {
  const Game g = play("help\ngo\nhelp\n");
  expect_clean_end(g);
  EXPECT_EQ(count_lines(g, "Enter moves in algebraic notation, e.g e2e4"), 2);
  EXPECT_EQ(count_lines(g, "current game into a file, \"chess.txt\", then exit"), 2);
  EXPECT_EQ(g.lines[0], "");
  EXPECT_EQ(g.lines[1], "Enter moves in algebraic notation, e.g e2e4");
}

TEST(Game, QuitAndExitBeforeTheFirstMove) {
  const Game quit = play("quit\n");
  expect_clean_end(quit);
  EXPECT_EQ(quit.run.out, "");
  EXPECT_FALSE(has_file(quit.dir + "/chess.txt"));
  const Game exit = play("exit\n");
  expect_clean_end(exit);
  EXPECT_EQ(read_file(exit.dir + "/chess.txt"), TAGS_BLACK);
  const Game go_exit = play("go\nexit\n");
  expect_clean_end(go_exit);
  ASSERT_EQ(engine_moves(go_exit).size(), 1u);
  EXPECT_EQ(read_file(go_exit.dir + "/chess.txt"),
            TAGS_WHITE + "1. " + engine_moves(go_exit)[0] + " \n");
}

TEST(Game, RecordWhilePonderingHoldsTheCompletedMoves) {
  // The third "quit" is read while the engine ponders after its third move.
  const Game g = play("go\ng8f6\nb8c6\nquit\n");
  expect_clean_end(g);
  const auto m = engine_moves(g);
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(read_file(g.dir + "/chess.txt"),
            TAGS_WHITE + "1. " + m[0] + " g8f6\n2. " + m[1] + " b8c6\n3. " + m[2] + " \n");
  EXPECT_EQ(find_line(g, "3. ... " + m[2]) >= 0, true);
}

TEST(Game, UndoAtTheStartAndAfterMoves) {
  const Game start = play("go\nundo\nquit\n");
  expect_clean_end(start);
  EXPECT_EQ(count_lines(start, "couldn't undo a move - at start of game"), 1);

  // Undo takes back the engine's second move and g8f6; g8f6 again, and the engine's next
  // move carries the number 3.
  const Game g = play("go\ng8f6\nundo\ng8f6\nquit\n");
  expect_clean_end(g);
  const auto m = engine_moves(g);
  ASSERT_EQ(m.size(), 3u);
  EXPECT_GE(find_line(g, "3. ... " + m[2]), 0);
  EXPECT_EQ(read_file(g.dir + "/chess.txt"),
            TAGS_WHITE + "1. " + m[0] + " g8f6\n2. " + m[2] + " \n");
}

// The preparing moves are chosen so that the engine's early play leaves them possible. The
// engine's moves depend on the time its searches get, so a run whose preparation the engine
// happened to spoil is tried again; a spelling that is not read fails every run.
TEST(Game, OpponentCastlingSpellings) {
  struct Case {
    const char* script;
    const char* castling;  // as the record shows it
  } cases[] = {
      {"go\ng8f6\ne7e6\nf8e7\nO-O\nquit\n", "e8g8"},
      {"go\ng8f6\ne7e6\nf8e7\no-o\nquit\n", "e8g8"},
      {"go\ng8f6\ne7e6\nf8e7\noo\nquit\n", "e8g8"},
      {"go\ng8f6\ne7e6\nf8e7\ne8g8\nquit\n", "e8g8"},
      {"go\nd7d5\nc8f5\nd8d7\nb8c6\nO-O-O\nquit\n", "e8c8"},
      {"d2d4\nc1f4\nd1d2\nb1c3\nO-O-O\nquit\n", "e1c1"},
      {"d2d4\nc1f4\nd1d2\nb1c3\ne1c1\nquit\n", "e1c1"},
      {"e2e4\ng1f3\nf1e2\nO-O\nquit\n", "e1g1"},
      {"e2e4\ng1f3\nf1e2\ne1g1\nquit\n", "e1g1"},
  };
  for (const Case& c : cases) {
    std::string record;
    for (int attempt = 0; attempt < 3; ++attempt) {
      const Game g = play(c.script);
      expect_clean_end(g);
      record = read_file(g.dir + "/chess.txt");
      if (record.find(std::string(" ") + c.castling) != std::string::npos) break;
    }
    EXPECT_NE(record.find(std::string(" ") + c.castling), std::string::npos) << c.script << record;
  }
}

TEST(Game, NewInTheMiddleOfAGameStartsAgainWithItsSettings) {
  const Game g = play("go\ng8f6\nnew\ngo\nundo\nquit\n");
  expect_clean_end(g);
  const auto m = engine_moves(g);
  ASSERT_EQ(m.size(), 3u);
  // Two moves of the first game, then move number 1 again.
  EXPECT_EQ(count_lines(g, "1. ... "), 2);
  EXPECT_EQ(count_lines(g, "couldn't undo a move - at start of game"), 1);
  EXPECT_EQ(read_file(g.dir + "/chess.txt"), TAGS_WHITE + "1. " + m[2] + " \n");
}

TEST(Game, EndOfInputAtEveryStage) {
  for (const char* script : {"", "go\n", "e2e4\n", "go\nundo\n", "go\ng8f6\nundo\n", "level 40 5\n",
                             "white\n", "go\ng8f6", "easy\ngo\n", "go\nhelp\n"}) {
    const Game g = play(script);
    EXPECT_FALSE(g.run.timed_out) << script;
    EXPECT_EQ(g.run.status, 0) << script;
  }
}

TEST(Game, OverLongEmptyAndBinaryLines) {
  // The tail of an over-long line is never read as a line of its own: "go" here starts the
  // game with the engine as White.
  const std::string long_line = std::string(63, 'x') + "e2e4";
  std::string script = long_line + "\n\n" + std::string("\x01\xff\x80\x7f", 4) + "\n" +
                       std::string(5000, 'y') + "\ngo\n" + std::string(300, 'z') + "\r\n" +
                       std::string("\x02\x03\xfe", 3) + "\ng8f6\r\nquit\n";
  const Game g = play(script);
  expect_clean_end(g);
  const auto m = engine_moves(g);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(read_file(g.dir + "/chess.txt"),
            TAGS_WHITE + "1. " + m[0] + " g8f6\n2. " + m[1] + " \n");
}

TEST(Game, FrontEndSessionPlaysOnWithoutAStall) {
  const Game g = play(
      "xboard\nprotover 2\nnew\nrandom\nlevel 40 5 0\npost\nhard\ntime 30000\notim 30000\n"
      "e2e4\ntime 290\notim 290\ng1f3\ntime 280\notim 280\nb1c3\n?\nresult 1-0 {White wins}\n"
      "new\nquit\n",
      120);
  expect_clean_end(g);
  const auto m = engine_moves(g);
  ASSERT_EQ(m.size(), 3u);
  EXPECT_GE(find_line(g, "3. ... " + m[2]), 0);
  // "quit" came in the new game's pregame: no record.
  EXPECT_FALSE(has_file(g.dir + "/chess.txt"));
}

TEST(Game, PredictionShownIsTheOneAcceptedByAnEmptyLine) {
  const Game g = play("go\n\n\nquit\n");
  expect_clean_end(g);
  // Every prompt names the prediction kept on the board, or "?" without one.
  for (int i = 0; i < static_cast<int>(g.lines.size()); ++i) {
    if (g.lines[i].rfind(PROMPT_START, 0) != 0) continue;
    const std::string shown =
        g.lines[i].substr(PROMPT_START.size(), g.lines[i].size() - PROMPT_START.size() - 1);
    if (i >= 2 && g.lines[i - 2].rfind("Assumed ", 0) == 0)
      EXPECT_EQ(g.lines[i - 2], "Assumed " + shown);
    else
      EXPECT_EQ(shown, "?");
  }
  // An empty line accepts a shown prediction: the next move comes without a new "g is".
  const int assumed = [&] {
    for (int i = 0; i < static_cast<int>(g.lines.size()); ++i)
      if (g.lines[i].rfind("Assumed ", 0) == 0) return i;
    return -1;
  }();
  if (assumed >= 0) {
    const std::string predicted = g.lines[assumed].substr(8);
    const int ok = find_line(g, "You're playing " + predicted + "? Ok..", assumed);
    ASSERT_GT(ok, assumed);
    // The ponder hit; when the ponder search had already used the move's time, the engine
    // says that it moves at once.
    int hit = ok + 1;
    if (g.lines[hit] == "making move straight away..") ++hit;
    EXPECT_EQ(g.lines[hit], "0 0 0 0 ?");
  }
}

}  // namespace
}  // namespace tolvane
