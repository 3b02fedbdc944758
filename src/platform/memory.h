// The machine's memory, for the largest hash table a protocol offers.
#pragma once

#include <cstddef>

namespace tolvane {

// Alignment of the large tables (transposition table, evaluation and pawn caches), so that a
// table lies in whole large pages where the system offers them: 2 MiB on Linux, a cache line
// elsewhere.
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
constexpr std::size_t TABLE_ALIGN = std::size_t{1} << 21;
#else
constexpr std::size_t TABLE_ALIGN = 64;
#endif

// Asks the system to back the whole pages of [start, start + bytes) with large pages when they
// are first touched, so that the search's scattered reads of a table miss the address
// translation cache less often. Only a hint: where the system has none, or refuses, nothing
// changes; the contents never do.
void advise_large_pages(void* start, std::size_t bytes);

// The physical memory of the machine in MiB (0 when the system does not say).
long long physical_memory_mib();

}  // namespace tolvane
