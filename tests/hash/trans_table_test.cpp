#include "hash/trans_table.h"

#include <gtest/gtest.h>

#include <cstring>

#include "board/thread_board.h"
#include "core/state.h"

namespace tolvane {
namespace {

constexpr std::uint32_t LO = 0x12345678u, HI = 0x9ABCDEF0u;

struct Probe {
  int bound, score, from, to;
};

// Each test starts from an empty table at remaining depth 3.
class TransTable : public ::testing::Test {
 protected:
  void SetUp() override {
    tt_clear();
    search_stop = 0;
    at_depth(3);
  }
  void TearDown() override { search_stop = 0; }
  static void at_depth(int d) {
    bd.ply = 2;
    bd.horizon = bd.ply + d;
  }
  static Probe probe_white(std::uint32_t lo = LO, std::uint32_t hi = HI) {
    Probe p{0, -999, -99, -99};
    p.bound = tt_probe_white(lo, hi, p.score, p.from, p.to);
    return p;
  }
  static Probe probe_black(std::uint32_t lo = LO, std::uint32_t hi = HI) {
    Probe p{0, -999, -99, -99};
    p.bound = tt_probe_black(lo, hi, p.score, p.from, p.to);
    return p;
  }
  static TransBucket& white_bucket() { return trans_table[(LO + 1) & TABLE_MASK]; }
  static TransBucket& black_bucket() { return trans_table[(LO + 2) & TABLE_MASK]; }
  // The same operations for side 1 (White to move) or 2 (Black to move), window lower edge
  // first; the Black store is handed its edges in its own order.
  static void store(int side, std::uint32_t lo, int from, int to, int lower, int upper, int score) {
    if (side == 1)
      tt_store_white(lo, HI, from, to, lower, upper, score);
    else
      tt_store_black(lo, HI, from, to, upper, lower, score);
  }
  static Probe probe(int side, std::uint32_t lo = LO) {
    return side == 1 ? probe_white(lo) : probe_black(lo);
  }
  static TransBucket& bucket(int side) { return side == 1 ? white_bucket() : black_bucket(); }
};

TEST_F(TransTable, ScoreClassifiedAgainstTheWindowForBothSides) {
  struct Case {
    int score, bound, stored;
  };
  // Window from -10 to 20; a cut-off stores the edge it crossed, not the score.
  const Case cases[] = {{35, BOUND_LOWER, 20},
                        {20, BOUND_LOWER, 20},
                        {-50, BOUND_UPPER, -10},
                        {-10, BOUND_UPPER, -10},
                        {5, BOUND_EXACT, 5}};
  for (const Case& c : cases) {
    tt_clear();
    tt_store_white(LO, HI, 35, 55, -10, 20, c.score);
    Probe p = probe_white();
    EXPECT_EQ(p.bound, c.bound) << "White, score " << c.score;
    EXPECT_EQ(p.score, c.stored) << "White, score " << c.score;
    // The Black store takes its upper edge first.
    tt_store_black(LO, HI, 84, 64, 20, -10, c.score);
    p = probe_black();
    EXPECT_EQ(p.bound, c.bound) << "Black, score " << c.score;
    EXPECT_EQ(p.score, c.stored) << "Black, score " << c.score;
  }
}

TEST_F(TransTable, EmptyWindowShowsWhichEdgeEachSideTestsFirst) {
  // With lower == upper == score the White store fails its first test (above the lower edge)
  // and the Black store its first (below the upper edge).
  tt_store_white(LO, HI, 35, 55, 7, 7, 7);
  tt_store_black(LO, HI, 84, 64, 7, 7, 7);
  EXPECT_EQ(probe_white().bound, BOUND_UPPER);
  EXPECT_EQ(probe_black().bound, BOUND_LOWER);
}

TEST_F(TransTable, BucketsAndSidesAreSeparate) {
  tt_store_white(LO, HI, 35, 55, -10, 20, 5);
  EXPECT_EQ(tt_read_slot(white_bucket(), 0).side, 1);
  EXPECT_EQ(tt_read_slot(white_bucket(), 0).depth, 3);
  EXPECT_EQ(tt_read_slot(black_bucket(), 0).side, 0);
  // A White-to-move entry never answers a Black-to-move probe: outputs stay untouched.
  const Probe b = probe_black();
  EXPECT_EQ(b.bound, 0);
  EXPECT_EQ(b.score, -999);
  EXPECT_EQ(b.from, -99);

  tt_clear();
  tt_store_black(LO, HI, 84, 64, 20, -10, 5);
  EXPECT_EQ(tt_read_slot(black_bucket(), 0).side, 2);
  EXPECT_EQ(probe_white().from, -99);
  EXPECT_EQ(probe_black().bound, BOUND_EXACT);

  // Both halves of the key must match.
  EXPECT_EQ(probe_black(LO, HI ^ 1).from, -99);
}

TEST_F(TransTable, BucketIndexWrapsOnThirtyTwoBits) {
  const std::uint32_t lo = 0xFFFFFFFFu;
  tt_store_white(lo, HI, 35, 55, -10, 20, 5);
  tt_store_black(lo, HI, 84, 64, 20, -10, 6);
  EXPECT_EQ(tt_read_slot(trans_table[0], 0).side, 1);
  EXPECT_EQ(tt_read_slot(trans_table[1], 0).side, 2);
  EXPECT_EQ(probe_white(lo).score, 5);
  EXPECT_EQ(probe_black(lo).score, 6);
}

TEST_F(TransTable, CastleCodeWrapsInTheSignedSquareField) {
  tt_store_white(LO, HI, 129, 129, -10, 20, 5);
  const Probe p = probe_white();
  EXPECT_EQ(p.from, -127);
  EXPECT_EQ(p.to, -127);
}

TEST_F(TransTable, TooShallowEntryGivesItsMoveButNoScore) {
  for (int side : {1, 2}) {
    tt_clear();
    at_depth(3);
    store(side, LO, 35, 55, -10, 20, 5);
    at_depth(4);
    const Probe p = probe(side);
    EXPECT_EQ(p.bound, 0) << "side " << side;
    EXPECT_EQ(p.score, -999) << "side " << side;
    EXPECT_EQ(p.from, 35) << "side " << side;
    EXPECT_EQ(p.to, 55) << "side " << side;
    at_depth(3);
    EXPECT_EQ(probe(side).bound, BOUND_EXACT) << "side " << side;
  }
}

TEST_F(TransTable, ShallowerStoreGoesToSlotOne) {
  for (int side : {1, 2}) {
    tt_clear();
    at_depth(3);
    store(side, LO, 35, 55, -10, 20, 5);
    at_depth(1);
    store(side, LO, 36, 56, -10, 20, 35);
    TransBucket& b = bucket(side);
    EXPECT_EQ(tt_read_slot(b, 0).depth, 3);
    EXPECT_EQ(tt_read_slot(b, 0).score, 5);
    EXPECT_EQ(tt_read_slot(b, 1).depth, 1);
    EXPECT_EQ(tt_read_slot(b, 1).bound, BOUND_LOWER);
    EXPECT_EQ(tt_read_slot(b, 1).score, 20);
    // Slot 0 is deep enough for the shallow probe and answers first.
    const Probe p = probe(side);
    EXPECT_EQ(p.score, 5) << "side " << side;
    EXPECT_EQ(p.from, 35) << "side " << side;
    // A store at equal depth replaces slot 0 and pushes its entry into slot 1.
    at_depth(3);
    store(side, LO, 37, 57, -10, 20, 9);
    EXPECT_EQ(tt_read_slot(b, 0).score, 9);
    EXPECT_EQ(tt_read_slot(b, 1).score, 5);
    EXPECT_EQ(tt_read_slot(b, 1).from_sq, 35);
    EXPECT_EQ(tt_read_slot(b, 1).to_sq, 55);
    EXPECT_EQ(tt_read_slot(b, 1).bound, BOUND_EXACT);
    EXPECT_EQ(tt_read_slot(b, 1).depth, 3);
    EXPECT_EQ(tt_read_slot(b, 1).side, side);
  }
}

TEST_F(TransTable, SlotOneAnswersWhenSlotZeroHoldsAnotherPosition) {
  const std::uint32_t other = LO ^ 0x80000000u;  // same buckets, other position
  for (int side : {1, 2}) {
    tt_clear();
    at_depth(3);
    store(side, other, 31, 41, -10, 20, 1);
    at_depth(2);
    store(side, LO, 35, 55, -10, 20, 5);
    EXPECT_EQ(probe(side).bound, BOUND_EXACT) << "side " << side;
    EXPECT_EQ(probe(side).from, 35) << "side " << side;
    // Too shallow now: slot 1's move still comes out.
    at_depth(5);
    const Probe p = probe(side);
    EXPECT_EQ(p.bound, 0) << "side " << side;
    EXPECT_EQ(p.from, 35) << "side " << side;
  }
}

TEST_F(TransTable, ShallowProbePrefersSlotZeroMoveUnlessItHasNone) {
  for (int side : {1, 2}) {
    // Slot 0 without a move, slot 1 with one, both too shallow: slot 1's move is handed out.
    tt_clear();
    at_depth(3);
    store(side, LO, 0, 0, -10, 20, 5);
    at_depth(1);
    store(side, LO, 36, 56, -10, 20, 5);
    at_depth(6);
    EXPECT_EQ(probe(side).from, 36) << "side " << side;
    // Once slot 0 has a move, it wins.
    {
      TransEntry e = tt_read_slot(bucket(side), 0);
      e.from_sq = 35;
      tt_write_slot(bucket(side), 0, e);
    }
    EXPECT_EQ(probe(side).from, 35) << "side " << side;
  }
}

TEST_F(TransTable, StoreWithoutMoveKeepsTheMoveOfTheWrittenSlot) {
  for (int side : {1, 2}) {
    tt_clear();
    at_depth(3);
    store(side, LO, 35, 55, -10, 20, 5);
    store(side, LO, 0, 0, -10, 20, -50);  // same depth: into slot 0
    Probe p = probe(side);
    EXPECT_EQ(p.bound, BOUND_UPPER) << "side " << side;
    EXPECT_EQ(p.from, 35) << "side " << side;
    EXPECT_EQ(p.to, 55) << "side " << side;
    // Into slot 1: a shallower store without a move keeps slot 1's own move, not slot 0's.
    tt_clear();
    store(side, LO, 84, 64, -10, 20, 5);  // depth 3, slot 0
    at_depth(1);
    store(side, LO, 83, 63, -10, 20, 5);  // slot 1
    store(side, LO, 0, 0, -10, 20, 40);   // slot 1 again
    TransBucket& b = bucket(side);
    EXPECT_EQ(tt_read_slot(b, 1).from_sq, 83) << "side " << side;
    EXPECT_EQ(tt_read_slot(b, 1).to_sq, 63) << "side " << side;
    EXPECT_EQ(tt_read_slot(b, 1).bound, BOUND_LOWER) << "side " << side;
    EXPECT_EQ(tt_read_slot(b, 0).from_sq, 84) << "side " << side;
  }
}

TEST_F(TransTable, NothingStoredWhileTheSearchIsStopping) {
  tt_store_white(LO, HI, 35, 55, -10, 20, 5);
  TransBucket before[3];
  std::memcpy(before, &white_bucket(), sizeof before);
  for (int stop : {1, 2}) {
    search_stop = stop;
    tt_store_white(LO, HI, 36, 56, -10, 20, 15);
    tt_store_black(LO, HI, 84, 64, 20, -10, 15);
    EXPECT_EQ(std::memcmp(before, &white_bucket(), sizeof before), 0) << "stop " << stop;
  }
}

TEST_F(TransTable, ForgetEmptiesOnlyTheKeyInTheSidesBucket) {
  const std::uint32_t other = LO ^ 0x80000000u;  // same buckets, other position
  tt_store_white(other, HI, 31, 41, -10, 20, 1);
  at_depth(2);
  tt_store_white(LO, HI, 35, 55, -10, 20, 5);
  tt_store_black(LO, HI, 84, 64, 20, -10, 6);
  tt_forget_white(LO, HI);
  EXPECT_EQ(probe_white().from, -99);
  EXPECT_EQ(tt_read_slot(white_bucket(), 1).side, 0);
  EXPECT_EQ(tt_read_slot(white_bucket(), 1).bound, 0);
  EXPECT_EQ(probe_white(other).score, 1);
  EXPECT_EQ(probe_black().score, 6);
  tt_forget_black(LO, HI);
  EXPECT_EQ(probe_black().from, -99);
  // The side field is not compared: a slot with the key goes whatever side it records.
  tt_store_white(LO, HI, 35, 55, -10, 20, 5);
  ASSERT_EQ(tt_read_slot(white_bucket(), 1).key, (HashKey{LO, HI}));
  {
    TransEntry e = tt_read_slot(white_bucket(), 1);
    e.side = 2;
    tt_write_slot(white_bucket(), 1, e);
  }
  tt_forget_white(LO, HI);
  EXPECT_EQ(tt_read_slot(white_bucket(), 1).key, (HashKey{0, 0}));
  // A forgotten slot 0 keeps no depth: the next store, however shallow, takes it.
  tt_clear();
  at_depth(5);
  tt_store_white(LO, HI, 35, 55, -10, 20, 5);
  tt_forget_white(LO, HI);
  at_depth(1);
  tt_store_white(other, HI, 31, 41, -10, 20, 1);
  EXPECT_EQ(tt_read_slot(white_bucket(), 0).key, (HashKey{other, HI}));
}

TEST_F(TransTable, SlotMixedFromTwoWritesAnswersNoProbe) {
  // Two threads writing one slot at once can leave the check word of one entry beside the
  // data word of the other; neither position may then take the slot for its own.
  const std::uint32_t other = LO ^ 0x80000000u;  // same bucket, other position
  for (int half : {0, 1}) {
    tt_clear();
    tt_store_white(LO, HI, 35, 55, -10, 20, 5);
    const TransBucket mine = white_bucket();
    tt_clear();
    tt_store_white(other, HI, 36, 56, -10, 20, 7);
    if (half == 0)
      white_bucket().check[0] = mine.check[0];
    else
      white_bucket().data[0] = mine.data[0];
    EXPECT_EQ(probe_white().from, -99) << "mixed half " << half;
    EXPECT_EQ(probe_white(other).from, -99) << "mixed half " << half;
  }
  // The same data word with its own check word is whole again.
  white_bucket().check[0] = white_bucket().data[0] ^ key_word(LO, HI);
  EXPECT_EQ(probe_white().bound, BOUND_EXACT);
  EXPECT_EQ(probe_white().score, 5);
}

TEST_F(TransTable, ClearEmptiesEverything) {
  tt_store_white(LO, HI, 35, 55, -10, 20, 5);
  tt_store_black(LO, HI, 84, 64, 20, -10, 6);
  tt_clear();
  EXPECT_EQ(probe_white().from, -99);
  EXPECT_EQ(probe_black().from, -99);
  EXPECT_EQ(sizeof trans_table, std::size_t{8} << 20);
}

// A size in MiB gives the largest power of two of buckets that fits, 0 for none.
TEST(TransTableSize, BucketsForASizeRoundDown) {
  const std::pair<long long, std::size_t> cases[] = {
      {1, 32768}, {3, 65536}, {8, 262144}, {1000, 16777216}, {1024, 33554432},
      {131072, std::size_t{1} << 32}, {131073, 0}, {0, 0}, {-1, 0}};
  for (const auto& [mib, buckets] : cases) EXPECT_EQ(tt_buckets_for(mib), buckets) << mib;
}

// Another size indexes by its own mask and starts empty; the built-in size takes the built-in
// table again; hashfull counts the current age's entries among the first thousand slots.
TEST_F(TransTable, ResizedTableIndexesByItsMaskAndStartsEmpty) {
  tt_store_white(LO, HI, 35, 55, -10, 20, 5);
  ASSERT_TRUE(tt_resize(1));
  EXPECT_NE(tt_buckets, trans_table);
  EXPECT_EQ(tt_bytes(), std::size_t{1} << 20);
  EXPECT_EQ(probe_white().from, -99);
  // Two keys apart by 2^15 share a bucket of the 32768: the newer entry goes to slot 0.
  tt_store_white(LO, HI, 35, 55, -10, 20, 5);
  tt_store_white(LO + 32768, HI, 36, 56, -10, 20, 6);
  const TransBucket& b = tt_buckets[(LO + 1) & 32767];
  EXPECT_EQ(tt_read_slot(b, 0).score, 6);
  EXPECT_EQ(tt_read_slot(b, 1).score, 5);
  EXPECT_EQ(probe_white().score, 5);

  // 300 slots of the first 500 buckets, 100 of an older age: 200 per thousand of this one.
  tt_clear();
  for (std::uint32_t i = 0; i < 300; ++i) {
    if (i == 100) tt_new_age();
    tt_store_white(i - 1, i, 35, 55, -10, 20, 5);
  }
  EXPECT_EQ(tt_hashfull(), 200);
  tt_new_age();
  EXPECT_EQ(tt_hashfull(), 0);
  tt_age = 0;

  ASSERT_TRUE(tt_resize(sizeof trans_table >> 20));
  EXPECT_EQ(tt_buckets, trans_table);
  EXPECT_EQ(tt_mask, TABLE_MASK);
  EXPECT_EQ(probe_white().from, -99);
}

// A mate found below a node is stored as its distance from that node: read at another ply it
// gives the same distance from the node, counted again from the root. Each case stores an
// exact score at one ply (remaining depth 3) and reads it at another.
TEST_F(TransTable, MateScoreKeepsItsDistanceFromTheStoringNode) {
  struct Case {
    int side, stored_at, score, read_at, expected;
  };
  const Case cases[] = {
      // White mates: Black's king falls 6 plies below the node at ply 5 (at ply 11).
      {1, 5, 10000 - 7 * 11, 9, 10000 - 7 * 15},
      {2, 5, 10000 - 7 * 11, 2, 10000 - 7 * 8},
      // Black mates: White's king falls 4 plies below the node at ply 6 (at ply 10).
      {2, 6, 7 * 10 - 20000, 12, 7 * 16 - 20000},
      {1, 6, 7 * 10 - 20000, 3, 7 * 7 - 20000},
      // Scores outside the band read back as stored: ordinary scores and the fillers.
      {1, 5, 1800, 9, 1800},
      {1, 5, 8999, 2, 8999},
      {2, 5, -8999, 9, -8999},
  };
  for (const Case& c : cases) {
    tt_clear();
    bd.ply = c.stored_at;
    bd.horizon = bd.ply + 3;
    store(c.side, LO, 35, 55, -32000, 32000, c.score);
    bd.ply = c.read_at;
    bd.horizon = bd.ply + 3;
    const Probe p = probe(c.side);
    EXPECT_EQ(p.bound, BOUND_EXACT) << c.score;
    EXPECT_EQ(p.score, c.expected) << c.score << " stored at ply " << c.stored_at;
  }
  // A bound on a window edge in the band is turned as a score is.
  tt_clear();
  bd.ply = 4;
  bd.horizon = 7;
  tt_store_white(LO, HI, 0, 0, 9500, 9850, 9900);
  bd.ply = 6;
  bd.horizon = 9;
  EXPECT_EQ(probe_white().bound, BOUND_LOWER);
  EXPECT_EQ(probe_white().score, 9850 - 14);
}

// A remembered score of the mate band answers only beyond the window: inside it, it neither
// settles the node nor narrows its window; other scores settle and narrow as before.
TEST(TableSettles, MateScoresOnlyCutOff) {
  struct Case {
    int bound, score, alpha, beta;
    bool settles;
    int new_alpha, new_beta;
  };
  const Case cases[] = {
      {BOUND_EXACT, 9900, 100, 200, true, 100, 200},
      {BOUND_EXACT, 9900, 100, 32000, false, 100, 32000},
      {BOUND_EXACT, -19900, -32000, 0, false, -32000, 0},
      {BOUND_EXACT, -19900, -19000, 0, true, -19000, 0},
      {BOUND_LOWER, 9900, 100, 9950, false, 100, 9950},
      {BOUND_LOWER, 9900, 100, 9900, true, 100, 9900},
      {BOUND_UPPER, 9800, 9000, 32000, false, 9000, 32000},
      {BOUND_UPPER, 9800, 9800, 32000, true, 9800, 32000},
      {BOUND_EXACT, 150, 100, 200, true, 100, 200},
      {BOUND_LOWER, 150, 100, 200, false, 150, 200},
      {BOUND_UPPER, 150, 100, 200, false, 100, 150},
  };
  for (const Case& c : cases) {
    int alpha = c.alpha, beta = c.beta;
    EXPECT_EQ(table_settles(c.bound, c.score, alpha, beta), c.settles) << c.bound << " " << c.score;
    EXPECT_EQ(alpha, c.new_alpha) << c.score;
    EXPECT_EQ(beta, c.new_beta) << c.score;
  }
}

}  // namespace
}  // namespace tolvane
