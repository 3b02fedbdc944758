#include "search/ordering.h"

#include "board/setup.h"
#include "board/shared_tables.h"
#include "board/thread_board.h"
#include "search/search_state.h"

namespace tolvane {

void update_pv(int from, int to) {
  ThreadBoard& bd = this_thread_board();
  SearchTree& tree = this_thread_tree();
  int* const row_from = tree.pv_from[bd.ply];
  int* const row_to = tree.pv_to[bd.ply];
  row_from[0] = from;
  row_to[0] = to;
  const int n = tree.pv_limit - bd.ply;
  const int* const child_from = tree.pv_from[bd.ply + 1];
  const int* const child_to = tree.pv_to[bd.ply + 1];
  for (int i = 0; i < n; ++i) {
    row_from[i + 1] = child_from[i];
    row_to[i + 1] = child_to[i];
  }
}

void seed_killers(int n) {
  ThreadBoard& bd = this_thread_board();
  SearchTree& tree = this_thread_tree();
  for (int k = 1; k <= n; ++k) {
    bd.killer_from[k] = tree.pv_from[1][k - 1];
    bd.killer_to[k] = tree.pv_to[1][k - 1];
    // Below the root an under-promotion of the rules of chess is no killer (the root's own
    // best move keeps its slot).
    if (k > 1 && bd.killer_to[k] > SQUARE_BITS && bd.killer_from[k] != bd.killer_to[k])
      bd.killer_from[k] = bd.killer_to[k] = 0;
  }
}

int cannot_check(int piece, int to, int king_sq) { return reach(piece, to, king_sq) == 0 ? 1 : 0; }

void clear_history() {
  ThreadBoard& bd = this_thread_board();
  for (int& entry : bd.history) entry = 0;
}

void age_history() {
  ThreadBoard& bd = this_thread_board();
  for (int from = 0; from < HISTORY_ROWS; ++from)
    for (int to = 0; to < HISTORY_ROWS; ++to) bd.history[from * 128 + to] /= 2;
}

void credit_history(int from, int to, int d) {
  ThreadBoard& bd = this_thread_board();
  int& entry = bd.history[from * 128 + to];
  entry += depth_bonus[d];
  if (entry > HISTORY_LIMIT) age_history();
}

}  // namespace tolvane
