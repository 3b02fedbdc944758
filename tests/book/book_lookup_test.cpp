#include "book/book_lookup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "board/thread_board.h"
#include "book/file_fixture.h"
#include "core/state.h"
#include "hash/keys.h"
#include "support/position.h"

namespace tolvane {
namespace {

// The key line of the position on the board, as the book files hold it.
std::string key_line() {
  compute_hash_keys();
  return std::to_string(static_cast<std::int32_t>(bd.hash_key.lo));
}

class BookLookup : public testing::InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    start(1);
  }
  void start(int colour) {
    ASSERT_TRUE(testing::set_position(testing::START_FEN, colour));
    book_tries = 2;
    move_count = 5;
    last_book_move = 0;
    best_from = best_to = 0;
  }
  static std::string record(const std::string& key, const std::string& move,
                            const std::string& weight) {
    return key + "\n" + move + "\n" + weight + "\n";
  }
};

TEST_F(BookLookup, TotalWeightBelowThreeIsOutOfBook) {
  write_file("tolvbook.w", record(key_line(), "e2e4", "2"));
  EXPECT_EQ(book_move(), 0);
  EXPECT_EQ(book_tries, 1);
  EXPECT_EQ(last_book_move, 0);
  EXPECT_EQ(book_move(), 0);
  EXPECT_EQ(book_tries, 0);

  book_tries = 2;
  write_file("tolvbook.w", record(key_line(), "e2e4", "3"));
  EXPECT_EQ(book_move(), 1);
  EXPECT_EQ(best_from, 35);
  EXPECT_EQ(best_to, 55);
  EXPECT_EQ(book_tries, 2);
  EXPECT_EQ(last_book_move, 5);
  EXPECT_EQ(book_cand_count, 3);
}

TEST_F(BookLookup, OnlyRecordsOfThePositionCountAndTheirWeightsAdd) {
  const std::string key = key_line();
  // Records of other positions whose move and weight lines hold this position's key: a
  // reader that lost the three-line rhythm would take them for records of this position.
  write_file("tolvbook.w", record("12345", key, key) + record(key, "d2d4", "1") +
                               record("-7", "e2e4", "500") + record(key, "d2d4", "2") +
                               record(key, "g1f3", "0") + record(key, "c2c4", "-4"));
  EXPECT_EQ(book_move(), 1);
  EXPECT_EQ(book_cand_count, 3);
  EXPECT_EQ(best_from, 34);
  EXPECT_EQ(best_to, 54);
}

TEST_F(BookLookup, WeightsThreeAndOneDrawTheFirstMoveThreeQuartersOfTheTime) {
  const std::string key = key_line();
  write_file("tolvbook.w", record(key, "e2e4", "3") + record(key, "d2d4", "1"));
  ASSERT_EQ(book_move(), 1);
  ASSERT_EQ(book_cand_count, 4);
  int first = 0;
  const int draws = 4000;
  for (int seed = 0; seed < draws; ++seed) {
    std::srand(static_cast<unsigned>(seed));
    pick_book_candidate();
    ASSERT_TRUE((best_from == 35 && best_to == 55) || (best_from == 34 && best_to == 54));
    first += best_from == 35;
  }
  EXPECT_NEAR(static_cast<double>(first) / draws, 0.75, 0.03);
}

TEST_F(BookLookup, LookupsWithinOneSecondDrawTheSameEntry) {
  const std::string key = key_line();
  std::string book;
  for (const char* move : {"a2a3", "b2b3", "c2c3", "d2d3", "e2e3", "f2f3", "g2g3", "h2h3"})
    book += record(key, move, "1");
  write_file("tolvbook.w", book);
  bool compared = false;
  for (int attempt = 0; attempt < 5 && !compared; ++attempt) {
    const std::time_t before = std::time(nullptr);
    ASSERT_EQ(book_move(), 1);
    const int from = best_from, to = best_to;
    for (int i = 0; i < 20; ++i) ASSERT_EQ(book_move(), 1);
    if (std::time(nullptr) != before) continue;  // a second boundary fell in between
    EXPECT_EQ(best_from, from);
    EXPECT_EQ(best_to, to);
    compared = true;
  }
  EXPECT_TRUE(compared);
}

TEST_F(BookLookup, MissingBookEndsTheBookAtOnce) {
  write_file("tolvbook.b", record(key_line(), "e2e4", "9"));  // the other colour's book
  EXPECT_EQ(book_move(), 0);
  EXPECT_EQ(book_tries, 0);
}

TEST_F(BookLookup, CastlingRecordGivesTheEnginesCastleCode) {
  struct Case {
    int colour;
    const char* move;
    int code;
  } cases[] = {{1, "O-O", CASTLE_WK},
               {1, "O-O-O", CASTLE_WQ},
               {1, "oo", CASTLE_WK},
               {2, "O-O", CASTLE_BK},
               {2, "o-o-o", CASTLE_BQ}};
  for (const Case& c : cases) {
    start(c.colour);
    write_file(c.colour == 1 ? "tolvbook.w" : "tolvbook.b", record(key_line(), c.move, "3"));
    EXPECT_EQ(book_move(), 1) << c.move;
    EXPECT_EQ(best_from, c.code) << c.colour << " " << c.move;
    EXPECT_EQ(best_to, c.code) << c.colour << " " << c.move;
  }
}

TEST_F(BookLookup, BlackBookUsesTheTurnedBoardsKeyAndSquares) {
  start(2);
  // After 1. e4 with the engine playing Black: its reply e7e5 on the turned board.
  bd.board[84] = EMPTY;
  bd.board[64] = B_PAWN;
  write_file("tolvbook.b", record(key_line(), "e7e5", "4"));
  EXPECT_EQ(book_move(), 1);
  EXPECT_EQ(best_from, 34);  // e7 and e5 seen from the engine's side
  EXPECT_EQ(best_to, 54);
}

TEST_F(BookLookup, HugeWeightFillsTheListWithoutOverflow) {
  const std::string key = key_line();
  write_file("tolvbook.w", record(key, "e2e4", "1000000000000000000") +
                               record(key, "d2d4", "99999999999999999999999") +
                               record(key, "c2c4", "100000"));
  EXPECT_EQ(book_move(), 1);
  EXPECT_EQ(book_cand_count, BOOK_CANDIDATES);
  EXPECT_EQ(best_from, 35);
  EXPECT_EQ(book_cand_from[BOOK_CANDIDATES - 1], 35);

  write_file("tolvbook.w", record(key, "d2d4", "100000") + record(key, "e2e4", "100000"));
  EXPECT_EQ(book_move(), 1);
  EXPECT_EQ(book_cand_count, BOOK_CANDIDATES);
  EXPECT_EQ(book_cand_from[99999], 34);
  EXPECT_EQ(book_cand_from[100000], 35);
  add_book_candidate(21, 31);  // a full list takes no more
  EXPECT_EQ(book_cand_count, BOOK_CANDIDATES);
}

TEST_F(BookLookup, DamagedBookIsReadWithoutHarm) {
  const std::string key = key_line();
  // A record cut short at the end, a key line that is not a number, an over-long move line.
  write_file("tolvbook.w", record("garbage", "e2e4", "7") +
                               record(key, std::string(5000, 'e'), "3") + key + "\ne2e4\n");
  EXPECT_EQ(book_move(), 1);  // the 3 entries of the over-long line, which is no move
  EXPECT_EQ(book_cand_count, 3);
  EXPECT_EQ(best_from, 128);
  EXPECT_EQ(best_to, 128);
}

}  // namespace
}  // namespace tolvane
