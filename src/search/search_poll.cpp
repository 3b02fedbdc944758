#include "search/search_poll.h"

#include "board/board.h"
#include "board/engine_movegen.h"
#include "core/state.h"
#include "platform/clock.h"
#include "search/threads.h"

namespace tolvane {

void advance_search_clock(long long now, long long step_ms) {
  if (now < clock_mark) {
    clock_mark = now;
  } else if (now - clock_mark > step_ms) {
    elapsed += (now - clock_mark) * 0.001;
    clock_mark = now;
    if (elapsed > time_cap || elapsed > 2 * move_target) search_stop = 1;
  }
}

void keep_search_clock() {
  if (poll_counter == 0) advance_search_clock(read_clock_ms(), 100);
  poll_counter = static_cast<std::uint8_t>(poll_counter + 16);
}

void poll_during_search() {
  gen_white_quiet();
  if (search_thread != 0) {
    helper_poll();
  } else if (protocol_poll != nullptr) {
    protocol_poll();
  } else if (pondering == 0) {
    keep_search_clock();
  } else {
    ponder_poll();
  }
}

}  // namespace tolvane
