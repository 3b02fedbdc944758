#include "search/think.h"

#include <cstdio>
#include <cstdlib>

#include "board/board.h"
#include "board/engine_attacks.h"
#include "board/engine_movegen.h"
#include "board/make_move.h"
#include "board/thread_board.h"
#include "book/book_lookup.h"
#include "book/learn.h"
#include "core/state.h"
#include "engine_game/engine_move_text.h"
#include "engine_game/opponent_move_text.h"
#include "eval/material.h"
#include "hash/keys.h"
#include "platform/clock.h"
#include "search/mate_line.h"
#include "search/ordering.h"
#include "search/root.h"
#include "search/search_move.h"
#include "search/search_state.h"
#include "search/threads.h"

namespace tolvane {

namespace {

constexpr int ROOT_FIRST = PLY_BLOCK;  // slot of the first root move
constexpr int ILLEGAL = -32000;        // ordering score of a root move that loses the king

}  // namespace

void print_thinking_line() {
  // At most 63 moves of five characters each, and the terminator.
  char line[63 * 5 + 1];
  int length = 0;
  for (int i = 0; i < 63 && tree.pv_from[1][i] != 0; ++i) {
    const char* text = move_text(tree.pv_from[1][i], tree.pv_to[1][i]);
    while (*text != '\0') line[length++] = *text++;
    line[length++] = ' ';
  }
  line[length] = '\0';
  std::printf("%d %d %.0f %lld %s\n", bd.horizon - 1, tree.root_score, elapsed * 100,
              bd.nodes + helper_nodes(), line);
}

void print_depth_limit_reached() { std::printf("Erk! Max search depth reached...\n"); }

namespace {

// The first move of the root line, if there is one, becomes the move to play.
void take_line_move() {
  if (tree.pv_from[1][0] != 0) {
    best_from = tree.pv_from[1][0];
    best_to = tree.pv_to[1][0];
  }
}

// Marks the root moves that leave the White king capturable and fills root_material.
template <Rules R>
void mark_illegal_root_moves(int last, int material) {
  for (int i = ROOT_FIRST; i <= last; ++i) {
    const int from = bd.move_from[i], to = bd.move_to[i];
    const MoveUndo u = make_search_move<White, R>(bd, from, to);
    tree.root_material[i] = material;
    if (u.moved == W_KING) {
      const int gap = std::abs(to - bd.black_king_sq);
      if (gap == 1 || gap == 9 || gap == 10 || gap == 11) bd.move_score[i] = ILLEGAL;
    }
    if (black_attacks(bd.white_king_sq)) bd.move_score[i] = ILLEGAL;
    unmake_move<White, R>(u);
  }
}

// Appends the engine's castlings allowed by the rights and by the board.
int append_castlings(int last, int material) {
  const int king_side = engine_colour == 1 ? CASTLE_WK : CASTLE_BK;
  const int queen_side = engine_colour == 1 ? CASTLE_WQ : CASTLE_BQ;
  const int codes[2][2] = {{1, king_side}, {2, queen_side}};
  for (const auto& [right, code] : codes) {
    if ((castle_rights & right) == 0 || !can_castle(code)) continue;
    ++last;
    bd.move_from[last] = code;
    bd.move_to[last] = code;
    bd.move_score[last] = material;
    tree.root_material[last] = material;
  }
  return last;
}

// True when from -> to is one of the legal root moves in slots 128..last.
bool is_root_move(int last, int from, int to) {
  for (int i = ROOT_FIRST; i <= last; ++i)
    if (bd.move_from[i] == from && bd.move_to[i] == to) return true;
  return false;
}

}  // namespace

int prepare_root(int material) {
  // 4. The root at ply 1 with lists, keys and flags made ready.
  bd.ply = 1;
  rebuild_piece_lists();
  compute_hash_keys();
  tree.in_check[1] = 0;
  set_endgame_flag();
  for (int& flag : tree.null_done) flag = 0;
  // 5. The root list.
  gen_white_moves();
  bd.horizon = 1;
  int last = bd.move_top;
  // 6-8. Only legal moves, castlings appended, in order of their scores.
  if (real_rules) {
    mark_illegal_root_moves<ChessRules>(last, material);
  } else {
    mark_illegal_root_moves<EngineRules>(last, material);
  }
  if (castle_rights != 0) last = append_castlings(last, material);
  sort_moves(ROOT_FIRST, last);
  for (int i = ROOT_FIRST; i <= last; ++i) {
    if (bd.move_score[i] == ILLEGAL) {
      last = i - 1;
      break;
    }
  }
  return last;
}

void think() {
  // 1. A fresh search: no stop, no nodes, the clock started.
  played_book_move = false;
  search_stop = 0;
  bd.nodes = 0;
  clock_mark = read_clock_ms();
  elapsed = 0;
  // 2. Black's piece values scaled by the balance; the balance itself.
  int material = 0;
  scale_material(material);
  // 3. Near the book moves the learning file is read again.
  if (learning_window_open()) read_learn_file();
  // 4-8. The legal root moves (those a protocol asks for, if it asks).
  int last = prepare_root(material);
  if (restrict_root != nullptr) last = restrict_root(last);

  // 9. A single legal move is played without a search.
  if (pondering == 0 && last == ROOT_FIRST) {
    best_from = bd.move_from[ROOT_FIRST];
    best_to = bd.move_to[ROOT_FIRST];
    time_left += level_increment;
    return;
  }
  // 10. Nothing counted before the search proper.
  bd.nodes = 0;
  // 11. In book, a book move that is legal here is played without a search.
  if (pondering == 0 && book_tries != 0 && book_move() != 0) {
    time_left = time_left + level_increment - 0.2;
    if (is_root_move(last, best_from, best_to)) {
      played_book_move = true;
      return;
    }
  }

  // 12. Iterative deepening; with more than one search thread the helpers search the same
  // root beside it until it returns.
  const HelperSearch helpers(last);
  clock_mark = read_clock_ms();
  elapsed = 0;
  bd.horizon = 2;
  int alpha = 0, beta = 0;
  for (;;) {
    // 13.1 A search on the opponent's time has a depth it does not pass.
    if (pondering != 0 && bd.horizon > 49) {
      report_depth_limit();
      user_from = 0;
      user_to = 0;
      return;
    }
    // 13.2 The iteration starts with an empty line over the legal root list.
    tree.pv_limit = bd.horizon + 1;
    for (int row = 0; row <= 5; ++row)
      for (int& entry : tree.pv_from[row]) entry = 0;
    bd.move_top = last;
    announce_horizon(bd.horizon);
    // 13.3 The static first pass, then aspiration searches; out of time between
    // iterations, the move of the iteration just finished is played.
    if (bd.horizon == 2) {
      tree.root_score = root_first_pass(-32000);
      if (multi_pv > 1) first_pass_lines(tree.root_score);
    } else {
      tree.root_score = multi_pv > 1 ? root_search_lines(alpha, beta) : root_search(alpha, beta);
      if (pondering == 0 && search_stop == 0 && tree.root_score > alpha &&
          (elapsed > time_cap || elapsed > iteration_limit)) {
        search_stop = 1;
        time_left = time_left + level_increment - elapsed;
        take_line_move();
        return;
      }
    }
    // 13.4 A stop from the poll plays the line's first move, if it has one.
    bd.ply = 1;
    if (search_stop != 0) {
      if (pondering == 0 && bd.horizon > 3) time_left = time_left - elapsed + level_increment;
      take_line_move();
      return;
    }
    // 13.5-13.7 The line seeds the killers, is printed and sets the next window.
    seed_killers(tree.pv_limit);
    report_iteration();
    alpha = tree.root_score - 30;
    beta = tree.root_score + 30;
    best_from = tree.pv_from[1][0];
    best_to = tree.pv_from[1][0] != 0 ? tree.pv_to[1][0] : 0;
    // 13.8 A mate for either side ends the deepening, once this iteration's line shows it
    // (a score from elsewhere, a bound or a line cut short, searches on); so does a root with
    // no legal move.
    if (pondering == 0 && std::abs(tree.root_score) > 8000 &&
        (tree.root_score <= -20000 || line_shows_mate(tree.root_score)))
      return;
    if (pondering == 0 && keep_deepening != nullptr && !keep_deepening()) return;
    // 13.9 One ply deeper, up to the depth limit.
    ++bd.horizon;
    if (bd.horizon > depth_limit + 1) return;
  }
}

}  // namespace tolvane
