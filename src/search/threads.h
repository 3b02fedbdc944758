// Helper threads: the search on more than one core. With thread_count above 1 the thinking
// driver has thread_count - 1 helpers search the same root beside it, each on its own copy
// of the position, history and killers, all of them sharing the transposition table. The
// game's thread alone keeps the clock, reads the input, prints and chooses the move; the
// helpers only fill the table, and they stop when it stops. With thread_count 1 nothing
// here runs.
#pragma once

namespace tolvane {

// Starts the helpers on the root list the game's thread has just prepared (slots 128 to
// `last`, with the board, keys, history and killers as they stand), creating the helper
// threads that thread_count asks for and do not exist yet.
void start_helpers(int last);

// Tells the running helpers to stop and waits until every one of them has; nothing of the
// search runs outside the game's thread afterwards. Does nothing when none runs.
void stop_helpers();

// Nodes the helpers have searched since they were last started (all of them once stopped).
long long helper_nodes();

// The cores the system reports, at least 1 and at most MAX_SEARCH_THREADS: the most search
// threads the protocols offer.
int available_cores();

// The horizon of the game's thread's current iteration: a helper starts each iteration at
// least this deep, and the odd-numbered helpers one ply deeper.
void announce_horizon(int h);

// What a helper does at the search's poll: takes the stop of the game's thread and shows its
// node count.
void helper_poll();

// The helpers of one search, started by the thinking driver once the root is ready and
// stopped when it returns by any way, a new game's jump included.
class HelperSearch {
 public:
  explicit HelperSearch(int last);
  ~HelperSearch();
  HelperSearch(const HelperSearch&) = delete;
  HelperSearch& operator=(const HelperSearch&) = delete;

 private:
  bool running_;
};

}  // namespace tolvane
