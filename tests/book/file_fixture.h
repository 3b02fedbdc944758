// Fixture for the book and learning tests: each test runs in a fresh empty working
// directory, since the engine reads and writes its files there.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/run_program.h"

namespace tolvane::testing {

class InTempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    previous_ = here;
    dir_ = make_temp_dir();
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    ASSERT_EQ(chdir(previous_.c_str()), 0);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  static void write_file(const std::string& name, const std::string& text) {
    testing::write_file(name, text);
  }
  static std::string read_file(const std::string& name) { return testing::read_file(name); }
  static bool exists(const std::string& name) { return file_exists(name); }

  std::string dir_;

 private:
  std::string previous_;
};

}  // namespace tolvane::testing
