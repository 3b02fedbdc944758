#include "book/line_reader.h"

namespace tolvane {

bool read_file_line(std::FILE* f, char* out, int size) {
  int length = 0;
  int c = std::getc(f);
  if (c == EOF) {
    out[0] = '\0';
    return false;
  }
  while (c != EOF && c != '\n') {
    if (length < size - 1) out[length++] = static_cast<char>(c);
    c = std::getc(f);
  }
  if (length > 0 && out[length - 1] == '\r') --length;
  out[length] = '\0';
  return true;
}

long long parse_number(const char* text) {
  constexpr long long bound = 1LL << 62;
  while (*text == ' ' || *text == '\t' || *text == '\v' || *text == '\f' || *text == '\r' ||
         *text == '\n')
    ++text;
  bool negative = false;
  if (*text == '-' || *text == '+') negative = *text++ == '-';
  long long value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value < bound / 10 ? value * 10 + (*text - '0') : bound;
  }
  if (value > bound) value = bound;
  return negative ? -value : value;
}

}  // namespace tolvane
