#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/thread_board.h"
#include "book/book_lookup.h"
#include "core/state.h"
#include "engine_game/engine_move_text.h"
#include "hash/keys.h"
#include "support/position.h"
#include "support/run_program.h"

namespace tolvane {
namespace {

struct Record {
  long key;
  std::string move;
  long weight;
  bool operator==(const Record&) const = default;
};

std::vector<Record> read_book(const std::string& path) {
  std::ifstream in(path);
  std::vector<Record> out;
  std::string key, move, weight;
  while (std::getline(in, key) && std::getline(in, move) && std::getline(in, weight))
    out.push_back({std::stol(key), move, std::stol(weight)});
  return out;
}

// Low half of the engine's key for a real position with the engine playing `colour`.
long key_of(const char* fen, int colour) {
  EXPECT_TRUE(testing::set_position(fen, colour)) << fen;
  compute_hash_keys();
  return static_cast<std::int32_t>(bd.hash_key.lo);
}

testing::RunResult make_book(const std::string& dir, const std::string& list) {
  testing::write_file(dir + "/list.txt", list);
  return testing::run_program(TOLVANE_MAKEBOOK_BIN, {"list.txt", "."}, "", dir, 20);
}

constexpr const char* AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR";
constexpr const char* AFTER_E4_E5 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR";
constexpr const char* AFTER_D4_D5 = "rnbqkbnr/ppp1pppp/8/3p4/3P4/8/PPP1PPPP/RNBQKBNR";
constexpr const char* AFTER_D4 = "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR";

TEST(MakeBook, RecordsTheEnginesTurnsForEachColourWithSummedWeights) {
  const std::string dir = testing::make_temp_dir();
  const auto r = make_book(dir,
                           "# comment row\n"
                           "6 e2e4 e7e5 g1f3   # trailing comment\n"
                           "\n"
                           "3 e2e4 c7c5\n"
                           "3 d2d4 d7d5 c2c4\n");
  ASSERT_EQ(r.status, 0) << r.err;

  const long start = key_of(testing::START_FEN, 1);
  const std::vector<Record> white = {
      {start, "e2e4", 9},
      {key_of(AFTER_E4_E5, 1), "g1f3", 6},
      {start, "d2d4", 3},
      {key_of(AFTER_D4_D5, 1), "c2c4", 3},
  };
  EXPECT_EQ(read_book(dir + "/tolvbook.w"), white);

  // With the engine playing Black the keys are those of the turned board.
  const std::vector<Record> black = {
      {key_of(AFTER_E4, 2), "e7e5", 6},
      {key_of(AFTER_E4, 2), "c7c5", 3},
      {key_of(AFTER_D4, 2), "d7d5", 3},
  };
  EXPECT_EQ(read_book(dir + "/tolvbook.b"), black);
  EXPECT_NE(key_of(AFTER_E4, 1), key_of(AFTER_E4, 2));
}

TEST(MakeBook, CastlingIsWrittenInTheFormTheMoveReaderTurnsIntoTheEnginesCastling) {
  const std::string dir = testing::make_temp_dir();
  const auto r = make_book(dir,
                           "3 e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1g1 g8f6 f1e1 e8g8\n"
                           "3 d2d4 d7d5 b1c3 b8c6 c1f4 c8f5 d1d2 d8d7 e1c1 e8c8\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto white = read_book(dir + "/tolvbook.w");
  const auto black = read_book(dir + "/tolvbook.b");
  ASSERT_EQ(white.size(), 10u);
  ASSERT_EQ(black.size(), 10u);
  EXPECT_EQ(white[3].move, "OO");
  EXPECT_EQ(white[4].move, "f1e1");  // the rook castling brought to f1
  EXPECT_EQ(black[4].move, "OO");
  EXPECT_EQ(white[9].move, "OOO");
  EXPECT_EQ(black[9].move, "OOO");
  EXPECT_EQ(white[3].key, key_of("r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R", 1));
  EXPECT_EQ(black[4].key, key_of("r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQR1K1", 2));
}

TEST(MakeBook, RefusesABadRowAndWritesNoBook) {
  const struct {
    const char* row;
    const char* why;
  } cases[] = {
      {"5 e2e5\n", "not a move the generator gives"},
      {"5 e2e4 e7e5 d1h5 f7f6\n", "leaves the king in check"},
      // The engine never double-steps beside an opponent's pawn (there is no en passant).
      {"5 e2e4 d7d5 e4e5 f7f5\n", "not a move the generator gives"},
      {"5 e2e4 e7e5 e1g1\n", "castling is not possible here"},
      {"5 e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 h1g1 f8c5 g1h1 e8g8 e1g1\n", "the right is gone"},
      {"5 d2d4 e7e5 d4e5 d8e7 b1c3 e8d8 c1f4 d8e8 d1d2 e8c8\n", "not a move of the opponent's"},
      {"5 e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 d2d3 c5f2 e1g1\n", "castling is not possible here"},
      // The opponent keeps no rights; the engine playing Black loses its own by a king move.
      {"5 e2e4 e7e5 g1f3 g8f6 f1c4 f8c5 e1g1 e8e7 d2d3 e7e8 c1g5 e8g8\n",
       "e8g8 (engine playing Black): the right is gone"},
      {"5 e2e4 e7e5x\n", "is not a move in coordinates"},
      {"0 e2e4\n", "must begin with a weight"},
      {"x e2e4\n", "must begin with a weight"},
      {"7\n", "no moves after the weight"},
  };
  for (const auto& c : cases) {
    const std::string dir = testing::make_temp_dir();
    const auto r = make_book(dir, std::string("3 c2c4\n") + c.row);
    EXPECT_EQ(r.status, 1) << c.row;
    EXPECT_NE(r.err.find("list.txt:2:"), std::string::npos) << c.row << r.err;
    EXPECT_NE(r.err.find(c.why), std::string::npos) << c.row << r.err;
    EXPECT_FALSE(std::ifstream(dir + "/tolvbook.w").good()) << c.row;
    EXPECT_FALSE(std::ifstream(dir + "/tolvbook.b").good()) << c.row;
  }
  const auto missing = testing::run_program(TOLVANE_MAKEBOOK_BIN, {"no-such-list.txt"}, "",
                                            testing::make_temp_dir());
  EXPECT_EQ(missing.status, 1);
}

// The book built from the shipped list of openings.
TEST(MakeBook, ShippedBookVariesTheFirstMovesAndKeepsEveryPositionInBook) {
  const auto white = read_book(std::string(TOLVANE_BOOK_DIR) + "/tolvbook.w");
  const auto black = read_book(std::string(TOLVANE_BOOK_DIR) + "/tolvbook.b");
  ASSERT_GT(white.size(), 200u);
  ASSERT_GT(black.size(), 200u);

  const long start = key_of(testing::START_FEN, 1);
  std::set<std::string> first_moves;
  for (const Record& r : white)
    if (r.key == start) first_moves.insert(r.move);
  EXPECT_GE(first_moves.size(), 5u);

  std::set<std::string> replies_to_e4, replies_to_d4;
  for (const Record& r : black) {
    if (r.key == key_of(AFTER_E4, 2)) replies_to_e4.insert(r.move);
    if (r.key == key_of(AFTER_D4, 2)) replies_to_d4.insert(r.move);
  }
  EXPECT_GE(replies_to_e4.size(), 5u);
  EXPECT_GE(replies_to_d4.size(), 3u);

  // A position whose moves weigh less than 3 in all would count as out of book.
  for (const auto* book : {&white, &black}) {
    std::map<long, long> total;
    for (const Record& r : *book) total[r.key] += r.weight;
    for (const auto& [key, weight] : total) EXPECT_GE(weight, 3) << key;
  }
}

// The engine's own book lookup, run in the directory of the built book, for positions of the
// shipped lines: plain moves come back as listed, castling as the engine's castle codes.
TEST(MakeBook, EngineLookupFindsTheShippedBooksMoves) {
  struct InBookDir {  // the lookup reads the book from the working directory
    std::filesystem::path before = std::filesystem::current_path();
    InBookDir() { std::filesystem::current_path(TOLVANE_BOOK_DIR); }
    ~InBookDir() { std::filesystem::current_path(before); }
  } in_book_dir;
  struct {
    const char* fen;
    int colour;
    std::set<std::string> moves;  // the listed moves of the position
    int castle_code;              // the only listed move is this castling, or 0
  } cases[] = {
      {testing::START_FEN, 1, {"e2e4", "d2d4", "c2c4", "g1f3", "f2f4", "b2b3"}, 0},
      {AFTER_E4, 2, {"e7e5", "c7c5", "e7e6", "c7c6", "d7d5", "g8f6", "d7d6", "g7g6"}, 0},
      // Every Spanish line with 4.Ba4 Nf6 castles next; so does the closed line after 8.c3.
      {"r1bqkb1r/1ppp1ppp/p1n2n2/4p3/B3P3/5N2/PPPP1PPP/RNBQK2R", 1, {}, CASTLE_WK},
      {"r1bqk2r/2p1bppp/p1np1n2/1p2p3/4P3/1BP2N2/PP1P1PPP/RNBQR1K1", 2, {}, CASTLE_BK},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(testing::set_position(c.fen, c.colour));
    book_tries = 2;
    ASSERT_EQ(book_move(), 1) << c.fen;
    if (c.castle_code != 0) {
      EXPECT_EQ(best_from, c.castle_code) << c.fen;
      EXPECT_EQ(best_to, c.castle_code) << c.fen;
    } else {
      EXPECT_TRUE(c.moves.count(move_text(best_from, best_to)))
          << c.fen << " drew " << move_text(best_from, best_to);
    }
  }
}

}  // namespace
}  // namespace tolvane
