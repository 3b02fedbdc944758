#include "search/mate_line.h"

#include "board/board.h"
#include "board/engine_attacks.h"
#include "board/engine_movegen.h"
#include "board/make_move.h"
#include "board/side.h"
#include "board/thread_board.h"
#include "core/mate_score.h"
#include "core/state.h"
#include "hash/keys.h"
#include "search/ordering.h"
#include "search/search_state.h"

namespace tolvane {

int moves_to_mate(int score) {
  if (score > 8000 && score < 10000 && (10000 - score) % MATE_PLY_STEP == 0) {
    const int taken_at = (10000 - score) / MATE_PLY_STEP;
    return taken_at % 2 == 1 && taken_at >= 3 ? taken_at - 2 : 0;
  }
  if (score < -8000 && score > -20000 && (score + 20000) % MATE_PLY_STEP == 0) {
    const int taken_at = (score + 20000) / MATE_PLY_STEP;
    return taken_at % 2 == 0 && taken_at >= 4 ? taken_at - 2 : 0;
  }
  return 0;
}

namespace {

// One move of the line as played: an ordinary move's undo record, or a castling with the
// keys to put back.
struct Played {
  bool castle;
  int code;
  MoveUndo undo;
  HashKey hash, pawn;
};

// True when the side to move (White when white_to_move) has no move that leaves its king
// safe; the moves are generated into the block of the current ply (under the rules of chess
// with the en passant square of that ply, every promotion, and no castling: a king in check
// cannot castle).
template <Rules R>
bool no_saving_move(bool white_to_move) {
  if (white_to_move) {
    gen_white_moves();
    const int last = bd.move_top;
    for (int i = bd.ply * PLY_BLOCK; i <= last; ++i) {
      const MoveUndo u = make_move<White, R>(bd.move_from[i], bd.move_to[i]);
      const bool safe = !black_attacks(bd.white_king_sq);
      unmake_move<White, R>(u);
      if (safe) return false;
    }
  } else {
    gen_black_moves();
    const int last = bd.black_move_top;
    for (int i = bd.ply * PLY_BLOCK; i <= last; ++i) {
      const MoveUndo u = make_move<Black, R>(bd.move_from[i], bd.move_to[i]);
      const bool safe = !white_attacks(bd.black_king_sq);
      unmake_move<Black, R>(u);
      if (safe) return false;
    }
  }
  return true;
}

}  // namespace

bool line_shows_mate(int score) { return line_shows_mate(score, tree.pv_from[1], tree.pv_to[1]); }

namespace {

// line_shows_mate under rules R. Under the rules of chess the line is played one ply deeper
// at each move, so that each move finds the castling rights and en passant square the move
// before it left (a move made at ply p writes those of p + 1), and either side may castle.
template <Rules R>
bool line_shows_mate_by(int score, const int* line_from, const int* line_to) {
  const int moves = moves_to_mate(score);
  if (moves == 0 || moves >= PV_LENGTH) return false;
  const int saved_ply = bd.ply;
  Played played[PV_LENGTH];
  int n = 0;
  bool shown = true;
  for (; n < moves; ++n) {
    const int from = line_from[n], to = line_to[n];
    const bool white = n % 2 == 0;
    if (from == 0) {
      shown = false;
      break;
    }
    if constexpr (R == ChessRules) bd.ply = saved_ply + n;
    Played& p = played[n];
    p.castle = from > 128 || (R == ChessRules && from >= CASTLE_OPP_FIRST &&
                              from <= CASTLE_OPP_LAST);
    p.code = from;
    p.hash = bd.hash_key;
    p.pawn = bd.pawn_key;
    if (p.castle) {
      if (white != (from > 128)) {
        shown = false;
        break;
      }
      if (white) {
        make_castle(from);
      } else {
        make_opponent_castle(from);
      }
      compute_hash_keys();
      if constexpr (R == ChessRules) {
        bd.castling_at[bd.ply + 1] =
            bd.castling_at[bd.ply] &
            ~(white ? RIGHT_ENGINE_KING | RIGHT_ENGINE_QUEEN : RIGHT_OPP_KING | RIGHT_OPP_QUEEN);
        bd.en_passant_at[bd.ply + 1] = 0;
      }
    } else if (white) {
      p.undo = make_move<White, R>(from, to);
    } else {
      p.undo = make_move<Black, R>(from, to);
    }
    if (white ? black_attacks(bd.white_king_sq) : white_attacks(bd.black_king_sq)) {
      ++n;
      shown = false;
      break;
    }
  }
  if (shown) {
    // The side to move after the last move is the mated one.
    const bool white_to_move = moves % 2 == 0;
    bd.ply = R == ChessRules ? saved_ply + moves : 2;  // any block but the root list's
    shown = (white_to_move ? black_attacks(bd.white_king_sq) : white_attacks(bd.black_king_sq)) &&
            no_saving_move<R>(white_to_move);
  }
  while (n > 0) {
    --n;
    const Played& p = played[n];
    if (p.castle) {
      if (p.code > 128) {
        unmake_castle(p.code);
      } else {
        unmake_opponent_castle(p.code);
      }
    } else if (n % 2 == 0) {
      unmake_move<White, R>(p.undo);
    } else {
      unmake_move<Black, R>(p.undo);
    }
    bd.hash_key = p.hash;
    bd.pawn_key = p.pawn;
  }
  bd.ply = saved_ply;
  return shown;
}

}  // namespace

bool line_shows_mate(int score, const int* line_from, const int* line_to) {
  return real_rules ? line_shows_mate_by<ChessRules>(score, line_from, line_to)
                    : line_shows_mate_by<EngineRules>(score, line_from, line_to);
}

}  // namespace tolvane
