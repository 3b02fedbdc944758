// The start position and the static tables indexed by piece code and square:
// piece values, the reach and direction tables, and the capture ordering scores.
#pragma once

#include <cstdint>

#include "board/board.h"

namespace tolvane {

constexpr int PIECE_CODES = 23;  // codes 0..22 index the per-piece tables

inline int piece_value[PIECE_CODES];     // material scale of the search
inline int exchange_value[PIECE_CODES];  // scale of exchange evaluation and capture pruning

// piece_reach[P * 16384 + F * 128 + T]: 1 when a piece P on F reaches T on an empty board.
inline std::uint8_t piece_reach[PIECE_CODES * 16384];
// step_toward[D + 77]: the unit step from F toward T = F + D along a line, or 0.
inline int step_toward[155];
// capture_score[attacker * 32 + victim]: ordering score of a capture; 0 for non-captures.
inline int capture_score[PIECE_CODES * 32];

inline int reach(Piece p, Square from, Square to) { return piece_reach[p * 16384 + from * 128 + to]; }
inline int step_between(Square from, Square to) { return step_toward[to - from + 77]; }

// Material gained by a pawn of the side that reaches its last rank and becomes a queen
// (0 for any other move), in the search's current piece values.
inline int white_promotion_gain(Piece p, Square to) {
  return p == W_PAWN && to > 90 ? piece_value[W_QUEEN] - piece_value[W_PAWN] : 0;
}
inline int black_promotion_gain(Piece p, Square to) {
  return p == B_PAWN && to < 31 ? piece_value[B_PAWN] - piece_value[B_QUEEN] : 0;
}

// Puts the start position for engine_colour on the board and fills the piece values.
void setup_board();
// Builds piece_reach and step_toward; runs after the first setup_board.
void init_attack_tables();
// Fills capture_score.
void fill_capture_score();

}  // namespace tolvane
