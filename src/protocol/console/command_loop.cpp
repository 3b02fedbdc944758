#include "protocol/console/command_loop.h"

#include <cstring>

#include "board/board.h"
#include "board/setup.h"
#include "board/thread_board.h"
#include "core/state.h"
#include "engine_game/position_history.h"
#include "engine_game/user_moves.h"
#include "hash/keys.h"
#include "platform/console_input.h"
#include "protocol/console/console_line.h"
#include "protocol/console/game_record.h"
#include "protocol/xboard2/xboard2_loop.h"

namespace tolvane {

namespace {

// Where a number starts, if one does: an optional sign, then a digit.
bool number_at(const char* text) {
  if (*text == '-' || *text == '+') ++text;
  return *text >= '0' && *text <= '9';
}

// The character after the next space, or the end of the text.
const char* after_next_space(const char* text) {
  while (*text != '\0' && *text != ' ') ++text;
  return *text == ' ' ? text + 1 : text;
}

// The start position for the colour just chosen. The start positions kept in the history
// so far were placed for the colour before (king and queen exchanged when it changed), so
// they go: undo must never bring one of them back.
void set_up_again() {
  setup_board();
  history_count = 0;
  clear_game_positions();
}

}  // namespace

void read_level_base(const char* text, int* minutes, int* seconds) {
  *minutes = read_number(text, 0, LEVEL_MINUTES_MAX);
  *seconds = 0;
  if (*text == '-' || *text == '+') ++text;
  while (*text >= '0' && *text <= '9') ++text;
  if (*text == ':' && number_at(text + 1)) *seconds = read_number(text + 1, 0, LEVEL_SECONDS_MAX);
}

void set_level(const char* line) {
  const char* text = std::strlen(line) >= 6 ? line + 6 : line + std::strlen(line);
  if (!number_at(text)) return;
  level_moves = read_number(text, 0, LEVEL_MOVES_MAX);
  text = after_next_space(text);
  if (number_at(text)) read_level_base(text, &level_minutes, &level_seconds);
  const int base = level_minutes * 60 + level_seconds;
  if (level_moves == 0) {
    level_moves = 120;
    text = after_next_space(text);
    if (number_at(text)) level_increment = read_number(text, 0, LEVEL_INCREMENT_MAX);
    incremental = 1;
    time_left = base;
  } else {
    incremental = 0;
    time_left = base;
    move_target = base / level_moves;
  }
}

void pregame_loop() {
  engine_colour = 2;
  setup_board();
  char line[LINE_SIZE];
  for (;;) {
    read_line(line);
    if (begins(line, "protover") && read_number(line + 8, 0, 1000) >= 2) {
      // A front end of protocol 2 or later is spoken to in protocol 2 until the process ends.
      xboard2::xboard2_loop();
    } else if (begins(line, "level")) {
      set_level(line);
    } else if (begins(line, "quit")) {
      end_process();
    } else if (begins(line, "easy")) {
      ponder_enabled = 0;
    } else if (begins(line, "hard")) {
      ponder_enabled = 1;
    } else if (begins(line, "time") || begins(line, "otim")) {
      // The front end's clocks before the first move are not used.
    } else if (std::strcmp(line, "white") == 0) {
      engine_colour = 2;
      set_up_again();
    } else if (std::strcmp(line, "black") == 0) {
      engine_colour = 1;
      set_up_again();
    } else if (std::strcmp(line, "go") == 0) {
      engine_colour = 3 - engine_colour;
      set_up_again();
      // The start position, the engine to move, is the game's first position.
      compute_hash_keys();
      add_game_position(bd.hash_key, bd.hash_key, 1, true);
      return;
    } else {
      // Anything else may be the opponent's first move. The start position enters the
      // history once, with the first such line: a front end's other lines before its first
      // move must not count as occurrences of it in the repetition test.
      rebuild_piece_lists();
      list_user_moves();
      if (history_count == 0) {
        push_position();
        compute_hash_keys();
        add_game_position(bd.hash_key, bd.hash_key, 2, true);
      }
      parse_move(line, &user_from, &user_to);
      if (is_user_move_legal()) {
        record_opponent_first_move(user_from, user_to);
        const bool irreversible = opponent_move_irreversible(user_from, user_to);
        apply_user_move(user_from, user_to);
        compute_hash_keys();
        add_game_position(bd.hash_key, bd.hash_key, 1, irreversible);
        return;
      }
    }
  }
}

}  // namespace tolvane
