// Search state shared by the thinking driver, the root and the node searches (the node
// counter and the horizon are in each thread's board block, board/thread_board.h; the chosen
// move is engine-wide, in core/state.h). Each search thread has its own block of it; the depth
// limit and the number of lines are shared.
#pragma once

#include "board/board.h"
#include "board/side.h"
#include "board/thread_board.h"
#include "core/state.h"
#include "core/thread_block.h"
#include "hash/keys.h"
#include "search/ordering.h"

namespace tolvane {

// Each search thread's own search state, in one block; read by this name, and bound once per
// call by the routines run at every node as `SearchTree& tree = this_thread_tree();` (as the
// board's block is, board/thread_board.h).
struct SearchTree {
  int in_check[MAX_PLIES];         // side to move at that ply is in check
  int null_done[MAX_PLIES];        // a null move made at that ply is being searched
  HashKey key_history[MAX_PLIES];  // hash_key at each ply of the current line; 1 is the root

  int root_score;                      // score of the last completed iteration
  int root_alpha;                      // root window in force: lower edge
  int root_beta;                       // root window in force: upper edge
  int root_material[MOVE_STACK_SIZE];  // per root slot: material balance before the move

  // pv_from[p][i], pv_to[p][i]: best line found from ply p; a from-square of 0 ends it.
  int pv_from[MAX_PLIES][PV_LENGTH];
  int pv_to[MAX_PLIES][PV_LENGTH];
  int pv_limit;  // horizon of the current iteration plus 1

  // The deepest ply a node of the search has been entered at (the root is ply 1), quiescence
  // included; the game's thread's is reported as the selective depth.
  int deepest_ply = 0;

  // Called by the root search of this thread before it searches each root move: the move's
  // number in the root list (1 for the first) and its squares. A protocol sets it in the
  // game's thread only; nullptr calls nothing.
  void (*report_root_move)(int number, int from, int to) = nullptr;
};

inline constinit thread_local SearchTree tree{};

// This thread's search block, for a routine to bind once (core/thread_block.h).
inline SearchTree& this_thread_tree() { return bind_thread_block(tree); }

// The key of the current ply's position as the table and the line's repetitions see it: the
// pieces' key, and under the rules of chess also the castling rights and the square to take
// en passant onto.
template <Rules R>
inline HashKey table_key(ThreadBoard& bd, int at) {
  if constexpr (R == ChessRules) {
    HashKey k = bd.hash_key;
    k ^= rules_key(bd.castling_at[at], bd.en_passant_at[at]);
    return k;
  } else {
    return bd.hash_key;
  }
}

// Deepest iteration the thinking driver completes, counted as printed (horizon - 1).
constexpr int MAX_SEARCH_DEPTH = 49;
inline int depth_limit = MAX_SEARCH_DEPTH;  // lowered by tests, tools and protocols' searches

// The lines each iteration finds (best, then best of the rest, ...), 1 to MULTI_PV_MAX; a
// protocol sets it between searches.
constexpr int MULTI_PV_MAX = 256;
inline int multi_pv = 1;

}  // namespace tolvane
