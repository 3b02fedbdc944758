#include "book/learn.h"

#include <cstdio>

#include "board/move_order.h"
#include "board/thread_board.h"
#include "book/line_reader.h"
#include "core/state.h"

namespace tolvane {

namespace {

const char* learn_file_name() { return engine_colour == 1 ? "learn.w" : "learn.b"; }

int clamp_to(long long value, long long low, long long high) {
  return static_cast<int>(value < low ? low : value > high ? high : value);
}

// The records of a file being read, applied to the table only once the whole file has been
// read without an error.
struct LearnRecords {
  std::uint32_t key[LEARN_SLOTS];
  int score[LEARN_SLOTS];
  int from[LEARN_SLOTS];
  int to[LEARN_SLOTS];
  int depth[LEARN_SLOTS];
};
LearnRecords incoming;  // records of the file being read

}  // namespace

bool learning_window_open() { return move_count - last_book_move < LEARN_WINDOW; }

void record_root_learning(int score) {
  if (search_thread != 0 || search_stop != 0 || bd.horizon <= 3) return;
  const int s = learn_slot(bd.hash_key.lo);
  learn_key[s] = learn_key_of(bd.hash_key.lo);
  learn_depth[s] = score < -10000 ? LEARN_MATED_DEPTH : bd.horizon - 1;
  learn_score[s] = score;
  if (bd.killer_from[1] != 0) {
    learn_from[s] = bd.killer_from[1];
    learn_to[s] = bd.killer_to[1];
  }
}

void print_learn_message(const char* text) { std::fputs(text, stderr); }

void read_learn_file() {
  std::FILE* f = std::fopen(learn_file_name(), "rb");
  if (f == nullptr) {
    learn_message("Couldn't read learn file\n");
    return;
  }
  // A record counts only when all five of its lines are there; a file that ends early
  // leaves the slots it does not reach empty.
  constexpr long long int_low = -2147483647LL - 1, int_high = 2147483647LL;
  char line[FILE_LINE_CHARS + 1];
  long long value[5];
  int records = 0;
  bool complete = true;
  while (records < LEARN_SLOTS && complete) {
    for (int field = 0; field < 5 && complete; ++field) {
      complete = read_file_line(f, line, sizeof line);
      value[field] = parse_number(line);
    }
    if (!complete) break;
    incoming.key[records] = static_cast<std::uint32_t>(value[0]);
    incoming.score[records] = clamp_to(value[1], -LEARN_SCORE_LIMIT, LEARN_SCORE_LIMIT);
    incoming.from[records] = clamp_to(value[2], int_low, int_high);
    incoming.to[records] = clamp_to(value[3], int_low, int_high);
    incoming.depth[records] = clamp_to(value[4], int_low, int_high);
    ++records;
  }
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    learn_message("Couldn't read learn file\n");
    return;
  }
  for (int s = 0; s < LEARN_SLOTS; ++s) {
    const bool read = s < records;
    learn_key[s] = read ? learn_key_of(incoming.key[s]) : HashKey{0, 0};
    learn_score[s] = read ? incoming.score[s] : 0;
    learn_from[s] = read ? incoming.from[s] : 0;
    learn_to[s] = read ? incoming.to[s] : 0;
    learn_depth[s] = read ? incoming.depth[s] : 0;
  }
}

void write_learn_file() {
  std::FILE* f = std::fopen(learn_file_name(), "wb");
  if (f == nullptr) {
    learn_message("Couldn't write learn file\n");
    return;
  }
  for (int s = 0; s < LEARN_SLOTS; ++s) {
    // The low half is written as a signed 32-bit number, as the key files always hold it.
    std::fprintf(f, "%ld\n%d\n%d\n%d\n%d\n",
                 static_cast<long>(static_cast<std::int32_t>(learn_key[s].lo)), learn_score[s],
                 learn_from[s], learn_to[s], learn_depth[s]);
  }
  const bool failed = std::ferror(f) != 0;
  if (std::fclose(f) != 0 || failed) learn_message("Couldn't write learn file\n");
}

}  // namespace tolvane
