// Test helper: positions as the search meets them. Random paths through the tree of
// pseudo-legal moves from a few opening, middlegame and endgame positions, for both engine
// colours, played with the search's make and unmake, so the piece lists carry the repeated,
// stale and reordered entries that the search leaves in them; captures are preferred, as in
// the quiescence search.
#pragma once

#include <cstdint>
#include <functional>

#include "board/side.h"

namespace tolvane::testing {

// Visits `count` positions (each reached at least one move deep, at ply 2..MAX_PLIES-4), calling
// visit(side) with the side to move; visit may change the board only if it restores it.
// The same seed gives the same positions. Returns the number of positions visited.
long long walk_search_positions(long long count, std::uint32_t seed,
                                const std::function<void(Side)>& visit);

// The number of positions a equivalence test visits: `fallback`, or the value of the
// environment variable TOLVANE_EQUIVALENCE_POSITIONS when it is set (for long runs by hand).
long long equivalence_positions(long long fallback);

}  // namespace tolvane::testing
