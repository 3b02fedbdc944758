// Legal move generation: the checkers and pinned pieces of the side to move are found first,
// so that every move written is legal without playing it (en passant alone is tested by
// taking both pawns off the board and looking at the king's lines).

#include "chess/legal_movegen.h"

#include "chess/real_attacks.h"

namespace tolvane::chess {

using namespace tables;

bool MoveList::contains(const Move& m) const {
  for (const Move& x : *this)
    if (x == m) return true;
  return false;
}

namespace {

inline void add_pawn_moves(MoveList& list, Square from, Square to, int promotion_rank) {
  if (rank_of(to) == promotion_rank) {
    for (PieceType t : {QUEEN, ROOK, BISHOP, KNIGHT})
      list.add({static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to), t, PROMOTION});
  } else {
    list.add({static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to), NO_TYPE, NORMAL});
  }
}

inline void add_targets(MoveList& list, Square from, Bitboard targets) {
  while (targets) {
    const Square to = pop_square(targets);
    list.add({static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to), NO_TYPE, NORMAL});
  }
}

// The squares of `by` pieces attacking s when the occupied squares are `occ`.
inline bool square_attacked(const Position& pos, Square s, Color by, Bitboard occ) {
  const Bitboard them = pos.by_color[by];
  if (T.knight[s] & pos.by_type[KNIGHT] & them) return true;
  if (T.pawn[opposite(by)][s] & pos.by_type[PAWN] & them) return true;
  if (T.king[s] & pos.by_type[KING] & them) return true;
  const Bitboard diag = (pos.by_type[BISHOP] | pos.by_type[QUEEN]) & them;
  if (diag && (bishop_attacks(s, occ) & diag)) return true;
  const Bitboard straight = (pos.by_type[ROOK] | pos.by_type[QUEEN]) & them;
  return straight && (rook_attacks(s, occ) & straight);
}

template <bool FIRST_ONLY>
bool generate(const Position& pos, MoveList& list) {
  const Color us = pos.side, them = opposite(us);
  const Bitboard own = pos.by_color[us], enemy = pos.by_color[them];
  const Bitboard occ = own | enemy;
  const Square king = first_square(pos.pieces(us, KING));
  const Bitboard enemy_diag = (pos.by_type[BISHOP] | pos.by_type[QUEEN]) & enemy;
  const Bitboard enemy_straight = (pos.by_type[ROOK] | pos.by_type[QUEEN]) & enemy;

  // Checkers, and the pieces pinned to the king (each may move only along its pin line).
  Bitboard checkers = (T.knight[king] & pos.by_type[KNIGHT] & enemy) |
                      (T.pawn[us][king] & pos.by_type[PAWN] & enemy);
  Bitboard pinned = 0;
  Bitboard snipers =
      (bishop_attacks(king, enemy) & enemy_diag) | (rook_attacks(king, enemy) & enemy_straight);
  while (snipers) {
    const Square s = pop_square(snipers);
    const Bitboard between = T.between[king][s] & occ;
    if (between == 0)
      checkers |= bit(s);
    else if ((between & (between - 1)) == 0 && (between & own))
      pinned |= between;
  }

  // King moves: the king is taken off the board so that it cannot hide behind itself.
  const Bitboard occ_without_king = occ ^ bit(king);
  Bitboard king_targets = T.king[king] & ~own;
  while (king_targets) {
    const Square to = pop_square(king_targets);
    if (!square_attacked(pos, to, them, occ_without_king)) {
      list.add({static_cast<std::uint8_t>(king), static_cast<std::uint8_t>(to), NO_TYPE, NORMAL});
      if (FIRST_ONLY) return true;
    }
  }
  if (checkers & (checkers - 1)) return list.count > 0;  // double check: the king alone moves

  // Squares that answer a check: capture the checker or step between it and the king.
  const Bitboard answer =
      checkers ? T.between[king][first_square(checkers)] | checkers : ~Bitboard{0};
  const Bitboard targets = ~own & answer;

  // Castling: not in check, the squares between king and rook empty, the king's path safe.
  if (checkers == 0) {
    const int base = us == WHITE ? 0 : 56;
    const int ks = us == WHITE ? WHITE_KING_SIDE : BLACK_KING_SIDE;
    const int qs = us == WHITE ? WHITE_QUEEN_SIDE : BLACK_QUEEN_SIDE;
    if ((pos.castling & ks) && (occ & (bit(base + 5) | bit(base + 6))) == 0 &&
        !square_attacked(pos, base + 5, them, occ) && !square_attacked(pos, base + 6, them, occ))
      list.add({static_cast<std::uint8_t>(base + 4), static_cast<std::uint8_t>(base + 6), NO_TYPE,
                CASTLING});
    if ((pos.castling & qs) && (occ & (bit(base + 1) | bit(base + 2) | bit(base + 3))) == 0 &&
        !square_attacked(pos, base + 3, them, occ) && !square_attacked(pos, base + 2, them, occ))
      list.add({static_cast<std::uint8_t>(base + 4), static_cast<std::uint8_t>(base + 2), NO_TYPE,
                CASTLING});
    if (FIRST_ONLY && list.count) return true;
  }

  // Knights, bishops, rooks and queens.
  Bitboard pieces = own & ~pos.by_type[PAWN] & ~pos.by_type[KING];
  while (pieces) {
    const Square from = pop_square(pieces);
    Bitboard moves;
    switch (type_of(pos.board[from])) {
      case KNIGHT:
        moves = T.knight[from];
        break;
      case BISHOP:
        moves = bishop_attacks(from, occ);
        break;
      case ROOK:
        moves = rook_attacks(from, occ);
        break;
      default:
        moves = bishop_attacks(from, occ) | rook_attacks(from, occ);
        break;
    }
    moves &= targets;
    if (pinned & bit(from)) moves &= T.line[king][from];
    add_targets(list, from, moves);
    if (FIRST_ONLY && list.count) return true;
  }

  // Pawns: single and double steps, captures, promotions, en passant.
  const int forward = us == WHITE ? 8 : -8;
  const int start_rank = us == WHITE ? 1 : 6;
  const int last_rank = us == WHITE ? 7 : 0;
  Bitboard pawns = pos.pieces(us, PAWN);
  while (pawns) {
    const Square from = pop_square(pawns);
    const Bitboard allowed = (pinned & bit(from)) ? T.line[king][from] : ~Bitboard{0};
    const Square one = from + forward;
    if ((occ & bit(one)) == 0) {
      if (bit(one) & answer & allowed) add_pawn_moves(list, from, one, last_rank);
      const Square two = one + forward;
      if (rank_of(from) == start_rank && (occ & bit(two)) == 0 && (bit(two) & answer & allowed))
        list.add({static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(two), NO_TYPE,
                  DOUBLE_PUSH});
    }
    Bitboard captures = T.pawn[us][from] & enemy & answer & allowed;
    while (captures) add_pawn_moves(list, from, pop_square(captures), last_rank);
    if (FIRST_ONLY && list.count) return true;
  }

  if (pos.en_passant != NO_SQUARE) {
    const Square ep = pos.en_passant;
    const Square victim = ep - forward;
    Bitboard takers = T.pawn[them][ep] & pos.pieces(us, PAWN);
    while (takers) {
      const Square from = pop_square(takers);
      const Bitboard after = (occ ^ bit(from) ^ bit(victim)) | bit(ep);
      // Taking both pawns off their squares may uncover the king, and the pawn landing may
      // block a slider's check; a knight's check, or a pawn's other than the victim's, stays.
      if ((bishop_attacks(king, after) & enemy_diag) ||
          (rook_attacks(king, after) & enemy_straight))
        continue;
      if (checkers & ~bit(victim) & ~(enemy_diag | enemy_straight)) continue;
      list.add(
          {static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(ep), NO_TYPE, EN_PASSANT});
      if (FIRST_ONLY) return true;
    }
  }
  return list.count > 0;
}

}  // namespace

MoveList legal_moves(const Position& pos) {
  MoveList list;
  generate<false>(pos, list);
  return list;
}

bool has_legal_move(const Position& pos) {
  MoveList list;
  return generate<true>(pos, list);
}

}  // namespace tolvane::chess
