#include "hash/trans_table.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "board/thread_board.h"
#include "core/state.h"
#include "platform/memory.h"

namespace tolvane {

// Aligned to a cache line only: a larger alignment of a zero-filled table gives the program a
// load segment of its own, whose layout the profilers (perf, valgrind) then misread.
alignas(64) TransBucket trans_table[TABLE_SIZE];
TransBucket* tt_buckets = trans_table;
std::uint32_t tt_mask = TABLE_MASK;
std::uint8_t tt_age = 0;

namespace {

// At program start, before any of its pages is touched, the built-in table asks for large
// pages.
[[maybe_unused]] const bool trans_table_advised =
    (advise_large_pages(trans_table, sizeof trans_table), true);

// A cache line: two buckets, never split; for a table of another size, also whole large pages
// where the system offers them.
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
constexpr std::size_t BUCKET_ALIGN = std::size_t{1} << 21;
#else
constexpr std::size_t BUCKET_ALIGN = 64;
#endif

using namespace table_words;

inline void write(TransBucket& b, int slot, std::uint64_t key, std::uint64_t data) {
  put(b.data[slot], data);
  put(b.check[slot], key ^ data);
}

// Writes a new entry with the given bound and score: into slot 0, pushing its entry into
// slot 1, when the search is at least as deep as slot 0's; into slot 1 otherwise. Without a
// best move the slot written keeps the move it held.
template <int SideCode>
void store(std::uint32_t lo, std::uint32_t hi, int from_sq, int to_sq, std::uint8_t bound,
           int score) {
  ThreadBoard& bd = this_thread_board();
  TransBucket& b = bucket_of<SideCode>(lo);
  const int d = bd.horizon - bd.ply;
  const Slot first = read(b, 0);
  int slot = 1;
  std::uint64_t old = load(b.data[1]);
  if (d >= entry_depth(first.data)) {
    put(b.data[1], first.data);
    put(b.check[1], first.check);
    old = first.data;
    slot = 0;
  }
  TransEntry e;
  e.bound = bound;
  e.score = static_cast<std::int16_t>(mate_from_node(score, bd.ply));
  e.depth = static_cast<std::int8_t>(d);
  e.side = static_cast<std::uint8_t>(SideCode);
  e.age = tt_age;
  if (from_sq != 0) {
    e.from_sq = static_cast<std::int8_t>(from_sq);
    e.to_sq = static_cast<std::int8_t>(to_sq);
  } else {
    e.from_sq = static_cast<std::int8_t>(entry_from(old));
    e.to_sq = static_cast<std::int8_t>(entry_to(old));
  }
  write(b, slot, key_word(lo, hi), pack_entry(e));
}

template <int SideCode>
void forget(std::uint32_t lo, std::uint32_t hi) {
  TransBucket& b = bucket_of<SideCode>(lo);
  const std::uint64_t key = key_word(lo, hi);
  for (int slot = 1; slot >= 0; --slot)
    if (read(b, slot).holds(key)) write(b, slot, 0, 0);
}

}  // namespace

int tt_probe_white(std::uint32_t lo, std::uint32_t hi, int& score, int& from_sq, int& to_sq) {
  return tt_probe<1>(this_thread_board(), lo, hi, score, from_sq, to_sq);
}

int tt_probe_black(std::uint32_t lo, std::uint32_t hi, int& score, int& from_sq, int& to_sq) {
  return tt_probe<2>(this_thread_board(), lo, hi, score, from_sq, to_sq);
}

void tt_store_white(std::uint32_t lo, std::uint32_t hi, int from_sq, int to_sq, int lower,
                    int upper, int score) {
  if (search_stop != 0) return;
  // The White search tests the lower edge first.
  if (score > lower) {
    if (score < upper)
      store<1>(lo, hi, from_sq, to_sq, BOUND_EXACT, score);
    else
      store<1>(lo, hi, from_sq, to_sq, BOUND_LOWER, upper);
  } else {
    store<1>(lo, hi, from_sq, to_sq, BOUND_UPPER, lower);
  }
}

void tt_store_black(std::uint32_t lo, std::uint32_t hi, int from_sq, int to_sq, int upper,
                    int lower, int score) {
  if (search_stop != 0) return;
  // The Black search tests its own (upper) edge first.
  if (score < upper) {
    if (score > lower)
      store<2>(lo, hi, from_sq, to_sq, BOUND_EXACT, score);
    else
      store<2>(lo, hi, from_sq, to_sq, BOUND_UPPER, lower);
  } else {
    store<2>(lo, hi, from_sq, to_sq, BOUND_LOWER, upper);
  }
}

void tt_forget_white(std::uint32_t lo, std::uint32_t hi) { forget<1>(lo, hi); }
void tt_forget_black(std::uint32_t lo, std::uint32_t hi) { forget<2>(lo, hi); }

void tt_clear() { std::memset(tt_buckets, 0, tt_bytes()); }

std::size_t tt_bytes() { return (std::size_t{tt_mask} + 1) * sizeof(TransBucket); }

std::size_t tt_buckets_for(long long mib) {
  if (mib < 1) return 0;
  constexpr long long MAX_MIB = (1LL << 32) * static_cast<long long>(sizeof(TransBucket)) >> 20;
  if (mib > MAX_MIB) return 0;
  const unsigned long long wanted =
      (static_cast<unsigned long long>(mib) << 20) / sizeof(TransBucket);
  unsigned long long buckets = 1;
  while (buckets * 2 <= wanted) buckets *= 2;
  return static_cast<std::size_t>(buckets);
}

bool tt_resize(long long mib) {
  const std::size_t buckets = tt_buckets_for(mib);
  if (buckets == 0) return false;
  TransBucket* table = trans_table;
  if (buckets != TABLE_SIZE) {
    table = static_cast<TransBucket*>(::operator new (
        buckets * sizeof(TransBucket), std::align_val_t{BUCKET_ALIGN}, std::nothrow));
    if (table == nullptr) return false;
    advise_large_pages(table, buckets * sizeof(TransBucket));  // before tt_clear touches it
  }
  if (tt_buckets != trans_table) ::operator delete (tt_buckets, std::align_val_t{BUCKET_ALIGN});
  tt_buckets = table;
  tt_mask = static_cast<std::uint32_t>(buckets - 1);
  tt_clear();  // every page written: the table is resident from now on
  return true;
}

void tt_new_age() { ++tt_age; }

int tt_hashfull() {
  const std::size_t sampled = std::min<std::size_t>(500, std::size_t{tt_mask} + 1);
  int used = 0;
  for (std::size_t i = 0; i < sampled; ++i) {
    for (int slot = 0; slot < 2; ++slot) {
      const Slot s = read(tt_buckets[i], slot);
      if (entry_bound(s.data) != 0 && entry_age(s.data) == tt_age) ++used;
    }
  }
  return static_cast<int>(used * 1000 / (2 * sampled));
}

TransEntry tt_read_slot(const TransBucket& b, int slot) {
  const Slot s = read(b, slot);
  const std::uint64_t key = s.check ^ s.data;
  TransEntry e;
  e.key = HashKey{static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(key >> 32)};
  e.bound = static_cast<std::uint8_t>(entry_bound(s.data));
  e.score = static_cast<std::int16_t>(entry_score(s.data));
  e.depth = static_cast<std::int8_t>(entry_depth(s.data));
  e.side = static_cast<std::uint8_t>(entry_side(s.data));
  e.from_sq = static_cast<std::int8_t>(entry_from(s.data));
  e.to_sq = static_cast<std::int8_t>(entry_to(s.data));
  e.age = static_cast<std::uint8_t>(entry_age(s.data));
  return e;
}

void tt_write_slot(TransBucket& b, int slot, const TransEntry& e) {
  write(b, slot, key_word(e.key.lo, e.key.hi), pack_entry(e));
}

}  // namespace tolvane
