// Test helper: runs a built program in a working directory with scripted standard input.
#pragma once

#include <string>
#include <vector>

namespace tolvane::testing {

struct RunResult {
  int status = -1;        // exit status, or -1 when the program did not exit normally
  bool timed_out = false; // killed after the time limit
  std::string out;        // everything written to standard output
  std::string err;        // everything written to the error stream
};

// Runs `program` with `args` in `dir`, feeding `input` on standard input and then closing
// it. The program is killed after `timeout_seconds`.
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::string& input, const std::string& dir,
                      double timeout_seconds = 30.0);

// One run of the engine in a fresh temporary working directory.
struct Session {
  RunResult run;                   // status and output
  std::vector<std::string> lines;  // standard output split into lines
  std::string dir;                 // the working directory (its files stay until exit)
};

// Runs `program` with no arguments in a fresh temporary directory, feeding `input`.
Session run_in_temp_dir(const std::string& program, const std::string& input,
                        double timeout_seconds = 60.0);

// Makes a fresh empty directory under the system's temporary folder and returns its path;
// it is removed with everything in it when the test process exits.
std::string make_temp_dir();

// The whole content of a file ("" when it cannot be read).
std::string read_file(const std::string& path);
// Replaces a file's content with text.
void write_file(const std::string& path, const std::string& text);
// True when a file (or directory) of that name exists.
bool file_exists(const std::string& path);

// Splits text into lines (without their terminators).
std::vector<std::string> split_lines(const std::string& text);

}  // namespace tolvane::testing
