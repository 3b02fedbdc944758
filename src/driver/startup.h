// Process entry, the restart point of every game, and the per-game and per-process state
// that the whole engine reads.
#pragma once

namespace tolvane {

inline int engine_colour = 1;    // 1 = the engine plays White, 2 = it plays Black
inline int castle_rights = 1;    // engine's castling rights: 1 king side, 2 queen side
inline int promotion_piece = 21; // code the opponent's next promoting pawn becomes
inline int book_tries = 2;       // book consultations still allowed; 0 = out of book
inline int move_count = 0;       // number of the engine move being made; record index
inline int move_number = 1;      // move number printed with the engine's move
inline int last_book_move = 0;   // move_count when the last book move was chosen
inline int history_count = 0;    // entries in position_history
inline int ponder_enabled = 1;   // 1 after "hard", 0 after "easy"
inline int incremental = 1;      // 1 = incremental clock, 0 = moves-per-control clock
inline int level_moves = 60;     // moves per time control
inline int level_minutes = 5;    // minutes per time control
inline int level_increment = 0;  // seconds added per move
inline double time_left = 0.0;   // seconds on the engine's clock
inline int search_stop = 0;      // 0 = search runs, 1 = stop now, 2 = undo requested
inline int pondering = 0;        // 1 while the engine searches on the opponent's time
inline int predicting = 0;       // 1 while the opponent's reply is being predicted

constexpr int DISTANCE_STRIDE = 99;
// Indexed a * 99 + b for squares a, b in 21..98.
inline int rank_distance[DISTANCE_STRIDE * DISTANCE_STRIDE];    // |a/10 - b/10|
inline int file_distance[DISTANCE_STRIDE * DISTANCE_STRIDE];    // |a%10 - b%10|
inline int proximity_bonus[DISTANCE_STRIDE * DISTANCE_STRIDE];  // (5 - files - ranks) * 12
// History credit for a move that succeeds at remaining depth d: d*d up to 15, then 256.
inline int depth_bonus[64];

// Thrown by restart_game and caught only by the program entry around one whole game.
struct RestartGame {};

// Abandons whatever runs and resumes at the restart point; never returns.
[[noreturn]] void restart_game();

// Fills the distance tables, capture_score and depth_bonus (every new game).
void fill_game_tables();

// The process: start-up once, then one game after another.
int program_main(int argc, char** argv);

}  // namespace tolvane
