// Two engines play each other through their standard input and output, as a front end
// would relay their moves, until one of them prints a result line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <regex>
#include <string>

#include "support/run_program.h"

namespace tolvane {
namespace {

struct Engine {
  pid_t pid = -1;
  int in = -1;          // the engine's standard input
  int out = -1;         // the engine's standard output
  std::string pending;  // output not yet split into lines
};

Engine start_engine(const std::string& dir) {
  int to_engine[2], from_engine[2];
  Engine e;
  if (pipe(to_engine) != 0 || pipe(from_engine) != 0) return e;
  e.pid = fork();
  if (e.pid == 0) {
    dup2(to_engine[0], 0);
    dup2(from_engine[1], 1);
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 2);
    for (int fd : {to_engine[0], to_engine[1], from_engine[0], from_engine[1], null_fd}) close(fd);
    if (chdir(dir.c_str()) != 0) _exit(126);
    execl(TOLVANE_BIN, TOLVANE_BIN, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(to_engine[0]);
  close(from_engine[1]);
  e.in = to_engine[1];
  e.out = from_engine[0];
  return e;
}

void send(const Engine& e, const std::string& text) {
  if (write(e.in, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    ADD_FAILURE() << "could not write to the engine";
  }
}

TEST(SelfPlay, WholeGameEndsWithAResultLine) {
  signal(SIGPIPE, SIG_IGN);
  const std::string dir = testing::make_temp_dir();
  Engine engines[2] = {start_engine(dir), start_engine(dir)};
  ASSERT_GT(engines[0].pid, 0);
  ASSERT_GT(engines[1].pid, 0);
  send(engines[0], "go\n");
  static const std::regex move_line(R"(\d+\. \.\.\. ([a-h][1-8][a-h][1-8]q?))");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
  std::string result;
  int moves = 0;
  bool open = true;
  while (result.empty() && open && std::chrono::steady_clock::now() < deadline) {
    pollfd fds[2] = {{engines[0].out, POLLIN, 0}, {engines[1].out, POLLIN, 0}};
    if (poll(fds, 2, 1000) <= 0) continue;
    for (int i = 0; i < 2 && result.empty(); ++i) {
      if (fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(engines[i].out, buffer, sizeof buffer);
      if (got <= 0) {
        open = false;
        break;
      }
      engines[i].pending.append(buffer, static_cast<size_t>(got));
      size_t end;
      while (result.empty() && (end = engines[i].pending.find('\n')) != std::string::npos) {
        const std::string line = engines[i].pending.substr(0, end);
        engines[i].pending.erase(0, end + 1);
        std::smatch m;
        if (std::regex_match(line, m, move_line)) {
          ++moves;
          send(engines[1 - i], m[1].str() + "\n");
        } else if (line == "resign" || line.rfind("1/2-1/2 {", 0) == 0) {
          result = line;
        }
      }
    }
  }
  for (Engine& e : engines) close(e.in);
  int statuses[2];
  for (int i = 0; i < 2; ++i) {
    // At the end of its input an engine ends at once; give it a moment, then make sure.
    for (int tries = 0; tries < 100; ++tries) {
      if (waitpid(engines[i].pid, &statuses[i], WNOHANG) == engines[i].pid) break;
      if (tries == 99) {
        kill(engines[i].pid, SIGKILL);
        waitpid(engines[i].pid, &statuses[i], 0);
      }
      usleep(100 * 1000);
    }
    close(engines[i].out);
  }
  EXPECT_FALSE(result.empty()) << "no result after " << moves << " moves";
  std::printf("self-play: %s after %d moves\n", result.c_str(), moves);
  EXPECT_GT(moves, 0);
  for (int status : statuses) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
}

// Waits for the engine to end by itself; the exit status, or -1 after a signal or a hang.
int wait_for_exit(Engine& e, int seconds) {
  int status = 0;
  for (int tries = 0; tries < seconds * 10; ++tries) {
    if (waitpid(e.pid, &status, WNOHANG) == e.pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    usleep(100 * 1000);
  }
  kill(e.pid, SIGKILL);
  waitpid(e.pid, &status, 0);
  return -1;
}

// A front end interrupts its engine before each move, and may stop reading its output.
TEST(Signals, InterruptAndClosedOutputDoNotEndTheEngine) {
  signal(SIGPIPE, SIG_IGN);
  const std::string dir = testing::make_temp_dir();
  Engine e = start_engine(dir);
  ASSERT_GT(e.pid, 0);
  send(e, "go\n");
  char buffer[256];
  ASSERT_GT(read(e.out, buffer, sizeof buffer), 0);  // the engine is playing
  kill(e.pid, SIGINT);
  usleep(100 * 1000);
  close(e.out);  // nobody reads the engine's lines any more
  send(e, "g8f6\nb8c6\n");
  usleep(300 * 1000);
  close(e.in);
  EXPECT_EQ(wait_for_exit(e, 20), 0);
}

}  // namespace
}  // namespace tolvane
