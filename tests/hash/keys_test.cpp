#include "hash/keys.h"

#include <gtest/gtest.h>

#include "board/thread_board.h"
#include "core/state.h"
#include "support/position.h"

namespace tolvane {
namespace {

TEST(KeyGenerator, FirstWordsAndPieceKeys) {
  // A fresh generator's first two words are the low and high half of the first key drawn.
  testing::init_engine();
  EXPECT_EQ(piece_key(W_ROOK, 21).lo, 0x039B11BFu);
  EXPECT_EQ(piece_key(W_ROOK, 21).hi, 0x4890D6A4u);
  // Keys exist only for the twelve piece codes.
  for (int code = 0; code < 23; ++code) {
    const bool piece = (code >= 9 && code <= 14) || (code >= 17 && code <= 22);
    for (int s = 21; s <= 98; ++s) {
      const bool zero = piece_key(code, s) == HashKey{0, 0};
      EXPECT_EQ(zero, !piece) << "code " << code << " square " << s;
    }
  }
}

// Book and learning files hold key values, so the order of the 1872 draws is part of their
// format: codes 9..14 then 17..22, squares 21..98 within each code, low half first.
TEST(KeyGenerator, DrawOrderFixesEveryKey) {
  testing::init_engine();
  struct Case {
    Piece code;
    Square square;
    std::uint32_t lo, hi;
  };
  const Case cases[] = {
      {W_KING, 25, 0x2821286Fu, 0x3AA8D5C9u},  // inside the White codes
      {W_PAWN, 98, 0xBB000784u, 0x65FDC8CFu},  // the last White key
      {B_PAWN, 21, 0x048583C8u, 0x3413B92Fu},  // Black's keys follow at once
      {B_KING, 95, 0x133D0B62u, 0x7FBC102Au},
      {B_KING, 98, 0xF80B737Fu, 0x548BB4B2u},  // the last two draws
  };
  for (const Case& c : cases) {
    EXPECT_EQ(piece_key(c.code, c.square).lo, c.lo) << c.code << " on " << c.square;
    EXPECT_EQ(piece_key(c.code, c.square).hi, c.hi) << c.code << " on " << c.square;
  }
}

TEST(KeyGenerator, LaggedFibonacciRelation) {
  // After the keys, the sequence still obeys x[n] = x[n-55] + x[n-24].
  testing::init_engine();
  std::uint32_t words[200];
  for (auto& w : words) w = next_random();
  for (int n = 55; n < 200; ++n) EXPECT_EQ(words[n], words[n - 55] + words[n - 24]);
}

TEST(PositionKeys, ComputedFromPlacementOnly) {
  testing::set_position("4k3/8/8/8/4P3/8/8/4K3 w - -", 1);
  const HashKey pieces = bd.hash_key, pawns = bd.pawn_key;
  HashKey expected = piece_key(W_KING, 25);
  expected ^= piece_key(B_KING, 95);
  expected ^= piece_key(W_PAWN, 55);
  EXPECT_EQ(pieces, expected);
  EXPECT_EQ(pawns, piece_key(W_PAWN, 55));
  // The side to move does not enter the key.
  testing::set_position("4k3/8/8/8/4P3/8/8/4K3 b - -", 1);
  EXPECT_EQ(bd.hash_key, pieces);
  // No pawns: pawn key is zero.
  testing::set_position("4k3/8/8/8/8/8/8/4K3 w - -", 1);
  EXPECT_EQ(bd.pawn_key, (HashKey{0, 0}));
}

// The start position's keys, as stored in the book and learning files of either colour. The
// pawns stand on the same internal squares for both colours, so the pawn key is shared.
TEST(PositionKeys, StartPositionForBothColours) {
  struct Case {
    int colour;
    std::uint32_t lo, hi;
  };
  for (const Case& c : {Case{1, 0x16EDB6B0u, 0xB2122EC7u}, Case{2, 0x38F4C901u, 0xD5756EEAu}}) {
    engine_colour = c.colour;
    testing::init_engine();
    compute_hash_keys();
    EXPECT_EQ(bd.hash_key, (HashKey{c.lo, c.hi})) << c.colour;
    EXPECT_EQ(bd.pawn_key, (HashKey{0xD71A3069u, 0xDBD74253u})) << c.colour;
  }
  engine_colour = 1;
}

}  // namespace
}  // namespace tolvane
