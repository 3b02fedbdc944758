#include "eval/pawns.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "board/board.h"
#include "board/thread_board.h"
#include "core/state.h"
#include "hash/keys.h"
#include "support/position.h"

namespace tolvane {
namespace {

// Internal board with only the given pawns (internal squares), scored without the cache.
int score_of(std::initializer_list<Square> white, std::initializer_list<Square> black,
             int colour = 1) {
  engine_colour = colour;
  testing::init_engine();
  for (Square s = 21; s <= 98; ++s)
    if (is_playing_square(s)) bd.board[s] = EMPTY;
  for (Square s : white) bd.board[s] = W_PAWN;
  for (Square s : black) bd.board[s] = B_PAWN;
  return evaluate_pawns(0, 0);
}

TEST(PawnStructure, WorkedCases) {
  struct Case {
    const char* what;
    std::initializer_list<Square> white, black;
    int score;
  };
  const Case cases[] = {
      {"nothing", {}, {}, 0},
      // Isolated on a file without Black pawns -170, centre 80 x 2, passed 32 x 4 x 4.
      {"lone e4", {55}, {}, 502},
      {"lone e5 Black", {}, {65}, -502},
      // Doubled: 50 for the file besides both pawns' isolated, centre and passed terms.
      {"e2 e3", {35, 45}, {}, -170 - 170 + 80 + 128 + 288 - 50},
      {"e2 to e4", {35, 45, 55}, {}, -510 + 240 + 32 * (4 + 9 + 16) - 280},
      {"e2 to e5", {35, 45, 55, 65}, {}, -680 + 480 + 32 * (4 + 9 + 16 + 25) - 640},
      {"e2 to e6: five on a file cost nothing for the file",
       {35, 45, 55, 65, 75},
       {},
       -850 + 800 + 32 * (4 + 9 + 16 + 25 + 36)},
      // Side by side counts from rank 4 up: 60 for each of the two.
      {"d3 e3", {44, 45}, {}, 160 + 2 * 288},
      {"d4 e4", {54, 55}, {}, 320 + 2 * 512 + 120},
      {"d6 e6 Black", {}, {74, 75}, -(160 + 2 * 288)},
      {"d5 e5 Black", {}, {64, 65}, -(320 + 2 * 512 + 120)},
      // e3 is backward (d4 stands above it); d4 is neither isolated nor backward.
      {"d4 e3", {54, 45}, {}, 160 + 512 - 70 + 80 + 288},
      // With a Black pawn on e7: backward costs 50, nothing is passed, e7 is isolated (+120).
      {"d4 e3 / e7", {54, 45}, {85}, 160 - 50 + 80 + 120},
      // Isolated on a file that holds an enemy pawn: 120 each; neither pawn is passed.
      {"e3 / e7", {45}, {85}, -120 + 80 + 120},
      // Each enemy pawn stands on one line ahead of the other pawn, so neither is passed.
      {"d4 / c6", {54}, {73}, -170 + 160 + 170 - 40},
      {"d4 / e6", {54}, {75}, -170 + 160 + 170 - 80},
      {"start ranks", {31, 32, 33, 34, 35, 36, 37, 38}, {81, 82, 83, 84, 85, 86, 87, 88}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(score_of(c.white, c.black), c.score) << c.what;
}

TEST(PawnStructure, CentreWeightsOfTheCAndFFilesFollowTheEngineColour) {
  // Isolated -170 and passed 288 on rank 3, plus the file's centre weight.
  EXPECT_EQ(score_of({43}, {}, 1), -170 + 288 + 40);  // c3
  EXPECT_EQ(score_of({46}, {}, 1), -170 + 288 + 20);  // f3
  EXPECT_EQ(score_of({43}, {}, 2), -170 + 288 + 20);
  EXPECT_EQ(score_of({46}, {}, 2), -170 + 288 + 40);
  // Black's c- and f-file pawns use the same weights.
  EXPECT_EQ(score_of({}, {73}, 1), -(-170 + 288 + 40));
  EXPECT_EQ(score_of({}, {76}, 2), -(-170 + 288 + 40));
}

TEST(PawnStructure, RankMirrorWithColoursSwappedNegates) {
  // A mixed structure with doubled, isolated, backward, passed and adjacent pawns; the mirror
  // turns the ranks over (rank r to 9 - r) and gives White's pawns to Black and back.
  const std::initializer_list<Square> white = {31, 41, 43, 54, 55, 57, 66, 78};
  const std::initializer_list<Square> black = {82, 73, 64, 76, 67, 48};
  auto mirror = [](Square s) { return 110 - 10 * (s / 10) + s % 10; };
  for (int colour : {1, 2}) {
    const int score = score_of(white, black, colour);
    EXPECT_NE(score, 0);
    for (Square s = 21; s <= 98; ++s)
      if (is_playing_square(s)) bd.board[s] = EMPTY;
    for (Square s : white) bd.board[mirror(s)] = B_PAWN;
    for (Square s : black) bd.board[mirror(s)] = W_PAWN;
    EXPECT_EQ(evaluate_pawns(0, 0), -score) << "colour " << colour;
  }
}

TEST(PawnStructure, StartPositionBothColours) {
  for (int colour : {1, 2}) {
    ASSERT_TRUE(testing::set_position(testing::START_FEN, colour));
    EXPECT_EQ(evaluate_pawns(bd.pawn_key.lo, bd.pawn_key.hi), 0);
    EXPECT_EQ(evaluate_pawns(0, 0), 0);
  }
}

TEST(PawnCache, AnswersByKeyAndIgnoresTheNoKey) {
  const std::uint32_t lo = 0x7654321u, hi = 0xABCDEFu;
  const std::uint32_t index = lo & TABLE_MASK;
  score_of({43}, {}, 1);
  EXPECT_EQ(evaluate_pawns(lo, hi), 158);
  EXPECT_EQ(pawn_cache_key[index], (HashKey{lo, hi}));
  EXPECT_EQ(pawn_cache_score[index], 158);
  // The entry answers for its key whatever the board holds now, and after the colour changed.
  score_of({}, {}, 2);
  EXPECT_EQ(evaluate_pawns(lo, hi), 158);
  // Both halves must match.
  EXPECT_EQ(evaluate_pawns(lo, hi ^ 4), 0);
  EXPECT_EQ(pawn_cache_key[index], (HashKey{lo, hi ^ 4}));
  // The zero key neither reads entry 0 (whose key is zero) nor writes it.
  pawn_cache_key[0] = HashKey{0, 0};
  pawn_cache_score[0] = 1234;
  score_of({55}, {}, 1);
  EXPECT_EQ(evaluate_pawns(0, 0), 502);
  EXPECT_EQ(pawn_cache_score[0], 1234);
  // Half a key is a key.
  EXPECT_EQ(evaluate_pawns(0, 9), 502);
  EXPECT_EQ(pawn_cache_key[0], (HashKey{0, 9}));
  EXPECT_EQ(pawn_cache_score[0], 502);
  EXPECT_EQ(sizeof pawn_cache_key, std::size_t{2} << 20);
  EXPECT_EQ(sizeof pawn_cache_score, std::size_t{512} << 10);
}

}  // namespace
}  // namespace tolvane
