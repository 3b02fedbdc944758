#include "support/perft.h"

#include <initializer_list>

#include "board/attacks.h"
#include "board/board.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "core/state.h"
#include "hash/keys.h"

namespace tolvane::testing {

namespace {

// Sequences of `depth` >= 1 plies with side S to move at the current ply. When `out` is
// given, the root's per-move counts are recorded there.
template <Side S>
std::uint64_t count(int depth, PerftMove* out, int room, int* recorded) {
  using T = SideTraits<S>;
  constexpr Side O = T::other;
  if constexpr (S == White) {
    gen_white_moves();
  } else {
    gen_black_moves();
  }
  const int first = ply * PLY_BLOCK;
  const int last = T::top();
  std::uint64_t total = 0;
  for (int i = first; i <= last; ++i) {
    const int from = move_from[i];
    const int to = move_to[i];
    const MoveUndo undo = make_move<S>(from, to);
    if (!attacks<O>(T::king_sq())) {
      std::uint64_t n = 1;
      if (depth > 1) {
        ++ply;
        n = count<O>(depth - 1, nullptr, 0, nullptr);
        --ply;
      }
      total += n;
      if (out != nullptr) {
        if (*recorded < room) out[*recorded] = {from, to, n};
        ++*recorded;
      }
    }
    unmake_move<S>(undo);
  }
  if constexpr (S == White) {
    // The engine's castlings of its colour, king side first, as far as the root's rights
    // and the castling test allow. The keys are recomputed after the castling, as in the
    // search, and restored afterwards.
    const int king_side = engine_colour == 1 ? CASTLE_WK : CASTLE_BK;
    for (int code : {king_side, king_side + 1}) {
      const int right = code == king_side ? 1 : 2;
      if (!(castle_rights & right) || !can_castle(code)) continue;
      const HashKey key = hash_key;
      const HashKey pawns = pawn_key;
      make_castle(code);
      compute_hash_keys();
      if (!attacks<Black>(white_king_sq)) {
        std::uint64_t n = 1;
        if (depth > 1) {
          ++ply;
          n = count<Black>(depth - 1, nullptr, 0, nullptr);
          --ply;
        }
        total += n;
        if (out != nullptr) {
          if (*recorded < room) out[*recorded] = {code, code, n};
          ++*recorded;
        }
      }
      unmake_castle(code);
      hash_key = key;
      pawn_key = pawns;
    }
  }
  return total;
}

std::uint64_t run(int depth, Side first, PerftMove* out, int room, int* recorded) {
  *recorded = 0;
  if (depth <= 0) return 1;
  ply = 1;
  return first == White ? count<White>(depth, out, room, recorded)
                        : count<Black>(depth, out, room, recorded);
}

}  // namespace

std::uint64_t perft(int depth, Side first) {
  int recorded;
  return run(depth, first, nullptr, 0, &recorded);
}

int perft_divide(int depth, Side first, PerftMove* out, int room) {
  int recorded;
  run(depth, first, out, room, &recorded);
  return recorded;
}

}  // namespace tolvane::testing
