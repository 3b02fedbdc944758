// Reading the UCI commands that carry arguments: "position", "go" and "setoption", and the
// words of a line. Nothing here prints or searches.
//
// Usage:
//   std::vector<std::string_view> w = uci_words(line);   // views into line
//   std::string message = read_position(w, game);       // "" or what was refused
//   SearchLimits limits = read_go(w, game.position());
//   UciSetting s; if (read_setoption(w, s)) { /* s.name, s.value */ }
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "chess/real_game.h"
#include "chess/position.h"
#include "protocol/real_game/engine_search.h"

namespace tolvane {

// The next blank-separated word of `rest`, which loses it and the blanks before it; "" at
// the end. It allocates nothing, so the input read during a search can use it.
std::string_view next_word(std::string_view& rest);

// The blank-separated words of a line (views into it).
std::vector<std::string_view> uci_words(std::string_view line);

// "position startpos|fen FEN [moves M ...]" (w[0] is "position"). A position that cannot be
// read leaves the game as it was; otherwise the game becomes it with the moves applied up
// to the first that is not legal. Returns "" when all was taken, else the fault.
std::string read_position(const std::vector<std::string_view>& w, chess::Game& game);

// The move time of a "go" that limits nothing for the side to move but is not bare either:
// it gives only the other side's clock, increments, moves to go, searchmoves or ponder.
constexpr long long GO_WITHOUT_LIMIT_MS = 1000;

// "go ..." (w[0] is "go") in the position searched, for its side to move: that side's clock
// and increment, moves to go, move time, depth, nodes, mate, infinite, ponder, and searchmoves
// with the legal moves that follow it (a word shaped as a move that is not legal here is left
// out of the list, which goes on after it, and named in `refused` when given). A keyword whose number is missing or unreadable is
// left out; negative times count as 0. Only "infinite" or a bare "go" (no keyword taken)
// search until stop when nothing limits them: any other go without a clock, move time, depth
// or node limit for the side to move gets the move time GO_WITHOUT_LIMIT_MS, so that a front
// end that left out the engine's clock is not kept waiting.
SearchLimits read_go(const std::vector<std::string_view>& w, const chess::Position& pos,
                     std::string* refused = nullptr);

// "setoption name NAME [value VALUE]": the name and value, each of one or more words.
struct UciSetting {
  std::string name;
  std::string value;
};
bool read_setoption(const std::vector<std::string_view>& w, UciSetting& setting);

// Case-insensitive equality, as option names and check values are compared.
bool same_text(std::string_view a, std::string_view b);

}  // namespace tolvane
