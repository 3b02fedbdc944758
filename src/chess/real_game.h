// A game of chess: its start position, the moves played and every position reached, so that
// protocol loops can set up a position, play both sides' moves, take moves back and ask
// whether and how the game has ended.
//
// Usage:
//   chess::Game game;                                    // the start position
//   std::string error = game.set_position(fen_text);     // or a FEN; "" when accepted
//   error = game.play_text("e2e4");                       // "" when legal and played
//   chess::GameResult r = game.result();
//   if (r.outcome != chess::Outcome::NONE)
//     std::printf("%s {%s}\n", chess::result_score(r.outcome), chess::result_reason(r));
//   game.undo();                                          // takes back the last move
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "chess/position.h"

namespace tolvane::chess {

enum class Outcome { NONE, WHITE_WINS, BLACK_WINS, DRAW };

// Why a game ended. Checkmate, stalemate and dead material end it at once; the fifty-move
// rule and threefold repetition are the draws a player may claim.
enum class Reason { NONE, CHECKMATE, STALEMATE, DEAD_MATERIAL, REPETITION, FIFTY_MOVES };

struct GameResult {
  Outcome outcome = Outcome::NONE;
  Reason reason = Reason::NONE;
  friend bool operator==(const GameResult&, const GameResult&) = default;
};

// "1-0", "0-1", "1/2-1/2", or "*" for a game not over.
const char* result_score(Outcome outcome);
// "White mates", "Black mates", "Stalemate", "Draw by insufficient material",
// "Draw by repetition", "Draw by fifty-move rule", or "" for a game not over.
const char* result_reason(const GameResult& result);

// True when neither side can ever mate: king against king, king and one knight or bishop
// against king, or kings with bishops only, all on squares of one colour.
bool dead_material(const Position& pos);

// The result of a position on its own: checkmate, stalemate, dead material, the fifty-move
// rule (100 plies without a capture or pawn move, unless the last of them mated); NONE
// otherwise. Repetitions need the game (Game::result).
GameResult position_result(const Position& pos);

class Game {
 public:
  Game();

  // Starts a new game from the start position or from a position.
  void reset(const Position& start);
  // Starts a new game from a FEN; returns "" when accepted, else the fault (game unchanged).
  std::string set_position(std::string_view fen);

  // Reads a move text against the current position and plays it; returns "" when played,
  // else why not (the game is unchanged).
  std::string play_text(std::string_view text);
  // Plays a move; returns false (and changes nothing) when it is not legal.
  bool play(const Move& m);
  // Takes back the last move; false when no move has been played.
  bool undo();

  const Position& position() const { return positions_.back(); }
  const Position& start() const { return positions_.front(); }
  // The moves played, in order.
  const std::vector<Move>& moves() const { return moves_; }
  // Every position of the game: [0] the start, [i] the position after moves()[i - 1].
  const std::vector<Position>& positions() const { return positions_; }

  // Index in positions() of the oldest position since the last capture or pawn move (or the
  // start): only positions from there on can repeat the current one.
  int reversible_start() const;
  // How many times the current position has occurred in the game, this time included
  // (same pieces, side to move, castling rights and en passant capture).
  int repetitions() const;
  // The game's result: that of the position, or a draw by threefold repetition.
  GameResult result() const;

 private:
  std::vector<Position> positions_;
  std::vector<Move> moves_;
};

}  // namespace tolvane::chess
