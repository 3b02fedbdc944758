// Taking a full move back in the real game, from the position history.
#pragma once

#include "engine_game/position_history.h"

namespace tolvane {

// Takes back one full move: the board returns to the entry before the newest, the
// opponent's move list is rebuilt, move_count goes down by one.
void undo_move();

}  // namespace tolvane
