// Protocol 2 of the front ends' line protocol: the loop the process runs once a front end has
// sent "protover N" with N of 2 or more before the first move. It keeps the game as a real
// game of chess (any position from "setboard", both sides' moves in force mode, moves taken
// back), plays the side it is given with the shared search (thinking on the opponent's time
// after "hard", as console play does: on the reply it expects, a matching move being a
// ponder hit), analyses on request, and announces the end of the game by the rules.
#pragma once

namespace tolvane::xboard2 {

// Prints the feature lines, then answers the front end until "quit" or the end of input,
// which end the process with status 0.
[[noreturn]] void xboard2_loop();

}  // namespace tolvane::xboard2
