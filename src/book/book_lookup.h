// The named book "tolvbook.w" / "tolvbook.b": looking the current position up, collecting
// its book moves as often as their weights say, and drawing one at random.
#pragma once

namespace tolvane {

constexpr int BOOK_CANDIDATES = 131072;  // room of the candidate list
constexpr int BOOK_MIN_WEIGHT = 3;       // total weight below this is out of book

// The candidate list (its two large arrays are defined in the .cpp, as zero-filled inline
// tables would be stored in the Windows program file).
extern int book_cand_from[BOOK_CANDIDATES];  // candidate moves: from-square or castle code
extern int book_cand_to[BOOK_CANDIDATES];    // candidate moves: to-square or castle code
inline int book_cand_count;                  // entries in the candidate list

// Looks the position on the board up in the named book of engine_colour. Returns 1 with
// best_from/best_to set and last_book_move = move_count when a move was drawn; else 0,
// lowering book_tries by one (to 0 at once when the book file is missing).
int book_move();

// Appends one entry to the candidate list; an entry beyond its room is dropped.
void add_book_candidate(int from, int to);

// Draws one entry of the (non-empty) candidate list into best_from/best_to: entry
// rand() modulo book_cand_count.
void pick_book_candidate();

}  // namespace tolvane
