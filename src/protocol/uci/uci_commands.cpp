#include "protocol/uci/uci_commands.h"

#include <cctype>
#include <charconv>
#include <cstring>

#include "chess/fen.h"
#include "chess/real_move_text.h"

namespace tolvane {

namespace {

// A whole non-negative or negative number; false when the word is not one.
bool read_number(std::string_view word, long long& value) {
  const char* first = word.data();
  const char* last = word.data() + word.size();
  if (first != last && *first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, value);
  return error == std::errc() && end == last && first != last;
}

// A word in the shape of a move's coordinate text (e2e4, e7e8q) or of a castling (O-O,
// O-O-O, 0-0, 0-0-0), legal or not; no keyword of go has that shape.
bool move_shaped(std::string_view word) {
  if (word == "O-O" || word == "O-O-O" || word == "0-0" || word == "0-0-0") return true;
  if (word.size() != 4 && word.size() != 5) return false;
  const auto file = [](char c) { return c >= 'a' && c <= 'h'; };
  const auto rank = [](char c) { return c >= '1' && c <= '8'; };
  return file(word[0]) && rank(word[1]) && file(word[2]) && rank(word[3]) &&
         (word.size() == 4 || std::strchr("qrbnQRBN", word[4]) != nullptr);
}

// The words of w from index `from` to `to` (exclusive) joined by single blanks.
std::string joined(const std::vector<std::string_view>& w, size_t from, size_t to) {
  std::string text;
  for (size_t i = from; i < to; ++i) {
    if (i > from) text += ' ';
    text += w[i];
  }
  return text;
}

}  // namespace

std::string_view next_word(std::string_view& rest) {
  size_t i = 0;
  while (i < rest.size() && std::isspace(static_cast<unsigned char>(rest[i]))) ++i;
  const size_t start = i;
  while (i < rest.size() && !std::isspace(static_cast<unsigned char>(rest[i]))) ++i;
  const std::string_view word = rest.substr(start, i - start);
  rest.remove_prefix(i);
  return word;
}

std::vector<std::string_view> uci_words(std::string_view line) {
  std::vector<std::string_view> words;
  for (std::string_view w = next_word(line); !w.empty(); w = next_word(line)) words.push_back(w);
  return words;
}

bool same_text(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string read_position(const std::vector<std::string_view>& w, chess::Game& game) {
  size_t moves = 1;
  while (moves < w.size() && w[moves] != "moves") ++moves;
  chess::Game next;
  if (w.size() > 1 && w[1] == "startpos") {
    // The start position: words before "moves" have nothing to say.
  } else if (w.size() > 1 && w[1] == "fen") {
    if (moves == 2) return "position fen: no position given";
    const std::string error = next.set_position(joined(w, 2, moves));
    if (!error.empty()) return "position fen refused: " + error;
  } else {
    return "position: expected startpos or fen";
  }
  for (size_t i = moves + 1; i < w.size(); ++i) {
    const std::string error = next.play_text(w[i]);
    if (!error.empty()) {
      game = next;
      return "move " + std::string(w[i]) + " not played: " + error;
    }
  }
  game = next;
  return "";
}

SearchLimits read_go(const std::vector<std::string_view>& w, const chess::Position& pos,
                     std::string* refused) {
  SearchLimits limits;
  const bool white = pos.side == chess::WHITE;
  bool bare = true;  // no keyword taken yet
  for (size_t i = 1; i < w.size(); ++i) {
    const std::string_view key = w[i];
    if (key == "searchmoves") {
      bare = false;
      chess::Move m;
      for (; i + 1 < w.size(); ++i) {
        if (chess::read_move(pos, w[i + 1], m).empty()) {
          limits.search_moves.push_back(m);
        } else if (move_shaped(w[i + 1])) {
          if (refused != nullptr) {
            if (!refused->empty()) *refused += ' ';
            refused->append(w[i + 1]);
          }
        } else {
          break;  // a keyword, or a word that ends the list
        }
      }
      continue;
    }
    if (key == "infinite") {
      limits.infinite = true;
      continue;
    }
    if (key == "ponder") {
      limits.ponder = true;
      bare = false;
      continue;
    }
    long long n = 0;
    if (i + 1 >= w.size() || !read_number(w[i + 1], n)) continue;
    ++i;
    const long long time = n < 0 ? 0 : n;
    if (key == (white ? "wtime" : "btime")) {
      limits.time_ms = time;
    } else if (key == (white ? "winc" : "binc")) {
      limits.increment_ms = time;
    } else if (key == "movestogo") {
      limits.moves_to_go = n > 0 && n < 100000 ? static_cast<int>(n) : 0;
    } else if (key == "movetime") {
      limits.move_time_ms = time;
      if (limits.move_time_ms == 0) limits.move_time_ms = 1;
    } else if (key == "depth") {
      limits.depth = n > 0 && n < 1000 ? static_cast<int>(n) : (n >= 1000 ? 1000 : 1);
    } else if (key == "nodes") {
      limits.nodes = n > 0 ? n : 1;
    } else if (key == "mate") {
      limits.mate = n > 0 && n < 1000 ? static_cast<int>(n) : (n >= 1000 ? 1000 : 1);
    } else if (key != "wtime" && key != "btime" && key != "winc" && key != "binc") {
      --i;  // an unknown word: its neighbour may be a keyword of its own
      continue;
    }
    bare = false;
  }
  const bool limited = limits.time_ms >= 0 || limits.move_time_ms > 0 || limits.depth > 0 ||
                       limits.nodes > 0 || limits.mate > 0;
  if (!limits.infinite && !limited && !bare) limits.move_time_ms = GO_WITHOUT_LIMIT_MS;
  return limits;
}

bool read_setoption(const std::vector<std::string_view>& w, UciSetting& setting) {
  if (w.size() < 3 || w[1] != "name") return false;
  size_t value = 2;
  while (value < w.size() && w[value] != "value") ++value;
  if (value == 2) return false;
  setting.name = joined(w, 2, value);
  setting.value = value < w.size() ? joined(w, value + 1, w.size()) : "";
  return true;
}

}  // namespace tolvane
