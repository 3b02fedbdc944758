#include "hash/keys.h"

#include "board/thread_board.h"

namespace tolvane {

const std::uint32_t random_seed[55] = {
    0x5414D5F4, 0xB3935330, 0xD0773E27, 0xAC62A182, 0x5DB20C92, 0xC1E618AC, 0xD003926A,
    0x171FA3B3, 0x9AD12101, 0x762172C1, 0xBC5D9DC3, 0x07B72A70, 0x6E5AC890, 0xF7BE54D1,
    0x0D6332FA, 0x56BA8FBE, 0xEBA585EC, 0x571421C5, 0x96B3C079, 0x12EB9B92, 0xC07C0978,
    0x0700C5BD, 0x31A43513, 0x74EBA4AA, 0x4EC55DB5, 0x2C91C2E9, 0x208771F6, 0x304EE204,
    0x1E004673, 0xF3AC22F9, 0xA8561FEB, 0xDED13435, 0xD03E7513, 0xDAE66BC2, 0x01C20BE1,
    0x46638997, 0xFB26CE62, 0x01F87FC3, 0xC0016099, 0x44429270, 0xB04F4481, 0xF31B8AD7,
    0x86DD7A46, 0x03E72091, 0x96A22589, 0x74DCB7D4, 0x12D0FC03, 0x474A16E8, 0x2FF5717C,
    0x54BDED92, 0x783A9487, 0xE767978C, 0x3052D5CD, 0x16ECA191, 0x8EAF6D15,
};

std::uint32_t next_random() {
  if (random_first_use) {
    for (int i = 0; i < 55; ++i) random_state[i] = random_seed[i];
    random_j = 23;
    random_k = 54;
    random_first_use = false;
  }
  random_state[random_k] += random_state[random_j];
  const std::uint32_t result = random_state[random_k];
  if (--random_j < 0) random_j = 54;
  if (--random_k < 0) random_k = 54;
  return result;
}

void init_hash_keys() {
  const Piece codes[12] = {W_ROOK, W_KNIGHT, W_BISHOP, W_QUEEN, W_KING, W_PAWN,
                           B_PAWN, B_ROOK,   B_KNIGHT, B_BISHOP, B_QUEEN, B_KING};
  for (Piece p : codes) {
    for (Square s = 21; s <= 98; ++s) {
      HashKey& k = piece_keys[p * 128 + s];
      k.lo = next_random();
      k.hi = next_random();
    }
  }
  // A 64-bit mixing sequence of its own for the keys of the rules of chess.
  std::uint64_t x = 0x7F4A7C159E3779B9ULL;
  auto next = [&x] {
    x += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = x;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return HashKey{static_cast<std::uint32_t>(z), static_cast<std::uint32_t>(z >> 32)};
  };
  for (int r = 1; r < 16; ++r) castling_keys[r] = next();
  for (Square s = 21; s <= 98; ++s) en_passant_keys[s] = next();
}

void compute_hash_keys() {
  bd.hash_key = HashKey{0, 0};
  bd.pawn_key = HashKey{0, 0};
  for (Square s = 21; s <= 98; ++s) {
    const Piece p = bd.board[s];
    if (is_piece(p)) {
      bd.hash_key ^= piece_key(p, s);
      if (p == W_PAWN || p == B_PAWN) bd.pawn_key ^= piece_key(p, s);
    }
  }
}

}  // namespace tolvane
