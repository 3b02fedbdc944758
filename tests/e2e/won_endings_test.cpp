// Whole-program checks of won endings: every mate score the engine prints comes with a line
// that plays out to that mate, and the engine mates a defending king in games played through
// UCI and protocol 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "chess/fen.h"
#include "chess/real_game.h"
#include "chess/real_move_text.h"
#include "chess/legal_movegen.h"
#include "support/run_program.h"

namespace tolvane {
namespace {

using testing::Conversation;

constexpr double WAIT = 90;  // seconds: generous, for the sanitizer build on a loaded machine

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

chess::Game game_from(const std::string& fen) {
  chess::Game g;
  EXPECT_EQ(g.set_position(fen), "") << fen;
  return g;
}

bool mated(const chess::Game& g) {
  return chess::in_check(g.position()) && chess::legal_moves(g.position()).empty();
}

// Why a line of move texts does not show a mate after exactly `moves` moves from the game's
// position ("" when it does): each move legal, the last one mating.
std::string mate_fault(chess::Game g, const std::vector<std::string>& line, size_t moves) {
  if (line.size() < moves) return "line of " + std::to_string(line.size()) + " moves";
  for (size_t i = 0; i < moves; ++i) {
    if (!g.play_text(line[i]).empty()) return "move " + line[i] + " not legal";
    if (mated(g) && i + 1 < moves) return "mate already after " + line[i];
  }
  if (!mated(g)) return "no mate at the end of the line";
  return "";
}

// Positions where the engine once printed mates that its line did not show (the first finds
// its mate only about depth 24, a few seconds in), and a lost one for the other sign.
const char* const MATE_POSITIONS[] = {
    "8/8/8/K1P1k3/8/8/8/7B w - - 1 72",
    "2Q5/8/K7/8/5k2/8/8/7B w - - 0 1",
    "k7/8/1K6/4p3/8/8/8/7R b - - 0 1",  // the engine is mated next move
};

// In UCI, every "score mate N" comes with a pv of 2N - 1 moves ending in the opponent's
// mate (N > 0), or 2|N| moves ending in the engine's (N < 0), with one and four threads.
TEST(WonEndings, UciMateScoresComeWithTheirMatingLine) {
  for (const int threads : {1, 4}) {
    int mates = 0;
    for (const char* fen : MATE_POSITIONS) {
      SCOPED_TRACE(std::string(fen) + ", threads " + std::to_string(threads));
      Conversation e(TOLVANE_BIN);
      e.send("uci");
      ASSERT_FALSE(e.expect("uciok", WAIT).empty());
      e.send("setoption name Threads value " + std::to_string(threads));
      e.send(std::string("position fen ") + fen);
      e.send("go movetime " + std::to_string(3000 * testing::SLOWDOWN));
      ASSERT_FALSE(e.expect("bestmove .*", WAIT).empty());
      for (const std::string& line : e.lines()) {
        const auto w = words(line);
        size_t k = 0;
        while (k + 2 < w.size() && w[k] != "score") ++k;
        if (k + 2 >= w.size() || w[k + 1] != "mate") continue;
        ++mates;
        const int n = std::stoi(w[k + 2]);
        size_t pv = k;
        while (pv < w.size() && w[pv] != "pv") ++pv;
        const std::vector<std::string> moves(w.begin() + (pv < w.size() ? pv + 1 : pv), w.end());
        EXPECT_EQ(mate_fault(game_from(fen), moves, n > 0 ? 2 * n - 1 : -2 * n), "") << line;
      }
    }
    EXPECT_GT(mates, 1) << "threads " << threads << ": mates found in fewer than two positions";
  }
}

// In protocol 2 a thinking line whose score counts a mate (above 8000: the opponent's king
// taken at ply (10000 - score) / 7; below -8000: the engine's at (score + 20000) / 7) holds the
// moves up to that mate.
TEST(WonEndings, Protocol2MateScoresComeWithTheirMatingLine) {
  int mates = 0;
  for (const char* fen : MATE_POSITIONS) {
    SCOPED_TRACE(fen);
    Conversation e(TOLVANE_BIN);
    e.send("xboard");
    e.send("protover 2");
    ASSERT_FALSE(e.expect("feature .*done=1.*", WAIT).empty());
    e.send("post");
    e.send("force");
    e.send(std::string("setboard ") + fen);
    e.send("st " + std::to_string(3 * testing::SLOWDOWN));
    e.send("go");
    ASSERT_FALSE(e.expect("move .*", WAIT).empty());
    for (const std::string& line : e.lines()) {
      const auto w = words(line);
      if (w.size() < 4 || w[0].find_first_not_of("0123456789") != std::string::npos) continue;
      const int score = std::stoi(w[1]);
      size_t moves = 0;
      if (score > 8000) moves = (10000 - score) / 7 - 2;
      else if (score < -8000) moves = (score + 20000) / 7 - 2;
      else continue;
      ++mates;
      EXPECT_EQ(mate_fault(game_from(fen), {w.begin() + 4, w.end()}, moves), "") << line;
    }
  }
  EXPECT_GT(mates, 1) << "mates found in fewer than two positions";
}

// A repetition the opponent can force through the engine's move. From the rook ending U the
// engine, searching it afresh, plays Ra7 and expects Ke4, which gives the position X. In a
// game where X has occurred twice already (X, a king walk there and back, then the moves back
// to U), Ra7 would let the opponent bring X about a third time and claim the draw: the
// engine, a rook up, plays another move and keeps its score, in UCI and in protocol 2.
constexpr const char* ROOK_ENDING = "8/8/8/4k3/8/8/8/R3K3 w - - 0 1";
constexpr const char* TWICE_SEEN = "8/R7/8/8/4k3/8/8/4K3 w - - 0 1";
constexpr const char* BACK_TO_THE_ENDING = "e1d1 e4f4 d1e1 f4e4 a7a1 e4e5";

TEST(WonEndings, UciAvoidsTheMoveThatLetsTheOpponentRepeatAThirdTime) {
  std::string fresh, repeated, score;
  for (const std::string& position :
       {std::string("position fen ") + ROOK_ENDING,
        std::string("position fen ") + TWICE_SEEN + " moves " + BACK_TO_THE_ENDING}) {
    Conversation e(TOLVANE_BIN);
    e.send("uci");
    ASSERT_FALSE(e.expect("uciok", WAIT).empty());
    e.send(position);
    e.send("go depth 10");
    const auto answer = words(e.expect("bestmove .*", WAIT));
    ASSERT_GE(answer.size(), 2u);
    (fresh.empty() ? fresh : repeated) = answer[1];
    for (const std::string& line : e.lines())
      if (line.rfind("info depth 10 ", 0) == 0) score = line;
  }
  EXPECT_EQ(fresh, "a1a7");
  EXPECT_NE(repeated, "a1a7");
  const auto w = words(score);
  size_t k = 0;
  while (k + 2 < w.size() && w[k] != "score") ++k;
  ASSERT_LT(k + 2, w.size()) << score;
  EXPECT_EQ(w[k + 1], "cp") << score;
  EXPECT_GT(std::stoi(w[k + 2]), 500) << score;
}

TEST(WonEndings, Protocol2AvoidsTheMoveThatLetsTheOpponentRepeatAThirdTime) {
  Conversation e(TOLVANE_BIN);
  e.send("xboard");
  e.send("protover 2");
  ASSERT_FALSE(e.expect("feature .*done=1.*", WAIT).empty());
  e.send("force");
  e.send(std::string("setboard ") + TWICE_SEEN);
  for (const std::string& m : words(BACK_TO_THE_ENDING)) e.send("usermove " + m);
  e.send("post");
  e.send("sd 10");
  e.send("go");
  const auto answer = words(e.expect("move .*", WAIT));
  ASSERT_EQ(answer.size(), 2u);
  EXPECT_NE(answer[1], "a1a7");
  // The last thinking line: depth, score, time, nodes, line.
  int last_score = 0;
  for (const std::string& line : e.lines()) {
    const auto w = words(line);
    if (w.size() >= 4 && w[0] == "10") last_score = std::stoi(w[1]);
  }
  EXPECT_GT(last_score, 500);
}

// The lone king's defence in the games below: a capture if it has one; else a move back to
// a position the game has had (a repetition it may claim the third time); else the move that
// keeps its king farthest from the edge, then with the most moves after it (the first such
// move in the list on a tie).
chess::Move defend(const chess::Game& game) {
  const chess::Position& pos = game.position();
  const auto moves = chess::legal_moves(pos);
  chess::Move best = moves[0];
  int best_value = -1;
  for (const chess::Move& m : moves) {
    chess::Game after = game;
    after.play(m);
    const int f = chess::file_of(m.to), r = chess::rank_of(m.to);
    const int edge = std::min(std::min(f, 7 - f), std::min(r, 7 - r));
    chess::Position again = after.position();
    again.side = pos.side;  // the defender's moves from there, as if it moved again
    const int replies = static_cast<int>(chess::legal_moves(again).size());
    const int value = (pos.board[m.to] != chess::NO_PIECE ? 10000 : 0) +
                      (after.repetitions() > 1 ? 1000 : 0) + edge * 100 + replies;
    if (value > best_value) {
      best_value = value;
      best = m;
    }
  }
  return best;
}

// Why the game is over, or "" while it goes on: the engine must mate before a draw.
std::string ended(const chess::Game& game) {
  const chess::GameResult r = game.result();
  if (r.outcome == chess::Outcome::NONE) return "";
  return chess::result_reason(r);
}

// Won endings of the kinds the engine once drew (K+R, K+Q+B from a bishop and pawn, K+R+N
// against the lone king, the engine with either colour): searching 150 ms a move on four
// threads, the engine mates a defence that takes every repetition offered, within the fifty
// moves.
const char* const MATING_GAMES[] = {
    "8/8/8/4k3/8/8/8/R3K3 w - - 0 1",
    "8/8/8/K1P1k3/8/8/8/7B w - - 0 1",
    "2Q5/8/K7/8/5k2/8/8/7B w - - 0 1",
    "r3k1n1/8/8/8/3K4/8/8/8 b - - 0 1",
};
constexpr int MOVES_ALLOWED = 60;

TEST(WonEndings, UciGamesEndInMate) {
  for (const char* fen : MATING_GAMES) {
    SCOPED_TRACE(fen);
    chess::Game game = game_from(fen);
    Conversation e(TOLVANE_BIN);
    e.send("uci");
    ASSERT_FALSE(e.expect("uciok", WAIT).empty());
    e.send("setoption name Threads value 4");
    std::string moves;
    for (int n = 0; n < MOVES_ALLOWED && !mated(game); ++n) {
      std::string position = "position fen ";
      position += fen;
      if (!moves.empty()) {
        position += " moves";
        position += moves;
      }
      e.send(position);
      e.send("go movetime 150");
      const auto answer = words(e.expect("bestmove .*", WAIT));
      ASSERT_GE(answer.size(), 2u);
      ASSERT_EQ(game.play_text(answer[1]), "") << answer[1];
      moves += ' ';
      moves += answer[1];
      if (mated(game)) break;
      ASSERT_EQ(ended(game), "") << moves;
      const chess::Move reply = defend(game);
      moves += ' ';
      moves += chess::move_text(reply);
      ASSERT_TRUE(game.play(reply));
      ASSERT_EQ(ended(game), "") << moves;
    }
    EXPECT_TRUE(mated(game)) << "no mate in " << MOVES_ALLOWED << " moves:" << moves;
  }
}

TEST(WonEndings, Protocol2GamesEndInMate) {
  for (const char* fen : MATING_GAMES) {
    SCOPED_TRACE(fen);
    chess::Game game = game_from(fen);
    Conversation e(TOLVANE_BIN);
    e.send("xboard");
    e.send("protover 2");
    ASSERT_FALSE(e.expect("feature .*done=1.*", WAIT).empty());
    e.send("force");
    e.send("cores 4");
    e.send(std::string("setboard ") + fen);
    e.send("st 0.15");
    e.send("go");
    std::string moves;
    for (int n = 0; n < MOVES_ALLOWED; ++n) {
      const auto answer = words(e.expect("move .*", WAIT));
      ASSERT_EQ(answer.size(), 2u);
      ASSERT_EQ(game.play_text(answer[1]), "") << answer[1];
      moves += ' ';
      moves += answer[1];
      if (mated(game)) break;
      ASSERT_EQ(ended(game), "") << moves;
      const chess::Move reply = defend(game);
      moves += ' ';
      moves += chess::move_text(reply);
      ASSERT_TRUE(game.play(reply));
      ASSERT_EQ(ended(game), "") << moves;
      e.send("usermove " + chess::move_text(reply));
    }
    EXPECT_TRUE(mated(game)) << "no mate in " << MOVES_ALLOWED << " moves:" << moves;
  }
}

}  // namespace
}  // namespace tolvane
