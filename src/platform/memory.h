// The machine's memory, for the largest hash table a protocol offers.
#pragma once

#include <cstddef>

namespace tolvane {

// Asks the system to back [start, start + bytes) with large pages when its pages are first
// touched, so that the search's scattered reads of a table miss the address translation cache
// less often. On Linux the range is widened to whole 2 MiB pages (the neighbouring variables of
// the widened ends share them); the system gives a large page only where the whole 2 MiB lies
// in one mapping, so the parts of a table in a 2 MiB page shared with the program's code or
// past the end of its zero-filled storage stay in small pages. Only a hint: where the system
// has none, or refuses, nothing changes; the contents never do.
void advise_large_pages(void* start, std::size_t bytes);

// The physical memory of the machine in MiB (0 when the system does not say).
long long physical_memory_mib();

}  // namespace tolvane
