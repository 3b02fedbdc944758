// The operating-system services of Windows: the console's Ctrl-C, the raw read from standard
// input, the input-waiting test for a console or a pipe, and the clock.
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>

#include <cstdlib>

#include "platform/clock.h"
#include "platform/console_input.h"
#include "platform/memory.h"
#include "platform/system.h"

namespace tolvane {

namespace {

int set_up_fd = -1;          // the descriptor whose handle is below (none yet)
HANDLE input_handle;         // its handle
bool input_is_pipe = false;  // the handle is not a console (a pipe, a file or anything else)

// A Ctrl-C or Ctrl-Break at the console ends the process with status 0. The system calls
// this on a thread of its own, so it ends the process without touching the engine's state.
BOOL WINAPI end_on_interrupt(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  _exit(0);
}

// The handle of descriptor fd, told apart once: a console, or else a pipe. A console has
// its window- and mouse-input events switched off, so that only keys count as input, and
// its buffer emptied.
HANDLE handle_of(int fd) {
  if (fd == set_up_fd) return input_handle;
  set_up_fd = fd;
  input_handle =
      fd == 0 ? GetStdHandle(STD_INPUT_HANDLE) : reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD mode = 0;
  input_is_pipe = GetConsoleMode(input_handle, &mode) == 0;
  if (!input_is_pipe) {
    SetConsoleMode(input_handle,
                   mode & ~static_cast<DWORD>(ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT));
    FlushConsoleInputBuffer(input_handle);
  }
  return input_handle;
}

}  // namespace

void init_console_input() {
  // At the console Ctrl-C ends the process; a front end's interrupts are ignored.
  handle_of(0);
  if (input_is_pipe)
    SetConsoleCtrlHandler(nullptr, TRUE);
  else
    SetConsoleCtrlHandler(end_on_interrupt, TRUE);
}

int read_input(int fd, char* buffer, int size) {
  DWORD got = 0;
  if (!ReadFile(handle_of(fd), buffer, static_cast<DWORD>(size), &got, nullptr)) return 0;
  return static_cast<int>(got);  // 0 at the end of a file or of a closed pipe
}

bool input_readable(int fd) {
  const HANDLE h = handle_of(fd);
  if (input_is_pipe) {
    DWORD bytes = 0;
    if (!PeekNamedPipe(h, nullptr, 0, nullptr, &bytes, nullptr)) return true;  // a file, or closed
    return bytes > 0;
  }
  // A console holds the key-up event of the last line's Enter: more than one event is input.
  DWORD events = 0;
  if (!GetNumberOfConsoleInputEvents(h, &events)) return true;
  return events > 1;
}

long long read_clock_ms() { return static_cast<long long>(GetTickCount64()); }

long long physical_memory_mib() {
  MEMORYSTATUSEX status;
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return 0;
  return static_cast<long long>(status.ullTotalPhys >> 20);
}

// Large pages on Windows need a privilege the engine does not ask for: no hint.
void advise_large_pages(void*, std::size_t) {}

}  // namespace tolvane
