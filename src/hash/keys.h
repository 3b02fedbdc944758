// Position keys: the key generator, the per-piece-per-square keys and the two keys of the
// current position (all pieces, pawns only).
#pragma once

#include <cstdint>

#include "board/board.h"

namespace tolvane {

// A 64-bit key as two 32-bit halves; both halves zero means "no key".
struct HashKey {
  std::uint32_t lo;
  std::uint32_t hi;
  friend constexpr bool operator==(const HashKey&, const HashKey&) = default;
  constexpr HashKey& operator^=(const HashKey& k) {
    lo ^= k.lo;
    hi ^= k.hi;
    return *this;
  }
};

// The 55 words that fill the generator's ring on first use.
extern const std::uint32_t random_seed[55];
inline std::uint32_t random_state[55];  // the generator's ring
inline int random_j;                    // lag-24 index into the ring
inline int random_k;                    // lag-55 index into the ring
inline bool random_first_use = true;    // the ring is filled from the seed on the first call

// piece_keys[code * 128 + square]: key of a piece code on a square; zero for non-piece codes.
inline HashKey piece_keys[23 * 128];
inline const HashKey& piece_key(Piece p, Square s) { return piece_keys[p * 128 + s]; }

// Under the rules of chess the table tells apart positions that differ in castling rights or
// in a square that can be taken onto en passant: castling_keys[rights] and
// en_passant_keys[square] are folded into the key the table sees (both zero for no rights and
// no square). hash_key itself stays the key of the pieces, as the book and the learning table
// use it.
inline HashKey castling_keys[16];
inline HashKey en_passant_keys[BOARD_CELLS];
inline HashKey rules_key(int rights, Square en_passant) {
  HashKey k = castling_keys[rights];
  k ^= en_passant_keys[en_passant];
  return k;
}

// Next word of the additive lagged-Fibonacci sequence (lags 24 and 55).
std::uint32_t next_random();
// Fills piece_keys (and the castling and en passant keys, from a generator of their own, so
// the piece keys are as they always were); once per process.
void init_hash_keys();
// Sets hash_key and pawn_key from the board from scratch.
void compute_hash_keys();

}  // namespace tolvane
