#include "search/think.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/engine_movegen.h"
#include "board/make_move.h"
#include "board/thread_board.h"
#include "core/state.h"
#include "engine_game/engine_move_text.h"
#include "engine_game/position_history.h"
#include "eval/material.h"
#include "hash/keys.h"
#include "hash/trans_table.h"
#include "platform/console_input.h"
#include "protocol/console/console_line.h"
#include "search/mate_line.h"
#include "search/ordering.h"
#include "search/search_state.h"
#include "support/position.h"
#include "support/search_setup.h"

namespace tolvane {
namespace {

// One parsed thinking line.
struct Line {
  int depth, score;
  long long nodes;
  std::string moves;
};

class ThinkTest : public ::testing::Test {
 protected:
  void TearDown() override { testing::end_fixed_search(); }

  // Runs think on fen to `depth`, returning the thinking lines it printed.
  // `before`, when given, runs between the set-up and the search.
  std::vector<Line> run(const char* fen, int depth, void (*before)() = nullptr) {
    EXPECT_TRUE(testing::prepare_fixed_search(fen, depth));
    if (before != nullptr) before();
    ::testing::internal::CaptureStdout();
    think();
    std::fflush(stdout);
    output = ::testing::internal::GetCapturedStdout();
    std::vector<Line> lines;
    std::istringstream in(output);
    std::string text;
    while (std::getline(in, text)) {
      Line l{};
      int time = 0, used = 0;
      if (std::sscanf(text.c_str(), "%d %d %d %lld %n", &l.depth, &l.score, &time, &l.nodes,
                      &used) == 4) {
        l.moves = text.substr(used);
        lines.push_back(l);
      }
    }
    return lines;
  }
  std::string best() const { return move_text(best_from, best_to); }
  std::string output;
};

TEST_F(ThinkTest, DepthsCountFromOneAndTheFirstPassEntersNoNode) {
  const auto lines = run("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 4);
  ASSERT_EQ(lines.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[i].depth, i + 1);
  EXPECT_EQ(lines[0].nodes, 0);
  EXPECT_GT(lines[1].nodes, 0);
  // Every line is a list of moves each followed by one space; the move played is the
  // first move of the last line.
  EXPECT_EQ(lines[3].moves.substr(0, 5), best() + " ");
  EXPECT_EQ(lines[3].moves.back(), ' ');
}

TEST_F(ThinkTest, MateInOneStopsTheDeepening) {
  const auto lines = run("r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq -", 10);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].score, 10000 - 7 * 3);
  EXPECT_EQ(best(), "h5f7");
}

TEST_F(ThinkTest, BeingMatedStopsTheDeepeningToo) {
  // Every White move allows Rh8 mate; the deepening ends with the first line that sees it.
  const auto lines = run("1r6/8/8/8/8/8/P4k2/7K w - -", 10);
  ASSERT_GE(lines.size(), 2u);
  ASSERT_LT(lines.size(), 10u);
  EXPECT_LT(lines.back().score, -8000);
  for (size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_GE(lines[i].score, -8000);
  EXPECT_NE(best_from, 0);
}

TEST_F(ThinkTest, ASingleLegalMoveIsPlayedWithoutAThinkingLine) {
  testing::prepare_fixed_search("1r6/8/8/8/8/8/2k5/K7 w - -", 10);
  level_increment = 7;
  time_left = 100;
  ::testing::internal::CaptureStdout();
  think();
  std::fflush(stdout);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  level_increment = 0;
  EXPECT_EQ(best(), "a1a2");
  EXPECT_DOUBLE_EQ(time_left, 107);
}

TEST_F(ThinkTest, NoLegalMoveLeavesBestZeroAndTellsMateFromStalemate) {
  auto lines = run("8/8/8/8/8/6k1/6q1/7K w - -", 5);  // checkmated
  EXPECT_EQ(best_from, 0);
  EXPECT_EQ(best_to, 0);
  EXPECT_EQ(tree.in_check[1], 1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].score, -32000);

  lines = run("7K/5q2/6k1/8/8/8/8/8 w - -", 5);  // stalemate
  EXPECT_EQ(best_from, 0);
  EXPECT_EQ(tree.in_check[1], 0);
  ASSERT_EQ(lines.size(), 5u);
  for (const Line& l : lines) {
    EXPECT_EQ(l.score, 0);
    EXPECT_EQ(l.moves, "");
  }
}

TEST_F(ThinkTest, RootListKeepsLegalMovesAndAllowedCastlings) {
  struct Case {
    const char* fen;
    std::vector<std::string> moves;
  };
  const Case cases[] = {
      // The king may not step next to the other king.
      {"8/8/8/8/8/3k4/8/4K3 w - -", {"e1d1", "e1f1", "e1f2"}},
      {"4k3/8/8/8/8/8/8/R3K2R w KQ -", {"e1g1", "e1c1"}},
      {"4k3/8/8/8/8/8/8/R3K2R w K -", {"e1g1"}},
      {"4kr2/8/8/8/8/8/8/R3K2R w KQ -", {"e1c1"}},         // f1 attacked
      {"r3k2r/8/8/8/8/8/8/4K3 b kq -", {"e8g8", "e8c8"}},  // the engine plays Black
  };
  for (const Case& c : cases) {
    testing::prepare_fixed_search(c.fen, 5);
    int material = 0;
    scale_material(material);
    const int last = prepare_root(material);
    std::vector<std::string> found;
    for (int i = 128; i <= last; ++i) {
      found.push_back(move_text(bd.move_from[i], bd.move_to[i]));
      EXPECT_GT(bd.move_score[i], -32000) << c.fen;
      if (bd.move_from[i] > 128) {
        EXPECT_EQ(bd.move_score[i], material);
      }
    }
    for (const std::string& m : c.moves)
      EXPECT_NE(std::find(found.begin(), found.end(), m), found.end()) << c.fen << " " << m;
    if (c.moves.size() == 3) {
      EXPECT_EQ(found.size(), 3u) << c.fen;
    }
    if (std::string(c.fen).find("w K -") != std::string::npos) {
      EXPECT_EQ(std::find(found.begin(), found.end(), "e1c1"), found.end());
    }
    if (std::string(c.fen).find("4kr2") != std::string::npos) {
      EXPECT_EQ(std::find(found.begin(), found.end(), "e1g1"), found.end());
    }
  }
}

TEST_F(ThinkTest, TimeUpBetweenIterationsPlaysTheUnprintedLine) {
  testing::prepare_fixed_search("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
                                20);
  iteration_limit = -1;  // every finished iteration is past it
  level_increment = 3;
  time_left = 100;
  ::testing::internal::CaptureStdout();
  think();
  std::fflush(stdout);
  const std::string printed = ::testing::internal::GetCapturedStdout();
  level_increment = 0;
  EXPECT_EQ(search_stop, 1);
  EXPECT_NEAR(time_left, 103, 1);
  // The lines printed stop before the iteration that was finished last.
  int count = 0;
  for (char ch : printed) count += ch == '\n';
  EXPECT_GE(count, 1);
  EXPECT_EQ(bd.horizon, count + 2);
  EXPECT_EQ(best_from, tree.pv_from[1][0]);
  EXPECT_EQ(best_to, tree.pv_to[1][0]);
}

TEST_F(ThinkTest, TheSameSearchGivesTheSameResultTwice) {
  const char* fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq -";
  const auto first = run(fen, 6);
  const int first_from = best_from, first_to = best_to;
  const auto second = run(fen, 6);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].score, second[i].score);
    EXPECT_EQ(first[i].nodes, second[i].nodes);
    EXPECT_EQ(first[i].moves, second[i].moves);
  }
  EXPECT_EQ(best_from, first_from);
  EXPECT_EQ(best_to, first_to);
}

// With only the kings on the board every iteration is settled at once, so the deepening runs
// to its limit: a search on the engine's own time prints depth 49 last and returns quietly;
// a search on the opponent's time with no input waiting stops one iteration earlier, at
// horizon 50, says so, and drops the opponent move it had parsed.
TEST_F(ThinkTest, DepthLimitQuietOnOwnTimeAnnouncedWhilePondering) {
  const char* kings = "4k3/8/8/8/8/8/8/4K3 w - -";
  const std::vector<Line> own = run(kings, MAX_SEARCH_DEPTH);
  ASSERT_FALSE(own.empty());
  EXPECT_EQ(own.back().depth, 49);
  EXPECT_EQ(output.find("Erk!"), std::string::npos);

  int silent[2];
  ASSERT_EQ(pipe(silent), 0);  // readable end with nothing in it: no input is waiting
  use_input_fd(silent[0]);
  ASSERT_TRUE(testing::prepare_fixed_search(kings, MAX_SEARCH_DEPTH));
  pondering = 1;
  ponder_enabled = 1;
  user_from = 35;
  user_to = 55;
  ::testing::internal::CaptureStdout();
  think();
  std::fflush(stdout);
  const std::string pondered = ::testing::internal::GetCapturedStdout();
  pondering = 0;
  use_input_fd(0);
  close(silent[0]);
  close(silent[1]);
  // The ponder search stops before the iteration at horizon 50: its last line is depth 48.
  EXPECT_NE(pondered.find("\n48 "), std::string::npos) << pondered;
  EXPECT_EQ(pondered.find("\n49 "), std::string::npos) << pondered;
  const std::string erk = "Erk! Max search depth reached...\n";
  ASSERT_GE(pondered.size(), erk.size());
  EXPECT_EQ(pondered.substr(pondered.size() - erk.size()), erk);
  EXPECT_EQ(user_from, 0);
  EXPECT_EQ(user_to, 0);
}

// Mate scores from elsewhere: every position after a root move is in the table as an exact
// mate found at a great depth, as a game's earlier searches leave it. The deepening neither
// takes them as the root's score nor stops on them: it runs to the depth limit, and a score
// above 8000 comes only with a line that shows the mate.
void store_mates_after_every_root_move() {
  bd.ply = 1;
  gen_white_moves();
  const int last = bd.move_top;
  for (int i = PLY_BLOCK; i <= last; ++i) {
    const MoveUndo u = make_move<White>(bd.move_from[i], bd.move_to[i]);
    compute_hash_keys();
    bd.ply = 2;
    bd.horizon = 2 + 40;
    tt_store_black(bd.hash_key.lo, bd.hash_key.hi, 0, 0, 32000, -32000, 10000 - 7 * 21);
    bd.ply = 1;
    unmake_move<White>(u);
  }
  compute_hash_keys();
}

TEST_F(ThinkTest, MatesFromTheTableNeitherScoreNorEndTheDeepening) {
  const auto lines = run("8/8/8/3k4/8/8/8/R3K3 w - -", 6, store_mates_after_every_root_move);
  ASSERT_EQ(lines.size(), 6u) << output;
  for (const Line& l : lines) EXPECT_LT(l.score, 8000) << output;
}

TEST_F(ThinkTest, AMateEndsTheDeepeningOnlyWhenItsLineShowsIt) {
  // Mate in two: Rb1-b7... the line of the last iteration plays to the mate.
  const auto lines = run("k7/8/1K6/8/8/8/8/1R6 w - -", 12);
  ASSERT_FALSE(lines.empty());
  ASSERT_GT(lines.back().score, 8000) << output;
  EXPECT_LT(lines.size(), 12u);
  EXPECT_EQ(moves_to_mate(lines.back().score), 2 * ((10000 - lines.back().score) / 7 / 2) - 1);
  testing::prepare_fixed_search("k7/8/1K6/8/8/8/8/1R6 w - -", 1);
  EXPECT_FALSE(line_shows_mate(lines.back().score));  // an empty line shows nothing
}

// The rook ending where Ra7 lets Black's Ke4 bring about, a third time, a position the game
// has had twice. The table also holds, deep and exact, a rook-up score for the position
// after Ra7, as a search before the repetition left it: near the root such a score answers
// no node while the game holds a position twice, so the search still meets the third
// occurrence and the engine plays another move.
void repeated_game_and_stale_score() {
  testing::set_position("8/R7/8/8/4k3/8/8/4K3 w", 1);  // Ra7, Ke4: seen twice
  compute_hash_keys();
  clear_game_positions();
  add_game_position(bd.hash_key, bd.hash_key, 1, true);
  add_game_position(bd.hash_key, bd.hash_key, 1, false);
  testing::set_position("8/8/8/4k3/8/8/8/R3K3 w", 1);
  bd.ply = 1;
  const MoveUndo u = make_move<White>(21, 81);  // Ra7
  compute_hash_keys();
  bd.ply = 2;
  bd.horizon = 2 + 40;
  tt_store_black(bd.hash_key.lo, bd.hash_key.hi, 0, 0, 32000, -32000, 900);
  bd.ply = 1;
  unmake_move<White>(u);
  compute_hash_keys();
}

TEST_F(ThinkTest, AScoreStoredBeforeARepetitionDoesNotHideIt) {
  const auto lines = run("8/8/8/4k3/8/8/8/R3K3 w", 8, repeated_game_and_stale_score);
  clear_game_positions();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(best(), "a1a7") << output;
  EXPECT_GT(lines.back().score, 500) << output;
}

}  // namespace
}  // namespace tolvane
