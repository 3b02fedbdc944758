// The UCI loop: when the first line the program reads is "uci", the process speaks UCI until
// it ends. The game is kept as a chess::Game; every "go" searches its side to move through
// the shared search runner (protocol/real_game/engine_search.h). Nothing but UCI lines reaches standard
// output; messages go out as "info string".
#pragma once

namespace tolvane {

// True for the line that chooses UCI: the word "uci" alone, blanks around it allowed.
bool is_uci_line(const char* line);

// Answers the "uci" just read (identity, options, "uciok") and runs the loop; "quit" and the
// end of input end the process with status 0.
[[noreturn]] void uci_loop();

}  // namespace tolvane
