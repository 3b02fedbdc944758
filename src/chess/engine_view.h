// The engine's view of a real game: loads the engine's internal board (the real board turned
// for the engine's colour, its pieces on the White codes) with its piece lists, king squares,
// castling rights, both position keys and the position history from a chess::Game, and
// translates moves between the two worlds.
//
// Usage, before a search for the side to move:
//   const chess::Color engine = game.position().side;
//   chess::load_engine_view(game, engine);     // board, lists, keys, rights, history
//   think();                                    // best_from / best_to
//   chess::Move m;
//   if (chess::real_move(game.position(), best_from, best_to, engine, m)) game.play(m);
// and, to show the principal line in real moves:
//   std::vector<chess::Move> line =
//       chess::real_line(game.position(), pv_from[1], pv_to[1], PV_LENGTH, engine);
#pragma once

#include <vector>

#include "board/board.h"
#include "chess/real_game.h"
#include "chess/position.h"

namespace tolvane::chess {

// The engine's colour as the engine counts it: 1 White, 2 Black.
constexpr int engine_colour_of(Color engine) { return engine == WHITE ? 1 : 2; }

// The internal square of a real square for the engine playing `engine`, and back.
int internal_square(Square s, Color engine);
Square real_square(int internal, Color engine);

// The internal code of a real piece for the engine playing `engine` (White codes for the
// engine's pieces), and the real piece of an internal code (NO_PIECE for empty or border).
tolvane::Piece internal_piece(Piece p, Color engine);
Piece real_piece(tolvane::Piece code, Color engine);

// Sets the engine's state for the game's current position with the engine playing
// `engine`, whichever side is to move: engine_colour; the board (the real board turned when
// the engine plays Black; setup_board first, so the piece values are the game's); the piece
// lists and king squares as rebuild_piece_lists leaves them; castle_rights from the engine
// side's rights (1 king side, 2 queen side); the rights of both sides and the square to take
// en passant onto as the search keeps them under the rules of chess (castling_at,
// en_passant_at and rights_kept); hash_key and pawn_key; and the position history
// as console play holds it: the placement of every position of the game with the opponent to
// move, from the last capture or pawn move on (older ones cannot repeat), the newest 500.
void load_engine_view(const Game& game, Color engine);

// The same for a position alone: the history is emptied.
void load_engine_position(const Position& pos, Color engine);

// A move of the internal board: two squares, or a castle code in both fields (the engine's
// 129..132, the opponent's 1..4), and the code a promoting pawn becomes (0 when none).
struct InternalMove {
  int from = 0;
  int to = 0;
  tolvane::Piece promotion = EMPTY;
};

// The legal move of pos (either side to move) that an internal move stands for: a castle
// code is the king's move, a pawn reaching the last rank becomes the piece of the to-value's
// mark (a queen when it has none), a pawn moving diagonally onto the en passant square takes
// en passant. Returns false, and leaves `out` alone, when pos has no such legal move.
bool real_move(const Position& pos, int from, int to, Color engine, Move& out);

// The internal form of a legal move of pos: a castling of the engine's side as its castle
// code 129..132, of the opponent as 1..4, a promotion with the internal code of the new
// piece, an en passant capture as the pawn's two squares. Returns true.
bool internal_move(const Position& pos, const Move& m, Color engine, InternalMove& out);

// The real moves of a line of internal moves played from pos (the engine's and the
// opponent's in turn, whoever is to move in pos first), such as the principal line: it ends
// at `length` moves, at a from-square of 0, or before the first move that is not legal in the
// real game (a castling the real rights no longer allow, for one).
std::vector<Move> real_line(const Position& pos, const int* from, const int* to, int length,
                            Color engine);

}  // namespace tolvane::chess
