#include "support/tree_walk.h"

#include <cstdlib>
#include <iterator>
#include <random>

#include "board/board.h"
#include "board/captures.h"
#include "board/engine_movegen.h"
#include "board/make_move.h"
#include "board/thread_board.h"
#include "core/state.h"
#include "support/position.h"

namespace tolvane::testing {

namespace {

constexpr const char* STARTS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq -",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq -",
    "2r3k1/pp3ppp/2n1b3/q2pP3/3P4/P1r2N2/1PQ2PPP/R3R1K1 b - -",
    "r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2Q1RK1 w - -",
    "8/5pk1/6p1/8/3R4/6P1/5PK1/r7 w - -",
    "8/1P3k2/8/8/8/8/5Kp1/8 w - -",
};

// True when the side-to-move field of the text says White.
bool real_white_to_move(const char* fen) {
  const char* p = fen;
  while (*p != '\0' && *p != ' ') ++p;
  while (*p == ' ') ++p;
  return *p != 'b';
}

// One random path from the current position, side S to move at `ply`: visits each position
// after the first move, goes `left` moves deep at most and takes every move back.
template <Side S>
void walk(std::mt19937& rng, int left, long long& visited, long long count,
          const std::function<void(Side)>& visit) {
  using T = SideTraits<S>;
  if (rng() % 2 == 0) {
    if constexpr (S == White) gen_white_captures(); else gen_black_captures();
  } else {
    if constexpr (S == White) gen_white_moves(); else gen_black_moves();
  }
  const int first = bd.ply * PLY_BLOCK;
  const int last = T::top(bd);
  if (T::takes_king(bd) || last < first) return;
  int i = first + static_cast<int>(rng() % static_cast<unsigned>(last - first + 1));
  // Only ordinary moves are played: an under-promotion's to-square carries a mark (under the
  // rules of chess), and a castling code is no square.
  for (int tries = 0; !is_playing_square(bd.move_to[i]) || !is_playing_square(bd.move_from[i]);
       ++tries) {
    if (tries > last - first) return;
    i = i == last ? first : i + 1;
  }
  const MoveUndo u = make_move<S>(bd.move_from[i], bd.move_to[i]);
  ++bd.ply;
  if (visited < count) {
    ++visited;
    visit(T::other);
  }
  if (left > 1 && visited < count) walk<T::other>(rng, left - 1, visited, count, visit);
  --bd.ply;
  unmake_move<S>(u);
}

}  // namespace

long long walk_search_positions(long long count, std::uint32_t seed,
                                const std::function<void(Side)>& visit) {
  init_engine();
  std::mt19937 rng(seed);
  long long visited = 0;
  for (int round = 0; visited < count; ++round) {
    const char* fen = STARTS[round % std::size(STARTS)];
    const int colour = 1 + (round / static_cast<int>(std::size(STARTS))) % 2;
    if (!set_position(fen, colour)) std::abort();
    // Many paths from one setting, so that the lists keep what earlier paths left in them.
    for (int path = 0; path < 64 && visited < count; ++path) {
      bd.ply = 1;
      const bool white_moves = real_white_to_move(fen) == (colour == 1);
      const int depth = 2 + static_cast<int>(rng() % (MAX_PLIES - 8));
      if (white_moves)
        walk<White>(rng, depth, visited, count, visit);
      else
        walk<Black>(rng, depth, visited, count, visit);
    }
  }
  return visited;
}

long long equivalence_positions(long long fallback) {
  const char* text = std::getenv("TOLVANE_EQUIVALENCE_POSITIONS");
  if (text == nullptr || *text == '\0') return fallback;
  const long long n = std::atoll(text);
  return n > 0 ? n : fallback;
}

}  // namespace tolvane::testing
