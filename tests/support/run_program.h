// Test helper: runs a built program in a working directory with scripted standard input.
#pragma once

#include <string>
#include <vector>

namespace tolvane::testing {

// How many times slower the programs under test search than a release build: the sanitizer
// builds run the engine about ten times slower, so tests whose searches must reach a depth
// on a clock give them that much more time there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int SLOWDOWN = 10;
#else
constexpr int SLOWDOWN = 1;
#endif

struct RunResult {
  int status = -1;         // exit status, or -1 when the program did not exit normally
  bool timed_out = false;  // killed after the time limit
  std::string out;         // everything written to standard output
  std::string err;         // everything written to the error stream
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

// Processor time (user and system, in hundredths of a second) a running process has used.
long long process_cpu_ticks(int pid);
// Resident memory (VmRSS) of a running process in MiB, -1 when it cannot be read.
long long process_resident_mib(int pid);

// Splits text into lines (without their terminators).
std::vector<std::string> split_lines(const std::string& text);

// A conversation with a running program: lines are sent one at a time and its answers are
// awaited, for protocols where what is sent next depends on what the program said.
//   Conversation c(TOLVANE_BIN);
//   c.send("protover 2");
//   std::string line = c.expect("feature .*done=1");  // "" when no such line came in time
// The program runs in a fresh temporary directory; it is killed when the object goes.
class Conversation {
 public:
  explicit Conversation(const std::string& program, const std::vector<std::string>& args = {});
  ~Conversation();
  Conversation(const Conversation&) = delete;
  Conversation& operator=(const Conversation&) = delete;

  // Sends one line (a line feed is added).
  void send(const std::string& line);
  // Waits for the next unread line that matches the regular expression as a whole and
  // returns it; the lines before it are passed over (they stay in lines()). Returns "" when
  // none came within the time or the program closed its output.
  std::string expect(const std::string& pattern, double timeout_seconds = 30.0);
  // The unread lines that arrive within the time (reads until the program is quiet for it).
  std::vector<std::string> collect(double quiet_seconds);
  // Closes standard input and waits for the end; returns the exit status, or -1 when the
  // program did not exit by itself within the time (it is then killed).
  int finish(double timeout_seconds = 30.0);

  const std::vector<std::string>& lines() const { return lines_; }  // every line so far
  const std::string& dir() const { return dir_; }                   // its working directory
  int pid() const { return pid_; }                                  // its process id

 private:
  // Reads what is there within the time; false when the output is closed.
  bool read_some(double timeout_seconds);

  int pid_ = -1;
  int in_fd_ = -1;
  int out_fd_ = -1;
  std::string partial_;             // output after the last line feed
  std::vector<std::string> lines_;  // complete lines received
  size_t next_ = 0;                 // first line not yet returned by expect or collect
  std::string dir_;
};

}  // namespace tolvane::testing
