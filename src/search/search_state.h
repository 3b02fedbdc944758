// Search state shared by the thinking driver, the root and the node searches (the node
// counter, the horizon and the chosen move are engine-wide, in core/state.h). Each search
// thread has its own (thread_local), except the depth limit.
#pragma once

#include "board/board.h"
#include "board/side.h"
#include "core/state.h"
#include "hash/keys.h"

namespace tolvane {

inline thread_local int in_check[MAX_PLIES];   // side to move at that ply is in check
inline thread_local int null_done[MAX_PLIES];  // a null move made at that ply is being searched
inline thread_local HashKey
    key_history[MAX_PLIES];  // hash_key at each ply of the current line; 1 is the root

inline thread_local int root_score;  // score of the last completed iteration
inline thread_local int root_alpha;  // root window in force: lower edge
inline thread_local int root_beta;   // root window in force: upper edge
inline thread_local int
    root_material[MOVE_STACK_SIZE];  // per root slot: material balance before the move

// The key of the current ply's position as the table and the line's repetitions see it: the
// pieces' key, and under the rules of chess also the castling rights and the square to take
// en passant onto.
template <Rules R>
inline HashKey table_key(int at) {
  if constexpr (R == ChessRules) {
    HashKey k = hash_key;
    k ^= rules_key(castling_at[at], en_passant_at[at]);
    return k;
  } else {
    return hash_key;
  }
}

// Deepest iteration the thinking driver completes, counted as printed (horizon - 1).
constexpr int MAX_SEARCH_DEPTH = 49;
inline int depth_limit = MAX_SEARCH_DEPTH;  // lowered by tests, tools and protocols' searches

// The deepest ply a node of the search has been entered at (the root is ply 1), quiescence
// included; the game's thread's is reported as the selective depth.
inline thread_local int deepest_ply = 0;

// The lines each iteration finds (best, then best of the rest, ...), 1 to MULTI_PV_MAX; a
// protocol sets it between searches.
constexpr int MULTI_PV_MAX = 256;
inline int multi_pv = 1;

}  // namespace tolvane
