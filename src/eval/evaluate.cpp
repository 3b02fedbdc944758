#include "eval/evaluate.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "board/board.h"
#include "board/engine_attacks.h"
#include "board/shared_tables.h"
#include "board/side.h"
#include "board/square_set.h"
#include "board/thread_board.h"
#include "eval/material.h"
#include "eval/pawns.h"
#include "platform/memory.h"

namespace tolvane {

HashKey eval_cache_key[TABLE_SIZE];
std::int16_t eval_cache_score[TABLE_SIZE];

namespace {

// At program start, before any of their pages is touched, the cache's arrays ask for large
// pages.
[[maybe_unused]] const bool eval_cache_advised =
    (advise_large_pages(eval_cache_key, sizeof eval_cache_key),
     advise_large_pages(eval_cache_score, sizeof eval_cache_score), true);

// What the evaluation of one side differs in besides the piece codes and steps:
// its seventh rank, its tables and its special squares.
template <Side S>
struct EvalSide;

template <>
struct EvalSide<White> {
  static constexpr Square seventh_first = 81, seventh_last = 88;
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

// near_line_gap.v[a * 99 + b]: the smaller of rank_distance and file_distance of squares a, b
// in 21..98 (0 elsewhere, as in those tables), in one table so that one load answers.
constexpr struct NearLineGap {
  std::uint8_t v[DISTANCE_STRIDE * DISTANCE_STRIDE];
  constexpr NearLineGap() : v{} {
    for (int a = 21; a <= 98; ++a)
      for (int b = 21; b <= 98; ++b) {
        const int ranks = a / 10 > b / 10 ? a / 10 - b / 10 : b / 10 - a / 10;
        const int files = a % 10 > b % 10 ? a % 10 - b % 10 : b % 10 - a % 10;
        v[a * DISTANCE_STRIDE + b] = static_cast<std::uint8_t>(ranks < files ? ranks : files);
      }
  }
} near_line_gap{};

// The pieces on the board in words of square bits (square_bit), by colour (0 White, 1 Black):
// every piece of the colour, and its pawns alone.
struct BoardWords {
  std::uint64_t pieces[2];
  std::uint64_t pawns[2];
};

// The words of the board's 64 playing squares, in one pass over its cells.
inline BoardWords board_words(ThreadBoard& bd) {
  BoardWords w{};
#if defined(__SSE2__)
  // Two ranks at a time: their sixteen cells narrowed to one byte each (piece codes fit in a
  // byte), then compared with the colour bits and the pawn codes.
  const __m128i white_bit = _mm_set1_epi8(WHITE_BIT), black_bit = _mm_set1_epi8(BLACK_BIT);
  const __m128i white_pawn = _mm_set1_epi8(W_PAWN), black_pawn = _mm_set1_epi8(B_PAWN);
  const auto rank_words = [&](int r) {
    const int* const row = bd.board + 21 + 10 * r;  // files a..h of the rank
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4));
    return _mm_packs_epi32(low, high);
  };
#pragma GCC unroll 4
  for (int r = 0; r < 8; r += 2) {
    const __m128i cells = _mm_packs_epi16(rank_words(r), rank_words(r + 1));
    const auto mask = [&](__m128i m) {
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m))) << (8 * r);
    };
    w.pieces[0] |= mask(_mm_cmpeq_epi8(_mm_and_si128(cells, white_bit), white_bit));
    w.pieces[1] |= mask(_mm_cmpeq_epi8(_mm_and_si128(cells, black_bit), black_bit));
    w.pawns[0] |= mask(_mm_cmpeq_epi8(cells, white_pawn));
    w.pawns[1] |= mask(_mm_cmpeq_epi8(cells, black_pawn));
  }
#else
  for (int s = 21; s <= 98; ++s) {
    const Piece p = bd.board[s];
    if (!is_playing_square(s)) continue;
    if (p & WHITE_BIT) w.pieces[0] |= square_bit.v[s];
    if (p & BLACK_BIT) w.pieces[1] |= square_bit.v[s];
    if (p == W_PAWN) w.pawns[0] |= square_bit.v[s];
    if (p == B_PAWN) w.pawns[1] |= square_bit.v[s];
  }
#endif
  return w;
}

// outpost_guards.v[d][s]: the squares from which an enemy pawn keeps a piece of side d
// (0 White, 1 Black) on s from being an outpost: on the two files beside s, on the next three
// ranks ahead.
constexpr struct OutpostGuards {
  std::uint64_t v[2][BOARD_CELLS];
  constexpr OutpostGuards() : v{} {
    for (int d = 0; d < 2; ++d)
      for (int s = 21; s <= 98; ++s) {
        if (!is_playing_square(s)) continue;
        const int fwd = d == 0 ? 10 : -10;
        std::uint64_t m = 0;
        for (int k = 1; k <= 3; ++k)
          for (int side = -1; side <= 1; side += 2) {
            const int t = s + k * fwd + side;
            if (t >= 0 && t < BOARD_CELLS) m |= square_bit.v[t];
          }
        v[d][s] = m;
      }
  }
} outpost_guards{};

// Outpost bonus in tenths (unsigned) for a piece of weight `per_step` on s: none while an
// enemy pawn stands on one of the two files beside s on the next three ranks ahead.
template <Side S>
inline int outpost_bonus(const BoardWords& w, Square s, int per_step) {
  constexpr int me = S == White ? 0 : 1;
  const int weight = EvalSide<S>::outpost[s];
  return (weight != 0 && (w.pawns[1 - me] & outpost_guards.v[me][s]) == 0) ? per_step * weight
                                                                           : 0;
}

// file_ahead.v[d][c]: the squares c, c + forward, c + 2 * forward, ... of side d (0 White,
// 1 Black) short of the rank that side's pawns promote on (White below rank 8, Black above
// rank 1): the squares a walk up the file from cell c visits (border cells hold no square).
constexpr struct FileAhead {
  std::uint64_t v[2][BOARD_CELLS];
  constexpr FileAhead() : v{} {
    for (int d = 0; d < 2; ++d)
      for (int c = 0; c < BOARD_CELLS; ++c) {
        std::uint64_t m = 0;
        for (int t = c; d == 0 ? t < 89 : t > 30; t += d == 0 ? 10 : -10)
          if (t >= 0 && t < BOARD_CELLS && is_playing_square(t)) m |= square_bit.v[t];
        v[d][c] = m;
      }
  }
} file_ahead{};

// The first of the squares in m met walking from square bit 0 upward (White's forward) or
// from bit 63 downward (Black's); m not empty.
template <Side S>
inline Square first_ahead(std::uint64_t m) {
  return bit_square.v[S == White ? __builtin_ctzll(m) : 63 - __builtin_clzll(m)];
}

// Rook or queen on s, from the side's point of view (positive is good for the side), the
// rook's mobility left out.
template <Side S>
inline int score_heavy(ThreadBoard& bd, const BoardWords& w, Square s, bool rook,
                       Square enemy_king, PieceCounts& counts) {
  using Tr = SideTraits<S>;
  using Ev = EvalSide<S>;
  constexpr int me = S == White ? 0 : 1;
  int v = 0;
  v -= 16 * near_line_gap.v[enemy_king * DISTANCE_STRIDE + s];
  // Rook above: both sides look towards rank 8 for a rook of their own, at the first piece
  // up the file (the lowest of the occupied squares on the rising ray).
  const std::uint64_t above = rays.squares[ray_of(10)][s] & (w.pieces[0] | w.pieces[1]);
  if (above != 0 && bd.board[bit_square.v[__builtin_ctzll(above)]] == Tr::rook) v += 120;
  // Open file ahead of the piece; a piece on its last two ranks looks at nothing. 2 open,
  // 1 half-open (the first pawn ahead the enemy's), 0 closed (the first pawn its own): the
  // first pawn of either side a walk up the file from s + forward meets.
  const std::uint64_t pawns_ahead =
      file_ahead.v[me][s + Tr::forward] & (w.pawns[0] | w.pawns[1]);
  int open = 2;
  if (pawns_ahead != 0)
    open = (w.pawns[me] & square_bit.v[first_ahead<S>(pawns_ahead)]) != 0 ? 0 : 1;
  if (open == 2) v += rook ? 160 : 80;
  if (open == 1) v += rook ? 80 : 40;
  if (s >= Ev::seventh_first && s <= Ev::seventh_last) {
    v += 320;
    if (++counts.seventh == 2) v += 320;
  }
  v += outpost_bonus<S>(w, s, 100);
  return v;
}

// True when a pawn of side S stands on from, from + forward, ... short of the rank it promotes
// on.
template <Side S>
inline bool pawn_on_line(const BoardWords& w, Square from) {
  return (w.pawns[S == White ? 0 : 1] & file_ahead.v[S == White ? 0 : 1][from]) != 0;
}

// The eight squares of a king's attack zone, by rank step (towards the king's front) and file
// step: bits 0..4 the first ring (beside the king and the rank ahead), bits 5..7 the three
// squares two ranks ahead.
constexpr int ZONE_RANK[8] = {0, 0, 1, 1, 1, 2, 2, 2};
constexpr int ZONE_FILE[8] = {1, -1, -1, 0, 1, -1, 0, 1};

// True when piece p reaches a square dr ranks (towards rank 8) and df files away on an empty
// board, both squares on the board: the geometry of piece_reach.
constexpr bool reaches_on_empty(Piece p, int dr, int df) {
  const int ar = dr < 0 ? -dr : dr, af = df < 0 ? -df : df;
  const bool diagonal = ar == af && ar != 0;
  const bool straight = (ar == 0) != (af == 0);
  switch (p) {
    case W_KNIGHT:
    case B_KNIGHT:
      return (ar == 1 && af == 2) || (ar == 2 && af == 1);
    case W_BISHOP:
    case B_BISHOP:
      return diagonal;
    case W_ROOK:
    case B_ROOK:
      return straight;
    case W_QUEEN:
    case B_QUEEN:
      return diagonal || straight;
    case W_KING:
    case B_KING:
      return (ar | af) != 0 && ar <= 1 && af <= 1;
    case W_PAWN:
      return dr == 1 && af == 1;
    case B_PAWN:
      return dr == -1 && af == 1;
    default:
      return false;
  }
}

constexpr int ZONE_SPAN = 15;                      // rank and file offsets -7..7
constexpr int ZONE_CENTRE = 7 * ZONE_SPAN + 7;     // index of offset (0, 0)
constexpr int ZONE_CELLS = ZONE_SPAN * ZONE_SPAN;  // offsets per piece code
constexpr int ZONE_CODES = B_KING + 1;             // piece codes indexing the table

// zone_reach[p][o]: the zone squares (bits as above) a piece p reaches on an empty board when
// it stands at offset o from the enemy king (o = ZONE_CENTRE + 15 * ranks + files); the zone
// faces the front of the king of the side p is not.
struct ZoneReach {
  std::uint8_t v[ZONE_CODES][ZONE_CELLS];
};

constexpr ZoneReach make_zone_reach() {
  ZoneReach z{};
  for (Piece p = 0; p < ZONE_CODES; ++p) {
    const int front =
        (p & WHITE_BIT) ? -1 : 1;  // White attacks the Black king, whose front is down
    for (int dr = -7; dr <= 7; ++dr)
      for (int df = -7; df <= 7; ++df) {
        int bits = 0;
        for (int i = 0; i < 8; ++i)
          if (reaches_on_empty(p, front * ZONE_RANK[i] - dr, ZONE_FILE[i] - df)) bits |= 1 << i;
        z.v[p][ZONE_CENTRE + ZONE_SPAN * dr + df] = static_cast<std::uint8_t>(bits);
      }
  }
  return z;
}
constexpr ZoneReach zone_reach = make_zone_reach();

// rank * 15 + file of every mailbox cell, for the offset index into zone_reach.
constexpr struct ZonePlace {
  int v[BOARD_CELLS];
  constexpr ZonePlace() : v{} {
    for (int s = 0; s < BOARD_CELLS; ++s) v[s] = (s / 10) * ZONE_SPAN + s % 10;
  }
} zone_place{};

// Set bits of a byte.
constexpr struct BitCount {
  std::uint8_t v[256];
  constexpr BitCount() : v{} {
    for (int b = 0; b < 256; ++b) v[b] = static_cast<std::uint8_t>(v[b >> 1] + (b & 1));
  }
} bit_count{};

// zone_on_board.v[d][k]: the zone squares (bits as in zone_reach) on the board for the king of
// side d (0 White, 1 Black) on k; cells off the mailbox count as off the board.
constexpr struct ZoneOnBoard {
  std::uint8_t v[2][BOARD_CELLS];
  constexpr ZoneOnBoard() : v{} {
    for (int d = 0; d < 2; ++d)
      for (int k = 21; k <= 98; ++k) {
        const int front = d == 0 ? 10 : -10;
        int bits = 0;
        for (int i = 0; i < 8; ++i) {
          const int t = k + front * ZONE_RANK[i] + ZONE_FILE[i];
          if (t >= 0 && t < BOARD_CELLS && is_playing_square(t)) bits |= 1 << i;
        }
        v[d][k] = static_cast<std::uint8_t>(bits);
      }
  }
} zone_on_board{};

// pawn_zone_origins.v[d][k]: the square_bit of every square from which a pawn of the side
// that is not d attacks one of the on-board zone squares of side d's king on k (0 White,
// 1 Black): the only squares where add_jumper_zone_attacks finds anything for such a pawn.
constexpr struct PawnZoneOrigins {
  std::uint64_t v[2][BOARD_CELLS];
  constexpr PawnZoneOrigins() : v{} {
    for (int d = 0; d < 2; ++d)
      for (int k = 21; k <= 98; ++k) {
        const int front = d == 0 ? 10 : -10;
        const int pawn_step = -front;  // the attacking pawns advance toward this king
        std::uint64_t m = 0;
        for (int i = 0; i < 8; ++i) {
          const int t = k + front * ZONE_RANK[i] + ZONE_FILE[i];
          if (t < 0 || t >= BOARD_CELLS || !is_playing_square(t)) continue;
          for (int side = -1; side <= 1; side += 2) {
            const int a = t - pawn_step + side;  // the pawn on a attacks a + pawn_step - side
            if (a >= 0 && a < BOARD_CELLS) m |= square_bit.v[a];
          }
        }
        v[d][k] = m;
      }
  }
} pawn_zone_origins{};

// zone_step[d][i]: zone square i (bits as in zone_reach) of the king of side d (0 White,
// 1 Black) less the king's square.
constexpr int zone_step[2][8] = {{1, -1, 9, 10, 11, 19, 20, 21},
                                 {1, -1, -11, -10, -9, -21, -20, -19}};

// The attack zone of side D's king on k: the king's square with the steps to its eight
// squares, the mask of those on the board (piece_reach reaches no border cell) and the offset
// base of the king into zone_reach.
struct KingZone {
  Square king;
  const int* step;
  int on_board;
  int base;
};

template <Side D>
inline KingZone king_zone(Square k) {
  constexpr int d = D == White ? 0 : 1;
  return KingZone{k, zone_step[d], zone_on_board.v[d][k], ZONE_CENTRE - zone_place.v[k]};
}

// The zone squares (bits as in zone_reach, those on the board) that piece p on a reaches on an
// empty board.
inline int zone_bits(const KingZone& z, Piece p, Square a) {
  return zone_reach.v[p][z.base + zone_place.v[a]] & z.on_board;
}

// Adds to n and f the zone squares of the first ring and of the far row that a knight, king or
// pawn on a attacks: every square it reaches. The counts are added without a test of the bits
// (no bits add nothing), as most of them reach none.
inline void add_jumper_zone_attacks(const KingZone& z, Piece p, Square a, int& n, int& f) {
  const int bits = zone_bits(z, p, a);
  n += bit_count.v[bits & 31];
  f += bit_count.v[bits >> 5];
}

// The same for a rook, bishop or queen on a: the squares it reaches along an open line. Only
// the reached squares are visited (lowest bit first), each asked line_open once.
inline void add_slider_zone_attacks(ThreadBoard& bd, const KingZone& z, Piece p, Square a, int& n,
                                    int& f) {
  for (int bits = zone_bits(z, p, a); bits != 0; bits &= bits - 1) {
    const int i = __builtin_ctz(static_cast<unsigned>(bits));
    const int open = line_open(bd, a, z.king + z.step[i]);
    n += i < 5 ? open : 0;
    f += i < 5 ? 0 : open;
  }
}

// The mobility counts of rooks and bishops from the board's words, one line (both directions
// along a rank, file or diagonal) at a time: the line's squares are gathered into one byte
// (bit j the line's square on file j, for a rank or diagonal, or on rank j, for a file), and
// a table gives the squares of the line a walk from the piece reaches in both directions up
// to the first piece on each side (the border ends a walk).

// line_reach8.v[j][o]: the squares (bits of the byte) a walk from bit j reaches along a line
// whose occupied squares are o: each neighbour outward on both sides, up to and including the
// first occupied one.
constexpr struct LineReach8 {
  std::uint8_t v[8][256];
  constexpr LineReach8() : v{} {
    for (int j = 0; j < 8; ++j)
      for (int o = 0; o < 256; ++o) {
        int m = 0;
        for (int dir = -1; dir <= 1; dir += 2)
          for (int q = j + dir; q >= 0 && q < 8; q += dir) {
            m |= 1 << q;
            if ((o >> q) & 1) break;
          }
        v[j][o] = static_cast<std::uint8_t>(m);
      }
  }
} line_reach8{};

// The squares of file f in `squares` as a byte, bit r for rank r: the file's bits (one per
// byte of the word) moved to the top byte by a multiply, each product bit made by one pair
// only, so nothing carries.
inline unsigned file_byte(std::uint64_t squares, int f) {
  return static_cast<unsigned>(
      (((squares >> f) & 0x0101010101010101u) * 0x0102040810204080u) >> 56);
}

// The squares of a diagonal in `squares & line` as a byte, bit f for file f: the line holds
// one square per file at most, so the sum of the word's eight bytes, made by a multiply,
// is their union.
inline unsigned diagonal_byte(std::uint64_t squares, std::uint64_t line) {
  return static_cast<unsigned>(((squares & line) * 0x0101010101010101u) >> 56);
}

// diagonals.line[k][i]: the squares of the diagonal (k 0: rising to the right, 1: to the
// left) through the square of bit i, that square included; diagonals.files[k][i]: the files
// it spans, as a byte.
constexpr struct Diagonals {
  std::uint64_t line[2][64];
  std::uint8_t files[2][64];
  constexpr Diagonals() : line{}, files{} {
    for (int k = 0; k < 2; ++k)
      for (int i = 0; i < 64; ++i) {
        const int r = i / 8, f = i % 8;
        std::uint64_t m = 0;
        int spanned = 0;
        for (int rr = 0; rr < 8; ++rr) {
          const int ff = k == 0 ? f + (rr - r) : f - (rr - r);
          if (ff < 0 || ff > 7) continue;
          m |= std::uint64_t{1} << (8 * rr + ff);
          spanned |= 1 << ff;
        }
        line[k][i] = m;
        files[k][i] = static_cast<std::uint8_t>(spanned);
      }
  }
} diagonals{};

// The moves line_move_count counts for a rook on the square of bit i (an empty square or an
// enemy piece each, up to the first piece of each line; the border ends a line uncounted),
// own being the side's pieces.
inline int rook_moves(int i, std::uint64_t occupied, std::uint64_t own) {
  const int r = i >> 3, f = i & 7;
  const unsigned along_rank =
      line_reach8.v[f][(occupied >> (8 * r)) & 0xFF] & ~static_cast<unsigned>(own >> (8 * r));
  const unsigned along_file = line_reach8.v[r][file_byte(occupied, f)] & ~file_byte(own, f);
  return bit_count.v[along_rank & 0xFF] + bit_count.v[along_file & 0xFF];
}

// The same for a bishop: its two diagonals, each cut to the files it spans.
inline int bishop_moves(int i, std::uint64_t occupied, std::uint64_t own) {
  const int f = i & 7;
  int n = 0;
#pragma GCC unroll 2
  for (int k = 0; k < 2; ++k) {
    const std::uint64_t line = diagonals.line[k][i];
    const unsigned reach = line_reach8.v[f][diagonal_byte(occupied, line)] &
                           diagonals.files[k][i] & ~diagonal_byte(own, line);
    n += bit_count.v[reach & 0xFF];
  }
  return n;
}

// Of the squares in `squares` (each held by a piece of side S, so each in S's list), the one
// whose first entry in the list comes last: the last of them a walk over the list that looks
// at each square once meets. The list's last entry among them is that square unless the same
// square has an entry before it too; then the walk itself is made.
template <Side S>
Square last_listed(ThreadBoard& bd, std::uint64_t squares) {
  using Tr = SideTraits<S>;
  Square* const begin = Tr::pieces(bd);
  Square* e = Tr::pieces_end(bd);
  do --e;
  while (!(squares & square_bit.v[*e]));
  static_assert(PIECE_LIST_SIZE >= 16 && PIECE_LIST_SIZE <= 18,
                "at most 16 entries lie before the last one, inside the sixteen compared");
  const Square s = *e;
  const int before = static_cast<int>(e - begin);  // entries before e, at most 16
  bool repeated;
#if defined(__SSE2__)
  // The first 16 entries compared with s at once (the list's room holds 18), those from e on
  // masked off.
  const __m128i key = _mm_set1_epi32(s);
  unsigned hits = 0;
#pragma GCC unroll 4
  for (int k = 0; k < 4; ++k) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + 4 * k));
    hits |= static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(four, key))))
            << (4 * k);
  }
  repeated = (hits & ((1u << before) - 1)) != 0;
#else
  repeated = false;
  for (int k = 0; k < before; ++k) repeated |= begin[k] == s;
#endif
  if (!repeated) return s;
  Square last = s;
  std::uint64_t done = 0;
  for (Square* q = begin; q != Tr::pieces_end(bd); ++q) {
    const std::uint64_t bit = square_bit.v[*q];
    if (squares & bit & ~done) last = *q;
    done |= bit;
  }
  return last;
}

// Every piece of side S except king and pawns; returns the side's score in tenths from its
// own point of view. The same pass counts the attacks of all of S's pieces on the enemy king's
// zone into near and far: for each zone square, the number of S's pieces attacking it. The pieces
// are found on the board's words rather than through the side's list: every piece of the side is in
// its list, and a walk over the list that looks at each square once and passes over the entries of
// squares that do not hold a piece of the side (stale ones) scores exactly the pieces on those
// words, each once. Their sum does not depend on the order, but the mobility counts of the rooks
// and bishops leave state behind: they run with the side's counter started at the block of ply
// (raised by evaluate, so the moves of the ply being searched stay untouched), and, as the walk
// over the list would leave them, gen_from is set to the square of the last rook or bishop that
// walk meets and the counter to the block's start plus that piece's moves. Always inlined into
// evaluate: with the king-zone routines below as a second caller the compiler kept it out of
// line, at 1.8% more instructions per node.
template <Side S>
[[gnu::always_inline]] inline int score_pieces(ThreadBoard& bd, const BoardWords& w,
                                               PieceCounts& counts, int& near, int& far) {
  using Tr = SideTraits<S>;
  using Ev = EvalSide<S>;
  constexpr int me = S == White ? 0 : 1;
  const Square enemy_king = Tr::enemy_king_sq(bd);
  const KingZone z = king_zone<Tr::other>(enemy_king);
  int v = 0, n = 0, f = 0;
  // A pawn adds to the zone counts only from the squares of pawn_zone_origins; pawns are
  // scored elsewhere.
  for (std::uint64_t pawns = w.pawns[me] & pawn_zone_origins.v[1 - me][enemy_king]; pawns != 0;
       pawns &= pawns - 1)
    add_jumper_zone_attacks(z, Tr::pawn, bit_square.v[__builtin_ctzll(pawns)], n, f);
  const std::uint64_t occupied = w.pieces[0] | w.pieces[1];
  std::uint64_t lines = 0;  // squares of the rooks and bishops
  int moves_of[64];         // their move counts, by square bit
  for (std::uint64_t rest = w.pieces[me] & ~w.pawns[me]; rest != 0; rest &= rest - 1) {
    const int i = __builtin_ctzll(rest);
    const Square s = bit_square.v[i];
    const Piece p = bd.board[s];
    switch (p) {
      case Tr::king:
        add_jumper_zone_attacks(z, p, s, n, f);
        break;
      case Tr::knight:
        add_jumper_zone_attacks(z, p, s, n, f);
        v += Ev::knight_square[s];
        v += outpost_bonus<S>(w, s, 150);
        v += proximity_bonus[enemy_king * DISTANCE_STRIDE + s];
        break;
      case Tr::bishop: {
        add_slider_zone_attacks(bd, z, p, s, n, f);
        ++counts.bishops;
        const int moves = bishop_moves(i, occupied, w.pieces[me]);
        lines |= std::uint64_t{1} << i;
        moves_of[i] = moves;
        v += bishop_mobility[moves];
        if (Ev::bishop_trapped(s)) v -= 1200;
        v += outpost_bonus<S>(w, s, 100);
        if (Ev::on_back_rank(s)) v -= 110;
        break;
      }
      case Tr::rook: {
        add_slider_zone_attacks(bd, z, p, s, n, f);
        const int moves = rook_moves(i, occupied, w.pieces[me]);
        lines |= std::uint64_t{1} << i;
        moves_of[i] = moves;
        v += rook_mobility[moves];
        v += score_heavy<S>(bd, w, s, true, enemy_king, counts);
        break;
      }
      default:  // the queen
        add_slider_zone_attacks(bd, z, p, s, n, f);
        counts.queen = true;
        v += score_heavy<S>(bd, w, s, false, enemy_king, counts);
        break;
    }
  }
  if (lines != 0) {
    const Square last = last_listed<S>(bd, lines);
    bd.gen_from = last;
    Tr::top(bd) = bd.ply * PLY_BLOCK + moves_of[__builtin_ctzll(square_bit.v[last])];
  }
  near = n;
  far = f;
  return v;
}

// King safety penalty (zero or negative) of side S's king on k, from the side's point of view.
// near and far are the enemy's attack counts on the king's zone (score_pieces of the enemy).
template <Side S>
int king_safety(const BoardWords& w, Square k, int near, int far) {
  using Tr = SideTraits<S>;
  constexpr int fwd = Tr::forward;
  constexpr int me = S == White ? 0 : 1;
  int penalty = EvalSide<S>::sheltered(k) ? 0 : -31;
  // Own pieces on the five squares beside the king and on the rank ahead of it.
  const std::uint64_t neighbours =
      w.pieces[me] & (square_bit.v[k - 1] | square_bit.v[k + 1] | square_bit.v[k + fwd - 1] |
                      square_bit.v[k + fwd] | square_bit.v[k + fwd + 1]);
  if (neighbours != 0 && (neighbours & (neighbours - 1)) == 0) penalty -= 16;  // one
  if (neighbours == 0) penalty -= 31;
  if (!pawn_on_line<S>(w, k + fwd)) {
    penalty -= 41;
    if (!pawn_on_line<S>(w, k + fwd - 1) && !pawn_on_line<S>(w, k + fwd + 1)) penalty -= 36;
  }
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

}  // namespace

void white_king_ring_attacks(ThreadBoard& bd, int& near, int& far) {
  PieceCounts counts;
  score_pieces<Black>(bd, board_words(bd), counts, near, far);
}
void black_king_ring_attacks(ThreadBoard& bd, int& near, int& far) {
  PieceCounts counts;
  score_pieces<White>(bd, board_words(bd), counts, near, far);
}

int evaluate(std::uint32_t lo, std::uint32_t hi, std::uint32_t pawn_lo, std::uint32_t pawn_hi) {
  ThreadBoard& bd = this_thread_board();
  // 1. The cache answers a position met before.
  const bool keyed = lo != 0 || hi != 0;
  const std::uint32_t index = lo & TABLE_MASK;
  HashKey* const cache_key = thread_eval_cache_key;
  std::int16_t* const cache_score = thread_eval_cache_score;
  if (keyed && cache_key[index].lo == lo && cache_key[index].hi == hi) return cache_score[index];

  // 2. The mobility counts use the next ply's block of the move stack.
  ++bd.ply;
  bd.white_takes_king = 0;
  bd.black_takes_king = 0;
  PieceCounts white_counts, black_counts;
  int total = 0;

  // 3-6. The pieces of both sides.
  // White's walk counts its attacks on the Black king's zone, Black's those on the White one.
  int black_zone_near, black_zone_far, white_zone_near, white_zone_far;
  const BoardWords words = board_words(bd);
  total += score_pieces<White>(bd, words, white_counts, black_zone_near, black_zone_far);
  total -= score_pieces<Black>(bd, words, black_counts, white_zone_near, white_zone_far);

  // 7-8. Each king: safety while the enemy queen is on, otherwise drawn to the centre.
  if (black_counts.queen)
    total += king_safety<White>(words, bd.white_king_sq, white_zone_near, white_zone_far);
  else
    total -= king_off_centre(bd.white_king_sq);
  if (white_counts.queen)
    total -= king_safety<Black>(words, bd.black_king_sq, black_zone_near, black_zone_far);
  else
    total += king_off_centre(bd.black_king_sq);

  // 9. Bishop pairs.
  total += bishop_pair(white_counts);
  total -= bishop_pair(black_counts);

  // 10. Pawn structure.
  --bd.ply;
  total += evaluate_pawns(pawn_lo, pawn_hi);

  // 11. From tenths to the unit of the material values, truncating toward zero.
  const int result = total / 10;
  if (keyed) {
    cache_key[index] = HashKey{lo, hi};
    cache_score[index] = static_cast<std::int16_t>(result);
  }
  return result;
}

}  // namespace tolvane
