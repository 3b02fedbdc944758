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

}  // namespace tolvane
