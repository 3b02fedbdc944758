// Whole-program runs with hostile or clumsy input: each case is an input that once broke
// the program, cut down to a few lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_program.h"

namespace tolvane {
namespace {

using testing::Session;

Session run_engine(const std::string& input, double timeout = 60) {
  return testing::run_in_temp_dir(TOLVANE_BIN, input, timeout);
}

int count_lines(const Session& r, const std::string& text) {
  int n = 0;
  for (const std::string& line : r.lines)
    if (line == text) ++n;
  return n;
}

const char* const AT_START = "couldn't undo a move - at start of game";

// A line read as a possible first move keeps the start position placed for the engine as
// Black; "go" then gives the engine White. Undo after its first move must not bring that
// placement back (king and queen exchanged on both sides): there is nothing to take back.
TEST(Robustness, UndoAfterGoNeverRestoresTheOtherColoursStartPosition) {
  for (const char* before : {"xx\n", "xx\nblack\nyy\nwhite\n"}) {
    SCOPED_TRACE(before);
    const Session r = run_engine(std::string(before) + "go\nundo\ne7e5\n");
    EXPECT_EQ(r.run.status, 0);
    EXPECT_EQ(count_lines(r, AT_START), 1);
    // The reply e7e5 is played on the position after the engine's first move.
    EXPECT_EQ(count_lines(r, "g is 2"), 1);
  }
}

// Every line before White's first move keeps a start position; undoing past the engine's
// first move stops at the start of the game instead of counting the engine's moves below
// zero (which put its next moves outside the game record).
TEST(Robustness, UndoStormBeforeTheFirstEngineMoveKeepsTheMoveCount) {
  const Session r = run_engine("xx\nyy\ne2e4\nundo\nundo\nundo\nd2d4\nquit\n");
  EXPECT_EQ(r.run.status, 0);
  EXPECT_EQ(count_lines(r, AT_START), 2);
  EXPECT_EQ(count_lines(r, "g is 1"), 2);
  for (const std::string& line : r.lines) EXPECT_NE(line.rfind("g is -", 0), 0u) << line;
  const std::string record = testing::read_file(r.dir + "/chess.txt");
  EXPECT_NE(record.find("\n1. d2d4 "), std::string::npos) << record;
}

// After "new", "black" and "go" the engine plays Black and moves first, so the new game
// never writes the opponent's entry of move 1: the record must not show the previous game's
// first move there.
TEST(Robustness, RecordOfANewGameHoldsNoMoveOfTheGameBefore) {
  const Session r = run_engine("c2c4\nnew\nblack\ngo\nquit\n");
  EXPECT_EQ(r.run.status, 0);
  const std::string record = testing::read_file(r.dir + "/chess.txt");
  EXPECT_EQ(record.find("c2c4"), std::string::npos) << record;
  EXPECT_NE(record.find("\n1.  "), std::string::npos) << record;
}

}  // namespace
}  // namespace tolvane
