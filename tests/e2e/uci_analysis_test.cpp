// Whole-program UCI sessions of the kind analysis front ends hold: the table's size, several
// lines per iteration and the figures of the info lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "chess/fen.h"
#include "chess/game.h"
#include "support/run_program.h"

namespace tolvane {
namespace {

using testing::Conversation;

constexpr double WAIT = 60;  // seconds: generous, for the sanitizer build on a loaded machine

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

void handshake(Conversation& e) {
  e.send("uci");
  ASSERT_FALSE(e.expect("uciok", WAIT).empty());
}

// Sends isready and returns the first answer: "readyok", or an info string that came first.
std::string ready_or_message(Conversation& e) {
  e.send("isready");
  return e.expect("(readyok|info string .*)", WAIT);
}

// The answer of a search is a legal move of the game.
void expect_legal_bestmove(const chess::Game& game, const std::string& answer) {
  const auto w = words(answer);
  ASSERT_GE(w.size(), 2u) << answer;
  chess::Game copy = game;
  EXPECT_EQ(copy.play_text(w[1]), "") << answer;
}

const char* const MIDDLEGAME =
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8";

// The offered size is the build's table; a new size is resident at once (the table is
// zeroed when made), a search in it plays legally, and going back frees it.
TEST(UciAnalysis, HashSizesAreMadeAtOnceAndSearchLegally) {
  const std::pair<const char*, int> programs[] = {{TOLVANE_BIN, 8}, {TOLVANE_LARGE_BIN, 64}};
  for (const auto& [program, default_mib] : programs) {
    Conversation e(program);
    handshake(e);
    const std::string offered = "option name Hash type spin default " +
                                std::to_string(default_mib) + " min 1 max ";
    EXPECT_TRUE(std::any_of(e.lines().begin(), e.lines().end(),
                            [&](const std::string& l) { return l.rfind(offered, 0) == 0; }));
    chess::Game game;
    ASSERT_EQ(game.set_position(MIDDLEGAME), "");
    const long long before = testing::process_resident_mib(e.pid());
    for (int mib : {1, 1024}) {
      SCOPED_TRACE(mib);
      e.send("setoption name Hash value " + std::to_string(mib));
      ASSERT_EQ(ready_or_message(e), "readyok");
      if (mib == 1024) {
        EXPECT_GE(testing::process_resident_mib(e.pid()) - before, 1000);
      }
      e.send(std::string("position fen ") + MIDDLEGAME);
      e.send("go depth 7");
      expect_legal_bestmove(game, e.expect("bestmove .*", WAIT));
    }
    e.send("setoption name Hash value " + std::to_string(default_mib));
    ASSERT_EQ(ready_or_message(e), "readyok");
    EXPECT_LT(testing::process_resident_mib(e.pid()) - before, 200);
    e.send("quit");
    EXPECT_EQ(e.finish(WAIT), 0);
  }
}

// A size out of range or one the process cannot be given is refused with a message, and the
// table there was goes on serving the searches.
TEST(UciAnalysis, HashThatCannotBeHadKeepsTheTable) {
  // Under a limit of 400 MB of address space a table of 1 GiB cannot be allocated.
  Conversation e("/bin/sh", {"-c", std::string("ulimit -v 400000 && exec ") + TOLVANE_BIN});
  handshake(e);
  e.send("setoption name Hash value 16");
  ASSERT_EQ(ready_or_message(e), "readyok");
  struct Case {
    const char* value;
    const char* message;
  } cases[] = {
      {"1024", "no memory for a table of 1024 MiB; the table stays 16 MiB"},
      {"0", "a table of 0 MiB is not between 1 and .*; the table stays 16 MiB"},
      {"99999999999", "a table of 99999999999 MiB is not between 1 and .*"},
      {"-5", "a table of -5 MiB is not between 1 and .*"},
      {"12x", "value 12x refused"},
      {"", "value  refused"},
  };
  for (const Case& c : cases) {
    e.send(std::string("setoption name Hash value ") + c.value);
    EXPECT_FALSE(e.expect(std::string("info string option Hash: ") + c.message, WAIT).empty())
        << c.value;
  }
  chess::Game game;
  ASSERT_EQ(game.set_position(MIDDLEGAME), "");
  e.send(std::string("position fen ") + MIDDLEGAME);
  e.send("go depth 6");
  expect_legal_bestmove(game, e.expect("bestmove .*", WAIT));
  e.send("quit");
  EXPECT_EQ(e.finish(WAIT), 0);
}

}  // namespace
}  // namespace tolvane
