#include "board/captures.h"

#include <cstdint>

#include "board/engine_movegen.h"
#include "board/setup.h"
#include "board/square_set.h"
#include "board/thread_board.h"
#include "core/state.h"

namespace tolvane {

namespace {

// Sliders: skip the empty squares of each direction and offer the first occupied one.
template <Side S, int N>
inline void slide_captures(ThreadBoard& bd, const int (&steps)[N]) {
  const Square from = bd.gen_from;
  for (int step : steps) {
    bd.gen_to = from + step;
    while (bd.board[bd.gen_to] == EMPTY) bd.gen_to += step;
    add_capture<S>(bd);
  }
}

// Knight and king: offer each target in order.
template <Side S, int N>
inline void jump_captures(ThreadBoard& bd, const int (&steps)[N]) {
  const Square from = bd.gen_from;
  for (int step : steps) {
    bd.gen_to = from + step;
    add_capture<S>(bd);
  }
}

// Pawn: the two captures (toward file +1 first), then, from the rank before the last, the
// step onto an empty last-rank square as a promotion. Under the rules of chess a pawn also
// takes en passant, and each promotion comes as all four pieces, the queen first.
template <Side S>
inline void pawn_captures(ThreadBoard& bd) {
  constexpr int forward = SideTraits<S>::forward;
  const Square s = bd.gen_from;
  if (before_last_rank<S>(s) && real_rules) {
    add_real_promotions<S, PROMOTION_SCORE>(bd, s);
    return;
  }
  bd.gen_to = s + forward + 1;
  add_capture<S>(bd);
  bd.gen_to = s + forward - 1;
  add_capture<S>(bd);
  if (on_en_passant_rank<S>(s) && real_rules) add_en_passant<S>(bd, s);
  bool promotes;
  if constexpr (S == White) {
    promotes = s >= 81;
  } else {
    promotes = s <= 39;
  }
  bd.gen_to = s + forward;
  if (promotes && bd.board[bd.gen_to] == EMPTY) push_move<S>(bd, s, bd.gen_to, PROMOTION_SCORE);
}

// Inlined into the capture pass, which calls it for every piece of the list.
template <Side S>
[[gnu::always_inline]] inline void piece_captures() {
  ThreadBoard& bd = this_thread_board();
  using T = SideTraits<S>;
  switch (bd.board[bd.gen_from]) {
    case T::pawn:
      pawn_captures<S>(bd);
      break;
    case T::rook:
      slide_captures<S>(bd, ROOK_STEPS);
      break;
    case T::knight:
      jump_captures<S>(bd, KNIGHT_STEPS);
      break;
    case T::bishop:
      slide_captures<S>(bd, BISHOP_STEPS);
      break;
    case T::queen:
      slide_captures<S>(bd, QUEEN_STEPS);
      break;
    case T::king:
      jump_captures<S>(bd, KING_STEPS);
      break;
    default:
      break;
  }
}

// The state of one capture pass kept in locals (registers) instead of the globals that the
// per-piece generators above go through: the side's counter, its king-capture flag and the
// last square examined (what they leave in gen_to).
struct CapturePass {
  int top;
  int takes_king;
  Square to;
};

// add_capture for the piece `attacker` on from and the square to, on the pass's locals.
template <Side S>
[[gnu::always_inline]] inline void offer_capture(CapturePass& g, Square from, Piece attacker,
                                                 Square to, Square enemy_king) {
  ThreadBoard& bd = this_thread_board();
  const Piece victim = bd.board[to];
  if (!(victim & SideTraits<S>::enemy_bit)) return;
  if (to == enemy_king) {
    g.takes_king = 1;
    return;
  }
  const int top = g.top;
  bd.move_from[top] = from;
  bd.move_to[top] = to;
  bd.move_score[top] = capture_score[attacker * 32 + victim];
  g.top = top + ((top & (PLY_BLOCK - 1)) != BLOCK_MOVES);
}

// slide_captures, jump_captures and pawn_captures for the piece p of side S on from, in their
// order of directions and targets, on the pass's locals.
// True when Steps... are the directions of steps, in their order.
template <int... Steps, int N>
constexpr bool same_steps(const int (&steps)[N]) {
  constexpr int mine[] = {Steps...};
  if (sizeof...(Steps) != N) return false;
  for (int i = 0; i < N; ++i)
    if (mine[i] != steps[i]) return false;
  return true;
}
static_assert(same_steps<10, 1, -1, -10>(ROOK_STEPS));
static_assert(same_steps<11, -9, -11, 9>(BISHOP_STEPS));
static_assert(same_steps<10, 1, -1, -10, 11, -9, -11, 9>(QUEEN_STEPS));

// A slider's walks end on the squares ray_end finds from the pass's occupied squares, in the
// order of ROOK_STEPS, BISHOP_STEPS or QUEEN_STEPS as the pass gives them.
template <Side S, int... Steps>
[[gnu::always_inline]] inline void slide_pass(CapturePass& g, Square from, Piece p,
                                              std::uint64_t occupied, Square enemy_king) {
  Square to = from;
  ((to = ray_end<Steps>(from, occupied), offer_capture<S>(g, from, p, to, enemy_king)), ...);
  g.to = to;
}

template <Side S, int N>
[[gnu::always_inline]] inline void jump_pass(CapturePass& g, Square from, Piece p,
                                             const int (&steps)[N], Square enemy_king) {
#pragma GCC unroll 8
  for (const int step : steps) offer_capture<S>(g, from, p, from + step, enemy_king);
  g.to = from + steps[N - 1];
}

template <Side S>
[[gnu::always_inline]] inline void pawn_pass(CapturePass& g, Square from, Square enemy_king) {
  ThreadBoard& bd = this_thread_board();
  using T = SideTraits<S>;
  constexpr int forward = T::forward;
  // Under the rules of chess, a pawn that may take en passant or promote is generated by
  // pawn_captures itself, through the globals.
  if (real_rules && (before_last_rank<S>(from) || on_en_passant_rank<S>(from))) {
    bd.gen_from = from;
    bd.gen_to = g.to;
    T::top(bd) = g.top;
    T::takes_king(bd) = g.takes_king;
    pawn_captures<S>(bd);
    g.to = bd.gen_to;
    g.top = T::top(bd);
    g.takes_king = T::takes_king(bd);
    return;
  }
  constexpr Piece pawn = T::pawn;
  offer_capture<S>(g, from, pawn, from + forward + 1, enemy_king);
  offer_capture<S>(g, from, pawn, from + forward - 1, enemy_king);
  const Square to = from + forward;
  g.to = to;
  const bool promotes = S == White ? from >= 81 : from <= 39;
  if (promotes && bd.board[to] == EMPTY) {
    const int top = g.top;
    bd.move_from[top] = from;
    bd.move_to[top] = to;
    bd.move_score[top] = PROMOTION_SCORE;
    g.top = top + ((top & (PLY_BLOCK - 1)) != BLOCK_MOVES);
  }
}

// The capture pass: what generation_pass<S, piece_captures<S>, true> computes (the same moves
// in the same slots, the same counter, flag, gen_from and gen_to at the end), with its state
// in locals and the squares already generated marked in a word of square bits instead of
// gen_visited (which it leaves untouched, clear as the pass found it).
template <Side S>
void capture_pass() {
  ThreadBoard& bd = this_thread_board();
  using T = SideTraits<S>;
  CapturePass g{bd.ply * PLY_BLOCK, 0, bd.gen_to};
  const Square enemy_king = T::enemy_king_sq(bd);
  const Square* const end = T::pieces_end(bd);
  Square from = bd.gen_from;
  std::uint64_t done = 0;
  const std::uint64_t occupied = occupied_squares(bd);  // the pass changes no cell
  for (const Square* e = T::pieces(bd); e != end; ++e) {
    from = *e;
    const std::uint64_t bit = square_bit.v[from];
    if (done & bit) continue;
    done |= bit;
    const Piece p = bd.board[from];
    switch (p) {
      case T::pawn:
        pawn_pass<S>(g, from, enemy_king);
        break;
      case T::rook:
        slide_pass<S, 10, 1, -1, -10>(g, from, p, occupied, enemy_king);
        break;
      case T::knight:
        jump_pass<S>(g, from, p, KNIGHT_STEPS, enemy_king);
        break;
      case T::bishop:
        slide_pass<S, 11, -9, -11, 9>(g, from, p, occupied, enemy_king);
        break;
      case T::queen:
        slide_pass<S, 10, 1, -1, -10, 11, -9, -11, 9>(g, from, p, occupied, enemy_king);
        break;
      case T::king:
        jump_pass<S>(g, from, p, KING_STEPS, enemy_king);
        break;
      default:
        break;
    }
    if (g.takes_king) break;
  }
  bd.gen_from = from;
  bd.gen_to = g.to;
  T::top(bd) = g.top - 1;
  T::takes_king(bd) = g.takes_king;
}

}  // namespace

void gen_white_captures() { capture_pass<White>(); }
void gen_black_captures() { capture_pass<Black>(); }

void caps_white_piece() { piece_captures<White>(); }
void caps_black_piece() { piece_captures<Black>(); }

void caps_white_pawn() { pawn_captures<White>(bd); }
void caps_white_rook() { slide_captures<White>(bd, ROOK_STEPS); }
void caps_white_knight() { jump_captures<White>(bd, KNIGHT_STEPS); }
void caps_white_bishop() { slide_captures<White>(bd, BISHOP_STEPS); }
void caps_white_queen() { slide_captures<White>(bd, QUEEN_STEPS); }
void caps_white_king() { jump_captures<White>(bd, KING_STEPS); }
void caps_black_pawn() { pawn_captures<Black>(bd); }
void caps_black_rook() { slide_captures<Black>(bd, ROOK_STEPS); }
void caps_black_knight() { jump_captures<Black>(bd, KNIGHT_STEPS); }
void caps_black_bishop() { slide_captures<Black>(bd, BISHOP_STEPS); }
void caps_black_queen() { slide_captures<Black>(bd, QUEEN_STEPS); }
void caps_black_king() { jump_captures<Black>(bd, KING_STEPS); }

}  // namespace tolvane
