#include "protocol/real_game/strength.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

// Stronger levels search more and choose at random less; full strength is not limited.
TEST(Strength, LevelsGrowTowardsFullStrength) {
  LevelPlan weaker = level_plan(LEVEL_ELO_MIN);
  EXPECT_GT(weaker.nodes, 0);
  EXPECT_GT(weaker.depth, 0);
  EXPECT_GT(weaker.choice_percent, 0);
  EXPECT_GT(weaker.margin, 0);
  for (int elo = LEVEL_ELO_MIN + 50; elo < LEVEL_ELO_MAX; elo += 50) {
    const LevelPlan p = level_plan(elo);
    SCOPED_TRACE(elo);
    EXPECT_GT(p.nodes, weaker.nodes);
    EXPECT_GE(p.depth, weaker.depth);
    EXPECT_LE(p.choice_percent, weaker.choice_percent);
    EXPECT_LE(p.margin, weaker.margin);
    weaker = p;
  }
  EXPECT_EQ(level_plan(1850).choice_percent, 0);
  const LevelPlan full = level_plan(LEVEL_ELO_MAX);
  EXPECT_EQ(full.nodes, 0);
  EXPECT_EQ(full.depth, 0);
  EXPECT_EQ(full.choice_percent, 0);
}

// The README's table of matches was played with these plans: a change to any of them needs
// those matches played again.
TEST(Strength, MeasuredLevelsKeepTheirPlans) {
  struct Measured {
    int elo;
    long long nodes;
    int depth, choice_percent, margin;
  };
  for (const Measured& m : {Measured{1350, 360, 4, 30, 100}, Measured{1475, 1424, 6, 22, 78},
                            Measured{1600, 5635, 8, 13, 56}, Measured{1650, 7402, 9, 10, 47},
                            Measured{1725, 11146, 10, 5, 33}, Measured{1800, 38557, 11, 0, 0},
                            Measured{1850, 88192, 12, 0, 0}}) {
    const LevelPlan p = level_plan(m.elo);
    SCOPED_TRACE(m.elo);
    EXPECT_EQ(p.nodes, m.nodes);
    EXPECT_EQ(p.depth, m.depth);
    EXPECT_EQ(p.choice_percent, m.choice_percent);
    EXPECT_EQ(p.margin, m.margin);
  }
}

// The chance is what it says over many draws, and a seed repeats its draws.
TEST(Strength, DrawsKeepTheirChanceAndRepeatFromASeed) {
  for (int percent : {0, 10, 40, 100}) {
    seed_strength(7);
    int hits = 0;
    for (int i = 0; i < 10000; ++i) hits += strength_draw(percent) ? 1 : 0;
    EXPECT_NEAR(hits, percent * 100, 250) << percent << "%";
  }
  seed_strength(99);
  bool first[64];
  for (bool& b : first) b = strength_draw(50);
  seed_strength(99);
  for (bool b : first) EXPECT_EQ(strength_draw(50), b);
}

}  // namespace
}  // namespace tolvane
