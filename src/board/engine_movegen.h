// Pseudo-legal move generation into the current ply's block of the move stack: the full
// generation passes of both sides, the per-piece generators, the quiet-move generators and
// quiet passes, and the adders and pass driver that the capture generators share.
//
// Moves are pseudo-legal: a move that leaves the mover's king attacked is generated, and the
// opponent's generators find it one ply later by raising their king-capture flag.
//
// Block bound: a ply's block has PLY_BLOCK slots, but the generators never fill more than
// BLOCK_MOVES of them (offsets 0..BLOCK_MOVES-1). Once a block holds BLOCK_MOVES moves,
// further moves are written into the scratch slot at offset BLOCK_MOVES and dropped, while
// the generators keep scanning, so the king-capture flag stays exact. The slots after the
// scratch slot stay free for the root's two castling moves and pick_best's sentinel, so
// nothing ever spills into the next ply's block.
#pragma once

#include <initializer_list>

#include "board/board.h"
#include "board/move_order.h"
#include "board/setup.h"
#include "board/side.h"
#include "board/thread_board.h"

namespace tolvane {

constexpr int BLOCK_MOVES = 125;  // most moves a generator keeps in one ply's block

// Generation passes: every pseudo-legal move of the side at `ply`; on return the side's
// counter holds the index of the last move (ply * 128 - 1 when none), and a set king-capture
// flag means the list is incomplete and the previous move was illegal.
void gen_white_moves();
void gen_black_moves();

// Full generators of the piece on gen_from, appending at the side's counter and leaving it
// one past the last move.
void gen_white_pawn();
void gen_white_rook();
void gen_white_knight();
void gen_white_bishop();
void gen_white_queen();
void gen_white_king();
void gen_black_pawn();
void gen_black_rook();
void gen_black_knight();
void gen_black_bishop();
void gen_black_queen();
void gen_black_king();

// Quiet-move generators (moves to empty squares, no promotion steps), same convention.
void quiet_white_pawn();
void quiet_white_rook();
void quiet_white_knight();
void quiet_white_bishop();
void quiet_white_queen();
void quiet_white_king();
void quiet_black_pawn();
void quiet_black_rook();
void quiet_black_knight();
void quiet_black_bishop();
void quiet_black_queen();
void quiet_black_king();

// Quiet-move passes with the pass conventions of the generation passes; they never stop
// early, since a quiet move cannot reach a king.
void gen_black_quiet();
void gen_white_quiet();

// The full (or quiet) generator for whatever piece of the side stands on gen_from; nothing
// for an empty square or a piece of the other side. For the single-move checks.
void gen_white_piece();
void gen_black_piece();
void quiet_white_piece();
void quiet_black_piece();

// ---- Adders and pass driver shared with the capture generators ----

// Direction orders, the same for both sides.
inline constexpr int ROOK_STEPS[4] = {10, 1, -1, -10};
inline constexpr int BISHOP_STEPS[4] = {11, -9, -11, 9};
inline constexpr int QUEEN_STEPS[8] = {10, 1, -1, -10, 11, -9, -11, 9};
inline constexpr int KNIGHT_STEPS[8] = {8, -8, 12, -12, 19, -19, 21, -21};
inline constexpr int KING_STEPS[8] = {9, 10, 11, 1, -9, -10, -11, -1};

// Writes one move at the side's counter. The counter stops at offset BLOCK_MOVES of its
// block, so that further moves only overwrite the scratch slot there.
template <Side S>
inline void push_move(ThreadBoard& bd, int from, int to, int score) {
  int& top = SideTraits<S>::top(bd);
  bd.move_from[top] = from;
  bd.move_to[top] = to;
  bd.move_score[top] = score;
  top += (top & (PLY_BLOCK - 1)) != BLOCK_MOVES;
}

// Adds gen_from -> gen_to as a quiet move scored by its history credit.
template <Side S>
inline void add_quiet_move(ThreadBoard& bd) {
  push_move<S>(bd, bd.gen_from, bd.gen_to, bd.history[bd.gen_from * 128 + bd.gen_to]);
}

// Adds gen_from -> gen_to if it takes an enemy piece other than the king; a reachable enemy
// king raises the side's king-capture flag instead. Own pieces, empty and border cells add
// nothing.
template <Side S>
inline void add_capture(ThreadBoard& bd) {
  using T = SideTraits<S>;
  const Piece victim = bd.board[bd.gen_to];
  if (!(victim & T::enemy_bit)) return;
  if (bd.gen_to == T::enemy_king_sq(bd)) {
    T::takes_king(bd) = 1;
    return;
  }
  push_move<S>(bd, bd.gen_from, bd.gen_to, capture_score[bd.board[bd.gen_from] * 32 + victim]);
}

// Examines gen_to: an empty square is added as a quiet move (result 0); anything else is
// offered to add_capture (result 1: the line ends there).
template <Side S>
inline int try_square(ThreadBoard& bd) {
  if (bd.board[bd.gen_to] == EMPTY) {
    add_quiet_move<S>(bd);
    return 0;
  }
  add_capture<S>(bd);
  return 1;
}

// ---- The rules of chess (real_rules on): read only for a pawn on its fifth rank (en
// passant), on the rank before the last (promotions) and for White's double step ----

// True for a pawn of side S on the rank from which it can take en passant.
template <Side S>
constexpr bool on_en_passant_rank(Square s) {
  if constexpr (S == White) {
    return s > 60 && s < 69;
  } else {
    return s > 50 && s < 59;
  }
}

// True for a pawn of side S on the rank before its last.
template <Side S>
constexpr bool before_last_rank(Square s) {
  if constexpr (S == White) {
    return s > 80 && s < 89;
  } else {
    return s > 30 && s < 39;
  }
}

// The capture en passant of the pawn on s, when the square it passes over is the one the
// opponent's double step left at this ply; ordered as a pawn taking a pawn.
template <Side S>
inline void add_en_passant(ThreadBoard& bd, Square s) {
  using T = SideTraits<S>;
  const Square ep = bd.en_passant_at[bd.ply];
  if (ep != 0 && (ep == s + T::forward + 1 || ep == s + T::forward - 1))
    push_move<S>(bd, s, ep, capture_score[T::pawn * 32 + SideTraits<T::other>::pawn]);
}

// After the queen promotion from -> to written in the slot before the counter, the knight,
// rook and bishop promotions of the same pawn, each ordered just after the one before.
template <Side S>
inline void add_under_promotions(ThreadBoard& bd, Square from, Square to) {
  const int score = bd.move_score[SideTraits<S>::top(bd) - 1];
  push_move<S>(bd, from, to + UNDER_KNIGHT, score - 1);
  push_move<S>(bd, from, to + UNDER_ROOK, score - 2);
  push_move<S>(bd, from, to + UNDER_BISHOP, score - 3);
}

// The moves of a pawn of side S on the rank before its last under the rules of chess: each
// capture and then the step, every one as a queen promotion followed by the three others.
// The step scores PromotionStep (the capture generator's fixed score) or, when that is 0,
// its history credit as a quiet move.
template <Side S, int PromotionStep>
inline void add_real_promotions(ThreadBoard& bd, Square s) {
  using T = SideTraits<S>;
  for (const int side_step : {T::forward + 1, T::forward - 1}) {
    bd.gen_to = s + side_step;
    const int before = T::top(bd);
    add_capture<S>(bd);
    if (T::top(bd) != before) add_under_promotions<S>(bd, s, bd.gen_to);
  }
  bd.gen_to = s + T::forward;
  if (bd.board[bd.gen_to] != EMPTY) return;
  if constexpr (PromotionStep != 0) {
    push_move<S>(bd, s, bd.gen_to, PromotionStep);
  } else {
    add_quiet_move<S>(bd);
  }
  add_under_promotions<S>(bd, s, bd.gen_to);
}

// One pass over the side's piece list: the counter starts at the ply's block, each listed
// square is generated once (gen_visited), `generate` is called for the piece on gen_from,
// and, when StopOnKing, the walk ends after the piece that raised the king-capture flag.
// The counter is left at the last move written and the marks are cleared.
template <Side S, void (*generate)(), bool StopOnKing>
inline void generation_pass(ThreadBoard& bd) {
  using T = SideTraits<S>;
  T::top(bd) = bd.ply * PLY_BLOCK;
  T::takes_king(bd) = 0;
  Square* const first = T::pieces(bd);
  Square* const end = T::pieces_end(bd);
  for (Square* entry = first; entry != end; ++entry) {
    const Square s = *entry;
    bd.gen_from = s;
    if (bd.gen_visited[s]) continue;
    bd.gen_visited[s] = 1;
    generate();
    if (StopOnKing && T::takes_king(bd)) break;
  }
  --T::top(bd);
  for (Square* entry = first; entry != end; ++entry) bd.gen_visited[*entry] = 0;
}

}  // namespace tolvane
