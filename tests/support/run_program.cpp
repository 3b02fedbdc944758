#include "support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace tolvane::testing {

namespace {

// In a forked child: runs the program with its arguments in dir; never returns (status 126
// when dir cannot be entered, 127 when the program cannot be started).
[[noreturn]] void exec_in_dir(const std::string& program, const std::vector<std::string>& args,
                              const std::string& dir) {
  if (chdir(dir.c_str()) != 0) _exit(126);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}

}  // namespace

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::string& input, const std::string& dir, double timeout_seconds) {
  RunResult result;
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return result;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in_pipe[0], 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
      close(fd);
    exec_in_dir(program, args, dir);
  }
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  signal(SIGPIPE, SIG_IGN);
  fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);
  size_t written = 0;
  int in_fd = in_pipe[1];
  if (input.empty()) {
    close(in_fd);
    in_fd = -1;
  }
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(timeout_seconds * 1000));
  bool out_open = true, err_open = true;
  char buffer[65536];
  while (out_open || err_open) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      result.timed_out = true;
      kill(pid, SIGKILL);
      break;
    }
    pollfd fds[3];
    int n = 0;
    int out_index = -1, err_index = -1, in_index = -1;
    if (out_open) { fds[n] = {out_pipe[0], POLLIN, 0}; out_index = n++; }
    if (err_open) { fds[n] = {err_pipe[0], POLLIN, 0}; err_index = n++; }
    if (in_fd >= 0) { fds[n] = {in_fd, POLLOUT, 0}; in_index = n++; }
    const int wait_ms =
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()) + 1;
    if (poll(fds, n, wait_ms) < 0) continue;
    if (out_index >= 0 && fds[out_index].revents) {
      const ssize_t got = read(out_pipe[0], buffer, sizeof buffer);
      if (got > 0) result.out.append(buffer, static_cast<size_t>(got));
      else out_open = false;
    }
    if (err_index >= 0 && fds[err_index].revents) {
      const ssize_t got = read(err_pipe[0], buffer, sizeof buffer);
      if (got > 0) result.err.append(buffer, static_cast<size_t>(got));
      else err_open = false;
    }
    if (in_index >= 0 && fds[in_index].revents) {
      const ssize_t put = write(in_fd, input.data() + written, input.size() - written);
      if (put > 0) written += static_cast<size_t>(put);
      if (put < 0 || written >= input.size()) {
        close(in_fd);
        in_fd = -1;
      }
    }
  }
  if (in_fd >= 0) close(in_fd);
  close(out_pipe[0]);
  close(err_pipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!result.timed_out && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

namespace {

// The directories this test process made; they are removed when it exits.
std::vector<std::string>& made_dirs() {
  static std::vector<std::string> dirs;
  return dirs;
}

void remove_made_dirs() {
  std::error_code ignored;
  for (const std::string& dir : made_dirs()) std::filesystem::remove_all(dir, ignored);
}

}  // namespace

std::string make_temp_dir() {
  const char* base = std::getenv("TMPDIR");
  std::string templ =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/tolvane-test-XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) return "/tmp";
  if (made_dirs().empty()) std::atexit(remove_made_dirs);
  made_dirs().emplace_back(buf.data());
  return std::string(buf.data());
}

Session run_in_temp_dir(const std::string& program, const std::string& input,
                        double timeout_seconds) {
  Session s;
  s.dir = make_temp_dir();
  s.run = run_program(program, {}, input, s.dir, timeout_seconds);
  s.lines = split_lines(s.run.out);
  return s;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

bool file_exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

long long process_cpu_ticks(int pid) {
  std::istringstream in(read_file("/proc/" + std::to_string(pid) + "/stat"));
  // The name in field 2 is in parentheses and may hold blanks: skip past its end.
  std::string field;
  std::getline(in, field, ')');
  long long ticks = 0;
  for (int i = 3; i <= 15 && in >> field; ++i)
    if (i == 14 || i == 15) ticks += std::stoll(field);  // utime, stime
  return ticks * 100 / sysconf(_SC_CLK_TCK);
}

long long process_resident_mib(int pid) {
  std::istringstream in(read_file("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6)) / 1024;
  return -1;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

Conversation::Conversation(const std::string& program, const std::vector<std::string>& args) {
  dir_ = make_temp_dir();
  int in_pipe[2], out_pipe[2];
  if (pipe(in_pipe) != 0) return;
  if (pipe(out_pipe) != 0) {
    close(in_pipe[0]);
    close(in_pipe[1]);
    return;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in_pipe[0], 0);
    dup2(out_pipe[1], 1);
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1]}) close(fd);
    exec_in_dir(program, args, dir_);
  }
  close(in_pipe[0]);
  close(out_pipe[1]);
  signal(SIGPIPE, SIG_IGN);
  pid_ = pid;
  in_fd_ = in_pipe[1];
  out_fd_ = out_pipe[0];
}

Conversation::~Conversation() {
  if (in_fd_ >= 0) close(in_fd_);
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (out_fd_ >= 0) close(out_fd_);
}

void Conversation::send(const std::string& line) {
  if (in_fd_ < 0) return;
  const std::string text = line + "\n";
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t put = write(in_fd_, text.data() + written, text.size() - written);
    if (put <= 0) return;
    written += static_cast<size_t>(put);
  }
}

bool Conversation::read_some(double timeout_seconds) {
  if (out_fd_ < 0) return false;
  pollfd fd = {out_fd_, POLLIN, 0};
  if (poll(&fd, 1, static_cast<int>(timeout_seconds * 1000)) <= 0) return true;
  char buffer[65536];
  const ssize_t got = read(out_fd_, buffer, sizeof buffer);
  if (got <= 0) {
    close(out_fd_);
    out_fd_ = -1;
    return false;
  }
  partial_.append(buffer, static_cast<size_t>(got));
  size_t end;
  while ((end = partial_.find('\n')) != std::string::npos) {
    lines_.push_back(partial_.substr(0, end));
    partial_.erase(0, end + 1);
  }
  return true;
}

std::string Conversation::expect(const std::string& pattern, double timeout_seconds) {
  const std::regex wanted(pattern);
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<long>(timeout_seconds * 1000));
  for (;;) {
    while (next_ < lines_.size()) {
      const std::string& line = lines_[next_++];
      if (std::regex_match(line, wanted)) return line;
    }
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::milliseconds(0)) return "";
    const double seconds = std::chrono::duration<double>(left).count();
    if (!read_some(seconds > 0.05 ? 0.05 : seconds) && next_ >= lines_.size()) return "";
  }
}

std::vector<std::string> Conversation::collect(double quiet_seconds) {
  for (;;) {
    const size_t before = lines_.size() + partial_.size();
    if (!read_some(quiet_seconds)) break;
    if (lines_.size() + partial_.size() == before) break;
  }
  std::vector<std::string> fresh(lines_.begin() + static_cast<long>(next_), lines_.end());
  next_ = lines_.size();
  return fresh;
}

int Conversation::finish(double timeout_seconds) {
  if (in_fd_ >= 0) {
    close(in_fd_);
    in_fd_ = -1;
  }
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<long>(timeout_seconds * 1000));
  while (read_some(0.05)) {
    if (std::chrono::steady_clock::now() >= deadline) break;
  }
  if (pid_ <= 0) return -1;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
      return -1;
    }
    usleep(10000);
  }
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tolvane::testing
