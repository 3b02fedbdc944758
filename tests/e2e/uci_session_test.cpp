// Whole-program UCI sessions: the built engine is spoken to line by line, as a UCI front end
// does, and every move it answers is checked against the rules of chess.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "chess/fen.h"
#include "chess/real_game.h"
#include "chess/real_move_text.h"
#include "chess/legal_movegen.h"
#include "support/run_program.h"

namespace tolvane {
namespace {

using testing::Conversation;

constexpr double WAIT = 60;  // seconds: generous, for the sanitizer build on a loaded machine

const std::regex INFO_LINE(
    R"(info depth \d+ seldepth \d+ score (cp -?\d+|mate -?\d+) time \d+ nodes \d+ nps \d+ hashfull \d+ pv( [a-h][1-8][a-h][1-8][nbrq]?)+)");
const std::regex UCI_LINE(
    R"((id (name|author) .+|option name .+|uciok|readyok|info .+|bestmove ([a-h][1-8][a-h][1-8][nbrq]?( ponder [a-h][1-8][a-h][1-8][nbrq]?)?|0000)))");

// Starts the engine and completes the opening exchange.
void handshake(Conversation& e) {
  e.send("uci");
  ASSERT_FALSE(e.expect("uciok", WAIT).empty());
}

bool is_bestmove(const std::string& line) { return line.rfind("bestmove ", 0) == 0; }

// Every line the engine printed is a UCI line, and every info line with a pv is well formed.
void expect_only_uci(const Conversation& e) {
  for (const std::string& line : e.lines()) {
    EXPECT_TRUE(std::regex_match(line, UCI_LINE)) << "not UCI: " << line;
    if (line.rfind("info depth", 0) == 0 && line.find(" pv ") != std::string::npos) {
      EXPECT_TRUE(std::regex_match(line, INFO_LINE)) << line;
    }
  }
}

// The words of a line.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Plays a sequence of move texts on a copy of the game; false at the first one not legal.
bool legal_sequence(chess::Game game, const std::vector<std::string>& moves, size_t first = 0) {
  for (size_t i = first; i < moves.size(); ++i)
    if (!game.play_text(moves[i]).empty()) return false;
  return true;
}

// Checks a "bestmove M [ponder P]" answer against the game: M legal, P legal after M. Returns M.
std::string expect_legal_answer(const chess::Game& game, const std::string& answer) {
  const auto w = words(answer);
  EXPECT_TRUE(w.size() == 2 || (w.size() == 4 && w[2] == "ponder")) << answer;
  if (w.size() < 2) return "";
  std::vector<std::string> moves = {w[1]};
  if (w.size() == 4) moves.push_back(w[3]);
  EXPECT_TRUE(legal_sequence(game, moves)) << answer << " in " << chess::write_fen(game.position());
  return w[1];
}

// Every pv of the info lines read since `from` is a legal line in the game.
void expect_legal_lines(const chess::Game& game, const Conversation& e, size_t from) {
  for (size_t i = from; i < e.lines().size(); ++i) {
    const auto w = words(e.lines()[i]);
    size_t pv = 0;
    while (pv < w.size() && w[pv] != "pv") ++pv;
    if (w.empty() || w[0] != "info" || pv == w.size()) continue;
    EXPECT_TRUE(legal_sequence(game, w, pv + 1))
        << e.lines()[i] << " in " << chess::write_fen(game.position());
  }
}

// "position startpos moves ..." for a game from the start.
std::string position_command(const chess::Game& game) {
  std::string text = "position startpos";
  if (!game.moves().empty()) text += " moves";
  for (const chess::Move& m : game.moves()) {
    text += ' ';
    text += chess::move_text(m);
  }
  return text;
}

// The nodes of the last info line read so far (-1 when there is none).
long long last_nodes(const Conversation& e) {
  for (size_t i = e.lines().size(); i-- > 0;) {
    const auto w = words(e.lines()[i]);
    for (size_t k = 0; k + 1 < w.size(); ++k)
      if (w[0] == "info" && w[k] == "nodes") return std::stoll(w[k + 1]);
  }
  return -1;
}

// The depth of the last info line read so far (-1 when there is none).
int last_depth(const Conversation& e) {
  for (size_t i = e.lines().size(); i-- > 0;) {
    const auto w = words(e.lines()[i]);
    if (w.size() > 2 && w[0] == "info" && w[1] == "depth") return std::stoi(w[2]);
  }
  return -1;
}

// The score field ("cp 12", "mate -1") of the last info line read so far.
std::string last_score(const Conversation& e) {
  for (size_t i = e.lines().size(); i-- > 0;) {
    const auto w = words(e.lines()[i]);
    for (size_t k = 0; k + 2 < w.size(); ++k)
      if (w[0] == "info" && w[k] == "score") return w[k + 1] + " " + w[k + 2];
  }
  return "";
}

// Lets the engine run for `seconds`, reading what it prints meanwhile.
void pause(Conversation& e, double seconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
  e.collect(0.01);
}

// The cores the engine offers as its most search threads.
int cores() {
  const int n = static_cast<int>(std::thread::hardware_concurrency());
  return n < 1 ? 1 : n > 256 ? 256 : n;
}

// The machine's memory in MiB, the most Hash offers.
long long machine_mib() { return sysconf(_SC_PHYS_PAGES) * sysconf(_SC_PAGESIZE) >> 20; }

long long ms_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t)
      .count();
}

TEST(UciSession, HandshakeComesFirstAndNamesEngineAndOptions) {
  Conversation e(TOLVANE_BIN);
  handshake(e);
  std::vector<std::string> expected = {"id name Tolvane " TOLVANE_VERSION, "id author"};
  ASSERT_GE(e.lines().size(), 3u);
  EXPECT_EQ(e.lines()[0], expected[0]);
  EXPECT_EQ(e.lines()[1].rfind("id author ", 0), 0u) << e.lines()[1];
  EXPECT_EQ(e.lines().back(), "uciok");
  std::vector<std::string> options(e.lines().begin() + 2, e.lines().end() - 1);
  EXPECT_EQ(options,
            (std::vector<std::string>{
                "option name Ponder type check default true",
                "option name OwnBook type check default true",
                "option name Clear Hash type button",
                "option name Threads type spin default 1 min 1 max " + std::to_string(cores()),
                "option name Hash type spin default 8 min 1 max " + std::to_string(machine_mib()),
                "option name MultiPV type spin default 1 min 1 max 256",
                "option name UCI_LimitStrength type check default false",
                "option name UCI_Elo type spin default 1900 min 1350 max 1900",
                "option name Move Overhead type spin default 10 min 0 max 5000",
            }));
  e.send("isready");
  EXPECT_FALSE(e.expect("readyok", WAIT).empty());
  e.send("quit");
  EXPECT_EQ(e.finish(WAIT), 0);
  expect_only_uci(e);
}

// The engine plays one side of a game that the front end grows by a move at a time, and
// then both sides (its colour changes at every search); every answer is legal.
TEST(UciSession, GameGrownMoveByMove) {
  Conversation e(TOLVANE_BIN);
  handshake(e);
  e.send("ucinewgame");
  chess::Game game;
  for (int ply = 0; ply < 24 && game.result().outcome == chess::Outcome::NONE; ++ply) {
    const bool engine_moves = ply < 12 ? ply % 2 == 0 : true;
    if (!engine_moves) {
      // The front end's side: a legal move chosen by the ply.
      const chess::MoveList list = chess::legal_moves(game.position());
      ASSERT_TRUE(game.play(list[ply % list.size()]));
      continue;
    }
    e.send(position_command(game));
    const size_t before = e.lines().size();
    e.send(ply % 4 == 0 ? "go movetime 150" : "go depth 3");
    const std::string answer = e.expect("bestmove .*", WAIT);
    ASSERT_FALSE(answer.empty()) << "no answer at ply " << ply;
    expect_legal_lines(game, e, before);
    ASSERT_EQ(game.play_text(expect_legal_answer(game, answer)), "");
  }
  e.send("quit");
  EXPECT_EQ(e.finish(WAIT), 0);
  expect_only_uci(e);
}

// The nodes of the last info line with a pv printed since line `from`.
long long last_nodes(const Conversation& e, size_t from) {
  long long n = -1;
  for (size_t i = from; i < e.lines().size(); ++i) {
    const std::vector<std::string> w = words(e.lines()[i]);
    const auto at = std::find(w.begin(), w.end(), "nodes");
    if (w.size() > 1 && w[0] == "info" && at != w.end() && at + 1 != w.end())
      n = std::stoll(*(at + 1));
  }
  return n;
}

// The strength options take their values and refuse what is out of range.
TEST(UciSession, StrengthOptionsTakenAndRefused) {
  Conversation e(TOLVANE_BIN);
  handshake(e);
  const struct {
    const char* value;
    bool taken;
  } elo[] = {{"1350", true}, {"1900", true}, {"1600", true}, {"1349", false},
             {"1901", false}, {"-5", false}, {"18OO", false}, {"", false}};
  for (const auto& c : elo) {
    const size_t before = e.lines().size();
    e.send(std::string("setoption name UCI_Elo value ") + c.value);
    e.send("isready");
    ASSERT_FALSE(e.expect("readyok", WAIT).empty());
    const bool refused = e.lines().size() > before + 1 &&
                         e.lines()[before].find("refused") != std::string::npos;
    EXPECT_EQ(refused, !c.taken) << "UCI_Elo " << c.value;
  }
  for (const char* value : {"maybe", "1", ""}) {
    const size_t before = e.lines().size();
    e.send(std::string("setoption name uci_limitstrength value ") + value);
    e.send("isready");
    ASSERT_FALSE(e.expect("readyok", WAIT).empty());
    EXPECT_NE(e.lines()[before].find("refused"), std::string::npos) << value;
  }
  e.send("quit");
  EXPECT_EQ(e.finish(WAIT), 0);
  expect_only_uci(e);
}

// At the weakest level the engine plays a legal game on a clock, each move from a search of
// far fewer nodes than full strength gives the same move on the same clock.
TEST(UciSession, WeakestLevelPlaysLegallyOnFewerNodes) {
  Conversation e(TOLVANE_BIN);
  handshake(e);
  e.send("setoption name OwnBook value false");
  e.send("ucinewgame");
  chess::Game game;
  // Full strength gets the time the clock gives, which a sanitizer build fills with fewer
  // nodes, so its clock is longer there.
  const std::string base = std::to_string(3000 * testing::SLOWDOWN);
  const std::string clock = "go wtime " + base + " btime " + base + " winc 50 binc 50";
  long long full = 0, level = 0;
  for (int ply = 0; ply < 40 && game.result().outcome == chess::Outcome::NONE; ++ply) {
    const bool limited = ply % 4 != 0;  // every fourth move at full strength
    e.send(std::string("setoption name UCI_LimitStrength value ") + (limited ? "true" : "false"));
    e.send("setoption name UCI_Elo value 1350");
    e.send(position_command(game));
    const size_t before = e.lines().size();
    e.send(clock);
    const std::string answer = e.expect("bestmove .*", WAIT);
    ASSERT_FALSE(answer.empty()) << "no answer at ply " << ply;
    expect_legal_lines(game, e, before);
    const long long n = last_nodes(e, before);
    if (limited) {
      level = std::max(level, n);
    } else if (ply < 20) {
      full = full == 0 ? n : std::min(full, n);
    }
    ASSERT_EQ(game.play_text(expect_legal_answer(game, answer)), "");
  }
  EXPECT_GT(level, 0);
  EXPECT_LT(level * 10, full) << "level " << level << " nodes, full strength " << full;
  e.send("quit");
  EXPECT_EQ(e.finish(WAIT), 0);
  expect_only_uci(e);
}

// A FEN position whose moves hold an en passant capture and an under-promotion; the engine
// answers in the position they lead to, for either side to move.
TEST(UciSession, FenWithEnPassantAndUnderPromotionInTheMoves) {
  const std::string fen = "4k3/1P6/8/3pP3/8/8/8/4K2R w K d6 0 1";
  struct Case {
    std::string moves;
  } cases[] = {{"e5d6 e8f7 b7b8n"}, {"e5d6 e8f7 b7b8r f7e6"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moves);
    chess::Game game;
    ASSERT_EQ(game.set_position(fen), "");
    for (const auto& m : words(c.moves)) ASSERT_EQ(game.play_text(m), "");
    Conversation e(TOLVANE_BIN);
    handshake(e);
    e.send("position fen " + fen + " moves " + c.moves);
    const size_t before = e.lines().size();
    e.send("go depth 4");
    const std::string answer = e.expect("bestmove .*", WAIT);
    ASSERT_FALSE(answer.empty());
    expect_legal_answer(game, answer);
    expect_legal_lines(game, e, before);
    e.send("quit");
    EXPECT_EQ(e.finish(WAIT), 0);
    expect_only_uci(e);
  }
}

// Inside its search the engine plays the rules of chess for both sides: it mates by a knight
// promotion and by an en passant capture, takes en passant when nothing else is legal,
// promotes to a rook where a queen stalemates, and never castles for an opponent whose king
// and rook are at home without the right (its line, which stops before a move that is not
// legal, then still holds the expected reply). Every line shown is legal to its end, also
// where both sides have promotions of every kind (an under-promotion kept as a killer).
TEST(UciSession, SearchPlaysEveryRuleOfChess) {
  struct Case {
    const char* fen;
    const char* best;   // the answer expected (empty: any legal one)
    const char* score;  // the start of the last score (empty: any)
    bool ponder;        // the answer names the reply expected
  } cases[] = {
      {"6nb/5Ppk/7p/8/8/8/8/K7 w - - 0 1", "f7f8n", "mate 1", false},
      {"k7/8/4bp2/6pP/7K/r7/8/8 w - g6 0 1", "h5g6", "", false},
      {"8/4N3/7p/R2pP2k/8/5PP1/8/K7 w - d6 0 1", "e5d6", "mate 1", false},
      {"8/1P6/8/8/8/8/5K2/7k w - - 0 1", "b7b8r", "mate 2", true},
      {"r3k2r/ppp2ppp/2n5/3q4/8/8/PPP2PPP/R1BQK2R w KQ - 0 1", "", "", true},
      {"r3k2r/ppp2ppp/8/8/3Q4/2N5/PPP2PPP/R3K2R b kq - 0 1", "e8g8", "", true},
      // Promotions of every kind for both sides, quiet and capturing, at every node.
      {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N w - - 0 1", "", "", true},
      {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", "", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    chess::Game game;
    ASSERT_EQ(game.set_position(c.fen), "");
    Conversation e(TOLVANE_BIN);
    handshake(e);
    e.send(std::string("position fen ") + c.fen);
    const size_t before = e.lines().size();
    e.send("go depth 6");
    const std::string answer = e.expect("bestmove .*", WAIT);
    ASSERT_FALSE(answer.empty());
    const std::string best = expect_legal_answer(game, answer);
    if (*c.best != '\0') {
      EXPECT_EQ(best, c.best);
    }
    if (*c.score != '\0') {
      EXPECT_EQ(last_score(e).rfind(c.score, 0), 0u) << last_score(e);
    }
    if (c.ponder) {
      EXPECT_NE(answer.find(" ponder "), std::string::npos) << answer;
    }
    expect_legal_lines(game, e, before);
    e.send("quit");
    EXPECT_EQ(e.finish(WAIT), 0);
  }
}

// searchmoves: the search keeps to the moves listed, every line starts with one of them.
TEST(UciSession, SearchmovesKeepsToTheMovesListed) {
  Conversation e(TOLVANE_BIN);
  handshake(e);
  e.send("position startpos moves e2e4 e7e5");
  const size_t before = e.lines().size();
  e.send("go depth 4 searchmoves a2a3 h2h4");
  const std::string answer = e.expect("bestmove .*", WAIT);
  EXPECT_TRUE(answer.rfind("bestmove a2a3", 0) == 0 || answer.rfind("bestmove h2h4", 0) == 0)
      << answer;
  for (size_t i = before; i < e.lines().size(); ++i) {
    const std::string& line = e.lines()[i];
    const size_t pv = line.find(" pv ");
    if (pv == std::string::npos) continue;
    const std::string first = line.substr(pv + 4, 4);
    EXPECT_TRUE(first == "a2a3" || first == "h2h4") << line;
  }
}

// A node limit ends the deepening without any clock.
TEST(UciSession, NodeLimitEndsTheSearch) {
  Conversation e(TOLVANE_BIN);
  handshake(e);
  e.send("position startpos moves e2e4");
  e.send("go nodes 20000");
  chess::Game game;
  ASSERT_EQ(game.play_text("e2e4"), "");
  expect_legal_answer(game, e.expect("bestmove .*", WAIT));
  EXPECT_GT(last_depth(e), 1);
  EXPECT_LE(last_nodes(e), 20000);
}

TEST(UciSession, MovetimeIsKept) {
  Conversation e(TOLVANE_BIN);
  handshake(e);
  e.send("position startpos moves e2e4 c7c5 g1f3");
  e.send("isready");
  ASSERT_FALSE(e.expect("readyok", WAIT).empty());
  const auto start = std::chrono::steady_clock::now();
  e.send("go movetime 400");
  const std::string answer = e.expect("bestmove .*", WAIT);
  const long long took = ms_since(start);
  ASSERT_FALSE(answer.empty());
  // The answer comes in time, with room for a loaded machine and the sanitizer build.
  EXPECT_LT(took, 400 + 1500) << answer;
  EXPECT_GT(last_nodes(e), 0);
}

// Budgets shorter than a tenth of a second are kept: a short move time, and a clock whose
// whole remaining time is shorter than that. The middle of several answers' times counts,
// as one may come late on a loaded machine.
TEST(UciSession, ShortBudgetsAreKept) {
  struct Case {
    const char* go;
    long long within_ms;
  } cases[] = {{"go movetime 20", 80}, {"go wtime 60 btime 60", 60}};
  Conversation e(TOLVANE_BIN);
  handshake(e);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.go);
    std::vector<long long> took;
    for (int i = 0; i < 7; ++i) {
      e.send(i % 2 == 0 ? "position startpos moves e2e4" : "position startpos moves e2e4 e7e5");
      e.send("isready");
      ASSERT_FALSE(e.expect("readyok", WAIT).empty());
      const auto start = std::chrono::steady_clock::now();
      e.send(c.go);
      ASSERT_FALSE(e.expect("bestmove .*", WAIT).empty());
      took.push_back(ms_since(start));
    }
    std::sort(took.begin(), took.end());
    EXPECT_LT(took[took.size() / 2], c.within_ms);
  }
}

// A go that gives the side to move no limit of its own (only the other side's clock,
// increments, moves to go, searchmoves, or ponder once the hit has come) still answers by
// itself after a short fixed time; a bare go searches until stop, as go infinite does.
TEST(UciSession, GoWithoutALimitForTheSideToMoveStillAnswers) {
  chess::Game game;  // Black to move
  ASSERT_EQ(game.play_text("e2e4"), "");
  for (const char* go : {"go wtime 1000 winc 0", "go movestogo 10", "go winc 100 binc 100",
                         "go searchmoves c7c5", "go ponder"}) {
    SCOPED_TRACE(go);
    Conversation e(TOLVANE_BIN);
    handshake(e);
    e.send("position startpos moves e2e4");
    e.send(go);
    if (std::string(go) == "go ponder") {
      pause(e, 0.3);
      e.send("ponderhit");
    }
    const std::string answer = e.expect("bestmove .*", 20);
    ASSERT_FALSE(answer.empty()) << "no answer without stop";
    const std::string move = expect_legal_answer(game, answer);
    if (std::string(go) == "go searchmoves c7c5") {
      EXPECT_EQ(move, "c7c5");
    }
    e.send("quit");
    EXPECT_EQ(e.finish(WAIT), 0);
  }
  Conversation e(TOLVANE_BIN);
  handshake(e);
  e.send("position startpos moves e2e4");
  e.send("go");
  pause(e, 2);
  for (const std::string& line : e.lines()) EXPECT_FALSE(is_bestmove(line)) << line;
  e.send("stop");
  expect_legal_answer(game, e.expect("bestmove .*", WAIT));
}

// An infinite search answers isready at once, gives no bestmove until stop, then exactly one.
TEST(UciSession, InfiniteSearchRunsUntilStopAndAnswersIsready) {
  Conversation e(TOLVANE_BIN);
  handshake(e);
  e.send("position startpos moves d2d4");
  e.send("go infinite");
  pause(e, 0.5);
  e.send("isready");
  EXPECT_FALSE(e.expect("readyok", 5).empty());
  pause(e, 0.3);
  for (const std::string& line : e.lines()) EXPECT_FALSE(is_bestmove(line)) << line;
  e.send("stop");
  chess::Game game;
  ASSERT_EQ(game.play_text("d2d4"), "");
  const std::string answer = e.expect("bestmove .*", WAIT);
  ASSERT_FALSE(answer.empty());
  expect_legal_answer(game, answer);
  e.send("isready");
  EXPECT_FALSE(e.expect("readyok", WAIT).empty());
  int answers = 0;
  for (const std::string& line : e.lines()) answers += is_bestmove(line);
  EXPECT_EQ(answers, 1);
  expect_only_uci(e);
}

// A ponder search answers only after ponderhit (then on the engine's own clock) or stop.
TEST(UciSession, PonderSearchEndsAtPonderhitOrStop) {
  for (const char* release : {"ponderhit", "stop"}) {
    SCOPED_TRACE(release);
    Conversation e(TOLVANE_BIN);
    handshake(e);
    e.send("position startpos moves e2e4 e7e5 g1f3 b8c6");
    e.send("go ponder wtime 3000 btime 3000 winc 0 binc 0");
    pause(e, 0.6);
    for (const std::string& line : e.lines()) EXPECT_FALSE(is_bestmove(line)) << line;
    e.send(release);
    const std::string answer = e.expect("bestmove .*", WAIT);
    ASSERT_FALSE(answer.empty());
    chess::Game game;
    for (const char* m : {"e2e4", "e7e5", "g1f3", "b8c6"}) ASSERT_EQ(game.play_text(m), "");
    expect_legal_answer(game, answer);
    e.send("quit");
    EXPECT_EQ(e.finish(WAIT), 0);
    expect_only_uci(e);
  }
}

// With nothing left to search (no legal move), the search says so by one info line of depth 0
// (mate 0 or a draw) at once, before its answer; an infinite search still waits for stop.
TEST(UciSession, NoLegalMoveAnswersNullMove) {
  struct Case {
    const char* position;
    const char* info;
  } cases[] = {
      {"position fen R5k1/5ppp/8/8/8/8/8/6K1 b - - 1 1", "info depth 0 score mate 0"},
      {"position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "info depth 0 score cp 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    Conversation e(TOLVANE_BIN);
    handshake(e);
    e.send(c.position);
    e.send("go depth 5");
    EXPECT_EQ(e.expect("info depth.*|bestmove .*", WAIT), c.info);
    EXPECT_EQ(e.expect("info depth.*|bestmove .*", WAIT), "bestmove 0000");
    e.send("go infinite");
    EXPECT_EQ(e.expect("info depth.*|bestmove .*", WAIT), c.info);
    pause(e, 0.3);
    e.send("isready");
    ASSERT_FALSE(e.expect("readyok", WAIT).empty());
    int answers = 0;
    for (const std::string& line : e.lines()) answers += is_bestmove(line);
    EXPECT_EQ(answers, 1);
    e.send("stop");
    EXPECT_EQ(e.expect("info depth.*|bestmove .*", WAIT), "bestmove 0000");
    expect_only_uci(e);
  }
}

TEST(UciSession, MateScoresCountMovesFromTheEnginesSide) {
  struct Case {
    const char* position;
    const char* score;
  } cases[] = {
      {"position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "mate 1"},  // Ra8 mates
      {"position fen k7/8/1K6/4p3/8/8/8/7R b - - 0 1", "mate -1"},   // Rh8 mates next
      {"position fen 6k1/5ppp/8/8/8/8/5PPP/1R4K1 b - - 0 1", "cp"},  // no mate in sight
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    Conversation e(TOLVANE_BIN);
    handshake(e);
    e.send(c.position);
    e.send("go depth 6");
    ASSERT_FALSE(e.expect("bestmove .*", WAIT).empty());
    EXPECT_EQ(last_score(e).rfind(c.score, 0), 0u) << last_score(e);
    expect_only_uci(e);
  }
}

// The table, history and killers carry over while the game goes on with the same colour;
// ucinewgame, and a change of the engine's colour, start afresh.
TEST(UciSession, SearchStateCarriesOverOnlyWithinOneGameAndColour) {
  // No learning file can be kept: a fresh search is the same as the first of the process.
  Conversation e(TOLVANE_BIN);
  std::filesystem::create_directory(e.dir() + "/learn.w");
  std::filesystem::create_directory(e.dir() + "/learn.b");
  handshake(e);
  const std::string white_to_move = "position startpos moves e2e4 e7e5 g1f3 b8c6";
  auto search = [&](const std::string& position) {
    e.send(position);
    e.send("go depth 6");
    EXPECT_FALSE(e.expect("bestmove .*", WAIT).empty());
    return last_nodes(e);
  };
  const long long fresh = search(white_to_move);
  ASSERT_GT(fresh, 0);
  EXPECT_EQ(last_depth(e), 6);                    // no clock: no time limit cuts the search short
  const long long again = search(white_to_move);  // the same game: the table is kept
  EXPECT_NE(again, fresh);
  e.send("ucinewgame");
  EXPECT_EQ(search(white_to_move), fresh);
  search(white_to_move + " f1b5");          // Black to move: afresh
  EXPECT_EQ(search(white_to_move), fresh);  // White again: afresh
  // Right after a search of the same position the table answers much of the next one;
  // Clear Hash empties it.
  const long long warm = search(white_to_move);
  e.send("setoption name Clear Hash");
  EXPECT_GT(search(white_to_move), warm);
  expect_only_uci(e);
}

// Bad input never stops the engine: a bad FEN keeps the last good position, moves are
// applied up to the first that is not legal, commands out of place and unknown words are
// ignored, and over-long lines are survived.
TEST(UciSession, BadLinesAreRefusedAndChangeNothing) {
  Conversation e(TOLVANE_BIN);
  handshake(e);
  // go without a position: the start position.
  e.send("go depth 2");
  chess::Game game;
  expect_legal_answer(game, e.expect("bestmove .*", WAIT));
  // A good position, then a bad FEN: the good one stays.
  e.send("position startpos moves e2e4");
  e.send("position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1");
  EXPECT_FALSE(e.expect("info string .*", WAIT).empty());
  for (const char* junk :
       {"stop", "ponderhit", "xyzzy plugh", "debug on", "debug off",
        "setoption name Nothing value 3", "setoption", "position", "position fen", "   ", "\t"})
    e.send(junk);
  e.send(std::string(100000, 'x'));
  e.send("position " + std::string(5000, ' ') + "fen");
  e.send("isready");
  ASSERT_FALSE(e.expect("readyok", WAIT).empty());
  ASSERT_EQ(game.play_text("e2e4"), "");
  e.send("go depth 2");
  expect_legal_answer(game, e.expect("bestmove .*", WAIT));
  // Moves up to the first that is not legal.
  e.send("position startpos moves e2e4 e7e5 e1e3 g1f3");
  const std::string refusal = e.expect("info string .*", WAIT);
  EXPECT_NE(refusal.find("e1e3"), std::string::npos) << refusal;
  ASSERT_EQ(game.play_text("e7e5"), "");
  e.send("go depth 2");
  expect_legal_answer(game, e.expect("bestmove .*", WAIT));
  e.send("quit");
  EXPECT_EQ(e.finish(WAIT), 0);
  expect_only_uci(e);
  // Exactly one bestmove per go.
  int answers = 0;
  for (const std::string& line : e.lines()) answers += is_bestmove(line);
  EXPECT_EQ(answers, 3);
}

// Commands that wait for a search to end (position, go, setoption, ucinewgame) are kept in
// the order they came while the input goes on being read: isready is answered and stop ends
// the search at once, and the kept commands then take effect, a kept go as the next search.
TEST(UciSession, CommandsKeptDuringASearchLeaveTheInputOpen) {
  Conversation e(TOLVANE_BIN);
  handshake(e);
  e.send("go depth 40");
  pause(e, 0.3);
  e.send("position startpos moves e2e4");
  e.send("setoption name OwnBook value false");
  e.send("go depth 3");
  e.send("isready");
  EXPECT_FALSE(e.expect("readyok", 5).empty());
  for (const std::string& line : e.lines()) EXPECT_FALSE(is_bestmove(line)) << line;
  e.send("stop");
  chess::Game start;
  expect_legal_answer(start, e.expect("bestmove .*", 5));
  // The kept go searches the kept position, Black to move.
  chess::Game after_e4;
  ASSERT_EQ(after_e4.play_text("e2e4"), "");
  expect_legal_answer(after_e4, e.expect("bestmove .*", WAIT));
  EXPECT_EQ(last_depth(e), 3);
  // More commands than are kept at once: those beyond wait unread, and none is lost.
  e.send("go nodes 2000000");
  for (int i = 0; i < 30; ++i)
    e.send(i % 2 == 0 ? "position startpos" : "position startpos moves d2d4");
  e.send("go depth 2");
  chess::Game after_d4;
  ASSERT_EQ(after_d4.play_text("d2d4"), "");
  expect_legal_answer(after_e4, e.expect("bestmove .*", WAIT));
  expect_legal_answer(after_d4, e.expect("bestmove .*", WAIT));
  e.send("quit");
  EXPECT_EQ(e.finish(WAIT), 0);
  expect_only_uci(e);
}

// Also after a command kept for the end of a search that would last long.
TEST(UciSession, QuitOrEndOfInputDuringASearchEndsTheProcess) {
  struct Case {
    const char* go;
    const char* kept;  // a command sent during the search, or nullptr
    bool quit;
  } cases[] = {
      {"go infinite", nullptr, true},
      {"go infinite", nullptr, false},
      {"go depth 40", "position startpos", true},
      {"go depth 40", "go depth 40", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.go) + (c.kept ? std::string(", ") + c.kept : "") +
                 (c.quit ? ", quit" : ", end of input"));
    Conversation e(TOLVANE_BIN);
    handshake(e);
    e.send(c.go);
    pause(e, 0.3);
    if (c.kept != nullptr) e.send(c.kept);
    if (c.quit) e.send("quit");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(e.finish(WAIT), 0);  // the end of input, after quit or alone
    EXPECT_LT(ms_since(start), 5000);
    for (const std::string& line : e.lines()) EXPECT_FALSE(is_bestmove(line)) << line;
  }
}

// With 2 and 8 search threads: a game of short searches gets a legal answer every time, a
// stop ends every thread at once (the process uses no more processor time once it has
// answered), and quit or the end of input during a search end the process.
TEST(UciSession, ThreadsPlayLegallyAndStopTogether) {
  for (int threads : {2, 8}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    for (int ending = 0; ending < 2; ++ending) {
      Conversation e(TOLVANE_BIN);
      handshake(e);
      e.send("setoption name Threads value " + std::to_string(threads));
      e.send("setoption name OwnBook value false");
      e.send("isready");
      ASSERT_FALSE(e.expect("readyok", WAIT).empty());
      chess::Game game;
      for (int ply = 0; ply < 24 && game.result().outcome == chess::Outcome::NONE; ++ply) {
        e.send(position_command(game));
        e.send(ply % 2 == 0 ? "go movetime 20" : "go depth 4");
        const std::string answer = e.expect("bestmove .*", WAIT);
        ASSERT_FALSE(answer.empty()) << "no answer at ply " << ply;
        const std::string move = expect_legal_answer(game, answer);
        ASSERT_EQ(game.play_text(move), "") << move;
      }
      e.send(position_command(game));
      e.send("go infinite");
      pause(e, 0.3);
      if (ending == 0) {
        e.send("stop");
        ASSERT_FALSE(e.expect("bestmove .*", WAIT).empty());
        const long long before = testing::process_cpu_ticks(e.pid());
        pause(e, 0.5);
        // A helper still searching would use up to 0.5 s per thread meanwhile.
        EXPECT_LT(testing::process_cpu_ticks(e.pid()) - before, 10)
            << "ticks of 1/100 s after the answer";
        e.send("go infinite");
        pause(e, 0.3);
        e.send("quit");
      }
      // Quit during the second search, or the end of input during the first.
      const auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(e.finish(WAIT), 0);
      EXPECT_LT(ms_since(start), 5000);
      expect_only_uci(e);
    }
  }
}

// Under a limit of address space too small for the helpers' caches (60 MB) or for their
// threads' stacks (40 MB), a search on several threads still answers legally with the
// helpers the process could be given, and the session goes on to its end.
TEST(UciSession, ThreadsTheProcessCannotBeGivenLeaveTheSearchToTheRest) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' shadow memory needs more address space than the limit";
#endif
  const std::string threads = std::to_string(std::min(4, cores()));
  for (const char* limit : {"60000", "40000"}) {
    SCOPED_TRACE(std::string("ulimit -v ") + limit);
    Conversation e("/bin/sh", {"-c", std::string("ulimit -v ") + limit + " && exec " + TOLVANE_BIN});
    handshake(e);
    e.send("setoption name Threads value " + threads);
    chess::Game game;
    for (const char* go : {"go depth 6", "go movetime 50"}) {
      e.send(position_command(game));
      e.send(go);
      const std::string move = expect_legal_answer(game, e.expect("bestmove .*", WAIT));
      ASSERT_EQ(game.play_text(move), "") << move;
    }
    e.send("isready");
    EXPECT_FALSE(e.expect("readyok", WAIT).empty());
    e.send("quit");
    EXPECT_EQ(e.finish(WAIT), 0);
    expect_only_uci(e);
  }
}

// The option's value: a whole number of threads from 1 to the machine's cores.
TEST(UciSession, ThreadsOptionTakesOneToTheCores) {
  Conversation e(TOLVANE_BIN);
  handshake(e);
  for (const std::string& value :
       std::vector<std::string>{"0", "-1", "x", "2x", std::to_string(cores() + 1)}) {
    e.send("setoption name Threads value " + value);
    EXPECT_FALSE(e.expect("info string option Threads: value .* refused", WAIT).empty()) << value;
  }
  for (const std::string& value : std::vector<std::string>{"1", std::to_string(cores())}) {
    e.send("setoption name threads value " + value);
    e.send("isready");
    EXPECT_EQ(e.expect("(readyok|info string .*)", WAIT), "readyok") << value;
  }
  e.send("quit");
  EXPECT_EQ(e.finish(WAIT), 0);
}

// OwnBook plays the named book of the working directory without a search; off, the engine
// searches from the first move.
TEST(UciSession, OwnBookPlaysTheNamedBook) {
  for (bool own_book : {true, false}) {
    SCOPED_TRACE(own_book);
    Conversation e(TOLVANE_BIN);
    for (const char* name : {"tolvbook.w", "tolvbook.b"})
      std::filesystem::copy_file(std::filesystem::path(TOLVANE_BOOK_DIR) / name,
                                 std::filesystem::path(e.dir()) / name);
    handshake(e);
    if (!own_book) e.send("setoption name OwnBook value false");
    e.send("ucinewgame");
    e.send("position startpos");
    const size_t before = e.lines().size();
    e.send("go wtime 60000 btime 60000");
    const std::string answer = e.expect("bestmove .*", WAIT);
    ASSERT_FALSE(answer.empty());
    chess::Game game;
    expect_legal_answer(game, answer);
    bool searched = false;
    for (size_t i = before; i < e.lines().size(); ++i)
      searched |= e.lines()[i].rfind("info depth", 0) == 0;
    EXPECT_EQ(searched, !own_book) << answer;
    // A book move is named before the answer.
    EXPECT_EQ(e.lines().size() >= 2 && e.lines()[e.lines().size() - 2] ==
                                           "info string book move " + words(answer)[1],
              own_book)
        << answer;
  }
}

// Standard output holds nothing but UCI from the first line on, also with a learning file
// that cannot be read or written and a text book to compile in the working directory.
TEST(UciSession, NothingButUciReachesStandardOutput) {
  Conversation e(TOLVANE_BIN);
  std::filesystem::create_directory(e.dir() + "/learn.w");
  std::filesystem::create_directory(e.dir() + "/learn.b");
  testing::write_file(e.dir() + "/book.txt", "!\ne2e4 e7e5\n");
  // The second "position" comes during the search: it waits for the answer, while the
  // isready after it is answered at once.
  for (const char* line :
       {"uci", "position startpos", "go depth 4", "isready", "position startpos", "isready"})
    e.send(line);
  ASSERT_FALSE(e.expect("bestmove .*", WAIT).empty());
  e.send("isready");
  ASSERT_FALSE(e.expect("readyok", WAIT).empty());
  e.send("quit");
  EXPECT_EQ(e.finish(WAIT), 0);
  const auto& lines = e.lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "id name Tolvane " TOLVANE_VERSION);
  int answers = 0, ready = 0, deepest = 0;
  for (const std::string& line : lines) {
    EXPECT_TRUE(std::regex_match(line, UCI_LINE)) << line;
    answers += is_bestmove(line);
    ready += line == "readyok";
    if (line.rfind("info depth ", 0) == 0) deepest = std::max(deepest, std::stoi(line.substr(11)));
  }
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(ready, 3);
  EXPECT_EQ(deepest, 4);  // the waiting command did not cut the search short
}

}  // namespace
}  // namespace tolvane
