#include "protocol/move_text.h"

#include <cstdio>
#include <cstring>

#include "board/board.h"
#include "driver/startup.h"

namespace tolvane {

namespace {

void set_text(const char* text) { std::memcpy(move_text_buffer, text, sizeof move_text_buffer); }

}  // namespace

const char* move_text(int from, int to) {
  switch (from) {
    case 0:
      return "?";
    // The opponent's castlings, as typed: the real board's squares whatever the colour.
    case 1:
      set_text("e8g8");
      return move_text_buffer;
    case 2:
      set_text("e8c8");
      return move_text_buffer;
    case 3:
      set_text("e1g1");
      return move_text_buffer;
    case 4:
      set_text("e1c1");
      return move_text_buffer;
    case CASTLE_WK:
      set_text("e1g1");
      return move_text_buffer;
    case CASTLE_WQ:
      set_text("e1c1");
      return move_text_buffer;
    case CASTLE_BK:
      set_text("e8g8");
      return move_text_buffer;
    case CASTLE_BQ:
      set_text("e8c8");
      return move_text_buffer;
    default:
      break;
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
