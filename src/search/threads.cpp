#include "search/threads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#include "board/board.h"
#include "board/move_order.h"
#include "board/thread_board.h"
#include "core/state.h"
#include "eval/evaluate.h"
#include "eval/pawns.h"
#include "hash/keys.h"
#include "search/ordering.h"
#include "search/root.h"
#include "search/search_state.h"

namespace tolvane {

namespace {

constexpr int MAX_HELPERS = MAX_SEARCH_THREADS - 1;  // helper threads at most
constexpr int ROOT_FIRST = PLY_BLOCK;

// What a helper copies before it searches: the game's thread's position and root list as
// they stand when the helpers are started. Written by the game's thread only while no helper
// runs.
struct RootCopy {
  Piece board[BOARD_CELLS];
  Square white_pieces[PIECE_LIST_SIZE];
  Square black_pieces[PIECE_LIST_SIZE];
  long white_length, black_length;  // entries before each terminator
  Square white_king_sq, black_king_sq;
  HashKey hash_key, pawn_key;
  int castling, en_passant;  // the root's rights and en passant square (rules of chess)
  int last;                  // last root slot
  int move_from[PLY_BLOCK * 2], move_to[PLY_BLOCK * 2], move_score[PLY_BLOCK * 2];
  int root_material[PLY_BLOCK * 2];
  int history[HISTORY_ROWS * 128];
  int killer_from[MAX_PLIES], killer_to[MAX_PLIES];
};
RootCopy root_copy;

// A helper's node count, on a cache line of its own.
struct alignas(64) NodeCount {
  std::atomic<long long> value{0};
};

// The pool. The mutex guards the counters; the stop flag and the node counts are read while
// the helpers search.
std::mutex pool_mutex;
std::condition_variable pool_wake;  // a search to join, or the end of the process
std::condition_variable pool_idle;  // the last running helper has stopped
std::thread* pool_threads[MAX_HELPERS];
int pool_size = 0;             // helper threads created
int pool_active = 0;           // helpers taking part in the current search
int pool_busy = 0;             // helpers of the current search still searching
unsigned pool_generation = 0;  // raised for every search the helpers are started on
bool pool_shutdown = false;
bool pool_running = false;  // helpers were started and not yet stopped
std::atomic<bool> helpers_stop{false};
std::atomic<int> game_horizon{2};
NodeCount helper_node_counts[MAX_HELPERS + 1];

// A helper's own copies of the position and root list, from root_copy.
void take_root_copy() {
  const RootCopy& c = root_copy;
  std::copy(std::begin(c.board), std::end(c.board), bd.board);
  std::copy(std::begin(c.white_pieces), std::end(c.white_pieces), bd.white_pieces);
  std::copy(std::begin(c.black_pieces), std::end(c.black_pieces), bd.black_pieces);
  bd.white_pieces_end = bd.white_pieces + c.white_length;
  bd.black_pieces_end = bd.black_pieces + c.black_length;
  bd.white_king_sq = c.white_king_sq;
  bd.black_king_sq = c.black_king_sq;
  bd.hash_key = c.hash_key;
  bd.pawn_key = c.pawn_key;
  bd.castling_at[1] = c.castling;
  bd.en_passant_at[1] = c.en_passant;
  for (int i = ROOT_FIRST; i <= c.last; ++i) {
    bd.move_from[i] = c.move_from[i];
    bd.move_to[i] = c.move_to[i];
    bd.move_score[i] = c.move_score[i];
    tree.root_material[i] = c.root_material[i];
  }
  std::copy(std::begin(c.history), std::end(c.history), bd.history);
  std::copy(std::begin(c.killer_from), std::end(c.killer_from), bd.killer_from);
  std::copy(std::begin(c.killer_to), std::end(c.killer_to), bd.killer_to);
}

void make_root_copy(int last) {
  RootCopy& c = root_copy;
  std::copy(std::begin(bd.board), std::end(bd.board), c.board);
  std::copy(std::begin(bd.white_pieces), std::end(bd.white_pieces), c.white_pieces);
  std::copy(std::begin(bd.black_pieces), std::end(bd.black_pieces), c.black_pieces);
  c.white_length = bd.white_pieces_end - bd.white_pieces;
  c.black_length = bd.black_pieces_end - bd.black_pieces;
  c.white_king_sq = bd.white_king_sq;
  c.black_king_sq = bd.black_king_sq;
  c.hash_key = bd.hash_key;
  c.pawn_key = bd.pawn_key;
  c.castling = bd.castling_at[1];
  c.en_passant = bd.en_passant_at[1];
  c.last = last;
  for (int i = ROOT_FIRST; i <= last; ++i) {
    c.move_from[i] = bd.move_from[i];
    c.move_to[i] = bd.move_to[i];
    c.move_score[i] = bd.move_score[i];
    c.root_material[i] = tree.root_material[i];
  }
  std::copy(std::begin(bd.history), std::end(bd.history), c.history);
  std::copy(std::begin(bd.killer_from), std::end(bd.killer_from), c.killer_from);
  std::copy(std::begin(bd.killer_to), std::end(bd.killer_to), c.killer_to);
}

// One helper's search: the thinking driver's deepening without its clock, output, learning
// or choice of move, until told to stop or past the depth limit. Each iteration starts at
// least at the game's thread's horizon, the odd-numbered helpers one ply deeper, so that
// the helpers fill the table ahead of the game's thread rather than behind it.
void helper_search() {
  take_root_copy();
  const int last = root_copy.last;
  const int ahead = search_thread % 2;
  search_stop = 0;
  bd.nodes = 0;
  bd.ply = 1;
  for (int& flag : tree.null_done) flag = 0;
  bd.horizon = 2;
  int alpha = 0, beta = 0;
  for (;;) {
    if (bd.horizon > 2)
      bd.horizon = std::max(bd.horizon, game_horizon.load(std::memory_order_relaxed) + ahead);
    if (bd.horizon > depth_limit + 1 || bd.horizon > MAX_SEARCH_DEPTH + 1) break;
    tree.pv_limit = bd.horizon + 1;
    for (int row = 0; row <= 5; ++row)
      for (int& entry : tree.pv_from[row]) entry = 0;
    bd.move_top = last;
    tree.root_score = bd.horizon == 2 ? root_first_pass(-32000) : root_search(alpha, beta);
    bd.ply = 1;
    if (search_stop != 0) break;
    seed_killers(tree.pv_limit);
    alpha = tree.root_score - 30;
    beta = tree.root_score + 30;
    ++bd.horizon;
  }
  helper_node_counts[search_thread].value.store(bd.nodes, std::memory_order_relaxed);
}

// A helper's own evaluation and pawn caches, made (zeroed) by the game's thread before the
// helper's thread is started, so that memory the process cannot be given costs only the
// helper, never the process.
struct HelperCaches {
  std::unique_ptr<HashKey[]> eval_keys, pawn_keys;
  std::unique_ptr<std::int16_t[]> eval_scores, pawn_scores;
};
HelperCaches helper_caches[MAX_HELPERS + 1];

// A helper thread: one search after another until the process ends.
void helper_main(int index) {
  search_thread = index;
  const HelperCaches& caches = helper_caches[index];
  thread_eval_cache_key = caches.eval_keys.get();
  thread_eval_cache_score = caches.eval_scores.get();
  thread_pawn_cache_key = caches.pawn_keys.get();
  thread_pawn_cache_score = caches.pawn_scores.get();
  unsigned seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(pool_mutex);
      pool_wake.wait(
          lock, [&] { return pool_shutdown || (pool_generation != seen && index <= pool_active); });
      if (pool_shutdown) return;
      seen = pool_generation;
    }
    helper_search();
    std::lock_guard<std::mutex> lock(pool_mutex);
    if (--pool_busy == 0) pool_idle.notify_all();
  }
}

// At the end of the process: every helper stops and its thread ends before the process's
// own state is torn down.
void end_helper_threads() {
  {
    std::lock_guard<std::mutex> lock(pool_mutex);
    pool_shutdown = true;
    helpers_stop.store(true, std::memory_order_relaxed);
  }
  pool_wake.notify_all();
  for (int i = 0; i < pool_size; ++i) pool_threads[i]->join();
}

// Makes helper `index` with its caches and starts its thread; false (and nothing made) when
// the process cannot be given the memory or the thread.
bool add_helper(int index) {
  HelperCaches& c = helper_caches[index];
  c.eval_keys.reset(new (std::nothrow) HashKey[TABLE_SIZE]());
  c.eval_scores.reset(new (std::nothrow) std::int16_t[TABLE_SIZE]());
  c.pawn_keys.reset(new (std::nothrow) HashKey[TABLE_SIZE]());
  c.pawn_scores.reset(new (std::nothrow) std::int16_t[TABLE_SIZE]());
  std::thread* thread = nullptr;
  if (c.eval_keys && c.eval_scores && c.pawn_keys && c.pawn_scores) {
    try {
      thread = new std::thread(helper_main, index);
    } catch (const std::exception&) {  // no memory for it, or the system refused a thread
      thread = nullptr;
    }
  }
  if (thread == nullptr) {
    c = HelperCaches{};
    return false;
  }
  pool_threads[index - 1] = thread;
  return true;
}

}  // namespace

void start_helpers(int last) {
  int wanted = std::min(thread_count, MAX_SEARCH_THREADS) - 1;
  {
    std::lock_guard<std::mutex> lock(pool_mutex);
    // No helper runs now: the counts of the last search are cleared even when none starts.
    for (int i = 1; i <= pool_size; ++i)
      helper_node_counts[i].value.store(0, std::memory_order_relaxed);
    if (wanted <= 0) return;
    static const bool joined_at_exit = std::atexit(end_helper_threads) == 0;
    (void)joined_at_exit;
    // The threads live as long as the process; end_helper_threads joins them. A helper the
    // process cannot be given is not made: the search runs with the helpers there are.
    while (pool_size < wanted && add_helper(pool_size + 1)) ++pool_size;
    wanted = std::min(wanted, pool_size);
    if (wanted <= 0) return;
    make_root_copy(last);
    game_horizon.store(2, std::memory_order_relaxed);
    helpers_stop.store(false, std::memory_order_relaxed);
    pool_active = wanted;
    pool_busy = wanted;
    pool_running = true;
    ++pool_generation;
  }
  pool_wake.notify_all();
}

void stop_helpers() {
  std::unique_lock<std::mutex> lock(pool_mutex);
  if (!pool_running) return;
  helpers_stop.store(true, std::memory_order_relaxed);
  pool_idle.wait(lock, [] { return pool_busy == 0; });
  pool_running = false;
}

long long helper_nodes() {
  long long sum = 0;
  for (const auto& count : helper_node_counts) sum += count.value.load(std::memory_order_relaxed);
  return sum;
}

int available_cores() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores, 1, MAX_SEARCH_THREADS);
}

void announce_horizon(int h) { game_horizon.store(h, std::memory_order_relaxed); }

void helper_poll() {
  if (helpers_stop.load(std::memory_order_relaxed)) search_stop = 1;
  helper_node_counts[search_thread].value.store(bd.nodes, std::memory_order_relaxed);
}

HelperSearch::HelperSearch(int last) : running_(thread_count > 1) {
  if (running_ || pool_size > 0) start_helpers(last);
}

HelperSearch::~HelperSearch() {
  if (running_) stop_helpers();
}

}  // namespace tolvane
