#include "protocol/real_game/engine_search.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "board/thread_board.h"
#include "chess/fen.h"
#include "chess/legal_movegen.h"
#include "platform/console_input.h"
#include "search/ordering.h"
#include "search/search_state.h"
#include "support/position.h"
#include "support/run_program.h"

namespace tolvane {
namespace {

// The engine's mate scores: the enemy king taken at ply p scores 10000 - 7p, the engine's
// own at ply p scores 7p - 20000; the root is ply 1 and the engine moves at odd plies.
TEST(EngineSearch, MateScoresCountTheEnginesMoves) {
  const int cases[][2] = {{10000 - 7 * 3, 1},  {10000 - 7 * 5, 2},  {10000 - 7 * 11, 5},
                          {7 * 4 - 20000, -1}, {7 * 6 - 20000, -2}, {7 * 12 - 20000, -5},
                          {8000, 0},           {-8000, 0},          {350, 0}};
  for (const auto& c : cases) EXPECT_EQ(mate_in_moves(c[0]), c[1]) << c[0];
}

// What the searches below reported, iteration by iteration.
std::vector<ThinkingReport> reports;
void keep_report(const ThinkingReport& r) { reports.push_back(r); }
void no_input() {}

// Every line reported is legal from the searched position.
void expect_legal_lines(const chess::Position& start) {
  for (const ThinkingReport& r : reports) {
    chess::Position pos = start;
    for (int i = 0; i < r.line_length; ++i) {
      ASSERT_TRUE(chess::legal_moves(pos).contains(r.line[i])) << "depth " << r.depth;
      chess::make_move(pos, r.line[i]);
    }
  }
}

// The side to move of a real game is searched, for either colour, to the depth asked, and
// answered with a legal move and a legal expected reply.
TEST(EngineSearch, SearchesTheSideToMoveToTheDepthAsked) {
  // The learning files of these early moves are written in a directory of the test's own.
  char home[4096];
  ASSERT_NE(getcwd(home, sizeof home), nullptr);
  ASSERT_EQ(chdir(testing::make_temp_dir().c_str()), 0);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);  // an input with nothing in it
  use_input_fd(fds[0]);
  set_search_protocol({keep_report, no_input});
  for (const char* moves : {"", "e2e4", "e2e4 c7c5 g1f3"}) {
    SCOPED_TRACE(moves);
    chess::Game game;
    std::string text = moves;
    for (size_t at = 0; at < text.size(); at += 5)
      ASSERT_EQ(game.play_text(text.substr(at, 4)), "");
    reports.clear();
    new_search_game();
    SearchLimits limits;
    limits.depth = 4;
    const SearchAnswer a = search_game(game, limits);
    ASSERT_TRUE(a.has_move);
    const chess::MoveList legal = chess::legal_moves(game.position());
    EXPECT_TRUE(legal.contains(a.best));
    if (a.has_ponder) {
      chess::Position after = game.position();
      chess::make_move(after, a.best);
      EXPECT_TRUE(chess::legal_moves(after).contains(a.ponder));
    }
    ASSERT_EQ(reports.size(), 4u);
    for (size_t i = 0; i < reports.size(); ++i)
      EXPECT_EQ(reports[i].depth, static_cast<int>(i) + 1);
    EXPECT_TRUE(reports.back().line_length > 0 && reports.back().line[0] == a.best);
    expect_legal_lines(game.position());
  }
  // No legal move: no answer and no search, one report of depth 0 with the final score.
  chess::Game mated;
  ASSERT_EQ(mated.set_position("R5k1/5ppp/8/8/8/8/8/6K1 b - - 1 1"), "");
  reports.clear();
  SearchLimits limits;
  limits.depth = 3;
  EXPECT_FALSE(search_game(mated, limits).has_move);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].no_move, NO_MOVE_MATED);
  EXPECT_EQ(reports[0].depth, 0);
  EXPECT_EQ(reports[0].score, MATED_NOW_SCORE);
  EXPECT_EQ(reports[0].nodes, 0);
  EXPECT_EQ(reports[0].line_length, 0);
  set_search_protocol({});
  close(fds[1]);
  close(fds[0]);
  use_input_fd(0);
  ASSERT_EQ(chdir(home), 0);
}

// The length of the engine's own line when each iteration was reported, beside the report.
std::vector<int> internal_lengths;
void keep_report_and_line(const ThinkingReport& r) {
  reports.push_back(r);
  int n = 0;
  while (n < REPORT_LINE_MAX && tree.pv_from[1][n] != 0) ++n;
  internal_lengths.push_back(n);
}

// Over positions of random games (many with castling rights, en passant squares and pawns
// about to promote), every line the search reports is its whole internal line in real moves:
// inside the tree the engine plays no move the real game does not have.
TEST(EngineSearch, LinesFromRandomGamesAreRealToTheirEnd) {
  char home[4096];
  ASSERT_NE(getcwd(home, sizeof home), nullptr);
  ASSERT_EQ(chdir(testing::make_temp_dir().c_str()), 0);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  use_input_fd(fds[0]);
  set_search_protocol({keep_report_and_line, no_input});
  const bool saved_book = search_uses_book;
  search_uses_book = false;
  testing::init_engine();
  std::mt19937 random(21);
  int positions = 0, specials = 0;
  while (positions < 520) {
    chess::Game game;
    const int length = 20 + static_cast<int>(random() % 120);
    for (int ply = 0; ply < length; ++ply) {
      const chess::MoveList moves = chess::legal_moves(game.position());
      if (moves.empty()) break;
      ASSERT_TRUE(game.play(moves[random() % moves.size()]));
      if (ply % 13 != 12) continue;
      if (!chess::has_legal_move(game.position())) break;
      ++positions;
      reports.clear();
      internal_lengths.clear();
      SearchLimits limits;
      limits.depth = 4;
      const SearchAnswer a = search_game(game, limits);
      ASSERT_TRUE(a.has_move);
      for (size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].line_length, internal_lengths[i])
            << chess::write_fen(game.position()) << " depth " << reports[i].depth;
        for (int k = 0; k < reports[i].line_length; ++k)
          specials += reports[i].line[k].kind != chess::NORMAL &&
                      reports[i].line[k].kind != chess::DOUBLE_PUSH;
      }
      expect_legal_lines(game.position());
    }
  }
  // The lines did pass through castlings, promotions and en passant.
  EXPECT_GT(specials, 0);
  search_uses_book = saved_book;
  set_search_protocol({});
  close(fds[1]);
  close(fds[0]);
  use_input_fd(0);
  ASSERT_EQ(chdir(home), 0);
}

}  // namespace
}  // namespace tolvane
