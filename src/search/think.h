// The thinking driver: prepares the root list for White (the engine) to move, answers a
// single legal move at once, and otherwise deepens the root search one ply per iteration,
// printing a thinking line per completed iteration, until the time rules, a mate score, a
// stop from the poll or the depth limit end it. The move is left in best_from/best_to.
#pragma once

namespace tolvane {

void think();

// True when the last think() played a book move without a search.
inline bool played_book_move = false;

// What the thinking driver prints, through routines a protocol may replace for its searches:
// after each completed iteration, and when a search on the opponent's time reaches the
// deepest iteration. The defaults print the console's lines.
void print_thinking_line();        // "depth score time nodes line" (nodes of all threads)
void print_depth_limit_reached();  // "Erk! Max search depth reached..."
inline void (*report_iteration)() = print_thinking_line;
inline void (*report_depth_limit)() = print_depth_limit_reached;

// The root moves a protocol restricts a search to: given the legal root list in slots 128
// to `last`, it keeps the moves it wants (in their order, with their root_material) and
// returns the new last slot. nullptr searches them all.
inline int (*restrict_root)(int last) = nullptr;

// A protocol's own rule for going deeper, asked after each completed iteration of a search on
// the engine's own time (not on the opponent's): false ends the search with that iteration's
// move. nullptr (console play) leaves the decision to the budget in core/state.h alone.
inline bool (*keep_deepening)() = nullptr;

// The root list for White to move at ply 1, with the piece lists, keys, endgame flag and
// null-move marks made ready: the legal moves and the castlings allowed, in slots 128 to the
// returned last slot, in order of their generation scores, root_material set to `material`.
int prepare_root(int material);

}  // namespace tolvane
