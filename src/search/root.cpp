#include "search/root.h"

#include <climits>
#include <cstdio>
#include <utility>

#include "board/board.h"
#include "board/engine_attacks.h"
#include "board/make_move.h"
#include "board/setup.h"
#include "board/thread_board.h"
#include "book/learn.h"
#include "core/mate_score.h"
#include "core/state.h"
#include "engine_game/position_history.h"
#include "eval/evaluate.h"
#include "hash/keys.h"
#include "search/alphabeta.h"
#include "search/ordering.h"
#include "search/search_move.h"
#include "search/search_state.h"

namespace tolvane {

namespace {

constexpr int ROOT_FIRST = PLY_BLOCK;  // slot of the first root move

// A root move as played on the board: the undo record of an ordinary move, or the castle
// code and the key to restore after a castling.
struct RootMove {
  int from, to;
  Piece captured;
  MoveUndo undo;
  HashKey saved_key;
};

template <Rules R>
RootMove play_root_move(int slot) {
  ThreadBoard& bd = this_thread_board();
  RootMove r{bd.move_from[slot], bd.move_to[slot], EMPTY, {}, bd.hash_key};
  if (r.from > 128) {
    make_castle(r.from);
    compute_hash_keys();
    if constexpr (R == ChessRules) {
      bd.castling_at[2] = bd.castling_at[1] & ~(RIGHT_ENGINE_KING | RIGHT_ENGINE_QUEEN);
      bd.en_passant_at[2] = 0;
    }
  } else {
    r.captured = captured_code<White, R>(bd, r.from, r.to);
    r.undo = make_search_move<White, R>(bd, r.from, r.to);
  }
  return r;
}

template <Rules R>
void take_back_root_move(const RootMove& r) {
  ThreadBoard& bd = this_thread_board();
  if (r.from > 128) {
    unmake_castle(r.from);
    bd.hash_key = r.saved_key;
  } else {
    unmake_move<White, R>(r.undo);
  }
}

// True for a root move whose history credit is kept: a quiet move to a plain square.
inline bool credited(const RootMove& r) {
  return r.captured == EMPTY && r.from <= 128 && r.to < 128;
}

// The last root slot, handed over by the driver in move_top.
inline int root_last() { return bd.move_top; }

void swap_slots(int a, int b) {
  ThreadBoard& bd = this_thread_board();
  SearchTree& tree = this_thread_tree();
  int t = bd.move_from[a];
  bd.move_from[a] = bd.move_from[b];
  bd.move_from[b] = t;
  t = bd.move_to[a];
  bd.move_to[a] = bd.move_to[b];
  bd.move_to[b] = t;
  t = bd.move_score[a];
  bd.move_score[a] = bd.move_score[b];
  bd.move_score[b] = t;
  t = tree.root_material[a];
  tree.root_material[a] = tree.root_material[b];
  tree.root_material[b] = t;
}

// The ordering key of a root move that took `size` nodes, held below INT_MAX so that the
// best move can still be raised one above the largest.
inline int subtree_key(long long size) {
  return size < INT_MAX - 1 ? static_cast<int>(size) : INT_MAX - 1;
}

// Gives the slot of first..last holding the root's best move (killer of ply 1) the ordering
// score `score`.
void set_best_slot_score(int first, int last, int score) {
  ThreadBoard& bd = this_thread_board();
  for (int i = first; i <= last; ++i)
    if (bd.move_from[i] == bd.killer_from[1] && bd.move_to[i] == bd.killer_to[1])
      bd.move_score[i] = score;
}

// Moves the root's best move (killer of ply 1) among first..last to slot `first`, score 1000.
void best_move_to(int first, int last) {
  ThreadBoard& bd = this_thread_board();
  for (int i = first; i <= last; ++i) {
    if (bd.move_from[i] == bd.killer_from[1] && bd.move_to[i] == bd.killer_to[1]) {
      swap_slots(i, first);
      bd.move_score[first] = 1000;
    }
  }
}

// The root search over slots first..last with the window (alpha, beta); the best move ends
// in slot `first`. Only the search of the whole list (learn) records its result for the
// learning table.
template <Rules R>
int search_root_slots(int first, int alpha, int beta, bool learn);
// The root search by the rules real_rules chooses.
int search_root_slots(int first, int alpha, int beta, bool learn) {
  return real_rules ? search_root_slots<ChessRules>(first, alpha, beta, learn)
                    : search_root_slots<EngineRules>(first, alpha, beta, learn);
}

}  // namespace

void widen_after_fail_low(int s, int& alpha, int& beta, int& fail_low) {
  beta = s + 1;
  if (fail_low == 0) {
    alpha = s - 28;
    fail_low = 1;
  } else if (fail_low == 1) {
    alpha = s - 175;
    fail_low = 2;
  } else if (fail_low == 2) {
    alpha = -32000;
    fail_low = 3;
  }
}

void widen_after_fail_high(int s, int& alpha, int& beta, int& fail_high) {
  alpha = s - 1;
  if (fail_high == 0) {
    beta = s + 28;
    fail_high = 1;
  } else if (fail_high == 1) {
    beta = s + 175;
    fail_high = 2;
  } else if (fail_high == 2) {
    beta = 32000;
    fail_high = 3;
  }
}

void sort_moves(int lo, int hi) {
  ThreadBoard& bd = this_thread_board();
  while (lo < hi) {
    swap_slots(lo, (lo + hi) / 2);
    int k = lo;
    for (int j = lo + 1; j <= hi; ++j) {
      if (bd.move_score[j] > bd.move_score[lo]) {
        ++k;
        swap_slots(k, j);
      }
    }
    swap_slots(lo, k);
    sort_moves(lo, k - 1);
    lo = k + 1;
  }
}

void best_move_first(int last) { best_move_to(ROOT_FIRST, last); }

template <Rules R>
int root_first_pass_by(int best) {
  ThreadBoard& bd = this_thread_board();
  SearchTree& tree = this_thread_tree();
  const int last = root_last();
  // 1. Check at the root: a position in check is never stalemate.
  bd.ply = 1;
  tree.in_check[1] = 0;
  int no_move_yet = 1;
  if (black_attacks(bd.white_king_sq)) {
    tree.in_check[1] = 1;
    no_move_yet = 0;
  }
  // 2. Every root move scored statically.
  for (int i = ROOT_FIRST; i <= last; ++i) {
    const RootMove r = play_root_move<R>(i);
    int s = evaluate(bd.hash_key.lo, bd.hash_key.hi, bd.pawn_key.lo, bd.pawn_key.hi) +
            piece_value[r.captured];
    if (no_move_yet == 1 && !black_attacks(bd.white_king_sq)) no_move_yet = 0;
    if (search_stop != 0) {
      s = best;
    } else if (s > best) {
      best = s;
      bd.killer_from[1] = r.from;
      bd.killer_to[1] = r.to;
      if (credited(r)) credit_history(r.from, r.to, 1);
      update_pv(r.from, r.to);
    }
    take_back_root_move<R>(r);
    bd.move_score[i] = s;
    if (search_stop != 0) break;
  }
  // 3. Stalemate.
  const int result = no_move_yet == 1 && tree.in_check[1] == 0 ? 0 : best;
  // 4. The best move first, the others by their scores.
  for (int i = ROOT_FIRST; i <= last; ++i)
    if (bd.move_from[i] == bd.killer_from[1] && bd.move_to[i] == bd.killer_to[1])
      bd.move_score[i] += 1000;
  sort_moves(ROOT_FIRST, last);
  return result;
}

int root_first_pass(int best) {
  return real_rules ? root_first_pass_by<ChessRules>(best) : root_first_pass_by<EngineRules>(best);
}

int root_search(int alpha, int beta) { return search_root_slots(ROOT_FIRST, alpha, beta, true); }

namespace {

template <Rules R>
int search_root_slots(int first, int alpha, int beta, bool learn) {
  ThreadBoard& bd = this_thread_board();
  SearchTree& tree = this_thread_tree();
  const int last = root_last();
  // 1. The root opens the line of positions and sets the root window.
  tree.key_history[1] = table_key<R>(bd, 1);
  bd.ply = 1;
  tree.root_alpha = alpha;
  tree.root_beta = beta;
  tree.in_check[1] = 0;
  int no_move_yet = 1;
  if (black_attacks(bd.white_king_sq)) {
    tree.in_check[1] = 1;
    no_move_yet = 0;
  }
  int fail_low = 0, fail_high = 0;
  // 2. The root moves in list order; a re-search repeats the same slot.
  for (int i = first; i <= last;) {
    // 2.1 Null window after the first move.
    if (fail_high == 0 && i != first) beta = alpha + 1;
    // 2.2 Long searches show their output at once.
    if (bd.horizon > 7) std::fflush(stdout);
    // 2.3 Play the move; a promotion adds its gain.
    if (tree.report_root_move != nullptr)
      tree.report_root_move(i - ROOT_FIRST + 1, bd.move_from[i], bd.move_to[i]);
    int m = tree.root_material[i];
    const RootMove r = play_root_move<R>(i);
    if (r.from <= 128) m += promotion_gain<White, R>(r.undo.moved, r.to);
    const long long before = bd.nodes;
    // 2.4 A position of the game met again is a draw. With no position in the game's
    // history (an analysed or set-up position, the bench) there is nothing to compare: the
    // count is 0 without writing out the position's text.
    const bool repeats = history_count > 0 && count_repetitions() > 0;
    int s = repeats ? 0 : search_black<R>(bd, tree, beta, alpha, m + piece_value[r.captured]);
    // 2.5 Subtree size: the ordering key of the next iteration.
    bd.move_score[i] = subtree_key(bd.nodes - before);
    // 2.6 A legal move was found.
    if (no_move_yet == 1 && bd.ply < bd.horizon && !black_attacks(bd.white_king_sq))
      no_move_yet = 0;
    // 2.7 A stopped subtree never changes the root.
    if (search_stop != 0) s = alpha;
    // 2.8 Take the move back.
    take_back_root_move<R>(r);
    // A fail-high on a score of the mate band is searched again at once with the window
    // open above and the bound it had: the table answers a narrow window with a mate it
    // does not give inside a window (core/mate_score.h), so only that search tells whether
    // the mate is there; the root takes no such score from a bound.
    if (s >= beta && s < 32000 && beta < 32000 && in_mate_band(s) && search_stop == 0) {
      beta = 32000;
      if (i != first) fail_high = 3;  // keeps the window open (2.1); the first move
                                      // still falls below it as any first move (2.10)
      tree.root_alpha = alpha;
      tree.root_beta = beta;
      continue;
    }
    // 2.9 A new best move: killer of the root, history credit, the line.
    if (s > alpha) {
      alpha = s;
      bd.killer_from[1] = r.from;
      bd.killer_to[1] = r.to;
      if (credited(r)) credit_history(r.from, r.to, bd.horizon - 1);
      update_pv(r.from, r.to);
    } else if (fail_high == 0 && i == first) {
      // 2.10 The first move fell below the window: widen downward and search it again.
      if (search_stop != 0) break;
      widen_after_fail_low(s, alpha, beta, fail_low);
      continue;
    }
    // 2.11 A stop ends the iteration after this move.
    if (search_stop != 0) break;
    // 2.12 Fail high: widen upward and search the same move again.
    if (fail_low == 0 && s >= beta && s < 32000) {
      widen_after_fail_high(s, alpha, beta, fail_high);
      tree.root_alpha = alpha;
      tree.root_beta = beta;
      tree.pv_from[1][1] = 0;
      tree.pv_to[1][1] = 0;
      continue;
    }
    // 2.13 On to the next move.
    fail_low = 0;
    fail_high = 0;
    ++i;
  }
  // 3. Stalemate.
  if (no_move_yet == 1 && tree.in_check[1] == 0) alpha = 0;
  // 4. Reorder: the best move first, then by subtree size.
  int top = 0;
  for (int i = first; i <= last; ++i)
    if (bd.move_score[i] > top) top = bd.move_score[i];
  set_best_slot_score(first, last, top + 1);
  sort_moves(first, last);
  // 5. Remember the result of a complete search of some depth.
  if (learn) record_root_learning(alpha);
  // 6. The best move leads the list of the next iteration.
  best_move_to(first, last);
  return alpha;
}

// The line of row 1 and a score become line k.
void keep_line(int k, int score) {
  SearchTree& tree = this_thread_tree();
  RootLine& line = root_lines[k];
  line.score = score;
  int n = 0;
  for (; n < PV_LENGTH - 1 && tree.pv_from[1][n] != 0; ++n) {
    line.from[n] = tree.pv_from[1][n];
    line.to[n] = tree.pv_to[1][n];
  }
  line.from[n] = line.to[n] = 0;
}

// Row 1 and the root's killer become line 0's again.
void restore_first_line() {
  ThreadBoard& bd = this_thread_board();
  SearchTree& tree = this_thread_tree();
  const RootLine& line = root_lines[0];
  int n = 0;
  for (; line.from[n] != 0; ++n) {
    tree.pv_from[1][n] = line.from[n];
    tree.pv_to[1][n] = line.to[n];
  }
  tree.pv_from[1][n] = tree.pv_to[1][n] = 0;
  bd.killer_from[1] = line.from[0];
  bd.killer_to[1] = line.to[0];
}

}  // namespace

int root_lines_wanted(int last) {
  const int moves = last - ROOT_FIRST + 1;
  return multi_pv < moves ? multi_pv : moves;
}

void first_pass_lines(int best) {
  ThreadBoard& bd = this_thread_board();
  const int count = root_lines_wanted(root_last());
  keep_line(0, best);
  for (int k = 1; k < count; ++k) {
    RootLine& line = root_lines[k];
    line.score = bd.move_score[ROOT_FIRST + k];
    line.from[0] = bd.move_from[ROOT_FIRST + k];
    line.to[0] = bd.move_to[ROOT_FIRST + k];
    line.from[1] = line.to[1] = 0;
  }
  root_line_count = count;
}

int root_search_lines(int alpha, int beta) {
  ThreadBoard& bd = this_thread_board();
  SearchTree& tree = this_thread_tree();
  const int last = root_last();
  const int count = root_lines_wanted(last);
  root_line_count = 0;
  // 1. Line 1: the search of the whole list, as with a single line.
  const int best = root_search(alpha, beta);
  if (search_stop != 0) return best;
  keep_line(0, best);
  // 2. Each further line: the best of the moves not yet shown, in a full window; each
  // search leaves its move in its own slot, after those of the lines before it.
  int k = 1;
  for (; k < count; ++k) {
    for (int row = 0; row <= 5; ++row)
      for (int& entry : tree.pv_from[row]) entry = 0;
    bd.move_top = last;
    const int s = search_root_slots(ROOT_FIRST + k, -32000, 32000, false);
    if (search_stop != 0) break;
    keep_line(k, s);
  }
  root_line_count = k;
  // 3. A later line's full window may find more than the earlier line's search gave it
  // (a move that failed low under the null window of line 1 and scores higher in its own
  // search): the lines are put in order of their scores, stably, and their slots with them,
  // so that line 1 is the best found.
  for (int i = 1; i < root_line_count; ++i) {
    for (int j = i; j > 0 && root_lines[j].score > root_lines[j - 1].score; --j) {
      std::swap(root_lines[j], root_lines[j - 1]);
      swap_slots(ROOT_FIRST + j, ROOT_FIRST + j - 1);
    }
  }
  // 4. The chosen move, its line and the root's killer are line 1's.
  restore_first_line();
  return root_lines[0].score;
}

}  // namespace tolvane
