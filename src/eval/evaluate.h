// The positional evaluation (everything but material) from White's point of view, with its
// cache keyed by the position key, and the square tables it reads.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/thread_board.h"
#include "hash/keys.h"
#include "hash/table_bits.h"

namespace tolvane {

// The evaluation cache: one entry per index lo & TABLE_MASK, always overwritten, never cleared
// (defined in the .cpp, as zero-filled inline tables would be stored in the Windows program file).
extern HashKey eval_cache_key[TABLE_SIZE];         // position key of the entry
extern std::int16_t eval_cache_score[TABLE_SIZE];  // its evaluation
// The evaluation cache a search thread uses: the arrays above for the game's thread, one of
// the same size of its own for each helper thread.
inline thread_local HashKey* thread_eval_cache_key = eval_cache_key;
inline thread_local std::int16_t* thread_eval_cache_score = eval_cache_score;

// A table of tenths indexed by square (the whole mailbox; off-board cells hold 0).
struct SquareTable {
  int v[120];
  constexpr int operator[](int s) const { return v[s]; }
};

namespace detail {

// White knight placement by rank (rank 1 first) and file.
inline constexpr int KNIGHT_ROWS[8][8] = {
    {-190, -158, -126, -94, -94, -126, -158, -190},  // rank 1
    {-64, -32, 0, 32, 32, 0, -32, -64},
    {-32, 0, 32, 64, 64, 32, 0, -32},
    {0, 32, 64, 96, 96, 64, 32, 0},
    {0, 32, 64, 96, 96, 64, 32, 0},
    {-32, 0, 32, 64, 64, 32, 0, -32},
    {-64, -32, 0, 32, 32, 0, -32, -64},
    {-96, -64, -32, 0, 0, -32, -64, -96},  // rank 8
};

// Black's table reads White's row of the turned rank.
constexpr SquareTable knight_table(bool black) {
  SquareTable t{};
  for (int r = 1; r <= 8; ++r)
    for (int f = 1; f <= 8; ++f) t.v[10 * (r + 1) + f] = KNIGHT_ROWS[black ? 8 - r : r - 1][f - 1];
  return t;
}

// Weight 1 on files b to g of rank `one`, weight 2 on files b to g of ranks `two_a`, `two_b`.
constexpr SquareTable outpost_table(int one, int two_a, int two_b) {
  SquareTable t{};
  for (int f = 2; f <= 7; ++f) {
    t.v[10 * (one + 1) + f] = 1;
    t.v[10 * (two_a + 1) + f] = 2;
    t.v[10 * (two_b + 1) + f] = 2;
  }
  return t;
}

}  // namespace detail

inline constexpr SquareTable knight_square_white = detail::knight_table(false);  // White knights
inline constexpr SquareTable knight_square_black = detail::knight_table(true);   // Black knights
inline constexpr SquareTable outpost_white = detail::outpost_table(4, 5, 6);     // White outposts
inline constexpr SquareTable outpost_black = detail::outpost_table(5, 4, 3);     // Black outposts
// Bonus by a bishop's move count (0..13) and a rook's (0..14).
inline constexpr int bishop_mobility[14] = {-300, -240, -180, -120, -60, -20, 10,
                                            20,   30,   40,   50,   50,  50,  50};
inline constexpr int rook_mobility[15] = {-90, -50, -20, 0,  10, 20, 30, 40,
                                          40,  40,  40,  40, 40, 40, 40};

// The attack counts of king safety: the number of Black pieces attacking each of the squares
// beside the White king and on the rank ahead of it (w-1, w+1, w+9, w+10, w+11), summed into
// near, and each of w+19, w+20, w+21, summed into far; the sums of count_black_attackers over
// those squares. The Black twin counts White attackers around the Black king, ahead meaning
// towards rank 1. Both count in the evaluation's own pass over the attacking side's pieces,
// which leaves gen_from and that side's counter as the evaluation does.
void white_king_ring_attacks(ThreadBoard& bd, int& near, int& far);
void black_king_ring_attacks(ThreadBoard& bd, int& near, int& far);

// Positional value of the board, material left out. The arguments are the halves of hash_key
// and pawn_key; with all four zero neither the evaluation cache nor the pawn cache is used.
// Clears both king-capture flags; leaves gen_visited untouched and ply as it was; changes
// gen_from, move_top and black_move_top (the mobility counts run in the next ply's block).
int evaluate(std::uint32_t lo, std::uint32_t hi, std::uint32_t pawn_lo, std::uint32_t pawn_hi);

}  // namespace tolvane
