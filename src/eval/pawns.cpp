#include "eval/pawns.h"

#include "board/board.h"
#include "board/thread_board.h"
#include "core/state.h"
#include "platform/memory.h"

namespace tolvane {

HashKey pawn_cache_key[TABLE_SIZE];
std::int16_t pawn_cache_score[TABLE_SIZE];

namespace {

// At program start, before any of their pages is touched, the cache's arrays ask for large
// pages.
[[maybe_unused]] const bool pawn_cache_advised =
    (advise_large_pages(pawn_cache_key, sizeof pawn_cache_key),
     advise_large_pages(pawn_cache_score, sizeof pawn_cache_score), true);

}  // namespace

namespace {

// Pawns by file (0..9, the border files 0 and 9 always empty): bit r set when a pawn of the
// side stands on internal rank r, for ranks 2 to 7, the only ones the structure terms look at.
struct PawnFiles {
  unsigned white[10];
  unsigned black[10];
};

inline void fill_pawn_files(ThreadBoard& bd, PawnFiles& pf) {
  pf.white[0] = pf.white[9] = pf.black[0] = pf.black[9] = 0;
  for (int file = 1; file <= 8; ++file) {
    unsigned w = 0, b = 0;
    for (int r = 2; r <= 7; ++r) {
      const Piece p = bd.board[10 * (r + 1) + file];
      w |= static_cast<unsigned>(p == W_PAWN) << r;
      b |= static_cast<unsigned>(p == B_PAWN) << r;
    }
    pf.white[file] = w;
    pf.black[file] = b;
  }
}

// Number of pawns in a file's rank mask (bits 2..7), read from a table: without a population
// count instruction in the target the builtin becomes a library call.
struct MaskCounts {
  int v[256];
};
constexpr MaskCounts mask_counts_table() {
  MaskCounts t{};
  for (int m = 0; m < 256; ++m)
    for (int b = 0; b < 8; ++b) t.v[m] += (m >> b) & 1;
  return t;
}
inline constexpr MaskCounts mask_count = mask_counts_table();

// Ranks 2..r and r..7 as rank masks.
inline unsigned ranks_up_to(int r) { return (2u << r) - 1; }
inline unsigned ranks_from(int r) { return ~((1u << r) - 1); }

// Centre-advance weight per step of a pawn on the file (1..8); the c- and f-file weights
// swap with the colour the engine plays.
inline int centre_weight(int file) {
  switch (file) {
    case 3:
      return engine_colour == 1 ? 40 : 20;
    case 4:
    case 5:
      return 80;
    case 6:
      return engine_colour == 1 ? 20 : 40;
    default:
      return 0;
  }
}

// Penalty for the number of one side's pawns on a file.
inline int doubled_penalty(int count) {
  switch (count) {
    case 2:
      return 50;
    case 3:
      return 280;
    case 4:
      return 640;
    default:
      return 0;
  }
}

int score_pawns(ThreadBoard& bd) {
  PawnFiles pf;
  fill_pawn_files(bd, pf);
  int total = 0;
  for (int file = 1; file <= 8; ++file) {
    const int weight = centre_weight(file);
    const unsigned white_here = pf.white[file], black_here = pf.black[file];
    const unsigned white_beside = pf.white[file - 1] | pf.white[file + 1];
    const unsigned black_beside = pf.black[file - 1] | pf.black[file + 1];
    const unsigned white_span = white_beside | white_here;
    const unsigned black_span = black_beside | black_here;
    int white_isolated = 0, white_backward_count = 0;
    int black_isolated = 0, black_backward_count = 0;
    // Each side's pawns on the file, rank by rank from the lowest set bit.
    for (unsigned m = white_here; m != 0; m &= m - 1) {
      const int r = __builtin_ctz(m);
      const Square s = 10 * (r + 1) + file;
      if (r >= 4) {  // ranks 4 to 7
        if (bd.board[s + 1] == W_PAWN) total += 60;
        if (bd.board[s - 1] == W_PAWN) total += 60;
      }
      // Isolated: no pawn of its own on the files beside it; backward: none there on its
      // rank or behind it.
      if (white_beside == 0)
        ++white_isolated;
      else if ((white_beside & ranks_up_to(r)) == 0)
        ++white_backward_count;
      total += weight * (r - 2);
      // Passed: no enemy pawn ahead of it on its file or the files beside it.
      if ((black_span & ~ranks_up_to(r)) == 0) total += 32 * r * r;
    }
    for (unsigned m = black_here; m != 0; m &= m - 1) {
      const int r = __builtin_ctz(m);
      const Square s = 10 * (r + 1) + file;
      if (r <= 5) {  // ranks 2 to 5
        if (bd.board[s + 1] == B_PAWN) total -= 60;
        if (bd.board[s - 1] == B_PAWN) total -= 60;
      }
      if (black_beside == 0)
        ++black_isolated;
      else if ((black_beside & ranks_from(r)) == 0)
        ++black_backward_count;
      total -= weight * (7 - r);
      if ((white_span & ~ranks_from(r)) == 0) {
        const int d = 9 - r;
        total -= 32 * d * d;
      }
    }
    const int white_count = mask_count.v[white_here];
    const int black_count = mask_count.v[black_here];
    total -= doubled_penalty(white_count);
    total += doubled_penalty(black_count);
    // Weak pawns cost more on a file without enemy pawns.
    total -= white_isolated * (black_count == 0 ? 170 : 120);
    total += black_isolated * (white_count == 0 ? 170 : 120);
    total -= white_backward_count * (black_count == 0 ? 70 : 50);
    total += black_backward_count * (white_count == 0 ? 70 : 50);
  }
  return total;
}

}  // namespace

int evaluate_pawns(std::uint32_t pawn_lo, std::uint32_t pawn_hi) {
  const bool keyed = pawn_lo != 0 || pawn_hi != 0;
  const std::uint32_t index = pawn_lo & TABLE_MASK;
  HashKey* const cache_key = thread_pawn_cache_key;
  std::int16_t* const cache_score = thread_pawn_cache_score;
  if (keyed && cache_key[index].lo == pawn_lo && cache_key[index].hi == pawn_hi)
    return cache_score[index];
  const int total = score_pawns(bd);
  if (keyed) {
    cache_key[index] = HashKey{pawn_lo, pawn_hi};
    cache_score[index] = static_cast<std::int16_t>(total);
  }
  return total;
}

}  // namespace tolvane
