// The thinking driver's use of the named book: a legal book move is played without a
// search, any other proposal is overruled by the search.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "board/thread_board.h"
#include "book/file_fixture.h"
#include "core/state.h"
#include "hash/keys.h"
#include "search/think.h"
#include "support/position.h"
#include "support/search_setup.h"

namespace tolvane {
namespace {

class BookThink : public testing::InTempDir {
 protected:
  void TearDown() override {
    testing::end_fixed_search();
    book_tries = 2;
    move_count = 0;
    last_book_move = 0;
    InTempDir::TearDown();
  }
  // Sets up fen for a shallow search in book, with a one-record book for its position.
  void place(const char* fen, const char* move) {
    ASSERT_TRUE(testing::prepare_fixed_search(fen, 3));
    const std::string key = std::to_string(static_cast<std::int32_t>(bd.hash_key.lo));
    write_file("tolvbook.w", key + "\n" + move + "\n3\n");
    book_tries = 2;
    move_count = 7;
    last_book_move = 0;
  }
};

TEST_F(BookThink, LegalBookMoveIsPlayedWithoutSearching) {
  place(testing::START_FEN, "g1f3");
  ::testing::internal::CaptureStdout();
  think();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(best_from, 27);
  EXPECT_EQ(best_to, 46);
  EXPECT_EQ(last_book_move, 7);
}

TEST_F(BookThink, CastlingFromTheBookIsPlayedAsTheEnginesCastling) {
  place("r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq -", "O-O-O");
  ::testing::internal::CaptureStdout();
  think();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(best_from, CASTLE_WQ);
  EXPECT_EQ(best_to, CASTLE_WQ);
}

TEST_F(BookThink, IllegalBookMoveIsOverruledBySearch) {
  place(testing::START_FEN, "e2e5");
  ::testing::internal::CaptureStdout();
  think();
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out, "");  // thinking lines of the search
  EXPECT_FALSE(best_from == 35 && best_to == 65);
  EXPECT_NE(best_from, 0);
}

}  // namespace
}  // namespace tolvane
