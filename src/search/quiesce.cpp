#include "search/quiesce.h"

#include "board/board.h"
#include "board/captures.h"
#include "board/engine_attacks.h"
#include "board/exchange.h"
#include "board/make_move.h"
#include "board/pick_best.h"
#include "board/setup.h"
#include "board/thread_board.h"
#include "core/state.h"
#include "eval/evaluate.h"
#include "hash/keys.h"
#include "hash/trans_table.h"
#include "search/ordering.h"
#include "search/search_move.h"
#include "search/search_state.h"

namespace tolvane {

template <Rules R>
int quiesce_white(ThreadBoard& bd, SearchTree& tree, int alpha, int beta, int material) {
  // 1. Ply limit.
  if (bd.ply > 60) return beta;
  // 2. Enter.
  ++bd.ply;
  if (bd.ply > tree.deepest_ply) tree.deepest_ply = bd.ply;
  tree.pv_from[bd.ply][0] = 0;
  auto leave = [&bd](int v) {
    --bd.ply;
    return v;
  };
  // 3. Black, in check before its move, left its king attacked.
  if (tree.in_check[bd.ply - 1] == 1 && white_attacks(bd.black_king_sq))
    return leave(10000 - 7 * bd.ply);
  // 4. A quiescence node never tests or extends for check.
  ++bd.nodes;
  tree.in_check[bd.ply] = 0;
  // 5. Far above the window.
  if (material - 200 >= beta) return leave(material);
  // 6. Table answers; the stored move is not used.
  {
    int score = 0, f = 0, t = 0;
    const HashKey key = table_key<R>(bd, bd.ply);
    const int bound = tt_probe<1>(bd, key.lo, key.hi, score, f, t);
    if (table_settles(bound, score, alpha, beta)) return leave(score);
  }
  // 7. Stand pat, when the material is near enough to the window.
  if (material + 200 > alpha) {
    const int s =
        material + evaluate(bd.hash_key.lo, bd.hash_key.hi, bd.pawn_key.lo, bd.pawn_key.hi);
    if (s >= beta) return leave(s);
    if (s > alpha) alpha = s;
  }
  // 8. Captures and promotions.
  gen_white_captures();
  if (bd.white_takes_king) return leave(10000 - 7 * bd.ply);
  // 9. In capture order.
  const int last = bd.move_top;
  for (int n = bd.ply * PLY_BLOCK; n <= last; ++n) {
    const int i = pick_best(bd, last);
    const int f = bd.move_from[i], t = bd.move_to[i];
    const Piece p = bd.board[f];
    const Piece c = captured_code<White, R>(bd, f, t);
    const bool promotes = p == W_PAWN && t > 90;
    const MoveUndo u = make_search_move<White, R>(bd, f, t);
    const int m = material + piece_value[c] + promotion_gain<White, R>(p, t);
    if (m + 200 <= alpha) {
      unmake_move<White, R>(bd, u);
      break;
    }
    if (exchange_value[c] < exchange_value[p] && !promotes &&
        exchange_black(1, -1, exchange_value[c], t) < 0) {
      unmake_move<White, R>(bd, u);
      continue;
    }
    int s = quiesce_black<R>(bd, tree, beta, alpha, m);
    // Under the rules of chess a capture that left the king attacked enters no line: inside
    // the window an ordinary score does not count, a king-capture score counts but keeps the
    // move out of the line.
    bool in_line = true;
    if (R == ChessRules && s > alpha && s < beta && black_attacks(bd.white_king_sq)) {
      if (s > -8000) s = alpha;
      in_line = false;
    }
    unmake_move<White, R>(bd, u);
    if (s > alpha) {
      alpha = s;
      if (s >= beta) return leave(s);
      if (in_line) {
        update_pv(f, t);
      } else {
        tree.pv_from[bd.ply][0] = 0;
      }
    }
  }
  // 10. The best White found, or its bound.
  return leave(alpha);
}

template <Rules R>
int quiesce_black(ThreadBoard& bd, SearchTree& tree, int beta, int alpha, int material) {
  // 1. Ply limit.
  if (bd.ply > 60) return alpha;
  // 2. Enter.
  ++bd.ply;
  if (bd.ply > tree.deepest_ply) tree.deepest_ply = bd.ply;
  tree.pv_from[bd.ply][0] = 0;
  auto leave = [&bd](int v) {
    --bd.ply;
    return v;
  };
  // 3. White, in check before its move, left its king attacked.
  if (tree.in_check[bd.ply - 1] == 1 && black_attacks(bd.white_king_sq))
    return leave(7 * bd.ply - 20000);
  // 4. A quiescence node never tests or extends for check.
  ++bd.nodes;
  tree.in_check[bd.ply] = 0;
  // 5. Far below the window.
  if (material + 200 <= alpha) return leave(material);
  // 6. Table answers.
  {
    int score = 0, f = 0, t = 0;
    const HashKey key = table_key<R>(bd, bd.ply);
    const int bound = tt_probe<2>(bd, key.lo, key.hi, score, f, t);
    if (table_settles(bound, score, alpha, beta)) return leave(score);
  }
  // 7. Stand pat.
  if (material - 200 < beta) {
    const int s =
        material + evaluate(bd.hash_key.lo, bd.hash_key.hi, bd.pawn_key.lo, bd.pawn_key.hi);
    if (s <= alpha) return leave(s);
    if (s < beta) beta = s;
  }
  // 8. Captures and promotions.
  gen_black_captures();
  if (bd.black_takes_king) return leave(7 * bd.ply - 20000);
  // 9. In capture order.
  const int last = bd.black_move_top;
  for (int n = bd.ply * PLY_BLOCK; n <= last; ++n) {
    const int i = pick_best(bd, last);
    const int f = bd.move_from[i], t = bd.move_to[i];
    const Piece p = bd.board[f];
    const Piece c = captured_code<Black, R>(bd, f, t);
    const MoveUndo u = make_search_move<Black, R>(bd, f, t);
    const int m = material - piece_value[c] + promotion_gain<Black, R>(p, t);
    if (m - 200 >= beta) {
      unmake_move<Black, R>(bd, u);
      break;
    }
    // Every Black capture but a promotion is put to the exchange test, whatever the values
    // of capturer and captured.
    const int ts = R == ChessRules ? (t & SQUARE_BITS) : t;
    if (!(p == B_PAWN && ts < 29) && exchange_white(-1, 1, -exchange_value[c], ts) > 0) {
      unmake_move<Black, R>(bd, u);
      continue;
    }
    int s = quiesce_white<R>(bd, tree, alpha, beta, m);
    bool in_line = true;
    if (R == ChessRules && s < beta && s > alpha && white_attacks(bd.black_king_sq)) {
      if (s < 8000) s = beta;
      in_line = false;
    }
    unmake_move<Black, R>(bd, u);
    if (s < beta) {
      beta = s;
      if (s <= alpha) return leave(s);
      if (in_line) {
        update_pv(f, t);
      } else {
        tree.pv_from[bd.ply][0] = 0;
      }
    }
  }
  // 10. The best Black found, or its bound.
  return leave(beta);
}

template int quiesce_white<EngineRules>(ThreadBoard&, SearchTree&, int, int, int);
template int quiesce_white<ChessRules>(ThreadBoard&, SearchTree&, int, int, int);
template int quiesce_black<EngineRules>(ThreadBoard&, SearchTree&, int, int, int);
template int quiesce_black<ChessRules>(ThreadBoard&, SearchTree&, int, int, int);

int quiesce_white(int alpha, int beta, int material) {
  ThreadBoard& bd = this_thread_board();
  SearchTree& tree = this_thread_tree();
  return real_rules ? quiesce_white<ChessRules>(bd, tree, alpha, beta, material)
                    : quiesce_white<EngineRules>(bd, tree, alpha, beta, material);
}

int quiesce_black(int beta, int alpha, int material) {
  ThreadBoard& bd = this_thread_board();
  SearchTree& tree = this_thread_tree();
  return real_rules ? quiesce_black<ChessRules>(bd, tree, beta, alpha, material)
                    : quiesce_black<EngineRules>(bd, tree, beta, alpha, material);
}

}  // namespace tolvane
