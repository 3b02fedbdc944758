// Test helper: puts pieces on an otherwise empty internal board by square and code, and
// reads the moves of a ply's block back as (from, to, score) records.
#pragma once

#include <initializer_list>
#include <ostream>
#include <utility>
#include <vector>

#include "board/board.h"
#include "board/thread_board.h"
#include "hash/keys.h"
#include "support/position.h"

namespace tolvane::testing {

// Empties the playing squares (engine plays colour), places (square, code) pairs, rebuilds
// the piece lists and the keys.
inline void place_pieces(std::initializer_list<std::pair<int, int>> pieces, int colour = 1) {
  set_position("8/8/8/8/8/8/8/8", colour);
  for (const auto& [square, code] : pieces) bd.board[square] = code;
  rebuild_piece_lists();
  compute_hash_keys();
}

struct GenMove {
  int from, to, score;
  friend bool operator==(const GenMove&, const GenMove&) = default;
  friend std::ostream& operator<<(std::ostream& os, const GenMove& m) {
    return os << m.from << "->" << m.to << " (" << m.score << ")";
  }
};

// The slots from ply * 128 up to and including last.
inline std::vector<GenMove> block_moves(int last) {
  std::vector<GenMove> out;
  for (int i = bd.ply * PLY_BLOCK; i <= last; ++i)
    out.push_back({bd.move_from[i], bd.move_to[i], bd.move_score[i]});
  return out;
}

}  // namespace tolvane::testing
