#include "search/alphabeta.h"

#include <cstdint>

#include "board/board.h"
#include "board/captures.h"
#include "board/engine_attacks.h"
#include "board/engine_movegen.h"
#include "board/exchange.h"
#include "board/make_move.h"
#include "board/pick_best.h"
#include "board/setup.h"
#include "board/thread_board.h"
#include "book/learn.h"
#include "core/state.h"
#include "engine_game/position_history.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "hash/keys.h"
#include "hash/trans_table.h"
#include "search/ordering.h"
#include "search/quiesce.h"
#include "search/search_move.h"
#include "search/search_poll.h"
#include "search/search_state.h"

namespace tolvane {

namespace {

// True when the game (not the line) already holds the position of `key`, with that side to
// move (1 White, 2 Black), twice: its third occurrence (engine_game/position_history.h).
template <Rules R>
inline bool repeats_in_game(const HashKey& key, int side) {
  return game_position_count != 0 && repeats_in_game(key, R == ChessRules, side);
}

// Near the root, while the game holds some position twice, the tables' scores answer no node
// (their moves still order it): a score stored before that position repeated may hide a line
// into its third occurrence, a draw the opponent may claim.
constexpr int UNTRUSTED_PLIES = 4;
inline bool tables_answer(const ThreadBoard& bd) {
  return !game_has_repeats || bd.ply > UNTRUSTED_PLIES;
}

// True when the position of key `key` occurred 4, 6, ... plies before ply `at` on this line.
inline bool repeats_on_line(const SearchTree& tree, int at, const HashKey& key) {
  for (int i = at - 4; i > 0; i -= 2)
    if (tree.key_history[i] == key) return true;
  return false;
}

// The square of a to-value (the to-value itself under the engine's own rules).
template <Rules R>
constexpr int square_of(int to) {
  return R == ChessRules ? (to & SQUARE_BITS) : to;
}

// Under the rules of chess a move that left the mover's own king attacked is no move. Where
// the node below did not find that out (one at the horizon stands pat or cuts before it looks
// for the king) and gave it an ordinary score inside the window, so that the move would enter
// the line, the score becomes the bound itself and the move stays out. A king-capture score
// stays, so that a side without a legal move is still mated, but the move stays out of the
// line (in_line is cleared): the line ends before it. A score at or past the other bound cuts
// as under the engine's own rules, and enters no line. Tested with the move still on the
// board.
template <Rules R>
inline void white_score_if_legal(ThreadBoard& bd, int& s, int alpha, int beta, bool& in_line) {
  if constexpr (R == ChessRules) {
    if (s > alpha && s < beta && black_attacks(bd.white_king_sq)) {
      if (s > -8000) {
        s = alpha;
      } else {
        in_line = false;
      }
    }
  }
}
template <Rules R>
inline void black_score_if_legal(ThreadBoard& bd, int& s, int beta, int alpha, bool& in_line) {
  if constexpr (R == ChessRules) {
    if (s < beta && s > alpha && white_attacks(bd.black_king_sq)) {
      if (s < 8000) {
        s = beta;
      } else {
        in_line = false;
      }
    }
  }
}

// The null move's endgame safeguard: side S has a piece other than pawns and king, and
// either those pieces are worth more than a rook or the remaining depth is at most 9.
template <Side S>
bool null_move_material(ThreadBoard& bd, int d) {
  using Tr = SideTraits<S>;
  bool found = false;
  int sum = 0;
  for (const Square* e = Tr::pieces(bd); e != Tr::pieces_end(bd); ++e) {
    const Piece p = bd.board[*e];
    if ((p & Tr::own_bit) && p != Tr::pawn && p != Tr::king) {
      found = true;
      sum += piece_value[p];
    }
  }
  return found && (sum > piece_value[Tr::rook] || d <= 9);
}

// A remembered move comes from the table's 8-bit fields: only playing-square values are
// looked at on the board.
inline bool on_board(int from, int to) { return from >= 21 && from <= 98 && to >= 21 && to <= 98; }

}  // namespace

template <Rules R>
int search_white(ThreadBoard& bd, SearchTree& tree, int alpha, int beta, int material) {
  // 1. Ply limit.
  if (bd.ply > 60) return beta;
  // 2. Enter the node.
  ++bd.nodes;
  bd.white_takes_king = 0;
  bd.black_takes_king = 0;
  ++bd.ply;
  if (bd.ply > tree.deepest_ply) tree.deepest_ply = bd.ply;
  tree.pv_from[bd.ply][0] = 0;
  int ext = 0;
  auto leave = [&](int v) {
    bd.horizon -= ext;
    --bd.ply;
    return v;
  };

  // 3. Black left its king in check: the position is illegal.
  if (tree.in_check[bd.ply - 1] == 1 && white_attacks(bd.black_king_sq))
    return leave(10000 - 7 * bd.ply);

  // 4. Repetition on the current line, or a third time of a position of the game.
  const HashKey entry_key = bd.hash_key;
  const HashKey node_key = table_key<R>(bd, bd.ply);
  tree.key_history[bd.ply] = node_key;
  tree.in_check[bd.ply] = 0;
  if (repeats_on_line(tree, bd.ply, node_key) || repeats_in_game<R>(node_key, 1)) {
    tt_forget_white(node_key.lo, node_key.hi);
    tt_forget_black(tree.key_history[bd.ply - 1].lo, tree.key_history[bd.ply - 1].hi);
    return leave(0);
  }

  // 5. Check, and its extension unless far behind in material.
  int no_move_yet = 1;
  if (tree.null_done[bd.ply - 1] == 0 && black_attacks(bd.white_king_sq)) {
    tree.in_check[bd.ply] = 1;
    no_move_yet = 0;
    ++bd.horizon;
    ext = 1;
    if (material < -500) {
      --bd.horizon;
      ext = 0;
    }
  }
  const int d = bd.horizon - bd.ply;

  // 6. Static cut-offs.
  if (d == 0 && material - 200 >= beta) return leave(material);
  if (tree.in_check[bd.ply] == 0 && tree.null_done[bd.ply - 1] == 0) {
    if ((d == 1 && material - 200 >= beta) || (d == 2 && material - 500 >= beta) ||
        (d == 3 && material - 900 >= beta))
      return leave(material);
  }

  // 7. A remembered root result of enough depth (a mate only as a cut-off).
  {
    int remembered = 0;
    if (tables_answer(bd) && probe_learning(d, &remembered) && may_answer(remembered, alpha, beta))
      return leave(remembered);
  }

  // 8. Transposition table.
  const int alpha0 = alpha;
  int hash_from = 0, hash_to = 0;
  {
    int score = 0;
    const int bound = tt_probe<1>(bd, node_key.lo, node_key.hi, score, hash_from, hash_to);
    if (tables_answer(bd) && table_settles(bound, score, alpha, beta)) return leave(score);
  }

  // 9. Enhanced transposition cut-off: a child already known to reach beta.
  if (d >= 5) {
    gen_white_moves();
    if (bd.white_takes_king) return leave(10000 - 7 * bd.ply);
    const int last = bd.move_top;
    for (int i = bd.ply * PLY_BLOCK; i <= last; ++i) {
      const MoveUndo u = make_search_move<White, R>(bd, bd.move_from[i], bd.move_to[i]);
      ++bd.nodes;
      int value = -32000;
      const HashKey child_key = table_key<R>(bd, bd.ply + 1);
      if (repeats_on_line(tree, bd.ply + 1, child_key) || repeats_in_game<R>(child_key, 2)) {
        value = 0;
      } else if (tables_answer(bd)) {
        const int extra = white_attacks(bd.black_king_sq);
        ++bd.ply;
        bd.horizon += extra;
        int score = 0, f = 0, t = 0;
        const int bound = tt_probe<2>(bd, child_key.lo, child_key.hi, score, f, t);
        --bd.ply;
        bd.horizon -= extra;
        if (bound == BOUND_EXACT || (bound == BOUND_LOWER && score >= beta) ||
            (bound == BOUND_UPPER && score <= alpha))
          value = score;
      }
      unmake_move<White, R>(bd, u);
      if (value >= beta) return leave(value);
    }
  }

  // 10. Stand pat at the horizon.
  if (d == 0) {
    if (material - 200 >= beta) return leave(material);
    if (material + 200 > alpha) {
      const int s =
          material + evaluate(bd.hash_key.lo, bd.hash_key.hi, bd.pawn_key.lo, bd.pawn_key.hi);
      if (s >= beta) return leave(s);
      if (s > alpha) alpha = s;
    }
  }

  // 11. Null move: Black moves twice.
  if (tree.null_done[bd.ply - 1] == 0 && tree.in_check[bd.ply] == 0 && d >= 2 &&
      (endgame_flag == 0 || null_move_material<White>(bd, d))) {
    const int r_plies = d >= 6 ? 3 : 2;
    tree.null_done[bd.ply] = 1;
    bd.horizon -= r_plies;
    if constexpr (R == ChessRules) {
      // Passing keeps the rights and leaves nothing to take en passant.
      bd.castling_at[bd.ply + 1] = bd.castling_at[bd.ply];
      bd.en_passant_at[bd.ply + 1] = 0;
    }
    const int r = d - r_plies >= 1 ? search_black<R>(bd, tree, beta, beta - 1, material)
                                   : quiesce_black<R>(bd, tree, beta, beta - 1, material);
    tree.null_done[bd.ply] = 0;
    bd.horizon += r_plies;
    // A mate found after passing is no mate with the move: the cut-off keeps only beta.
    if (r >= beta) return leave(in_mate_band(r) ? beta : r);
  }

  int best_f = 0, best_t = 0;
  bool in_line = true;  // the move just searched may enter the line (rules of chess)
  // The common update after a searched move; true on a cut-off (the caller returns s).
  auto raise = [&](int from, int to, int s, bool quiet, bool write_killer) {
    if (s <= alpha) return false;
    alpha = s;
    if (quiet) {
      if (write_killer) {
        bd.killer_from[bd.ply] = from;
        bd.killer_to[bd.ply] = to;
      }
      credit_history(from, to, d);
    }
    if (s >= beta) {
      tt_store_white(node_key.lo, node_key.hi, from, to, alpha0, beta, s);
      return true;
    }
    if (in_line) {
      update_pv(from, to);
    } else {
      tree.pv_from[bd.ply][0] = 0;
      in_line = true;
    }
    best_f = from;
    best_t = to;
    return false;
  };
  auto legal_so_far = [&] {
    if (no_move_yet == 1 && !black_attacks(bd.white_king_sq)) no_move_yet = 0;
  };

  // 12. Hash move.
  if (on_board(hash_from, hash_to) && (bd.board[hash_from] & WHITE_BIT) &&
      !(bd.board[hash_to] & WHITE_BIT) && white_move_check(hash_from, hash_to)) {
    if (bd.white_takes_king) return leave(10000 - 7 * bd.ply);
    const Piece p = bd.board[hash_from];
    const Piece c = captured_code<White, R>(bd, hash_from, hash_to);
    const MoveUndo u = make_search_move<White, R>(bd, hash_from, hash_to);
    const int m = material + piece_value[c] + promotion_gain<White, R>(p, hash_to);
    int s;
    if (d > 0) {
      s = search_black<R>(bd, tree, beta, alpha, m);
      legal_so_far();
    } else {
      s = m + 200 > alpha ? quiesce_black<R>(bd, tree, beta, alpha, m) : m;
    }
    white_score_if_legal<R>(bd, s, alpha, beta, in_line);
    unmake_move<White, R>(bd, u);
    if (raise(hash_from, hash_to, s, c == EMPTY, true)) return leave(s);
  }

  // 13. Captures and promotions.
  gen_white_captures();
  if (bd.white_takes_king) return leave(10000 - 7 * bd.ply);
  {
    const int last = bd.move_top;
    for (int n = bd.ply * PLY_BLOCK; n <= last; ++n) {
      const int i = pick_best(bd, last);
      const int f = bd.move_from[i], t = bd.move_to[i];
      if (f == hash_from && t == hash_to) continue;
      const Piece p = bd.board[f];
      const Piece c = captured_code<White, R>(bd, f, t);
      const MoveUndo u = make_search_move<White, R>(bd, f, t);
      const int m = material + piece_value[c] + promotion_gain<White, R>(p, t);
      int s;
      if (d > 0) {
        s = search_black<R>(bd, tree, beta, alpha, m);
        legal_so_far();
      } else {
        if (m + 200 <= alpha) {
          unmake_move<White, R>(bd, u);
          break;
        }
        if (exchange_value[c] < exchange_value[p] && !(p == W_PAWN && t > 90) &&
            exchange_black(1, -1, exchange_value[c], t) < 0) {
          unmake_move<White, R>(bd, u);
          continue;
        }
        s = quiesce_black<R>(bd, tree, beta, alpha, m);
      }
      white_score_if_legal<R>(bd, s, alpha, beta, in_line);
      unmake_move<White, R>(bd, u);
      if (raise(f, t, s, false, true)) return leave(s);
    }
  }

  if (d > 0) {
    // 14. Killer, if it is still a quiet move of a White piece.
    int killer_f = 0, killer_t = 0;
    const int kf = bd.killer_from[bd.ply], kt = bd.killer_to[bd.ply];
    // Under the rules of chess an under-promotion's to-value carries its mark above the square.
    const int kt_square = R == ChessRules ? kt & SQUARE_BITS : kt;
    if (kf != 0 && bd.board[kt_square] == EMPTY && kf != hash_from && kt != hash_to &&
        (bd.board[kf] & WHITE_BIT)) {
      bd.gen_from = kf;
      bd.white_takes_king = 0;
      bd.move_top = bd.ply * PLY_BLOCK;
      quiet_white_piece();
      bool found = false;
      for (int i = bd.ply * PLY_BLOCK; i < bd.move_top; ++i)
        if (bd.move_to[i] == kt) found = true;
      if (found) {
        const MoveUndo u = make_search_move<White, R>(bd, kf, kt);
        int s = search_black<R>(bd, tree, beta, alpha, material);
        legal_so_far();
        white_score_if_legal<R>(bd, s, alpha, beta, in_line);
        unmake_move<White, R>(bd, u);
        killer_f = kf;
        killer_t = kt;
        if (raise(kf, kt, s, true, false)) return leave(s);
      }
    }

    // 15. The engine's castlings, king side first: under the engine's own rules while it has
    // any right left in the game, under the rules of chess by the rights of this ply.
    constexpr int ENGINE_RIGHTS = RIGHT_ENGINE_KING | RIGHT_ENGINE_QUEEN;
    const int rights = R == ChessRules ? bd.castling_at[bd.ply] : 0;
    if (R == ChessRules ? (rights & ENGINE_RIGHTS) != 0 : castle_rights != 0) {
      const int codes[2] = {engine_colour == 1 ? CASTLE_WK : CASTLE_BK,
                            engine_colour == 1 ? CASTLE_WQ : CASTLE_BQ};
      for (int k = 0; k < 2; ++k) {
        const int code = codes[k];
        if (R == ChessRules && !(rights & (k == 0 ? RIGHT_ENGINE_KING : RIGHT_ENGINE_QUEEN)))
          continue;
        if (!can_castle(code)) continue;
        make_castle(code);
        compute_hash_keys();
        if constexpr (R == ChessRules) {
          bd.castling_at[bd.ply + 1] = rights & ~ENGINE_RIGHTS;
          bd.en_passant_at[bd.ply + 1] = 0;
        }
        int s = search_black<R>(bd, tree, beta, alpha, material);
        legal_so_far();
        unmake_castle(code);
        bd.hash_key = entry_key;
        if (s > alpha) {
          bd.killer_from[bd.ply] = code;
          bd.killer_to[bd.ply] = code;
          alpha = s;
          if (s >= beta) {
            tt_store_white(node_key.lo, node_key.hi, code, code, alpha0, beta, s);
            return leave(s);
          }
          update_pv(code, code);
          best_f = code;
          best_t = code;
        }
      }
    }

    // 16. Quiet moves, generated by the poll, with futility pruning and late-move reductions.
    poll_during_search();
    const bool prune = ((d == 1 || d == 2) && material <= alpha - 200) ||
                       (d == 3 && material <= alpha - 500) || (d == 4 && material <= alpha - 900);
    if (prune) no_move_yet = 0;
    const int base = bd.ply * PLY_BLOCK;
    const int last = bd.move_top;
    for (int i = base; i <= last; ++i) {
      const int k = pick_best(bd, last);
      const int f = bd.move_from[k], t = bd.move_to[k];
      // An under-promotion (a marked to-value) changes the piece: it is never pruned so.
      if (prune && !(R == ChessRules && t > SQUARE_BITS) &&
          cannot_check(bd.board[f], t, bd.black_king_sq))
        continue;
      if ((f == hash_from && t == hash_to) || (f == killer_f && t == killer_t)) continue;
      const int h = bd.history[f * 128 + t];
      const MoveUndo u = make_search_move<White, R>(bd, f, t);
      int s;
      if (d >= 3 && tree.in_check[bd.ply] == 0 && h < 9500 && i >= base + 2 &&
          !(alpha == tree.root_alpha && beta == tree.root_beta)) {
        const int r_plies = h >= 1600 ? 1 : 2;
        bd.horizon -= r_plies;
        s = search_black<R>(bd, tree, beta, alpha, material);
        bd.horizon += r_plies;
        if (s > alpha) s = search_black<R>(bd, tree, beta, alpha, material);
      } else {
        s = search_black<R>(bd, tree, beta, alpha, material);
      }
      legal_so_far();
      white_score_if_legal<R>(bd, s, alpha, beta, in_line);
      unmake_move<White, R>(bd, u);
      if (raise(f, t, s, true, true)) return leave(s);
      if (search_stop != 0) break;
    }
  }

  // 17. Material that cannot win, stalemate, and the store.
  if (tree.in_check[bd.ply] == 0 && endgame_flag == 1) {
    const int v = material_verdict();
    if (v == 1) return leave(0);
    if (v == 2 && alpha > 0) alpha = 0;
    if (v == 3 && alpha < 0) alpha = 0;
  }
  if (no_move_yet == 1 && d > 0 && tree.in_check[bd.ply] == 0) return leave(0);
  if (alpha == alpha0) best_f = best_t = 0;
  tt_store_white(node_key.lo, node_key.hi, best_f, best_t, alpha0, beta, alpha);
  return leave(alpha);
}

template <Rules R>
int search_black(ThreadBoard& bd, SearchTree& tree, int beta, int alpha, int material) {
  // 1. Ply limit.
  if (bd.ply > 60) return alpha;
  // 2. Enter the node.
  ++bd.nodes;
  bd.white_takes_king = 0;
  bd.black_takes_king = 0;
  ++bd.ply;
  if (bd.ply > tree.deepest_ply) tree.deepest_ply = bd.ply;
  tree.pv_from[bd.ply][0] = 0;
  int ext = 0;
  auto leave = [&](int v) {
    bd.horizon -= ext;
    --bd.ply;
    return v;
  };

  // 3. White left its king in check: the position is illegal.
  if (tree.in_check[bd.ply - 1] == 1 && black_attacks(bd.white_king_sq))
    return leave(7 * bd.ply - 20000);

  // 4. Repetition on the current line, or a third time of a position of the game.
  const HashKey node_key = table_key<R>(bd, bd.ply);
  tree.key_history[bd.ply] = node_key;
  tree.in_check[bd.ply] = 0;
  if (repeats_on_line(tree, bd.ply, node_key) || repeats_in_game<R>(node_key, 2)) {
    tt_forget_black(node_key.lo, node_key.hi);
    tt_forget_white(tree.key_history[bd.ply - 1].lo, tree.key_history[bd.ply - 1].hi);
    return leave(0);
  }

  // 5. Check, and its extension unless far ahead in material.
  int no_move_yet = 1;
  if (tree.null_done[bd.ply - 1] == 0 && white_attacks(bd.black_king_sq)) {
    tree.in_check[bd.ply] = 1;
    no_move_yet = 0;
    ++bd.horizon;
    ext = 1;
    if (material > 500) {
      --bd.horizon;
      ext = 0;
    }
  }
  const int d = bd.horizon - bd.ply;

  // 6. Static cut-offs.
  if (d == 0 && material + 200 <= alpha) return leave(material);
  if (tree.in_check[bd.ply] == 0 && tree.null_done[bd.ply - 1] == 0) {
    if ((d == 1 && material + 200 <= alpha) || (d == 2 && material + 500 <= alpha) ||
        (d == 3 && material + 900 <= alpha))
      return leave(material);
  }

  // 7. (The learning table answers White-to-move positions only.)

  // 8. Transposition table.
  const int alpha0 = beta;
  int hash_from = 0, hash_to = 0;
  {
    int score = 0;
    const int bound = tt_probe<2>(bd, node_key.lo, node_key.hi, score, hash_from, hash_to);
    if (tables_answer(bd) && table_settles(bound, score, alpha, beta)) return leave(score);
  }

  // 9. Enhanced transposition cut-off: a child already known to stay at or below alpha.
  if (d >= 5) {
    gen_black_moves();
    if (bd.black_takes_king) return leave(7 * bd.ply - 20000);
    const int last = bd.black_move_top;
    for (int i = bd.ply * PLY_BLOCK; i <= last; ++i) {
      const MoveUndo u = make_search_move<Black, R>(bd, bd.move_from[i], bd.move_to[i]);
      ++bd.nodes;
      int value = 32000;
      const HashKey child_key = table_key<R>(bd, bd.ply + 1);
      if (repeats_on_line(tree, bd.ply + 1, child_key) || repeats_in_game<R>(child_key, 1)) {
        value = 0;
      } else if (tables_answer(bd)) {
        const int extra = black_attacks(bd.white_king_sq);
        ++bd.ply;
        bd.horizon += extra;
        int score = 0, f = 0, t = 0;
        const int bound = tt_probe<1>(bd, child_key.lo, child_key.hi, score, f, t);
        --bd.ply;
        bd.horizon -= extra;
        if (bound == BOUND_EXACT || (bound == BOUND_UPPER && score <= alpha) ||
            (bound == BOUND_LOWER && score >= beta))
          value = score;
      }
      unmake_move<Black, R>(bd, u);
      if (value <= alpha) return leave(value);
    }
  }

  // 10. Stand pat at the horizon.
  if (d == 0) {
    if (material + 200 <= alpha) return leave(material);
    if (material - 200 < beta) {
      const int s =
          material + evaluate(bd.hash_key.lo, bd.hash_key.hi, bd.pawn_key.lo, bd.pawn_key.hi);
      if (s <= alpha) return leave(s);
      if (s < beta) beta = s;
    }
  }

  // 11. Null move: White moves twice.
  if (tree.null_done[bd.ply - 1] == 0 && tree.in_check[bd.ply] == 0 && d >= 2 &&
      (endgame_flag == 0 || null_move_material<Black>(bd, d))) {
    const int r_plies = d >= 6 ? 3 : 2;
    tree.null_done[bd.ply] = 1;
    bd.horizon -= r_plies;
    if constexpr (R == ChessRules) {
      // Passing keeps the rights and leaves nothing to take en passant.
      bd.castling_at[bd.ply + 1] = bd.castling_at[bd.ply];
      bd.en_passant_at[bd.ply + 1] = 0;
    }
    const int r = d - r_plies >= 1 ? search_white<R>(bd, tree, alpha, alpha + 1, material)
                                   : quiesce_white<R>(bd, tree, alpha, alpha + 1, material);
    tree.null_done[bd.ply] = 0;
    bd.horizon += r_plies;
    if (r <= alpha) return leave(in_mate_band(r) ? alpha : r);
  }

  int best_f = 0, best_t = 0;
  bool in_line = true;  // the move just searched may enter the line (rules of chess)
  // The common update after a searched move; true on a cut-off (the caller returns s).
  auto lower = [&](int from, int to, int s, bool quiet, bool write_killer) {
    if (s >= beta) return false;
    beta = s;
    if (quiet) {
      if (write_killer) {
        bd.killer_from[bd.ply] = from;
        bd.killer_to[bd.ply] = to;
      }
      credit_history(from, to, d);
    }
    if (s <= alpha) {
      tt_store_black(node_key.lo, node_key.hi, from, to, alpha0, alpha, s);
      return true;
    }
    if (in_line) {
      update_pv(from, to);
    } else {
      tree.pv_from[bd.ply][0] = 0;
      in_line = true;
    }
    best_f = from;
    best_t = to;
    return false;
  };
  auto legal_so_far = [&] {
    if (no_move_yet == 1 && !white_attacks(bd.black_king_sq)) no_move_yet = 0;
  };

  // 12. Hash move.
  if (on_board(hash_from, hash_to) && black_move_check(hash_from, hash_to)) {
    if (bd.black_takes_king) return leave(7 * bd.ply - 20000);
    const Piece p = bd.board[hash_from];
    const Piece c = captured_code<Black, R>(bd, hash_from, hash_to);
    const MoveUndo u = make_search_move<Black, R>(bd, hash_from, hash_to);
    const int m = material - piece_value[c] + promotion_gain<Black, R>(p, hash_to);
    int s;
    if (d > 0) {
      s = search_white<R>(bd, tree, alpha, beta, m);
      legal_so_far();
    } else {
      s = m - 200 < beta ? quiesce_white<R>(bd, tree, alpha, beta, m) : m;
    }
    black_score_if_legal<R>(bd, s, beta, alpha, in_line);
    unmake_move<Black, R>(bd, u);
    if (lower(hash_from, hash_to, s, c == EMPTY, true)) return leave(s);
  }

  // 13. Captures and promotions.
  gen_black_captures();
  if (bd.black_takes_king) return leave(7 * bd.ply - 20000);
  {
    const int last = bd.black_move_top;
    for (int n = bd.ply * PLY_BLOCK; n <= last; ++n) {
      const int i = pick_best(bd, last);
      const int f = bd.move_from[i], t = bd.move_to[i];
      if (f == hash_from && t == hash_to) continue;
      const Piece p = bd.board[f];
      const Piece c = captured_code<Black, R>(bd, f, t);
      const MoveUndo u = make_search_move<Black, R>(bd, f, t);
      const int m = material - piece_value[c] + promotion_gain<Black, R>(p, t);
      int s;
      if (d > 0) {
        s = search_white<R>(bd, tree, alpha, beta, m);
        legal_so_far();
      } else {
        if (m - 200 >= beta) {
          unmake_move<Black, R>(bd, u);
          break;
        }
        // Every Black capture but a promotion is put to the exchange test, whatever the
        // values of capturer and captured.
        if (!(p == B_PAWN && square_of<R>(t) < 29) &&
            exchange_white(-1, 1, -exchange_value[c], square_of<R>(t)) > 0) {
          unmake_move<Black, R>(bd, u);
          continue;
        }
        s = quiesce_white<R>(bd, tree, alpha, beta, m);
      }
      black_score_if_legal<R>(bd, s, beta, alpha, in_line);
      unmake_move<Black, R>(bd, u);
      if (lower(f, t, s, false, true)) return leave(s);
    }
  }

  if (d > 0) {
    // 14. Killer, if it is still a quiet move of a Black piece.
    int killer_f = 0, killer_t = 0;
    const int kf = bd.killer_from[bd.ply], kt = bd.killer_to[bd.ply];
    // Under the rules of chess an under-promotion's to-value carries its mark above the square.
    const int kt_square = R == ChessRules ? kt & SQUARE_BITS : kt;
    if (kf != 0 && bd.board[kt_square] == EMPTY && kf != hash_from && kt != hash_to &&
        (bd.board[kf] & BLACK_BIT)) {
      bd.gen_from = kf;
      bd.black_takes_king = 0;
      bd.black_move_top = bd.ply * PLY_BLOCK;
      quiet_black_piece();
      bool found = false;
      for (int i = bd.ply * PLY_BLOCK; i < bd.black_move_top; ++i)
        if (bd.move_to[i] == kt) found = true;
      if (found) {
        const MoveUndo u = make_search_move<Black, R>(bd, kf, kt);
        int s = search_white<R>(bd, tree, alpha, beta, material);
        legal_so_far();
        black_score_if_legal<R>(bd, s, beta, alpha, in_line);
        unmake_move<Black, R>(bd, u);
        killer_f = kf;
        killer_t = kt;
        if (lower(kf, kt, s, true, false)) return leave(s);
      }
    }

    // 15. Black castles only under the rules of chess, by the rights of this ply, king side
    // first.
    if constexpr (R == ChessRules) {
      constexpr int OPP_RIGHTS = RIGHT_OPP_KING | RIGHT_OPP_QUEEN;
      const int rights = bd.castling_at[bd.ply];
      const HashKey entry_key = bd.hash_key;
      const int king_side = opponent_king_side_castle();
      for (int k = 0; k < 2 && (rights & OPP_RIGHTS) != 0; ++k) {
        const int code = king_side + k;
        if (!(rights & (k == 0 ? RIGHT_OPP_KING : RIGHT_OPP_QUEEN)) || !can_opponent_castle(code))
          continue;
        make_opponent_castle(code);
        compute_hash_keys();
        bd.castling_at[bd.ply + 1] = rights & ~OPP_RIGHTS;
        bd.en_passant_at[bd.ply + 1] = 0;
        int s = search_white<R>(bd, tree, alpha, beta, material);
        legal_so_far();
        unmake_opponent_castle(code);
        bd.hash_key = entry_key;
        if (s < beta) {
          beta = s;
          if (s <= alpha) {
            tt_store_black(node_key.lo, node_key.hi, code, code, alpha0, alpha, s);
            return leave(s);
          }
          update_pv(code, code);
          best_f = code;
          best_t = code;
        }
      }
    }

    // 16. Quiet moves, with futility pruning and late-move reductions.
    gen_black_quiet();
    const bool prune = ((d == 1 || d == 2) && material >= beta + 200) ||
                       (d == 3 && material >= beta + 500) || (d == 4 && material >= beta + 900);
    if (prune) no_move_yet = 0;
    const int base = bd.ply * PLY_BLOCK;
    const int last = bd.black_move_top;
    for (int i = base; i <= last; ++i) {
      const int k = pick_best(bd, last);
      const int f = bd.move_from[k], t = bd.move_to[k];
      // An under-promotion (a marked to-value) changes the piece: it is never pruned so.
      if (prune && !(R == ChessRules && t > SQUARE_BITS) &&
          cannot_check(bd.board[f], t, bd.white_king_sq))
        continue;
      if ((f == hash_from && t == hash_to) || (f == killer_f && t == killer_t)) continue;
      const int h = bd.history[f * 128 + t];
      const MoveUndo u = make_search_move<Black, R>(bd, f, t);
      int s;
      if (d >= 3 && tree.in_check[bd.ply] == 0 && h < 9500 && i >= base + 2 &&
          !(beta == tree.root_beta && alpha == tree.root_alpha)) {
        const int r_plies = h >= 1600 ? 1 : 2;
        bd.horizon -= r_plies;
        s = search_white<R>(bd, tree, alpha, beta, material);
        bd.horizon += r_plies;
        if (s < beta) s = search_white<R>(bd, tree, alpha, beta, material);
      } else {
        s = search_white<R>(bd, tree, alpha, beta, material);
      }
      legal_so_far();
      black_score_if_legal<R>(bd, s, beta, alpha, in_line);
      unmake_move<Black, R>(bd, u);
      if (lower(f, t, s, true, true)) return leave(s);
      if (search_stop != 0) break;
    }
  }

  // 17. Material that cannot win, stalemate, and the store.
  if (tree.in_check[bd.ply] == 0 && endgame_flag == 1) {
    const int v = material_verdict();
    if (v == 1) return leave(0);
    if (v == 2 && beta > 0) beta = 0;
    if (v == 3 && beta < 0) beta = 0;
  }
  if (no_move_yet == 1 && d > 0 && tree.in_check[bd.ply] == 0) return leave(0);
  if (beta == alpha0) best_f = best_t = 0;
  tt_store_black(node_key.lo, node_key.hi, best_f, best_t, alpha0, alpha, beta);
  return leave(beta);
}

template int search_white<EngineRules>(ThreadBoard&, SearchTree&, int, int, int);
template int search_white<ChessRules>(ThreadBoard&, SearchTree&, int, int, int);
template int search_black<EngineRules>(ThreadBoard&, SearchTree&, int, int, int);
template int search_black<ChessRules>(ThreadBoard&, SearchTree&, int, int, int);

int search_white(int alpha, int beta, int material) {
  ThreadBoard& bd = this_thread_board();
  SearchTree& tree = this_thread_tree();
  return real_rules ? search_white<ChessRules>(bd, tree, alpha, beta, material)
                    : search_white<EngineRules>(bd, tree, alpha, beta, material);
}

int search_black(int beta, int alpha, int material) {
  ThreadBoard& bd = this_thread_board();
  SearchTree& tree = this_thread_tree();
  return real_rules ? search_black<ChessRules>(bd, tree, beta, alpha, material)
                    : search_black<EngineRules>(bd, tree, beta, alpha, material);
}

}  // namespace tolvane
