// Making and taking back moves inside the search: the piece-list update, ordinary moves with
// incremental keys and promotion to a queen, the engine's castlings and their legality test,
// and the check that a remembered move is among the moves its piece has.
#pragma once

#include "board/board.h"
#include "board/side.h"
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
inline void move_piece(Square from, Square to) {
  using Tr = SideTraits<S>;
  Square* const end = Tr::pieces_end();
  for (Square* e = Tr::pieces(); e != end; ++e) {
    if (*e == from) {
      *e = to;
      break;
    }
  }
  if (Tr::king_sq() == from) Tr::king_sq() = to;
}

// Plays the ordinary move from -> to of a piece of side S and updates both keys (the search
// plays its moves through make_search_move, which also starts loading the new position's
// table entries).
template <Side S>
inline MoveUndo make_move(Square from, Square to) {
  using Tr = SideTraits<S>;
  const Piece p = board[from];
  const Piece c = board[to];
  const MoveUndo u{from, to, p, c, hash_key, pawn_key};
  move_piece<S>(from, to);
  board[from] = EMPTY;
  board[to] = p;
  hash_key ^= piece_key(p, from);
  hash_key ^= piece_key(p, to);
  hash_key ^= piece_key(c, to);
  if (c == SideTraits<Tr::other>::pawn) pawn_key ^= piece_key(c, to);
  if (p == Tr::pawn) {
    pawn_key ^= piece_key(p, from);
    pawn_key ^= piece_key(p, to);
    if (promotion_square<S>(to)) {
      board[to] = Tr::queen;
      hash_key ^= piece_key(p, to);
      hash_key ^= piece_key(Tr::queen, to);
      pawn_key ^= piece_key(p, to);
    }
  }
  return u;
}

// Takes back a move of side S made by make_move<S>.
template <Side S>
inline void unmake_move(const MoveUndo& u) {
  move_piece<S>(u.to, u.from);
  board[u.to] = u.captured;
  board[u.from] = u.moved;
  hash_key = u.hash;
  pawn_key = u.pawn;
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

// 1 when the Black piece on `from` has the move to `to` among those its generator produces at
// the current ply (all its moves before the horizon, its captures from the horizon on), else
// 0. black_takes_king keeps what the generator found.
int black_move_check(Square from, Square to);
// The same test for a White piece, with the White generators and white_takes_king.
int white_move_check(Square from, Square to);

}  // namespace tolvane
