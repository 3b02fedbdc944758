// The transposition table: per position the score found, its bound type, the remaining depth
// of the search that found it, the side to move and the best move. One table serves both
// sides to move; a White-to-move position uses bucket (lo + 1), a Black-to-move one (lo + 2).
#pragma once

#include <cstdint>

#include "hash/keys.h"
#include "hash/table_bits.h"

namespace tolvane {

// Bound types of a stored score, from White's point of view.
constexpr std::uint8_t BOUND_EXACT = 1;  // the score is exact
constexpr std::uint8_t BOUND_UPPER = 2;  // the true score is at most the stored score
constexpr std::uint8_t BOUND_LOWER = 3;  // the true score is at least the stored score

// Two slots per bucket; each field holds one element per slot. Slot 0 keeps the entry that
// replacement protects (deepest, or newest of equal depth); slot 1 the most recent other one.
struct TransBucket {
  HashKey key[2];          // key of the stored position
  std::uint8_t bound[2];   // bound type, 0 in an empty slot
  std::int16_t score[2];   // score from White's point of view
  std::int8_t depth[2];    // remaining depth (horizon - ply) of the search
  std::uint8_t side[2];    // side to move: 1 White, 2 Black, 0 in an empty slot
  std::int8_t from_sq[2];  // best move's from-square, 0 when none
  std::int8_t to_sq[2];    // best move's to-square
};
static_assert(sizeof(TransBucket) == 32, "a bucket is 32 bytes");

// The table, zero at start-up (defined in the .cpp, as a zero-filled inline table would be
// stored in the Windows program file).
alignas(64) extern TransBucket trans_table[TABLE_SIZE];

// Starts loading the bucket of a position with that side to move (1 White, 2 Black) into the
// cache; it changes nothing.
template <int SideCode>
inline void prefetch_bucket(std::uint32_t lo) {
  __builtin_prefetch(&trans_table[(lo + static_cast<std::uint32_t>(SideCode)) & TABLE_MASK]);
}

// Probes for the side to move. Returns 0 (no usable score) or the bound type with the score
// set; the stored move is copied out whenever a slot with this key and side is found.
int tt_probe_white(std::uint32_t lo, std::uint32_t hi, int& score, int& from_sq, int& to_sq);
int tt_probe_black(std::uint32_t lo, std::uint32_t hi, int& score, int& from_sq, int& to_sq);

// Stores the result of a White-to-move node searched with the window (lower, upper).
void tt_store_white(std::uint32_t lo, std::uint32_t hi, int from_sq, int to_sq, int lower,
                    int upper, int score);
// Stores the result of a Black-to-move node; the window comes as the Black search holds it,
// its own bound (the upper edge) first.
void tt_store_black(std::uint32_t lo, std::uint32_t hi, int from_sq, int to_sq, int upper,
                    int lower, int score);

// Empties every slot of the side's bucket that holds this key (whatever side it records).
void tt_forget_white(std::uint32_t lo, std::uint32_t hi);
void tt_forget_black(std::uint32_t lo, std::uint32_t hi);

// Empties the whole table.
void tt_clear();

// Applies a probe's answer to a node's window (lower edge alpha, upper edge beta, White's
// point of view, for either side to move): true when the stored score settles the node by
// itself; otherwise a bound inside the window narrows it.
inline bool table_settles(int bound, int score, int& alpha, int& beta) {
  switch (bound) {
    case BOUND_EXACT:
      return true;
    case BOUND_LOWER:
      if (score >= beta) return true;
      if (score > alpha) alpha = score;
      return false;
    case BOUND_UPPER:
      if (score <= alpha) return true;
      if (score < beta) beta = score;
      return false;
    default:
      return false;
  }
}

}  // namespace tolvane
