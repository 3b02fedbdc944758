// Strength levels of UCI and protocol 2: UCI_LimitStrength and UCI_Elo. A level weakens the
// engine's play, not its evaluation: a node budget per move, a shallower deepest iteration,
// and at the lowest levels a chance of playing the best of the other moves when its score is
// within a margin of the best move's. The chance is drawn from a generator seeded once per
// game (new_strength_game), so that a level's play is reproducible in its statistics.
//
// Usage:
//   std::string fault = set_strength_option("UCI_Elo", "1600");  // "" when taken
//   if (strength_limited) { LevelPlan p = level_plan(strength_elo); /* p.nodes ... */ }
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tolvane {

// The weakest level and the engine's full strength, on the scale of the levels.
constexpr int LEVEL_ELO_MIN = 1350;
constexpr int LEVEL_ELO_MAX = 1900;

inline bool strength_limited = false;      // UCI_LimitStrength
inline int strength_elo = LEVEL_ELO_MAX;   // UCI_Elo

// How a level searches each move. nodes 0: no budget; depth 0: no limit; choice_percent:
// the chance, in percent, of playing the second choice when it is within margin of the best.
struct LevelPlan {
  long long nodes = 0;
  int depth = 0;
  int choice_percent = 0;
  int margin = 0;  // in the engine's units (a pawn is 105)
};
LevelPlan level_plan(int elo);

// "UCI_LimitStrength" ("true"/"false", or 1/0 as protocol 2 sends a check) and "UCI_Elo" (a
// whole number from LEVEL_ELO_MIN to LEVEL_ELO_MAX). Returns "" when the value was taken,
// else why not; a name that is neither is not looked at (is_strength_option).
bool is_strength_option(std::string_view name);
std::string set_strength_option(std::string_view name, std::string_view value);

// The level's generator: seeded for a new game from the clock, or by a test.
void new_strength_game();
void seed_strength(std::uint64_t seed);
// True with the given chance in percent (the generator moves on by one draw).
bool strength_draw(int percent);

}  // namespace tolvane
