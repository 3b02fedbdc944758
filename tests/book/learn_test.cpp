#include "book/learn.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "board/move_order.h"
#include "board/thread_board.h"
#include "book/file_fixture.h"
#include "core/state.h"
#include "support/run_program.h"

namespace tolvane {
namespace {

void clear_table() {
  for (int s = 0; s < LEARN_SLOTS; ++s) {
    learn_key[s] = HashKey{0, 0};
    learn_score[s] = learn_from[s] = learn_to[s] = learn_depth[s] = 0;
  }
}

// A table in which every slot differs from every other and from an empty slot.
void fill_pattern() {
  for (int s = 0; s < LEARN_SLOTS; ++s) {
    const std::uint32_t low = static_cast<std::uint32_t>(s) * 2654435761u;
    learn_key[s] = learn_key_of(low);
    learn_score[s] = s % 2 == 0 ? s : -s;
    learn_from[s] = 21 + s % 78;
    learn_to[s] = s % 5 == 0 ? CASTLE_WQ : 98 - s % 78;
    learn_depth[s] = s % 100;
  }
}

class LearnFile : public testing::InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    engine_colour = 1;
    clear_table();
  }
};

TEST_F(LearnFile, EmptyTableIsFortyThousandNineHundredSixtyZeroLines) {
  write_learn_file();
  const auto lines = testing::split_lines(read_file("learn.w"));
  ASSERT_EQ(lines.size(), 40960u);
  for (const auto& line : lines) ASSERT_EQ(line, "0");
  EXPECT_EQ(read_file("learn.w").back(), '\n');
}

TEST_F(LearnFile, RecordLinesAreKeyScoreFromToDepthInSlotOrder) {
  learn_key[0] = learn_key_of(0x80000001u);  // negative as a signed 32-bit number
  learn_score[0] = -250;
  learn_from[0] = 35;
  learn_to[0] = 55;
  learn_depth[0] = 7;
  learn_key[8191] = learn_key_of(123456789u);
  learn_score[8191] = 12;
  learn_from[8191] = learn_to[8191] = CASTLE_WK;
  learn_depth[8191] = 99;
  write_learn_file();
  const auto lines = testing::split_lines(read_file("learn.w"));
  ASSERT_EQ(lines.size(), 40960u);
  const std::vector<std::string> first(lines.begin(), lines.begin() + 6);
  EXPECT_EQ(first, (std::vector<std::string>{"-2147483647", "-250", "35", "55", "7", "0"}));
  const std::vector<std::string> last(lines.end() - 5, lines.end());
  EXPECT_EQ(last, (std::vector<std::string>{"123456789", "12", "129", "129", "99"}));
}

TEST_F(LearnFile, WriteThenReadGivesTheSameArrays) {
  fill_pattern();
  write_learn_file();
  clear_table();
  read_learn_file();
  int negative_keys = 0;
  for (int s = 0; s < LEARN_SLOTS; ++s) {
    const std::uint32_t low = static_cast<std::uint32_t>(s) * 2654435761u;
    ASSERT_EQ(learn_key[s].lo, low) << s;
    ASSERT_EQ(learn_key[s].hi, (low >> 31) != 0 ? 0xFFFFFFFFu : 0u) << s;
    negative_keys += (low >> 31) != 0;
    ASSERT_EQ(learn_score[s], s % 2 == 0 ? s : -s) << s;
    ASSERT_EQ(learn_from[s], 21 + s % 78) << s;
    ASSERT_EQ(learn_to[s], s % 5 == 0 ? CASTLE_WQ : 98 - s % 78) << s;
    ASSERT_EQ(learn_depth[s], s % 100) << s;
  }
  EXPECT_GT(negative_keys, 1000);
}

TEST_F(LearnFile, TheEngineColourChoosesTheFile) {
  engine_colour = 2;
  learn_score[3] = 77;
  write_learn_file();
  EXPECT_TRUE(exists("learn.b"));
  EXPECT_FALSE(exists("learn.w"));
  engine_colour = 1;
  ::testing::internal::CaptureStderr();
  read_learn_file();  // learn.w is missing: the table keeps what it held
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Couldn't read learn file\n");
  EXPECT_EQ(learn_score[3], 77);
  engine_colour = 2;
  learn_score[3] = 0;
  read_learn_file();
  EXPECT_EQ(learn_score[3], 77);
}

TEST_F(LearnFile, ShortOrDamagedFileFillsWhatItHoldsAndEmptiesTheRest) {
  fill_pattern();
  const std::string long_line(3000, '7');
  write_file("learn.w",
             "-5\n-40000\n35\n55\n4\n"  // score beyond the search's range
             "12abc\n  +30\nxyz\n" +
                 long_line +
                 "\n\n"                // junk reads as 0 or as its number
                 "99999999999\n5\r\n"  // a record cut short by the file's end
  );
  ::testing::internal::CaptureStderr();
  read_learn_file();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(learn_key[0], learn_key_of(0xFFFFFFFBu));
  EXPECT_EQ(learn_score[0], -32000);
  EXPECT_EQ(learn_from[0], 35);
  EXPECT_EQ(learn_to[0], 55);
  EXPECT_EQ(learn_depth[0], 4);
  EXPECT_EQ(learn_key[1], learn_key_of(12));
  EXPECT_EQ(learn_score[1], 30);
  EXPECT_EQ(learn_from[1], 0);
  EXPECT_EQ(learn_to[1], 2147483647);  // the 3000-digit line is one line, held at the int bound
  EXPECT_EQ(learn_depth[1], 0);
  for (int s = 2; s < LEARN_SLOTS; ++s) {
    ASSERT_EQ(learn_key[s], (HashKey{0, 0})) << s;
    ASSERT_EQ(learn_score[s] | learn_from[s] | learn_to[s] | learn_depth[s], 0) << s;
  }
}

TEST_F(LearnFile, UnusableFileIsReportedAndTheTableKept) {
  // A directory in the file's place cannot be written or read, even by a privileged user.
  ASSERT_EQ(mkdir("learn.w", 0755), 0);
  learn_score[10] = 5;
  ::testing::internal::CaptureStderr();
  write_learn_file();
  read_learn_file();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Couldn't write learn file\nCouldn't read learn file\n");
  EXPECT_EQ(learn_score[10], 5);
}

class LearnRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    clear_table();
    search_stop = 0;
    bd.ply = 1;
    bd.killer_from[1] = 35;
    bd.killer_to[1] = 55;
    bd.hash_key = HashKey{0x12345678u, 0x9ABCDEF0u};
  }
  void TearDown() override { bd.horizon = 0; }
  static int slot() { return learn_slot(bd.hash_key.lo); }
};

TEST_F(LearnRecord, SlotIsLowHalfPlusOneOnThirtyTwoBits) {
  EXPECT_EQ(learn_slot(0), 1);
  EXPECT_EQ(learn_slot(8191), 0);
  EXPECT_EQ(learn_slot(0xFFFFFFFFu), 0);
  EXPECT_EQ(learn_slot(0x12345678u), (0x12345678 + 1) & 8191);
}

TEST_F(LearnRecord, DepthIsHorizonLessOneOrNinetyNineWhenMated) {
  struct Case {
    int horizon, score, depth;
  } cases[] = {{6, 50, 5}, {4, -10000, 3}, {6, -10001, 99}, {20, -19986, 99}};
  for (const Case& c : cases) {
    bd.horizon = c.horizon;
    record_root_learning(c.score);
    EXPECT_EQ(learn_depth[slot()], c.depth) << c.horizon << " " << c.score;
    EXPECT_EQ(learn_score[slot()], c.score);
    EXPECT_EQ(learn_key[slot()], (HashKey{0x12345678u, 0}));
    EXPECT_EQ(learn_from[slot()], 35);
    EXPECT_EQ(learn_to[slot()], 55);
  }
}

TEST_F(LearnRecord, ShallowOrStoppedSearchRecordsNothing) {
  bd.horizon = 3;
  record_root_learning(40);
  bd.horizon = 9;
  search_stop = 1;
  record_root_learning(40);
  search_stop = 2;
  record_root_learning(40);
  search_stop = 0;
  EXPECT_EQ(learn_key[slot()], (HashKey{0, 0}));
  EXPECT_EQ(learn_score[slot()], 0);
  EXPECT_EQ(learn_depth[slot()], 0);
}

TEST_F(LearnRecord, RootWithoutBestMoveKeepsTheSlotsMove) {
  bd.horizon = 5;
  record_root_learning(10);
  bd.killer_from[1] = bd.killer_to[1] = 0;
  record_root_learning(-20);
  EXPECT_EQ(learn_score[slot()], -20);
  EXPECT_EQ(learn_from[slot()], 35);
  EXPECT_EQ(learn_to[slot()], 55);
}

TEST_F(LearnRecord, ProbeNeedsTheSameLowHalfAndEnoughDepth) {
  bd.horizon = 6;  // depth 5
  record_root_learning(75);
  int score = 0;
  EXPECT_TRUE(probe_learning(5, &score));
  EXPECT_EQ(score, 75);
  EXPECT_FALSE(probe_learning(6, &score));
  bd.hash_key.hi ^= 1;  // the high half of the position's key plays no part
  EXPECT_TRUE(probe_learning(1, &score));
  bd.hash_key.lo += 8192;  // same slot, other position
  EXPECT_FALSE(probe_learning(1, &score));
}

TEST_F(LearnRecord, MatedScoreAnswersEveryDepth) {
  bd.horizon = 4;
  record_root_learning(-10001);
  int score = 0;
  EXPECT_TRUE(probe_learning(60, &score));
  EXPECT_EQ(score, -10001);
}

class LearnRoundTrip : public LearnFile {};

TEST_F(LearnRoundTrip, NegativeLowHalfSurvivesTheFileAndIsFound) {
  search_stop = 0;
  bd.ply = 1;
  bd.horizon = 8;
  bd.killer_from[1] = 22;
  bd.killer_to[1] = 43;
  bd.hash_key = HashKey{0xFEDCBA98u, 0x01234567u};
  record_root_learning(-123);
  write_learn_file();
  const auto lines = testing::split_lines(read_file("learn.w"));
  const int s = learn_slot(0xFEDCBA98u);
  EXPECT_EQ(lines[s * 5], std::to_string(static_cast<std::int32_t>(0xFEDCBA98u)));
  clear_table();
  read_learn_file();
  EXPECT_EQ(learn_key[s], (HashKey{0xFEDCBA98u, 0xFFFFFFFFu}));
  int score = 0;
  EXPECT_TRUE(probe_learning(7, &score));
  EXPECT_EQ(score, -123);
  bd.horizon = 0;
}

TEST(LearnWindow, OpenForThirtyOneMovesAfterTheLastBookMove) {
  last_book_move = 3;
  move_count = 34;
  EXPECT_TRUE(learning_window_open());
  move_count = 35;
  EXPECT_FALSE(learning_window_open());
  last_book_move = 0;
  move_count = 0;
  EXPECT_TRUE(learning_window_open());
}

}  // namespace
}  // namespace tolvane
