#include "board/exchange.h"

#include "board/engine_attacks.h"
#include "board/make_move.h"
#include "board/pick_best.h"
#include "board/setup.h"
#include "board/side.h"
#include "board/square_set.h"
#include "board/thread_board.h"
#include "core/state.h"

namespace tolvane {

namespace {

template <Side S>
void captures_onto(ThreadBoard& bd, Square target) {
  using Tr = SideTraits<S>;
  int& top = Tr::top(bd);
  top = bd.ply * PLY_BLOCK;
  Tr::takes_king(bd) = 0;
  const int first = top;
  const Piece victim = bd.board[target];
  Square* const end = Tr::pieces_end(bd);
  // A square listed twice gives one capture: only attacking squares are marked, and the marks
  // are exactly the from-squares written, which clears them afterwards.
  for (Square* e = Tr::pieces(bd); e != end; ++e) {
    const Square from = *e;
    const Piece p = bd.board[from];
    if ((p & Tr::own_bit) && piece_attacks<S>(p, from, target)) {
      if (bd.gen_visited[from]) continue;
      bd.gen_visited[from] = 1;
      bd.move_from[top] = from;
      bd.move_to[top] = target;
      bd.move_score[top] = capture_score[p * 32 + victim];
      ++top;
    }
  }
  for (int i = first; i < top; ++i) bd.gen_visited[bd.move_from[i]] = 0;
  const bool any = top > first;
  --top;
  if (any && target == Tr::enemy_king_sq(bd)) Tr::takes_king(bd) = 1;
}

// The squares from which each side may capture on the square of one exchange: the listed
// squares whose piece of the side reaches the square on an empty board, gathered at the side's
// first turn. Every move of an exchange ends on its square, so any other square keeps the
// piece it held at that turn or loses it; the side's later turns look only at these squares.
struct ExchangeReach {
  std::uint64_t squares[2] = {0, 0};  // square_bit of each such square, by side
  bool known[2] = {false, false};     // the side has had its first turn
};

// Lists what captures_onto<S> lists, in the same order (the piece list's order, a square
// listed twice once), with the side's counter and king-capture flag as it leaves them. The
// side's first turn notes the listed squares whose piece of the side reaches the target on an
// empty board (reaching_squares: one pass over the list without a test); every turn then lists of these the pieces still there whose line, for a
// slider, is open. A single such square is listed without walking the list again: whenever
// its piece stands there, the list holds the square (an exchange moves pieces only onto the
// target and back), and one square gives one capture whatever its place in the list.
template <Side S>
void exchange_captures(ThreadBoard& bd, Square target, ExchangeReach& reach_of) {
  using Tr = SideTraits<S>;
  constexpr int side = S == White ? 0 : 1;
  const int first = bd.ply * PLY_BLOCK;
  int top = first;
  const Piece victim = bd.board[target];
  const int* const scores = capture_score + victim;
  const Square* const end = Tr::pieces_end(bd);
  if (!reach_of.known[side]) {
    reach_of.squares[side] = reaching_squares<S>(bd, target);
    reach_of.known[side] = true;
  }
  const std::uint64_t reaching = reach_of.squares[side];
  if (reaching != 0 && (reaching & (reaching - 1)) == 0) {
    const Square from = bit_square.v[__builtin_ctzll(reaching)];
    const Piece p = bd.board[from];
    if ((p & Tr::own_bit) && reaching_piece_attacks<S>(p, from, target)) {
      bd.move_from[top] = from;
      bd.move_to[top] = target;
      bd.move_score[top] = scores[p * 32];
      ++top;
    }
  } else if (reaching != 0) {
    std::uint64_t written = 0;  // squares already listed in this turn
    for (const Square* e = Tr::pieces(bd); e != end; ++e) {
      const Square from = *e;
      const std::uint64_t bit = square_bit.v[from];
      if (!(reaching & bit)) continue;
      const Piece p = bd.board[from];
      if (!(p & Tr::own_bit)) continue;
      if (p != Tr::knight && p != Tr::king && p != Tr::pawn && !line_open(bd, from, target))
        continue;
      if (written & bit) continue;
      written |= bit;
      bd.move_from[top] = from;
      bd.move_to[top] = target;
      bd.move_score[top] = scores[p * 32];
      ++top;
    }
  }
  Tr::top(bd) = top - 1;
  Tr::takes_king(bd) = top > first && target == Tr::enemy_king_sq(bd);
}

}  // namespace

void white_captures_onto(Square target) { captures_onto<White>(bd, target); }
void black_captures_onto(Square target) { captures_onto<Black>(bd, target); }

namespace {

// True when score a is better than b for side S (White maximises, Black minimises).
template <Side S>
constexpr bool better(int a, int b) {
  if constexpr (S == White) {
    return a > b;
  } else {
    return a < b;
  }
}

// Side S to capture on the square with the balance v; own is S's bound, opp the other side's.
template <Side S>
int exchange(ThreadBoard& bd, int own, int opp, int v, Square target, ExchangeReach& reach_of) {
  using Tr = SideTraits<S>;
  constexpr int sign = S == White ? 1 : -1;
  if constexpr (S == Black) {
    if (bd.ply > 60) return opp;  // the two sides alternate, so this bounds an exchange at ply 62
  }
  ++bd.ply;
  ++bd.nodes;
  if (!better<S>(opp, v)) {
    --bd.ply;
    return v;
  }
  if (better<S>(v, own)) own = v;  // the side may stop capturing here
  exchange_captures<S>(bd, target, reach_of);
  if (Tr::takes_king(bd)) {
    const int score = S == White ? 10000 - 7 * bd.ply : 7 * bd.ply - 20000;
    --bd.ply;
    return score;
  }
  // The captures in pick_best's order (highest score first, equal scores in slot order),
  // each one taken marked in its slot as pick_best does: a list onto one square holds one
  // capture per piece.
  const int first = bd.ply * PLY_BLOCK, count = Tr::top(bd) + 1 - first;
  int* const scores = bd.move_score + first;
  for (int n = 0; n < count; ++n) {
    int pick = 0;
    for (int k = 1; k < count; ++k)
      if (scores[k] > scores[pick]) pick = k;
    scores[pick] = PICK_TAKEN;
    const Square from = bd.move_from[first + pick];
    // make_move<S> without the keys: the exchange test looks nothing up by key, and
    // taking the move back leaves the keys as they were in either case.
    const Piece moved = bd.board[from];
    const Piece captured = bd.board[target];
    const bool promotes = moved == Tr::pawn && promotion_square<S>(target);
    move_piece<S>(bd, from, target);
    bd.board[from] = EMPTY;
    bd.board[target] = promotes ? Tr::queen : moved;
    auto take_back = [&] {
      move_piece<S>(bd, target, from);
      bd.board[target] = captured;
      bd.board[from] = moved;
    };
    const int w =
        v + sign * ((promotes ? EXCHANGE_PROMOTION_GAIN : 0) + exchange_value[captured]);
    // All captures take the same piece, so one that cannot pass the bound ends the node.
    if (!better<S>(w, own)) {
      take_back();
      --bd.ply;
      return own;
    }
    const int r = exchange<Tr::other>(bd, opp, own, w, target, reach_of);
    take_back();
    if (better<S>(r, own)) {
      if (!better<S>(opp, r)) {
        --bd.ply;
        return r;
      }
      own = r;
    }
  }
  --bd.ply;
  return own;
}

}  // namespace

int exchange_white(int alpha, int beta, int v, Square target) {
  ExchangeReach reach_of;
  return exchange<White>(this_thread_board(), alpha, beta, v, target, reach_of);
}
int exchange_black(int own, int opp, int v, Square target) {
  ExchangeReach reach_of;
  return exchange<Black>(this_thread_board(), own, opp, v, target, reach_of);
}

}  // namespace tolvane
