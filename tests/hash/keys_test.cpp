#include "hash/keys.h"

#include <gtest/gtest.h>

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

TEST(KeyGenerator, LaggedFibonacciRelation) {
  // After the keys, the sequence still obeys x[n] = x[n-55] + x[n-24].
  testing::init_engine();
  std::uint32_t words[200];
  for (auto& w : words) w = next_random();
  for (int n = 55; n < 200; ++n) EXPECT_EQ(words[n], words[n - 55] + words[n - 24]);
}

TEST(PositionKeys, ComputedFromPlacementOnly) {
  testing::set_position("4k3/8/8/8/4P3/8/8/4K3 w - -", 1);
  const HashKey pieces = hash_key, pawns = pawn_key;
  HashKey expected = piece_key(W_KING, 25);
  expected ^= piece_key(B_KING, 95);
  expected ^= piece_key(W_PAWN, 55);
  EXPECT_EQ(pieces, expected);
  EXPECT_EQ(pawns, piece_key(W_PAWN, 55));
  // The side to move does not enter the key.
  testing::set_position("4k3/8/8/8/4P3/8/8/4K3 b - -", 1);
  EXPECT_EQ(hash_key, pieces);
  // No pawns: pawn key is zero.
  testing::set_position("4k3/8/8/8/8/8/8/4K3 w - -", 1);
  EXPECT_EQ(pawn_key, (HashKey{0, 0}));
}

}  // namespace
}  // namespace tolvane
