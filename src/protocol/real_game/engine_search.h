// The search of a real game for its side to move, shared by the protocols that keep the game
// as a chess::Game (UCI, protocol 2). It loads the engine's internal board for the colour to
// move, keeps or clears what the last search learnt, turns the protocol's limits into the
// engine's own clock, runs the thinking driver, and gives back the chosen move and the
// expected reply as real moves.
//
// Usage:
//   set_search_protocol({print_my_line, read_my_input});  // once
//   SearchLimits limits;                 // as made: search until stop_search()
//   limits.time_ms = 60000;              // the engine's clock, its increment, moves to go
//   limits.increment_ms = 1000;
//   SearchAnswer a = search_game(game, limits);
//   if (!a.has_move) puts("no legal move");
//   else printf("%s", chess::move_text(a.best).c_str());   // a.has_ponder: a.ponder too
//   new_search_game();                   // "ucinewgame" / "new": the next search is afresh
//
// While search_game runs, the protocol's input routine is called whenever a line waits (at
// most every few milliseconds); it reads one line and may call stop_search(),
// ponder_hit() or answer the front end at once. After an infinite or ponder search has
// ended by itself, search_game keeps calling it (then it may wait for the line) until
// stop_search() or ponder_hit() releases the answer. It must not change the game searched:
// a command that does is kept until search_game has returned (hold_search_input()).
#pragma once

#include <string>
#include <vector>

#include "board/thread_board.h"
#include "chess/position.h"
#include "chess/real_game.h"

namespace tolvane {

// What to search for: any mix of the fields; as made, no limit at all (an infinite search,
// as with `infinite`). Times in milliseconds.
struct SearchLimits {
  long long time_ms = -1;      // the engine's remaining time; -1 = no clock
  long long increment_ms = 0;  // the engine's increment per move
  int moves_to_go = 0;         // moves until the next time control; 0 = none
  long long move_time_ms = 0;  // a fixed time for this move; 0 = none
  int depth = 0;               // deepest iteration (1 = the first); 0 = no limit
  long long nodes = 0;         // stop after this many nodes (of all threads); 0 = no limit
  int mate = 0;                // until a mate in this many moves is found; 0 = none
  bool infinite = false;       // until stop_search(), whatever else is given
  bool ponder = false;         // on the opponent's time: until stop_search() or ponder_hit(),
                               // then on the clock above
  std::vector<chess::Move> search_moves;  // only these moves (those the engine has among
                                          // them); empty, or none of them, = every move
};

// The search's answer.
struct SearchAnswer {
  bool has_move = false;    // false: the side to move has no legal move
  chess::Move best;         // the move to play
  bool has_ponder = false;  // an expected reply is known
  chess::Move ponder;       // the reply expected after best
  bool from_book = false;   // best is a book move, played without a search
};

constexpr int REPORT_LINE_MAX = 64;

// One completed iteration, for the protocol's thinking line.
struct ThinkingReport {
  int depth = 0;          // iteration, 1 for the first
  int score = 0;          // in the engine's units (a pawn is 105), for the side to move
  int mate = 0;           // 0, or moves to mate: > 0 the side to move mates, < 0 it is mated
  long long time_ms = 0;  // since the search began
  long long nodes = 0;    // nodes searched
  double elapsed = 0;     // the engine's own search clock, seconds
  chess::Move line[REPORT_LINE_MAX];  // the principal line as far as it is legal
  int line_length = 0;
  int multipv = 0;  // 0 with a single line; else the line's rank, 1 for the best
  int seldepth = 0;  // deepest ply reached from the root, quiescence included
  int hashfull = 0;  // the table's slots of this search's age, per thousand
  // A search of a position whose side to move has no legal move reports once, at depth 0 with
  // no line and no nodes: NO_MOVE_MATED with the score MATED_NOW_SCORE, or NO_MOVE_STALEMATE
  // with 0. NO_MOVE_NONE for every report of a search.
  int no_move = 0;
};
constexpr int NO_MOVE_NONE = 0;
constexpr int NO_MOVE_MATED = 1;
constexpr int NO_MOVE_STALEMATE = 2;
// The engine's score of a side mated on the board: its king is taken at the next ply (2).
constexpr int MATED_NOW_SCORE = 7 * 2 - 20000;

// How a protocol takes part in the search. `thinking` is called after each completed
// iteration (nullptr: the console's own thinking line), once for each of its lines, best
// first, when it searches several (multi_pv); `input` reads and handles one line.
struct SearchProtocol {
  void (*thinking)(const ThinkingReport&) = nullptr;
  void (*input)() = nullptr;
  // Called before each root move is searched once the search has run CURRENT_MOVE_AFTER_MS:
  // the iteration, the move and its number in the root list (nullptr: nothing).
  void (*current_move)(int depth, const chess::Move& move, int number) = nullptr;
};
constexpr long long CURRENT_MOVE_AFTER_MS = 1000;
void set_search_protocol(const SearchProtocol& protocol);

// The named book ("tolvbook.w" / "tolvbook.b") is played from while in book.
inline bool search_uses_book = true;

// A clock (time_ms, increment_ms, moves_to_go) is spent by the time rules of
// protocol/real_game/time_rules.h; with this set, by the console's budget instead (as when the
// environment variable TOLVANE_TIME_RULES is "budget" at set_search_protocol).
inline bool search_uses_budget = false;

// Searches the side to move of the game within the limits.
SearchAnswer search_game(const chess::Game& game, const SearchLimits& limits);

// From the protocol's input routine during search_game: ends the search (its best move so
// far is the answer), or turns a ponder search into the search on the engine's own clock.
void stop_search();
void ponder_hit();
// From the input routine, when it keeps a command for after the search (a new position, a
// new search): an infinite or ponder search, which ends only when told, is stopped; a search
// that ends by itself goes on, and the input is still read (so that the words acting on the
// search are heard) unless `room_left` is false: then no more input is read until the search
// has answered, and the next line waits there.
void hold_search_input(bool room_left);
// True while search_game runs.
bool search_running();

// The reply the engine expects in a game where its opponent is to move, when its last search
// gave none (a book move, a single legal move): the opponent's best move by a short search of
// five plies, as console play guesses it before it ponders. The search state is kept, not
// cleared. Returns false, leaving `reply` alone, when it finds no legal move to expect.
bool guess_reply(const chess::Game& game, chess::Move& reply);

// The next search starts afresh: table, history, killers and learning of the last game are
// forgotten (the learning file is read again). The table is emptied now, outside a search,
// so that the first search of the new game does not spend its time on it.
void new_search_game();
// Empties the transposition table.
void clear_search_table();

// The transposition table's size in MiB: the built-in one (8 for tolvane, 64 for
// tolvane-large), the most a protocol offers (the machine's memory, at most the table's
// indexing limit), and the size in use.
long long default_table_mib();
long long max_table_mib();
long long table_mib();
// Makes the table `mib` MiB, rounded down to a power of two of 32-byte buckets, and zeroed;
// between searches only. Returns "" when done, else why the table was kept as it was (a size
// out of range or one the machine cannot give).
std::string resize_search_table(long long mib);
// The MiB of the evaluation and pawn caches, whose size is fixed by the build.
long long fixed_cache_mib();

// Moves to mate of an engine score: > 0 the engine mates in that many moves, < 0 it is
// mated, 0 for a score that is no mate.
int mate_in_moves(int score);

}  // namespace tolvane
