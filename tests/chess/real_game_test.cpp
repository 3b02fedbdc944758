#include "chess/real_game.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "chess/fen.h"

namespace tolvane::chess {
namespace {

void play_all(Game& game, std::initializer_list<const char*> moves) {
  for (const char* m : moves) ASSERT_EQ(game.play_text(m), "") << m;
}

Game game_from(const char* fen) {
  Game game;
  EXPECT_EQ(game.set_position(fen), "") << fen;
  return game;
}

TEST(ChessGame, CheckmateAndStalemateEndTheGame) {
  Game game;
  play_all(game, {"f2f3", "e7e5", "g2g4"});
  EXPECT_EQ(game.result(), GameResult{});
  EXPECT_STREQ(result_score(game.result().outcome), "*");
  play_all(game, {"d8h4"});
  const GameResult mate = game.result();
  EXPECT_EQ(mate, (GameResult{Outcome::BLACK_WINS, Reason::CHECKMATE}));
  EXPECT_STREQ(result_score(mate.outcome), "0-1");
  EXPECT_STREQ(result_reason(mate), "Black mates");
  EXPECT_NE(game.play_text("a2a3"), "");  // no move after mate

  Game stale = game_from("7k/8/6K1/8/8/8/5Q2/8 w - - 0 1");
  play_all(stale, {"f2f7"});
  EXPECT_EQ(stale.result(), (GameResult{Outcome::DRAW, Reason::STALEMATE}));
  EXPECT_STREQ(result_score(stale.result().outcome), "1/2-1/2");
}

TEST(ChessGame, FiftyMoveRuleUnlessTheLastMoveMates) {
  Game game = game_from("k7/8/1K6/8/8/8/8/7R w - - 99 80");
  EXPECT_EQ(game.result(), GameResult{});
  play_all(game, {"h1h2"});
  EXPECT_EQ(game.result(), (GameResult{Outcome::DRAW, Reason::FIFTY_MOVES}));
  EXPECT_STREQ(result_reason(game.result()), "Draw by fifty-move rule");
  game.undo();
  play_all(game, {"h1h8"});
  EXPECT_EQ(game.result(), (GameResult{Outcome::WHITE_WINS, Reason::CHECKMATE}));
  // A capture or pawn move starts the count again.
  Game reset = game_from("k7/8/1K6/8/8/8/7p/7R w - - 99 80");
  play_all(reset, {"h1h2"});
  EXPECT_EQ(reset.result(), GameResult{});
  EXPECT_EQ(reset.position().halfmove, 0);
}

TEST(ChessGame, ThreefoldRepetitionAndTakingMovesBack) {
  Game game;
  play_all(game, {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1"});
  EXPECT_EQ(game.repetitions(), 2);  // the position after the third move is back
  EXPECT_EQ(game.result(), GameResult{});
  play_all(game, {"f6g8"});
  EXPECT_EQ(game.repetitions(), 3);
  EXPECT_EQ(game.result(), (GameResult{Outcome::DRAW, Reason::REPETITION}));
  EXPECT_STREQ(result_reason(game.result()), "Draw by repetition");
  ASSERT_TRUE(game.undo());
  EXPECT_EQ(game.repetitions(), 2);
  EXPECT_EQ(game.moves().size(), 7u);
  EXPECT_EQ(game.positions().size(), 8u);
  // A pawn move cuts the history: older positions can no longer repeat.
  play_all(game, {"e7e6"});
  EXPECT_EQ(game.reversible_start(), 8);
}

// After a double step the position differs from the same placement later on only while the
// en passant capture is legal.
TEST(ChessGame, EnPassantRightCountsForRepetition) {
  struct Case {
    const char* fen;
    int repetitions;
  };
  const Case cases[] = {
      {"4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", 2},  // d4xe3 possible after e2e4
      {"4k3/8/8/8/8/3p4/4P3/4K3 w - - 0 1", 3},  // no pawn beside e4
  };
  for (const Case& c : cases) {
    Game game = game_from(c.fen);
    play_all(game, {"e2e4", "e8d8", "e1d1", "d8e8", "d1e1", "e8d8", "e1d1", "d8e8", "d1e1"});
    EXPECT_EQ(game.repetitions(), c.repetitions) << c.fen;
  }
}

TEST(ChessGame, DeadMaterial) {
  struct Case {
    const char* fen;
    bool dead;
  };
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", true},
      {"4k3/8/8/8/8/8/8/4KN2 w - - 0 1", true},
      {"4k3/8/8/8/8/8/8/2b1K3 w - - 0 1", true},
      {"4kb2/8/8/8/8/8/8/2B1K3 w - - 0 1", true},    // f8 and c1: both dark
      {"4k3/8/8/8/8/8/B7/1B2K3 b - - 0 1", true},    // a2 and b1: both light
      {"4k1b1/8/8/8/8/8/8/2B1K3 w - - 0 1", false},  // g8 light, c1 dark
      {"4kn2/8/8/8/8/8/8/4KN2 w - - 0 1", false},
      {"4k3/8/8/8/8/8/8/3NKN2 w - - 0 1", false},
      {"4kn2/8/8/8/8/8/8/2B1K3 w - - 0 1", false},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", false},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", false},
  };
  for (const Case& c : cases) {
    Game game = game_from(c.fen);
    EXPECT_EQ(dead_material(game.position()), c.dead) << c.fen;
    EXPECT_EQ(game.result().reason == Reason::DEAD_MATERIAL, c.dead) << c.fen;
  }
}

TEST(ChessGame, RefusalsChangeNothing) {
  Game game;
  play_all(game, {"e2e4"});
  EXPECT_NE(game.set_position("8/8/8/8/8/8/8/8 w - - 0 1"), "");
  EXPECT_NE(game.play_text("e2e4"), "");
  EXPECT_FALSE(game.play(Move{12, 28, NO_TYPE, DOUBLE_PUSH}));
  EXPECT_EQ(game.moves().size(), 1u);
  EXPECT_EQ(write_fen(game.position()),
            "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
  ASSERT_TRUE(game.undo());
  EXPECT_FALSE(game.undo());
  EXPECT_EQ(game.position(), start_position());
}

}  // namespace
}  // namespace tolvane::chess
