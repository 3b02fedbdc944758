#include "book/book_compiler.h"

#include <cstdint>

#include "board/board.h"
#include "board/setup.h"
#include "book/book_word.h"
#include "book/line_reader.h"
#include "core/state.h"
#include "game/user_moves.h"
#include "hash/keys.h"

namespace tolvane {

namespace {

// An opponent castle code 1..4 read for the engine becomes its own castle code 129..132.
int as_engine_move(int from) { return from < 5 ? from + 128 : from; }

// Reads a word, then plays it as the engine's move or as the opponent's.
void play_word(const char* word, bool engine) {
  int from = 0, to = 0;
  read_book_word(word, &from, &to);
  apply_user_move(engine ? as_engine_move(from) : from, to);
}

void write_key(std::FILE* out) {
  compute_hash_keys();
  std::fprintf(out, "%ld\n", static_cast<long>(static_cast<std::int32_t>(hash_key.lo)));
}

}  // namespace

void compile_book_line(const char* line, std::FILE* out) {
  // The second word: past the first space, then past all spaces.
  const char* first_end = line;
  while (*first_end != '\0' && *first_end != ' ') ++first_end;
  const char* second = first_end;
  while (*second == ' ') ++second;
  // Both words must be moves; anything else would be played unchecked on the board.
  int from = 0, to = 0;
  read_book_word(line, &from, &to);
  if (from == 0) return;
  read_book_word(second, &from, &to);
  if (from == 0) return;

  if (engine_colour == 1) {
    write_key(out);
    play_word(line, true);
    play_word(second, false);
    std::fprintf(out, "%.*s\n", static_cast<int>(first_end - line), line);
  } else {
    play_word(line, false);
    write_key(out);
    play_word(second, true);
    std::fprintf(out, "%s\n", second);
  }
}

void compile_book() {
  const char* compiled = engine_colour == 1 ? "book.w" : "book.b";
  // 1. A compiled book that exists is left alone.
  if (std::FILE* existing = std::fopen(compiled, "rb")) {
    std::fclose(existing);
    return;
  }
  // 2-3. Nothing to do without a text book or when the compiled one cannot be created.
  std::FILE* text = std::fopen("book.txt", "rb");
  if (text == nullptr) return;
  std::FILE* out = std::fopen(compiled, "wb");
  if (out == nullptr) {
    std::fclose(text);
    return;
  }
  // 4. A line beginning with "!" starts a game line from the start position.
  char line[FILE_LINE_CHARS + 1];
  while (read_file_line(text, line, sizeof line)) {
    if (line[0] == '!') {
      setup_board();
    } else {
      compile_book_line(line, out);
    }
  }
  // 5.
  std::fclose(out);
  std::fclose(text);
  // The game itself begins from the start position, whatever the last book line left.
  setup_board();
  rebuild_piece_lists();
}

}  // namespace tolvane
