#include "search/ordering.h"

#include "board/setup.h"
#include "board/shared_tables.h"

namespace tolvane {

void update_pv(int from, int to) {
  int* const row_from = pv_from[ply];
  int* const row_to = pv_to[ply];
  row_from[0] = from;
  row_to[0] = to;
  const int n = pv_limit - ply;
  const int* const child_from = pv_from[ply + 1];
  const int* const child_to = pv_to[ply + 1];
  for (int i = 0; i < n; ++i) {
    row_from[i + 1] = child_from[i];
    row_to[i + 1] = child_to[i];
  }
}

void seed_killers(int n) {
  for (int k = 1; k <= n; ++k) {
    killer_from[k] = pv_from[1][k - 1];
    killer_to[k] = pv_to[1][k - 1];
    // Below the root an under-promotion of the rules of chess is no killer (the root's own
    // best move keeps its slot).
    if (k > 1 && killer_to[k] > SQUARE_BITS && killer_from[k] != killer_to[k])
      killer_from[k] = killer_to[k] = 0;
  }
}

int cannot_check(int piece, int to, int king_sq) { return reach(piece, to, king_sq) == 0 ? 1 : 0; }

void clear_history() {
  for (int& entry : history) entry = 0;
}

void age_history() {
  for (int from = 0; from < HISTORY_ROWS; ++from)
    for (int to = 0; to < HISTORY_ROWS; ++to) history[from * 128 + to] /= 2;
}

void credit_history(int from, int to, int d) {
  int& entry = history[from * 128 + to];
  entry += depth_bonus[d];
  if (entry > HISTORY_LIMIT) age_history();
}

}  // namespace tolvane
