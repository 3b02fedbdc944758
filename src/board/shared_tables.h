// Static tables that the board, the evaluation and the search share: square distances, the
// king-proximity bonus and the history credit by remaining depth. Filled for every new game.
#pragma once

namespace tolvane {

constexpr int DISTANCE_STRIDE = 99;
// Indexed a * 99 + b for squares a, b in 21..98.
inline int rank_distance[DISTANCE_STRIDE * DISTANCE_STRIDE];    // |a/10 - b/10|
inline int file_distance[DISTANCE_STRIDE * DISTANCE_STRIDE];    // |a%10 - b%10|
inline int proximity_bonus[DISTANCE_STRIDE * DISTANCE_STRIDE];  // (5 - files - ranks) * 12
// History credit for a move that succeeds at remaining depth d: d*d up to 15, then 256.
inline int depth_bonus[64];

// Fills the distance tables, capture_score and depth_bonus (every new game).
void fill_game_tables();

}  // namespace tolvane
