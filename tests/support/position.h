// Test and tool helper: places a position on the internal board from a FEN-like text.
#pragma once

namespace tolvane::testing {

inline constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// Prepares the per-process and per-game tables once (keys, piece values, attack geometry,
// distance tables, capture scores); safe to call repeatedly.
void init_engine();

// Internal square of a real square given as file 1..8 (a..h) and rank 1..8, for the
// engine playing colour (1 White, 2 Black).
int internal_square(int file, int rank, int colour);

// Places the real position `fen` (placement field; an optional side-to-move field is
// ignored; an optional castling field sets castle_rights for the engine's colour, absent
// or "-" means none) with the engine playing `colour` (1 = White, 2 = Black): the engine's
// pieces get the White codes and, for colour 2, the board is turned round. Sets
// engine_colour, rebuilds the piece lists and the hash keys. Returns false (board
// unspecified) when the text is malformed.
bool set_position(const char* fen, int colour);

}  // namespace tolvane::testing
