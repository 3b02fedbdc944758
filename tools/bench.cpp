// tolvane-bench [DEPTH] [--fen TEXT] [--threads N] [--real-rules]: searches a fixed list of
// positions (or the one given) to a fixed depth with cleared tables, printing each position's
// thinking lines and best move, then the total node count, nodes per second and the seconds
// taken. With one thread (the default) the total is the search's signature; with N threads it
// counts the nodes of all of them and changes from run to run. With --real-rules the search
// plays the rules of chess inside its tree, as in UCI and protocol 2 (its own signature).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "board/thread_board.h"
#include "chess/engine_view.h"
#include "chess/fen.h"
#include "core/state.h"
#include "engine_game/engine_move_text.h"
#include "search/search_state.h"
#include "search/think.h"
#include "search/threads.h"
#include "support/search_setup.h"

namespace {

constexpr int DEFAULT_DEPTH = 12;

int usage() {
  std::fprintf(stderr,
               "usage: tolvane-bench [DEPTH 1..%d] [--fen TEXT] [--threads 1..%d] [--real-rules]\n",
               tolvane::MAX_SEARCH_DEPTH, tolvane::MAX_SEARCH_THREADS);
  return 2;
}

// Openings, middlegames and endgames for the engine on either side, some with castling
// rights and some with a promotion near.
constexpr const char* POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -",
    "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq -",
    "rnbq1rk1/ppp1bppp/4pn2/3p4/2PP4/2N2N2/PP2PPPP/R1BQKB1R w KQ -",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq -",
    "r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq -",
    "r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2Q1RK1 w - -",
    "2r3k1/pp3ppp/2n1b3/q2pP3/3P4/P1r2N2/1PQ2PPP/R3R1K1 b - -",
    "8/5pk1/6p1/8/3R4/6P1/5PK1/r7 w - -",
    "8/2k5/3p4/p2P1p2/P2P1P2/8/3K4/3B4 w - -",
    "8/1P3k2/8/8/8/8/5Kp1/8 w - -",
    "8/8/3k4/8/8/8/1p3K2/8 b - -",
    "4k3/8/8/8/8/8/4P3/4K3 w - -",
};

}  // namespace

int main(int argc, char** argv) {
  int depth = DEFAULT_DEPTH;
  int threads = 1;
  const char* single = nullptr;
  bool chess_rules = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--real-rules") == 0) {
      chess_rules = true;
    } else if (std::strcmp(argv[i], "--fen") == 0 && i + 1 < argc) {
      single = argv[++i];
    } else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
      threads = std::atoi(argv[++i]);
      if (threads < 1 || threads > tolvane::MAX_SEARCH_THREADS) return usage();
    } else {
      depth = std::atoi(argv[i]);
      if (depth < 1 || depth > tolvane::MAX_SEARCH_DEPTH) return usage();
    }
  }
  const char* const* list = single != nullptr ? &single : POSITIONS;
  const int count = single != nullptr ? 1 : static_cast<int>(std::size(POSITIONS));

  tolvane::thread_count = threads;
  long long total = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) {
    std::printf("position %s\n", list[i]);
    if (!tolvane::testing::prepare_fixed_search(list[i], depth)) {
      std::fprintf(stderr, "malformed position: %s\n", list[i]);
      return 2;
    }
    if (chess_rules) {
      // The same board loaded as a real position, with both sides' rights and the square to
      // take en passant onto, for the search under the rules of chess.
      tolvane::chess::Position pos;
      if (!tolvane::chess::read_fen(list[i], pos).empty()) {
        std::fprintf(stderr, "malformed position: %s\n", list[i]);
        return 2;
      }
      tolvane::chess::load_engine_position(pos, pos.side);
      tolvane::real_rules = 1;
    }
    tolvane::think();
    tolvane::real_rules = 0;
    std::printf("best %s\n", tolvane::move_text(tolvane::best_from, tolvane::best_to));
    total += tolvane::bd.nodes + tolvane::helper_nodes();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("nodes %lld nps %.0f seconds %.2f\n", total, seconds > 0 ? total / seconds : 0.0,
              seconds);
  return 0;
}
