// Whole-program sessions in protocol 2: the engine is started as a front end starts it
// ("xboard", "protover 2"), and each test talks to it line by line, waiting for its answers
// and checking every move it plays against the rules of chess.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "chess/fen.h"
#include "chess/real_game.h"
#include "chess/real_move_text.h"
#include "chess/legal_movegen.h"
#include "core/version.h"
#include "protocol/real_game/time_rules.h"
#include "support/run_program.h"

namespace tolvane {
namespace {

using testing::Conversation;

// A protocol-2 session: the engine after its feature answer.
class Session {
 public:
  Session() : c_(TOLVANE_BIN) {
    c_.send("xboard");
    c_.send("protover 2");
    features_ = c_.expect("feature .*", 10);
    done_ = c_.expect("feature .*done=1.*", 10);
  }

  void send(const std::string& line) { c_.send(line); }
  std::string expect(const std::string& pattern, double timeout = 60) {
    return c_.expect(pattern, timeout);
  }
  // Sends "ping N" and returns every line up to its "pong N" (not included); fails the test
  // when the answer does not come.
  std::vector<std::string> sync(double timeout = 60) {
    const std::string n = std::to_string(++pings_);
    const size_t from = c_.lines().size();
    c_.send("ping " + n);
    const std::string pong = c_.expect("pong " + n, timeout);
    EXPECT_EQ(pong, "pong " + n) << "no answer to ping " << n;
    std::vector<std::string> before;
    for (size_t i = from; i < c_.lines().size() && c_.lines()[i] != pong; ++i)
      before.push_back(c_.lines()[i]);
    return before;
  }
  // Sends the front end's move and plays it in `game`, where it must be legal.
  void user_move(chess::Game& game, const std::string& move) {
    EXPECT_EQ(game.play_text(move), "") << "the test's own move " << move;
    c_.send("usermove " + move);
  }
  // Waits for the engine's move, checks it is legal in `game` and plays it there.
  std::string engine_move(chess::Game& game, double timeout = 60) {
    const std::string line = c_.expect("move .*", timeout);
    EXPECT_FALSE(line.empty()) << "the engine did not move";
    if (line.empty()) return "";
    const std::string text = line.substr(5);
    EXPECT_EQ(game.play_text(text), "") << "illegal engine move " << text;
    return text;
  }
  int finish() { return c_.finish(); }
  int pid() const { return c_.pid(); }
  const std::vector<std::string>& lines() const { return c_.lines(); }
  const std::string& dir() const { return c_.dir(); }
  const std::string& first_feature() const { return features_; }
  const std::string& done_line() const { return done_; }

 private:
  Conversation c_;
  std::string features_;
  std::string done_;
  int pings_ = 0;
};

bool has_line(const std::vector<std::string>& lines, const std::string& pattern) {
  const std::regex wanted(pattern);
  for (const std::string& line : lines)
    if (std::regex_match(line, wanted)) return true;
  return false;
}

// "memory N": the transposition table takes what the fixed caches leave, rounded down to a
// power of two (600 MiB give a table of 512, resident at once), and a game is played in it;
// a size that cannot be had, or no number, is refused and the table kept.
TEST(Xboard2Session, MemorySizesTheTable) {
  Session s;
  const long long before = testing::process_resident_mib(s.pid());
  s.send("memory 600");
  EXPECT_TRUE(s.sync().empty());
  const long long grown = testing::process_resident_mib(s.pid()) - before;
  EXPECT_GE(grown, 500);
  EXPECT_LT(grown, 600);
  s.send("memory 999999999");
  s.send("memory x");
  const auto answers = s.sync();
  EXPECT_TRUE(has_line(answers, "tellusererror memory 999999999: .*the table stays 512 MiB"));
  EXPECT_TRUE(has_line(answers, "Error \\(bad arguments\\): memory x"));
  chess::Game game;
  s.send("new");
  s.send("st 0.2");
  s.user_move(game, "e2e4");
  s.engine_move(game);
  EXPECT_EQ(s.finish(), 0);
}

// The thinking lines the engine prints: depth, score, hundredths, nodes, line.
const char* const THINKING = R"(\d+ -?\d+ \d+ \d+ .*)";
// A thinking line of the first iteration, its line's first move caught.
const char* const FIRST_ITERATION = R"(1 -?\d+ \d+ \d+ (\S+).*)";

TEST(Xboard2Session, ProtoverAnswersWithTheFeaturesAtOnce) {
  Session s;
  ASSERT_FALSE(s.done_line().empty()) << "no feature line with done=1";
  std::string all;
  for (const std::string& line : s.lines())
    if (line.rfind("feature ", 0) == 0) all += line + " ";
  for (const char* f : {"ping=1", "setboard=1", "playother=1", "usermove=1", "time=1", "draw=0",
                        "sigint=0", "sigterm=0", "reuse=1", "analyze=1", "colors=0", "san=0",
                        "variants=\"normal\"", "smp=1", "memory=1", "nps=1", "done=1"})
    EXPECT_NE(all.find(std::string(" ") + f + " "), std::string::npos) << f << " in " << all;
  EXPECT_NE(all.find(std::string("myname=\"") + ENGINE_NAME + "\""), std::string::npos) << all;
  // Nothing but feature lines before done=1: the console's own lines stay away.
  for (const std::string& line : s.lines()) {
    EXPECT_EQ(line.rfind("feature ", 0), 0u) << line;
    if (line == s.done_line()) break;
  }
  s.send("accepted ping");
  s.send("rejected colors");
  EXPECT_TRUE(s.sync().empty());
  EXPECT_EQ(s.finish(), 0);
}

// Force mode replays both sides' moves; "go" makes the engine play the side to move, and
// the engine keeps that side for the rest of the game, answering each move.
// The strength options, offered as features, take their values with "option NAME=VALUE"
// and refuse what is out of range; a level then plays a legal game on a clock.
TEST(Xboard2Session, StrengthOptionsAndALevelsGame) {
  Session s;
  std::string all;
  for (const std::string& line : s.lines()) all += line + "\n";
  EXPECT_NE(all.find("feature option=\"UCI_LimitStrength -check 0\"\n"), std::string::npos);
  EXPECT_NE(all.find("feature option=\"UCI_Elo -spin 1900 1350 1900\"\n"), std::string::npos);
  const struct {
    const char* line;
    bool taken;
  } cases[] = {{"option UCI_Elo=1350", true},         {"option UCI_Elo=1900", true},
               {"option UCI_Elo=1349", false},        {"option UCI_Elo=1901", false},
               {"option UCI_Elo=", false},            {"option UCI_Elo", false},
               {"option UCI_LimitStrength=2", false}, {"option UCI_LimitStrength=1", true},
               {"option UCI_Elo = 1500", true},       {"option Nonesuch=1", false}};
  for (const auto& c : cases) {
    s.send(c.line);
    const auto answers = s.sync();
    EXPECT_EQ(answers.empty(), c.taken) << c.line;
    if (!c.taken) {
      EXPECT_TRUE(has_line(answers, "Error \\(.*\\): .*")) << c.line;
    }
  }
  chess::Game game;
  s.send("new");
  s.send("level 0 0:05 0.05");
  s.send("post");
  for (int move = 0; move < 15 && game.result().outcome == chess::Outcome::NONE; ++move) {
    const chess::MoveList list = chess::legal_moves(game.position());
    s.send("time 500");
    s.user_move(game, chess::move_text(list[move % list.size()]));
    if (game.result().outcome != chess::Outcome::NONE || s.engine_move(game).empty()) break;
  }
  EXPECT_EQ(s.finish(), 0);
}

TEST(Xboard2Session, ForceModeThenGoPlaysTheSideToMove) {
  Session s;
  chess::Game game;
  s.send("new");
  s.send("sd 3");
  s.send("force");
  for (const char* m : {"e2e4", "e7e5", "g1f3"}) {
    s.send(std::string("usermove ") + m);
    ASSERT_EQ(game.play_text(m), "");
  }
  // In force mode the engine only listens.
  EXPECT_FALSE(has_line(s.sync(), "move .*"));
  s.send("go");
  ASSERT_FALSE(s.engine_move(game).empty());  // a move for Black
  for (int i = 0; i < 3; ++i) {
    const chess::MoveList replies = chess::legal_moves(game.position());
    ASSERT_FALSE(replies.empty());
    const std::string reply = chess::move_text(replies[0]);
    s.user_move(game, reply);
    ASSERT_FALSE(s.engine_move(game).empty());
  }
  EXPECT_FALSE(has_line(s.sync(), "(Illegal move|Error).*"));
  EXPECT_EQ(s.finish(), 0);
}

// "new" leaves the engine with Black: White's move is answered at once.
TEST(Xboard2Session, NewGivesTheEngineBlack) {
  Session s;
  chess::Game game;
  s.send("new");
  s.send("sd 2");
  s.user_move(game, "d2d4");
  EXPECT_FALSE(s.engine_move(game).empty());
  EXPECT_EQ(game.position().side, chess::WHITE);
  EXPECT_EQ(s.finish(), 0);
}

// A position with an en passant square: the capture is legal for the front end's side, and
// when it is the engine's only legal move the engine plays it (its own board knows no such
// capture).
TEST(Xboard2Session, SetboardWithAnEnPassantSquare) {
  {
    Session s;
    s.send("new");
    s.send("force");
    s.send("setboard rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3");
    s.send("usermove e5f6");
    s.send("usermove g8f6");  // the knight takes the pawn that took en passant
    EXPECT_FALSE(has_line(s.sync(), "(Illegal move|Error|tellusererror).*"));
  }
  {
    Session s;
    chess::Game game;
    const char* fen = "8/6N1/R7/6k1/4pP2/6K1/8/8 b - f3 0 1";  // in check: only exf3 e.p.
    ASSERT_EQ(game.set_position(fen), "");
    s.send("new");
    s.send("force");
    s.send(std::string("setboard ") + fen);
    s.send("go");
    EXPECT_EQ(s.engine_move(game), "e4f3");
  }
}

// Castling rights come from the FEN: with them the king's two-square step castles, without
// them it is refused; the engine then plays on from the castled position.
TEST(Xboard2Session, SetboardWithCastlingRights) {
  Session s;
  chess::Game game;
  const char* with_rights = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1";
  ASSERT_EQ(game.set_position(with_rights), "");
  s.send("new");
  s.send("force");
  s.send("setboard r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w - - 0 1");
  s.send("usermove e1g1");
  EXPECT_EQ(s.expect("Illegal move.*", 10), "Illegal move: e1g1");
  s.send(std::string("setboard ") + with_rights);
  s.send("sd 3");
  s.send("playother");  // the engine takes Black, the side not to move
  s.user_move(game, "e1g1");
  ASSERT_FALSE(s.engine_move(game).empty());
  // The rook went to f1 with the king: moving it from there is legal.
  const std::string rook_move = "f1e1";
  s.user_move(game, rook_move);
  ASSERT_FALSE(s.engine_move(game).empty());
  EXPECT_FALSE(has_line(s.sync(), "Illegal move: f1e1"));
}

TEST(Xboard2Session, BadPositionsAreRefusedAndChangeNothing) {
  Session s;
  s.send("new");
  s.send("force");
  s.send("setboard 8/8/8/8/8/8/8/K6k w - - 0 1");
  EXPECT_TRUE(s.sync().empty());
  for (const char* bad :
       {"setboard", "setboard nonsense", "setboard 8/8/8/8/8/8/8/8 w - - 0 1",
        "setboard kk6/8/8/8/8/8/8/K7 w - - 0 1", "setboard 8/8/8/8/8/8/8/K6k w - e3 0 1"}) {
    SCOPED_TRACE(bad);
    s.send(bad);
    EXPECT_EQ(s.expect("tellusererror.*", 10), "tellusererror Illegal position");
  }
  // The lone kings are still there: a king move of White is legal, a pawn move is not.
  s.send("usermove a1b2");
  s.send("usermove e2e4");
  const std::vector<std::string> answer = s.sync();
  EXPECT_FALSE(has_line(answer, "Illegal move: a1b2"));
  EXPECT_TRUE(has_line(answer, "Illegal move: e2e4"));
}

// "pong" comes once every earlier command has taken effect: in force mode at once, after
// "go" only after the engine's move.
TEST(Xboard2Session, PingIsAnsweredAfterEveryEarlierCommand) {
  Session s;
  s.send("new");
  s.send("force");
  s.send("usermove e2e4");
  EXPECT_TRUE(s.sync().empty());
  s.send("st 1");  // the ping comes while the engine thinks
  s.send("go");
  const std::vector<std::string> before = s.sync();
  EXPECT_TRUE(has_line(before, "move .*")) << "pong before the engine's move";
}

TEST(Xboard2Session, UndoAndRemoveTakeMovesBack) {
  Session s;
  s.send("new");
  s.send("force");
  s.send("usermove e2e4");
  s.send("usermove e7e5");
  s.send("undo");  // Black to move again
  s.send("usermove c7c5");
  s.send("remove");  // back to the start
  s.send("usermove d2d4");
  s.send("usermove c7c5");
  std::vector<std::string> answer = s.sync();
  EXPECT_FALSE(has_line(answer, "Illegal move.*")) << answer.size();
  s.send("remove");
  s.send("remove");  // nothing left to take back: ignored
  s.send("usermove e7e5");
  answer = s.sync();
  EXPECT_TRUE(has_line(answer, "Illegal move: e7e5"));  // White is to move at the start
  // While the engine plays a side, remove takes back its move and the move before it.
  chess::Game game;
  s.send("new");
  s.send("sd 2");
  s.user_move(game, "e2e4");
  ASSERT_FALSE(s.engine_move(game).empty());
  s.send("remove");
  game = chess::Game();
  s.user_move(game, "d2d4");
  EXPECT_FALSE(s.engine_move(game).empty());
}

// "result" while the engine thinks: it stops and makes no move, and the game is over.
TEST(Xboard2Session, ResultWhileThinkingStopsWithoutAMove) {
  Session s;
  s.send("new");
  s.send("st 1000");
  s.send("post");
  s.send("force");
  s.send("usermove e2e4");
  s.send("go");
  ASSERT_FALSE(s.expect(THINKING, 30).empty()) << "the engine does not think";
  s.send("result 1-0 {White resigns}");
  const std::vector<std::string> answer = s.sync(30);
  EXPECT_FALSE(has_line(answer, "move .*"));
  s.send("usermove e7e5");
  EXPECT_FALSE(has_line(s.sync(), "move .*"));
}

// "?" asks for the move now; "st" and "sd" limit the search; "nopost" silences the
// thinking lines.
TEST(Xboard2Session, SearchLimits) {
  {
    Session s;
    s.send("new");
    s.send("post");
    s.send("sd 3");
    s.send("force");
    s.send("usermove e2e4");
    s.send("go");
    const std::vector<std::string> out = s.sync();
    int deepest = 0;
    for (const std::string& line : out)
      if (std::regex_match(line, std::regex(THINKING)))
        deepest = std::max(deepest, std::stoi(line));
    EXPECT_GE(deepest, 1);
    EXPECT_LE(deepest, 3);
    EXPECT_TRUE(has_line(out, "move .*"));
  }
  {
    Session s;
    s.send("new");
    s.send("nopost");
    s.send("time 1000000");  // ten thousand seconds: only "st" makes the move come soon
    s.send("otim 1000000");
    s.send("st 1");
    s.send("force");
    s.send("usermove e2e4");
    s.send("go");
    const std::string move = s.expect("move .*", 30);
    EXPECT_FALSE(move.empty());
    for (const std::string& line : s.lines())
      EXPECT_FALSE(std::regex_match(line, std::regex(THINKING))) << line;
  }
  {
    Session s;
    s.send("new");
    s.send("time 1000000");
    s.send("otim 1000000");
    s.send("force");
    s.send("usermove e2e4");
    s.send("go");
    s.send("?");
    EXPECT_FALSE(s.expect("move .*", 30).empty());
  }
  {
    // A time per move shorter than a tenth of a second is kept (the middle of several
    // answers' times counts, as one may come late on a loaded machine).
    Session s;
    chess::Game game;
    s.send("new");
    s.send("easy");
    s.send("st 0.02");
    std::vector<long long> took;
    for (const char* move : {"e2e4", "d2d4", "g1f3", "b1c3", "f1c4", "e1g1", "h2h3"}) {
      if (game.play_text(move) != "") break;  // the engine's moves made it no move here
      s.sync();
      const auto start = std::chrono::steady_clock::now();
      s.send(std::string("usermove ") + move);
      ASSERT_FALSE(s.engine_move(game).empty());
      took.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now() - start)
                         .count());
    }
    ASSERT_GE(took.size(), 3u);
    std::sort(took.begin(), took.end());
    EXPECT_LT(took[took.size() / 2], 80);
  }
}

// The nodes of the last thinking line among the lines (-1 when there is none).
long long last_thinking_nodes(const std::vector<std::string>& lines) {
  long long nodes = -1;
  std::smatch m;
  for (const std::string& line : lines)
    if (std::regex_match(line, m, std::regex(R"(\d+ -?\d+ \d+ (\d+) .*)")))
      nodes = std::stoll(m[1].str());
  return nodes;
}

// "nps N": the time of "st" or of the clock counted in nodes at N to the second, as a client
// that limits the engine's nodes sends it ("nps 1", "st NODES", "go"); "nps 0", or a new "st"
// without an "nps" before it, returns to the clock.
TEST(Xboard2Session, NpsCountsTheTimeInNodes) {
  Session s;
  chess::Game game;
  s.send("new");
  s.send("post");
  s.send("easy");
  s.send("nps 1");
  s.send("st 3000");
  s.user_move(game, "e2e4");
  ASSERT_FALSE(s.engine_move(game).empty());
  std::vector<std::string> out = s.sync();
  const long long by_rate = last_thinking_nodes(s.lines());
  EXPECT_GT(by_rate, 0);
  EXPECT_LE(by_rate, 3000);
  for (const std::string& line : s.lines()) EXPECT_EQ(line.find("Error"), std::string::npos) << line;
  // A "st" of half a second with no rate: the clock, which gives many more nodes.
  s.send("st 0.5");
  const size_t from = s.lines().size();
  s.user_move(game, "d2d4");
  ASSERT_FALSE(s.engine_move(game).empty());
  s.sync();
  const std::vector<std::string> clock_lines(s.lines().begin() + from, s.lines().end());
  EXPECT_GT(last_thinking_nodes(clock_lines), 3000);
  // On a clock of a minute at 1000 nodes to the second: the nodes of the time planned.
  s.send("nps 1000");
  s.send("level 0 1 0");
  s.send("time 6000");
  s.send("otim 6000");
  const size_t from_level = s.lines().size();
  s.user_move(game, "g1f3");
  ASSERT_FALSE(s.engine_move(game).empty());
  s.sync();
  const std::vector<std::string> level_lines(s.lines().begin() + from_level, s.lines().end());
  const long long planned = plan_move_times(60000, 0, 0, 3, 0).planned_ms;
  EXPECT_GT(last_thinking_nodes(level_lines), 0);
  EXPECT_LE(last_thinking_nodes(level_lines), planned);
  s.send("nps x");
  s.send("nps -5");
  out = s.sync();
  EXPECT_TRUE(has_line(out, "Error \\(bad arguments\\): nps x"));
  EXPECT_TRUE(has_line(out, "Error \\(bad arguments\\): nps -5"));
  EXPECT_EQ(s.finish(), 0);
}

// An analysis of a position without a legal move prints one thinking line (depth 0, the score
// of being mated, or 0 for stalemate) and waits for "exit" as any analysis.
TEST(Xboard2Session, AnalysisOfAPositionWithoutAMove) {
  struct Case {
    const char* fen;
    const char* line;
  } cases[] = {
      {"R5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 1 1", "0 -19986 0 0 "},
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "0 0 0 0 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    Session s;
    s.send("force");
    s.send(std::string("setboard ") + c.fen);
    s.send("post");
    s.send("analyze");
    EXPECT_EQ(s.expect(THINKING, 30), c.line);
    s.send("exit");
    const std::vector<std::string> out = s.sync();
    EXPECT_FALSE(has_line(out, THINKING));
    EXPECT_FALSE(has_line(out, "move .*"));
    EXPECT_EQ(s.finish(), 0);
  }
}

// "level" with a base of minutes and seconds and an increment with a fraction, without any
// "time" command: the engine's clock starts from the base.
TEST(Xboard2Session, LevelWithMinutesAndSecondsAndAFractionalIncrement) {
  for (const char* level : {"level 40 0:30 0", "level 0 0:20 0.5", "level 0 1 2.5"}) {
    SCOPED_TRACE(level);
    Session s;
    chess::Game game;
    s.send("new");
    s.send(level);
    s.user_move(game, "e2e4");
    EXPECT_FALSE(s.engine_move(game, 30).empty());
    EXPECT_FALSE(has_line(s.sync(), "(Error|Illegal).*"));
  }
}

// The moves of a control count from the position the front end set up, whatever its move
// number: at move 40 of the FEN under "level 40 0:20 0", the engine's 20 seconds are shared
// by the 40 moves to come (about half a second for this one), not spent as if the control
// ended with it (about 5 seconds).
TEST(Xboard2Session, ControlMovesCountFromThePositionSetUp) {
  Session s;
  chess::Game game;
  const std::string fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 40";
  ASSERT_EQ(game.set_position(fen), "");
  s.send("new");
  s.send("force");
  s.send("setboard " + fen);
  s.send("level 40 0:20 0");
  s.send("time 2000");
  s.send("otim 2000");
  s.sync();
  const auto start = std::chrono::steady_clock::now();
  s.send("go");
  ASSERT_FALSE(s.engine_move(game).empty());
  const long long took = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count();
  EXPECT_LT(took, 2500);
}

// Analysis: thinking lines for the side to move with no move played; a move restarts the
// search on the new position, "exit" ends it.
TEST(Xboard2Session, AnalysisFollowsTheMovesUntilExit) {
  Session s;
  s.send("new");
  s.send("post");
  s.send("force");
  s.send("analyze");
  ASSERT_FALSE(s.expect(THINKING, 30).empty());
  s.send("usermove e2e4");
  // Lines for Black to move: their first move is a move of Black in the new position.
  chess::Game game;
  ASSERT_EQ(game.play_text("e2e4"), "");
  std::string line;
  bool black_line = false;
  for (int i = 0; i < 50 && !black_line; ++i) {
    line = s.expect(THINKING, 30);
    ASSERT_FALSE(line.empty());
    std::smatch m;
    if (std::regex_match(line, m, std::regex(R"(\d+ -?\d+ \d+ \d+ (\S+) .*)"))) {
      chess::Move move;
      black_line = chess::read_move(game.position(), m[1].str(), move).empty();
    }
  }
  EXPECT_TRUE(black_line) << line;
  s.send(".");
  s.send("undo");
  s.send("exit");
  const std::vector<std::string> out = s.sync();
  EXPECT_FALSE(has_line(out, "move .*"));
  // Out of analysis the thinking stops and the start position is back (White to move).
  s.send("usermove d2d4");
  const std::vector<std::string> after = s.sync();
  EXPECT_FALSE(has_line(after, THINKING));
  EXPECT_FALSE(has_line(after, "Illegal move.*"));
}

// option MultiPV=3 (offered as a feature): each iteration of an analysis prints three lines
// with three different first moves, best first; set during the analysis, it starts again
// with it. Values it does not take are errors.
TEST(Xboard2Session, MultiPvOptionGivesSeveralLinesInAnalysis) {
  Session s;
  bool offered = false;
  for (const std::string& line : s.lines())
    offered |= line == "feature option=\"MultiPV -spin 1 1 256\"";
  EXPECT_TRUE(offered);
  s.send("option MultiPV=0");
  s.send("option MultiPV=x");
  s.send("option Hash=8");
  const auto errors = s.sync();
  EXPECT_TRUE(has_line(errors, "Error \\(bad value\\): option MultiPV=0"));
  EXPECT_TRUE(has_line(errors, "Error \\(bad value\\): option MultiPV=x"));
  EXPECT_TRUE(has_line(errors, "Error \\(no such option\\): Hash"));
  s.send("new");
  s.send("post");
  s.send("force");
  s.send("usermove e2e4");
  s.send("analyze");
  ASSERT_FALSE(s.expect("3 " + std::string(THINKING).substr(4), 30).empty());
  s.send("option MultiPV=3");
  // The lines of one depth after the restart (from its first iteration on): three, their
  // first moves Black's and distinct.
  std::map<int, std::vector<std::string>> by_depth;
  ASSERT_FALSE(s.expect("1 " + std::string(THINKING).substr(4), 30).empty());
  ASSERT_FALSE(s.expect("5 " + std::string(THINKING).substr(4), 30).empty());
  s.send("exit");
  s.sync();
  size_t from = s.lines().size();
  while (from > 0 && s.lines()[from - 1].rfind("1 ", 0) != 0) --from;
  chess::Game game;
  ASSERT_EQ(game.play_text("e2e4"), "");
  for (size_t i = from; i < s.lines().size(); ++i) {
    std::smatch m;
    if (std::regex_match(s.lines()[i], m, std::regex(R"((\d+) (-?\d+) \d+ \d+ (\S+) .*)")))
      by_depth[std::stoi(m[1])].push_back(m[3]);
  }
  ASSERT_TRUE(by_depth.count(4));
  const std::vector<std::string>& moves = by_depth[4];
  ASSERT_EQ(moves.size(), 3u);
  for (const std::string& m : moves) {
    chess::Move move;
    EXPECT_EQ(chess::read_move(game.position(), m, move), "") << m;
    EXPECT_EQ(std::count(moves.begin(), moves.end(), m), 1) << m;
  }
}

// A command that stops the analysis but leaves the position as it was (a refused move, an
// undo with nothing to take back, a result, the variant or protocol said again): the
// analysis starts again on the same position.
TEST(Xboard2Session, AnalysisGoesOnAfterACommandThatLeavesThePosition) {
  for (const char* command :
       {"usermove e2e5", "undo", "result 1-0", "variant normal", "protover 2"}) {
    SCOPED_TRACE(command);
    Session s;
    s.send("new");
    s.send("post");
    s.send("force");
    s.send("analyze");
    ASSERT_FALSE(s.expect(FIRST_ITERATION, 30).empty());
    s.send(command);
    // Its first iteration again: a line of depth 1 for White in the start position.
    const std::string line = s.expect(FIRST_ITERATION, 30);
    ASSERT_FALSE(line.empty()) << "the analysis did not go on";
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, std::regex(FIRST_ITERATION))) << line;
    chess::Game game;
    EXPECT_EQ(game.play_text(m[1].str()), "") << line;
    s.send("exit");
    EXPECT_FALSE(has_line(s.sync(), "move .*"));
  }
}

// The end of the game under the rules, after the engine's move and after the opponent's.
const char* const RESULT_LINE = R"((1-0|0-1|1/2-1/2) \{.*\})";

// Inside its search the engine plays the rules of chess for both sides (the positions of the
// UCI session's test): a knight promotion and an en passant capture that mate, en passant as
// the only legal move, a rook promotion where a queen stalemates, no castling for an opponent
// without the right. Every thinking line is legal to its end, and where the reply matters the
// last one holds it.
TEST(Xboard2Session, SearchPlaysEveryRuleOfChess) {
  struct Case {
    const char* fen;
    const char* best;  // the move expected (empty: any legal one)
    bool reply;        // the last thinking line holds the reply
  } cases[] = {
      {"6nb/5Ppk/7p/8/8/8/8/K7 w - - 0 1", "f7f8n", false},
      {"k7/8/4bp2/6pP/7K/r7/8/8 w - g6 0 1", "h5g6", false},
      {"8/4N3/7p/R2pP2k/8/5PP1/8/K7 w - d6 0 1", "e5d6", false},
      {"8/1P6/8/8/8/8/5K2/7k w - - 0 1", "b7b8r", true},
      {"r3k2r/ppp2ppp/2n5/3q4/8/8/PPP2PPP/R1BQK2R w KQ - 0 1", "", true},
      {"r3k2r/ppp2ppp/8/8/3Q4/2N5/PPP2PPP/R3K2R b kq - 0 1", "e8g8", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    Session s;
    chess::Game game;
    ASSERT_EQ(game.set_position(c.fen), "");
    s.send("new");
    s.send("force");
    s.send(std::string("setboard ") + c.fen);
    s.send("post");
    s.send("sd 6");
    const size_t before = s.lines().size();
    s.send("go");
    const chess::Game start = game;
    const std::string move = s.engine_move(game);
    if (*c.best != '\0') {
      EXPECT_EQ(move, c.best);
    }
    size_t last_length = 0;
    const std::regex thinking(THINKING);
    // The lines of this search, up to the move (pondering on the reply follows it).
    for (size_t i = before; i < s.lines().size() && s.lines()[i].rfind("move ", 0) != 0; ++i) {
      const std::string& line = s.lines()[i];
      if (!std::regex_match(line, thinking)) continue;
      std::istringstream in(line);
      std::string word;
      for (int field = 0; field < 4; ++field) in >> word;
      chess::Game replay = start;
      last_length = 0;
      while (in >> word) {
        EXPECT_EQ(replay.play_text(word), "") << line;
        ++last_length;
      }
    }
    if (c.reply) {
      EXPECT_GE(last_length, 2u);
    }
    EXPECT_EQ(s.finish(), 0);
  }
}

TEST(Xboard2Session, TheEnginesMateIsAnnounced) {
  Session s;
  chess::Game game;
  const char* fen = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";
  ASSERT_EQ(game.set_position(fen), "");
  s.send("new");
  s.send("force");
  s.send(std::string("setboard ") + fen);
  s.send("go");
  EXPECT_EQ(s.engine_move(game), "a1a8");
  EXPECT_EQ(s.expect(RESULT_LINE, 10), "1-0 {White mates}");
}

// After the front end's move, the end of the game by the rules is announced and the engine
// makes no move; where the rules give no result yet, it plays on and claims nothing.
TEST(Xboard2Session, TheEndOfTheGameAfterTheOpponentsMove) {
  struct Case {
    const char* fen;       // the position set up
    const char* replayed;  // moves played in force mode before the engine takes a side
    const char* move;      // the front end's move then
    const char* result;    // the announcement, or "" when the game goes on
  } cases[] = {
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "", "a1a8", "1-0 {White mates}"},
      {"7k/8/8/6Q1/8/8/8/6K1 w - - 0 1", "", "g5g6", "1/2-1/2 {Stalemate}"},
      {"4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", "", "e1d2", "1/2-1/2 {Draw by insufficient material}"},
      // A knight each: a mate can still happen.
      {"4k3/8/2n5/8/8/8/3N4/4K3 w - - 0 1", "", "e1f2", ""},
      // The start position for the third time, and for the second.
      {chess::START_FEN, "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1", "f6g8",
       "1/2-1/2 {Draw by repetition}"},
      {chess::START_FEN, "g1f3 g8f6 f3g1", "f6g8", ""},
      // The hundredth quiet half-move; the ninety-eighth (and the engine's reply the 99th).
      {"4k3/8/8/8/8/8/4P3/R3K3 w - - 99 80", "", "a1a7", "1/2-1/2 {Draw by fifty-move rule}"},
      {"4k3/8/8/8/8/8/4P3/R3K3 w - - 97 80", "", "a1a7", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " " + c.replayed + " " + c.move);
    Session s;
    chess::Game game;
    ASSERT_EQ(game.set_position(c.fen), "");
    s.send("new");
    s.send("sd 3");
    s.send("force");
    s.send(std::string("setboard ") + c.fen);
    std::istringstream replayed(c.replayed);
    for (std::string m; replayed >> m;) s.user_move(game, m);
    s.send("playother");
    s.user_move(game, c.move);
    if (*c.result != '\0') {
      EXPECT_EQ(s.expect(RESULT_LINE, 10), c.result);
      EXPECT_FALSE(has_line(s.sync(), "move .*"));
    } else {
      EXPECT_FALSE(s.engine_move(game).empty());
      s.sync();  // a claim after the engine's move would come before the pong
      EXPECT_FALSE(has_line(s.lines(), RESULT_LINE));
    }
  }
}

// Lines no protocol-2 front end should send, and some it does: answered, never a crash.
TEST(Xboard2Session, BadLines) {
  Session s;
  s.send("new");
  s.send("force");
  s.send("frobnicate now");
  EXPECT_EQ(s.expect("Error.*", 10), "Error (unknown command): frobnicate");
  for (const char* bad :
       {"usermove e2e5", "usermove zz", "usermove", "usermove e7e5", "usermove e2e4e5e6"}) {
    SCOPED_TRACE(bad);
    s.send(bad);
    EXPECT_EQ(s.expect("Illegal move.*", 10).rfind("Illegal move: ", 0), 0u);
  }
  s.send("variant suicide");
  EXPECT_NE(s.expect("Error.*", 10), "");
  for (const char* harmless : {"variant normal",
                               "draw",
                               "computer",
                               "random",
                               "name Someone Else",
                               "rating 2000 1800",
                               "ics -",
                               "hard",
                               "easy",
                               "post",
                               "nopost",
                               "level",
                               "level x y z",
                               "time",
                               "otim -5",
                               "st",
                               "sd",
                               "sd -3",
                               "st 99999999999999999999",
                               "ping",
                               "accepted done",
                               "hint",
                               "bk"})
    s.send(harmless);
  s.send(std::string(5000, 'x'));
  s.send("usermove " + std::string(300, 'e'));
  s.send("setboard " + std::string(400, '/'));
  std::vector<std::string> out = s.sync();
  EXPECT_FALSE(has_line(out, "move .*"));
  // The start position is still there after all of it.
  s.send("usermove e2e4");
  out = s.sync();
  EXPECT_FALSE(has_line(out, "Illegal move.*"));
  EXPECT_EQ(s.finish(), 0);
}

// With "hard" the engine thinks on the front end's time: a reply it guessed is a ponder hit
// and any other reply is answered just as well.
TEST(Xboard2Session, PonderingAfterHard) {
  Session s;
  chess::Game game;
  s.send("new");
  s.send("hard");
  s.send("post");
  s.send("level 0 0:20 0");
  s.send("time 2000");
  s.send("otim 2000");
  s.user_move(game, "e2e4");
  for (int i = 0; i < 4; ++i) {
    ASSERT_FALSE(s.engine_move(game).empty());
    const chess::MoveList replies = chess::legal_moves(game.position());
    ASSERT_FALSE(replies.empty());
    const std::string reply = chess::move_text(replies[i % 2 == 0 ? 0 : replies.size() - 1]);
    s.send("time 2000");
    s.send("otim 2000");
    s.user_move(game, reply);
  }
  ASSERT_FALSE(s.engine_move(game).empty());
  // Pondering goes on after its move; "force" and "ping" are answered at once all the same.
  s.send("force");
  EXPECT_FALSE(has_line(s.sync(10), "(Illegal move|Error).*"));
  EXPECT_EQ(s.finish(), 0);
}

// The reply the engine ponders on ("hint" names it): when it comes, the ponder search goes
// on as the search for the engine's move, so no new search starts at depth 1; another reply
// is searched afresh.
TEST(Xboard2Session, PonderHitContinuesThePonderSearch) {
  for (const bool hit : {true, false}) {
    SCOPED_TRACE(hit ? "the expected reply" : "another reply");
    Session s;
    chess::Game game;
    s.send("new");
    s.send("hard");
    s.send("post");
    s.send("level 0 1 0");
    s.user_move(game, "e2e4");
    ASSERT_FALSE(s.engine_move(game).empty());
    // The ponder search gets past its first iterations.
    ASSERT_FALSE(s.expect(R"(([3-9]|[1-9]\d+) -?\d+ \d+ \d+ .*)", 30).empty());
    s.send("hint");
    const std::string hint = s.expect("Hint: .*", 30);
    ASSERT_FALSE(hint.empty()) << "the engine does not ponder";
    const std::string expected = hint.substr(6);
    std::string reply = expected;
    if (!hit) {
      for (const chess::Move& m : chess::legal_moves(game.position()))
        if (chess::move_text(m) != expected) reply = chess::move_text(m);
    }
    const size_t sent_at = s.lines().size();
    s.user_move(game, reply);
    ASSERT_FALSE(s.engine_move(game).empty());
    // Only the lines before the engine's move: the ponder search after it starts at depth 1.
    bool fresh_search = false;
    for (size_t i = sent_at; i < s.lines().size() && s.lines()[i].rfind("move ", 0) != 0; ++i)
      if (s.lines()[i].rfind("1 ", 0) == 0) fresh_search = true;
    EXPECT_EQ(fresh_search, !hit) << [&] {
      std::string t;
      for (size_t i = sent_at; i < s.lines().size(); ++i) t += s.lines()[i].substr(0, 60) + "\n";
      return t;
    }();
  }
}

// "cores N" gives the engine N search threads (2 and 8 here): a game with pondering is played
// legally, an analysis ended by "exit" stops every thread at once (no processor time used
// after it), and quit during a search ends the process. A count that is not a whole number
// of at least 1 is refused.
TEST(Xboard2Session, ThreadsFromCoresPlayLegallyAndStopTogether) {
  for (int cores : {2, 8}) {
    SCOPED_TRACE(std::to_string(cores) + " cores");
    Session s;
    for (const char* bad : {"cores 0", "cores -2", "cores x", "cores"}) {
      s.send(bad);
      EXPECT_FALSE(s.expect("Error \\(bad arguments\\).*").empty()) << bad;
    }
    s.send("cores " + std::to_string(cores));
    chess::Game game;
    s.send("new");
    s.send("hard");
    s.send("sd 4");
    s.send("force");
    s.user_move(game, "e2e4");
    s.send("go");
    for (int i = 0; i < 10 && game.result().outcome == chess::Outcome::NONE; ++i) {
      ASSERT_FALSE(s.engine_move(game).empty());
      if (game.result().outcome != chess::Outcome::NONE) break;
      // The engine now ponders; the reply may or may not be the one it expects.
      const chess::MoveList replies = chess::legal_moves(game.position());
      s.user_move(game, chess::move_text(replies[i % replies.size()]));
    }
    s.send("force");
    s.send("sd 40");
    s.send("analyze");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    s.send("exit");
    s.send("force");
    EXPECT_FALSE(has_line(s.sync(), "(Illegal move|Error).*"));
    const long long before = testing::process_cpu_ticks(s.pid());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_LT(testing::process_cpu_ticks(s.pid()) - before, 10) << "hundredths after the stop";
    s.send("analyze");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    s.send("quit");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(s.finish(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
}

// After a move from the book, which gives no line, the engine guesses the reply by a short
// search and ponders on it, as after a searched move.
TEST(Xboard2Session, PonderingAfterABookMove) {
  Session s;
  for (const char* name : {"tolvbook.w", "tolvbook.b"})
    std::filesystem::copy_file(std::filesystem::path(TOLVANE_BOOK_DIR) / name,
                               std::filesystem::path(s.dir()) / name);
  chess::Game game;
  s.send("new");
  s.send("hard");
  s.send("post");
  s.send("level 0 1 0");
  const size_t before = s.lines().size();
  s.user_move(game, "e2e4");
  ASSERT_FALSE(s.engine_move(game).empty());
  // No thinking line before the move (the ponder search's lines may already follow it).
  for (size_t i = before; i < s.lines().size() && s.lines()[i].rfind("move ", 0) != 0; ++i)
    EXPECT_FALSE(std::regex_match(s.lines()[i], std::regex(THINKING))) << "not a book move";
  s.send("hint");
  const std::string hint = s.expect("Hint: .*", 30);
  ASSERT_FALSE(hint.empty()) << "the engine does not ponder after its book move";
  chess::Move expected;
  EXPECT_EQ(chess::read_move(game.position(), hint.substr(6), expected), "") << hint;
}

// A storm of the front end's commands in any order, sent without waiting for the answers,
// moves among them (legal from the start position, so some are legal when they come): the
// engine neither crashes nor hangs, answers a last ping and ends cleanly.
TEST(Xboard2Session, ACommandStormInAnyOrder) {
  const char* const words[] = {"new",
                               "force",
                               "go",
                               "playother",
                               "undo",
                               "remove",
                               "hard",
                               "easy",
                               "post",
                               "nopost",
                               "?",
                               "analyze",
                               "exit",
                               ".",
                               "hint",
                               "draw",
                               "result *",
                               "sd 1",
                               "sd 2",
                               "st 0.05",
                               "time 500",
                               "otim 500",
                               "level 0 0:05 0.1",
                               "setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",
                               "setboard bad",
                               "ping 0",
                               "usermove",
                               "usermove a1a1",
                               "bk"};
  const int n_words = sizeof words / sizeof words[0];
  std::uint32_t seed = 12345;
  auto next = [&seed](int n) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
  };
  Session s;
  s.send("sd 2");
  s.send("st 0.05");
  const chess::MoveList start_moves = chess::legal_moves(chess::start_position());
  for (int i = 0; i < 400; ++i) {
    if (next(3) == 0)
      s.send("usermove " + chess::move_text(start_moves[next(start_moves.size())]));
    else
      s.send(words[next(n_words)]);
  }
  s.send("force");
  s.send("exit");
  s.sync(60);
  s.send("quit");
  EXPECT_EQ(s.finish(), 0);
}

TEST(Xboard2Session, EndOfInputEndsTheProcess) {
  Session s;
  s.send("new");
  s.send("hard");
  s.send("usermove e2e4");  // the engine thinks, then ponders: closing its input ends it
  EXPECT_EQ(s.finish(), 0);
}

}  // namespace
}  // namespace tolvane
