// Loading the engine's internal board from a real game, and moves between the two boards.

#include "chess/engine_view.h"

#include <algorithm>
#include <cstring>

#include "board/setup.h"
#include "board/thread_board.h"
#include "chess/legal_movegen.h"
#include "core/state.h"
#include "engine_game/position_history.h"
#include "hash/keys.h"

namespace tolvane::chess {

namespace {

// Internal codes by real kind (index 1 pawn .. 6 king), for the engine and the opponent.
constexpr tolvane::Piece ENGINE_CODE[7] = {EMPTY,  W_PAWN,  W_KNIGHT, W_BISHOP,
                                           W_ROOK, W_QUEEN, W_KING};
constexpr tolvane::Piece OPPONENT_CODE[7] = {EMPTY,  B_PAWN,  B_KNIGHT, B_BISHOP,
                                             B_ROOK, B_QUEEN, B_KING};

// Places a real position on the internal board (border cells and the empty squares too).
void place_board(const Position& pos, Color engine) {
  for (int cell = 0; cell < BOARD_CELLS; ++cell) bd.board[cell] = BORDER;
  for (Square s = 0; s < 64; ++s)
    bd.board[internal_square(s, engine)] = internal_piece(pos.board[s], engine);
}

int engine_rights(const Position& pos, Color engine) {
  const int king_side = engine == WHITE ? WHITE_KING_SIDE : BLACK_KING_SIDE;
  const int queen_side = engine == WHITE ? WHITE_QUEEN_SIDE : BLACK_QUEEN_SIDE;
  return ((pos.castling & king_side) ? 1 : 0) | ((pos.castling & queen_side) ? 2 : 0);
}

// The castle code of a castling by the king from `from` to `to` (real squares).
int castle_code(Square from, Square to, bool engine_side, Color engine) {
  const bool king_side = to > from;
  if (engine_side) {
    if (engine == WHITE) return king_side ? CASTLE_WK : CASTLE_WQ;
    return king_side ? CASTLE_BK : CASTLE_BQ;
  }
  // The opponent's: 1 = e8g8, 2 = e8c8, 3 = e1g1, 4 = e1c1.
  if (from == 60) return king_side ? 1 : 2;
  return king_side ? 3 : 4;
}

// The king's real squares of a castle code (0 when the number is not one).
bool castle_squares(int code, Square& from, Square& to) {
  switch (code) {
    case CASTLE_WK:
    case 3:
      from = 4;
      to = 6;
      return true;
    case CASTLE_WQ:
    case 4:
      from = 4;
      to = 2;
      return true;
    case CASTLE_BK:
    case 1:
      from = 60;
      to = 62;
      return true;
    case CASTLE_BQ:
    case 2:
      from = 60;
      to = 58;
      return true;
    default:
      return false;
  }
}

// The rights of both sides as the search keeps them under the rules of chess.
int both_rights(const Position& pos, Color engine) {
  const int opponent = engine_rights(pos, opposite(engine));
  return engine_rights(pos, engine) | (opponent & 1 ? RIGHT_OPP_KING : 0) |
         (opponent & 2 ? RIGHT_OPP_QUEEN : 0);
}

// The internal square the side to move could take en passant onto: pos's en passant square
// when a pawn of the side to move stands beside the pawn that passed over it; else 0.
int root_en_passant(const Position& pos, Color engine) {
  if (pos.en_passant == NO_SQUARE) return 0;
  const int ep = internal_square(pos.en_passant, engine);
  const bool engine_moves = pos.side == engine;
  const int passed = engine_moves ? ep - 10 : ep + 10;
  const tolvane::Piece taker = engine_moves ? W_PAWN : B_PAWN;
  return bd.board[passed - 1] == taker || bd.board[passed + 1] == taker ? ep : 0;
}

void set_engine_state(const Position& pos, Color engine) {
  engine_colour = engine_colour_of(engine);
  setup_board();
  place_board(pos, engine);
  rebuild_piece_lists();
  castle_rights = engine_rights(pos, engine);
  // The root's rules of chess, at ply 1 for a search of the engine's move and at ply 2 for
  // one of the opponent's (the node of the opponent's reply at the root is at ply 2).
  set_rights_kept();
  bd.castling_at[1] = bd.castling_at[2] = both_rights(pos, engine);
  bd.en_passant_at[1] = bd.en_passant_at[2] = root_en_passant(pos, engine);
}

}  // namespace

int internal_square(Square s, Color engine) {
  const int file = file_of(s), rank = rank_of(s);
  return engine == WHITE ? 21 + 10 * rank + file : 98 - 10 * rank - file;
}

Square real_square(int internal, Color engine) {
  const int file = internal % 10 - 1, rank = internal / 10 - 2;
  if (file < 0 || file > 7 || rank < 0 || rank > 7) return NO_SQUARE;
  return engine == WHITE ? make_square(file, rank) : make_square(7 - file, 7 - rank);
}

tolvane::Piece internal_piece(Piece p, Color engine) {
  if (p == NO_PIECE) return EMPTY;
  return color_of(p) == engine ? ENGINE_CODE[type_of(p)] : OPPONENT_CODE[type_of(p)];
}

Piece real_piece(tolvane::Piece code, Color engine) {
  for (int t = PAWN; t <= KING; ++t) {
    if (code == ENGINE_CODE[t]) return make_piece(engine, static_cast<PieceType>(t));
    if (code == OPPONENT_CODE[t]) return make_piece(opposite(engine), static_cast<PieceType>(t));
  }
  return NO_PIECE;
}

void load_engine_position(const Position& pos, Color engine) {
  set_engine_state(pos, engine);
  history_count = 0;
  clear_game_positions();
  compute_hash_keys();
}

void load_engine_view(const Game& game, Color engine) {
  const auto& positions = game.positions();
  const int last = static_cast<int>(positions.size()) - 1;

  // The positions with the opponent to move since the last irreversible move, newest 500.
  std::vector<int> kept;
  for (int i = game.reversible_start(); i <= last; ++i)
    if (positions[i].side != engine) kept.push_back(i);
  if (kept.size() > static_cast<std::size_t>(HISTORY_KEPT))
    kept.erase(kept.begin(), kept.end() - HISTORY_KEPT);

  engine_colour = engine_colour_of(engine);
  setup_board();
  history_count = 0;
  for (int i : kept) {
    place_board(positions[i], engine);
    ++history_count;
    position_text(position_history[history_count]);
  }
  // Every position since the last irreversible move, either side to move, for the search's
  // repetition test, keyed as the search keys its nodes under either rules.
  clear_game_positions();
  for (int i = game.reversible_start(); i <= last; ++i) {
    place_board(positions[i], engine);
    compute_hash_keys();
    HashKey rules = bd.hash_key;
    rules ^= rules_key(both_rights(positions[i], engine), root_en_passant(positions[i], engine));
    add_game_position(bd.hash_key, rules, positions[i].side == engine ? 1 : 2,
                      i == game.reversible_start());
  }
  set_engine_state(positions[last], engine);
  compute_hash_keys();
}

bool real_move(const Position& pos, int from, int to, Color engine, Move& out) {
  Square real_from, real_to;
  // The piece a promotion becomes, by the to-value's mark.
  constexpr PieceType PROMOTED[4] = {QUEEN, KNIGHT, ROOK, BISHOP};
  PieceType promoted = QUEEN;
  if (from == to) {
    if (!castle_squares(from, real_from, real_to)) return false;
  } else {
    const int mark = to & ~SQUARE_BITS;
    if (to < 0 || (mark != 0 && mark != UNDER_KNIGHT && mark != UNDER_ROOK && mark != UNDER_BISHOP))
      return false;
    promoted = PROMOTED[promotion_mark(to)];
    real_from = real_square(from, engine);
    real_to = real_square(to & SQUARE_BITS, engine);
    if (real_from == NO_SQUARE || real_to == NO_SQUARE) return false;
    if (mark != 0 && real_to > 7 && real_to < 56) return false;  // a mark off the last rank
  }
  for (const Move& m : legal_moves(pos))
    if (m.from == real_from && m.to == real_to &&
        (m.kind != PROMOTION || m.promotion == promoted)) {
      out = m;
      return true;
    }
  return false;
}

bool internal_move(const Position& pos, const Move& m, Color engine, InternalMove& out) {
  InternalMove result;
  if (m.kind == CASTLING) {
    result.from = result.to = castle_code(m.from, m.to, pos.side == engine, engine);
  } else {
    result.from = internal_square(m.from, engine);
    result.to = internal_square(m.to, engine);
    if (m.kind == PROMOTION)
      result.promotion = internal_piece(make_piece(pos.side, m.promotion), engine);
  }
  out = result;
  return true;
}

std::vector<Move> real_line(const Position& pos, const int* from, const int* to, int length,
                            Color engine) {
  std::vector<Move> line;
  Position at = pos;
  for (int i = 0; i < length && from[i] != 0; ++i) {
    Move m;
    if (!real_move(at, from[i], to[i], engine, m)) break;
    line.push_back(m);
    make_move(at, m);
  }
  return line;
}

}  // namespace tolvane::chess
