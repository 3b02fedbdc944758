// Move ordering shared by the searches: the upkeep of the history table and the killers
// (board/move_order.h), the principal-line table that carries the best line up to the root, the
// seeding of the killers from that line, and the quick test whether a quiet move could give check.
#pragma once

#include "board/board.h"
#include "board/move_order.h"

namespace tolvane {

constexpr int PV_LENGTH = 65;  // entries per principal-line row

// Records a move that raised the bound at the current ply, followed by the child's line.
void update_pv(int from, int to);
// The killer of ply k becomes the (k-1)-th move of the root line, for k = 1..n.
void seed_killers(int n);
// 1 when a piece of that code on `to` could not reach king_sq on an empty board.
int cannot_check(int piece, int to, int king_sq);
// Empties the history table.
void clear_history();
// Halves every history entry.
void age_history();
// Credits a quiet move that raised a bound at remaining depth d, ageing the table when
// the entry passes HISTORY_LIMIT.
void credit_history(int from, int to, int d);

}  // namespace tolvane
