#include "engine_game/engine_move_text.h"

#include <cstdio>
#include <cstring>

#include "board/board.h"
#include "core/state.h"

namespace tolvane {

namespace {

// The king's move of a castle code in real coordinates, whatever the colour: the opponent's
// castlings as typed (1..4) and the engine's (129..132); nullptr for any other value.
const char* castle_text(int code) {
  switch (code) {
    case 1:
      return "e8g8";
    case 2:
      return "e8c8";
    case 3:
      return "e1g1";
    case 4:
      return "e1c1";
    case CASTLE_WK:
      return "e1g1";
    case CASTLE_WQ:
      return "e1c1";
    case CASTLE_BK:
      return "e8g8";
    case CASTLE_BQ:
      return "e8c8";
    default:
      return nullptr;
  }
}

}  // namespace

const char* move_text(int from, int to) {
  if (from == 0) return "?";
  if (const char* text = castle_text(from)) {
    std::memcpy(move_text_buffer, text, sizeof move_text_buffer);
    return move_text_buffer;
  }
  if (from > 128) return move_text_buffer;
  // Internal square 10 * R + F gives the digits R and F; the real file and rank follow from
  // the digits' character codes, turned round when the engine has the black pieces.
  std::snprintf(move_text_digits, sizeof move_text_digits, "%d%d", from, to);
  const int r1 = move_text_digits[0], f1 = move_text_digits[1];
  const int r2 = move_text_digits[2], f2 = move_text_digits[3];
  if (engine_colour == 1) {
    move_text_buffer[0] = static_cast<char>(f1 + 48);
    move_text_buffer[1] = static_cast<char>(r1 - 1);
    move_text_buffer[2] = static_cast<char>(f2 + 48);
    move_text_buffer[3] = static_cast<char>(r2 - 1);
  } else if (engine_colour == 2) {
    move_text_buffer[0] = static_cast<char>(153 - f1);
    move_text_buffer[1] = static_cast<char>(106 - r1);
    move_text_buffer[2] = static_cast<char>(153 - f2);
    move_text_buffer[3] = static_cast<char>(106 - r2);
  }
  move_text_buffer[4] = '\0';
  return move_text_buffer;
}

}  // namespace tolvane
