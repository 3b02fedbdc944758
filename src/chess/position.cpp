// Positions on the real board: set-up, keys, attacks, make and unmake.

#include "chess/position.h"

#include "chess/real_attacks.h"

namespace tolvane::chess {

using namespace tables;

namespace {

// Castling rights kept after a move touches a square: the king's and rooks' home squares.
constexpr std::array<std::uint8_t, 64> build_rights_mask() {
  std::array<std::uint8_t, 64> m{};
  for (auto& v : m) v = 15;
  m[0] = 15 & ~WHITE_QUEEN_SIDE;
  m[7] = 15 & ~WHITE_KING_SIDE;
  m[4] = 15 & ~(WHITE_KING_SIDE | WHITE_QUEEN_SIDE);
  m[56] = 15 & ~BLACK_QUEEN_SIDE;
  m[63] = 15 & ~BLACK_KING_SIDE;
  m[60] = 15 & ~(BLACK_KING_SIDE | BLACK_QUEEN_SIDE);
  return m;
}
constexpr std::array<std::uint8_t, 64> RIGHTS_MASK = build_rights_mask();

// Piece moves on the board and both sets; with KEY the key follows (unmake restores the key
// whole, so it moves pieces without it).
template <bool KEY>
inline void put(Position& pos, Square s, Piece p) {
  pos.board[s] = p;
  pos.by_type[type_of(p)] |= bit(s);
  pos.by_color[color_of(p)] |= bit(s);
  if (KEY) pos.key ^= K.piece[p][s];
}

template <bool KEY>
inline void remove(Position& pos, Square s) {
  const Piece p = pos.board[s];
  pos.board[s] = NO_PIECE;
  pos.by_type[type_of(p)] ^= bit(s);
  pos.by_color[color_of(p)] ^= bit(s);
  if (KEY) pos.key ^= K.piece[p][s];
}

template <bool KEY>
inline void shift(Position& pos, Square from, Square to) {
  const Piece p = pos.board[from];
  const Bitboard both = bit(from) | bit(to);
  pos.board[from] = NO_PIECE;
  pos.board[to] = p;
  pos.by_type[type_of(p)] ^= both;
  pos.by_color[color_of(p)] ^= both;
  if (KEY) pos.key ^= K.piece[p][from] ^ K.piece[p][to];
}

// The squares of pieces of side `by` that attack s, with `occ` as the occupied squares.
inline Bitboard attackers(const Position& pos, Square s, Color by, Bitboard occ) {
  const Bitboard them = pos.by_color[by];
  const Bitboard diag = (pos.by_type[BISHOP] | pos.by_type[QUEEN]) & them;
  const Bitboard straight = (pos.by_type[ROOK] | pos.by_type[QUEEN]) & them;
  return (T.pawn[opposite(by)][s] & pos.by_type[PAWN] & them) |
         (T.knight[s] & pos.by_type[KNIGHT] & them) | (T.king[s] & pos.by_type[KING] & them) |
         (diag ? bishop_attacks(s, occ) & diag : 0) |
         (straight ? rook_attacks(s, occ) & straight : 0);
}

}  // namespace

Square Position::king_square(Color c) const {
  const Bitboard k = pieces(c, KING);
  return k ? first_square(k) : NO_SQUARE;
}

Position empty_position() { return Position{}; }

Position start_position() {
  Position pos;
  constexpr PieceType back[8] = {ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK};
  for (int f = 0; f < 8; ++f) {
    set_piece(pos, make_square(f, 0), make_piece(WHITE, back[f]));
    set_piece(pos, make_square(f, 1), make_piece(WHITE, PAWN));
    set_piece(pos, make_square(f, 6), make_piece(BLACK, PAWN));
    set_piece(pos, make_square(f, 7), make_piece(BLACK, back[f]));
  }
  pos.castling = WHITE_KING_SIDE | WHITE_QUEEN_SIDE | BLACK_KING_SIDE | BLACK_QUEEN_SIDE;
  refresh_key(pos);
  return pos;
}

void set_piece(Position& pos, Square s, Piece p) {
  if (pos.board[s] != NO_PIECE) remove<false>(pos, s);
  if (p != NO_PIECE) put<false>(pos, s, p);
}

bool en_passant_capturable(const Position& pos) {
  const Square ep = pos.en_passant;
  if (ep == NO_SQUARE) return false;
  const Color us = pos.side, them = opposite(us);
  Bitboard takers = T.pawn[them][ep] & pos.pieces(us, PAWN);
  if (takers == 0) return false;
  const Square victim = us == WHITE ? ep - 8 : ep + 8;
  const Square king = pos.king_square(us);
  if (king == NO_SQUARE) return true;
  while (takers) {
    const Square from = pop_square(takers);
    const Bitboard occ = (pos.occupied() ^ bit(from) ^ bit(victim)) | bit(ep);
    if ((attackers(pos, king, them, occ) & ~bit(victim)) == 0) return true;
  }
  return false;
}

std::uint64_t compute_key(const Position& pos) {
  std::uint64_t key = 0;
  for (Square s = 0; s < 64; ++s)
    if (pos.board[s] != NO_PIECE) key ^= K.piece[pos.board[s]][s];
  if (pos.side == BLACK) key ^= K.black_to_move;
  key ^= K.castling[pos.castling & 15];
  if (en_passant_capturable(pos)) key ^= K.en_passant_file[file_of(pos.en_passant)];
  return key;
}

void refresh_key(Position& pos) { pos.key = compute_key(pos); }

bool attacked(const Position& pos, Square s, Color by) {
  return attackers(pos, s, by, pos.occupied()) != 0;
}

bool in_check(const Position& pos) {
  const Square king = pos.king_square(pos.side);
  return king != NO_SQUARE && attacked(pos, king, opposite(pos.side));
}

Undo make_move(Position& pos, const Move& m) {
  Undo undo{pos.board[m.to], pos.castling, pos.en_passant, pos.halfmove, pos.key};
  const Color us = pos.side;
  const Piece mover = pos.board[m.from];

  if (pos.en_passant != NO_SQUARE) {
    // The old en passant square is in the key only while a capture onto it was legal.
    if (en_passant_capturable(pos)) pos.key ^= K.en_passant_file[file_of(pos.en_passant)];
    pos.en_passant = NO_SQUARE;
  }
  ++pos.halfmove;

  switch (m.kind) {
    case NORMAL:
      if (undo.captured != NO_PIECE) {
        remove<true>(pos, m.to);
        pos.halfmove = 0;
      }
      shift<true>(pos, m.from, m.to);
      if (type_of(mover) == PAWN) pos.halfmove = 0;
      break;
    case DOUBLE_PUSH:
      shift<true>(pos, m.from, m.to);
      pos.halfmove = 0;
      pos.en_passant = (m.from + m.to) / 2;
      break;
    case EN_PASSANT: {
      const Square victim = us == WHITE ? m.to - 8 : m.to + 8;
      undo.captured = pos.board[victim];
      remove<true>(pos, victim);
      shift<true>(pos, m.from, m.to);
      pos.halfmove = 0;
      break;
    }
    case CASTLING: {
      const bool king_side = m.to > m.from;
      const Square rook_from = king_side ? m.from + 3 : m.from - 4;
      const Square rook_to = king_side ? m.from + 1 : m.from - 1;
      shift<true>(pos, m.from, m.to);
      shift<true>(pos, rook_from, rook_to);
      break;
    }
    case PROMOTION:
      if (undo.captured != NO_PIECE) remove<true>(pos, m.to);
      remove<true>(pos, m.from);
      put<true>(pos, m.to, make_piece(us, m.promotion));
      pos.halfmove = 0;
      break;
  }

  const int rights = pos.castling & RIGHTS_MASK[m.from] & RIGHTS_MASK[m.to];
  if (rights != pos.castling) {
    pos.key ^= K.castling[pos.castling] ^ K.castling[rights];
    pos.castling = rights;
  }
  if (us == BLACK) ++pos.fullmove;
  pos.side = opposite(us);
  pos.key ^= K.black_to_move;
  if (pos.en_passant != NO_SQUARE && en_passant_capturable(pos))
    pos.key ^= K.en_passant_file[file_of(pos.en_passant)];
  return undo;
}

void unmake_move(Position& pos, const Move& m, const Undo& undo) {
  const Color us = opposite(pos.side);
  pos.side = us;
  if (us == BLACK) --pos.fullmove;
  pos.castling = undo.castling;
  pos.en_passant = undo.en_passant;
  pos.halfmove = undo.halfmove;
  pos.key = undo.key;

  switch (m.kind) {
    case NORMAL:
    case DOUBLE_PUSH:
      shift<false>(pos, m.to, m.from);
      if (undo.captured != NO_PIECE) put<false>(pos, m.to, undo.captured);
      break;
    case EN_PASSANT:
      shift<false>(pos, m.to, m.from);
      put<false>(pos, us == WHITE ? m.to - 8 : m.to + 8, undo.captured);
      break;
    case CASTLING: {
      const bool king_side = m.to > m.from;
      shift<false>(pos, m.to, m.from);
      shift<false>(pos, king_side ? m.from + 1 : m.from - 1, king_side ? m.from + 3 : m.from - 4);
      break;
    }
    case PROMOTION:
      remove<false>(pos, m.to);
      put<false>(pos, m.from, make_piece(us, PAWN));
      if (undo.captured != NO_PIECE) put<false>(pos, m.to, undo.captured);
      break;
  }
}

}  // namespace tolvane::chess
