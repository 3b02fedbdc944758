// The large build: every hash table is eight times larger than in the standard build.
#include <gtest/gtest.h>

#include "board/thread_board.h"
#include "core/state.h"
#include "eval/evaluate.h"
#include "eval/pawns.h"
#include "hash/trans_table.h"

namespace tolvane {
namespace {

TEST(LargeTables, TranspositionTableSizeAndIndex) {
  EXPECT_EQ(TABLE_BITS, 21);
  EXPECT_EQ(TABLE_MASK, 0x1FFFFFu);
  EXPECT_EQ(sizeof trans_table, std::size_t{64} << 20);
  // Keys that differ only in bits 18 to 20 share a bucket in the standard build but not here:
  // all three entries survive.
  tt_clear();
  bd.ply = 1;
  bd.horizon = 4;
  const std::uint32_t los[] = {0x0u, 0x40000u, 0x100000u};
  for (int i = 0; i < 3; ++i) tt_store_white(los[i], 7, 35, 55, -100, 100, i + 1);
  for (int i = 0; i < 3; ++i) {
    int score = 0, from = 0, to = 0;
    EXPECT_EQ(tt_probe_white(los[i], 7, score, from, to), BOUND_EXACT);
    EXPECT_EQ(score, i + 1);
    EXPECT_EQ(tt_read_slot(trans_table[los[i] + 1], 0).side, 1);
  }
}

TEST(LargeTables, CacheSizes) {
  EXPECT_EQ(sizeof eval_cache_key, std::size_t{16} << 20);
  EXPECT_EQ(sizeof eval_cache_score, std::size_t{4} << 20);
  EXPECT_EQ(sizeof pawn_cache_key, std::size_t{16} << 20);
  EXPECT_EQ(sizeof pawn_cache_score, std::size_t{4} << 20);
  // An index above the standard mask is used as it is.
  evaluate_pawns(0x200000u | 0x1FFFFFu, 3);
  EXPECT_EQ(pawn_cache_key[0x1FFFFF], (HashKey{0x3FFFFFu, 3}));
}

}  // namespace
}  // namespace tolvane
