#include "book/book_compiler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/setup.h"
#include "board/thread_board.h"
#include "book/file_fixture.h"
#include "core/state.h"
#include "hash/keys.h"
#include "support/position.h"
#include "support/run_program.h"

namespace tolvane {
namespace {

using Lines = std::vector<std::string>;

// The key line of a real position with the engine playing colour, as the compiler writes it.
std::string key_of(const char* fen, int colour) {
  EXPECT_TRUE(testing::set_position(fen, colour)) << fen;
  return std::to_string(static_cast<std::int32_t>(bd.hash_key.lo));
}

constexpr const char* AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR";
constexpr const char* AFTER_E4_E5 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR";
constexpr const char* AFTER_E4_E5_NF3 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R";

class BookCompiler : public testing::InTempDir {
 protected:
  // Compiles book.txt with the engine playing colour, from the start position.
  Lines compile(const std::string& book_txt, int colour) {
    write_file("book.txt", book_txt);
    EXPECT_TRUE(testing::set_position(testing::START_FEN, colour));
    compile_book();
    return testing::split_lines(read_file(colour == 1 ? "book.w" : "book.b"));
  }
};

TEST_F(BookCompiler, TwoLinesForWhite) {
  const Lines expected = {key_of(testing::START_FEN, 1), "e2e4", key_of(AFTER_E4_E5, 1), "g1f3"};
  EXPECT_EQ(compile("!\ne2e4 e7e5\ng1f3 b8c6\n", 1), expected);
  EXPECT_FALSE(exists("book.b"));
}

TEST_F(BookCompiler, TwoLinesForBlackOnTheTurnedBoard) {
  const Lines expected = {key_of(AFTER_E4, 2), "e7e5", key_of(AFTER_E4_E5_NF3, 2),
                          "b8c6 and more words"};
  EXPECT_EQ(compile("!\ne2e4 e7e5\ng1f3   b8c6 and more words\n", 2), expected);
  // Each record's move line ends with its own line feed, the last one included.
  EXPECT_EQ(read_file("book.b").back(), '\n');
  EXPECT_FALSE(exists("book.w"));
}

TEST_F(BookCompiler, CastlingIsTheEnginesOrTheOpponentsByItsPlaceInTheLine) {
  // Windows line ends, so that "O-O\r" must still read as castling.
  const std::string book = "!\r\ne2e4 e7e5\r\ng1f3 g8f6\r\nf1c4 f8c5\r\nO-O O-O\r\nd2d3 d7d6\r\n";
  const Lines white = compile(book, 1);
  ASSERT_EQ(white.size(), 10u);
  EXPECT_EQ(white[6], key_of("rnbqk2r/pppp1ppp/5n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R", 1));
  EXPECT_EQ(white[7], "O-O");
  EXPECT_EQ(white[8], key_of("rnbq1rk1/pppp1ppp/5n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1", 1));

  const Lines black = compile(book, 2);
  ASSERT_EQ(black.size(), 10u);
  EXPECT_EQ(black[6], key_of("rnbqk2r/pppp1ppp/5n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1", 2));
  EXPECT_EQ(black[7], "O-O");
  EXPECT_EQ(black[8], key_of("rnbq1rk1/pppp1ppp/5n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQ1RK1", 2));
  EXPECT_EQ(black[9], "d7d6");
}

TEST_F(BookCompiler, LinesWithoutTwoMovesAreSkippedAndNeverObeyed) {
  // Commands in a book are data: none of them may end the process, restart the game or
  // write a game record; lines that are not two moves leave the board as it was.
  const std::string book =
      "!\nquit\nexit now\nnew\nhelp\ntime 100\neasy e7e5\ne2e4\n\n   \nx9y9 e7e5\n"
      "e2e4 i7i5\ne2e4 e7e\ne2e4 e7e5\ng1f3 b8c6\n";
  const Lines expected = {key_of(testing::START_FEN, 1), "e2e4", key_of(AFTER_E4_E5, 1), "g1f3"};
  EXPECT_EQ(compile(book, 1), expected);
  EXPECT_FALSE(exists("chess.txt"));
  EXPECT_EQ(ponder_enabled, 1);
}

TEST_F(BookCompiler, ExistingCompiledBookIsNeitherReadNorWritten) {
  write_file("book.w", "untouched\n");
  EXPECT_EQ(compile("!\ne2e4 e7e5\n", 1), Lines{"untouched"});
  EXPECT_FALSE(exists("book.b"));
}

TEST_F(BookCompiler, NoTextBookNoCompiledBook) {
  ASSERT_TRUE(testing::set_position(testing::START_FEN, 2));
  compile_book();
  EXPECT_FALSE(exists("book.b"));
  EXPECT_FALSE(exists("book.w"));
}

TEST_F(BookCompiler, TheGameStartsFromTheStartPositionAfterCompiling) {
  for (int colour : {1, 2}) {
    engine_colour = colour;
    setup_board();
    Piece start[BOARD_CELLS];
    std::memcpy(start, bd.board, sizeof bd.board);
    compile("!\ne2e4 e7e5\ng1f3 b8c6\n", colour);
    EXPECT_EQ(std::memcmp(start, bd.board, sizeof bd.board), 0) << colour;
    EXPECT_EQ(bd.white_king_sq, colour == 1 ? 25 : 24);
  }
}

}  // namespace
}  // namespace tolvane
