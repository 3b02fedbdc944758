#include "protocol/uci/uci_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "chess/fen.h"
#include "chess/real_move_text.h"

namespace tolvane {
namespace {

TEST(UciCommands, WordsAreSplitOnAnyBlank) {
  const std::string line = "  go\twtime  100 \r";
  const auto w = uci_words(line);
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[0], "go");
  EXPECT_EQ(w[1], "wtime");
  EXPECT_EQ(w[2], "100");
  EXPECT_TRUE(uci_words(" \t ").empty());
}

// The clock of the side to move is the engine's; keywords with unreadable numbers are left
// out without taking their neighbours with them.
TEST(UciCommands, GoLimitsForTheSideToMove) {
  struct Case {
    const char* line;
    chess::Color side;
    long long time, increment, move_time, nodes;
    int moves_to_go, depth;
    bool infinite = false, ponder = false;
  } cases[] = {
      {"go wtime 60000 btime 30000 winc 1000 binc 500", chess::WHITE, 60000, 1000, 0, 0, 0, 0},
      {"go wtime 60000 btime 30000 winc 1000 binc 500", chess::BLACK, 30000, 500, 0, 0, 0, 0},
      // Nothing for the side to move: a fixed move time, unless bare or infinite.
      {"go btime 5000 movestogo 20", chess::WHITE, -1, 0, GO_WITHOUT_LIMIT_MS, 0, 20, 0},
      {"go winc 100 binc 100", chess::BLACK, -1, 100, GO_WITHOUT_LIMIT_MS, 0, 0, 0},
      {"go searchmoves e7e5", chess::BLACK, -1, 0, GO_WITHOUT_LIMIT_MS, 0, 0, 0},
      {"go ponder", chess::WHITE, -1, 0, GO_WITHOUT_LIMIT_MS, 0, 0, 0, false, true},
      {"go infinite btime 5000", chess::WHITE, -1, 0, 0, 0, 0, 0, true},
      {"go", chess::WHITE, -1, 0, 0, 0, 0, 0},
      {"go wtime x", chess::WHITE, -1, 0, 0, 0, 0, 0},
      {"go wtime -200 btime 100", chess::WHITE, 0, 0, 0, 0, 0, 0},
      {"go movetime 2500", chess::BLACK, -1, 0, 2500, 0, 0, 0},
      {"go movetime 0", chess::BLACK, -1, 0, 1, 0, 0, 0},
      {"go depth 7 nodes 100000", chess::WHITE, -1, 0, 0, 100000, 0, 7},
      {"go depth x nodes 5", chess::WHITE, -1, 0, 0, 5, 0, 0},
      {"go depth", chess::WHITE, -1, 0, 0, 0, 0, 0},
      {"go infinite", chess::WHITE, -1, 0, 0, 0, 0, 0, true},
      {"go ponder wtime 1000 btime 2000", chess::BLACK, 2000, 0, 0, 0, 0, 0, false, true},
      {"go searchmoves e2e4 depth 3", chess::WHITE, -1, 0, 0, 0, 0, 3},
      {"go searchmoves e2e5 depth 3", chess::WHITE, -1, 0, 0, 0, 0, 3},
  };
  const chess::Position start = chess::start_position();
  chess::Position after = start;
  chess::Move m;
  ASSERT_EQ(chess::read_move(after, "e2e4", m), "");
  chess::make_move(after, m);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const SearchLimits l = read_go(uci_words(c.line), c.side == chess::WHITE ? start : after);
    EXPECT_EQ(l.time_ms, c.time);
    EXPECT_EQ(l.increment_ms, c.increment);
    EXPECT_EQ(l.move_time_ms, c.move_time);
    EXPECT_EQ(l.nodes, c.nodes);
    EXPECT_EQ(l.moves_to_go, c.moves_to_go);
    EXPECT_EQ(l.depth, c.depth);
    EXPECT_EQ(l.infinite, c.infinite);
    EXPECT_EQ(l.ponder, c.ponder);
  }
  // searchmoves takes the legal moves that follow it, in either spelling of castling.
  chess::Position castling = start;
  ASSERT_EQ(chess::read_fen("4k3/8/8/8/8/8/8/4K2R w K - 0 1", castling), "");
  const SearchLimits l =
      read_go(uci_words("go searchmoves e1g1 O-O h1h8 e1e2 wtime 100"), castling);
  ASSERT_EQ(l.search_moves.size(), 4u);
  EXPECT_EQ(chess::move_text(l.search_moves[0]), "e1g1");
  EXPECT_EQ(l.search_moves[0], l.search_moves[1]);
  EXPECT_EQ(chess::move_text(l.search_moves[3]), "e1e2");
  EXPECT_EQ(l.time_ms, 100);
  EXPECT_TRUE(read_go(uci_words("go searchmoves e1c1 depth 2"), castling).search_moves.empty());
  // A word shaped as a move but not legal is left out and named; the list goes on after it.
  std::string refused;
  const SearchLimits kept =
      read_go(uci_words("go searchmoves e2e5 e2e4 O-O a7a6 d2d4 depth 2"), start, &refused);
  ASSERT_EQ(kept.search_moves.size(), 2u);
  EXPECT_EQ(chess::move_text(kept.search_moves[0]), "e2e4");
  EXPECT_EQ(chess::move_text(kept.search_moves[1]), "d2d4");
  EXPECT_EQ(kept.depth, 2);
  EXPECT_EQ(refused, "e2e5 O-O a7a6");
}

TEST(UciCommands, PositionKeepsTheLastGoodOneAndStopsAtABadMove) {
  chess::Game game;
  EXPECT_EQ(read_position(uci_words("position startpos moves e2e4 e7e5"), game), "");
  ASSERT_EQ(game.moves().size(), 2u);
  const chess::Position before = game.position();
  // Positions that cannot be read change nothing.
  for (const char* bad : {"position", "position fen", "position fen 8/8/8 w - -",
                          "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1 moves",
                          "position somewhere moves e2e4"}) {
    SCOPED_TRACE(bad);
    EXPECT_NE(read_position(uci_words(bad), game), "");
    EXPECT_EQ(game.position(), before);
  }
  // The moves up to the first that is not legal are played; the fault names it.
  const std::string fault =
      read_position(uci_words("position startpos moves d2d4 d2d4 g1f3"), game);
  EXPECT_NE(fault.find("d2d4"), std::string::npos) << fault;
  ASSERT_EQ(game.moves().size(), 1u);
  EXPECT_EQ(chess::move_text(game.moves()[0]), "d2d4");
  // A FEN of six fields with moves after it, en passant and an under-promotion among them.
  EXPECT_EQ(read_position(uci_words("position fen 4k3/1P6/8/3pP3/8/8/8/4K3 w - d6 0 1 moves "
                                    "e5d6 e8f7 b7b8n"),
                          game),
            "");
  EXPECT_EQ(chess::write_fen(game.position()), "1N6/5k2/3P4/8/8/8/8/4K3 b - - 0 2");
}

TEST(UciCommands, SetoptionNamesAndValuesOfSeveralWords) {
  UciSetting s;
  ASSERT_TRUE(read_setoption(uci_words("setoption name Clear Hash"), s));
  EXPECT_EQ(s.name, "Clear Hash");
  EXPECT_EQ(s.value, "");
  ASSERT_TRUE(read_setoption(uci_words("setoption name OwnBook value  false"), s));
  EXPECT_EQ(s.name, "OwnBook");
  EXPECT_EQ(s.value, "false");
  ASSERT_TRUE(read_setoption(uci_words("setoption name Book File value my book.bin"), s));
  EXPECT_EQ(s.name, "Book File");
  EXPECT_EQ(s.value, "my book.bin");
  for (const char* bad :
       {"setoption", "setoption name", "setoption OwnBook value true", "setoption name value 3"})
    EXPECT_FALSE(read_setoption(uci_words(bad), s)) << bad;
  EXPECT_TRUE(same_text("ownbook", "OwnBook"));
  EXPECT_FALSE(same_text("OwnBook", "OwnBooks"));
}

}  // namespace
}  // namespace tolvane
