// Checks that evaluate gives the scores and side effects of a plain, unoptimised evaluation
// (kept below as a frozen reference) on thousands of random positions for both engine
// colours, with shuffled piece lists holding repeated and stale entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "board/board.h"
#include "board/engine_attacks.h"
#include "board/shared_tables.h"
#include "board/side.h"
#include "board/thread_board.h"
#include "core/state.h"
#include "eval/evaluate.h"
#include "eval/pawns.h"
#include "support/position.h"
#include "support/tree_walk.h"

namespace tolvane::reference_eval {

namespace detail {

// White knight placement by rank (rank 1 first) and file.
inline constexpr int KNIGHT_ROWS[8][8] = {
    {-190, -158, -126, -94, -94, -126, -158, -190},  // rank 1
    {-64, -32, 0, 32, 32, 0, -32, -64},
    {-32, 0, 32, 64, 64, 32, 0, -32},
    {0, 32, 64, 96, 96, 64, 32, 0},
    {0, 32, 64, 96, 96, 64, 32, 0},
    {-32, 0, 32, 64, 64, 32, 0, -32},
    {-64, -32, 0, 32, 32, 0, -32, -64},
    {-96, -64, -32, 0, 0, -32, -64, -96},  // rank 8
};

// Black's table reads White's row of the turned rank.
constexpr SquareTable knight_table(bool black) {
  SquareTable t{};
  for (int r = 1; r <= 8; ++r)
    for (int f = 1; f <= 8; ++f) t.v[10 * (r + 1) + f] = KNIGHT_ROWS[black ? 8 - r : r - 1][f - 1];
  return t;
}

// Weight 1 on files b to g of rank `one`, weight 2 on files b to g of ranks `two_a`, `two_b`.
constexpr SquareTable outpost_table(int one, int two_a, int two_b) {
  SquareTable t{};
  for (int f = 2; f <= 7; ++f) {
    t.v[10 * (one + 1) + f] = 1;
    t.v[10 * (two_a + 1) + f] = 2;
    t.v[10 * (two_b + 1) + f] = 2;
  }
  return t;
}

}  // namespace detail

inline constexpr SquareTable knight_square_white = detail::knight_table(false);  // White knights
inline constexpr SquareTable knight_square_black = detail::knight_table(true);   // Black knights
inline constexpr SquareTable outpost_white = detail::outpost_table(4, 5, 6);     // White outposts
inline constexpr SquareTable outpost_black = detail::outpost_table(5, 4, 3);     // Black outposts
// Bonus by a bishop's move count (0..13) and a rook's (0..14).
inline constexpr int bishop_mobility[14] = {-300, -240, -180, -120, -60, -20, 10,
                                            20,   30,   40,   50,   50,  50,  50};
inline constexpr int rook_mobility[15] = {-90, -50, -20, 0,  10, 20, 30, 40,
                                          40,  40,  40,  40, 40, 40, 40};

template <Side S>
inline void count_line_moves(const int (&steps)[4]) {
  int& top = SideTraits<S>::top(bd);
  for (const int step : steps) {
    Square s = bd.gen_from + step;
    while (bd.board[s] == EMPTY) {
      ++top;
      s += step;
    }
    if (bd.board[s] & SideTraits<S>::enemy_bit) ++top;
  }
}
inline constexpr int ROOK_LINES[4] = {10, 1, -1, -10};
inline constexpr int BISHOP_LINES[4] = {11, -9, -11, 9};

namespace {

// What the evaluation of one side differs in besides the piece codes and steps:
// its seventh rank, where its open-file walk ends, its tables and its special squares.
template <Side S>
struct EvalSide;

template <>
struct EvalSide<White> {
  static constexpr Square seventh_first = 81, seventh_last = 88;
  static constexpr Square open_file_end = 89;  // the open-file walk stops before rank 8
  static constexpr const SquareTable& knight_square = knight_square_white;
  static constexpr const SquareTable& outpost = outpost_white;
  static bool on_back_rank(Square s) { return s < 29; }
  // a7 or h7 with an enemy pawn on b6 or g6 shutting the bishop in.
  static bool bishop_trapped(Square s) {
    return (s == 81 && bd.board[72] == B_PAWN) || (s == 88 && bd.board[77] == B_PAWN);
  }
  // The king's shelter squares: a1, b1, a2, b2, g1, h1, g2, h2.
  static bool sheltered(Square k) {
    return k == 21 || k == 22 || k == 31 || k == 32 || k == 27 || k == 28 || k == 37 || k == 38;
  }
};

template <>
struct EvalSide<Black> {
  static constexpr Square seventh_first = 31, seventh_last = 38;
  static constexpr Square open_file_end = 30;  // the open-file walk stops before rank 1
  static constexpr const SquareTable& knight_square = knight_square_black;
  static constexpr const SquareTable& outpost = outpost_black;
  static bool on_back_rank(Square s) { return s > 90; }
  static bool bishop_trapped(Square s) {
    return (s == 31 && bd.board[42] == W_PAWN) || (s == 38 && bd.board[47] == W_PAWN);
  }
  // Six squares only: b8, a7, b7, g7, h7, g8. A Black king in a corner counts as unsheltered.
  static bool sheltered(Square k) {
    return k == 92 || k == 81 || k == 82 || k == 87 || k == 88 || k == 97;
  }
};

// Counts gathered while the pieces are scored.
struct PieceCounts {
  int bishops = 0;     // bishops of the side
  int seventh = 0;     // rooks and queens on the side's seventh rank
  bool queen = false;  // a queen of the side was seen
};

// Moves of the rook or bishop on s, counted with the side's counter in the block of ply
// (raised by evaluate, so the moves of the ply being searched stay untouched).
template <Side S>
inline int line_moves(Square s, const int (&steps)[4]) {
  int& top = SideTraits<S>::top(bd);
  bd.gen_from = s;
  top = bd.ply * PLY_BLOCK;
  count_line_moves<S>(steps);
  return top - bd.ply * PLY_BLOCK;
}

// No enemy pawn on the two files beside s on the next three ranks ahead.
template <Side S>
inline bool outpost_safe(Square s) {
  constexpr int fwd = SideTraits<S>::forward;
  constexpr Piece enemy_pawn = SideTraits<SideTraits<S>::other>::pawn;
  for (int k = 1; k <= 3; ++k)
    if (bd.board[s + k * fwd - 1] == enemy_pawn || bd.board[s + k * fwd + 1] == enemy_pawn)
      return false;
  return true;
}

// Outpost bonus in tenths (unsigned) for a piece of weight `per_step` on s.
template <Side S>
inline int outpost_bonus(Square s, int per_step) {
  const int w = EvalSide<S>::outpost[s];
  return (w != 0 && outpost_safe<S>(s)) ? per_step * w : 0;
}

// Rook or queen on s, from the side's point of view (positive is good for the side).
template <Side S>
inline int score_heavy(Square s, bool rook, Square enemy_king, PieceCounts& counts) {
  using Tr = SideTraits<S>;
  using Ev = EvalSide<S>;
  int v = 0;
  if (rook) v += rook_mobility[line_moves<S>(s, ROOK_LINES)];
  const int at = enemy_king * DISTANCE_STRIDE + s;
  v -= 16 * (rank_distance[at] < file_distance[at] ? rank_distance[at] : file_distance[at]);
  // Rook above: both sides look towards rank 8 for a rook of their own.
  for (Square t = s + 10; t < 99; t += 10) {
    if (bd.board[t] == EMPTY) continue;
    if (bd.board[t] == Tr::rook) v += 120;
    break;
  }
  // Open file ahead of the piece; a piece on its last two ranks looks at nothing.
  int open = 2;  // 2 open, 1 half-open (first pawn the enemy's), 0 closed
  for (Square t = s + Tr::forward; S == White ? t < Ev::open_file_end : t > Ev::open_file_end;
       t += Tr::forward) {
    const Piece p = bd.board[t];
    if (p == Tr::pawn) {
      open = 0;
      break;
    }
    if (p == SideTraits<Tr::other>::pawn) {
      open = 1;
      break;
    }
  }
  if (open == 2) v += rook ? 160 : 80;
  if (open == 1) v += rook ? 80 : 40;
  if (s >= Ev::seventh_first && s <= Ev::seventh_last) {
    v += 320;
    if (++counts.seventh == 2) v += 320;
  }
  v += outpost_bonus<S>(s, 100);
  return v;
}

// Every listed piece of side S except king and pawns, each square once; returns the side's
// score in tenths from its own point of view and leaves gen_visited clear.
template <Side S>
int score_pieces(PieceCounts& counts) {
  using Tr = SideTraits<S>;
  using Ev = EvalSide<S>;
  const Square enemy_king = Tr::enemy_king_sq(bd);
  Square* const end = Tr::pieces_end(bd);
  int v = 0;
  for (Square* e = Tr::pieces(bd); e != end; ++e) {
    const Square s = *e;
    if (bd.gen_visited[s]) continue;
    bd.gen_visited[s] = 1;
    const Piece p = bd.board[s];
    if (p == Tr::queen) {
      counts.queen = true;
      v += score_heavy<S>(s, false, enemy_king, counts);
    } else if (p == Tr::rook) {
      v += score_heavy<S>(s, true, enemy_king, counts);
    } else if (p == Tr::knight) {
      v += Ev::knight_square[s];
      v += outpost_bonus<S>(s, 150);
      v += proximity_bonus[enemy_king * DISTANCE_STRIDE + s];
    } else if (p == Tr::bishop) {
      ++counts.bishops;
      v += bishop_mobility[line_moves<S>(s, BISHOP_LINES)];
      if (Ev::bishop_trapped(s)) v -= 1200;
      v += outpost_bonus<S>(s, 100);
      if (Ev::on_back_rank(s)) v -= 110;
    }
  }
  for (Square* e = Tr::pieces(bd); e != end; ++e) bd.gen_visited[*e] = 0;
  return v;
}

// True when a pawn of side S stands on from, from + step, ... short of the rank it promotes on.
template <Side S>
inline bool pawn_on_line(Square from, int step) {
  for (Square t = from; S == White ? t < 89 : t > 30; t += step)
    if (bd.board[t] == SideTraits<S>::pawn) return true;
  return false;
}

// Sums, over the two groups of squares, the number of distinct pieces of side A attacking each
// square: the same totals as counting the attackers of every square one by one, in one walk
// over A's list (a square listed twice is looked at once; gen_visited is left clear).
template <Side A>
inline void count_zone_attackers(Square king, const Square (&first)[5], const Square (&second)[3],
                                 int& near, int& far) {
  using Tr = SideTraits<A>;
  Square* const end = Tr::pieces_end(bd);
  for (Square* e = Tr::pieces(bd); e != end; ++e) {
    const Square a = *e;
    if (bd.gen_visited[a]) continue;
    bd.gen_visited[a] = 1;
    const Piece p = bd.board[a];
    if (!(p & Tr::own_bit)) continue;
    // The squares lie within two ranks and one file of the king: a pawn, knight or king
    // further away than four ranks or three files reaches none of them.
    if (p == Tr::pawn || p == Tr::knight || p == Tr::king) {
      const int at = king * DISTANCE_STRIDE + a;
      if (rank_distance[at] > 4 || file_distance[at] > 3) continue;
    }
    for (Square t : first)
      if (piece_attacks<A>(p, a, t)) ++near;
    for (Square t : second)
      if (piece_attacks<A>(p, a, t)) ++far;
  }
  for (Square* e = Tr::pieces(bd); e != end; ++e) bd.gen_visited[*e] = 0;
}

// Enemy attackers on the first ring of side S's king on k (beside it and the rank ahead) and
// on the three squares two ranks ahead, each attacker counted once per square it attacks.
template <Side S>
inline void king_ring_attacks(Square k, int& near, int& far) {
  constexpr int fwd = SideTraits<S>::forward;
  const Square first_ring[5] = {k + 1, k - 1, k + fwd - 1, k + fwd, k + fwd + 1};
  const Square second_ring[3] = {k + 2 * fwd - 1, k + 2 * fwd, k + 2 * fwd + 1};
  near = far = 0;
  count_zone_attackers<SideTraits<S>::other>(k, first_ring, second_ring, near, far);
}

// King safety penalty (zero or negative) of side S's king on k, from the side's point of view.
template <Side S>
int king_safety(Square k) {
  using Tr = SideTraits<S>;
  constexpr int fwd = Tr::forward;
  int penalty = EvalSide<S>::sheltered(k) ? 0 : -31;
  const Square ring[5] = {k - 1, k + 1, k + fwd - 1, k + fwd, k + fwd + 1};
  int neighbours = 0;
  for (Square t : ring)
    if (bd.board[t] & Tr::own_bit) ++neighbours;
  if (neighbours == 1) penalty -= 16;
  if (neighbours == 0) penalty -= 31;
  if (!pawn_on_line<S>(k + fwd, fwd)) {
    penalty -= 41;
    if (!pawn_on_line<S>(k + fwd - 1, fwd) && !pawn_on_line<S>(k + fwd + 1, fwd)) penalty -= 36;
  }
  int near = 0, far = 0;
  king_ring_attacks<S>(k, near, far);
  penalty -= 12 * (near * near + far);
  return 5 * penalty;
}

// Centralisation penalty of a king on k: 46 per step from the four centre ranks and files.
inline int king_off_centre(Square k) {
  const int r = k / 10 - 1, f = k % 10;
  const int dr = r <= 4 ? 4 - r : r - 5;
  const int df = f <= 4 ? 4 - f : f - 5;
  return 46 * (dr + df);
}

inline int bishop_pair(const PieceCounts& c) { return c.bishops == 2 ? (c.queen ? 250 : 300) : 0; }

// True when a pawn of the given code stands on from, from + step, ... while the square stays
// inside the bound (below it for a positive step, above it for a negative one).
inline bool pawn_along(Piece pawn, Square from, int step, Square bound) {
  if (step > 0) {
    for (Square s = from; s < bound; s += step)
      if (bd.board[s] == pawn) return true;
  } else {
    for (Square s = from; s > bound; s += step)
      if (bd.board[s] == pawn) return true;
  }
  return false;
}

// No pawn of this code on ranks 2 to 7 of the files beside the pawn on s.
inline bool isolated(Piece pawn, Square s) {
  const int file = s % 10;
  return !pawn_along(pawn, 30 + file - 1, 10, 89) && !pawn_along(pawn, 30 + file + 1, 10, 89);
}

inline bool white_backward(Square s) {
  return !pawn_along(W_PAWN, s - 1, -10, 30) && !pawn_along(W_PAWN, s + 1, -10, 30);
}
inline bool black_backward(Square s) {
  return !pawn_along(B_PAWN, s - 1, 10, 89) && !pawn_along(B_PAWN, s + 1, 10, 89);
}

inline bool white_passed(Square s) {
  return !pawn_along(B_PAWN, s + 10, 10, 89) && !pawn_along(B_PAWN, s + 9, 10, 89) &&
         !pawn_along(B_PAWN, s + 11, 10, 89);
}
inline bool black_passed(Square s) {
  return !pawn_along(W_PAWN, s - 10, -10, 30) && !pawn_along(W_PAWN, s - 9, -10, 30) &&
         !pawn_along(W_PAWN, s - 11, -10, 30);
}

// Centre-advance weight per step of a pawn on the file (1..8); the c- and f-file weights
// swap with the colour the engine plays.
inline int centre_weight(int file) {
  switch (file) {
    case 3:
      return engine_colour == 1 ? 40 : 20;
    case 4:
    case 5:
      return 80;
    case 6:
      return engine_colour == 1 ? 20 : 40;
    default:
      return 0;
  }
}

// Penalty for the number of one side's pawns on a file.
inline int doubled_penalty(int count) {
  switch (count) {
    case 2:
      return 50;
    case 3:
      return 280;
    case 4:
      return 640;
    default:
      return 0;
  }
}

int score_pawns() {
  int total = 0;
  for (Square q = 21; q <= 28; ++q) {
    const int file = q - 20;
    const int weight = centre_weight(file);
    int white_count = 0, black_count = 0;
    int white_isolated = 0, white_backward_count = 0;
    int black_isolated = 0, black_backward_count = 0;
    for (Square s = q + 10; s < 89; s += 10) {
      if (bd.board[s] == W_PAWN) {
        if (s > 50) {
          if (bd.board[s + 1] == W_PAWN) total += 60;
          if (bd.board[s - 1] == W_PAWN) total += 60;
        }
        ++white_count;
        if (isolated(W_PAWN, s))
          ++white_isolated;
        else if (white_backward(s))
          ++white_backward_count;
        total += weight * (s / 10 - 3);
        if (white_passed(s)) {
          const int r = s / 10 - 1;
          total += 32 * r * r;
        }
      } else if (bd.board[s] == B_PAWN) {
        if (s < 70) {
          if (bd.board[s + 1] == B_PAWN) total -= 60;
          if (bd.board[s - 1] == B_PAWN) total -= 60;
        }
        ++black_count;
        if (isolated(B_PAWN, s))
          ++black_isolated;
        else if (black_backward(s))
          ++black_backward_count;
        total -= weight * (8 - s / 10);
        if (black_passed(s)) {
          const int r = 9 - (s / 10 - 1);
          total -= 32 * r * r;
        }
      }
    }
    total -= doubled_penalty(white_count);
    total += doubled_penalty(black_count);
    // Weak pawns cost more on a file without enemy pawns.
    total -= white_isolated * (black_count == 0 ? 170 : 120);
    total += black_isolated * (white_count == 0 ? 170 : 120);
    total -= white_backward_count * (black_count == 0 ? 70 : 50);
    total += black_backward_count * (white_count == 0 ? 70 : 50);
  }
  return total;
}

}  // namespace

// The evaluation without its caches.
int evaluate() {
  // 2. The mobility counts use the next ply's block of the move stack.
  ++bd.ply;
  bd.white_takes_king = 0;
  bd.black_takes_king = 0;
  PieceCounts white_counts, black_counts;
  int total = 0;

  // 3-6. The pieces of both sides.
  total += score_pieces<White>(white_counts);
  total -= score_pieces<Black>(black_counts);

  // 7-8. Each king: safety while the enemy queen is on, otherwise drawn to the centre.
  if (black_counts.queen)
    total += king_safety<White>(bd.white_king_sq);
  else
    total -= king_off_centre(bd.white_king_sq);
  if (white_counts.queen)
    total -= king_safety<Black>(bd.black_king_sq);
  else
    total += king_off_centre(bd.black_king_sq);

  // 9. Bishop pairs.
  total += bishop_pair(white_counts);
  total -= bishop_pair(black_counts);

  // 10. Pawn structure.
  --bd.ply;
  total += score_pawns();

  // 11. From tenths to the unit of the material values, truncating toward zero.
  return total / 10;
}

}  // namespace tolvane::reference_eval

namespace tolvane {
namespace {

// A random placement: both kings, up to `officers` other pieces a side and up to eight pawns
// a side (never on the first or last rank), as FEN placement text.
std::string random_placement(std::mt19937& rng, int officers) {
  char cells[64];
  for (char& c : cells) c = '.';
  auto put = [&](char piece, bool pawn) {
    for (;;) {
      const int i = static_cast<int>(rng() % 64);
      if (pawn && (i < 8 || i >= 56)) continue;
      if (cells[i] != '.') continue;
      cells[i] = piece;
      return;
    }
  };
  put('K', false);
  put('k', false);
  const char white_set[] = "QRRBBNNQ", black_set[] = "qrrbbnnq";
  for (int side = 0; side < 2; ++side) {
    const int pieces = static_cast<int>(rng() % (officers + 1));
    for (int n = 0; n < pieces; ++n) put((side ? black_set : white_set)[rng() % 8], false);
    const int pawns = static_cast<int>(rng() % 9);
    for (int n = 0; n < pawns; ++n) put(side ? 'p' : 'P', true);
  }
  std::string fen;
  for (int rank = 7; rank >= 0; --rank) {
    int gap = 0;
    for (int file = 0; file < 8; ++file) {
      const char c = cells[rank * 8 + file];
      if (c == '.') {
        ++gap;
        continue;
      }
      if (gap) fen += static_cast<char>('0' + gap);
      gap = 0;
      fen += c;
    }
    if (gap) fen += static_cast<char>('0' + gap);
    if (rank) fen += '/';
  }
  return fen;
}

// Refills one side's list with its true entries in random order plus repeats of them and
// stale squares (empty or held by the other side), within the list's room.
void roughen_list(std::mt19937& rng, Square* list, Square*& end) {
  Square real[PIECE_LIST_SIZE];
  int n = 0;
  for (Square* e = list; e != end; ++e) real[n++] = *e;
  std::shuffle(real, real + n, rng);
  const int room = PIECE_LIST_SIZE - 1 - n;
  const int extra = room > 0 ? static_cast<int>(rng() % (room + 1)) : 0;
  int m = 0;
  for (int i = 0; i < n; ++i) list[m++] = real[i];
  for (int i = 0; i < extra; ++i) {
    Square s;
    if (rng() % 2 && n > 0) {
      s = real[rng() % n];
    } else {
      do s = 21 + static_cast<int>(rng() % 78);
      while (!is_playing_square(s));
    }
    list[m++] = s;
  }
  std::shuffle(list, list + m, rng);
  list[m] = -1;
  end = list + m;
}

bool visited_clear() {
  for (int v : bd.gen_visited)
    if (v != 0) return false;
  return true;
}

TEST(EvaluateEquivalence, RandomPositionsMatchTheReference) {
  testing::init_engine();
  std::mt19937 rng(20261224);
  int checked = 0;
  for (int round = 0; round < 3000; ++round) {
    // Mostly full middlegames, with sparser boards mixed in.
    const std::string fen = random_placement(rng, round % 4 == 0 ? 3 : 8);
    for (int colour = 1; colour <= 2; ++colour) {
      ASSERT_TRUE(testing::set_position(fen.c_str(), colour)) << fen;
      roughen_list(rng, bd.white_pieces, bd.white_pieces_end);
      roughen_list(rng, bd.black_pieces, bd.black_pieces_end);
      const int start_ply = 1 + static_cast<int>(rng() % 20);

      bd.ply = start_ply;
      bd.move_top = bd.black_move_top = bd.gen_from = -1;
      bd.white_takes_king = bd.black_takes_king = 1;
      const int expected = reference_eval::evaluate();
      const int top = bd.move_top, black_top = bd.black_move_top, from = bd.gen_from;
      ASSERT_EQ(bd.ply, start_ply);
      ASSERT_TRUE(visited_clear());

      // The counters and the generator square as the reference's walk over the roughened
      // lists leaves them (its last rook or bishop), repeated entries included.
      bd.move_top = bd.black_move_top = bd.gen_from = -1;
      bd.white_takes_king = bd.black_takes_king = 1;
      const int got = evaluate(0, 0, 0, 0);
      ASSERT_EQ(got, expected) << fen << " engine colour " << colour;
      EXPECT_EQ(bd.move_top, top) << fen;
      EXPECT_EQ(bd.black_move_top, black_top) << fen;
      EXPECT_EQ(bd.gen_from, from) << fen;
      EXPECT_EQ(bd.ply, start_ply);
      EXPECT_EQ(bd.white_takes_king, 0);
      EXPECT_EQ(bd.black_takes_king, 0);
      ASSERT_TRUE(visited_clear()) << fen;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 6000);
}

// Positions met along random paths through the search tree, with the lists as the search's
// make and unmake leave them: the same score, and the same counters, generator square and
// flags left behind.
TEST(EvaluateEquivalence, PositionsFromSearchPathsMatchTheReference) {
  const long long wanted = testing::equivalence_positions(40000);
  long long checked = 0;
  testing::walk_search_positions(wanted, 1591, [&](Side) {
    const int start_ply = bd.ply;
    const int top_before = bd.move_top, black_top_before = bd.black_move_top,
              from_before = bd.gen_from;
    bd.white_takes_king = bd.black_takes_king = 1;
    const int expected = reference_eval::evaluate();
    const int top = bd.move_top, black_top = bd.black_move_top, from = bd.gen_from;
    ASSERT_EQ(bd.ply, start_ply);
    bd.white_takes_king = bd.black_takes_king = 1;
    bd.move_top = top_before;
    bd.black_move_top = black_top_before;
    bd.gen_from = from_before;
    ASSERT_EQ(evaluate(0, 0, 0, 0), expected);
    EXPECT_EQ(bd.ply, start_ply);
    EXPECT_EQ(bd.move_top, top);
    EXPECT_EQ(bd.black_move_top, black_top);
    EXPECT_EQ(bd.gen_from, from);
    EXPECT_EQ(bd.white_takes_king, 0);
    EXPECT_EQ(bd.black_takes_king, 0);
    ++checked;
  });
  EXPECT_EQ(checked, wanted);
}

// A keyed call stores the score under the key in the evaluation cache and the pawn score
// under the pawn key, and a second call with the same keys answers from the cache.
TEST(EvaluateEquivalence, KeyedCallsFillBothCaches) {
  testing::init_engine();
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    const std::string fen = random_placement(rng, 8);
    ASSERT_TRUE(testing::set_position(fen.c_str(), 1 + round % 2));
    bd.ply = 3;
    const int expected = reference_eval::evaluate();
    const std::uint32_t lo = rng() | 1, hi = rng(), pawn_lo = rng() | 1, pawn_hi = rng();
    ASSERT_EQ(evaluate(lo, hi, pawn_lo, pawn_hi), expected) << fen;
    const std::uint32_t i = lo & TABLE_MASK, j = pawn_lo & TABLE_MASK;
    EXPECT_EQ(eval_cache_key[i].lo, lo);
    EXPECT_EQ(eval_cache_key[i].hi, hi);
    EXPECT_EQ(eval_cache_score[i], expected);
    EXPECT_EQ(pawn_cache_key[j].lo, pawn_lo);
    EXPECT_EQ(pawn_cache_key[j].hi, pawn_hi);
    EXPECT_EQ(evaluate_pawns(0, 0), pawn_cache_score[j]);
    // Answered from the cache: a changed board does not change the stored score.
    bd.board[bd.white_king_sq] = EMPTY;
    EXPECT_EQ(evaluate(lo, hi, pawn_lo, pawn_hi), expected);
  }
}

}  // namespace
}  // namespace tolvane
