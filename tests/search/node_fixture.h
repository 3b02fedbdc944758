// Fixture for tests of single search nodes: a position with the engine playing White, the
// search tables cleared, and table entries planted for chosen positions so that a node's
// children are answered at once and only the behaviour under test does real work.
#pragma once

#include <gtest/gtest.h>

#include "board/board.h"
#include "board/engine_movegen.h"
#include "board/make_move.h"
#include "board/thread_board.h"
#include "core/state.h"
#include "eval/material.h"
#include "hash/trans_table.h"
#include "search/ordering.h"
#include "search/search_state.h"
#include "support/position.h"
#include "support/search_setup.h"

namespace tolvane::testing {

class NodeTest : public ::testing::Test {
 protected:
  void TearDown() override {
    end_fixed_search();
    endgame_flag = 0;
    bd.ply = 0;
  }

  // The position with the engine as White; the node under test will be at ply 2.
  void place(const char* fen) {
    ASSERT_TRUE(set_position(fen, 1));
    clear_search_tables();
    move_count = 100;
    book_tries = 0;
    search_stop = 0;
    pondering = 0;
    endgame_flag = 0;
    bd.ply = 1;
    tree.in_check[1] = 0;
    tree.null_done[1] = 0;
    tree.key_history[1] = HashKey{0xDEAD, 0xBEEF};
    tree.root_alpha = tree.root_beta = 99999;
    depth(-1);  // a quiescence node unless a test says otherwise
    bd.nodes = 0;
    // The clock never stops these searches.
    time_cap = move_target = iteration_limit = 1e9;
  }
  // horizon for a node at ply 2 with remaining depth d.
  static void depth(int d) {
    bd.horizon = d + 2;
    tree.pv_limit = bd.horizon + 1;
  }

  // Plants an exact score for the current position, side to move S, at remaining depth d.
  template <Side S>
  static void plant(int score, int d) {
    const int saved = bd.horizon;
    bd.horizon = bd.ply + d;
    if constexpr (S == White)
      tt_store_white(bd.hash_key.lo, bd.hash_key.hi, 0, 0, -32000, 32000, score);
    else
      tt_store_black(bd.hash_key.lo, bd.hash_key.hi, 0, 0, 32000, -32000, score);
    bd.horizon = saved;
  }
  // Plants an exact score for the position after the White move from -> to (Black to move).
  static void plant_after_white(int from, int to, int score, int d) {
    const MoveUndo u = make_move<White>(from, to);
    plant<Black>(score, d);
    unmake_move<White>(u);
  }
  // Plants an exact score for the position after the Black move from -> to (White to move).
  static void plant_after_black(int from, int to, int score, int d) {
    const MoveUndo u = make_move<Black>(from, to);
    plant<White>(score, d);
    unmake_move<Black>(u);
  }
  // Plants an exact score after every White move of the position, so that a White node's
  // children answer at once.
  static void plant_after_every_white_move(int score) {
    bd.ply = 2;
    gen_white_moves();
    const int last = bd.move_top;
    for (int i = 2 * PLY_BLOCK; i <= last; ++i)
      plant_after_white(bd.move_from[i], bd.move_to[i], score, 40);
    bd.ply = 1;
  }

  // Depths of the table entries held for the position after the White move from -> to.
  static void depths_after_white(int from, int to, int* shallowest, int* entries) {
    const MoveUndo u = make_move<White>(from, to);
    const TransBucket& b = trans_table[(bd.hash_key.lo + 2) & TABLE_MASK];
    *shallowest = 999;
    *entries = 0;
    for (int slot = 0; slot < 2; ++slot) {
      const TransEntry e = tt_read_slot(b, slot);
      if (e.key == bd.hash_key && e.side == 2) {
        ++*entries;
        if (e.depth < *shallowest) *shallowest = e.depth;
      }
    }
    unmake_move<White>(u);
  }
};

}  // namespace tolvane::testing
