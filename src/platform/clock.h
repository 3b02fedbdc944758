// The clock the search and the opponent's-time waits read.
#pragma once

namespace tolvane {

// A monotonic clock in milliseconds.
long long read_clock_ms();

}  // namespace tolvane
