// The pawn structure term of the evaluation (doubled, isolated and backward pawns, pawns side
// by side, centre advance, passed pawns), in tenths, with its cache keyed by the pawn key.
#pragma once

#include <cstdint>

#include "hash/keys.h"
#include "hash/table_bits.h"

namespace tolvane {

// The pawn cache: one entry per index pawn_lo & TABLE_MASK, always overwritten, never cleared
// (defined in the .cpp, as zero-filled inline tables would be stored in the Windows program file).
extern HashKey pawn_cache_key[TABLE_SIZE];         // pawn key of the entry
extern std::int16_t pawn_cache_score[TABLE_SIZE];  // its pawn-structure score
// The pawn cache a search thread uses: the arrays above for the game's thread, one of the
// same size of its own for each helper thread.
inline thread_local HashKey* thread_pawn_cache_key = pawn_cache_key;
inline thread_local std::int16_t* thread_pawn_cache_score = pawn_cache_score;

// Pawn-structure score from White's point of view, in tenths. With both halves zero the cache
// is neither read nor written.
int evaluate_pawns(std::uint32_t pawn_lo, std::uint32_t pawn_hi);

}  // namespace tolvane
