#include "support/perft.h"

#include <initializer_list>

#include "board/board.h"
#include "board/engine_attacks.h"
#include "board/engine_movegen.h"
#include "board/make_move.h"
#include "board/thread_board.h"
#include "core/state.h"
#include "hash/keys.h"

namespace tolvane::testing {

namespace {

// Sequences of `depth` >= 1 plies with side S to move at the current ply. When `out` is
// given, the root's per-move counts are recorded there.
template <Side S, Rules R>
std::uint64_t count(int depth, PerftMove* out, int room, int* recorded) {
  using T = SideTraits<S>;
  constexpr Side O = T::other;
  if constexpr (S == White) {
    gen_white_moves();
  } else {
    gen_black_moves();
  }
  const int first = bd.ply * PLY_BLOCK;
  const int last = T::top(bd);
  std::uint64_t total = 0;
  for (int i = first; i <= last; ++i) {
    const int from = bd.move_from[i];
    const int to = bd.move_to[i];
    const MoveUndo undo = make_move<S, R>(from, to);
    if (!attacks<O>(bd, T::king_sq(bd))) {
      std::uint64_t n = 1;
      if (depth > 1) {
        ++bd.ply;
        n = count<O, R>(depth - 1, nullptr, 0, nullptr);
        --bd.ply;
      }
      total += n;
      if (out != nullptr) {
        if (*recorded < room) out[*recorded] = {from, to, n};
        ++*recorded;
      }
    }
    unmake_move<S, R>(undo);
  }
  if constexpr (S == White) {
    // The engine's castlings of its colour, king side first, as far as the root's rights
    // and the castling test allow. The keys are recomputed after the castling, as in the
    // search, and restored afterwards.
    const int king_side = engine_colour == 1 ? CASTLE_WK : CASTLE_BK;
    for (int code : {king_side, king_side + 1}) {
      const int right = code == king_side ? 1 : 2;
      const int rights = R == ChessRules ? bd.castling_at[bd.ply] : castle_rights;
      if (!(rights & right) || !can_castle(code)) continue;
      const HashKey key = bd.hash_key;
      const HashKey pawns = bd.pawn_key;
      make_castle(code);
      compute_hash_keys();
      bd.castling_at[bd.ply + 1] = rights & ~(RIGHT_ENGINE_KING | RIGHT_ENGINE_QUEEN);
      bd.en_passant_at[bd.ply + 1] = 0;
      if (!attacks<Black>(bd, bd.white_king_sq)) {
        std::uint64_t n = 1;
        if (depth > 1) {
          ++bd.ply;
          n = count<Black, R>(depth - 1, nullptr, 0, nullptr);
          --bd.ply;
        }
        total += n;
        if (out != nullptr) {
          if (*recorded < room) out[*recorded] = {code, code, n};
          ++*recorded;
        }
      }
      unmake_castle(code);
      bd.hash_key = key;
      bd.pawn_key = pawns;
    }
  } else if constexpr (R == ChessRules) {
    // The opponent's castlings by the rights of this ply.
    const int rights = bd.castling_at[bd.ply];
    const int king_side = opponent_king_side_castle();
    for (int code : {king_side, king_side + 1}) {
      const int right = code == king_side ? RIGHT_OPP_KING : RIGHT_OPP_QUEEN;
      if (!(rights & right) || !can_opponent_castle(code)) continue;
      const HashKey key = bd.hash_key;
      const HashKey pawns = bd.pawn_key;
      make_opponent_castle(code);
      compute_hash_keys();
      bd.castling_at[bd.ply + 1] = rights & ~(RIGHT_OPP_KING | RIGHT_OPP_QUEEN);
      bd.en_passant_at[bd.ply + 1] = 0;
      std::uint64_t n = 1;
      if (depth > 1) {
        ++bd.ply;
        n = count<White, R>(depth - 1, nullptr, 0, nullptr);
        --bd.ply;
      }
      total += n;
      if (out != nullptr) {
        if (*recorded < room) out[*recorded] = {code, code, n};
        ++*recorded;
      }
      unmake_opponent_castle(code);
      bd.hash_key = key;
      bd.pawn_key = pawns;
    }
  }
  return total;
}

std::uint64_t run(int depth, Side first, Rules rules, PerftMove* out, int room, int* recorded) {
  *recorded = 0;
  if (depth <= 0) return 1;
  bd.ply = 1;
  if (rules == EngineRules)
    return first == White ? count<White, EngineRules>(depth, out, room, recorded)
                          : count<Black, EngineRules>(depth, out, room, recorded);
  const int saved = real_rules;
  real_rules = 1;
  const std::uint64_t n = first == White ? count<White, ChessRules>(depth, out, room, recorded)
                                         : count<Black, ChessRules>(depth, out, room, recorded);
  real_rules = saved;
  return n;
}

}  // namespace

std::uint64_t perft(int depth, Side first, Rules rules) {
  int recorded;
  return run(depth, first, rules, nullptr, 0, &recorded);
}

int perft_divide(int depth, Side first, PerftMove* out, int room, Rules rules) {
  int recorded;
  run(depth, first, rules, out, room, &recorded);
  return recorded;
}

}  // namespace tolvane::testing
