#include "protocol/uci/uci_output.h"

#include <gtest/gtest.h>

#include <string>

#include "chess/real_move_text.h"

namespace tolvane {
namespace {

// A pawn is 105 of the engine's units; halves round away from zero.
TEST(UciOutput, CentipawnsRoundToTheNearest) {
  const int cases[][2] = {{0, 0},   {105, 100}, {-105, -100}, {1, 1},
                          {-1, -1}, {21, 20},   {-21, -20},   {52, 50},
                          {63, 60}, {-63, -60}, {210, 200},   {7999, 7618}};
  for (const auto& c : cases) EXPECT_EQ(centipawns(c[0]), c[1]) << c[0];
}

TEST(UciOutput, InfoAndBestmoveLines) {
  ThinkingReport r;
  r.depth = 7;
  r.score = -210;
  r.time_ms = 250;
  r.nodes = 100000;
  chess::Position pos = chess::start_position();
  ASSERT_EQ(chess::read_move(pos, "e2e4", r.line[0]), "");
  chess::make_move(pos, r.line[0]);
  ASSERT_EQ(chess::read_move(pos, "e7e5", r.line[1]), "");
  r.line_length = 2;
  r.seldepth = 15;
  r.hashfull = 48;
  char text[INFO_LINE_SIZE];
  uci_info_line(r, text);
  EXPECT_STREQ(text,
               "info depth 7 seldepth 15 score cp -200 time 250 nodes 100000 nps 400000 hashfull 48 "
               "pv e2e4 e7e5");
  r.mate = -3;
  r.time_ms = 0;
  r.line_length = 0;
  r.multipv = 2;
  uci_info_line(r, text);
  EXPECT_STREQ(text,
               "info depth 7 seldepth 15 multipv 2 score mate -3 time 0 nodes 100000 nps 100000000 "
               "hashfull 48");
  char current[CURRENT_MOVE_LINE_SIZE];
  uci_current_move_line(9, r.line[1], 31, current);
  EXPECT_STREQ(current, "info depth 9 currmove e7e5 currmovenumber 31");

  SearchAnswer a;
  EXPECT_EQ(uci_bestmove_line(a), "bestmove 0000");
  a.has_move = true;
  a.best = r.line[0];
  EXPECT_EQ(uci_bestmove_line(a), "bestmove e2e4");
  a.has_ponder = true;
  a.ponder = r.line[1];
  EXPECT_EQ(uci_bestmove_line(a), "bestmove e2e4 ponder e7e5");
}

}  // namespace
}  // namespace tolvane
