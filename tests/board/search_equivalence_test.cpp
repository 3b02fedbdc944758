// Checks the capture pass and the exchange evaluation against plain versions kept here as
// references (the capture generators of one piece run by the general generation pass, and an
// exchange search that lists the captures onto its square afresh at every turn), on positions
// met along random paths through the search tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "board/board.h"
#include "board/captures.h"
#include "board/engine_attacks.h"
#include "board/engine_movegen.h"
#include "board/exchange.h"
#include "board/make_move.h"
#include "board/pick_best.h"
#include "board/setup.h"
#include "board/thread_board.h"
#include "core/state.h"
#include "hash/keys.h"
#include "search/ordering.h"
#include "support/tree_walk.h"

namespace tolvane::reference_exchange {

template <Side S>
constexpr bool better(int a, int b) {
  if constexpr (S == White) {
    return a > b;
  } else {
    return a < b;
  }
}

// The exchange search with the captures onto the square listed by the side's full list scan
// at every turn.
template <Side S>
int exchange(int own, int opp, int v, Square target) {
  using Tr = SideTraits<S>;
  constexpr int sign = S == White ? 1 : -1;
  if constexpr (S == Black) {
    if (bd.ply > 60) return opp;
  }
  ++bd.ply;
  ++bd.nodes;
  if (!better<S>(opp, v)) {
    --bd.ply;
    return v;
  }
  if (better<S>(v, own)) own = v;
  if constexpr (S == White) white_captures_onto(target); else black_captures_onto(target);
  if (Tr::takes_king(bd)) {
    const int score = S == White ? 10000 - 7 * bd.ply : 7 * bd.ply - 20000;
    --bd.ply;
    return score;
  }
  const int last = Tr::top(bd);
  for (int n = bd.ply * PLY_BLOCK; n <= last; ++n) {
    const int i = pick_best(last);
    const MoveUndo u = make_move<S>(bd.move_from[i], target);
    const bool promotes = u.moved == Tr::pawn && promotion_square<S>(target);
    const int w =
        v + sign * ((promotes ? EXCHANGE_PROMOTION_GAIN : 0) + exchange_value[u.captured]);
    if (!better<S>(w, own)) {
      unmake_move<S>(u);
      --bd.ply;
      return own;
    }
    const int r = exchange<Tr::other>(opp, own, w, target);
    unmake_move<S>(u);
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

}  // namespace tolvane::reference_exchange

namespace tolvane::reference_attacks {

// The attack test looking at every listed square.
template <Side S>
int attacks(Square target) {
  using Tr = SideTraits<S>;
  const Square hint = bd.attacker_cache[bd.ply];
  const Piece hp = bd.board[hint];
  if ((hp & Tr::own_bit) && piece_attacks<S>(hp, hint, target)) return 1;
  for (const Square* e = Tr::pieces(bd); e != Tr::pieces_end(bd); ++e) {
    const Square a = *e;
    const Piece p = bd.board[a];
    if ((p & Tr::own_bit) && piece_attacks<S>(p, a, target)) {
      bd.attacker_cache[bd.ply] = a;
      return 1;
    }
  }
  return 0;
}

}  // namespace tolvane::reference_attacks

namespace tolvane {
namespace {

// Everything of the board model that the two versions may change.
struct Snapshot {
  Piece cells[BOARD_CELLS];
  Square white_list[PIECE_LIST_SIZE], black_list[PIECE_LIST_SIZE];
  long white_length, black_length;
  Square white_king, black_king;
  int top, black_top, white_flag, black_flag;
  Square from, to;
  HashKey hash, pawns;

  static Snapshot take() {
    Snapshot s;
    std::memcpy(s.cells, bd.board, sizeof bd.board);
    std::memcpy(s.white_list, bd.white_pieces, sizeof bd.white_pieces);
    std::memcpy(s.black_list, bd.black_pieces, sizeof bd.black_pieces);
    s.white_length = bd.white_pieces_end - bd.white_pieces;
    s.black_length = bd.black_pieces_end - bd.black_pieces;
    s.white_king = bd.white_king_sq;
    s.black_king = bd.black_king_sq;
    s.top = bd.move_top;
    s.black_top = bd.black_move_top;
    s.white_flag = bd.white_takes_king;
    s.black_flag = bd.black_takes_king;
    s.from = bd.gen_from;
    s.to = bd.gen_to;
    s.hash = bd.hash_key;
    s.pawns = bd.pawn_key;
    return s;
  }
  void put_back() const {
    std::memcpy(bd.board, cells, sizeof bd.board);
    std::memcpy(bd.white_pieces, white_list, sizeof bd.white_pieces);
    std::memcpy(bd.black_pieces, black_list, sizeof bd.black_pieces);
    bd.white_pieces_end = bd.white_pieces + white_length;
    bd.black_pieces_end = bd.black_pieces + black_length;
    bd.white_king_sq = white_king;
    bd.black_king_sq = black_king;
    bd.move_top = top;
    bd.black_move_top = black_top;
    bd.white_takes_king = white_flag;
    bd.black_takes_king = black_flag;
    bd.gen_from = from;
    bd.gen_to = to;
    bd.hash_key = hash;
    bd.pawn_key = pawns;
  }
  bool operator==(const Snapshot& o) const {
    return std::memcmp(cells, o.cells, sizeof cells) == 0 &&
           std::memcmp(white_list, o.white_list, sizeof white_list) == 0 &&
           std::memcmp(black_list, o.black_list, sizeof black_list) == 0 &&
           white_length == o.white_length && black_length == o.black_length &&
           white_king == o.white_king && black_king == o.black_king && top == o.top &&
           black_top == o.black_top && white_flag == o.white_flag && black_flag == o.black_flag &&
           from == o.from && to == o.to && hash.lo == o.hash.lo && hash.hi == o.hash.hi &&
           pawns.lo == o.pawns.lo && pawns.hi == o.pawns.hi;
  }
};

bool visited_clear() {
  return std::all_of(std::begin(bd.gen_visited), std::end(bd.gen_visited),
                     [](int v) { return v == 0; });
}

// The ply's block as the last pass left it, up to the scratch slot.
struct Block {
  int from[PLY_BLOCK], to[PLY_BLOCK], score[PLY_BLOCK];
  static Block take() {
    Block b;
    const int base = bd.ply * PLY_BLOCK;
    for (int i = 0; i <= BLOCK_MOVES; ++i) {
      b.from[i] = bd.move_from[base + i];
      b.to[i] = bd.move_to[base + i];
      b.score[i] = bd.move_score[base + i];
    }
    return b;
  }
  bool same_up_to(const Block& o, int count) const {
    for (int i = 0; i < count; ++i)
      if (from[i] != o.from[i] || to[i] != o.to[i] || score[i] != o.score[i]) return false;
    return true;
  }
};

template <Side S>
void check_captures(long long& lists) {
  using T = SideTraits<S>;
  const Snapshot before = Snapshot::take();
  generation_pass<S, S == White ? caps_white_piece : caps_black_piece, true>(bd);
  const Snapshot expected = Snapshot::take();
  const Block expected_moves = Block::take();
  before.put_back();
  if constexpr (S == White) gen_white_captures(); else gen_black_captures();
  ASSERT_TRUE(Snapshot::take() == expected);
  ASSERT_TRUE(visited_clear());
  const int count = T::top(bd) - bd.ply * PLY_BLOCK + 1;
  ASSERT_TRUE(Block::take().same_up_to(expected_moves, count)) << count << " moves";
  ++lists;
}

// Each capture of side S in the position, followed by the other side's exchange test on its
// square with the windows of the quiescence search and a wider one.
template <Side S>
void check_exchanges(std::mt19937& rng, long long& exchanges) {
  using T = SideTraits<S>;
  constexpr Side O = T::other;
  if constexpr (S == White) gen_white_captures(); else gen_black_captures();
  if (T::takes_king(bd)) return;
  const int first = bd.ply * PLY_BLOCK, last = T::top(bd);
  int from[PLY_BLOCK], to[PLY_BLOCK], n = 0;
  for (int i = first; i <= last; ++i, ++n) {
    from[n] = bd.move_from[i];
    to[n] = bd.move_to[i];
  }
  for (int k = 0; k < n; ++k) {
    const MoveUndo u = make_move<S>(from[k], to[k]);
    const int gain = exchange_value[u.captured];
    const int wide = static_cast<int>(rng() % 600);
    struct Window { int own, opp, v; };
    // The other side to capture back: its own bound first, then the capturer's.
    const Window windows[] = {O == Black ? Window{1, -1, gain} : Window{-1, 1, -gain},
                              O == Black ? Window{wide, -wide, gain} : Window{-wide, wide, -gain}};
    for (const Window& w : windows) {
      const Snapshot before = Snapshot::take();
      const long long nodes_before = bd.nodes;
      const int expected = reference_exchange::exchange<O>(w.own, w.opp, w.v, to[k]);
      const long long expected_nodes = bd.nodes - nodes_before;
      const Snapshot expected_after = Snapshot::take();
      before.put_back();
      bd.nodes = nodes_before;
      const int got = O == White ? exchange_white(w.own, w.opp, w.v, to[k])
                                 : exchange_black(w.own, w.opp, w.v, to[k]);
      ASSERT_EQ(got, expected);
      ASSERT_EQ(bd.nodes - nodes_before, expected_nodes);
      ASSERT_TRUE(Snapshot::take() == expected_after);
      ASSERT_TRUE(visited_clear());
      ++exchanges;
    }
    unmake_move<S>(u);
  }
}

// Every slot of the side's full list handed out once, in the order of a plain scan for the
// highest remaining score (the first slot of it at equal scores).
template <Side S>
void check_picks(long long& lists) {
  using T = SideTraits<S>;
  if constexpr (S == White) gen_white_moves(); else gen_black_moves();
  const int first = bd.ply * PLY_BLOCK, last = T::top(bd);
  int scores[PLY_BLOCK];
  for (int i = first; i <= last; ++i) scores[i - first] = bd.move_score[i];
  for (int n = first; n <= last; ++n) {
    int best = -1;
    for (int i = first; i <= last; ++i)
      if (scores[i - first] > PICK_FLOOR && (best < 0 || scores[i - first] > scores[best - first]))
        best = i;
    ASSERT_EQ(pick_best(last), best);
    scores[best - first] = PICK_TAKEN;
  }
  ++lists;
}

TEST(SearchEquivalence, PickingOrderMatchesThePlainScan) {
  // History credits with many equal values, so that ties are common.
  std::mt19937 rng(9);
  for (int& h : bd.history) h = static_cast<int>(rng() % 4) * 100;
  long long lists = 0;
  const long long wanted = testing::equivalence_positions(20000);
  testing::walk_search_positions(wanted, 33, [&](Side side) {
    if (side == White)
      check_picks<White>(lists);
    else
      check_picks<Black>(lists);
  });
  clear_history();
  EXPECT_EQ(lists, wanted);
}

// Whether side S attacks each playing square, and the attacker remembered as the ply's hint.
template <Side S>
void check_attacks(long long& squares) {
  for (Square t = 21; t <= 98; ++t) {
    if (!is_playing_square(t)) continue;
    const Square hint = bd.attacker_cache[bd.ply];
    const int expected = reference_attacks::attacks<S>(t);
    const Square expected_hint = bd.attacker_cache[bd.ply];
    bd.attacker_cache[bd.ply] = hint;
    ASSERT_EQ(S == White ? white_attacks(t) : black_attacks(t), expected) << t;
    ASSERT_EQ(bd.attacker_cache[bd.ply], expected_hint) << t;
    ++squares;
  }
}

TEST(SearchEquivalence, AttackTestsMatchTheFullListScan) {
  long long squares = 0;
  const long long wanted = testing::equivalence_positions(20000);
  testing::walk_search_positions(wanted, 7, [&](Side) {
    check_attacks<White>(squares);
    check_attacks<Black>(squares);
  });
  EXPECT_EQ(squares, wanted * 128);
}

// The list update of make and unmake: for every square of the side's list (repeats and
// stale entries included) and one that is not in it, the same entry changed as by the plain
// walk to the first equal entry, and the king square moved along.
template <Side S>
void check_list_updates(long long& updates) {
  using T = SideTraits<S>;
  const long length = T::pieces_end(bd) - T::pieces(bd);
  Square candidates[PIECE_LIST_SIZE + 1];
  for (long i = 0; i < length; ++i) candidates[i] = T::pieces(bd)[i];
  candidates[length] = 99;  // a border cell: never listed
  for (long c = 0; c <= length; ++c) {
    const Square from = candidates[c];
    Square expected[PIECE_LIST_SIZE];
    std::memcpy(expected, T::pieces(bd), sizeof expected);
    for (long i = 0; i < length; ++i)
      if (expected[i] == from) {
        expected[i] = 120;
        break;
      }
    const Square king = T::king_sq(bd);
    move_piece<S>(bd, from, 120);
    ASSERT_EQ(std::memcmp(expected, T::pieces(bd), sizeof expected), 0) << from;
    ASSERT_EQ(T::king_sq(bd), king == from ? 120 : king);
    move_piece<S>(bd, 120, from);
    T::king_sq(bd) = king;
    ++updates;
  }
}

TEST(SearchEquivalence, ListUpdatesChangeTheFirstEqualEntry) {
  long long updates = 0;
  const long long wanted = testing::equivalence_positions(20000);
  testing::walk_search_positions(wanted, 11, [&](Side) {
    check_list_updates<White>(updates);
    check_list_updates<Black>(updates);
  });
  EXPECT_GT(updates, wanted * 2);
}

// The update looks only at the entries before the terminator, however long the list (up to
// seventeen squares), whatever the storage after it still holds.
TEST(SearchEquivalence, ListUpdatesLookOnlyBeforeTheTerminator) {
  const Square saved_king = bd.white_king_sq;
  for (int length = 0; length <= PIECE_LIST_SIZE - 1; ++length) {
    for (int at = 0; at < PIECE_LIST_SIZE - 1; ++at) {
      // Squares 21.. in order, the square 77 at `at`, and 77 also in every cell after the end.
      Square list[PIECE_LIST_SIZE];
      for (int i = 0; i < PIECE_LIST_SIZE; ++i) list[i] = i < length ? 21 + i : 77;
      if (length < PIECE_LIST_SIZE) list[length] = -1;
      if (at < length) list[at] = 77;
      std::memcpy(bd.white_pieces, list, sizeof list);
      bd.white_pieces_end = bd.white_pieces + length;
      bd.white_king_sq = 98;
      if (at < length) list[at] = 66;
      move_piece<White>(bd, 77, 66);
      ASSERT_EQ(std::memcmp(list, bd.white_pieces, sizeof list), 0) << length << " " << at;
    }
  }
  bd.white_king_sq = saved_king;
}

TEST(SearchEquivalence, CapturePassesMatchTheGeneralPass) {
  long long lists = 0;
  const long long wanted = testing::equivalence_positions(40000);
  testing::walk_search_positions(wanted, 25, [&](Side side) {
    if (side == White)
      check_captures<White>(lists);
    else
      check_captures<Black>(lists);
  });
  EXPECT_EQ(lists, wanted);
}

// Under the rules of chess, with an en passant square on the side's capture rank at every
// other position, so that both en passant and all four promotions come up.
TEST(SearchEquivalence, CapturePassesUnderTheRulesOfChessMatchTheGeneralPass) {
  long long lists = 0;
  std::mt19937 rng(19);
  const long long wanted = testing::equivalence_positions(40000);
  real_rules = 1;
  testing::walk_search_positions(wanted, 26, [&](Side side) {
    const Square saved = bd.en_passant_at[bd.ply];
    // Rank 6 for White's pawns on rank 5, rank 3 for Black's on rank 4.
    const int rank_base = side == White ? 71 : 41;
    bd.en_passant_at[bd.ply] = rng() % 2 ? rank_base + static_cast<int>(rng() % 8) : 0;
    if (side == White)
      check_captures<White>(lists);
    else
      check_captures<Black>(lists);
    bd.en_passant_at[bd.ply] = saved;
  });
  real_rules = 0;
  EXPECT_EQ(lists, wanted);
}

TEST(SearchEquivalence, ExchangeValuesMatchTheRescanningSearch) {
  std::mt19937 rng(2025);
  long long exchanges = 0;
  const long long wanted = testing::equivalence_positions(20000);
  testing::walk_search_positions(wanted, 2027, [&](Side side) {
    if (side == White)
      check_exchanges<White>(rng, exchanges);
    else
      check_exchanges<Black>(rng, exchanges);
  });
  // Most positions have captures to test.
  EXPECT_GT(exchanges, wanted);
}

}  // namespace
}  // namespace tolvane
