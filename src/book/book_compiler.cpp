#include "book/book_compiler.h"

#include <cstdint>
#include <cstring>

#include "board/board.h"
#include "board/make_move.h"
#include "board/setup.h"
#include "board/thread_board.h"
#include "book/book_word.h"
#include "book/line_reader.h"
#include "core/state.h"
#include "engine_game/user_moves.h"
#include "hash/keys.h"

namespace tolvane {

namespace {

// An opponent castle code 1..4 read for the engine becomes its own castle code 129..132.
int as_engine_move(int from) { return from < 5 ? from + 128 : from; }

// True when the move a word reads as can be made where it stands: a castling whose king and
// rook are at home with the squares between them empty, or a move of one of the mover's own
// pieces to a square on the board that does not hold another of them.
bool can_play_word(const char* word, bool engine) {
  int from = 0, to = 0;
  read_book_word(word, &from, &to);
  if (engine) {
    from = as_engine_move(from);
    if (from > 128) return castle_path_clear(from) != 0;
  } else if (from >= 1 && from <= 4) {
    return opponent_castle_open(from) != 0;
  }
  if (!is_playing_square(from) || !is_playing_square(to)) return false;
  const Piece own = engine ? WHITE_BIT : BLACK_BIT;
  return (bd.board[from] & own) != 0 && (bd.board[to] & own) == 0;
}

// Reads a word, then plays it as the engine's move or as the opponent's. The piece lists and
// king squares are made whole first, as a castling moves its pieces in them.
void play_word(const char* word, bool engine) {
  int from = 0, to = 0;
  read_book_word(word, &from, &to);
  rebuild_piece_lists();
  apply_user_move(engine ? as_engine_move(from) : from, to);
}

std::int32_t position_key() {
  compute_hash_keys();
  return static_cast<std::int32_t>(bd.hash_key.lo);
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

  // Each word must also be playable where it stands (checked before it is played); a line
  // whose second word is not, after its first, leaves the board as it was.
  Piece saved[BOARD_CELLS];
  std::memcpy(saved, bd.board, sizeof saved);
  const int saved_rights = castle_rights;
  const bool engine_first = engine_colour == 1;
  if (!can_play_word(line, engine_first)) return;
  const std::int32_t key_before = engine_first ? position_key() : 0;
  play_word(line, engine_first);
  if (!can_play_word(second, !engine_first)) {
    std::memcpy(bd.board, saved, sizeof saved);
    castle_rights = saved_rights;
    return;
  }
  if (engine_first) {
    std::fprintf(out, "%ld\n", static_cast<long>(key_before));
    play_word(second, false);
    std::fprintf(out, "%.*s\n", static_cast<int>(first_end - line), line);
  } else {
    std::fprintf(out, "%ld\n", static_cast<long>(position_key()));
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
