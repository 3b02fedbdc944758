// The legal moves of the side to move on the real board: castling by the rights held and not
// out of, through or into check; en passant; promotion to queen, rook, bishop or knight.
//
// Usage:
//   chess::MoveList list = chess::legal_moves(pos);
//   for (const chess::Move& m : list) { ... }
//   if (list.empty()) { /* checkmate when chess::in_check(pos), else stalemate */ }
#pragma once

#include "chess/position.h"

namespace tolvane::chess {

// A list of moves with room for every legal move of any position.
struct MoveList {
  static constexpr int CAPACITY = 256;
  Move moves[CAPACITY];
  int count = 0;

  void add(const Move& m) { moves[count++] = m; }
  const Move* begin() const { return moves; }
  const Move* end() const { return moves + count; }
  int size() const { return count; }
  bool empty() const { return count == 0; }
  const Move& operator[](int i) const { return moves[i]; }
  bool contains(const Move& m) const;
};

// Every legal move of the side to move. The position must hold one king per side.
MoveList legal_moves(const Position& pos);

// True when the side to move has at least one legal move.
bool has_legal_move(const Position& pos);

}  // namespace tolvane::chess
