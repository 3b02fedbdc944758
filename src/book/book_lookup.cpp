#include "book/book_lookup.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "board/thread_board.h"
#include "book/book_word.h"
#include "book/line_reader.h"
#include "core/state.h"
#include "hash/keys.h"

namespace tolvane {

int book_cand_from[BOOK_CANDIDATES];
int book_cand_to[BOOK_CANDIDATES];

void add_book_candidate(int from, int to) {
  if (book_cand_count >= BOOK_CANDIDATES) return;
  book_cand_from[book_cand_count] = from;
  book_cand_to[book_cand_count] = to;
  ++book_cand_count;
}

void pick_book_candidate() {
  const int r = std::rand() % book_cand_count;
  best_from = book_cand_from[r];
  best_to = book_cand_to[r];
}

int book_move() {
  // 1-2. The draw depends on the second of the lookup only.
  std::srand(static_cast<unsigned>(std::time(nullptr)) % 32761u);
  book_cand_count = 0;
  // 3. Without the book file the book is over for this game.
  std::FILE* f = std::fopen(engine_colour == 1 ? "tolvbook.w" : "tolvbook.b", "rb");
  if (f == nullptr) {
    book_tries = 0;
    return 0;
  }
  // 4-5. Records of three lines: key, move, weight.
  compute_hash_keys();
  char line[FILE_LINE_CHARS + 1];
  while (read_file_line(f, line, sizeof line)) {
    if (static_cast<std::uint32_t>(parse_number(line)) != bd.hash_key.lo) {
      read_file_line(f, line, sizeof line);
      read_file_line(f, line, sizeof line);
      continue;
    }
    int from = 0, to = 0;
    if (!read_file_line(f, line, sizeof line)) break;
    read_book_word(line, &from, &to);
    // An opponent castle code 1..4 becomes the engine's castle code 129..132.
    if (from < 10) from += 128;
    if (to < 10) to += 128;
    if (!read_file_line(f, line, sizeof line)) break;
    // Only as many entries as the list has room for: a huge weight fills it and stops.
    const long long weight = parse_number(line);
    const long long room = BOOK_CANDIDATES - book_cand_count;
    for (long long n = weight < room ? weight : room; n > 0; --n) add_book_candidate(from, to);
  }
  // 6.
  std::fclose(f);
  // 7. A total weight below 3 is out of book.
  if (book_cand_count < BOOK_MIN_WEIGHT) {
    if (book_tries > 0) --book_tries;
    return 0;
  }
  // 8.
  pick_book_candidate();
  last_book_move = move_count;
  return 1;
}

}  // namespace tolvane
