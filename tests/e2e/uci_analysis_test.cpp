// Whole-program UCI sessions of the kind analysis front ends hold: the table's size, several
// lines per iteration and the figures of the info lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "chess/fen.h"
#include "chess/real_game.h"
#include "chess/legal_movegen.h"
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
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R1BQKB1R w KQ - 0 8";

// An info line as a front end's client reads it: each keyword and its value, "pv" with the
// moves to the end, "string" with the rest. A word that is no UCI info keyword fails the test.
struct Info {
  int depth = -1, seldepth = -1, multipv = 1, hashfull = -1, currmovenumber = -1;
  long long time = -1, nodes = -1, nps = -1;
  bool mate = false;  // the score is "mate N" rather than "cp N"
  int score = 0;
  bool has_score = false;
  std::string currmove;
  std::vector<std::string> pv;
  // The score as one ordered number: mates beyond every centipawn score, sooner is better.
  long long rank() const { return !mate ? score : score > 0 ? 1000000 - score : -1000000 - score; }
};

Info parse_info(const std::string& line) {
  Info info;
  const auto w = words(line);
  EXPECT_TRUE(!w.empty() && w[0] == "info") << line;
  for (size_t i = 1; i < w.size(); ++i) {
    const std::string& key = w[i];
    auto number = [&]() -> long long {
      EXPECT_LT(i + 1, w.size()) << key << " without a value: " << line;
      return i + 1 < w.size() ? std::stoll(w[++i]) : 0;
    };
    if (key == "depth") info.depth = static_cast<int>(number());
    else if (key == "seldepth") info.seldepth = static_cast<int>(number());
    else if (key == "multipv") info.multipv = static_cast<int>(number());
    else if (key == "hashfull") info.hashfull = static_cast<int>(number());
    else if (key == "currmovenumber") info.currmovenumber = static_cast<int>(number());
    else if (key == "time") info.time = number();
    else if (key == "nodes") info.nodes = number();
    else if (key == "nps") info.nps = number();
    else if (key == "currmove") info.currmove = i + 1 < w.size() ? w[++i] : "";
    else if (key == "score") {
      EXPECT_LT(i + 2, w.size()) << line;
      if (i + 2 >= w.size()) break;
      info.mate = w[i + 1] == "mate";
      EXPECT_TRUE(info.mate || w[i + 1] == "cp") << line;
      info.score = std::stoi(w[i + 2]);
      info.has_score = true;
      i += 2;
    } else if (key == "pv") {
      info.pv.assign(w.begin() + static_cast<long>(i) + 1, w.end());
      break;
    } else if (key == "string") {
      break;
    } else {
      ADD_FAILURE() << "unknown info keyword " << key << " in " << line;
    }
  }
  return info;
}

// The search's info lines with a line (a pv) and its answer, read after `from`.
struct SearchOutput {
  std::vector<Info> lines;
  std::string bestmove;
};

SearchOutput read_search(Conversation& e, size_t from) {
  SearchOutput out;
  out.bestmove = e.expect("bestmove .*", WAIT);
  for (size_t i = from; i < e.lines().size(); ++i)
    if (e.lines()[i].rfind("info ", 0) == 0 && e.lines()[i].find(" pv ") != std::string::npos)
      out.lines.push_back(parse_info(e.lines()[i]));
  return out;
}

// Each of the lines is legal in the game.
void expect_legal_pv(const chess::Game& game, const Info& info) {
  chess::Game copy = game;
  for (const std::string& m : info.pv) ASSERT_EQ(copy.play_text(m), "") << m;
}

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
  // Under a limit of 400 MB of address space a table of 1 GiB cannot be allocated. The
  // address sanitizer reserves far more address space than that for itself: it is given the
  // largest allocation instead, and told to fail one past it as the system would.
#if defined(__SANITIZE_ADDRESS__)
  const std::string limit =
      "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}max_allocation_size_mb=400:"
      "allocator_may_return_null=1 exec ";
#else
  const std::string limit = "ulimit -v 400000 && exec ";
#endif
  Conversation e("/bin/sh", {"-c", limit + TOLVANE_BIN});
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

// MultiPV 3: every iteration prints three lines, numbered 1 to 3, with three different first
// moves, each legal, scores from the best down; the answer is line 1's move. More lines than
// there are legal moves show them all.
TEST(UciAnalysis, MultiPvPrintsTheBestLinesOfEachIteration) {
  struct Case {
    const char* fen;
    const char* lines;  // the value set
    int shown;          // the lines each iteration shows
    int depth;
  } cases[] = {
      {MIDDLEGAME, "3", 3, 7},
      {"7k/8/8/8/8/7P/r7/7K w - - 0 1", "500", 2, 6},  // two legal moves
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    Conversation e(TOLVANE_BIN);
    handshake(e);
    e.send(std::string("setoption name MultiPV value ") + c.lines);
    e.send(std::string("position fen ") + c.fen);
    const size_t from = e.lines().size();
    e.send("go depth " + std::to_string(c.depth));
    const SearchOutput out = read_search(e, from);
    chess::Game game;
    ASSERT_EQ(game.set_position(c.fen), "");
    ASSERT_EQ(out.lines.size(), static_cast<size_t>(c.shown * c.depth));
    for (int d = 1; d <= c.depth; ++d) {
      std::vector<std::string> first_moves;
      for (int k = 1; k <= c.shown; ++k) {
        const Info& info = out.lines[static_cast<size_t>((d - 1) * c.shown + k - 1)];
        SCOPED_TRACE("depth " + std::to_string(d) + " line " + std::to_string(k));
        EXPECT_EQ(info.depth, d);
        EXPECT_EQ(info.multipv, k);
        ASSERT_FALSE(info.pv.empty());
        expect_legal_pv(game, info);
        EXPECT_EQ(std::count(first_moves.begin(), first_moves.end(), info.pv[0]), 0);
        first_moves.push_back(info.pv[0]);
        if (k > 1) {
          EXPECT_LE(info.rank(), out.lines[static_cast<size_t>((d - 1) * c.shown + k - 2)].rank());
        }
      }
    }
    EXPECT_EQ(words(out.bestmove)[1], out.lines[static_cast<size_t>((c.depth - 1) * c.shown)].pv[0]);
    e.send("quit");
    EXPECT_EQ(e.finish(WAIT), 0);
  }
}

// A client that speaks UCI as the usual scripting library does for analyse(board, limit,
// multipv=3): it reads the options offered and checks MultiPV takes 3, sets it, starts a new
// game, waits for readyok, sends the position and a depth, keeps the latest info of each
// line by its multipv number, and at bestmove returns the lines, best first.
std::vector<Info> analyse(Conversation& e, const std::string& fen, int depth, int multipv) {
  e.send("uci");
  EXPECT_FALSE(e.expect("uciok", WAIT).empty());
  bool offered = false;
  for (const std::string& line : e.lines()) {
    const auto w = words(line);
    // option name MultiPV type spin default D min LO max HI
    if (w.size() == 11 && w[0] == "option" && w[2] == "MultiPV" && w[4] == "spin")
      offered = std::stoi(w[8]) <= multipv && multipv <= std::stoi(w[10]);
  }
  EXPECT_TRUE(offered) << "engine does not support option MultiPV";
  e.send("setoption name MultiPV value " + std::to_string(multipv));
  e.send("ucinewgame");
  e.send("isready");
  EXPECT_EQ(e.expect("(readyok|info string .*)", WAIT), "readyok");
  e.send("position fen " + fen);
  const size_t from = e.lines().size();
  e.send("go depth " + std::to_string(depth));
  const SearchOutput out = read_search(e, from);
  std::vector<Info> latest;
  for (const Info& info : out.lines) {
    if (info.multipv > static_cast<int>(latest.size())) latest.resize(info.multipv);
    latest[info.multipv - 1] = info;
  }
  return latest;
}

TEST(UciAnalysis, ScriptedAnalyseWithThreeLines) {
  Conversation e(TOLVANE_BIN);
  const std::vector<Info> lines = analyse(e, MIDDLEGAME, 8, 3);
  ASSERT_EQ(lines.size(), 3u);
  chess::Game game;
  ASSERT_EQ(game.set_position(MIDDLEGAME), "");
  for (const Info& info : lines) {
    EXPECT_EQ(info.depth, 8);
    EXPECT_TRUE(info.has_score);
    ASSERT_FALSE(info.pv.empty());
    expect_legal_pv(game, info);
  }
  EXPECT_NE(lines[0].pv[0], lines[1].pv[0]);
  EXPECT_NE(lines[1].pv[0], lines[2].pv[0]);
  EXPECT_NE(lines[0].pv[0], lines[2].pv[0]);
  e.send("quit");
  EXPECT_EQ(e.finish(WAIT), 0);
}


// go mate 2 on a mate in two ends by itself once it has found it, with a line that mates;
// where there is no mate it searches until stop.
TEST(UciAnalysis, GoMateSearchesUntilTheMateIsFound) {
  const std::string fen = "7k/8/8/8/8/8/R7/1R4K1 w - - 0 1";  // 1. Rb7 Kg8 2. Ra8#
  Conversation e(TOLVANE_BIN);
  handshake(e);
  e.send("position fen " + fen);
  size_t from = e.lines().size();
  e.send("go mate 2");
  SearchOutput out = read_search(e, from);
  ASSERT_FALSE(out.lines.empty());
  const Info& last = out.lines.back();
  EXPECT_TRUE(last.mate);
  EXPECT_EQ(last.score, 2);
  EXPECT_EQ(words(out.bestmove)[1], last.pv[0]);
  chess::Game game;
  ASSERT_EQ(game.set_position(fen), "");
  ASSERT_GE(last.pv.size(), 3u);
  for (size_t i = 0; i < 3; ++i) ASSERT_EQ(game.play_text(last.pv[i]), "") << last.pv[i];
  EXPECT_EQ(game.result().outcome, chess::Outcome::WHITE_WINS);

  e.send("position startpos");
  from = e.lines().size();
  e.send("go mate 2");
  EXPECT_TRUE(e.expect("bestmove .*", 0.5).empty());
  e.send("stop");
  EXPECT_FALSE(read_search(e, from).bestmove.empty());
  e.send("quit");
  EXPECT_EQ(e.finish(WAIT), 0);
}

// A long search: seldepth is never below the depth and passes it, hashfull rises, and after
// the first second each root move is announced (currmove, a legal move, and its number in
// the root list), never before.
TEST(UciAnalysis, InfoFiguresOfALongSearch) {
  Conversation e(TOLVANE_BIN);
  handshake(e);
  chess::Game game;
  ASSERT_EQ(game.set_position(MIDDLEGAME), "");
  const int legal = static_cast<int>(chess::legal_moves(game.position()).size());
  e.send(std::string("position fen ") + MIDDLEGAME);
  const size_t from = e.lines().size();
  e.send("go infinite");
  e.expect("info depth .* time [2-9][0-9][0-9][0-9] .*", WAIT);
  e.send("stop");
  const SearchOutput out = read_search(e, from);
  ASSERT_GE(out.lines.size(), 5u);
  bool selective = false;
  for (const Info& info : out.lines) {
    EXPECT_GE(info.seldepth, info.depth);
    selective |= info.seldepth > info.depth;
    EXPECT_GE(info.hashfull, 0);
    EXPECT_LE(info.hashfull, 1000);
  }
  EXPECT_TRUE(selective);
  EXPECT_LT(out.lines.front().hashfull, 50);
  EXPECT_GT(out.lines.back().hashfull, out.lines.front().hashfull + 100);
  size_t last_early = 0, first_current = 0, current = 0;
  for (size_t i = from; i < e.lines().size(); ++i) {
    const std::string& line = e.lines()[i];
    if (line.find(" currmove ") != std::string::npos) {
      const Info info = parse_info(line);
      chess::Game copy = game;
      EXPECT_EQ(copy.play_text(info.currmove), "") << line;
      EXPECT_GE(info.currmovenumber, 1);
      EXPECT_LE(info.currmovenumber, legal);
      if (current++ == 0) first_current = i;
    } else if (line.find(" pv ") != std::string::npos && parse_info(line).time < 1000) {
      last_early = i;
    }
  }
  EXPECT_GT(current, 0u);
  EXPECT_GT(first_current, last_early);
  e.send("quit");
  EXPECT_EQ(e.finish(WAIT), 0);
}

// Move Overhead comes off the engine's clock before the time rules see it (debug shows the
// clock taken), never below zero; values outside 0 to 5000 are refused.
TEST(UciAnalysis, MoveOverheadComesOffTheClock) {
  Conversation e(TOLVANE_BIN);
  handshake(e);
  e.send("debug on");
  e.send("position startpos");
  struct Case {
    const char* overhead;
    const char* go;
    const char* time;  // the clock the search is given
  } cases[] = {
      {nullptr, "go wtime 1000 btime 1000", "990"},
      {"300", "go wtime 1000 btime 1000", "700"},
      {"0", "go wtime 1000 btime 5", "1000"},
      {"5000", "go wtime 1000 btime 1000", "0"},
  };
  for (const Case& c : cases) {
    if (c.overhead != nullptr) e.send(std::string("setoption name Move Overhead value ") + c.overhead);
    e.send(c.go);
    EXPECT_FALSE(e.expect(std::string("info string go: time ") + c.time + " .*", WAIT).empty())
        << c.go;
    EXPECT_FALSE(e.expect("bestmove .*", WAIT).empty());
  }
  for (const char* value : {"5001", "-1", "x"}) {
    e.send(std::string("setoption name move overhead value ") + value);
    EXPECT_FALSE(e.expect(std::string("info string option move overhead: value ") + value +
                              " refused",
                          WAIT)
                     .empty());
  }
  e.send("quit");
  EXPECT_EQ(e.finish(WAIT), 0);
}

}  // namespace
}  // namespace tolvane
