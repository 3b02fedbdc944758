// Whole-program runs: the learning file and the compiled book at the start of a game.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "board/thread_board.h"
#include "hash/keys.h"
#include "support/position.h"
#include "support/run_program.h"

namespace tolvane {
namespace {

TEST(BookStartup, MissingLearningFileIsReportedAtStart) {
  const std::string dir = testing::make_temp_dir();
  const auto r = testing::run_program(TOLVANE_BIN, {}, "", dir, 20);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err.rfind("Couldn't read learn file\n", 0), 0u) << r.err;
  std::filesystem::remove_all(dir);
}

TEST(BookStartup, DamagedLearningFileIsReadWithoutComplaint) {
  const std::string dir = testing::make_temp_dir();
  std::string junk = "-12\nnot a number\n99999999999999999999\n\n";
  junk += std::string(5000, '9') + "\n\x01\x02\xff\n-";
  testing::write_file(dir + "/learn.w", junk);
  // The engine searches with what the file left in the table, then replaces the file.
  const auto r = testing::run_program(TOLVANE_BIN, {}, "go\n", dir, 20);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err.find("Couldn't read learn file"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("\n1. ... "), std::string::npos) << r.out;
  EXPECT_EQ(testing::split_lines(testing::read_file(dir + "/learn.w")).size(), 40960u);
  std::filesystem::remove_all(dir);
}

TEST(BookStartup, TextBookIsCompiledForTheFirstGamesColour) {
  const std::string dir = testing::make_temp_dir();
  testing::write_file(dir + "/book.txt", "!\ne2e4 e7e5\nquit now\ng1f3 b8c6\n");
  const auto r = testing::run_program(TOLVANE_BIN, {}, "", dir, 20);
  EXPECT_EQ(r.status, 0);
  auto key = [](const char* fen) {
    EXPECT_TRUE(testing::set_position(fen, 1));
    return std::to_string(static_cast<std::int32_t>(bd.hash_key.lo));
  };
  const std::string expected = key(testing::START_FEN) + "\ne2e4\n" +
                               key("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR") + "\ng1f3\n";
  EXPECT_EQ(testing::read_file(dir + "/book.w"), expected);
  EXPECT_FALSE(std::filesystem::exists(dir + "/book.b"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/chess.txt"));
  std::filesystem::remove_all(dir);
}

// A compiled book as it should read: the key of each position (placement of the real board,
// the engine playing colour) and the engine's word there.
struct Record {
  const char* placement;
  const char* word;
};
std::string compiled(const std::vector<Record>& records, int colour) {
  std::string text;
  for (const Record& r : records) {
    EXPECT_TRUE(testing::set_position(r.placement, colour)) << r.placement;
    text += std::to_string(static_cast<std::int32_t>(bd.hash_key.lo)) + "\n" + r.word + "\n";
  }
  return text;
}

constexpr const char* START = testing::START_FEN;
constexpr const char* E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR";
constexpr const char* E4_E5 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR";
constexpr const char* E4_E5_NF3 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R";

struct TextBookCase {
  const char* name;
  const char* book_txt;
  std::vector<Record> white;  // book.w, compiled at the start of the first game
  std::vector<Record> black;  // book.b, compiled at the start of a game as Black
};

const TextBookCase TEXT_BOOKS[] = {
    {"engine castles as White, opponent as Black",
     "!\ne2e4 e7e5\ng1f3 b8c6\nf1c4 f8c5\nOO g8f6\n",
     {{START, "e2e4"},
      {E4_E5, "g1f3"},
      {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R", "f1c4"},
      {"r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R", "OO"}},
     {{E4, "e7e5"},
      {E4_E5_NF3, "b8c6"},
      {"r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R", "f8c5"},
      {"r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1", "g8f6"}}},
    {"king side as the other colour, written o-o",
     "!\ne2e4 e7e5\ng1f3 g8f6\nf1c4 f8c5\nd2d3 o-o\nc2c3 d7d6\n",
     {{START, "e2e4"},
      {E4_E5, "g1f3"},
      {"rnbqkb1r/pppp1ppp/5n2/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R", "f1c4"},
      {"rnbqk2r/pppp1ppp/5n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R", "d2d3"},
      {"rnbq1rk1/pppp1ppp/5n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R", "c2c3"}},
     {{E4, "e7e5"},
      {E4_E5_NF3, "g8f6"},
      {"rnbqkb1r/pppp1ppp/5n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R", "f8c5"},
      {"rnbqk2r/pppp1ppp/5n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R", "o-o"},
      {"rnbq1rk1/pppp1ppp/5n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQK2R", "d7d6"}}},
    {"queen side for both, written O-O-O and ooo",
     "!\nd2d4 d7d5\nb1c3 b8c6\nc1f4 c8f5\nd1d2 d8d7\nO-O-O ooo\ne2e3 e7e6\n",
     {{START, "d2d4"},
      {"rnbqkbnr/ppp1pppp/8/3p4/3P4/8/PPP1PPPP/RNBQKBNR", "b1c3"},
      {"r1bqkbnr/ppp1pppp/2n5/3p4/3P4/2N5/PPP1PPPP/R1BQKBNR", "c1f4"},
      {"r2qkbnr/ppp1pppp/2n5/3p1b2/3P1B2/2N5/PPP1PPPP/R2QKBNR", "d1d2"},
      {"r3kbnr/pppqpppp/2n5/3p1b2/3P1B2/2N5/PPPQPPPP/R3KBNR", "O-O-O"},
      {"2kr1bnr/pppqpppp/2n5/3p1b2/3P1B2/2N5/PPPQPPPP/2KR1BNR", "e2e3"}},
     {{"rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR", "d7d5"},
      {"rnbqkbnr/ppp1pppp/8/3p4/3P4/2N5/PPP1PPPP/R1BQKBNR", "b8c6"},
      {"r1bqkbnr/ppp1pppp/2n5/3p4/3P1B2/2N5/PPP1PPPP/R2QKBNR", "c8f5"},
      {"r2qkbnr/ppp1pppp/2n5/3p1b2/3P1B2/2N5/PPPQPPPP/R3KBNR", "d8d7"},
      {"r3kbnr/pppqpppp/2n5/3p1b2/3P1B2/2N5/PPPQPPPP/2KR1BNR", "ooo"},
      {"2kr1bnr/pppqpppp/2n5/3p1b2/3P1B2/2N1P3/PPPQ1PPP/2KR1BNR", "e7e6"}}},
    // Castlings with pieces between or the king gone, a move of an empty square, of the
    // other side's piece or onto one's own: each such line is passed over whole, and a line
    // whose second word fails leaves its first unplayed.
    {"words that cannot be played",
     "O-O O-O-O\noo ooo\nooo oo\n!\ne2e4 e7e5\ne3e4 g8f6\ne7e5 e2e4\na1a2 a7a6\n"
     "g1f3 O-O\ng1f3 b8c6\ne1e2 e8e7\nO-O O-O\n",
     {{START, "e2e4"},
      {E4_E5, "g1f3"},
      {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R", "e1e2"}},
     {{E4, "e7e5"},
      {E4_E5_NF3, "b8c6"},
      {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPPKPPP/RNBQ1B1R", "e8e7"}}},
    {"empty lines and ! alone", "!\n\n!\ne2e4 e7e5\n\n!\n\n", {{START, "e2e4"}}, {{E4, "e7e5"}}},
    {"! only", "!\n", {}, {}},
};

TEST(BookStartup, TextBooksCompileForBothColoursWhateverTheyHold) {
  for (const TextBookCase& c : TEXT_BOOKS) {
    SCOPED_TRACE(c.name);
    const std::string dir = testing::make_temp_dir();
    testing::write_file(dir + "/book.txt", c.book_txt);
    // The first game compiles book.w; "white" gives the engine Black and "new" starts a
    // game as Black, which compiles book.b.
    const auto r = testing::run_program(TOLVANE_BIN, {}, "white\nnew\nquit\n", dir, 60);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(testing::read_file(dir + "/book.w"), compiled(c.white, 1));
    EXPECT_EQ(testing::read_file(dir + "/book.b"), compiled(c.black, 2));
    std::filesystem::remove_all(dir);
  }
}

// The contents a file of the working directory may have when it was damaged, cut short or
// grew without bound: each file the engine reads in a game (the learning files, the text book,
// the named books) and the compiled books, which it only tests for being there.
std::string junk() {
  std::string text = "-12\nnot a number\n99999999999999999999\n-99999999999999999999\n\n";
  text += std::string(5000, '9') + "\n\x01\x02\xff\r\n";
  text += std::string("\0\0e2e4\0 e7e5\n", 13) + "OO OOO\noo\n-\n!\n";
  for (int c = 1; c < 256; ++c) text += static_cast<char>(c);
  return text;
}

struct DamagedFiles {
  const char* kind;
  std::map<std::string, std::string> files;
};

std::vector<DamagedFiles> damaged_files() {
  const std::string book = testing::read_file(std::string(TOLVANE_BOOK_DIR) + "/tolvbook.w");
  const std::string book_b = testing::read_file(std::string(TOLVANE_BOOK_DIR) + "/tolvbook.b");
  const std::string learning = "384677552\n40\n35\n55\n6\n-1747849481\n12\n";
  const std::string lines = "!\ne2e4 e7e5\ng1f3 b8c6\nf1c4 f8c5\nOO g8f6\n";
  std::string huge_book, huge_text, huge_learning;
  while (huge_book.size() < (3u << 20)) huge_book += book;
  for (int i = 0; i < 50000; ++i) huge_text += "e2e4 e7e5\n!\n";
  huge_text += std::string(1 << 20, 'e');  // a last line of a MiB, without its line feed
  while (huge_learning.size() < (3u << 20)) huge_learning += "2147483647\n-2147483648\n";
  const auto all = [](const std::string& learn, const std::string& text, const std::string& w,
                      const std::string& b) {
    return std::map<std::string, std::string>{{"learn.w", learn}, {"learn.b", learn},
                                              {"book.txt", text},  {"tolvbook.w", w},
                                              {"tolvbook.b", b},   {"chess.txt", text}};
  };
  return {
      {"empty", all("", "", "", "")},
      {"damaged", all(junk(), junk(), junk(), junk())},
      {"truncated", all(learning, lines.substr(0, lines.size() - 4),
                        book.substr(0, book.size() / 2 + 3), book_b.substr(0, 20))},
      {"huge", all(huge_learning, huge_text, huge_book, huge_book)},
  };
}

// Console play for either colour, UCI and protocol 2 start with every file of the working
// directory damaged in one way, search, and end with status 0.
TEST(BookStartup, DamagedEmptyTruncatedOrHugeFilesAreReadWithoutHarm) {
  struct Session {
    const char* name;
    const char* input;
    const char* answer;  // a line the engine must print
  } sessions[] = {
      {"console as White", "go\n", "1\\. \\.\\.\\. .*"},
      {"console as Black", "white\nnew\ne2e4\n", "1\\. \\.\\.\\. .*"},
      {"UCI", "uci\nposition startpos\ngo depth 3\nposition startpos moves e2e4\ngo depth 3\n",
       "bestmove .*"},
      {"protocol 2", "xboard\nprotover 2\nnew\nsd 3\ngo\nping 1\n", "pong 1"},
  };
  for (const DamagedFiles& d : damaged_files()) {
    for (const Session& s : sessions) {
      SCOPED_TRACE(std::string(d.kind) + ", " + s.name);
      const std::string dir = testing::make_temp_dir();
      for (const auto& [name, text] : d.files) testing::write_file(dir + "/" + name, text);
      const auto r = testing::run_program(TOLVANE_BIN, {}, s.input, dir, 120);
      EXPECT_FALSE(r.timed_out);
      EXPECT_EQ(r.status, 0) << r.err.substr(0, 2000);
      const std::regex answer(s.answer);
      bool answered = false;
      for (const std::string& line : testing::split_lines(r.out))
        answered |= std::regex_match(line, answer);
      EXPECT_TRUE(answered) << r.out.substr(0, 2000);
      std::filesystem::remove_all(dir);
    }
  }
}

// Compiled books that are there, however damaged, are left as they are and never read.
TEST(BookStartup, DamagedCompiledBooksAreLeftAlone) {
  const std::string dir = testing::make_temp_dir();
  const std::string text = junk();
  for (const char* name : {"book.w", "book.b"}) testing::write_file(dir + "/" + name, text);
  testing::write_file(dir + "/book.txt", "!\ne2e4 e7e5\n");
  const auto r = testing::run_program(TOLVANE_BIN, {}, "white\nnew\ne2e4\n", dir, 60);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(testing::read_file(dir + "/book.w"), text);
  EXPECT_EQ(testing::read_file(dir + "/book.b"), text);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tolvane
