// The engine plays from the shipped opening book: talking to the built program move by move,
// the test answers each engine move with the next move of a listed line and checks that the
// engine's moves follow the listed lines, without a search, to the end of a line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace tolvane {
namespace {

// The moves of every row of the shipped list of opening lines.
std::vector<std::vector<std::string>> listed_lines() {
  std::ifstream in(TOLVANE_OPENINGS);
  std::vector<std::vector<std::string>> lines;
  for (std::string text; std::getline(in, text);) {
    text = text.substr(0, text.find('#'));
    std::istringstream words(text);
    std::string weight;
    if (!(words >> weight)) continue;
    std::vector<std::string> moves;
    for (std::string m; words >> m;) moves.push_back(m);
    lines.push_back(moves);
  }
  return lines;
}

bool starts_with(const std::vector<std::string>& line, const std::vector<std::string>& played) {
  if (line.size() < played.size()) return false;
  for (std::size_t i = 0; i < played.size(); ++i)
    if (line[i] != played[i]) return false;
  return true;
}

// A running engine with a pipe to its standard input and one from its standard output.
class Session {
 public:
  Session(const std::string& program, const std::string& dir) {
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(to_child[0], 0);
      dup2(from_child[1], 1);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      close(to_child[1]);
      close(from_child[0]);
      if (chdir(dir.c_str()) != 0) _exit(127);
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    in_ = to_child[1];
    out_ = from_child[0];
    signal(SIGPIPE, SIG_IGN);
  }
  ~Session() {
    if (in_ >= 0) close(in_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
  bool started() const { return pid_ > 0 && in_ >= 0; }

  void send(const std::string& line) {
    const std::string text = line + "\n";
    ASSERT_EQ(write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  // Next output line, or false after `seconds` without one or at the end of the output.
  bool read_line(std::string& line, double seconds = 20) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      const std::size_t nl = buffer_.find('\n');
      if (nl != std::string::npos) {
        line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return true;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            until - std::chrono::steady_clock::now())
                            .count();
      if (left <= 0) return false;
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) return false;
      char chunk[4096];
      const ssize_t n = read(out_, chunk, sizeof chunk);
      if (n <= 0) return false;
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  // Status after closing the engine's input, or -1 when it does not end in time.
  int finish() {
    close(in_);
    in_ = -1;
    for (int i = 0; i < 200; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      usleep(50000);
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string buffer_;
};

// Plays one game from the book. With engine_white the engine opens after "go"; otherwise the
// test opens with `first_move`. Returns the moves played.
std::vector<std::string> play_from_book(bool engine_white, const std::string& first_move) {
  const auto lines = listed_lines();
  const std::string dir = testing::make_temp_dir();
  for (const char* name : {"tolvbook.w", "tolvbook.b"})
    std::filesystem::copy_file(std::filesystem::path(TOLVANE_BOOK_DIR) / name,
                               std::filesystem::path(dir) / name);
  Session engine(TOLVANE_BIN, dir);
  EXPECT_TRUE(engine.started());
  if (!engine.started()) return {};

  const std::regex move_line(R"(^\d+\. \.\.\. ([a-h][1-8][a-h][1-8]q?)$)");
  const std::regex thinking_line(R"(^\d+ -?\d+ \d+ \d+ .*)");
  std::vector<std::string> played;
  engine.send("easy");
  if (engine_white) {
    engine.send("go");
  } else {
    engine.send(first_move);
    played.push_back(first_move);
  }
  for (;;) {
    // The engine's turn: "g is N", then its move; a thinking line between them means that
    // it searched instead of taking a book move.
    std::string line, move;
    bool in_turn = false, searched = false;
    while (move.empty()) {
      if (!engine.read_line(line)) {
        ADD_FAILURE() << "no engine move after " << ::testing::PrintToString(played);
        return played;
      }
      std::smatch m;
      if (line.rfind("g is ", 0) == 0) in_turn = true;
      if (in_turn && std::regex_match(line, thinking_line)) searched = true;
      if (std::regex_match(line, m, move_line)) move = m[1];
    }
    played.push_back(move);
    EXPECT_FALSE(searched) << "the engine searched for " << move << " after "
                           << ::testing::PrintToString(played);

    const std::vector<std::string>* next = nullptr;
    bool listed = false;
    for (const auto& l : lines) {
      if (!starts_with(l, played)) continue;
      listed = true;
      if (l.size() > played.size() + 1) {  // an answer and another engine move follow
        next = &l;
        break;
      }
    }
    EXPECT_TRUE(listed) << "the engine left the listed lines: " << ::testing::PrintToString(played);
    if (!listed || next == nullptr) break;
    const std::string answer = (*next)[played.size()];
    engine.send(answer);
    played.push_back(answer);
  }
  engine.send("quit");
  EXPECT_EQ(engine.finish(), 0);
  return played;
}

TEST(BookPlay, EnginePlayingWhiteFollowsAListedLineToItsEnd) {
  const auto played = play_from_book(true, "");
  EXPECT_GE(played.size(), 7u) << ::testing::PrintToString(played);
}

TEST(BookPlay, EnginePlayingBlackFollowsAListedLineToItsEnd) {
  for (const char* first : {"e2e4", "d2d4", "c2c4"}) {
    const auto played = play_from_book(false, first);
    EXPECT_GE(played.size(), 7u) << first << ": " << ::testing::PrintToString(played);
  }
}

}  // namespace
}  // namespace tolvane
