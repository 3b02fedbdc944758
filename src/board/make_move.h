// Making and taking back moves inside the search: the piece-list update, ordinary moves with
// incremental keys and promotion to a queen, the engine's castlings and their legality test,
// and the check that a remembered move is among the moves its piece has.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "board/board.h"
#include "board/setup.h"
#include "board/side.h"
#include "board/thread_board.h"
#include "hash/keys.h"

namespace tolvane {

// What a caller keeps to take an ordinary move back.
struct MoveUndo {
  Square from;     // from-square
  Square to;       // to-square
  Piece moved;     // code on from before the move (a pawn stays a pawn here after promotion)
  Piece captured;  // code on to before the move, 0 for none
  HashKey hash;    // hash_key before the move
  HashKey pawn;    // pawn_key before the move
};

// True when a pawn of side S arriving on `to` becomes a queen.
template <Side S>
constexpr bool promotion_square(Square to) {
  if constexpr (S == White) {
    return to > 90;
  } else {
    return to < 31;
  }
}

// In the piece list of side S, the first entry equal to `from` becomes `to`; the king square
// follows when `from` is it.
template <Side S>
inline void move_piece(ThreadBoard& bd, Square from, Square to) {
  using Tr = SideTraits<S>;
  Square* const list = Tr::pieces(bd);
  Square* const end = Tr::pieces_end(bd);
#if defined(__SSE2__)
  // The same first entry, found among the first sixteen entries at once: the four groups of
  // four are compared whole (entries past the terminator, still inside the list's storage,
  // are masked off), so no branch depends on where the entry stands. A list of seventeen
  // squares has its last one looked at alone.
  const __m128i key = _mm_set1_epi32(from);
  const auto group = [&](int k) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(list + 4 * k));
    return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(four, key))))
           << (4 * k);
  };
  static_assert(PIECE_LIST_SIZE >= 16, "the sixteen entries compared lie inside the list");
  // The entries before the terminator; a list holds fewer than 32 squares, so the shift is
  // defined, and a length of 16 or 17 keeps all sixteen.
  static_assert(PIECE_LIST_SIZE <= 32, "the mask of the entries fits in 32 bits");
  const int length = static_cast<int>(end - list);
  const unsigned inside = (1u << length) - 1u;
  const unsigned hits = (group(0) | group(1) | group(2) | group(3)) & inside;
  if (hits != 0) {
    list[__builtin_ctz(hits)] = to;
  } else if (length > 16 && list[16] == from) {
    list[16] = to;
  }
#else
  for (Square* e = list; e != end; ++e) {
    if (*e == from) {
      *e = to;
      break;
    }
  }
#endif
  if (Tr::king_sq(bd) == from) Tr::king_sq(bd) = to;
}

// The piece a pawn of side S becomes for a to-value (a queen, or the piece of its mark).
template <Side S>
constexpr Piece promoted_piece(int to) {
  using Tr = SideTraits<S>;
  constexpr Piece pieces[4] = {Tr::queen, Tr::knight, Tr::rook, Tr::bishop};
  return pieces[promotion_mark(to)];
}

// Plays the ordinary move from -> to of a piece of side S and updates both keys (the search
// plays its moves through make_search_move, which also starts loading the new position's
// table entries). Under the rules of chess `to` is a to-value (a promotion carries its piece),
// a pawn moving diagonally onto an empty square takes en passant, and the castling rights and
// en passant square of the next ply are written.
template <Side S, Rules R = EngineRules>
inline MoveUndo make_move(ThreadBoard& bd, Square from, int to_value) {
  using Tr = SideTraits<S>;
  const Square to = R == ChessRules ? (to_value & SQUARE_BITS) : to_value;
  const Piece p = bd.board[from];
  const Piece c = bd.board[to];
  const MoveUndo u{from, to, p, c, bd.hash_key, bd.pawn_key};
  if constexpr (R == ChessRules) {
    bd.castling_at[bd.ply + 1] = bd.castling_at[bd.ply] & rights_kept[from] & rights_kept[to];
    bd.en_passant_at[bd.ply + 1] = 0;
  }
  move_piece<S>(bd, from, to);
  bd.board[from] = EMPTY;
  bd.board[to] = p;
  bd.hash_key ^= piece_key(p, from);
  bd.hash_key ^= piece_key(p, to);
  bd.hash_key ^= piece_key(c, to);
  if (c == SideTraits<Tr::other>::pawn) bd.pawn_key ^= piece_key(c, to);
  if (p == Tr::pawn) {
    bd.pawn_key ^= piece_key(p, from);
    bd.pawn_key ^= piece_key(p, to);
    if constexpr (R == ChessRules) {
      constexpr Piece enemy_pawn = SideTraits<Tr::other>::pawn;
      const int step = to - from;
      if (step == 2 * Tr::forward) {
        // A double step beside an enemy pawn leaves a square to take en passant.
        if (bd.board[to - 1] == enemy_pawn || bd.board[to + 1] == enemy_pawn)
          bd.en_passant_at[bd.ply + 1] = from + Tr::forward;
      } else if (step != Tr::forward && c == EMPTY) {
        // En passant: the pawn taken stands behind the square moved to.
        const Square taken = to - Tr::forward;
        bd.board[taken] = EMPTY;
        bd.hash_key ^= piece_key(enemy_pawn, taken);
        bd.pawn_key ^= piece_key(enemy_pawn, taken);
      }
    }
    if (promotion_square<S>(to)) {
      const Piece q = R == ChessRules ? promoted_piece<S>(to_value) : Tr::queen;
      bd.board[to] = q;
      bd.hash_key ^= piece_key(p, to);
      bd.hash_key ^= piece_key(q, to);
      bd.pawn_key ^= piece_key(p, to);
    }
  }
  return u;
}
// The same, on this thread's block.
template <Side S, Rules R = EngineRules>
inline MoveUndo make_move(Square from, int to_value) {
  return make_move<S, R>(this_thread_board(), from, to_value);
}

// Takes back a move of side S made by make_move<S, R>.
template <Side S, Rules R = EngineRules>
inline void unmake_move(ThreadBoard& bd, const MoveUndo& u) {
  using Tr = SideTraits<S>;
  move_piece<S>(bd, u.to, u.from);
  bd.board[u.to] = u.captured;
  bd.board[u.from] = u.moved;
  if constexpr (R == ChessRules) {
    const int step = u.to - u.from;
    if (u.moved == Tr::pawn && u.captured == EMPTY && step != Tr::forward &&
        step != 2 * Tr::forward)
      bd.board[u.to - Tr::forward] = SideTraits<Tr::other>::pawn;
  }
  bd.hash_key = u.hash;
  bd.pawn_key = u.pawn;
}
// The same, on this thread's block.
template <Side S, Rules R = EngineRules>
inline void unmake_move(const MoveUndo& u) {
  unmake_move<S, R>(this_thread_board(), u);
}

// The code a move of side S from `from` to a to-value takes off the board: the piece on the
// square, or under the rules of chess the pawn taken en passant.
template <Side S, Rules R>
inline Piece captured_code(ThreadBoard& bd, Square from, int to_value) {
  if constexpr (R == EngineRules) {
    return bd.board[to_value];
  } else {
    using Tr = SideTraits<S>;
    const Square to = to_value & SQUARE_BITS;
    const Piece c = bd.board[to];
    const int side_step = to - from - Tr::forward;
    if (c == EMPTY && bd.board[from] == Tr::pawn && (side_step == 1 || side_step == -1))
      return SideTraits<Tr::other>::pawn;
    return c;
  }
}

// Material gained, from White's side, when the piece p of side S moves to the to-value and
// promotes (0 for any other move), in the search's current piece values.
template <Side S, Rules R>
inline int promotion_gain(Piece p, int to_value) {
  using Tr = SideTraits<S>;
  if constexpr (R == EngineRules) {
    if constexpr (S == White) {
      return white_promotion_gain(p, to_value);
    } else {
      return black_promotion_gain(p, to_value);
    }
  } else {
    if (p != Tr::pawn || !promotion_square<S>(to_value & SQUARE_BITS)) return 0;
    const int gain = piece_value[promoted_piece<S>(to_value)] - piece_value[Tr::pawn];
    return S == White ? gain : -gain;
  }
}

// Replaces the first White list entry equal to from by to; moves the king square along.
void move_white_piece(Square from, Square to);
// Replaces the first Black list entry equal to from by to; moves the king square along.
void move_black_piece(Square from, Square to);

// Plays an ordinary move; the side is that of the piece on from.
MoveUndo make_move(Square from, Square to);
// Takes back a move played by make_move.
void unmake_move(const MoveUndo& u);

// Moves the engine's king and rook for a castle code 129..132; the keys are left alone, so a
// caller inside the search recomputes them afterwards.
void make_castle(int code);
// Puts king and rook back for a castle code played by make_castle.
void unmake_castle(int code);
// 1 when the engine may castle that way now: king and rook at home, the squares between them
// empty, and none of the king's squares on its way attacked by a Black capture; else 0.
int can_castle(int code);
// 1 when the king and rook of that castle code stand at home with the squares between them
// empty, attacks aside (the board alone, no piece list needed); else 0.
int castle_path_clear(int code);

// The opponent's castlings under the rules of chess, by the codes 1..4 of the opponent's
// colour (1 e8g8, 2 e8c8 when the engine plays White; 3 e1g1, 4 e1c1 when it plays Black):
// the king-side code, and the right it needs.
int opponent_king_side_castle();
// Moves the opponent's king and rook for its castle code (keys left alone, as make_castle).
void make_opponent_castle(int code);
// Puts king and rook back for a castle code played by make_opponent_castle.
void unmake_opponent_castle(int code);
// 1 when the opponent may castle that way now: king and rook at home, the squares between
// them empty, and none of the king's squares on its way attacked by White; else 0.
int can_opponent_castle(int code);

// 1 when the Black piece on `from` has the move to `to` among those its generator produces at
// the current ply (all its moves before the horizon, its captures from the horizon on), else
// 0. black_takes_king keeps what the generator found.
int black_move_check(Square from, Square to);
// The same test for a White piece, with the White generators and white_takes_king.
int white_move_check(Square from, Square to);

}  // namespace tolvane
