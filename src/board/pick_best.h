// Selection of the next move to search from the current ply's block of the move stack.
#pragma once

#include <cstdint>

#include "board/board.h"

namespace tolvane {

constexpr int PICK_SENTINEL = 2147483647;  // written after the last slot to end the scan
constexpr int PICK_FLOOR = -16384;         // every unsearched slot scores above this
constexpr int PICK_TAKEN = -32768;         // score of a slot already handed out

// Index of the highest-scoring remaining slot from ply * 128 to last (equal scores in slot
// order), marked as taken. The caller asks once per slot; the slot after last must lie in
// the same block (the generators leave room for it).
// Between two picks of one list its scores are left alone; a new list in the block writes
// every slot up to its last with a score above PICK_TAKEN.
int pick_best(int last);

// The last pick of each ply (each search thread its own), which lets the next pick of the same list
// look only at the slots after it for an equal score.
inline thread_local int pick_slot[MAX_PLIES];   // slot handed out plus 1 (0: none)
inline thread_local int pick_last[MAX_PLIES];   // last slot of the list it came from
inline thread_local int pick_score[MAX_PLIES];  // score the slot held
// The rest of a list in picking order, built once the equal scores after a pick run out.
inline thread_local std::uint8_t pick_order[MAX_PLIES]
                                           [PLY_BLOCK];  // slots as offsets into the block
inline thread_local int pick_order_count[MAX_PLIES];     // slots in the order (0: no order)
inline thread_local int pick_order_next[MAX_PLIES];      // index of the next one to hand out

}  // namespace tolvane
