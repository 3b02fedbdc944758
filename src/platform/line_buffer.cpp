// The line buffering of the console input, the same on every system: whole lines cut from
// the bytes the system's read delivers.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console_input.h"
#include "platform/system.h"

namespace tolvane {

namespace {

constexpr int BUFFER_SIZE = 4096;
char input_buffer[BUFFER_SIZE];  // bytes read from the descriptor and not yet consumed
int buffer_start = 0;            // first unconsumed byte
int buffer_end = 0;              // one past the last byte read
bool input_ended = false;        // the descriptor reported its end (or an error)
int input_fd = 0;                // the descriptor lines come from

// Refills the buffer; false when nothing more will come.
bool fill_buffer() {
  if (input_ended) return false;
  const int got = read_input(input_fd, input_buffer, BUFFER_SIZE);
  if (got > 0) {
    buffer_start = 0;
    buffer_end = got;
    return true;
  }
  input_ended = true;
  return false;
}

// Reads more bytes after those not yet consumed, which move to the front of the buffer;
// false when nothing more will come or the buffer is full.
bool fill_more() {
  if (input_ended) return false;
  if (buffer_start > 0) {
    std::memmove(input_buffer, input_buffer + buffer_start, buffer_end - buffer_start);
    buffer_end -= buffer_start;
    buffer_start = 0;
  }
  if (buffer_end == BUFFER_SIZE) return false;
  const int got = read_input(input_fd, input_buffer + buffer_end, BUFFER_SIZE - buffer_end);
  if (got > 0) {
    buffer_end += got;
    return true;
  }
  input_ended = true;
  return false;
}

}  // namespace

bool peek_line(char* line) {
  while (std::memchr(input_buffer + buffer_start, '\n', buffer_end - buffer_start) == nullptr)
    if (!fill_more()) break;
  if (buffer_start == buffer_end) return false;
  int kept = 0;
  for (int i = buffer_start; i < buffer_end && input_buffer[i] != '\n'; ++i)
    if (kept < LINE_SIZE - 1) line[kept++] = input_buffer[i];
  if (kept > 0 && line[kept - 1] == '\r') --kept;
  line[kept] = '\0';
  return true;
}

long read_line_sized(char* line, int size) {
  int kept = 0;      // characters stored in line
  long length = 0;   // characters in the whole line
  bool any = false;  // something of this line has been read
  for (;;) {
    while (buffer_start < buffer_end) {
      const char c = input_buffer[buffer_start++];
      any = true;
      if (c == '\n') {
        if (kept == length && kept > 0 && line[kept - 1] == '\r') --kept, --length;
        line[kept] = '\0';
        return length;
      }
      ++length;
      if (kept < size - 1) line[kept++] = c;
    }
    if (!fill_buffer()) {
      // A last line without its terminator still counts as a line.
      if (kept == length && kept > 0 && line[kept - 1] == '\r') --kept, --length;
      line[kept] = '\0';
      return any ? length : -1;
    }
  }
}

bool read_line_or_end(char* line) { return read_line_sized(line, LINE_SIZE) >= 0; }

void read_line(char* line) {
  if (!read_line_or_end(line)) end_process();
}

bool input_waiting() {
  if (std::memchr(input_buffer + buffer_start, '\n', buffer_end - buffer_start) != nullptr)
    return true;
  if (input_ended) return true;
  return input_readable(input_fd);
}

void use_input_fd(int fd) {
  input_fd = fd;
  buffer_start = buffer_end = 0;
  input_ended = false;
}

void end_process() {
  std::fflush(stdout);
  std::exit(0);
}

}  // namespace tolvane
