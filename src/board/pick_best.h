// Selection of the next move to search from the current ply's block of the move stack.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/thread_board.h"

namespace tolvane {

constexpr int PICK_SENTINEL = 2147483647;  // written after the last slot to end the scan
constexpr int PICK_FLOOR = -16384;         // every unsearched slot scores above this
constexpr int PICK_TAKEN = -32768;         // score of a slot already handed out

// Index of the highest-scoring remaining slot from ply * 128 to last (equal scores in slot
// order), marked as taken. The caller asks once per slot; the slot after last must lie in
// the same block (the generators leave room for it).
// Between two picks of one list its scores are left alone; a new list in the block writes
// every slot up to its last with a score above PICK_TAKEN.
int pick_best_full(ThreadBoard& bd, int last);

// The same pick. Once the rest of a list has been put in picking order (see pick_best.cpp),
// each further pick of that list is the next slot of the order: that step is done here, at
// the caller, and every other pick (the first of a list, the equal scores after a pick, a
// new list, the order used up) by pick_best_full. The tests are the ones pick_best_full makes
// before it hands out the next slot of the order, so the answer is always the same. Neither
// writes the sentinel after the list on these picks: only the plain scan reads it, and the
// pick that runs that scan writes it first.
inline int pick_best(ThreadBoard& bd, int last) {
  const int ply = bd.ply;
  if (static_cast<unsigned>(ply) < static_cast<unsigned>(MAX_PLIES)) {
    const int k = bd.pick_order_next[ply];
    const int prev = bd.pick_slot[ply] - 1;
    const int first = ply * PLY_BLOCK;
    if (k < bd.pick_order_count[ply] && bd.pick_last[ply] == last && prev >= first &&
        bd.move_score[prev] == PICK_TAKEN) {
      const int next = first + bd.pick_order[ply][k];
      bd.pick_order_next[ply] = k + 1;
      bd.move_score[next] = PICK_TAKEN;
      bd.pick_slot[ply] = next + 1;
      return next;
    }
  }
  return pick_best_full(bd, last);
}

// The same pick from this thread's block (for cold callers and tests).
inline int pick_best(int last) { return pick_best(this_thread_board(), last); }

}  // namespace tolvane
