#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/run_program.h"

namespace tolvane {
namespace {

// Every file of a directory with its content.
std::map<std::string, std::string> files_of(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    files[entry.path().filename().string()] = testing::read_file(entry.path().string());
  return files;
}

// A first argument with a dash is answered, or named, and ends the program before it reads
// or writes anything: the working directory, with a text book and a list of lines that a run
// would compile, stays as it was.
TEST(ProgramStart, DashArgumentsAreAnsweredAndTouchNoFile) {
  const std::string version = std::string("Tolvane ") + TOLVANE_VERSION;
  const std::string licence = "License GPL-3.0-or-later";
  const std::string long_arg = "-" + std::string(200, 'x') + "\nmore";
  struct Case {
    const char* program;
    std::string arg;
    int status;
    std::string out;  // the beginning of standard output
    std::string err;  // the error stream, whole
  } cases[] = {
      {TOLVANE_BIN, "--help", 0, "Usage: tolvane [--help | -h | --version]\n", ""},
      {TOLVANE_BIN, "-h", 0, "Usage: tolvane [--help | -h | --version]\n", ""},
      {TOLVANE_BIN, "--version", 0, version + "\n" + licence, ""},
      {TOLVANE_BIN, "-anything", 0, "", "tolvane: unknown option -anything (see tolvane --help)\n"},
      {TOLVANE_BIN, "-", 0, "", "tolvane: unknown option - (see tolvane --help)\n"},
      {TOLVANE_BIN, long_arg, 0, "",
       "tolvane: unknown option -" + std::string(79, 'x') + "... (see tolvane --help)\n"},
      {TOLVANE_LARGE_BIN, "--help", 0, "Usage: tolvane-large [--help | -h | --version]\n", ""},
      {TOLVANE_LARGE_BIN, "-h", 0, "Usage: tolvane-large [--help | -h | --version]\n", ""},
      {TOLVANE_LARGE_BIN, "--version", 0, version + "\n" + licence, ""},
      {TOLVANE_LARGE_BIN, "-x", 0, "",
       "tolvane-large: unknown option -x (see tolvane-large --help)\n"},
      {TOLVANE_MAKEBOOK_BIN, "--help", 0, "Usage: tolvane-makebook LIST [DIR]\n", ""},
      {TOLVANE_MAKEBOOK_BIN, "-h", 0, "Usage: tolvane-makebook LIST [DIR]\n", ""},
      {TOLVANE_MAKEBOOK_BIN, "--version", 0, "tolvane-makebook (" + version + ")\n" + licence,
       ""},
      // Any other argument of the book maker is the list, as it always was.
      {TOLVANE_MAKEBOOK_BIN, "-x", 1, "", "tolvane-makebook: cannot read -x\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.arg.substr(0, 20));
    const std::string dir = testing::make_temp_dir();
    testing::write_file(dir + "/book.txt", "!\ne2e4 e7e5\n");
    testing::write_file(dir + "/list.txt", "1 e2e4 e7e5\n");
    const auto before = files_of(dir);
    const auto r = testing::run_program(c.program, {c.arg, "list.txt"}, "go\nquit\n", dir, 10);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    if (c.out.empty())
      EXPECT_EQ(r.out, "");
    else
      EXPECT_EQ(r.out.substr(0, c.out.size()), c.out) << r.out;
    EXPECT_EQ(files_of(dir), before);
    std::filesystem::remove_all(dir);
  }
  // The usage says what the program reads, which protocols it speaks and where the manual is,
  // and -h is --help.
  const std::string dir = testing::make_temp_dir();
  const std::string usage = testing::run_program(TOLVANE_BIN, {"--help"}, "", dir, 10).out;
  for (const char* part : {"standard input", "\"uci\"", "\"protover 2\"", "protocol 1",
                           "working directory", "learn.w", "man tolvane", "8 MiB"})
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  EXPECT_EQ(testing::run_program(TOLVANE_BIN, {"-h"}, "", dir, 10).out, usage);
  const std::string large = testing::run_program(TOLVANE_LARGE_BIN, {"--help"}, "", dir, 10).out;
  EXPECT_NE(large.find("64 MiB"), std::string::npos) << large;
  std::filesystem::remove_all(dir);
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
