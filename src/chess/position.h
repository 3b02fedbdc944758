// A position of a game of chess on the real board, by the rules of chess: the pieces of both
// sides, the side to move, castling rights, the en passant square, the halfmove clock, the
// fullmove number and a key for repetitions. This room knows nothing of the engine.
//
// Usage:
//   chess::Position pos = chess::start_position();
//   chess::MoveList list = chess::legal_moves(pos);      // movegen.h
//   chess::Undo undo = chess::make_move(pos, list[0]);   // any legal move of the side to move
//   chess::unmake_move(pos, list[0], undo);              // back to the same position
//   bool check = chess::in_check(pos);
//
// Squares are 0..63: a1 = 0, b1 = 1, ..., h1 = 7, a2 = 8, ..., h8 = 63.
#pragma once

#include <array>
#include <cstdint>

namespace tolvane::chess {

using Bitboard = std::uint64_t;
using Square = int;

enum Color : std::uint8_t { WHITE = 0, BLACK = 1 };
constexpr Color opposite(Color c) { return static_cast<Color>(c ^ 1); }

// Kinds of piece; NO_TYPE marks an empty square.
enum PieceType : std::uint8_t { NO_TYPE = 0, PAWN = 1, KNIGHT, BISHOP, ROOK, QUEEN, KING };

// A piece is its colour times 8 plus its kind; NO_PIECE is an empty square.
using Piece = std::uint8_t;
constexpr Piece NO_PIECE = 0;
constexpr Piece make_piece(Color c, PieceType t) { return static_cast<Piece>(c << 3 | t); }
constexpr PieceType type_of(Piece p) { return static_cast<PieceType>(p & 7); }
constexpr Color color_of(Piece p) { return static_cast<Color>(p >> 3); }

constexpr Square NO_SQUARE = -1;
constexpr int file_of(Square s) { return s & 7; }
constexpr int rank_of(Square s) { return s >> 3; }
constexpr Square make_square(int file, int rank) { return rank * 8 + file; }
constexpr Bitboard bit(Square s) { return Bitboard{1} << s; }

// Castling rights, one bit each.
constexpr int WHITE_KING_SIDE = 1;   // e1g1 with the rook of h1
constexpr int WHITE_QUEEN_SIDE = 2;  // e1c1 with the rook of a1
constexpr int BLACK_KING_SIDE = 4;   // e8g8 with the rook of h8
constexpr int BLACK_QUEEN_SIDE = 8;  // e8c8 with the rook of a8

// What a move does beyond moving one piece from `from` to `to`.
enum MoveKind : std::uint8_t {
  NORMAL = 0,   // a quiet move or a capture on `to`
  DOUBLE_PUSH,  // a pawn's two-square step
  EN_PASSANT,   // a pawn takes the pawn beside it, landing behind it
  CASTLING,     // the king's two-square step; the rook jumps over it
  PROMOTION,    // a pawn reaches the last rank and becomes `promotion`
};

// A move: castling is the king's move (e1g1), a promotion names the new piece's kind.
struct Move {
  std::uint8_t from = 0;
  std::uint8_t to = 0;
  PieceType promotion = NO_TYPE;  // KNIGHT, BISHOP, ROOK or QUEEN for a promotion
  MoveKind kind = NORMAL;
  friend bool operator==(const Move&, const Move&) = default;
};

struct Position {
  std::array<Piece, 64> board{};       // the piece on each square
  std::array<Bitboard, 7> by_type{};   // squares of each kind of piece, both colours; [0] unused
  std::array<Bitboard, 2> by_color{};  // squares of each side's pieces
  Color side = WHITE;                  // side to move
  int castling = 0;                    // castling rights still held (the bits above)
  Square en_passant = NO_SQUARE;       // square a pawn just passed over in a double step, if any
  int halfmove = 0;                    // plies since the last capture or pawn move
  int fullmove = 1;                    // number of the move, raised after each Black move
  std::uint64_t key = 0;  // repetition key: pieces, side, rights, a capturable en passant file

  Bitboard occupied() const { return by_color[0] | by_color[1]; }
  Bitboard pieces(Color c, PieceType t) const { return by_color[c] & by_type[t]; }
  Square king_square(Color c) const;

  // Two positions are equal when every field is (the key then is too).
  friend bool operator==(const Position&, const Position&) = default;
};

// What unmake_move needs to restore a position.
struct Undo {
  Piece captured = NO_PIECE;
  int castling = 0;
  Square en_passant = NO_SQUARE;
  int halfmove = 0;
  std::uint64_t key = 0;
};

// The position at the start of a game.
Position start_position();

// An empty board, White to move, no rights, clocks 0 and 1 (for building positions).
Position empty_position();

// Puts a piece on an empty square, or empties a square (NO_PIECE). The key is not updated:
// call refresh_key when the position is complete.
void set_piece(Position& pos, Square s, Piece p);

// Recomputes the key from the pieces, side, rights and en passant square.
void refresh_key(Position& pos);

// The key computed from scratch (what `key` holds in a consistent position).
std::uint64_t compute_key(const Position& pos);

// True when a piece of side `by` attacks square s.
bool attacked(const Position& pos, Square s, Color by);

// True when the side to move is in check.
bool in_check(const Position& pos);

// Plays a legal move of the side to move; returns what unmake_move needs.
Undo make_move(Position& pos, const Move& m);

// Takes back the move make_move played, given its Undo.
void unmake_move(Position& pos, const Move& m, const Undo& undo);

// True when the side to move has an en passant capture onto pos.en_passant that is legal.
bool en_passant_capturable(const Position& pos);

}  // namespace tolvane::chess
