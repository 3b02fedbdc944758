// The two internal sides as a template parameter, with the codes, steps, counters and flags
// in which the White and Black twins of the board operations differ.
#pragma once

#include "board/board.h"
#include "board/thread_board.h"

namespace tolvane {

enum Side { White, Black };

// The rules a search plays inside its tree, as a template parameter of the routines that
// make moves and search: the engine's own (no en passant, every promotion a queen, only the
// engine castles, by its own test) or the rules of chess for both sides (real_rules on).
enum Rules { EngineRules, ChessRules };

template <Side S>
struct SideTraits;

template <>
struct SideTraits<White> {
  static constexpr Side other = Black;
  static constexpr Piece own_bit = WHITE_BIT;
  static constexpr Piece enemy_bit = BLACK_BIT;
  static constexpr Piece pawn = W_PAWN, rook = W_ROOK, knight = W_KNIGHT;
  static constexpr Piece bishop = W_BISHOP, queen = W_QUEEN, king = W_KING;
  static constexpr Piece enemy_king = B_KING;
  static constexpr int forward = 10;  // one rank toward the opponent
  static constexpr int side_code = 1;  // side-to-move code of the tables
  static Square* pieces(ThreadBoard& bd) { return bd.white_pieces; }
  static Square*& pieces_end(ThreadBoard& bd) { return bd.white_pieces_end; }
  static Square& king_sq(ThreadBoard& bd) { return bd.white_king_sq; }
  static Square& enemy_king_sq(ThreadBoard& bd) { return bd.black_king_sq; }
  static int& top(ThreadBoard& bd) { return bd.move_top; }
  static int& takes_king(ThreadBoard& bd) { return bd.white_takes_king; }
};

template <>
struct SideTraits<Black> {
  static constexpr Side other = White;
  static constexpr Piece own_bit = BLACK_BIT;
  static constexpr Piece enemy_bit = WHITE_BIT;
  static constexpr Piece pawn = B_PAWN, rook = B_ROOK, knight = B_KNIGHT;
  static constexpr Piece bishop = B_BISHOP, queen = B_QUEEN, king = B_KING;
  static constexpr Piece enemy_king = W_KING;
  static constexpr int forward = -10;
  static constexpr int side_code = 2;
  static Square* pieces(ThreadBoard& bd) { return bd.black_pieces; }
  static Square*& pieces_end(ThreadBoard& bd) { return bd.black_pieces_end; }
  static Square& king_sq(ThreadBoard& bd) { return bd.black_king_sq; }
  static Square& enemy_king_sq(ThreadBoard& bd) { return bd.white_king_sq; }
  static int& top(ThreadBoard& bd) { return bd.black_move_top; }
  static int& takes_king(ThreadBoard& bd) { return bd.black_takes_king; }
};

}  // namespace tolvane
