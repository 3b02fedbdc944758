#include "support/search_setup.h"

#include "board/thread_board.h"
#include "book/learn.h"
#include "core/state.h"
#include "engine_game/position_history.h"
#include "eval/evaluate.h"
#include "eval/pawns.h"
#include "hash/trans_table.h"
#include "search/ordering.h"
#include "search/search_state.h"
#include "support/position.h"

namespace tolvane::testing {

void clear_search_tables() {
  tt_clear();
  for (HashKey& k : eval_cache_key) k = HashKey{0, 0};
  for (auto& s : eval_cache_score) s = 0;
  for (HashKey& k : pawn_cache_key) k = HashKey{0, 0};
  for (auto& s : pawn_cache_score) s = 0;
  clear_history();
  for (int k = 0; k < MAX_PLIES; ++k) bd.killer_from[k] = bd.killer_to[k] = 0;
  for (auto& row : tree.pv_from)
    for (int& e : row) e = 0;
  for (auto& row : tree.pv_to)
    for (int& e : row) e = 0;
  for (int s = 0; s < LEARN_SLOTS; ++s) {
    learn_key[s] = HashKey{0, 0};
    learn_score[s] = learn_from[s] = learn_to[s] = learn_depth[s] = 0;
  }
  for (int& flag : tree.null_done) flag = 0;
  history_count = 0;
}

bool prepare_fixed_search(const char* fen, int depth) {
  // The side to move is the second field: the engine plays it.
  const char* p = fen;
  while (*p != '\0' && *p != ' ') ++p;
  while (*p == ' ') ++p;
  const int colour = *p == 'b' ? 2 : 1;
  if (!set_position(fen, colour)) return false;
  clear_search_tables();
  book_tries = 0;
  pondering = 0;
  predicting = 0;
  search_stop = 0;
  move_count = 100;
  last_book_move = 0;
  time_left = 1e9;
  move_target = 1e9;
  iteration_limit = 1e9;
  time_cap = 1e9;
  depth_limit = depth;
  return true;
}

void end_fixed_search() {
  depth_limit = MAX_SEARCH_DEPTH;
  time_left = 0.0;
  move_target = iteration_limit = time_cap = 0.0;
  move_count = 0;
  book_tries = 2;
}

}  // namespace tolvane::testing
