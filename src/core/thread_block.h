// Binding a search thread's state block once per call.
#pragma once

namespace tolvane {

// The address of this thread's block (a thread-local object), for a routine to bind once
// and use throughout. Where a thread-local address is found through the thread's table
// (Windows: three dependent loads), the empty instruction hides where the pointer came from,
// so the compiler computes it once per call and keeps it. Elsewhere a thread-local address is
// a segment-relative operand that costs nothing at each use; hiding it there only takes up a
// register (3% more instructions per node), so the compiler is left to fold it into every use.
template <class Block>
inline Block& bind_thread_block(Block& block) {
  Block* address = &block;
#if defined(_WIN32)
  asm("" : "+r"(address));
#endif
  return *address;
}

}  // namespace tolvane
