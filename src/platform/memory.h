// The machine's memory, for the largest hash table a protocol offers.
#pragma once

#include <cstddef>

namespace tolvane {

// Asks the system to back [start, start + bytes) with large pages when its pages are first
// touched, so that the search's scattered reads of a table miss the address translation cache
// less often. On Linux the range is widened to whole 2 MiB pages (a table placed anywhere then
// lies wholly in them; the neighbouring variables of the widened ends share those pages). Only
// a hint: where the system has none, or refuses, nothing changes; the contents never do.
void advise_large_pages(void* start, std::size_t bytes);

// The physical memory of the machine in MiB (0 when the system does not say).
long long physical_memory_mib();

}  // namespace tolvane
