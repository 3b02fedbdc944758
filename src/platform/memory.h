// The machine's memory, for the largest hash table a protocol offers.
#pragma once

namespace tolvane {

// The physical memory of the machine in MiB (0 when the system does not say).
long long physical_memory_mib();

}  // namespace tolvane
