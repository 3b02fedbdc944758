// The operating-system services of a POSIX system: signal set-up, the raw read from a
// descriptor, the input-waiting test and the clock.
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>

#include "platform/clock.h"
#include "platform/console_input.h"
#include "platform/memory.h"
#include "platform/system.h"

namespace tolvane {

namespace {

void end_on_interrupt(int) { _exit(0); }

}  // namespace

void init_console_input() {
  signal(SIGPIPE, SIG_IGN);
  if (isatty(0))
    signal(SIGINT, end_on_interrupt);
  else
    signal(SIGINT, SIG_IGN);  // a front end interrupts its engine before each move
}

int read_input(int fd, char* buffer, int size) {
  for (;;) {
    const ssize_t got = read(fd, buffer, static_cast<size_t>(size));
    if (got > 0) return static_cast<int>(got);
    if (got < 0 && errno == EINTR) continue;
    return 0;
  }
}

bool input_readable(int fd) {
  pollfd p = {fd, POLLIN, 0};
  const int ready = poll(&p, 1, 0);
  return ready != 0;  // readable, at its end, in error, or the test failed
}

long long read_clock_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

long long physical_memory_mib() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page_size <= 0) return 0;
  return static_cast<long long>(pages) * page_size >> 20;
}

void advise_large_pages(void* start, std::size_t bytes) {
#if defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t large = std::uintptr_t{1} << 21;
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(start) & ~(large - 1);
  const std::uintptr_t last =
      (reinterpret_cast<std::uintptr_t>(start) + bytes + large - 1) & ~(large - 1);
  // Parts of the widened range that hold no mapping are passed over by the system.
  if (bytes > 0) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)start;
  (void)bytes;
#endif
}

}  // namespace tolvane
