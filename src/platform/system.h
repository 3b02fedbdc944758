// The few operating-system services the console input layer stands on. Each system provides
// them in one file of its own (posix.cpp, windows.cpp; the build compiles the one for its
// system); the line buffering above them is the same everywhere.
#pragma once

namespace tolvane {

// Reads at most size bytes from descriptor fd into buffer, waiting for them; a read
// interrupted by a signal is retried. Returns the number of bytes read, or 0 at the end of
// the input or on an error.
int read_input(int fd, char* buffer, int size);

// True when descriptor fd can be read without waiting: it has bytes, is at its end or in
// error, or the test itself fails.
bool input_readable(int fd);

}  // namespace tolvane
