#include "engine_game/position_history.h"

#include <cstring>

#include "board/thread_board.h"
#include "core/state.h"

namespace tolvane {

void push_position() {
  char text[POSITION_TEXT_SIZE];
  position_text(text);
  history_count += 1;
  std::memcpy(position_history[history_count], text, POSITION_TEXT_SIZE);
  if (history_count > HISTORY_KEPT) {
    for (int i = 2; i <= HISTORY_KEPT + 1; ++i)
      std::memcpy(position_history[i - 1], position_history[i], POSITION_TEXT_SIZE);
    history_count = HISTORY_KEPT;
  }
}

int count_repetitions() {
  char text[POSITION_TEXT_SIZE];
  position_text(text);
  int found = 0;
  // The newest entry is the position after the engine's previous move: never compared.
  for (int i = history_count - 1; i >= 0 && i >= history_count - 127; --i)
    if (std::strcmp(position_history[i], text) == 0) ++found;
  return found;
}

namespace {

void mark_key(const HashKey& k) { game_key_bits[(k.lo >> 6) & 15] |= std::uint64_t{1} << (k.lo & 63); }

// True when an earlier entry since the last irreversible move equals entry i.
bool repeats_earlier(int i) {
  const GamePosition& g = game_positions[i];
  for (int k = game_reversible_from; k < i; ++k)
    if (game_positions[k].side == g.side && game_positions[k].pieces == g.pieces) return true;
  return false;
}

void mark_kept_keys() {
  for (std::uint64_t& w : game_key_bits) w = 0;
  game_reversible_from = 0;
  game_has_repeats = false;
  for (int i = 0; i < game_position_count; ++i) {
    if (game_positions[i].irreversible) {
      game_reversible_from = i;
      game_has_repeats = false;
    }
    mark_key(game_positions[i].pieces);
    mark_key(game_positions[i].rules);
    if (repeats_earlier(i)) game_has_repeats = true;
  }
}

}  // namespace

void clear_game_positions() {
  game_position_count = 0;
  mark_kept_keys();
}

void add_game_position(HashKey pieces, HashKey rules, int side, bool irreversible) {
  if (game_position_count == GAME_POSITIONS_KEPT) {
    // Full (a game far past the fifty-move rule): the older half goes.
    constexpr int half = GAME_POSITIONS_KEPT / 2;
    for (int i = 0; i < half; ++i) game_positions[i] = game_positions[i + half];
    game_position_count = half;
    mark_kept_keys();
  }
  game_positions[game_position_count++] =
      GamePosition{pieces, rules, static_cast<std::uint8_t>(side), irreversible};
  if (irreversible) {
    game_reversible_from = game_position_count - 1;
    game_has_repeats = false;
  }
  mark_key(pieces);
  mark_key(rules);
  if (repeats_earlier(game_position_count - 1)) game_has_repeats = true;
}

void drop_game_positions(int n) {
  game_position_count = n < game_position_count ? game_position_count - n : 0;
  mark_kept_keys();
}

namespace {

// Material of one side as the verdict table sees it.
enum Material { LONE_KING, KING_MINOR, KING_TWO_KNIGHTS, OTHER };

Material classify(int queens, int rooks, int bishops, int knights, int pawns) {
  if (queens != 0 || rooks != 0 || pawns != 0) return OTHER;
  if (bishops == 0 && knights == 0) return LONE_KING;
  if (bishops + knights == 1) return KING_MINOR;
  if (bishops == 0 && knights == 2) return KING_TWO_KNIGHTS;
  return OTHER;
}

}  // namespace

int material_verdict() {
  ThreadBoard& bd = this_thread_board();
  if (bd.ply >= bd.horizon - 4) return 0;
  int wq = 0, wr = 0, wb = 0, wn = 0, wp = 0;
  int bq = 0, br = 0, bb = 0, bn = 0, bp = 0;
  for (Square s = 21; s <= 98; ++s) {
    switch (bd.board[s]) {
      case W_QUEEN:
        ++wq;
        break;
      case W_ROOK:
        ++wr;
        break;
      case W_BISHOP:
        ++wb;
        break;
      case W_KNIGHT:
        ++wn;
        break;
      case W_PAWN:
        ++wp;
        break;
      case B_QUEEN:
        ++bq;
        break;
      case B_ROOK:
        ++br;
        break;
      case B_BISHOP:
        ++bb;
        break;
      case B_KNIGHT:
        ++bn;
        break;
      case B_PAWN:
        ++bp;
        break;
      default:
        break;
    }
  }
  const Material white = classify(wq, wr, wb, wn, wp);
  const Material black = classify(bq, br, bb, bn, bp);
  switch (white) {
    case LONE_KING:
      return black == OTHER ? 0 : 1;
    case KING_MINOR:
      return black == OTHER ? 2 : black == KING_TWO_KNIGHTS ? 2 : 1;
    case KING_TWO_KNIGHTS:
      return black == LONE_KING ? 1 : black == KING_MINOR ? 3 : 0;
    case OTHER:
      return black == KING_MINOR ? 3 : 0;
  }
  return 0;
}

}  // namespace tolvane
