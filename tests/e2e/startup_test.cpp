#include <gtest/gtest.h>

#include "support/run_program.h"

namespace tolvane {
namespace {

TEST(ProgramStart, DashArgumentEndsAtOnceInSilence) {
  const std::string dir = testing::make_temp_dir();
  for (const char* arg : {"-h", "-anything", "-"}) {
    const auto r = testing::run_program(TOLVANE_BIN, {arg}, "go\n", dir, 10);
    EXPECT_EQ(r.status, 0) << arg;
    EXPECT_EQ(r.out, "") << arg;
  }
  const auto large = testing::run_program(TOLVANE_LARGE_BIN, {"-h"}, "", dir, 10);
  EXPECT_EQ(large.status, 0);
  EXPECT_EQ(large.out, "");
}

TEST(ProgramStart, EndOfInputEndsWithStatusZero) {
  const std::string dir = testing::make_temp_dir();
  for (const char* bin : {TOLVANE_BIN, TOLVANE_LARGE_BIN}) {
    const auto r = testing::run_program(bin, {}, "", dir, 10);
    EXPECT_FALSE(r.timed_out) << bin;
    EXPECT_EQ(r.status, 0) << bin;
    const auto other = testing::run_program(bin, {"x"}, "", dir, 10);
    EXPECT_EQ(other.status, 0) << bin;
  }
}

}  // namespace
}  // namespace tolvane
