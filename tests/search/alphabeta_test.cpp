#include "search/alphabeta.h"

#include <gtest/gtest.h>

#include "board/board.h"
#include "board/make_move.h"
#include "board/move_order.h"
#include "board/thread_board.h"
#include "core/state.h"
#include "hash/keys.h"
#include "hash/trans_table.h"
#include "search/node_fixture.h"
#include "search/quiesce.h"
#include "search/search_state.h"

namespace tolvane {
namespace {

using testing::NodeTest;

constexpr const char* QUIET_FEN = "4k3/pppp4/8/8/8/8/4PPPP/4K3 w - -";

TEST_F(NodeTest, PlyLimitGivesTheOpponentsBoundUntouched) {
  place(QUIET_FEN);
  bd.ply = 61;
  depth(5);
  EXPECT_EQ(search_white(-50, 70, 0), 70);
  EXPECT_EQ(search_black(70, -50, 0), -50);
  EXPECT_EQ(quiesce_white(-50, 70, 0), 70);
  EXPECT_EQ(quiesce_black(70, -50, 0), -50);
  EXPECT_EQ(bd.ply, 61);
  EXPECT_EQ(bd.nodes, 0);
  bd.ply = 60;  // a node at ply 61 is still searched
  search_white(-50, 70, 0);
  EXPECT_EQ(bd.nodes, 1);
}

TEST_F(NodeTest, RepetitionOnTheLineScoresZeroAndForgetsBothEntries) {
  for (const bool white : {true, false}) {
    place(QUIET_FEN);
    const HashKey here = bd.hash_key;
    const HashKey before{0x1234, 0x5678};
    bd.ply = 4;  // node at ply 5 repeats ply 1
    bd.horizon = 9;
    tree.key_history[1] = here;
    tree.key_history[4] = before;
    tree.in_check[4] = tree.null_done[4] = 0;
    // This position for the side to move, the previous one for the other side, and this
    // position for the other side, which stays.
    int f = 0, t = 0, score = 0;
    auto store = [&](bool w, HashKey k) {
      if (w)
        tt_store_white(k.lo, k.hi, 35, 45, -100, 100, 7);
      else
        tt_store_black(k.lo, k.hi, 35, 45, 100, -100, 7);
    };
    auto found = [&](bool w, HashKey k) {
      f = -1;
      if (w)
        tt_probe_white(k.lo, k.hi, score, f, t);
      else
        tt_probe_black(k.lo, k.hi, score, f, t);
      return f != -1;
    };
    store(white, here);
    store(!white, before);
    store(!white, here);
    const int s = white ? search_white(-100, 100, 0) : search_black(100, -100, 0);
    EXPECT_EQ(s, 0);
    EXPECT_FALSE(found(white, here)) << white;
    EXPECT_FALSE(found(!white, before)) << white;
    EXPECT_TRUE(found(!white, here)) << white;
    EXPECT_EQ(bd.ply, 4);
  }
}

// Depth of the White-to-move entry that a node at ply 2 stored for the current position.
int stored_white_depth() {
  const TransBucket& b = trans_table[(bd.hash_key.lo + 1) & TABLE_MASK];
  const TransEntry e = tt_read_slot(b, 0);
  return e.key == bd.hash_key && e.side == 1 ? e.depth : -99;
}

TEST_F(NodeTest, CheckIsExtendedUnlessFarBehind) {
  // The White king on e1 is in check from the rook on e8.
  const char* fen = "4r1k1/8/8/8/8/8/8/R3K3 w - -";
  place(fen);
  depth(1);
  search_white(-32000, 32000, -500);
  EXPECT_EQ(stored_white_depth(), 2);
  EXPECT_EQ(bd.horizon, 3);
  place(fen);
  depth(1);
  search_white(-32000, 32000, -501);
  EXPECT_EQ(stored_white_depth(), 1);
  EXPECT_EQ(bd.horizon, 3);
}

TEST_F(NodeTest, InCheckWithoutExtensionStillHasNoStaticCutOff) {
  place("4r1k1/8/8/8/8/8/8/R3K3 w - -");
  depth(2);
  search_white(-32000, -1100, -501);  // -501 - 500 >= -1100, but White is in check
  EXPECT_GT(bd.nodes, 1);
}

TEST_F(NodeTest, StaticCutOffEdges) {
  struct Case {
    int d, margin;
  };
  for (const Case c : {Case{1, 200}, Case{2, 500}, Case{3, 900}}) {
    for (const int miss : {0, 1}) {
      place(QUIET_FEN);
      depth(c.d);
      const int beta = 100 - c.margin + miss;  // material 100
      const int s = search_white(-32000, beta, 100);
      EXPECT_EQ(bd.nodes == 1 && s == 100, miss == 0) << c.d << " White " << miss;

      place(QUIET_FEN);
      depth(c.d);
      const int alpha = -100 + c.margin - miss;  // material -100
      const int b = search_black(32000, alpha, -100);
      EXPECT_EQ(bd.nodes == 1 && b == -100, miss == 0) << c.d << " Black " << miss;
    }
  }
}

TEST_F(NodeTest, NoStaticCutOffRightAfterANullMove) {
  place(QUIET_FEN);
  depth(2);
  tree.null_done[1] = 1;
  search_white(-32000, -400, 100);
  EXPECT_GT(bd.nodes, 1);
}

// The null move hands the turn to Black in the same position: an exact score planted for
// that position at the reply's remaining depth answers it.
struct NullCase {
  const char* fen;
  int d, planted_depth, endgame;
  bool used;
};

TEST_F(NodeTest, NullMoveReductionAndEndgameSafeguard) {
  const char* pawns = "6k1/5ppp/8/8/8/8/5PPP/6K1 w - -";
  const char* bishop = "6k1/5ppp/8/8/8/8/5PPP/2B3K1 w - -";
  const char* rook = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -";
  const char* rook_bishop = "6k1/5ppp/8/8/8/8/5PPP/R1B3K1 w - -";
  const NullCase cases[] = {
      {bishop, 6, 2, 0, true},  // R = 3 at d = 6: the reply has depth 2
      {bishop, 6, 1, 0, false},      {bishop, 5, 2, 0, true},   // R = 2 at d = 5
      {bishop, 5, 1, 0, false},      {bishop, 2, -1, 0, true},  // d = 2: a quiescence reply
      {bishop, 1, -9, 0, false},                                // no null move below d = 2
      {bishop, 9, 5, 1, true},  // a bishop alone only up to d = 9 in the endgame
      {bishop, 10, 6, 1, false},     {bishop, 10, 6, 0, true},
      {rook, 10, 6, 1, false},  // a rook is not worth more than a rook
      {rook_bishop, 10, 6, 1, true}, {pawns, 3, 0, 1, false},  // nothing but pawns
      {pawns, 3, 0, 0, true},
  };
  for (const NullCase& c : cases) {
    place(c.fen);
    plant_after_every_white_move(0);
    plant<Black>(5000, c.planted_depth);
    depth(c.d);
    endgame_flag = c.endgame;
    const int s = search_white(-300, 300, 200);
    EXPECT_EQ(s == 5000, c.used) << c.fen << " d=" << c.d << " planted " << c.planted_depth;
    EXPECT_EQ(bd.horizon, c.d + 2);
  }
}

TEST_F(NodeTest, NoNullMoveInCheckOrAfterANullMove) {
  place("4r1k1/5ppp/8/8/8/8/5PPP/2B1K3 w - -");  // in check
  plant_after_every_white_move(0);
  plant<Black>(5000, 40);
  depth(4);
  EXPECT_NE(search_white(-300, 300, 0), 5000);

  place("6k1/5ppp/8/8/8/8/5PPP/2B3K1 w - -");
  plant_after_every_white_move(0);
  plant<Black>(5000, 40);
  depth(4);
  tree.null_done[1] = 1;
  EXPECT_NE(search_white(-300, 300, 0), 5000);
}

// No captures for White; the quiet moves come in history order: a1a2, e1d1, then h2h3, a
// pawn move, so that no later position of its subtree repeats it and its entries stay.
constexpr const char* LMR_FEN = "4k3/8/8/8/8/8/7P/R3K3 w - -";

void set_lmr_history(int second, int third) {
  bd.history[21 * 128 + 31] = 16000;   // a1a2
  bd.history[25 * 128 + 24] = second;  // e1d1
  bd.history[38 * 128 + 48] = third;   // h2h3
}

TEST_F(NodeTest, LateQuietMovesAreReducedByTheirHistory) {
  // The first two moves fail low at once, so the third move's history is still as set.
  struct Case {
    int third, depth;
  };
  const Case cases[] = {
      {1599, 1},  // below 1600: two plies less
      {1600, 2},  // 1600 to 9499: one ply less
      {9499, 2},
      {9500, 3},  // from 9500 on: none
  };
  for (const Case& c : cases) {
    place(LMR_FEN);
    set_lmr_history(15000, c.third);
    plant_after_white(21, 31, -5000, 40);
    plant_after_white(25, 24, -5000, 40);
    depth(4);
    endgame_flag = 1;  // Black, with a bare king, makes no null move that would skip a store
    search_white(-3000, 3000, 0);
    int third = 0, entries = 0;
    depths_after_white(38, 48, &third, &entries);
    EXPECT_EQ(third, c.depth) << c.third;
    // A reduced move that beats alpha is searched again at full depth.
    EXPECT_EQ(entries, c.depth < 3 ? 2 : 1) << c.third;
    const MoveUndo u = make_move<White>(38, 48);
    EXPECT_EQ(tt_read_slot(trans_table[(bd.hash_key.lo + 2) & TABLE_MASK], 0).depth, 3);
    unmake_move<White>(u);
  }
}

TEST_F(NodeTest, TheSecondQuietMoveIsNeverReduced) {
  place(LMR_FEN);
  set_lmr_history(1000, 900);
  depth(4);
  endgame_flag = 1;
  search_white(-3000, 3000, 0);
  int second = 0, third = 0, entries = 0;
  depths_after_white(25, 24, &second, &entries);
  EXPECT_EQ(second, 3);
  depths_after_white(38, 48, &third, &entries);
  EXPECT_EQ(third, 1);
}

TEST_F(NodeTest, NoReductionWhileTheWindowIsTheRootWindow) {
  for (const bool root_window : {true, false}) {
    place(LMR_FEN);
    set_lmr_history(15000, 900);
    // The first two moves fail low, so the window is still the one the node was given.
    plant_after_white(21, 31, -5000, 40);
    plant_after_white(25, 24, -5000, 40);
    tree.root_alpha = root_window ? -3000 : -2999;
    tree.root_beta = 3000;
    depth(4);
    endgame_flag = 1;
    search_white(-3000, 3000, 0);
    int third = 0, entries = 0;
    depths_after_white(38, 48, &third, &entries);
    EXPECT_EQ(third, root_window ? 3 : 1);
    EXPECT_EQ(entries, root_window ? 1 : 2);
  }
}

TEST_F(NodeTest, TheTreeTriesBothCastlingsWhateverTheRightBits) {
  for (const int code : {CASTLE_WK, CASTLE_WQ}) {
    place("4k3/8/8/8/8/8/8/R3K2R w K -");  // castle_rights 1: king side only
    ASSERT_EQ(castle_rights, 1);
    plant_after_every_white_move(0);
    const HashKey here = bd.hash_key;
    make_castle(code);
    compute_hash_keys();
    plant<Black>(5000, 40);
    unmake_castle(code);
    bd.hash_key = here;
    compute_hash_keys();
    depth(1);
    EXPECT_EQ(search_white(100, 300, 0), 5000) << code;
    // The castling becomes the killer with its code; it earns no history credit.
    EXPECT_EQ(bd.killer_from[2], code);
    EXPECT_EQ(bd.killer_to[2], code);
    int credit = 0;
    for (const int h : bd.history) credit += h;
    EXPECT_EQ(credit, 0);
  }
}

TEST_F(NodeTest, StalemateScoresZeroAndMateTheKingCaptureScore) {
  place("7K/5q2/6k1/8/8/8/8/8 w - -");  // White to move, not in check, no move
  depth(1);
  EXPECT_EQ(search_white(-32000, 32000, -1240), 0);
  place("8/8/8/8/8/6k1/6q1/7K w - -");  // mated
  depth(1);
  // Every move lets Black take the king at ply 3.
  EXPECT_EQ(search_white(-32000, 32000, -1240), 7 * 3 - 20000);
}

TEST_F(NodeTest, BlackLeavingItsKingInCheckIsCaught) {
  // Black to move in check from the rook; a Black move that ignores it lets White take the
  // king at the next node.
  place("4k3/8/8/8/8/8/8/4R1K1 w - -");
  tree.in_check[2] = 1;
  bd.ply = 2;
  const int s = search_white(-32000, 32000, 685);
  EXPECT_EQ(s, 10000 - 7 * 3);
}

}  // namespace
}  // namespace tolvane
