// The engine-wide state every layer reads: the game's settings and counters, the clock, the
// search's control flags and the counters and result of the search in progress. Each is
// defined here once, grouped by who writes it.
#pragma once

#include <cstdint>

namespace tolvane {

// --- The game: set by the driver and the command readers, once per game or per move.
inline int engine_colour = 1;     // 1 = the engine plays White, 2 = it plays Black
inline int castle_rights = 1;     // engine's castling rights: 1 king side, 2 queen side
inline int promotion_piece = 21;  // code the opponent's next promoting pawn becomes
inline int book_tries = 2;        // book consultations still allowed; 0 = out of book
inline int move_count = 0;        // number of the engine move being made; record index
inline int move_number = 1;       // move number printed with the engine's move
inline int last_book_move = 0;    // move_count when the last book move was chosen
inline int ponder_enabled = 1;    // 1 after "hard", 0 after "easy"
// Which rules the search plays inside its tree: 0 = the engine's own (no en passant, every
// promotion a queen, only the engine castles), as console play and protocol 1 search; 1 = the
// rules of chess for both sides, as the searches of a real game (UCI, protocol 2) play them.
inline int real_rules = 0;

// --- The clock settings: set by the "level" and "time" commands.
inline int incremental = 1;      // 1 = incremental clock, 0 = moves-per-control clock
inline int level_moves = 60;     // moves per time control
inline int level_minutes = 5;    // minutes per time control
inline int level_seconds = 0;    // seconds of the control beyond its whole minutes ("0:30")
inline int level_increment = 0;  // seconds added per move
inline double time_left = 0.0;   // seconds on the engine's clock

// --- The per-move time limits, in seconds: set by the time budget before each search.
inline double move_target;      // time planned for the current move
inline double iteration_limit;  // no new iteration is started after this much time
inline double time_cap;         // a quarter of time_left: the search stops at once beyond it

// --- The search clock: kept by the thinking driver and the search's poll.
inline double elapsed;        // seconds used by the current search
inline long long clock_mark;  // clock reading (ms) when elapsed was last brought up to date
inline std::uint8_t
    poll_counter;  // raised by 16 per poll on the engine's own time; clock read at 0

// --- Search control: set by the driver, the poll and the opponent's input while pondering.
// Every search thread has its own search_stop: the game's thread sets its own, a helper's is
// set when the game's thread tells the helpers to stop.
inline thread_local int search_stop = 0;  // 0 = search runs, 1 = stop now, 2 = undo requested
inline int pondering = 0;                 // 1 while the engine searches on the opponent's time
inline int predicting = 0;                // 1 while the opponent's reply is being predicted

// --- The search threads: set by the protocols between searches.
constexpr int MAX_SEARCH_THREADS = 256;  // the largest thread_count
// Search threads, 1..MAX_SEARCH_THREADS; 1 is the single-threaded engine.
inline int thread_count = 1;
// Which thread this is: 0 for the thread that runs the game (it keeps the clock, reads the
// input and chooses the move), 1 and up for the helpers that search beside it.
inline thread_local int search_thread = 0;

// --- The search in progress: written by the search (and the book, which also chooses moves).
// The horizon and the node count belong to each search thread, in its board block
// (board/thread_board.h); the chosen move to the game's.
inline int best_from;  // the chosen move's from-square (0 = no legal move)
inline int best_to;    // the chosen move's to-square

}  // namespace tolvane
