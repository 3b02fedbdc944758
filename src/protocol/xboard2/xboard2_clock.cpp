#include "protocol/xboard2/xboard2_clock.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "protocol/console/command_loop.h"
#include "protocol/console/console_line.h"
#include "protocol/real_game/time_rules.h"

namespace tolvane::xboard2 {

namespace {

constexpr double SECONDS_MAX = 1e9;  // larger times (and depths) are held to this
constexpr double NODES_MAX = 1e15;   // larger node budgets (and rates) are held to this

// The next blank-separated field of text, removed from it.
std::string_view next_field(std::string_view& text) {
  const size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) {
    text = {};
    return {};
  }
  text.remove_prefix(start);
  const size_t end = text.find_first_of(" \t");
  const std::string_view field = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end);
  return field;
}

bool is_whole_number(std::string_view field) {
  if (!field.empty() && (field[0] == '-' || field[0] == '+')) field.remove_prefix(1);
  if (field.empty()) return false;
  for (char c : field)
    if (c < '0' || c > '9') return false;
  return true;
}

// A number of seconds with an optional fraction, held to 0..SECONDS_MAX; false when the field
// is not one.
bool read_seconds(std::string_view field, double& seconds) {
  const std::string text(field);
  if (text.empty() || text.find_first_not_of("0123456789.+-") != std::string::npos) return false;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || std::isnan(value)) return false;
  seconds = value < 0 ? 0 : value > SECONDS_MAX ? SECONDS_MAX : value;
  return true;
}

// The base: whole minutes, or minutes, a colon and seconds.
bool is_base(std::string_view field) {
  const size_t colon = field.find(':');
  if (colon == std::string_view::npos) return is_whole_number(field);
  return is_whole_number(field.substr(0, colon)) &&
         (colon + 1 == field.size() || is_whole_number(field.substr(colon + 1)));
}

// A "level" or "st" ends the node rate unless an "nps" came since the last of them.
void new_control(Clock& clock) {
  if (!clock.rate_since_control) clock.node_rate = 0;
  clock.rate_since_control = false;
}

// The nodes of a time at the clock's node rate: at least one, at most NODES_MAX.
long long nodes_of(const Clock& clock, long long ms) {
  const double nodes = static_cast<double>(clock.node_rate) * static_cast<double>(ms) / 1000;
  return nodes < 1 ? 1 : nodes > NODES_MAX ? static_cast<long long>(NODES_MAX)
                                          : static_cast<long long>(nodes);
}

}  // namespace

bool read_level(std::string_view args, Clock& clock) {
  const std::string_view moves = next_field(args);
  const std::string_view base = next_field(args);
  const std::string_view increment = next_field(args);
  double increment_seconds = 0;
  if (!is_whole_number(moves) || !is_base(base) || !read_seconds(increment, increment_seconds))
    return false;
  int minutes = 0, seconds = 0;
  read_level_base(std::string(base).c_str(), &minutes, &seconds);
  clock.moves = read_number(std::string(moves).c_str(), 0, LEVEL_MOVES_MAX);
  clock.base_ms = (minutes * 60LL + seconds) * 1000;
  clock.increment_ms = std::llround(increment_seconds * 1000);
  clock.engine_ms = clock.opponent_ms = clock.base_ms;
  new_control(clock);
  return true;
}

bool read_move_time(std::string_view args, Clock& clock) {
  double seconds = 0;
  if (!read_seconds(next_field(args), seconds)) return false;
  clock.move_time_ms = std::llround(seconds * 1000);
  new_control(clock);
  return true;
}

bool read_node_rate(std::string_view args, Clock& clock) {
  const std::string_view field = next_field(args);
  if (!is_whole_number(field) || field[0] == '-') return false;
  const double rate = std::strtod(std::string(field).c_str(), nullptr);
  clock.node_rate = rate > NODES_MAX ? static_cast<long long>(NODES_MAX)
                                     : static_cast<long long>(rate);
  clock.rate_since_control = true;
  return true;
}

bool read_depth(std::string_view args, Clock& clock) {
  const std::string_view field = next_field(args);
  if (!is_whole_number(field)) return false;
  clock.depth = read_number(std::string(field).c_str(), 0, 1000);
  return true;
}

bool read_centiseconds(std::string_view args, long long& clock_ms) {
  const std::string_view field = next_field(args);
  if (!is_whole_number(field)) return false;
  // Whole numbers of up to nine digits after the sign; longer ones are held there.
  const int hundredths = read_number(std::string(field).c_str(), -999999999, 999999999);
  clock_ms = hundredths * 10LL;
  return true;
}

SearchLimits move_limits(const Clock& clock, int moves_made) {
  SearchLimits limits;
  limits.depth = clock.depth;
  if (clock.node_rate > 0) {
    // The search ends on its nodes alone: the fixed time, or the time the rules plan for this
    // move on the clock, as nodes.
    long long ms = clock.move_time_ms;
    if (ms <= 0) {
      const int made = moves_made < 0 ? 0 : moves_made;
      const int to_go = clock.moves > 0 ? clock.moves - made % clock.moves : 0;
      ms = plan_move_times(clock.engine_ms, clock.increment_ms, to_go, made + 1, 0).planned_ms;
    }
    limits.nodes = nodes_of(clock, ms);
    return limits;
  }
  if (clock.move_time_ms > 0) {
    limits.move_time_ms = clock.move_time_ms;
    return limits;
  }
  limits.time_ms = clock.engine_ms > 0 ? clock.engine_ms : 0;
  limits.increment_ms = clock.increment_ms;
  if (clock.moves > 0)
    limits.moves_to_go = clock.moves - (moves_made < 0 ? 0 : moves_made) % clock.moves;
  return limits;
}

void charge_move(Clock& clock, long long used_ms, int moves_made) {
  clock.engine_ms += clock.increment_ms - used_ms;
  if (clock.moves > 0 && moves_made > 0 && moves_made % clock.moves == 0)
    clock.engine_ms += clock.base_ms;
}

}  // namespace tolvane::xboard2
