// The services of a Web Worker, for the WebAssembly build: the input comes as messages, one
// line each, that the worker's message handler (web/worker/input.js) keeps in a queue of
// bytes; waiting for input, and the test for it, hand control back to the worker's event loop
// (the program is built with Asyncify), so that messages sent during a search are received.
// The clock is the worker's monotonic clock; the memory, what the worker's heap may grow to.
#include <emscripten.h>
#include <emscripten/heap.h>

#include "platform/clock.h"
#include "platform/console_input.h"
#include "platform/memory.h"
#include "platform/system.h"

namespace tolvane {

namespace {

// Waits until the queue holds bytes: returns at once when it does, otherwise lets the event
// loop run until the message handler has put a line in it.
EM_ASYNC_JS(void, wait_for_input, (), { await Module.tolvaneInput.wait(); });

// Lets the event loop run once (messages waiting are received), and comes back as soon as
// it has, with no timer's delay.
EM_ASYNC_JS(void, yield_to_event_loop, (), { await Module.tolvaneInput.yieldOnce(); });

// Moves at most size bytes from the queue to buffer; returns their number (0 when empty).
EM_JS(int, take_input, (char* buffer, int size), {
  return Module.tolvaneInput.take(HEAPU8, buffer, size);
});

EM_JS(int, input_queued, (), { return Module.tolvaneInput.queued(); });

EM_JS(double, worker_clock_ms, (), { return performance.now(); });

}  // namespace

// A worker has no signals and no terminal.
void init_console_input() {}

// The input never ends: a worker lives until the page ends it (or "quit" ends the process).
int read_input(int, char* buffer, int size) {
  for (;;) {
    const int got = take_input(buffer, size);
    if (got > 0) return got;
    wait_for_input();
  }
}

bool input_readable(int) {
  if (input_queued() != 0) return true;
  yield_to_event_loop();
  return input_queued() != 0;
}

long long read_clock_ms() { return static_cast<long long>(worker_clock_ms()); }

// The most the worker's memory may grow to stands for the machine's memory.
long long physical_memory_mib() { return static_cast<long long>(emscripten_get_heap_max() >> 20); }

// The worker's memory has no large pages to ask for.
void advise_large_pages(void*, std::size_t) {}

}  // namespace tolvane
