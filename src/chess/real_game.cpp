// Games: positions reached, repetitions and the end of a game.

#include "chess/real_game.h"

#include <algorithm>

#include "chess/fen.h"
#include "chess/real_move_text.h"
#include "chess/legal_movegen.h"

namespace tolvane::chess {

const char* result_score(Outcome outcome) {
  switch (outcome) {
    case Outcome::WHITE_WINS:
      return "1-0";
    case Outcome::BLACK_WINS:
      return "0-1";
    case Outcome::DRAW:
      return "1/2-1/2";
    default:
      return "*";
  }
}

const char* result_reason(const GameResult& result) {
  switch (result.reason) {
    case Reason::CHECKMATE:
      return result.outcome == Outcome::WHITE_WINS ? "White mates" : "Black mates";
    case Reason::STALEMATE:
      return "Stalemate";
    case Reason::DEAD_MATERIAL:
      return "Draw by insufficient material";
    case Reason::REPETITION:
      return "Draw by repetition";
    case Reason::FIFTY_MOVES:
      return "Draw by fifty-move rule";
    default:
      return "";
  }
}

bool dead_material(const Position& pos) {
  const Bitboard kings = pos.by_type[KING];
  const Bitboard others = pos.occupied() & ~kings;
  if (others == 0) return true;
  if ((others & (others - 1)) == 0 && (others & (pos.by_type[KNIGHT] | pos.by_type[BISHOP])))
    return true;  // a single minor piece
  if ((others & ~pos.by_type[BISHOP]) == 0) {
    constexpr Bitboard LIGHT = 0x55AA55AA55AA55AAull;  // b1, d1, ..., a2, ...: light squares
    return (others & LIGHT) == 0 || (others & ~LIGHT) == 0;
  }
  return false;
}

GameResult position_result(const Position& pos) {
  if (!has_legal_move(pos)) {
    if (!in_check(pos)) return {Outcome::DRAW, Reason::STALEMATE};
    return {pos.side == WHITE ? Outcome::BLACK_WINS : Outcome::WHITE_WINS, Reason::CHECKMATE};
  }
  if (dead_material(pos)) return {Outcome::DRAW, Reason::DEAD_MATERIAL};
  if (pos.halfmove >= 100) return {Outcome::DRAW, Reason::FIFTY_MOVES};
  return {};
}

Game::Game() { reset(start_position()); }

void Game::reset(const Position& start) {
  positions_.assign(1, start);
  moves_.clear();
}

std::string Game::set_position(std::string_view fen) {
  Position pos;
  std::string fault = read_fen(fen, pos);
  if (fault.empty()) reset(pos);
  return fault;
}

std::string Game::play_text(std::string_view text) {
  Move m;
  std::string fault = read_move(position(), text, m);
  if (fault.empty()) play(m);
  return fault;
}

bool Game::play(const Move& m) {
  if (!legal_moves(position()).contains(m)) return false;
  Position next = position();
  make_move(next, m);
  positions_.push_back(next);
  moves_.push_back(m);
  return true;
}

bool Game::undo() {
  if (moves_.empty()) return false;
  positions_.pop_back();
  moves_.pop_back();
  return true;
}

int Game::reversible_start() const {
  const int last = static_cast<int>(positions_.size()) - 1;
  return std::max(0, last - positions_.back().halfmove);
}

int Game::repetitions() const {
  const int last = static_cast<int>(positions_.size()) - 1;
  const std::uint64_t key = positions_.back().key;
  int count = 1;
  for (int i = last - 2; i >= reversible_start(); i -= 2)
    if (positions_[i].key == key) ++count;
  return count;
}

GameResult Game::result() const {
  const GameResult own = position_result(position());
  if (own.reason == Reason::CHECKMATE || own.reason == Reason::STALEMATE ||
      own.reason == Reason::DEAD_MATERIAL)
    return own;
  if (repetitions() >= 3) return {Outcome::DRAW, Reason::REPETITION};
  return own;
}

}  // namespace tolvane::chess
