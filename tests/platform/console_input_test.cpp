#include "platform/console_input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace tolvane {
namespace {

// Feeds text from a file, as a redirected standard input, and returns the reader's lines.
std::vector<std::string> lines_of(const std::string& text) {
  FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  EXPECT_EQ(std::fwrite(text.data(), 1, text.size(), file), text.size());
  std::fflush(file);
  std::rewind(file);
  use_input_fd(fileno(file));
  std::vector<std::string> lines;
  char line[LINE_SIZE];
  while (read_line_or_end(line)) lines.emplace_back(line);
  std::fclose(file);
  use_input_fd(0);
  return lines;
}

TEST(ConsoleInput, LinesAreCutTrimmedAndNeverSplit) {
  const std::string long_line = std::string(63, 'a') + "TAIL";
  const std::string exact = std::string(63, 'b');
  const std::vector<std::string> expected = {"e2e4", "",    "go",  std::string(63, 'a'),
                                             exact,  exact, "last"};
  EXPECT_EQ(lines_of("e2e4\r\n\ngo\n" + long_line + "\n" + exact + "\n" + exact + "\r\nlast"),
            expected);
  // A carriage return inside the line, or cut off with the rest of a long line, stays out.
  EXPECT_EQ(lines_of("a\rb\r\n"), std::vector<std::string>{"a\rb"});
  EXPECT_EQ(lines_of(""), std::vector<std::string>{});
  EXPECT_EQ(lines_of("\r"), std::vector<std::string>{""});
}

TEST(ConsoleInput, LongInputAcrossManyBufferFills) {
  std::string text;
  for (int i = 0; i < 3000; ++i)
    text += std::to_string(i) + (i % 7 == 0 ? std::string(200, 'x') : "") + "\n";
  const auto lines = lines_of(text);
  ASSERT_EQ(lines.size(), 3000u);
  EXPECT_EQ(lines[2999], "2999");
  EXPECT_EQ(lines[2996].size(), 63u);
  EXPECT_EQ(lines[2996].substr(0, 4), "2996");
}

TEST(ConsoleInput, WaitingInputTest) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  use_input_fd(fds[0]);
  EXPECT_FALSE(input_waiting());
  ASSERT_EQ(write(fds[1], "a\nb\n", 4), 4);
  EXPECT_TRUE(input_waiting());
  char line[LINE_SIZE];
  ASSERT_TRUE(read_line_or_end(line));
  EXPECT_STREQ(line, "a");
  EXPECT_TRUE(input_waiting());  // "b" is in the buffer
  ASSERT_TRUE(read_line_or_end(line));
  EXPECT_FALSE(input_waiting());
  close(fds[1]);
  EXPECT_TRUE(input_waiting());  // the end of input is there to be read
  EXPECT_FALSE(read_line_or_end(line));
  close(fds[0]);
  use_input_fd(0);
}

// A line longer than the small buffer, read whole by the sized reader, with its true length;
// a peeked line stays in the input for the next read.
TEST(ConsoleInput, SizedReadsAndPeekKeepTheLineWhole) {
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  const std::string long_line = "position startpos moves" + std::string(5000, 'm');
  const std::string text = "uci\r\n" + long_line + "\n" + std::string(300, 'z') + "\nend";
  ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), file), text.size());
  std::fflush(file);
  std::rewind(file);
  use_input_fd(fileno(file));
  char small[LINE_SIZE];
  ASSERT_TRUE(peek_line(small));
  EXPECT_STREQ(small, "uci");
  ASSERT_TRUE(peek_line(small));  // peeking again changes nothing
  EXPECT_STREQ(small, "uci");
  static char big[8192];
  EXPECT_EQ(read_line_sized(big, sizeof big), 3);
  EXPECT_STREQ(big, "uci");
  EXPECT_EQ(read_line_sized(big, sizeof big), static_cast<long>(long_line.size()));
  EXPECT_EQ(big, long_line);
  // Cut to the buffer, the length still counts the whole line.
  EXPECT_EQ(read_line_sized(big, 100), 300);
  EXPECT_EQ(std::string(big), std::string(99, 'z'));
  ASSERT_TRUE(peek_line(small));  // a last line without its line feed
  EXPECT_STREQ(small, "end");
  ASSERT_TRUE(read_line_or_end(small));
  EXPECT_FALSE(peek_line(small));
  EXPECT_EQ(read_line_sized(big, sizeof big), -1);
  std::fclose(file);
  use_input_fd(0);
}

}  // namespace
}  // namespace tolvane
