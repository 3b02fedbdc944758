#include "search/search_poll.h"

#include "board/board.h"
#include "board/movegen.h"
#include "core/state.h"
#include "platform/clock.h"
#include "search/threads.h"

namespace tolvane {

void keep_search_clock() {
  if (poll_counter == 0) {
    const long long t = read_clock_ms();
    if (t < clock_mark) {
      clock_mark = t;
    } else if (t - clock_mark > 100) {
      elapsed += (t - clock_mark) * 0.001;
      clock_mark = t;
      if (elapsed > time_cap || elapsed > 2 * move_target) search_stop = 1;
    }
  }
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
