#include "support/legal_perft.h"

#include "chess/legal_movegen.h"

namespace tolvane::testing {

std::uint64_t legal_perft(chess::Position& pos, int depth) {
  if (depth == 0) return 1;
  const chess::MoveList list = chess::legal_moves(pos);
  std::uint64_t nodes = 0;
  for (const chess::Move& m : list) {
    const chess::Undo undo = chess::make_move(pos, m);
    nodes += depth == 1 ? 1 : legal_perft(pos, depth - 1);
    chess::unmake_move(pos, m, undo);
  }
  return nodes;
}

std::vector<LegalPerftMove> legal_perft_divide(chess::Position& pos, int depth) {
  std::vector<LegalPerftMove> out;
  if (depth == 0) return out;
  for (const chess::Move& m : chess::legal_moves(pos)) {
    const chess::Undo undo = chess::make_move(pos, m);
    out.push_back({m, legal_perft(pos, depth - 1)});
    chess::unmake_move(pos, m, undo);
  }
  return out;
}

}  // namespace tolvane::testing
