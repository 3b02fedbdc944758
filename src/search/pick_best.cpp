#include "search/pick_best.h"

#include "board/board.h"

namespace tolvane {

int pick_best(int last) {
  move_score[last + 1] = PICK_SENTINEL;
  int best_score = PICK_FLOOR;
  // Without a slot above the floor (never the case when every slot is asked for once) the
  // block's first slot is handed out, so the caller always gets an index inside the block.
  int best = ply * PLY_BLOCK;
  for (int i = ply * PLY_BLOCK;; ++i) {
    const int score = move_score[i];
    if (score > best_score) {
      if (score == PICK_SENTINEL) break;
      best_score = score;
      best = i;
    }
  }
  move_score[best] = PICK_TAKEN;
  return best;
}

}  // namespace tolvane
