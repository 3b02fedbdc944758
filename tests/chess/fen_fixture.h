// Test helper: a position read from a FEN that the test expects to be good.
#pragma once

#include <gtest/gtest.h>

#include "chess/fen.h"

namespace tolvane::chess {

inline Position parsed(const char* fen) {
  Position pos;
  EXPECT_EQ(read_fen(fen, pos), "") << fen;
  return pos;
}

}  // namespace tolvane::chess
