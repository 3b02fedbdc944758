// The console input layer: whole lines from standard input through a buffer of our own, and
// a test, without blocking, for whether the opponent has sent input. Everything the engine
// reads goes through here.
#pragma once

namespace tolvane {

constexpr int LINE_SIZE = 64;  // a line holds at most 63 characters and its terminator

// Sets up interrupts once per process: when standard input is a terminal or console, Ctrl-C
// ends the process with status 0; otherwise a front end's interrupts are ignored. On POSIX
// the signal of a closed output pipe is ignored too.
void init_console_input();

// Reads the next line into line (LINE_SIZE characters): the terminator is not stored, a
// trailing carriage return is dropped, and the characters of an over-long line past the
// 63rd are discarded. Returns false at the end of input.
bool read_line_or_end(char* line);

// The same for a buffer of `size` characters (with the terminator): returns the length of
// the whole line, characters past the buffer included, or -1 at the end of input.
long read_line_sized(char* line, int size);

// As read_line_or_end, but the end of input ends the process with status 0.
void read_line(char* line);

// Waits until the next line has come whole (or the input has ended) and copies it into line
// as read_line_or_end would, without taking it from the input: the next read returns it
// again. Returns false when the input has ended with nothing left.
bool peek_line(char* line);

// True when a line can be read without waiting for the opponent: the buffer holds a line,
// the descriptor is readable or at its end, or the test itself fails.
bool input_waiting();

// Reads from descriptor fd from now on, with an empty buffer (standard input by default).
void use_input_fd(int fd);

// Flushes standard output and ends the process with status 0.
[[noreturn]] void end_process();

}  // namespace tolvane
