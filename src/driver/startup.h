// Process entry and the restart point of every game (the engine-wide state it resets lives
// in core/state.h).
#pragma once

namespace tolvane {

// Thrown by restart_game and caught only by the program entry around one whole game.
struct RestartGame {};

// Abandons whatever runs and resumes at the restart point; never returns.
[[noreturn]] void restart_game();

// The process: start-up once, then one game after another.
int program_main(int argc, char** argv);

}  // namespace tolvane
