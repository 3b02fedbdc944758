#include "board/pick_best.h"

#include <cstdint>

#include "board/board.h"
#include "board/thread_board.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolvane {

namespace {

// The plain scan: the first slot holding the highest score above the floor, stopping at the
// first slot that holds the sentinel; the block's first slot when none is above the floor.
int scan_slots(ThreadBoard& bd, int first) {
  int best_score = PICK_FLOOR;
  int best = first;
  for (int i = first;; ++i) {
    const int score = bd.move_score[i];
    if (score > best_score) {
      if (score == PICK_SENTINEL) break;
      best_score = score;
      best = i;
    }
  }
  return best;
}

#if defined(__SSE2__)
// The same choice four slots at a time: first the highest score among slots first..last,
// then the first slot holding it. Lanes past last take part as the floor, so the stale
// scores after the sentinel never count. A sentinel value inside the list (which no score
// reaches) would end the plain scan early: then the result is -1 and the plain scan decides.
int scan_slots_wide(ThreadBoard& bd, int first, int count) {
  const int* const s = bd.move_score + first;
  const __m128i lane = _mm_setr_epi32(0, 1, 2, 3);
  const __m128i n = _mm_set1_epi32(count);
  const __m128i floor = _mm_set1_epi32(PICK_FLOOR);
  __m128i top = floor;
  // Whole groups of four inside the list are taken as they are; only the last, partial group
  // has its lanes past last replaced by the floor.
  const int whole = count & ~3;
  for (int i = 0; i < whole; i += 4) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i gt = _mm_cmpgt_epi32(x, top);
    top = _mm_or_si128(_mm_and_si128(gt, x), _mm_andnot_si128(gt, top));
  }
  if (whole < count) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + whole));
    const __m128i inside = _mm_cmpgt_epi32(n, _mm_add_epi32(lane, _mm_set1_epi32(whole)));
    const __m128i v = _mm_or_si128(_mm_and_si128(inside, x), _mm_andnot_si128(inside, floor));
    const __m128i gt = _mm_cmpgt_epi32(v, top);
    top = _mm_or_si128(_mm_and_si128(gt, v), _mm_andnot_si128(gt, top));
  }
  // Highest of the four lanes.
  __m128i other = _mm_shuffle_epi32(top, _MM_SHUFFLE(1, 0, 3, 2));
  __m128i gt = _mm_cmpgt_epi32(other, top);
  top = _mm_or_si128(_mm_and_si128(gt, other), _mm_andnot_si128(gt, top));
  other = _mm_shuffle_epi32(top, _MM_SHUFFLE(2, 3, 0, 1));
  gt = _mm_cmpgt_epi32(other, top);
  top = _mm_or_si128(_mm_and_si128(gt, other), _mm_andnot_si128(gt, top));
  const int best_score = _mm_cvtsi128_si32(top);
  if (best_score <= PICK_FLOOR) return first;
  if (best_score == PICK_SENTINEL) return -1;
  for (int i = 0;; i += 4) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const int hits = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(x, top)));
    if (hits != 0) return first + i + __builtin_ctz(static_cast<unsigned>(hits));
  }
}
#endif

// Puts the slots first..last above the floor into picking order (highest score first, equal
// scores in slot order) as the ply's order, the first of them handed out now; -1 when no slot
// is above the floor. Each slot is sorted as one key, score * 256 + (255 - offset), so that a
// larger key is exactly a higher score or, at equal scores, an earlier slot: one insertion
// sort of distinct keys gives the stable order by score.
// The sorted keys sit after one key larger than any slot's, so that the insertion stops there
// without a test of the index. Slots scoring 0 (quiet moves without history credit, often
// most of a list) are not sorted: they are kept apart in slot order, which is already their
// order among themselves, and placed between the positive and the negative keys (a key is
// positive exactly when its score is), the same order the sort of every key gives. Without a
// branch on the score: a slot scoring 0 is written to both lists, is counted only in its own,
// and enters the sort as the smallest key, which moves nothing and is written over next.
int order_rest(ThreadBoard& bd, int first, int last) {
  std::int64_t keys[PLY_BLOCK + 2];
  keys[0] = INT64_MAX;
  std::int64_t* const key = keys + 1;
  std::uint8_t zeros[PLY_BLOCK];
  int n = 0;
  int z = 0;
  for (int i = first; i <= last; ++i) {
    const int v = bd.move_score[i];
    if (v <= PICK_FLOOR) continue;
    const bool zero = v == 0;
    zeros[z] = static_cast<std::uint8_t>(i - first);
    z += zero;
    const std::int64_t k =
        zero ? INT64_MIN : static_cast<std::int64_t>(v) * 256 + (255 - (i - first));
    std::int64_t* at = key + n;
    n += !zero;
    while (at[-1] < k) {
      *at = at[-1];
      --at;
    }
    *at = k;
  }
  if (n + z == 0) return -1;
  std::uint8_t* const order = bd.pick_order[bd.ply];
  int k = 0;
  int out = 0;
  for (; k < n && key[k] > 0; ++k) order[out++] = static_cast<std::uint8_t>(255 - (key[k] & 255));
  for (int j = 0; j < z; ++j) order[out++] = zeros[j];
  for (; k < n; ++k) order[out++] = static_cast<std::uint8_t>(255 - (key[k] & 255));
  bd.pick_order_count[bd.ply] = out;
  bd.pick_order_next[bd.ply] = 1;
  return first + order[0];
}

}  // namespace

int pick_best_full(ThreadBoard& bd, int last) {
  const int first = bd.ply * PLY_BLOCK;
  // Scores only go down between two picks of one list (the taken slot is marked), so after
  // a pick of score v the next slot still holding v is the next pick: no earlier slot can
  // hold v untaken (it would have been picked first) and none holds more. Once no slot after
  // it holds v, the rest of the list is put in picking order once and handed out from there.
  const bool memo = bd.ply >= 0 && bd.ply < MAX_PLIES;
  if (memo) {
    const int prev = bd.pick_slot[bd.ply] - 1;
    if (prev >= first && bd.pick_last[bd.ply] == last && bd.move_score[prev] == PICK_TAKEN) {
      int next = -1;
      if (bd.pick_order_count[bd.ply] != 0) {
        const int k = bd.pick_order_next[bd.ply];
        if (k < bd.pick_order_count[bd.ply]) {
          next = first + bd.pick_order[bd.ply][k];
          bd.pick_order_next[bd.ply] = k + 1;
        }
      } else {
        const int v = bd.pick_score[bd.ply];
        for (int i = prev + 1; i <= last; ++i) {
          if (bd.move_score[i] == v) {
            next = i;
            break;
          }
        }
        if (next < 0) next = order_rest(bd, first, last);
      }
      if (next >= 0) {
        bd.move_score[next] = PICK_TAKEN;
        bd.pick_slot[bd.ply] = next + 1;
        return next;
      }
    }
  }
  // Without a slot above the floor (never the case when every slot is asked for once) the
  // block's first slot is handed out, so the caller always gets an index inside the block.
  int best = -1;
#if defined(__SSE2__)
  // The wide scan reads whole groups of four, which stay inside the block while the list
  // does. The sentinel is written after it, so that its loads do not wait on that store.
  const int count = last + 1 - first;
  if (count >= 0 && count <= PLY_BLOCK) best = scan_slots_wide(bd, first, count);
  bd.move_score[last + 1] = PICK_SENTINEL;
  // Only a pick of the wide scan above the floor is remembered: it saw every slot of the list
  // and no sentinel value among them.
  if (memo) {
    bd.pick_order_count[bd.ply] = 0;
    const bool real = best >= 0 && best <= last && bd.move_score[best] > PICK_FLOOR;
    bd.pick_slot[bd.ply] = real ? best + 1 : 0;
    bd.pick_last[bd.ply] = last;
    bd.pick_score[bd.ply] = real ? bd.move_score[best] : 0;
  }
#else
  bd.move_score[last + 1] = PICK_SENTINEL;
  if (memo) bd.pick_slot[bd.ply] = 0;
#endif
  if (best < 0) best = scan_slots(bd, first);
  bd.move_score[best] = PICK_TAKEN;
  return best;
}

}  // namespace tolvane
