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

// Pawn-structure score from White's point of view, in tenths. With both halves zero the cache
// is neither read nor written.
int evaluate_pawns(std::uint32_t pawn_lo, std::uint32_t pawn_hi);

}  // namespace tolvane
