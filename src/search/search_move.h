// The search's way of playing a move: make_move, then the table bucket of the new position
// (the other side to move) and its evaluation-cache entry start loading into the cache, since
// the search soon looks them up. The loads change no value anywhere.
#pragma once

#include "board/make_move.h"
#include "board/side.h"
#include "board/thread_board.h"
#include "eval/evaluate.h"
#include "hash/table_bits.h"
#include "hash/trans_table.h"

namespace tolvane {

template <Side S, Rules R = EngineRules>
inline MoveUndo make_search_move(ThreadBoard& bd, Square from, int to) {
  const MoveUndo u = make_move<S, R>(bd, from, to);
  if constexpr (R == ChessRules) {
    HashKey k = bd.hash_key;
    k ^= rules_key(bd.castling_at[bd.ply + 1], bd.en_passant_at[bd.ply + 1]);
    prefetch_bucket<SideTraits<SideTraits<S>::other>::side_code>(k.lo);
  } else {
    prefetch_bucket<SideTraits<SideTraits<S>::other>::side_code>(bd.hash_key.lo);
  }
  __builtin_prefetch(&thread_eval_cache_key[bd.hash_key.lo & TABLE_MASK]);
  __builtin_prefetch(&thread_eval_cache_score[bd.hash_key.lo & TABLE_MASK]);
  return u;
}

}  // namespace tolvane
