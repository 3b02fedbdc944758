#include "hash/trans_table.h"

#include <cstring>

#include "core/state.h"

namespace tolvane {

alignas(64) TransBucket trans_table[TABLE_SIZE];

namespace {

// Bucket of a position for the side to move (side code 1 White, 2 Black): the addition
// wraps on 32 bits before the mask.
template <int SideCode>
TransBucket& bucket_of(std::uint32_t lo) {
  return trans_table[(lo + static_cast<std::uint32_t>(SideCode)) & TABLE_MASK];
}

bool slot_matches(const TransBucket& b, int slot, std::uint32_t lo, std::uint32_t hi,
                  int side_code) {
  return b.key[slot].lo == lo && b.key[slot].hi == hi && b.side[slot] == side_code;
}

void copy_move(const TransBucket& b, int slot, int& from_sq, int& to_sq) {
  from_sq = b.from_sq[slot];
  to_sq = b.to_sq[slot];
}

template <int SideCode>
int probe(std::uint32_t lo, std::uint32_t hi, int& score, int& from_sq, int& to_sq) {
  const TransBucket& b = bucket_of<SideCode>(lo);
  const int need = horizon - ply;
  // A slot searched at least as deep as needed answers with its bound and score.
  for (int slot = 0; slot < 2; ++slot) {
    if (slot_matches(b, slot, lo, hi, SideCode) && b.depth[slot] >= need) {
      copy_move(b, slot, from_sq, to_sq);
      const int bound = b.bound[slot];
      if (bound < BOUND_EXACT || bound > BOUND_LOWER) return 0;
      score = b.score[slot];
      return bound;
    }
  }
  // Too shallow: still hand out a move for ordering, slot 0's if it has one.
  if (slot_matches(b, 0, lo, hi, SideCode)) {
    copy_move(b, 0, from_sq, to_sq);
    if (from_sq != 0) return 0;
  }
  if (slot_matches(b, 1, lo, hi, SideCode)) copy_move(b, 1, from_sq, to_sq);
  return 0;
}

// Picks and fills the slot for a new entry except its bound and score; returns the slot.
template <int SideCode>
int write_entry(TransBucket& b, std::uint32_t lo, std::uint32_t hi, int from_sq, int to_sq) {
  const int d = horizon - ply;
  int slot = 1;
  if (d >= b.depth[0]) {
    b.key[1] = b.key[0];
    b.bound[1] = b.bound[0];
    b.score[1] = b.score[0];
    b.depth[1] = b.depth[0];
    b.side[1] = b.side[0];
    b.from_sq[1] = b.from_sq[0];
    b.to_sq[1] = b.to_sq[0];
    slot = 0;
  }
  b.key[slot] = HashKey{lo, hi};
  b.depth[slot] = static_cast<std::int8_t>(d);
  b.side[slot] = static_cast<std::uint8_t>(SideCode);
  // Without a best move the slot keeps the move it already held.
  if (from_sq != 0) {
    b.from_sq[slot] = static_cast<std::int8_t>(from_sq);
    b.to_sq[slot] = static_cast<std::int8_t>(to_sq);
  }
  return slot;
}

void set_score(TransBucket& b, int slot, std::uint8_t bound, int score) {
  b.bound[slot] = bound;
  b.score[slot] = static_cast<std::int16_t>(score);
}

template <int SideCode>
void forget(std::uint32_t lo, std::uint32_t hi) {
  TransBucket& b = bucket_of<SideCode>(lo);
  for (int slot = 1; slot >= 0; --slot) {
    if (b.key[slot].lo != lo || b.key[slot].hi != hi) continue;
    b.key[slot] = HashKey{0, 0};
    b.bound[slot] = 0;
    b.score[slot] = 0;
    b.depth[slot] = 0;
    b.side[slot] = 0;
    b.from_sq[slot] = 0;
    b.to_sq[slot] = 0;
  }
}

}  // namespace

int tt_probe_white(std::uint32_t lo, std::uint32_t hi, int& score, int& from_sq, int& to_sq) {
  return probe<1>(lo, hi, score, from_sq, to_sq);
}

int tt_probe_black(std::uint32_t lo, std::uint32_t hi, int& score, int& from_sq, int& to_sq) {
  return probe<2>(lo, hi, score, from_sq, to_sq);
}

void tt_store_white(std::uint32_t lo, std::uint32_t hi, int from_sq, int to_sq, int lower,
                    int upper, int score) {
  if (search_stop != 0) return;
  TransBucket& b = bucket_of<1>(lo);
  const int slot = write_entry<1>(b, lo, hi, from_sq, to_sq);
  // The White search tests the lower edge first.
  if (score > lower) {
    if (score < upper)
      set_score(b, slot, BOUND_EXACT, score);
    else
      set_score(b, slot, BOUND_LOWER, upper);
  } else {
    set_score(b, slot, BOUND_UPPER, lower);
  }
}

void tt_store_black(std::uint32_t lo, std::uint32_t hi, int from_sq, int to_sq, int upper,
                    int lower, int score) {
  if (search_stop != 0) return;
  TransBucket& b = bucket_of<2>(lo);
  const int slot = write_entry<2>(b, lo, hi, from_sq, to_sq);
  // The Black search tests its own (upper) edge first.
  if (score < upper) {
    if (score > lower)
      set_score(b, slot, BOUND_EXACT, score);
    else
      set_score(b, slot, BOUND_UPPER, lower);
  } else {
    set_score(b, slot, BOUND_LOWER, upper);
  }
}

void tt_forget_white(std::uint32_t lo, std::uint32_t hi) { forget<1>(lo, hi); }
void tt_forget_black(std::uint32_t lo, std::uint32_t hi) { forget<2>(lo, hi); }

void tt_clear() { std::memset(trans_table, 0, sizeof trans_table); }

}  // namespace tolvane
