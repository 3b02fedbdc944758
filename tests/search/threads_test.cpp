#include "search/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "board/board.h"
#include "board/thread_board.h"
#include "chess/fen.h"
#include "chess/legal_movegen.h"
#include "chess/real_move_text.h"
#include "core/state.h"
#include "engine_game/engine_move_text.h"
#include "hash/keys.h"
#include "hash/trans_table.h"
#include "search/search_state.h"
#include "search/think.h"
#include "support/search_setup.h"

namespace tolvane {
namespace {

// Positions with the engine on either side, castling, promotions near and a mate to find.
constexpr const char* POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq -",
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq -",
    "8/1P3k2/8/8/8/8/5Kp1/8 w - -",
    "8/8/3k4/8/8/8/1p3K2/8 b - -",
};

// The real moves of a position, as text.
std::vector<std::string> legal_texts(const char* fen) {
  chess::Position pos = chess::start_position();
  EXPECT_EQ(chess::read_fen(fen, pos), "");
  std::vector<std::string> texts;
  for (const chess::Move& m : chess::legal_moves(pos)) texts.push_back(chess::move_text(m));
  return texts;
}

bool is_legal(const char* fen, const std::string& move) {
  for (const std::string& t : legal_texts(fen))
    if (t.compare(0, 4, move) == 0) return true;
  return false;
}

// The node count of the last thinking line printed.
long long last_line_nodes(const std::string& output) {
  long long last = -1;
  std::size_t start = 0;
  while (start < output.size()) {
    const std::size_t end = output.find('\n', start);
    const std::string line = output.substr(start, end - start);
    int depth = 0, score = 0, time = 0;
    long long n = 0;
    if (std::sscanf(line.c_str(), "%d %d %d %lld", &depth, &score, &time, &n) == 4) last = n;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return last;
}

class ThreadsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    thread_count = 1;
    testing::end_fixed_search();
  }
  // Runs think on fen to `depth` with `threads` search threads; returns what it printed.
  static std::string run(const char* fen, int depth, int threads) {
    EXPECT_TRUE(testing::prepare_fixed_search(fen, depth));
    thread_count = threads;
    ::testing::internal::CaptureStdout();
    think();
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
  }
};

TEST_F(ThreadsTest, EveryThreadCountPlaysALegalMoveAndCountsAllThreadsNodes) {
  for (int threads : {2, 4, 8}) {
    for (const char* fen : POSITIONS) {
      const std::string out = run(fen, 6, threads);
      const std::string move = move_text(best_from, best_to);
      EXPECT_TRUE(is_legal(fen, move)) << threads << " threads, " << fen << ": " << move;
      // The helpers have stopped: their count no longer moves. The last line, printed while
      // they still ran, holds the game's thread's nodes and those the helpers had by then.
      const long long helpers = helper_nodes();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      EXPECT_EQ(helper_nodes(), helpers) << threads << " threads, " << fen;
      EXPECT_GE(last_line_nodes(out), bd.nodes) << threads << " threads, " << fen;
      EXPECT_LE(last_line_nodes(out), bd.nodes + helpers) << threads << " threads, " << fen;
    }
  }
  // A search long enough (tens of milliseconds) that the helpers have counted nodes before
  // its last line: a shorter one can end before any helper has published a count.
  const std::string out = run(POSITIONS[0], 9, 4);
  EXPECT_GT(last_line_nodes(out), bd.nodes);
  // The mate in one is found whatever the helpers do.
  run(POSITIONS[2], 6, 4);
  EXPECT_EQ(std::string(move_text(best_from, best_to)), "h5f7");
}

TEST_F(ThreadsTest, HelpersLeaveTheGameThreadsPositionAlone) {
  const std::string out = run(POSITIONS[1], 7, 4);
  EXPECT_GT(helper_nodes(), 0);
  // What the game's thread holds after its search is what one thread leaves: the position
  // it was given, and after a single-thread search the same helper count of zero.
  std::vector<int> after(bd.board, bd.board + BOARD_CELLS);
  const HashKey key = bd.hash_key;
  run(POSITIONS[1], 7, 1);
  EXPECT_EQ(std::vector<int>(bd.board, bd.board + BOARD_CELLS), after);
  EXPECT_EQ(bd.hash_key, key);
  EXPECT_EQ(helper_nodes(), 0);
}

TEST_F(ThreadsTest, OneThreadSearchesExactlyAsWithoutHelpers) {
  // After searches with helpers, one thread is again the single-threaded engine: the same
  // output and nodes as a first single-thread search from the same cleared tables.
  const std::string before = run(POSITIONS[0], 6, 1);
  const long long nodes_before = bd.nodes;
  run(POSITIONS[0], 6, 8);
  const std::string after = run(POSITIONS[0], 6, 1);
  auto without_times = [](std::string s) {
    // Field 3 of a thinking line is the time; blank it.
    std::string out;
    std::size_t start = 0;
    while (start < s.size()) {
      std::size_t end = s.find('\n', start);
      if (end == std::string::npos) end = s.size();
      std::string line = s.substr(start, end - start);
      int a = 0, b = 0, t = 0, n1 = 0, n2 = 0, n3 = 0;
      if (std::sscanf(line.c_str(), "%d %n%d %n%d %n", &a, &n1, &b, &n2, &t, &n3) == 3)
        line = line.substr(0, n2) + "_ " + line.substr(n3);
      out += line + "\n";
      start = end + 1;
    }
    return out;
  };
  EXPECT_EQ(without_times(after), without_times(before));
  EXPECT_EQ(bd.nodes, nodes_before);
}

TEST_F(ThreadsTest, AStopByTheClockEndsEveryThread) {
  // The game's thread stops on its clock; the helpers stop with it, however deep they are.
  for (int threads : {2, 8}) {
    ASSERT_TRUE(testing::prepare_fixed_search(POSITIONS[1], MAX_SEARCH_DEPTH));
    thread_count = threads;
    time_cap = 0.2;
    move_target = 0.1;
    ::testing::internal::CaptureStdout();
    think();
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(is_legal(POSITIONS[1], move_text(best_from, best_to)));
    const long long helpers = helper_nodes();
    EXPECT_GT(helpers, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(helper_nodes(), helpers);
  }
}

TEST_F(ThreadsTest, ManyShortSearchesInARow) {
  // Searches that end as soon as they start, one after another, with the thread count
  // changing between them: every one returns with a legal move.
  for (int i = 0; i < 300; ++i) {
    const char* fen = POSITIONS[i % 5];
    run(fen, 1 + i % 3, 1 + i % 8);
    ASSERT_TRUE(is_legal(fen, move_text(best_from, best_to))) << i;
  }
}

// Table writes from many threads at once: every answer a probe gives belongs to the
// position it asked about. Each thread stores, for keys that share a few buckets, a score and
// move computed from the key, and checks every hit against the same rule.
TEST(ThreadsSharedTable, ConcurrentStoresNeverAnswerForAnotherPosition) {
  tt_clear();
  constexpr int THREADS = 8;
  constexpr int ROUNDS = 20000;
  std::atomic<int> wrong{0}, hits{0};
  auto worker = [&](int seed) {
    bd.ply = 2;
    bd.horizon = 5;
    search_stop = 0;
    std::uint32_t x = 2463534242u + static_cast<std::uint32_t>(seed);
    for (int r = 0; r < ROUNDS; ++r) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      // 64 positions over four buckets: lo differs only above the table's index bits.
      const std::uint32_t lo = 7u + ((x & 63u) << 24);
      const std::uint32_t hi = x & 63u;
      const int score = static_cast<int>(hi) * 3 - 90;
      const int from = 21 + static_cast<int>(hi);
      bd.horizon = bd.ply + 1 + static_cast<int>(x >> 29);
      if (x & 0x100u)
        tt_store_white(lo, hi, from, from + 10, -1000, 1000, score);
      else
        tt_store_black(lo, hi, from, from + 10, 1000, -1000, score);
      int s = 0, f = 0, t = 0;
      const int bound =
          x & 0x200u ? tt_probe_white(lo, hi, s, f, t) : tt_probe_black(lo, hi, s, f, t);
      if (f != 0 || bound != 0) {
        ++hits;
        if (f != from || t != from + 10 || (bound != 0 && (bound != BOUND_EXACT || s != score)))
          ++wrong;
      }
    }
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < THREADS; ++i) threads.emplace_back(worker, i);
  for (std::thread& t : threads) t.join();
  EXPECT_GT(hits.load(), 0);
  EXPECT_EQ(wrong.load(), 0);
  tt_clear();
}

}  // namespace
}  // namespace tolvane
