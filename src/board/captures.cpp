#include "board/captures.h"

#include "board/movegen.h"
#include "board/setup.h"
#include "core/state.h"

namespace tolvane {

namespace {

// Sliders: skip the empty squares of each direction and offer the first occupied one.
template <Side S, int N>
inline void slide_captures(const int (&steps)[N]) {
  const Square from = gen_from;
  for (int step : steps) {
    gen_to = from + step;
    while (board[gen_to] == EMPTY) gen_to += step;
    add_capture<S>();
  }
}

// Knight and king: offer each target in order.
template <Side S, int N>
inline void jump_captures(const int (&steps)[N]) {
  const Square from = gen_from;
  for (int step : steps) {
    gen_to = from + step;
    add_capture<S>();
  }
}

// Pawn: the two captures (toward file +1 first), then, from the rank before the last, the
// step onto an empty last-rank square as a promotion. Under the rules of chess a pawn also
// takes en passant, and each promotion comes as all four pieces, the queen first.
template <Side S>
inline void pawn_captures() {
  constexpr int forward = SideTraits<S>::forward;
  const Square s = gen_from;
  if (before_last_rank<S>(s) && real_rules) {
    add_real_promotions<S, PROMOTION_SCORE>(s);
    return;
  }
  gen_to = s + forward + 1;
  add_capture<S>();
  gen_to = s + forward - 1;
  add_capture<S>();
  if (on_en_passant_rank<S>(s) && real_rules) add_en_passant<S>(s);
  bool promotes;
  if constexpr (S == White) {
    promotes = s >= 81;
  } else {
    promotes = s <= 39;
  }
  gen_to = s + forward;
  if (promotes && board[gen_to] == EMPTY) push_move<S>(s, gen_to, PROMOTION_SCORE);
}

// Inlined into the capture pass, which calls it for every piece of the list.
template <Side S>
[[gnu::always_inline]] inline void piece_captures() {
  using T = SideTraits<S>;
  switch (board[gen_from]) {
    case T::pawn:
      pawn_captures<S>();
      break;
    case T::rook:
      slide_captures<S>(ROOK_STEPS);
      break;
    case T::knight:
      jump_captures<S>(KNIGHT_STEPS);
      break;
    case T::bishop:
      slide_captures<S>(BISHOP_STEPS);
      break;
    case T::queen:
      slide_captures<S>(QUEEN_STEPS);
      break;
    case T::king:
      jump_captures<S>(KING_STEPS);
      break;
    default:
      break;
  }
}

}  // namespace

void gen_white_captures() { generation_pass<White, piece_captures<White>, true>(); }
void gen_black_captures() { generation_pass<Black, piece_captures<Black>, true>(); }

void caps_white_piece() { piece_captures<White>(); }
void caps_black_piece() { piece_captures<Black>(); }

void caps_white_pawn() { pawn_captures<White>(); }
void caps_white_rook() { slide_captures<White>(ROOK_STEPS); }
void caps_white_knight() { jump_captures<White>(KNIGHT_STEPS); }
void caps_white_bishop() { slide_captures<White>(BISHOP_STEPS); }
void caps_white_queen() { slide_captures<White>(QUEEN_STEPS); }
void caps_white_king() { jump_captures<White>(KING_STEPS); }
void caps_black_pawn() { pawn_captures<Black>(); }
void caps_black_rook() { slide_captures<Black>(ROOK_STEPS); }
void caps_black_knight() { jump_captures<Black>(KNIGHT_STEPS); }
void caps_black_bishop() { slide_captures<Black>(BISHOP_STEPS); }
void caps_black_queen() { slide_captures<Black>(QUEEN_STEPS); }
void caps_black_king() { jump_captures<Black>(KING_STEPS); }

}  // namespace tolvane
