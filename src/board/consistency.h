// Debug check of the position: piece lists, king squares and both keys against the board.
// Meant for assert() after make and unmake; it changes nothing.
#pragma once

namespace tolvane {

// True when the border holds 128, each piece list is ended by -1 at its end pointer and lists
// every square that holds a piece of its side (stale entries are allowed), each king square
// holds its king whenever that king is on the board, and hash_key and pawn_key equal the keys
// computed from the board.
bool position_consistent();

}  // namespace tolvane
