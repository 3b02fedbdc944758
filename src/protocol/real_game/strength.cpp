#include "protocol/real_game/strength.h"

#include <charconv>
#include <cmath>

#include "platform/clock.h"

namespace tolvane {

namespace {

// The node budget doubles every ELO_PER_DOUBLING points from NODES_AT_MIN at the weakest
// level; the deepest iteration grows by one every DEPTH_STEP points from DEPTH_AT_MIN. Below
// CHOICE_TOP the second choice is played with a chance rising to CHOICE_MAX_PERCENT and a
// margin rising to CHOICE_MAX_MARGIN at the weakest level.
constexpr double NODES_AT_MIN = 360;
constexpr double ELO_PER_DOUBLING = 63;
// Between DIP_LOW and DIP_HIGH the budget is lowered, most at DIP_PEAK, where it is
// DIP_HALVINGS times halved, and less in proportion towards either end: the levels there played
// above their numbers with the plain doubling, those at both ends and outside kept to them.
constexpr int DIP_LOW = 1600;
constexpr int DIP_PEAK = 1725;
constexpr int DIP_HIGH = 1850;
constexpr double DIP_HALVINGS = 1.0;
constexpr int DEPTH_AT_MIN = 4;
constexpr int DEPTH_STEP = 57;
constexpr int CHOICE_TOP = 1800;
constexpr int CHOICE_MAX_PERCENT = 30;
constexpr int CHOICE_MIN_MARGIN = 20;
constexpr int CHOICE_MAX_MARGIN = 100;

std::uint64_t generator = 0x9e3779b97f4a7c15ULL;

bool same_word(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

LevelPlan level_plan(int elo) {
  LevelPlan p;
  if (elo >= LEVEL_ELO_MAX) return p;
  const int e = elo < LEVEL_ELO_MIN ? LEVEL_ELO_MIN : elo;
  double doublings = (e - LEVEL_ELO_MIN) / ELO_PER_DOUBLING;
  if (e > DIP_LOW && e < DIP_HIGH)
    doublings -= DIP_HALVINGS * (e <= DIP_PEAK ? double(e - DIP_LOW) / (DIP_PEAK - DIP_LOW)
                                               : double(DIP_HIGH - e) / (DIP_HIGH - DIP_PEAK));
  p.nodes = std::llround(NODES_AT_MIN * std::exp2(doublings));
  p.depth = DEPTH_AT_MIN + (e - LEVEL_ELO_MIN) / DEPTH_STEP;
  if (e < CHOICE_TOP) {
    const double weak = double(CHOICE_TOP - e) / (CHOICE_TOP - LEVEL_ELO_MIN);
    p.choice_percent = static_cast<int>(std::lround(CHOICE_MAX_PERCENT * weak));
    p.margin = CHOICE_MIN_MARGIN +
               static_cast<int>(std::lround((CHOICE_MAX_MARGIN - CHOICE_MIN_MARGIN) * weak));
  }
  return p;
}

bool is_strength_option(std::string_view name) {
  return same_word(name, "UCI_LimitStrength") || same_word(name, "UCI_Elo");
}

std::string set_strength_option(std::string_view name, std::string_view value) {
  const std::string refused = "value " + std::string(value) + " refused";
  if (same_word(name, "UCI_LimitStrength")) {
    if (same_word(value, "true") || value == "1") {
      strength_limited = true;
    } else if (same_word(value, "false") || value == "0") {
      strength_limited = false;
    } else {
      return refused;
    }
    return "";
  }
  int n = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
  if (error != std::errc() || end != value.data() + value.size() || value.empty() ||
      n < LEVEL_ELO_MIN || n > LEVEL_ELO_MAX)
    return refused;
  strength_elo = n;
  return "";
}

void seed_strength(std::uint64_t seed) { generator = seed ^ 0x9e3779b97f4a7c15ULL; }

void new_strength_game() { seed_strength(static_cast<std::uint64_t>(read_clock_ms())); }

bool strength_draw(int percent) {
  // splitmix64
  generator += 0x9e3779b97f4a7c15ULL;
  std::uint64_t z = generator;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  z ^= z >> 31;
  return static_cast<int>(z % 100) < percent;
}

}  // namespace tolvane
