#include "board/consistency.h"

#include "board/board.h"
#include "board/side.h"
#include "board/thread_board.h"
#include "hash/keys.h"

namespace tolvane {

namespace {

template <Side S>
bool side_consistent() {
  using Tr = SideTraits<S>;
  const Square* const begin = Tr::pieces(bd);
  const Square* const end = Tr::pieces_end(bd);
  if (end < begin || end - begin >= PIECE_LIST_SIZE || *end != -1) return false;
  for (const Square* e = begin; e != end; ++e)
    if (*e < 0 || *e >= BOARD_CELLS) return false;
  bool king_seen = false;
  for (Square s = 21; s <= 98; ++s) {
    if (!(bd.board[s] & Tr::own_bit)) continue;
    if (bd.board[s] == Tr::king) king_seen = true;
    bool listed = false;
    for (const Square* e = begin; e != end && !listed; ++e) listed = *e == s;
    if (!listed) return false;
  }
  const Square k = Tr::king_sq(bd);
  return !king_seen || (k >= 0 && k < BOARD_CELLS && bd.board[k] == Tr::king);
}

}  // namespace

bool position_consistent() {
  for (Square s = 0; s < BOARD_CELLS; ++s) {
    if (!is_playing_square(s) && bd.board[s] != BORDER) return false;
    if (is_playing_square(s) && bd.board[s] == BORDER) return false;
  }
  if (!side_consistent<White>() || !side_consistent<Black>()) return false;
  HashKey all{0, 0}, pawns{0, 0};
  for (Square s = 21; s <= 98; ++s) {
    const Piece p = bd.board[s];
    if (!is_piece(p)) continue;
    all ^= piece_key(p, s);
    if (p == W_PAWN || p == B_PAWN) pawns ^= piece_key(p, s);
  }
  return all == bd.hash_key && pawns == bd.pawn_key;
}

}  // namespace tolvane
