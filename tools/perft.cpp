// tolvane-perft: counts the legal move sequences from a position under the engine's own
// rules, or under the rules of chess, optionally move by move, and reports the time taken.
//
//   tolvane-perft DEPTH [--black] [--fen TEXT] [--divide]
//   tolvane-perft --legal [--fen TEXT] [--divide] DEPTH
//   tolvane-perft --real-rules [--black] [--fen TEXT] [--divide] DEPTH
//
// Without --fen the start position is used with White to move. The engine plays the side to
// move of the position, or Black with --black (then, from the start position, the opponent
// moves first on the turned board). With --legal the count follows the rules of chess on the
// real board (en passant, castling by rights, every promotion), one make and unmake per
// move. With --real-rules the engine's own generators, make and unmake count under the rules
// of chess as its search plays them in a real game, on the internal board (the engine plays
// the side to move, or Black with --black); the counts equal those of --legal. The last line
// is "nodes N".

#include "support/perft.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "chess/engine_view.h"
#include "chess/fen.h"
#include "chess/real_move_text.h"
#include "core/state.h"
#include "engine_game/engine_move_text.h"
#include "support/legal_perft.h"
#include "support/position.h"

namespace {

using namespace tolvane;

constexpr int MAX_DEPTH = 60;  // the deepest ply the move stack holds, counted from ply 1

int usage() {
  std::fprintf(stderr,
               "usage: tolvane-perft DEPTH [--black] [--fen TEXT] [--divide]\n"
               "       tolvane-perft --legal [--fen TEXT] [--divide] DEPTH\n"
               "       tolvane-perft --real-rules [--black] [--fen TEXT] [--divide] DEPTH\n");
  return 2;
}

void print_rate(std::uint64_t nodes, double seconds) {
  std::printf("time %.3f s, %.1f million sequences per second\n", seconds,
              seconds > 0 ? static_cast<double>(nodes) / seconds / 1e6 : 0.0);
  std::printf("nodes %llu\n", static_cast<unsigned long long>(nodes));
}

// True when the text is a whole depth in range; the depth is written to `depth`.
bool read_depth(const char* text, long& depth) {
  char* end = nullptr;
  depth = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && depth >= 0 && depth <= MAX_DEPTH;
}

// The options of the counts under the rules of chess (--legal, --real-rules): the mode's own
// word, --divide, --fen TEXT and, where allowed, --black, in any order, and the depth once.
struct RulesOptions {
  long depth = -1;
  bool divide = false;
  bool black = false;
  chess::Position pos;
};

// Reads the options into `o`; 0 when they are whole and the position is good, else the
// program's exit status (the usage or the position's fault printed).
int read_rules_options(int argc, char** argv, const char* mode, bool black_allowed,
                       RulesOptions& o) {
  const char* fen = chess::START_FEN;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], mode) == 0) continue;
    if (std::strcmp(argv[i], "--divide") == 0) {
      o.divide = true;
    } else if (black_allowed && std::strcmp(argv[i], "--black") == 0) {
      o.black = true;
    } else if (std::strcmp(argv[i], "--fen") == 0 && i + 1 < argc) {
      fen = argv[++i];
    } else if (o.depth < 0 && read_depth(argv[i], o.depth)) {
    } else {
      return usage();
    }
  }
  if (o.depth < 0) return usage();
  const std::string fault = chess::read_fen(fen, o.pos);
  if (!fault.empty()) {
    std::fprintf(stderr, "tolvane-perft: bad position: %s\n", fault.c_str());
    return 2;
  }
  return 0;
}

// perft under the rules of chess.
int legal_main(int argc, char** argv) {
  RulesOptions o;
  if (const int status = read_rules_options(argc, argv, "--legal", false, o)) return status;
  const long depth = o.depth;
  const bool divide = o.divide;
  chess::Position& pos = o.pos;
  const auto start = std::chrono::steady_clock::now();
  std::uint64_t nodes = depth == 0 ? 1 : 0;
  std::vector<testing::LegalPerftMove> moves;
  if (divide) {
    moves = testing::legal_perft_divide(pos, static_cast<int>(depth));
    for (const auto& m : moves) nodes += m.nodes;
  } else {
    nodes = testing::legal_perft(pos, static_cast<int>(depth));
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (const auto& m : moves)
    std::printf("%s: %llu\n", chess::move_text(m.move).c_str(),
                static_cast<unsigned long long>(m.nodes));
  print_rate(nodes, seconds);
  return 0;
}

// perft of the engine's own generators under the rules of chess.
int real_rules_main(int argc, char** argv) {
  RulesOptions o;
  if (const int status = read_rules_options(argc, argv, "--real-rules", true, o)) return status;
  const long depth = o.depth;
  const bool divide = o.divide, black = o.black;
  chess::Position& pos = o.pos;
  testing::init_engine();
  const chess::Color engine = black ? chess::BLACK : pos.side;
  chess::load_engine_position(pos, engine);
  const Side first = pos.side == engine ? White : Black;

  static testing::PerftMove moves[PLY_BLOCK];
  const auto start = std::chrono::steady_clock::now();
  std::uint64_t nodes;
  int count = 0;
  if (divide) {
    count = testing::perft_divide(static_cast<int>(depth), first, moves, PLY_BLOCK, ChessRules);
    nodes = depth == 0 ? 1 : 0;
    for (int i = 0; i < count && i < PLY_BLOCK; ++i) nodes += moves[i].nodes;
  } else {
    nodes = testing::perft(static_cast<int>(depth), first, ChessRules);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (int i = 0; i < count && i < PLY_BLOCK; ++i) {
    chess::Move m;
    const bool known = chess::real_move(pos, moves[i].from, moves[i].to, engine, m);
    std::printf("%s: %llu\n", known ? chess::move_text(m).c_str() : "?",
                static_cast<unsigned long long>(moves[i].nodes));
  }
  print_rate(nodes, seconds);
  return 0;
}

// Side to move of a FEN text: 'w' (or no field) is 1, 'b' is 2, anything else 0.
int side_to_move(const char* fen) {
  const char* p = std::strchr(fen, ' ');
  if (p == nullptr) return 1;
  while (*p == ' ') ++p;
  if (*p == '\0' || *p == 'w') return 1;
  if (*p == 'b') return 2;
  return 0;
}

// True when the placement has one king per side and at most 16 pieces per side, so that
// the piece lists hold it.
bool placement_fits(const char* fen) {
  int white = 0, black = 0, white_kings = 0, black_kings = 0;
  for (const char* p = fen; *p != '\0' && *p != ' '; ++p) {
    if (std::strchr("PNBRQK", *p) != nullptr) ++white;
    if (std::strchr("pnbrqk", *p) != nullptr) ++black;
    white_kings += *p == 'K';
    black_kings += *p == 'k';
  }
  return white <= 16 && black <= 16 && white_kings == 1 && black_kings == 1;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--legal") == 0) return legal_main(argc, argv);
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--real-rules") == 0) return real_rules_main(argc, argv);
  if (argc < 2) return usage();
  long depth;
  if (!read_depth(argv[1], depth)) return usage();
  bool black = false, divide = false;
  const char* fen = nullptr;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--black") == 0) {
      black = true;
    } else if (std::strcmp(argv[i], "--divide") == 0) {
      divide = true;
    } else if (std::strcmp(argv[i], "--fen") == 0 && i + 1 < argc) {
      fen = argv[++i];
    } else {
      return usage();
    }
  }

  // The position's own side to move decides who moves first on the internal board.
  const char* text = fen != nullptr ? fen : testing::START_FEN;
  const int mover = side_to_move(text);
  if (mover == 0 || !placement_fits(text)) {
    std::fprintf(stderr, "tolvane-perft: bad position: %s\n", text);
    return 2;
  }
  const int colour = black ? 2 : fen != nullptr ? mover : 1;
  if (!testing::set_position(text, colour)) {
    std::fprintf(stderr, "tolvane-perft: bad position: %s\n", text);
    return 2;
  }
  const Side first = mover == colour ? White : Black;

  static testing::PerftMove moves[PLY_BLOCK];
  const auto start = std::chrono::steady_clock::now();
  std::uint64_t nodes;
  int count = 0;
  if (divide) {
    count = testing::perft_divide(static_cast<int>(depth), first, moves, PLY_BLOCK);
    nodes = depth == 0 ? 1 : 0;  // the position itself, when no move is made
    for (int i = 0; i < count && i < PLY_BLOCK; ++i) nodes += moves[i].nodes;
  } else {
    nodes = testing::perft(static_cast<int>(depth), first);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  for (int i = 0; i < count && i < PLY_BLOCK; ++i)
    std::printf("%s: %llu\n", move_text(moves[i].from, moves[i].to),
                static_cast<unsigned long long>(moves[i].nodes));
  print_rate(nodes, seconds);
  return 0;
}
