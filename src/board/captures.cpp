#include "board/captures.h"

#include <cstdint>

#include "board/engine_attacks.h"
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
// per-piece generators above go through: the side's counter and its king-capture flag.
struct CapturePass {
  int top;
  int takes_king;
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

// targets.v[k][f]: the square_bit of the playing squares that a knight (k 0), a king (1), a
// White pawn (2, its two captures), a Black pawn (3), a rook (4), a bishop (5) or a queen (6)
// on f reaches on an empty board: the squares t whose reach_from word of that kind holds f.
struct PieceTargets {
  std::uint64_t v[7][BOARD_CELLS];
};
constexpr PieceTargets make_piece_targets() {
  PieceTargets j{};
  constexpr int kinds[7] = {reach_kind.v[W_KNIGHT], reach_kind.v[W_KING], reach_kind.v[W_PAWN],
                            reach_kind.v[B_PAWN],   reach_kind.v[W_ROOK], reach_kind.v[W_BISHOP],
                            reach_kind.v[W_QUEEN]};
  for (int k = 0; k < 7; ++k)
    for (int t = 21; t <= 98; ++t) {
      if (!is_playing_square(t)) continue;
      for (int f = 21; f <= 98; ++f)
        if (is_playing_square(f) && (reach_from.v[t][kinds[k]] & square_bit.v[f]))
          j.v[k][f] |= square_bit.v[t];
    }
  return j;
}
constexpr PieceTargets piece_targets = make_piece_targets();

// The squares a pass looks at: the occupied ones, the enemy's among them, and the enemy king.
struct PassSquares {
  std::uint64_t occupied;
  std::uint64_t enemy;
  Square enemy_king;
  bool chess;  // real_rules, read once per pass
};

// slide_captures, jump_captures and pawn_captures for the piece p of side S on from, in their
// order of directions and targets, on the pass's locals, offering only the squares that
// add_capture may keep.

// A slider's offers: in the order of ROOK_STEPS, BISHOP_STEPS or QUEEN_STEPS as the pass gives
// them, the first occupied square of each direction (ray_end's square when it is not the
// border, which add_capture would not keep); nothing when no enemy piece stands anywhere on
// the slider's lines. True when it offered anything.
template <Side S, int... Steps>
[[gnu::always_inline]] inline bool slide_pass(CapturePass& g, Square from, Piece p,
                                              std::uint64_t targets, const PassSquares& sq) {
  if (!(targets & sq.enemy)) return false;
  const auto offer = [&](Square to) {
    if (to != 0) offer_capture<S>(g, from, p, to, sq.enemy_king);
  };
  (offer(ray_square<Steps>(from, sq.occupied)), ...);
  return true;
}

// Knight and king: every target in order, when any of them holds an enemy piece (the others
// add nothing). True when it offered anything.
template <Side S, int N>
[[gnu::always_inline]] inline bool jump_pass(CapturePass& g, Square from, Piece p,
                                             const int (&steps)[N], std::uint64_t targets,
                                             const PassSquares& sq) {
  if (!(targets & sq.enemy)) return false;
#pragma GCC unroll 8
  for (const int step : steps) offer_capture<S>(g, from, p, from + step, sq.enemy_king);
  return true;
}

// The square_bit of the squares from which a pawn of side S has an enemy piece on one of its
// two capture targets: the enemy squares moved back by a capture step (bit steps 7 and 9, one
// rank and one file), without the steps that would wrap around a border file.
template <Side S>
constexpr std::uint64_t pawn_takers(std::uint64_t enemy) {
  constexpr std::uint64_t file_a = 0x0101010101010101u, file_h = 0x8080808080808080u;
  if constexpr (S == White) {
    return ((enemy >> 9) & ~file_h) | ((enemy >> 7) & ~file_a);
  } else {
    return ((enemy << 9) & ~file_a) | ((enemy << 7) & ~file_h);
  }
}

// The square_bit of the squares on which a pawn of side S needs more than its two captures:
// the rank before the last (the promotion step, and under the rules of chess every
// promotion), and under the rules of chess the rank from which it takes en passant.
template <Side S>
constexpr std::uint64_t special_pawn_squares(bool chess) {
  constexpr std::uint64_t rank = 0xFFu;
  constexpr int before_last = S == White ? 6 : 1, en_passant = S == White ? 4 : 3;
  return (rank << (8 * before_last)) | (chess ? rank << (8 * en_passant) : 0);
}

// A pawn on a special square: under the rules of chess generated by pawn_captures itself,
// through the globals; else its captures (when `takes` says an enemy piece stands on a
// target) and its step onto an empty last-rank square as a promotion.
template <Side S>
[[gnu::always_inline]] inline void special_pawn_pass(CapturePass& g, Square from, bool takes,
                                                     const PassSquares& sq) {
  ThreadBoard& bd = this_thread_board();
  using T = SideTraits<S>;
  constexpr int forward = T::forward;
  if (sq.chess) {
    bd.gen_from = from;
    T::top(bd) = g.top;
    T::takes_king(bd) = g.takes_king;
    pawn_captures<S>(bd);
    g.top = T::top(bd);
    g.takes_king = T::takes_king(bd);
    return;
  }
  constexpr Piece pawn = T::pawn;
  if (takes) {
    offer_capture<S>(g, from, pawn, from + forward + 1, sq.enemy_king);
    offer_capture<S>(g, from, pawn, from + forward - 1, sq.enemy_king);
  }
  const Square to = from + forward;
  if (bd.board[to] == EMPTY) {
    const int top = g.top;
    bd.move_from[top] = from;
    bd.move_to[top] = to;
    bd.move_score[top] = PROMOTION_SCORE;
    g.top = top + ((top & (PLY_BLOCK - 1)) != BLOCK_MOVES);
  }
}

// The last square that the generator of the piece of side S on from examines, which it
// leaves in gen_to: a pawn's step, a knight's or king's last target, the end of a slider's
// last walk.
template <Side S>
Square last_examined(ThreadBoard& bd, Square from, std::uint64_t occupied) {
  using T = SideTraits<S>;
  switch (bd.board[from]) {
    case T::pawn:
      return from + T::forward;
    case T::knight:
      return from + KNIGHT_STEPS[7];
    case T::king:
      return from + KING_STEPS[7];
    case T::rook:
      return ray_end<ROOK_STEPS[3]>(from, occupied);
    case T::bishop:
      return ray_end<BISHOP_STEPS[3]>(from, occupied);
    default:
      return ray_end<QUEEN_STEPS[7]>(from, occupied);
  }
}

// The capture pass: what generation_pass<S, piece_captures<S>, true> computes (the same moves
// in the same slots, the same counter, flag, gen_from and gen_to at the end), with its state
// in locals and the squares already generated marked in a word of square bits instead of
// gen_visited (which it leaves untouched, clear as the pass found it). Only squares holding
// an enemy piece are offered (what add_capture keeps); the last square examined, which the
// pass leaves in gen_to, is found once at the end for the last piece generated.
template <Side S>
void capture_pass() {
  ThreadBoard& bd = this_thread_board();
  using T = SideTraits<S>;
  CapturePass g{bd.ply * PLY_BLOCK, 0};
  const CellWords words = cell_words<T::enemy_bit>(bd);  // the pass changes no cell
  const PassSquares sq{words.occupied, words.side, T::enemy_king_sq(bd), real_rules != 0};
  const Square* const begin = T::pieces(bd);
  const Square* const end = T::pieces_end(bd);
  const std::uint64_t takers = pawn_takers<S>(sq.enemy);
  const std::uint64_t special = special_pawn_squares<S>(sq.chess);
  const Square* generated = nullptr;  // the entry of the last piece generated
  std::uint64_t done = 0;
  const Square* e = begin;
  for (; e != end; ++e) {
    const Square from = *e;
    const std::uint64_t bit = square_bit.v[from];
    if (done & bit) continue;
    done |= bit;
    const Piece p = bd.board[from];
    // Pawns, the most common entries, are told apart before the other kinds; an ordinary
    // pawn offers its captures only when an enemy piece stands on a target.
    if (p == T::pawn) {
      generated = e;
      if (bit & special) {
        special_pawn_pass<S>(g, from, (bit & takers) != 0, sq);
      } else if (bit & takers) {
        offer_capture<S>(g, from, p, from + T::forward + 1, sq.enemy_king);
        offer_capture<S>(g, from, p, from + T::forward - 1, sq.enemy_king);
      } else {
        continue;
      }
      if (g.takes_king) break;
      continue;
    }
    bool offered;
    switch (p) {
      case T::rook:
        offered = slide_pass<S, 10, 1, -1, -10>(g, from, p, piece_targets.v[4][from], sq);
        break;
      case T::knight:
        offered = jump_pass<S>(g, from, p, KNIGHT_STEPS, piece_targets.v[0][from], sq);
        break;
      case T::bishop:
        offered = slide_pass<S, 11, -9, -11, 9>(g, from, p, piece_targets.v[5][from], sq);
        break;
      case T::queen:
        offered = slide_pass<S, 10, 1, -1, -10, 11, -9, -11, 9>(g, from, p,
                                                                piece_targets.v[6][from], sq);
        break;
      case T::king:
        offered = jump_pass<S>(g, from, p, KING_STEPS, piece_targets.v[1][from], sq);
        break;
      default:
        continue;  // no piece of the side: nothing generated
    }
    generated = e;
    if (offered && g.takes_king) break;
  }
  // The entry the walk stopped on, or the last one.
  if (e != end) {
    bd.gen_from = *e;
  } else if (end != begin) {
    bd.gen_from = end[-1];
  }
  if (generated != nullptr) bd.gen_to = last_examined<S>(bd, *generated, sq.occupied);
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
