// tolvane-converse ENGINE SCRIPT: holds a conversation with the Windows engine through
// Windows pipes, as a front end there does, sending each line only when the engine has said
// what the script waits for. The engine runs in the current directory. SCRIPT lines:
//   > TEXT     send TEXT and a line end
//   < TEXT     wait for a line beginning with TEXT
//   ~ REGEX    wait for a line in which the regular expression (ECMAScript) matches
//   = N        wait for the engine to end, with exit status N
//   # ...      a comment (so are empty lines)
// A wait looks only at lines after the one the last wait found, for at most 60 seconds.
// Prints the engine's lines; exit status 0 when every step was met, else 1.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace {

HANDLE child_in;   // our end of the engine's standard input
HANDLE child_out;  // our end of the engine's standard output
PROCESS_INFORMATION child;
std::string pending;             // output read and not yet cut into lines
std::vector<std::string> lines;  // the engine's lines so far, without their line ends

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "converse: FAILED: %s\n", what.c_str());
  const std::size_t from = lines.size() > 12 ? lines.size() - 12 : 0;
  for (std::size_t i = from; i < lines.size(); ++i)
    std::fprintf(stderr, "  | %s\n", lines[i].c_str());
  TerminateProcess(child.hProcess, 1);
  std::exit(1);
}

void send(const std::string& text) {
  const std::string line = text + "\n";
  DWORD written = 0;
  if (!WriteFile(child_in, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) ||
      written != line.size())
    fail("cannot write to the engine: " + text);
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
std::size_t wait_for(std::size_t after, const std::string& what,
                     const std::function<bool(const std::string&)>& test) {
  const ULONGLONG deadline = GetTickCount64() + 60000;
  for (;;) {
    const bool open = read_available();
    for (std::size_t i = after; i < lines.size(); ++i)
      if (test(lines[i])) return i;
    if (!open || GetTickCount64() > deadline) fail("no line for: " + what);
    Sleep(5);
  }
}

void start_engine(const char* program) {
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
  std::string command = std::string("\"") + program + "\"";
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                      &child))
    fail(std::string("cannot start ") + program);
  CloseHandle(engine_in);
  CloseHandle(engine_out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tolvane-converse ENGINE SCRIPT\n");
    return 2;
  }
  std::ifstream script(argv[2], std::ios::binary);
  if (!script) {
    std::fprintf(stderr, "converse: cannot read %s\n", argv[2]);
    return 2;
  }
  start_engine(argv[1]);
  std::size_t after = 0;  // lines before this index were passed by earlier waits
  for (std::string step; std::getline(script, step);) {
    if (!step.empty() && step.back() == '\r') step.pop_back();
    if (step.empty() || step[0] == '#') continue;
    const std::string text = step.size() > 2 ? step.substr(2) : "";
    switch (step[0]) {
      case '>':
        send(text);
        break;
      case '<':
        after = 1 + wait_for(after, step, [&](const std::string& l) {
                  return l.compare(0, text.size(), text) == 0;
                });
        break;
      case '~': {
        const std::regex pattern(text);
        after = 1 + wait_for(after, step,
                             [&](const std::string& l) { return std::regex_search(l, pattern); });
        break;
      }
      case '=': {
        const ULONGLONG deadline = GetTickCount64() + 60000;
        while (WaitForSingleObject(child.hProcess, 5) != WAIT_OBJECT_0) {
          read_available();
          if (GetTickCount64() > deadline) fail("the engine did not end: " + step);
        }
        read_available();
        DWORD status = 1;
        GetExitCodeProcess(child.hProcess, &status);
        if (status != static_cast<DWORD>(std::atoi(text.c_str())))
          fail("the engine ended with status " + std::to_string(status) + ": " + step);
        break;
      }
      default:
        fail("a script line must begin with >, <, ~, = or #: " + step);
    }
  }
  std::printf("converse: every step of %s was met\n", argv[2]);
  return 0;
}
