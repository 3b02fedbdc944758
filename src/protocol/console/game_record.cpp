#include "protocol/console/game_record.h"

#include <cstdio>
#include <cstring>

#include "core/state.h"
#include "engine_game/engine_move_text.h"
#include "platform/console_input.h"

namespace tolvane {

namespace {

constexpr const char* VERSION_TEXT = "K.E.W 0.10";

// Copies the text of a move into a record entry; entries outside the record are ignored.
void store(char (*entries)[RECORD_TEXT_SIZE], int index, int from, int to) {
  if (index < 1 || index >= RECORD_ENTRIES) return;
  std::snprintf(entries[index], RECORD_TEXT_SIZE, "%s", move_text(from, to));
}

// Entry of the opponent's move that follows the engine's move_count-th move.
int next_opponent_entry() { return move_count + (engine_colour == 2 ? 1 : 0); }

}  // namespace

void record_engine_move(int from, int to) {
  store(engine_move_text, move_count, from, to);
  forget_opponent_reply();
}

void forget_opponent_reply() {
  const int index = next_opponent_entry();
  if (index >= 1 && index < RECORD_ENTRIES) opponent_move_text[index][0] = '\0';
}

void record_opponent_move(int from, int to) {
  store(opponent_move_text, next_opponent_entry() - ponder_search_running, from, to);
}

void record_opponent_first_move(int from, int to) { store(opponent_move_text, 1, from, to); }

void clear_game_record() {
  for (int i = 0; i < RECORD_ENTRIES; ++i) engine_move_text[i][0] = opponent_move_text[i][0] = '\0';
}

int completed_engine_moves() {
  const int n = move_count - ponder_search_running;
  return n < 0 ? 0 : n >= RECORD_ENTRIES ? RECORD_ENTRIES - 1 : n;
}

bool write_game_record(const char* path) {
  FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  std::fputs("[Event \"\"]\n[Site  \"\"]\n[Date \"\"]\n", file);
  if (engine_colour == 1)
    std::fprintf(file, "[White \"Tolvane v%s\"]\n[Black \"\"]\n", VERSION_TEXT);
  else
    std::fprintf(file, "[White \"\"]\n[Black \"Tolvane v%s\"]\n", VERSION_TEXT);
  std::fputs("[Result \"\"]\n", file);
  const int n = completed_engine_moves();
  for (int i = 1; i <= n; ++i) {
    const char* white = engine_colour == 1 ? engine_move_text[i] : opponent_move_text[i];
    const char* black = engine_colour == 1 ? opponent_move_text[i] : engine_move_text[i];
    std::fprintf(file, "%d. %s %s\n", i, white, black);
  }
  std::fclose(file);
  return true;
}

void save_game_and_exit() {
  if (!write_game_record("chess.txt"))
    std::fputs("Couldn't open file \"chess.txt\" for writing!\n", stderr);
  end_process();
}

}  // namespace tolvane
