#include "book/line_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace tolvane {
namespace {

TEST(ParseNumber, ReadsTheLeadingWholeNumberOrZero) {
  struct Case {
    const char* text;
    long long value;
  } cases[] = {
      {"42", 42},
      {"  -17", -17},
      {"+5", 5},
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"- 3", 0},
      {"-2147483648", -2147483648LL},
      {"4294967295", 4294967295LL},
      {"1000000000000000000", 1000000000000000000LL},
      {"99999999999999999999999999", 1LL << 62},
      {"-99999999999999999999999999", -(1LL << 62)},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_number(c.text), c.value) << '"' << c.text << '"';
}

TEST(ReadFileLine, CutsLongLinesDropsTerminatorsAndStopsAtTheEnd) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  const std::string text = "e2e4 e7e5\r\n" + std::string(50, 'x') + "\n\nlast";
  std::fputs(text.c_str(), f);
  std::rewind(f);
  char line[11];
  std::string got[5];
  int count = 0;
  while (count < 5 && read_file_line(f, line, sizeof line)) got[count++] = line;
  std::fclose(f);
  ASSERT_EQ(count, 4);
  EXPECT_EQ(got[0], "e2e4 e7e5");
  EXPECT_EQ(got[1], "xxxxxxxxxx");
  EXPECT_EQ(got[2], "");
  EXPECT_EQ(got[3], "last");
}

}  // namespace
}  // namespace tolvane
