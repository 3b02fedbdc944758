// Fuzz target for the move-text reader: the first line is a FEN (the start position when it
// is refused), every further word a move text played in a game from there. A refused text
// leaves the move as it was; an accepted one is a legal move whose own text reads back to it,
// and the game plays it. At the end every move is taken back to the first position.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "chess/fen.h"
#include "chess/real_game.h"
#include "chess/real_move_text.h"
#include "chess/legal_movegen.h"
#include "fuzz_check.h"

using namespace tolvane::chess;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::size_t line_end = text.find('\n');
  Game game;
  game.set_position(text.substr(0, line_end));
  const Position first = game.position();
  text = line_end == std::string_view::npos ? std::string_view() : text.substr(line_end + 1);

  while (!text.empty()) {
    std::size_t word_end = text.find_first_of(" \n");
    const std::string_view word = text.substr(0, word_end);
    text = word_end == std::string_view::npos ? std::string_view() : text.substr(word_end + 1);

    const Move marker{63, 63, KING, NORMAL};
    Move m = marker;
    const std::string fault = read_move(game.position(), word, m);
    if (!fault.empty()) {
      FUZZ_CHECK(m == marker);
      continue;
    }
    FUZZ_CHECK(legal_moves(game.position()).contains(m));
    Move again = marker;
    FUZZ_CHECK(read_move(game.position(), move_text(m), again).empty());
    FUZZ_CHECK(again == m);
    FUZZ_CHECK(game.play(m));
    game.result();
  }
  while (game.undo()) {
  }
  FUZZ_CHECK(game.position() == first);
  return 0;
}
