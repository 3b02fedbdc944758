#include "support/position.h"

#include <cstring>

#include "board/board.h"
#include "board/setup.h"
#include "board/shared_tables.h"
#include "board/thread_board.h"
#include "core/state.h"
#include "hash/keys.h"

namespace tolvane::testing {

void init_engine() {
  static bool keys_done = false;
  if (!keys_done) {
    init_hash_keys();
    keys_done = true;
  }
  setup_board();
  init_attack_tables();
  fill_game_tables();
}

int internal_square(int file, int rank, int colour) {
  return colour == 1 ? 10 * (rank + 1) + file : 10 * (10 - rank) + (9 - file);
}

namespace {

// Piece code for a FEN letter when the real White pieces are the engine's.
int code_for_white_engine(char c) {
  switch (c) {
    case 'R':
      return W_ROOK;
    case 'N':
      return W_KNIGHT;
    case 'B':
      return W_BISHOP;
    case 'Q':
      return W_QUEEN;
    case 'K':
      return W_KING;
    case 'P':
      return W_PAWN;
    case 'r':
      return B_ROOK;
    case 'n':
      return B_KNIGHT;
    case 'b':
      return B_BISHOP;
    case 'q':
      return B_QUEEN;
    case 'k':
      return B_KING;
    case 'p':
      return B_PAWN;
    default:
      return -1;
  }
}

char swap_case(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  return c;
}

}  // namespace

bool set_position(const char* fen, int colour) {
  engine_colour = colour;
  init_engine();
  for (int s = 21; s <= 98; ++s)
    if (is_playing_square(s)) bd.board[s] = EMPTY;
  int rank = 8, file = 1;
  const char* p = fen;
  for (; *p != '\0' && *p != ' '; ++p) {
    const char c = *p;
    if (c == '/') {
      --rank;
      file = 1;
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
    } else {
      const int code = code_for_white_engine(colour == 1 ? c : swap_case(c));
      if (code < 0 || rank < 1 || file > 8) return false;
      bd.board[internal_square(file, rank, colour)] = code;
      ++file;
    }
  }
  castle_rights = 0;
  while (*p == ' ') ++p;
  while (*p != '\0' && *p != ' ') ++p;  // side to move: ignored
  while (*p == ' ') ++p;
  for (; *p != '\0' && *p != ' '; ++p) {
    const char c = colour == 1 ? *p : swap_case(*p);
    if (c == 'K') castle_rights |= 1;
    if (c == 'Q') castle_rights |= 2;
  }
  rebuild_piece_lists();
  compute_hash_keys();
  return true;
}

}  // namespace tolvane::testing
