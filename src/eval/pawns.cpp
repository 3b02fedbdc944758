#include "eval/pawns.h"

#include "board/board.h"
#include "driver/startup.h"

namespace tolvane {

namespace {

// True when a pawn of the given code stands on from, from + step, ... while the square stays
// inside the bound (below it for a positive step, above it for a negative one).
inline bool pawn_along(Piece pawn, Square from, int step, Square bound) {
  if (step > 0) {
    for (Square s = from; s < bound; s += step)
      if (board[s] == pawn) return true;
  } else {
    for (Square s = from; s > bound; s += step)
      if (board[s] == pawn) return true;
  }
  return false;
}

// No pawn of this code on ranks 2 to 7 of the files beside the pawn on s.
inline bool isolated(Piece pawn, Square s) {
  const int file = s % 10;
  return !pawn_along(pawn, 30 + file - 1, 10, 89) && !pawn_along(pawn, 30 + file + 1, 10, 89);
}

inline bool white_backward(Square s) {
  return !pawn_along(W_PAWN, s - 1, -10, 30) && !pawn_along(W_PAWN, s + 1, -10, 30);
}
inline bool black_backward(Square s) {
  return !pawn_along(B_PAWN, s - 1, 10, 89) && !pawn_along(B_PAWN, s + 1, 10, 89);
}

inline bool white_passed(Square s) {
  return !pawn_along(B_PAWN, s + 10, 10, 89) && !pawn_along(B_PAWN, s + 9, 10, 89) &&
         !pawn_along(B_PAWN, s + 11, 10, 89);
}
inline bool black_passed(Square s) {
  return !pawn_along(W_PAWN, s - 10, -10, 30) && !pawn_along(W_PAWN, s - 9, -10, 30) &&
         !pawn_along(W_PAWN, s - 11, -10, 30);
}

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

int score_pawns() {
  int total = 0;
  for (Square q = 21; q <= 28; ++q) {
    const int file = q - 20;
    const int weight = centre_weight(file);
    int white_count = 0, black_count = 0;
    int white_isolated = 0, white_backward_count = 0;
    int black_isolated = 0, black_backward_count = 0;
    for (Square s = q + 10; s < 89; s += 10) {
      if (board[s] == W_PAWN) {
        if (s > 50) {
          if (board[s + 1] == W_PAWN) total += 60;
          if (board[s - 1] == W_PAWN) total += 60;
        }
        ++white_count;
        if (isolated(W_PAWN, s))
          ++white_isolated;
        else if (white_backward(s))
          ++white_backward_count;
        total += weight * (s / 10 - 3);
        if (white_passed(s)) {
          const int r = s / 10 - 1;
          total += 32 * r * r;
        }
      } else if (board[s] == B_PAWN) {
        if (s < 70) {
          if (board[s + 1] == B_PAWN) total -= 60;
          if (board[s - 1] == B_PAWN) total -= 60;
        }
        ++black_count;
        if (isolated(B_PAWN, s))
          ++black_isolated;
        else if (black_backward(s))
          ++black_backward_count;
        total -= weight * (8 - s / 10);
        if (black_passed(s)) {
          const int r = 9 - (s / 10 - 1);
          total -= 32 * r * r;
        }
      }
    }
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
  if (keyed && pawn_cache_key[index].lo == pawn_lo && pawn_cache_key[index].hi == pawn_hi)
    return pawn_cache_score[index];
  const int total = score_pawns();
  if (keyed) {
    pawn_cache_key[index] = HashKey{pawn_lo, pawn_hi};
    pawn_cache_score[index] = static_cast<std::int16_t>(total);
  }
  return total;
}

}  // namespace tolvane
