#include "eval/evaluate.h"

#include <gtest/gtest.h>

#include <cstring>

#include "board/board.h"
#include "board/engine_attacks.h"
#include "board/thread_board.h"
#include "eval/pawns.h"
#include "hash/keys.h"
#include "support/position.h"

namespace tolvane {
namespace {

// Uncached evaluation of a real position with the engine on the given colour.
int eval_of(const char* fen, int colour = 1) {
  EXPECT_TRUE(testing::set_position(fen, colour)) << fen;
  bd.ply = 1;
  return evaluate(0, 0, 0, 0);
}

// The placement turned over rank by rank with the colours exchanged.
void mirrored(const char* fen, char* out) {
  const char* ranks[8];
  int lengths[8];
  int n = 0;
  const char* p = fen;
  ranks[0] = p;
  for (; *p != '\0' && *p != ' '; ++p) {
    if (*p == '/') {
      lengths[n] = static_cast<int>(p - ranks[n]);
      ranks[++n] = p + 1;
    }
  }
  lengths[n] = static_cast<int>(p - ranks[n]);
  char* o = out;
  for (int r = n; r >= 0; --r) {
    for (int i = 0; i < lengths[r]; ++i) {
      const char c = ranks[r][i];
      *o++ = (c >= 'a' && c <= 'z') ? c - 32 : (c >= 'A' && c <= 'Z') ? c + 32 : c;
    }
    if (r > 0) *o++ = '/';
  }
  *o = '\0';
}

struct Case {
  const char* what;
  const char* fen;
  int score;         // engine White
  int mirror_score;  // the mirrored position, engine White; also the position with engine Black
};

// Each case is scored as given, mirrored, and with the engine on the other colour (the board
// is then turned round, which gives the same internal position as the mirror).
void check_cases(const Case* cases, int n) {
  for (int i = 0; i < n; ++i) {
    const Case& c = cases[i];
    char mirror[100];
    mirrored(c.fen, mirror);
    EXPECT_EQ(eval_of(c.fen, 1), c.score) << c.what;
    EXPECT_EQ(eval_of(mirror, 1), c.mirror_score) << c.what << " (mirrored)";
    EXPECT_EQ(eval_of(c.fen, 2), c.mirror_score) << c.what << " (engine Black)";
  }
}

TEST(Evaluate, WorkedExamplesWithQueens) {
  const Case cases[] = {
      {"start", testing::START_FEN, 0, 0},
      {"kings and queens", "3qk3/8/8/8/8/8/8/3QK3", 0, 0},
      // 378 tenths: knight square 96, outpost 150, proximity 12, and 120 because the knight
      // raises the White attackers on d6, e6, f6 from 1 to 3.
      {"knight e4", "3qk3/8/8/8/4N3/8/8/3QK3", 37, -37},
      // 887 tenths: 502 from the pawn, 385 because it covers the White king's file.
      {"pawn e4", "3qk3/8/8/8/4P3/8/8/3QK3", 88, -88},
  };
  check_cases(cases, sizeof cases / sizeof cases[0]);
}

TEST(Evaluate, QueenAndKingSafetyTerms) {
  const Case cases[] = {
      // Queen d1 (distance -16, half-open file 40); White king off centre -138; Black king
      // safety 5 x 115 (unsheltered 31, no neighbour 31, no pawn on its file 41, d6 attacked
      // 12); the pawn -198.
      {"queen on a half-open file", "4k3/8/3p4/8/8/8/8/3QK3", 26, -26},
      // From the kings and queens (0): f2 covers the White king from the next file (5 x 36)
      // and is its second neighbour beside the queen (5 x 16); the pawn itself -42.
      {"pawn f2 beside the king", "3qk3/8/8/8/8/8/5P2/3QK3", 21, -21},
      // Bishops c1 and f1: 7 moves (20) and undeveloped (-110) each, the pair 250 with the
      // queen on, and f1 a second neighbour of the king (5 x 16).
      {"bishop pair with a queen", "3qk3/8/8/8/8/8/8/2BQKB2", 15, -15},
  };
  check_cases(cases, sizeof cases / sizeof cases[0]);
}

TEST(Evaluate, PieceTermsWithoutQueens) {
  // Kings on e1 and e8 cancel (138 tenths each from the centre); each case adds pieces.
  const Case cases[] = {
      {"kings", "4k3/8/8/8/8/8/8/4K3", 0, 0},
      // Without queens the kings are drawn to the centre: a1 costs 6 steps, e8 3.
      {"king in the corner", "4k3/8/8/8/8/8/8/K7", -13, 13},
      {"kings in the centre", "8/8/8/3k4/4K3/8/8/8", 0, 0},
      {"king one step out", "8/8/8/3k4/8/4K3/8/8", -4, 4},
      // Knight square 96, outpost 150, proximity 12.
      {"knight e4", "4k3/8/8/8/4N3/8/8/4K3", 25, -25},
      // A Black pawn on d6 takes the outpost: knight 96 + 12; the pawn -170 isolated,
      // +288 passed, +80 centre (for Black).
      {"knight e4, pawn d6", "4k3/8/3p4/8/4N3/8/8/4K3", -9, 9},
      // Bishop c1: 7 moves (20), undeveloped -110.
      {"bishop c1", "4k3/8/8/8/8/8/8/2B1K3", -9, 9},
      // Two bishops on their first rank: -90 each, the pair 300.
      {"bishop pair", "4k3/8/8/8/8/8/8/2B1KB2", 12, -12},
      // Bishop a7 shut in by b6: 2 moves (-180), trapped -1200; the pawn -118 for White.
      {"trapped bishop", "4k3/B7/1p6/8/8/8/8/4K3", -149, 149},
      // Rook d1, Black pawn d6: 8 moves (40), distance -16, half-open 80; the pawn -198.
      {"half-open file", "4k3/8/3p4/8/8/8/8/3RK3", -9, 9},
      // Rook d1 behind its pawn d3: 4 moves (10), distance -16, closed; the pawn +198.
      {"closed file", "4k3/8/8/8/8/3P4/8/3RK3", 19, -19},
      // Rook h8 on the enemy king's rank: 10 moves (40), distance 0, nothing ahead: open 160.
      {"rook on rank 8", "4k2R/8/8/8/8/8/8/4K3", 20, -20},
      // Rook d5: 14 moves (40), distance -16, open 160, outpost 2 x 100.
      {"rook outpost", "4k3/8/8/3R4/8/8/8/4K3", 38, -38},
      // Bishop d4: 13 moves (50), outpost 1 x 100.
      {"bishop outpost", "4k3/8/8/8/3B4/8/8/4K3", 15, -15},
      // Bishop h1: 7 moves (20), undeveloped -110.
      {"bishop h1", "4k3/8/8/8/8/8/8/4K2B", -9, 9},
      // The same shut-in bishop on the other wing: h7 with a Black pawn on g6.
      {"trapped bishop h7", "4k3/7B/6p1/8/8/8/8/4K3", -149, 149},
      // A Black pawn three ranks ahead on either neighbouring file takes the knight's
      // outpost: knight 96 + 12, the pawn +170 isolated, -128 passed.
      {"knight e4, pawn d7", "4k3/3p4/8/8/4N3/8/8/4K3", 15, -15},
      {"knight e4, pawn f7", "4k3/5p2/8/8/4N3/8/8/4K3", 15, -15},
  };
  check_cases(cases, sizeof cases / sizeof cases[0]);
}

TEST(Evaluate, DoubledRooksAndSeventhRank) {
  // Kings a1 (White) and h1 (Black) cancel (276 tenths each).
  const Case cases[] = {
      // Rooks a1 and a2, kings h1/h8: a1 6 moves (30), distance -112, open 160, and 120 for
      // the rook above it; a2 13 moves (40), distance -96, open 160.
      {"doubled rooks", "7k/8/8/8/8/8/R7/R6K", 30, -30},
      // One rook on the seventh rank: 320; two: 960 together; three: 1280.
      {"one on the seventh", "8/R7/8/8/8/8/8/K6k", 42, -42},
      {"two on the seventh", "8/RR6/8/8/8/8/8/K6k", 115, -115},
      {"three on the seventh", "8/RRR5/8/8/8/8/8/K6k", 159, -159},
  };
  check_cases(cases, sizeof cases / sizeof cases[0]);
}

TEST(Evaluate, RookAboveLooksTowardsRankEightForBothSides) {
  // Both sides look up the board (towards the Black side) for a rook of their own, so a
  // White queen below its rook gets the 120 and the mirrored Black queen, above its rook,
  // does not; a rook below its queen gets nothing, while the mirrored Black queen below its
  // rook gets it. The mirrored scores differ from the negated ones by 12 either way.
  const Case cases[] = {
      // Queen a1, rook a2, kings g1/g8: queen 104, rook 104, White king -230, Black king
      // safety +840 (the queen hits g7, h8 and f6).
      {"queen below rook", "6k1/8/8/8/8/8/R7/Q5K1", 81, -69},
      {"rook below queen", "6k1/8/8/8/8/8/Q7/R5K1", 43, -55},
  };
  check_cases(cases, sizeof cases / sizeof cases[0]);
}

TEST(Evaluate, BlackKingInACornerIsNotSheltered) {
  // These positions are their own mirrors; they would score 0 if the shelter squares were
  // symmetric. A White king on a1 or h1 is sheltered, a Black king on a8 or h8 is not:
  // 5 x 31 tenths.
  EXPECT_EQ(eval_of("3q3k/8/8/8/8/8/8/3Q3K"), 15);
  EXPECT_EQ(eval_of("k2q4/8/8/8/8/8/8/K2Q4"), 15);
  // On the other six shelter squares and their mirrors both are sheltered.
  for (const char* fen :
       {"3q2k1/8/8/8/8/8/8/3Q2K1", "1k1q4/8/8/8/8/8/8/1K1Q4", "3q4/k7/8/8/8/8/K7/3Q4",
        "3q4/1k6/8/8/8/8/1K6/3Q4", "3q4/6k1/8/8/8/8/6K1/3Q4", "3q4/7k/8/8/8/8/7K/3Q4"})
    EXPECT_EQ(eval_of(fen), 0) << fen;
}

TEST(Evaluate, CachedCallReturnsTheUncachedScore) {
  for (int colour : {1, 2}) {
    for (const char* fen : {testing::START_FEN, "3qk3/8/8/8/4N3/8/8/3QK3"}) {
      const int uncached = eval_of(fen, colour);
      const std::uint32_t index = bd.hash_key.lo & TABLE_MASK;
      EXPECT_EQ(evaluate(bd.hash_key.lo, bd.hash_key.hi, bd.pawn_key.lo, bd.pawn_key.hi), uncached);
      EXPECT_EQ(eval_cache_key[index], bd.hash_key);
      EXPECT_EQ(eval_cache_score[index], uncached);
      EXPECT_EQ(evaluate(bd.hash_key.lo, bd.hash_key.hi, bd.pawn_key.lo, bd.pawn_key.hi), uncached);
    }
  }
}

TEST(Evaluate, CacheAnswersByKeyOnlyAndTheZeroKeyBypassesBothCaches) {
  const int lone_knight = eval_of("4k3/8/8/8/4N3/8/8/4K3");
  const std::uint32_t lo = 0x00ABCDEFu, hi = 0x13572468u, pawn_lo = 0x2468ACEu, pawn_hi = 5;
  EXPECT_EQ(evaluate(lo, hi, pawn_lo, pawn_hi), lone_knight);
  // A different board under the same key still gets the cached answer.
  testing::set_position("4k3/8/8/8/8/8/8/4K3", 1);
  EXPECT_EQ(evaluate(lo, hi, pawn_lo, pawn_hi), lone_knight);
  EXPECT_EQ(evaluate(lo, hi ^ 1, pawn_lo, pawn_hi), 0);
  // Entry 0 of both caches has the zero key; the zero key must not read or write them.
  eval_cache_key[0] = HashKey{0, 0};
  eval_cache_score[0] = 999;
  pawn_cache_key[0] = HashKey{0, 0};
  pawn_cache_score[0] = 999;
  testing::set_position("4k3/8/8/8/4N3/8/8/4K3", 1);
  EXPECT_EQ(evaluate(0, 0, 0, 0), lone_knight);
  EXPECT_EQ(eval_cache_score[0], 999);
  EXPECT_EQ(pawn_cache_score[0], 999);
  EXPECT_EQ(sizeof eval_cache_key, std::size_t{2} << 20);
  EXPECT_EQ(sizeof eval_cache_score, std::size_t{512} << 10);
}

TEST(Evaluate, StaleAndRepeatedListEntriesChangeNothing) {
  const char* fen = "r2qk2r/pp3ppp/2n1bn2/3p4/3P4/2N1BN2/PP3PPP/R2QKB1R";
  const int clean = eval_of(fen);
  // Repeat a White rook's and a Black knight's square, and list squares that hold an enemy
  // piece or nothing.
  const Square extra_white[] = {21, 95, 55};
  for (Square s : extra_white) *bd.white_pieces_end++ = s;
  *bd.white_pieces_end = -1;
  const Square extra_black[] = {73, 21, 44};
  for (Square s : extra_black) *bd.black_pieces_end++ = s;
  *bd.black_pieces_end = -1;
  bd.ply = 1;
  EXPECT_EQ(evaluate(0, 0, 0, 0), clean);
  for (int s = 0; s < BOARD_CELLS; ++s) EXPECT_EQ(bd.gen_visited[s], 0) << s;
}

TEST(Evaluate, KingRingAttacksAreTheSumsOfTheAttackerCounts) {
  // Random placements (kings, up to 22 more pieces), some lists with a repeated and a stale
  // entry; the rings' counts must equal the attacker counts square by square.
  std::uint32_t seed = 2024;
  auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(n));
  };
  const char kinds[] = "PPPPNNBBRRQKpppppnnbbrrqk";
  for (int round = 0; round < 3000; ++round) {
    char cells[64] = {};
    const int wk = next(64);
    int bk = next(64);
    while (bk == wk) bk = next(64);
    cells[wk] = 'K';
    cells[bk] = 'k';
    const int extra = next(23);
    for (int i = 0; i < extra; ++i) {
      const int s = next(64);
      const char c = kinds[next(sizeof kinds - 1)];
      if (cells[s] || c == 'K' || c == 'k' || ((c == 'P' || c == 'p') && (s < 8 || s >= 56)))
        continue;
      cells[s] = c;
    }
    char fen[80], *o = fen;
    for (int r = 7; r >= 0; --r) {
      for (int f = 0; f < 8; ++f) *o++ = cells[r * 8 + f] ? cells[r * 8 + f] : '1';
      *o++ = r ? '/' : '\0';
    }
    ASSERT_TRUE(testing::set_position(fen, 1 + round % 2)) << fen;
    if (round % 3 == 0) {
      // Repeat the first entry and list an empty or enemy square, room permitting.
      for (Square* start : {bd.white_pieces, bd.black_pieces}) {
        Square*& end = start == bd.white_pieces ? bd.white_pieces_end : bd.black_pieces_end;
        if (end - start > PIECE_LIST_SIZE - 3 || end == start) continue;
        *end++ = start[0];
        *end++ = 21 + next(78);
        *end = -1;
      }
    }
    bd.ply = 4;
    const Square w = bd.white_king_sq, b = bd.black_king_sq;
    int expect_near = 0, expect_far = 0, near = -1, far = -1;
    for (Square t : {w + 1, w - 1, w + 9, w + 10, w + 11}) expect_near += count_black_attackers(t);
    for (Square t : {w + 19, w + 20, w + 21}) expect_far += count_black_attackers(t);
    white_king_ring_attacks(bd, near, far);
    EXPECT_EQ(near, expect_near) << fen;
    EXPECT_EQ(far, expect_far) << fen;
    expect_near = expect_far = 0;
    for (Square t : {b + 1, b - 1, b - 9, b - 10, b - 11}) expect_near += count_white_attackers(t);
    for (Square t : {b - 19, b - 20, b - 21}) expect_far += count_white_attackers(t);
    black_king_ring_attacks(bd, near, far);
    EXPECT_EQ(near, expect_near) << fen;
    EXPECT_EQ(far, expect_far) << fen;
  }
  for (int s = 0; s < BOARD_CELLS; ++s) EXPECT_EQ(bd.gen_visited[s], 0) << s;
}

TEST(Evaluate, SideEffects) {
  testing::set_position("r2qk2r/pp3ppp/2n1bn2/3p4/3P4/2N1BN2/PP3PPP/R2QKB1R", 1);
  bd.ply = 5;
  bd.white_takes_king = 1;
  bd.black_takes_king = 1;
  bd.move_from[5 * PLY_BLOCK] = 4321;
  evaluate(0, 0, 0, 0);
  EXPECT_EQ(bd.ply, 5);
  EXPECT_EQ(bd.white_takes_king, 0);
  EXPECT_EQ(bd.black_takes_king, 0);
  EXPECT_EQ(bd.move_from[5 * PLY_BLOCK], 4321);
  // The last rook or bishop counted left its counter inside the next ply's block.
  EXPECT_GE(bd.move_top, 6 * PLY_BLOCK);
  EXPECT_LT(bd.move_top, 7 * PLY_BLOCK);
  EXPECT_GE(bd.black_move_top, 6 * PLY_BLOCK);
  EXPECT_LT(bd.black_move_top, 7 * PLY_BLOCK);
  for (int s = 0; s < BOARD_CELLS; ++s) EXPECT_EQ(bd.gen_visited[s], 0) << s;
}

}  // namespace
}  // namespace tolvane
