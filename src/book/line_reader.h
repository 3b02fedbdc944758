// Reading of the engine's plain text files (books and learning files): one line at a time
// into a fixed buffer, and the conversion of a line to a whole number. The engine opens all
// its files in binary mode, so that no system translates line ends: a line read may end in
// CR LF or LF alike, and every file written has LF line ends on every system.
#pragma once

#include <cstdio>

namespace tolvane {

constexpr int FILE_LINE_CHARS = 998;  // characters kept of one line of a book or learning file

// Reads the next line of f into out (room for size characters including the terminating
// zero) without its line feed and without a carriage return before it. The part of a
// longer line that does not fit is read and dropped, so the next call starts on the next
// line. Returns false at the end of the file when no character was left to read.
bool read_file_line(std::FILE* f, char* out, int size);

// The whole number at the start of text, as the files write it: leading blanks, an
// optional sign, then digits; anything else ends the number, and a line that does not
// begin with a number reads as 0. Values beyond +-2^62 are held at that bound.
long long parse_number(const char* text);

}  // namespace tolvane
