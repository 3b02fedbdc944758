// The transposition table: per position the score found, its bound type, the remaining depth
// of the search that found it, the side to move and the best move. One table serves both
// sides to move; a White-to-move position uses bucket (lo + 1), a Black-to-move one (lo + 2),
// masked by the table's size (a power of two of buckets).
//
// The table in use is the built-in one (TABLE_SIZE buckets) until a protocol asks for
// another size between searches:
//   if (!tt_resize(512)) say("kept");     // 512 MiB, allocated and zeroed now
//   tt_new_age();                         // at the start of each protocol search
//   int permille = tt_hashfull();         // slots of this age among the first thousand
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "board/thread_board.h"
#include "core/mate_score.h"
#include "hash/keys.h"
#include "hash/table_bits.h"

namespace tolvane {

// Bound types of a stored score, from White's point of view.
constexpr std::uint8_t BOUND_EXACT = 1;  // the score is exact
constexpr std::uint8_t BOUND_UPPER = 2;  // the true score is at most the stored score
constexpr std::uint8_t BOUND_LOWER = 3;  // the true score is at least the stored score

// One stored position: its key, the bound type and score (White's point of view), the
// remaining depth (horizon - ply) of the search that found it, the side to move and the best
// move.
struct TransEntry {
  HashKey key;              // key of the stored position
  std::uint8_t bound = 0;   // bound type, 0 in an empty slot
  std::int16_t score = 0;   // score from White's point of view; a mate counted from this node
  std::int8_t depth = 0;    // remaining depth (horizon - ply) of the search
  std::uint8_t side = 0;    // side to move: 1 White, 2 Black, 0 in an empty slot
  std::int8_t from_sq = 0;  // best move's from-square, 0 when none
  std::int8_t to_sq = 0;    // best move's to-square
  std::uint8_t age = 0;     // the search that wrote it (tt_age then); no part of a probe
};

// Two slots per bucket. Slot 0 keeps the entry that replacement protects (deepest, or newest
// of equal depth); slot 1 the most recent other one. Each slot is two words that the search
// threads read and write one word at a time: `data` packs every field but the key, and
// `check` is the key XOR data, so a slot whose words come from two different writes shows a
// key that matches no probe and is never taken for the position.
struct TransBucket {
  std::uint64_t check[2];  // the slot's key XOR its data word
  std::uint64_t data[2];   // bound, score, depth, side, from-square, to-square
};
static_assert(sizeof(TransBucket) == 32, "a bucket is 32 bytes");

// The data word of an entry, and the fields back from it.
constexpr std::uint64_t pack_entry(const TransEntry& e) {
  return std::uint64_t{e.bound} | std::uint64_t{static_cast<std::uint16_t>(e.score)} << 8 |
         std::uint64_t{static_cast<std::uint8_t>(e.depth)} << 24 | std::uint64_t{e.side} << 32 |
         std::uint64_t{static_cast<std::uint8_t>(e.from_sq)} << 40 |
         std::uint64_t{static_cast<std::uint8_t>(e.to_sq)} << 48 | std::uint64_t{e.age} << 56;
}
constexpr std::uint64_t key_word(std::uint32_t lo, std::uint32_t hi) {
  return std::uint64_t{lo} | std::uint64_t{hi} << 32;
}
constexpr int entry_bound(std::uint64_t data) { return static_cast<std::uint8_t>(data); }
constexpr int entry_score(std::uint64_t data) { return static_cast<std::int16_t>(data >> 8); }
constexpr int entry_depth(std::uint64_t data) { return static_cast<std::int8_t>(data >> 24); }
constexpr int entry_side(std::uint64_t data) { return static_cast<std::uint8_t>(data >> 32); }
constexpr int entry_from(std::uint64_t data) { return static_cast<std::int8_t>(data >> 40); }
constexpr int entry_to(std::uint64_t data) { return static_cast<std::int8_t>(data >> 48); }
constexpr int entry_age(std::uint64_t data) { return static_cast<std::uint8_t>(data >> 56); }

// The built-in table, zero at start-up (defined in the .cpp, as a zero-filled inline table
// would be stored in the Windows program file).
alignas(64) extern TransBucket trans_table[TABLE_SIZE];

// The table in use and its index mask (buckets - 1): the built-in table unless tt_resize
// chose another size.
extern TransBucket* tt_buckets;
extern std::uint32_t tt_mask;

// The age written into every entry stored: a protocol counts its searches with it, for
// tt_hashfull. It is 0 for console play, which never changes it.
extern std::uint8_t tt_age;

// Starts loading the bucket of a position with that side to move (1 White, 2 Black) into the
// cache; it changes nothing.
template <int SideCode>
inline void prefetch_bucket(std::uint32_t lo) {
  __builtin_prefetch(&tt_buckets[(lo + static_cast<std::uint32_t>(SideCode)) & tt_mask]);
}

namespace table_words {

// The words of the table are shared by the search threads: each is read and written whole,
// with no ordering between words (a torn slot is caught by its check word).
#if defined(__cpp_lib_atomic_ref)
inline std::uint64_t load(const std::uint64_t& w) {
  return std::atomic_ref<const std::uint64_t>(w).load(std::memory_order_relaxed);
}
inline void put(std::uint64_t& w, std::uint64_t v) {
  std::atomic_ref<std::uint64_t>(w).store(v, std::memory_order_relaxed);
}
#else
// A standard library without atomic_ref (the web build's): the compiler's own atomic access,
// which is what atomic_ref stands for.
inline std::uint64_t load(const std::uint64_t& w) { return __atomic_load_n(&w, __ATOMIC_RELAXED); }
inline void put(std::uint64_t& w, std::uint64_t v) { __atomic_store_n(&w, v, __ATOMIC_RELAXED); }
#endif

// Bucket of a position for the side to move (side code 1 White, 2 Black): the addition
// wraps on 32 bits before the mask.
template <int SideCode>
inline TransBucket& bucket_of(std::uint32_t lo) {
  return tt_buckets[(lo + static_cast<std::uint32_t>(SideCode)) & tt_mask];
}

// One slot as read: its two words.
struct Slot {
  std::uint64_t check, data;
  bool holds(std::uint64_t key) const { return (check ^ data) == key; }
  bool matches(std::uint64_t key, int side_code) const {
    return holds(key) && entry_side(data) == side_code;
  }
};

inline Slot read(const TransBucket& b, int slot) {
  return Slot{load(b.check[slot]), load(b.data[slot])};
}

inline void copy_move(std::uint64_t data, int& from_sq, int& to_sq) {
  from_sq = entry_from(data);
  to_sq = entry_to(data);
}

}  // namespace table_words

// Probes for the side to move (side code 1 White, 2 Black), at the thread's ply and horizon.
// Returns 0 (no usable score) or the bound type with the score set; the stored move is copied
// out whenever a slot with this key and side is found. Inline, for the search's nodes, which
// hand it their block; tt_probe_white / tt_probe_black are the same probe for other callers.
template <int SideCode>
inline int tt_probe(ThreadBoard& bd, std::uint32_t lo, std::uint32_t hi, int& score,
                    int& from_sq, int& to_sq) {
  using namespace table_words;
  const TransBucket& b = bucket_of<SideCode>(lo);
  const std::uint64_t key = key_word(lo, hi);
  const Slot s[2] = {read(b, 0), read(b, 1)};
  const int need = bd.horizon - bd.ply;
  // A slot searched at least as deep as needed answers with its bound and score.
  for (const Slot& x : s) {
    if (x.matches(key, SideCode) && entry_depth(x.data) >= need) {
      copy_move(x.data, from_sq, to_sq);
      const int bound = entry_bound(x.data);
      if (bound < BOUND_EXACT || bound > BOUND_LOWER) return 0;
      score = mate_from_root(entry_score(x.data), bd.ply);
      return bound;
    }
  }
  // Too shallow: still hand out a move for ordering, slot 0's if it has one.
  if (s[0].matches(key, SideCode)) {
    copy_move(s[0].data, from_sq, to_sq);
    if (from_sq != 0) return 0;
  }
  if (s[1].matches(key, SideCode)) copy_move(s[1].data, from_sq, to_sq);
  return 0;
}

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

// Empties the whole table; only while no search runs.
void tt_clear();

// The size of a table for `mib` MiB: the largest power of two of buckets that fits (at least
// one bucket), as the index is a mask. 0 when mib < 1 or the count would pass 2^32 buckets.
std::size_t tt_buckets_for(long long mib);
// Makes the table `mib` MiB (rounded down as above), zeroed, every page written now; only
// while no search runs. The built-in table's size uses the built-in table again. A size that
// cannot be allocated keeps the table as it was and returns false.
bool tt_resize(long long mib);
// The size of the table in use, in bytes.
std::size_t tt_bytes();
// The next search's age, for the entries it stores.
void tt_new_age();
// Slots holding an entry of the current age among the first thousand (the first 500
// buckets; all slots of a smaller table, scaled to a thousand): the table's use, in permille.
int tt_hashfull();

// The entry held in a slot, and a slot written with an entry (tests and tools look at the
// table through these).
TransEntry tt_read_slot(const TransBucket& b, int slot);
void tt_write_slot(TransBucket& b, int slot, const TransEntry& e);

// Applies a probe's answer to a node's window (lower edge alpha, upper edge beta, White's
// point of view, for either side to move): true when the stored score settles the node by
// itself; otherwise a bound inside the window narrows it. A score of the mate band only
// ever settles a node by a cut-off and never narrows its window (core/mate_score.h).
inline bool table_settles(int bound, int score, int& alpha, int& beta) {
  if (in_mate_band(score)) {
    switch (bound) {
      case BOUND_EXACT:
        return score >= beta || score <= alpha;
      case BOUND_LOWER:
        return score >= beta;
      case BOUND_UPPER:
        return score <= alpha;
      default:
        return false;
    }
  }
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
