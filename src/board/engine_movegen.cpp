#include "board/engine_movegen.h"

#include "board/setup.h"
#include "board/thread_board.h"
#include "core/state.h"

namespace tolvane {

namespace {

// Sliders: along each direction, every square up to and including the first occupied one.
template <Side S, int N>
inline void slide(ThreadBoard& bd, const int (&steps)[N]) {
  const Square from = bd.gen_from;
#pragma GCC unroll 8
  for (int step : steps) {
    bd.gen_to = from + step;
    while (!try_square<S>(bd)) bd.gen_to += step;
  }
}

// Knight and king: each target in order.
template <Side S, int N>
inline void jump(ThreadBoard& bd, const int (&steps)[N]) {
  const Square from = bd.gen_from;
#pragma GCC unroll 8
  for (int step : steps) {
    bd.gen_to = from + step;
    try_square<S>(bd);
  }
}

// Quiet sliders: the empty squares of each direction up to the first occupied one.
template <Side S, int N>
inline void slide_quiet(ThreadBoard& bd, const int (&steps)[N]) {
  const Square from = bd.gen_from;
#pragma GCC unroll 8
  for (int step : steps) {
    for (bd.gen_to = from + step; bd.board[bd.gen_to] == EMPTY; bd.gen_to += step)
      add_quiet_move<S>(bd);
  }
}

// Quiet jumps: each empty target in order.
template <Side S, int N>
inline void jump_quiet(ThreadBoard& bd, const int (&steps)[N]) {
  const Square from = bd.gen_from;
#pragma GCC unroll 8
  for (int step : steps) {
    bd.gen_to = from + step;
    if (bd.board[bd.gen_to] == EMPTY) add_quiet_move<S>(bd);
  }
}

// The double step of a pawn on s whose single step s + forward is empty. Under the engine's
// own rules White's pawn on its second rank steps twice only when no Black pawn stands beside
// the target square: without en passant such a step could slip past a pawn that would
// otherwise have taken it. Black's double step, and White's under the rules of chess, have
// no such restriction.
template <Side S>
inline bool double_step_allowed(ThreadBoard& bd, Square s) {
  constexpr int forward = SideTraits<S>::forward;
  if constexpr (S == White) {
    return s <= 38 && bd.board[s + 20] == EMPTY &&
           ((bd.board[s + 19] != B_PAWN && bd.board[s + 21] != B_PAWN) || real_rules);
  } else {
    return s >= 81 && bd.board[s + 2 * forward] == EMPTY;
  }
}

// Full pawn generator: the captures toward file +1 then file -1 (White s+11, s+9; Black
// s-9, s-11), then the single step, then the double step. Steps onto the last rank are
// ordinary moves here; the queen appears when the move is made. Under the rules of chess a
// pawn also takes en passant, and promotes to each of the four pieces.
template <Side S>
inline void gen_pawn(ThreadBoard& bd) {
  constexpr int forward = SideTraits<S>::forward;
  const Square s = bd.gen_from;
  if (before_last_rank<S>(s) && real_rules) {
    add_real_promotions<S, 0>(bd, s);
    return;
  }
  bd.gen_to = s + forward + 1;
  add_capture<S>(bd);
  bd.gen_to = s + forward - 1;
  add_capture<S>(bd);
  if (on_en_passant_rank<S>(s) && real_rules) add_en_passant<S>(bd, s);
  bd.gen_to = s + forward;
  if (bd.board[bd.gen_to] != EMPTY) return;
  add_quiet_move<S>(bd);
  if (double_step_allowed<S>(bd, s)) {
    bd.gen_to = s + 2 * forward;
    add_quiet_move<S>(bd);
  }
}

// Quiet pawn generator: single and double steps, none from the rank before promotion (the
// capture generators own promotion steps).
template <Side S>
inline void quiet_pawn(ThreadBoard& bd) {
  constexpr int forward = SideTraits<S>::forward;
  const Square s = bd.gen_from;
  if constexpr (S == White) {
    if (s > 79) return;
  } else {
    if (s < 41) return;
  }
  bd.gen_to = s + forward;
  if (bd.board[bd.gen_to] != EMPTY) return;
  add_quiet_move<S>(bd);
  if (double_step_allowed<S>(bd, s)) {
    bd.gen_to = s + 2 * forward;
    add_quiet_move<S>(bd);
  }
}

template <Side S>
void gen_piece() {
  ThreadBoard& bd = this_thread_board();
  using T = SideTraits<S>;
  switch (bd.board[bd.gen_from]) {
    case T::pawn:
      gen_pawn<S>(bd);
      break;
    case T::rook:
      slide<S>(bd, ROOK_STEPS);
      break;
    case T::knight:
      jump<S>(bd, KNIGHT_STEPS);
      break;
    case T::bishop:
      slide<S>(bd, BISHOP_STEPS);
      break;
    case T::queen:
      slide<S>(bd, QUEEN_STEPS);
      break;
    case T::king:
      jump<S>(bd, KING_STEPS);
      break;
    default:
      break;
  }
}

template <Side S>
void quiet_piece() {
  ThreadBoard& bd = this_thread_board();
  using T = SideTraits<S>;
  switch (bd.board[bd.gen_from]) {
    case T::pawn:
      quiet_pawn<S>(bd);
      break;
    case T::rook:
      slide_quiet<S>(bd, ROOK_STEPS);
      break;
    case T::knight:
      jump_quiet<S>(bd, KNIGHT_STEPS);
      break;
    case T::bishop:
      slide_quiet<S>(bd, BISHOP_STEPS);
      break;
    case T::queen:
      slide_quiet<S>(bd, QUEEN_STEPS);
      break;
    case T::king:
      jump_quiet<S>(bd, KING_STEPS);
      break;
    default:
      break;
  }
}

}  // namespace

void gen_white_moves() { generation_pass<White, gen_piece<White>, true>(bd); }
void gen_black_moves() { generation_pass<Black, gen_piece<Black>, true>(bd); }
void gen_white_quiet() { generation_pass<White, quiet_piece<White>, false>(bd); }
void gen_black_quiet() { generation_pass<Black, quiet_piece<Black>, false>(bd); }

void gen_white_piece() { gen_piece<White>(); }
void gen_black_piece() { gen_piece<Black>(); }
void quiet_white_piece() { quiet_piece<White>(); }
void quiet_black_piece() { quiet_piece<Black>(); }

void gen_white_pawn() { gen_pawn<White>(bd); }
void gen_white_rook() { slide<White>(bd, ROOK_STEPS); }
void gen_white_knight() { jump<White>(bd, KNIGHT_STEPS); }
void gen_white_bishop() { slide<White>(bd, BISHOP_STEPS); }
void gen_white_queen() { slide<White>(bd, QUEEN_STEPS); }
void gen_white_king() { jump<White>(bd, KING_STEPS); }
void gen_black_pawn() { gen_pawn<Black>(bd); }
void gen_black_rook() { slide<Black>(bd, ROOK_STEPS); }
void gen_black_knight() { jump<Black>(bd, KNIGHT_STEPS); }
void gen_black_bishop() { slide<Black>(bd, BISHOP_STEPS); }
void gen_black_queen() { slide<Black>(bd, QUEEN_STEPS); }
void gen_black_king() { jump<Black>(bd, KING_STEPS); }

void quiet_white_pawn() { quiet_pawn<White>(bd); }
void quiet_white_rook() { slide_quiet<White>(bd, ROOK_STEPS); }
void quiet_white_knight() { jump_quiet<White>(bd, KNIGHT_STEPS); }
void quiet_white_bishop() { slide_quiet<White>(bd, BISHOP_STEPS); }
void quiet_white_queen() { slide_quiet<White>(bd, QUEEN_STEPS); }
void quiet_white_king() { jump_quiet<White>(bd, KING_STEPS); }
void quiet_black_pawn() { quiet_pawn<Black>(bd); }
void quiet_black_rook() { slide_quiet<Black>(bd, ROOK_STEPS); }
void quiet_black_knight() { jump_quiet<Black>(bd, KNIGHT_STEPS); }
void quiet_black_bishop() { slide_quiet<Black>(bd, BISHOP_STEPS); }
void quiet_black_queen() { slide_quiet<Black>(bd, QUEEN_STEPS); }
void quiet_black_king() { jump_quiet<Black>(bd, KING_STEPS); }

}  // namespace tolvane
