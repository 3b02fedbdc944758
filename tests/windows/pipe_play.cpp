// tolvane-pipe-play ENGINE: plays the start of a game against the Windows engine through
// Windows pipes, as a front end there does, and checks that the engine ponders while the pipe
// is empty and stops pondering once a move is in it. In the current directory:
//   1. sends "level 0 1 0" and "go", and waits for the engine's first move and the prompt;
//   2. sends nothing until the engine, thinking on the opponent's time, has printed a thinking
//      line of depth 5 or more (with an empty pipe counted as input it would stop at its first
//      poll, after a line or two of depth 1 and 2);
//   3. sends g8f6 (legal after any first move) and waits for the engine's second move;
//   4. sends "quit" and waits for the process to end with status 0.
// Each wait has a limit of 60 seconds. Prints the engine's lines; exit status 0 on success.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

HANDLE child_in;   // our end of the engine's standard input
HANDLE child_out;  // our end of the engine's standard output
PROCESS_INFORMATION child;
std::string pending;             // output read and not yet cut into lines
std::vector<std::string> lines;  // the engine's lines so far, without their line ends

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "pipe play: FAILED: %s\n", what);
  const std::size_t from = lines.size() > 12 ? lines.size() - 12 : 0;
  for (std::size_t i = from; i < lines.size(); ++i)
    std::fprintf(stderr, "  | %s\n", lines[i].c_str());
  TerminateProcess(child.hProcess, 1);
  std::exit(1);
}

void send(const char* text) {
  DWORD written = 0;
  const DWORD size = static_cast<DWORD>(std::strlen(text));
  if (!WriteFile(child_in, text, size, &written, nullptr) || written != size)
    fail("cannot write to the engine");
}

// Reads what the engine has printed without waiting; false when its output has ended.
bool read_available() {
  DWORD bytes = 0;
  if (!PeekNamedPipe(child_out, nullptr, 0, nullptr, &bytes, nullptr)) return false;
  while (bytes > 0) {
    char buffer[4096];
    DWORD got = 0;
    const DWORD want = bytes < sizeof buffer ? bytes : sizeof buffer;
    if (!ReadFile(child_out, buffer, want, &got, nullptr) || got == 0) return false;
    bytes -= got;
    pending.append(buffer, got);
  }
  for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
    std::string line = pending.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::printf("%s\n", line.c_str());
    lines.push_back(line);
    pending.erase(0, end + 1);
  }
  return true;
}

// Waits for a line after the first `after` lines that passes the test; returns its index.
template <typename Test>
std::size_t wait_for(std::size_t after, const char* what, Test test) {
  const ULONGLONG deadline = GetTickCount64() + 60000;
  for (;;) {
    const bool open = read_available();
    for (std::size_t i = after; i < lines.size(); ++i)
      if (test(lines[i])) return i;
    if (!open) fail(what);  // the engine's output ended without it
    if (GetTickCount64() > deadline) fail(what);
    Sleep(5);
  }
}

bool starts_with(const std::string& line, const char* prefix) {
  return line.compare(0, std::strlen(prefix), prefix) == 0;
}

// A thinking line "depth score time nodes line..." of at least the given depth.
bool thinking_at_least(const std::string& line, int depth) {
  int d = 0, score = 0, time = 0, nodes = 0, used = 0;
  if (std::sscanf(line.c_str(), "%d %d %d %d%n", &d, &score, &time, &nodes, &used) != 4)
    return false;
  return d >= depth && used < static_cast<int>(line.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tolvane-pipe-play ENGINE\n");
    return 2;
  }
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE engine_in = nullptr, engine_out = nullptr;
  if (!CreatePipe(&engine_in, &child_in, &inherit, 0) ||
      !CreatePipe(&child_out, &engine_out, &inherit, 0))
    fail("cannot make the pipes");
  SetHandleInformation(child_in, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(child_out, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA start = {};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = engine_in;
  start.hStdOutput = engine_out;
  start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  std::string command = std::string("\"") + argv[1] + "\"";
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                      &child))
    fail("cannot start the engine");
  CloseHandle(engine_in);
  CloseHandle(engine_out);

  send("level 0 1 0\ngo\n");
  wait_for(0, "the engine's first move",
           [](const std::string& l) { return starts_with(l, "1. ... "); });
  const std::size_t prompt =
      wait_for(0, "the prompt for the opponent's move",
               [](const std::string& l) { return starts_with(l, "Please enter your move"); });
  wait_for(prompt + 1,
           "a thinking line of depth 5 on the opponent's time (an empty pipe "
           "must not count as input)",
           [](const std::string& l) { return thinking_at_least(l, 5); });
  send("g8f6\n");
  wait_for(prompt + 1, "the engine's second move after the opponent's move arrived",
           [](const std::string& l) { return starts_with(l, "2. ... "); });
  send("quit\n");
  if (WaitForSingleObject(child.hProcess, 60000) != WAIT_OBJECT_0)
    fail("the engine did not end at quit");
  DWORD status = 1;
  GetExitCodeProcess(child.hProcess, &status);
  read_available();
  if (status != 0) fail("the engine did not end with status 0");
  std::printf("pipe play: the engine pondered on an empty pipe and answered the move sent\n");
  return 0;
}
