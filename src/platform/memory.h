// The machine's memory, for the largest hash table a protocol offers.
#pragma once

#include <cstddef>

namespace tolvane {

// Asks the system to back the whole pages of [start, start + bytes) with large pages when they
// are first touched (on Linux the 2 MiB pages that lie wholly inside the range), so that the search's scattered reads of a table miss the address
// translation cache less often. Only a hint: where the system has none, or refuses, nothing
// changes; the contents never do.
void advise_large_pages(void* start, std::size_t bytes);

// The physical memory of the machine in MiB (0 when the system does not say).
long long physical_memory_mib();

}  // namespace tolvane
