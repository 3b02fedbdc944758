// The test of a mate score against the principal line that came with it: the thinking driver
// ends the deepening on a mate only when the line of its iteration shows that mate.
#pragma once

namespace tolvane {

// The number of moves up to the mate a root score counts: 2N - 1 when White (the engine)
// mates in N (Black's king is taken at ply 2N + 1), 2N when White is mated in N (White's king
// is taken at ply 2N + 2); 0 for a score that counts no king's capture at an exact ply.
int moves_to_mate(int score);

// True when the line (from- and to-squares, a from-square of 0 ending it), played from the
// root position on the board, has moves_to_mate(score) moves, each of which leaves the
// mover's king safe, and ends in a position where the side to move is in check and has no
// move that saves its king. The board, the keys and ply are as they were afterwards.
bool line_shows_mate(int score, const int* from, const int* to);
// The same for row 1 of the principal line.
bool line_shows_mate(int score);

}  // namespace tolvane
