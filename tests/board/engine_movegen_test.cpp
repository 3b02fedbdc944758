#include "board/engine_movegen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/captures.h"
#include "board/setup.h"
#include "board/thread_board.h"
#include "search/ordering.h"
#include "support/position.h"
#include "support/squares.h"

namespace tolvane {
namespace {

using testing::block_moves;
using testing::GenMove;
using testing::place_pieces;

// Coordinate text of an internal square when the engine plays White.
std::string square_text(int s) {
  return {static_cast<char>('a' + s % 10 - 1), static_cast<char>('0' + s / 10 - 1)};
}

std::vector<int> targets_from(const std::vector<GenMove>& moves, int from) {
  std::vector<int> out;
  for (const GenMove& m : moves)
    if (m.from == from) out.push_back(m.to);
  return out;
}

bool visited_all_clear() {
  for (int mark : bd.gen_visited)
    if (mark != 0) return false;
  return true;
}

class MoveGenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::init_engine();
    clear_history();
    bd.ply = 2;
  }
};

TEST_F(MoveGenTest, StartPositionMovesInListAndDirectionOrder) {
  testing::set_position(testing::START_FEN, 1);
  bd.ply = 0;
  gen_white_moves();
  EXPECT_EQ(bd.move_top, 19);
  EXPECT_EQ(bd.white_takes_king, 0);
  std::vector<std::string> texts;
  for (const GenMove& m : block_moves(bd.move_top))
    texts.push_back(square_text(m.from) + square_text(m.to));
  const std::vector<std::string> expected = {"h2h3", "h2h4", "g2g3", "g2g4", "f2f3", "f2f4", "e2e3",
                                             "e2e4", "d2d3", "d2d4", "c2c3", "c2c4", "b2b3", "b2b4",
                                             "a2a3", "a2a4", "g1f3", "g1h3", "b1a3", "b1c3"};
  EXPECT_EQ(texts, expected);
  EXPECT_TRUE(visited_all_clear());

  // The opponent's twenty, walked from its own back ranks (list order 21 upward).
  gen_black_moves();
  EXPECT_EQ(bd.black_move_top, 19);
  EXPECT_EQ(block_moves(bd.black_move_top).front(), (GenMove{81, 71, 0}));
  EXPECT_EQ(block_moves(bd.black_move_top).back(), (GenMove{97, 76, 0}));
}

TEST_F(MoveGenTest, StartPositionTurnedForEngineAsBlack) {
  testing::set_position(testing::START_FEN, 2);
  gen_white_moves();
  EXPECT_EQ(bd.move_top, bd.ply * 128 + 19);
  gen_black_moves();
  EXPECT_EQ(bd.black_move_top, bd.ply * 128 + 19);
}

// Pawn steps of one pawn, in the full pass and in the quiet pass of its side.
TEST_F(MoveGenTest, PawnDoubleSteps) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> pieces;
    Side side;
    int from;
    std::vector<int> targets;
  };
  const Case cases[] = {
      {"free White double step", {{35, W_PAWN}}, White, 35, {45, 55}},
      {"Black pawn left of the target", {{35, W_PAWN}, {54, B_PAWN}}, White, 35, {45}},
      {"Black pawn right of the target", {{35, W_PAWN}, {56, B_PAWN}}, White, 35, {45}},
      {"a Black knight beside does not restrict",
       {{35, W_PAWN}, {54, B_KNIGHT}},
       White,
       35,
       {45, 55}},
      {"White target occupied", {{35, W_PAWN}, {55, B_ROOK}}, White, 35, {45}},
      {"White single step blocked", {{35, W_PAWN}, {45, W_KNIGHT}}, White, 35, {}},
      {"White pawn off its second rank", {{45, W_PAWN}}, White, 45, {55}},
      {"Black steps past a White pawn beside", {{84, B_PAWN}, {63, W_PAWN}}, Black, 84, {74, 64}},
      {"Black single step blocked: no jump", {{84, B_PAWN}, {74, W_KNIGHT}}, Black, 84, {}},
      {"Black target occupied", {{84, B_PAWN}, {64, W_KNIGHT}}, Black, 84, {74}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::pair<int, int>> pieces(c.pieces);
    pieces.push_back({21, W_KING});
    pieces.push_back({98, B_KING});
    testing::set_position("8/8/8/8/8/8/8/8", 1);
    for (const auto& [sq, code] : pieces) bd.board[sq] = code;
    rebuild_piece_lists();
    if (c.side == White) {
      gen_white_moves();
      EXPECT_EQ(targets_from(block_moves(bd.move_top), c.from), c.targets);
      gen_white_quiet();
      EXPECT_EQ(targets_from(block_moves(bd.move_top), c.from), c.targets);
    } else {
      gen_black_moves();
      EXPECT_EQ(targets_from(block_moves(bd.black_move_top), c.from), c.targets);
      gen_black_quiet();
      EXPECT_EQ(targets_from(block_moves(bd.black_move_top), c.from), c.targets);
    }
  }
}

TEST_F(MoveGenTest, KingCaptureFlagsAndEndsThePassAfterThatPiece) {
  // White knight on 76 reaches the Black king on 95 with its fifth jump (+19); the rook and
  // king behind it in the list are not generated.
  place_pieces({{76, W_KNIGHT}, {28, W_KING}, {21, W_ROOK}, {95, B_KING}});
  gen_white_moves();
  EXPECT_EQ(bd.white_takes_king, 1);
  const std::vector<int> knight = {84, 68, 88, 64, 57, 97, 55};
  EXPECT_EQ(targets_from(block_moves(bd.move_top), 76), knight);
  EXPECT_EQ(bd.move_top, bd.ply * 128 + 6);  // only the knight's moves
  EXPECT_TRUE(visited_all_clear());

  // The mirror: a Black knight on 45 reaches the White king on 26 (-19).
  place_pieces({{45, B_KNIGHT}, {91, B_ROOK}, {98, B_KING}, {26, W_KING}});
  gen_black_moves();
  EXPECT_EQ(bd.black_takes_king, 1);
  for (const GenMove& m : block_moves(bd.black_move_top)) {
    EXPECT_EQ(m.from, 45);
    EXPECT_NE(m.to, 26);
  }
  EXPECT_TRUE(visited_all_clear());

  // The next pass clears the flag itself.
  place_pieces({{25, W_KING}, {95, B_KING}});
  bd.white_takes_king = 1;
  gen_white_moves();
  EXPECT_EQ(bd.white_takes_king, 0);
}

TEST_F(MoveGenTest, StaleAndDoubledListEntries) {
  // Rook on 21 and king on 25; a Black pawn now stands on a stale White entry 44, and the
  // rook's square is listed twice.
  place_pieces({{21, W_ROOK}, {25, W_KING}, {95, B_KING}, {44, B_PAWN}});
  gen_white_moves();
  const int clean_count = bd.move_top - bd.ply * 128 + 1;
  const std::vector<int> rook = targets_from(block_moves(bd.move_top), 21);
  ASSERT_EQ(rook.size(), 10u);  // a-file up to 91, then 22..24

  bd.white_pieces[0] = 21;
  bd.white_pieces[1] = 44;
  bd.white_pieces[2] = 25;
  bd.white_pieces[3] = 21;
  bd.white_pieces[4] = -1;
  bd.white_pieces_end = bd.white_pieces + 4;
  gen_white_moves();
  const std::vector<GenMove> moves = block_moves(bd.move_top);
  EXPECT_EQ(static_cast<int>(moves.size()), clean_count);
  EXPECT_EQ(targets_from(moves, 21), rook);
  EXPECT_TRUE(targets_from(moves, 44).empty());
  EXPECT_TRUE(visited_all_clear());

  // The same for Black: the pawn's list entry is stale after a White piece took its square.
  bd.board[44] = W_KNIGHT;
  gen_black_moves();
  EXPECT_TRUE(targets_from(block_moves(bd.black_move_top), 44).empty());
}

TEST_F(MoveGenTest, QuietMovesScoreByHistoryAndCapturesByCaptureTable) {
  place_pieces({{44, W_ROOK}, {47, B_KNIGHT}, {21, W_KING}, {98, B_KING}});
  bd.history[44 * 128 + 54] = 321;
  bd.history[47 * 128 + 66] = 55;
  gen_white_moves();
  const std::vector<GenMove> moves = block_moves(bd.move_top);
  // Rook: up the file (54..94), then right (45, 46, capture 47), left, down.
  ASSERT_GE(moves.size(), 8u);
  EXPECT_EQ(moves[0], (GenMove{44, 54, 321}));
  EXPECT_EQ(moves[1], (GenMove{44, 64, 0}));
  EXPECT_EQ(moves[5], (GenMove{44, 45, 0}));
  EXPECT_EQ(moves[7], (GenMove{44, 47, 23600}));
  // Black knight: +8, -12, +19, -19, +21, -21 land on the board; -8 and +12 on the border.
  gen_black_moves();
  const std::vector<GenMove> black = block_moves(bd.black_move_top);
  EXPECT_EQ(targets_from(black, 47), (std::vector<int>{55, 35, 66, 28, 68, 26}));
  EXPECT_EQ(black[2], (GenMove{47, 66, 55}));
}

// The full pass is exactly the capture pass and the quiet pass interleaved: captures keep
// their capture scores, promotion steps move to the capture pass with the fixed score, and
// every other quiet move keeps its history score.
TEST_F(MoveGenTest, FullPassSplitsIntoCapturesAndQuietMoves) {
  const char* positions[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
      "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
  };
  for (int i = 0; i < HISTORY_ROWS * 128; ++i) bd.history[i] = (i * 37) % 5000;
  for (const char* fen : positions) {
    for (int colour : {1, 2}) {
      SCOPED_TRACE(std::string(fen) + (colour == 1 ? " engine White" : " engine Black"));
      ASSERT_TRUE(testing::set_position(fen, colour));
      for (Side side : {White, Black}) {
        const Piece enemy = side == White ? BLACK_BIT : WHITE_BIT;
        const Piece pawn = side == White ? W_PAWN : B_PAWN;
        auto promotes = [&](const GenMove& m) {
          return bd.board[m.from] == pawn && bd.board[m.to] == EMPTY &&
                 (side == White ? m.to > 90 : m.to < 31);
        };
        side == White ? gen_white_moves() : gen_black_moves();
        ASSERT_EQ(side == White ? bd.white_takes_king : bd.black_takes_king, 0);
        const std::vector<GenMove> full =
            block_moves(side == White ? bd.move_top : bd.black_move_top);
        std::vector<GenMove> caps, quiet;
        for (GenMove m : full) {
          if (bd.board[m.to] & enemy) {
            EXPECT_EQ(m.score, capture_score[bd.board[m.from] * 32 + bd.board[m.to]]);
            caps.push_back(m);
          } else if (promotes(m)) {
            m.score = PROMOTION_SCORE;
            caps.push_back(m);
          } else {
            EXPECT_EQ(m.score, bd.history[m.from * 128 + m.to]);
            quiet.push_back(m);
          }
        }
        side == White ? gen_white_captures() : gen_black_captures();
        EXPECT_EQ(block_moves(side == White ? bd.move_top : bd.black_move_top), caps);
        side == White ? gen_white_quiet() : gen_black_quiet();
        EXPECT_EQ(block_moves(side == White ? bd.move_top : bd.black_move_top), quiet);
        EXPECT_TRUE(visited_all_clear());
      }
    }
  }
}

TEST_F(MoveGenTest, SinglePieceGeneratorsAppendAtTheCounter) {
  testing::set_position(testing::START_FEN, 1);
  bd.gen_from = 27;
  bd.move_top = bd.ply * 128;
  gen_white_knight();
  EXPECT_EQ(bd.move_top, bd.ply * 128 + 2);  // one past the last move
  bd.gen_from = 22;
  gen_white_piece();
  EXPECT_EQ(bd.move_top, bd.ply * 128 + 4);
  EXPECT_EQ(block_moves(bd.move_top - 1),
            (std::vector<GenMove>{{27, 46, 0}, {27, 48, 0}, {22, 41, 0}, {22, 43, 0}}));

  // The dispatchers generate nothing for an empty square or the other side's piece.
  bd.black_move_top = bd.ply * 128;
  for (int s : {27, 55}) {
    bd.gen_from = s;
    gen_black_piece();
    quiet_black_piece();
  }
  EXPECT_EQ(bd.black_move_top, bd.ply * 128);

  // Quiet generators of pawns on the rank before promotion add nothing.
  place_pieces({{83, W_PAWN}, {36, B_PAWN}, {21, W_KING}, {98, B_KING}});
  bd.move_top = bd.ply * 128;
  bd.gen_from = 83;
  quiet_white_pawn();
  EXPECT_EQ(bd.move_top, bd.ply * 128);
  bd.black_move_top = bd.ply * 128;
  bd.gen_from = 36;
  quiet_black_pawn();
  EXPECT_EQ(bd.black_move_top, bd.ply * 128);
}

TEST_F(MoveGenTest, PassWithoutMovesLeavesCounterBelowTheBlock) {
  // Black's only listed piece was captured: its entry is stale and generates nothing.
  place_pieces({{25, W_KING}, {44, W_KNIGHT}, {95, B_KING}, {63, B_ROOK}});
  bd.black_pieces[0] = 44;
  bd.black_pieces[1] = -1;
  bd.black_pieces_end = bd.black_pieces + 1;
  gen_black_moves();
  EXPECT_EQ(bd.black_move_top, bd.ply * 128 - 1);
  gen_black_quiet();
  EXPECT_EQ(bd.black_move_top, bd.ply * 128 - 1);
}

// A side with more moves than a block keeps: the counter stops inside the block, the next
// ply's block is untouched, and a king capture found afterwards still raises the flag.
TEST_F(MoveGenTest, OverfullPassStaysInsideItsBlock) {
  place_pieces({{92, W_QUEEN},
                {93, W_QUEEN},
                {94, W_QUEEN},
                {95, W_QUEEN},
                {96, W_QUEEN},
                {97, W_QUEEN},
                {61, W_QUEEN},
                {62, W_QUEEN},
                {63, W_QUEEN},
                {65, W_QUEEN},
                {66, W_QUEEN},
                {67, W_QUEEN},
                {21, W_ROOK},
                {28, B_KING},
                {51, W_KING}});
  const int next = (bd.ply + 1) * 128;
  for (int i = next; i < next + 128; ++i) bd.move_score[i] = bd.move_from[i] = bd.move_to[i] = -7;
  gen_white_moves();
  EXPECT_EQ(bd.white_takes_king, 1);  // the rook on 21, last in the list, sees the king on 28
  EXPECT_EQ(bd.move_top, bd.ply * 128 + BLOCK_MOVES - 1);
  for (int i = next; i < next + 128; ++i) {
    ASSERT_EQ(bd.move_from[i], -7);
    ASSERT_EQ(bd.move_to[i], -7);
    ASSERT_EQ(bd.move_score[i], -7);
  }
  gen_white_quiet();
  EXPECT_EQ(bd.move_top, bd.ply * 128 + BLOCK_MOVES - 1);
  EXPECT_EQ(bd.move_score[next], -7);
}

}  // namespace
}  // namespace tolvane
