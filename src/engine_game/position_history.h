// The real game's positions as placement texts, with the questions the driver and the search
// ask of the game: the repetition test after each engine move and the test of material that
// cannot win.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "hash/keys.h"

namespace tolvane {

constexpr int HISTORY_KEPT = 500;  // entries kept; the oldest is dropped beyond this
// position_history[1..history_count]: placement texts of the game's positions, oldest first;
// entry 0 is never written and stays empty. One spare entry takes the 501st push.
inline char position_history[HISTORY_KEPT + 2][POSITION_TEXT_SIZE];
inline int history_count = 0;  // entries in position_history

// Appends the current board to the history, dropping the oldest entry past 500.
void push_position();
// Number of entries among the 127 before the newest that equal the current board.
int count_repetitions();
// 0 no finding, 1 neither side can win, 2 White cannot win, 3 Black cannot win.
int material_verdict();

// The game's positions as the search's repetition test sees them, oldest first, the current
// one last: each with the key of its pieces, the key with the castling rights and en passant
// square mixed in as the search under the rules of chess keys it, the side to move (1 the
// engine, 2 the opponent) and whether a capture or pawn move led to it (no earlier position
// can repeat it or a later one). Console play adds each position as the game goes and takes
// them back with an undo; the protocols fill it from their game before each search; a search
// of a position without a game finds it empty and visits the nodes it would without it.
struct GamePosition {
  HashKey pieces;
  HashKey rules;
  std::uint8_t side;
  bool irreversible;
};
constexpr int GAME_POSITIONS_KEPT = 1024;
inline GamePosition game_positions[GAME_POSITIONS_KEPT];
inline int game_position_count = 0;  // entries in game_positions
inline int game_reversible_from = 0;  // first entry a later position can repeat
// One bit per low ten bits of a kept key (either kind): a key whose bit is clear is not kept.
inline std::uint64_t game_key_bits[16];
// True while the table holds some position twice since the last capture or pawn move: a
// score the search stored before it repeated may then hide a line into its third occurrence.
inline bool game_has_repeats = false;

// Empties the table (a new game).
void clear_game_positions();
// Adds the position of these keys with that side to move (the oldest entries go when full).
void add_game_position(HashKey pieces, HashKey rules, int side, bool irreversible);
// Takes back the newest n entries (an undo).
void drop_game_positions(int n);

// True when the game holds the position of `key` (a pieces key, or with `rules` a key of the
// rules of chess) with that side to move at least twice since its last capture or pawn move:
// met once more in the search, it occurs the third time, a draw the opponent may claim.
inline bool repeats_in_game(const HashKey& key, bool rules, int side) {
  if ((game_key_bits[(key.lo >> 6) & 15] >> (key.lo & 63) & 1) == 0) return false;
  int found = 0;
  for (int i = game_reversible_from; i < game_position_count; ++i) {
    const GamePosition& g = game_positions[i];
    if (g.side == side && (rules ? g.rules : g.pieces) == key && ++found == 2) return true;
  }
  return false;
}

}  // namespace tolvane
