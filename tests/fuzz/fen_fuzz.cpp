// Fuzz target for the FEN reader: any text is either refused with a message, leaving the
// position as it was, or read into a position that writes back to a FEN reading to the same
// position, whose key is the one computed afresh, and whose every legal move makes and
// unmakes cleanly without leaving the mover's king attacked.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "chess/fen.h"
#include "chess/real_game.h"
#include "chess/legal_movegen.h"
#include "fuzz_check.h"

using namespace tolvane::chess;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Position before = start_position();
  Position pos = before;
  const std::string fault = read_fen(text, pos);
  if (!fault.empty()) {
    FUZZ_CHECK(pos == before);
    return 0;
  }
  FUZZ_CHECK(pos.key == compute_key(pos));
  const std::string written = write_fen(pos);
  Position again = before;
  FUZZ_CHECK(read_fen(written, again).empty());
  FUZZ_CHECK(again == pos);
  FUZZ_CHECK(write_fen(again) == written);

  const MoveList list = legal_moves(pos);
  FUZZ_CHECK(list.empty() == !has_legal_move(pos));
  for (const Move& m : list) {
    Position next = pos;
    const Undo undo = make_move(next, m);
    FUZZ_CHECK(next.key == compute_key(next));
    FUZZ_CHECK(!attacked(next, next.king_square(pos.side), next.side));
    unmake_move(next, m, undo);
    FUZZ_CHECK(next == pos);
  }
  position_result(pos);
  return 0;
}
