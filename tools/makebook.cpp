// tolvane-makebook: builds the named opening books "tolvbook.w" and "tolvbook.b" from a plain
// list of opening lines with weights.
//
//   tolvane-makebook LIST [DIR]
//   tolvane-makebook --help | -h | --version
//
// LIST holds one line of play per row: a whole-number weight, then the moves from the start
// position in coordinate notation (e2e4, g8f6, e7e8q), White's first; castling is written as
// the king's move (e1g1, e1c1, e8g8, e8c8). Blank rows and text after '#' are ignored.
//
// Every row is played twice on the engine's internal board, once with the engine playing White
// and once with it playing Black (the board turned). Before each move of the engine the
// position's key is taken with compute_hash_keys, so the book holds exactly the keys the engine
// looks up at its turn. A book record is three lines: the low half of the key as a signed
// number, the engine's move as the move reader takes it (coordinates, or OO / OOO for
// castling), and the weight: the sum of the weights of all rows that play that move in that
// position. Records come in the order in which rows first reach them.
//
// Every move is checked as the engine would check it: the engine's moves must be among the
// moves its own generator gives (castling by the rights it still has and its castling test),
// the opponent's in the opponent's move list (castling not through attacked squares), and no
// move may leave the mover's king attacked. A row with a bad move stops the build with its row
// number, so a typo in the list never turns into a silently shortened book. The files go to DIR
// (default ".").
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "board/board.h"
#include "board/engine_attacks.h"
#include "board/engine_movegen.h"
#include "board/make_move.h"
#include "board/setup.h"
#include "board/thread_board.h"
#include "core/state.h"
#include "core/version.h"
#include "engine_game/user_moves.h"
#include "hash/keys.h"
#include "protocol/console/console_line.h"
#include "support/position.h"

namespace tolvane {
namespace {

struct OpeningLine {
  int row;                         // row number in the list, for messages
  long weight;                     // weight of every move of the line
  std::vector<std::string> moves;  // coordinate texts, White's first
};

struct BookRecord {
  std::int32_t key;  // low half of the position key, as stored in the file
  std::string move;  // the engine's move as written in the file
  long weight;       // summed weight
};

// One book file under construction: records in order of first appearance, merged by
// (key, move).
struct BookFile {
  std::vector<BookRecord> records;
  std::map<std::pair<std::int32_t, std::string>, std::size_t> index;

  void add(std::int32_t key, const std::string& move, long weight) {
    const auto at = index.find({key, move});
    if (at != index.end()) {
      records[at->second].weight += weight;
      return;
    }
    index.emplace(std::make_pair(key, move), records.size());
    records.push_back({key, move, weight});
  }
};

bool read_list(const char* path, std::vector<OpeningLine>& lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "tolvane-makebook: cannot read %s\n", path);
    return false;
  }
  std::string text;
  int row = 0;
  while (std::getline(in, text)) {
    ++row;
    const std::size_t hash = text.find('#');
    if (hash != std::string::npos) text.erase(hash);
    std::istringstream words(text);
    std::string first;
    if (!(words >> first)) continue;
    char* end = nullptr;
    const long weight = std::strtol(first.c_str(), &end, 10);
    if (*end != '\0' || weight < 1 || weight > 100000) {
      std::fprintf(stderr, "%s:%d: the row must begin with a weight from 1 to 100000\n", path, row);
      return false;
    }
    OpeningLine line{row, weight, {}};
    for (std::string move; words >> move;) line.moves.push_back(move);
    if (line.moves.empty()) {
      std::fprintf(stderr, "%s:%d: no moves after the weight\n", path, row);
      return false;
    }
    lines.push_back(std::move(line));
  }
  return true;
}

// Reads "e2e4" or "e7e8q" into real files and ranks 1..8 and an optional promotion letter.
bool parse_coordinates(const std::string& text, int& f1, int& r1, int& f2, int& r2, char& promote) {
  if (text.size() != 4 && text.size() != 5) return false;
  f1 = text[0] - 'a' + 1;
  r1 = text[1] - '0';
  f2 = text[2] - 'a' + 1;
  r2 = text[3] - '0';
  for (int v : {f1, r1, f2, r2})
    if (v < 1 || v > 8) return false;
  promote = text.size() == 5 ? text[4] : '\0';
  return promote == '\0' || promote == 'q' || promote == 'r' || promote == 'b' || promote == 'n';
}

// True when (from, to) is among the moves the engine's generator lists now.
bool engine_move_generated(Square from, Square to) {
  bd.ply = 1;
  rebuild_piece_lists();
  gen_white_moves();
  for (int i = PLY_BLOCK; i <= bd.move_top; ++i)
    if (bd.move_from[i] == from && bd.move_to[i] == to) return true;
  return false;
}

// True when the king of the side that just moved stands attacked.
bool own_king_attacked(bool engine_side) {
  rebuild_piece_lists();
  bd.ply = 1;
  return engine_side ? black_attacks(bd.white_king_sq) != 0 : white_attacks(bd.black_king_sq) != 0;
}

// Plays one listed move on the internal board for engine colour `colour` with the routines
// that play moves in the game. For the engine's moves it first stores the position's key and
// the move in `book`. Returns false with a message when the move is not legal.
bool play_listed_move(const std::string& text, bool engine_side, int colour, long weight,
                      BookFile& book, const char* list, int row) {
  int f1, r1, f2, r2;
  char promote;
  if (!parse_coordinates(text, f1, r1, f2, r2, promote)) {
    std::fprintf(stderr, "%s:%d: \"%s\" is not a move in coordinates\n", list, row, text.c_str());
    return false;
  }
  auto illegal = [&](const char* why) {
    std::fprintf(stderr, "%s:%d: %s (engine playing %s): %s\n", list, row, text.c_str(),
                 colour == 1 ? "White" : "Black", why);
    return false;
  };
  const Square from = testing::internal_square(f1, r1, colour);
  const Square to = testing::internal_square(f2, r2, colour);
  const Piece mover = bd.board[from];
  const bool castling =
      mover == (engine_side ? W_KING : B_KING) && f1 == 5 && (f2 == 3 || f2 == 7) && r1 == r2;
  const bool king_side = f2 == 7;
  const bool pawn = mover == (engine_side ? W_PAWN : B_PAWN);
  if (pawn && (r2 == 1 || r2 == 8) && promote != '\0' && promote != 'q')
    return illegal("a line may promote to a queen only");
  promotion_piece = B_QUEEN;

  if (engine_side) {
    int play_from = from, play_to = to;
    if (castling) {
      const int code =
          colour == 1 ? (king_side ? CASTLE_WK : CASTLE_WQ) : (king_side ? CASTLE_BK : CASTLE_BQ);
      if ((castle_rights & (king_side ? 1 : 2)) == 0) return illegal("the right is gone");
      rebuild_piece_lists();
      bd.ply = 1;
      if (!can_castle(code)) return illegal("castling is not possible here");
      play_from = play_to = code;
    } else if (!engine_move_generated(from, to)) {
      return illegal("not a move the generator gives");
    }
    compute_hash_keys();
    book.add(static_cast<std::int32_t>(bd.hash_key.lo),
             castling ? (king_side ? "OO" : "OOO") : text.substr(0, 4), weight);
    // The rights as the game keeps them: a king move or castling ends both, a rook leaving
    // its corner ends its side's right (the corners swap sides on the turned board).
    if (mover == W_KING) castle_rights = 0;
    if (mover == W_ROOK && (from == 21 || from == 28))
      castle_rights &= ((from == 28) == (colour == 1)) ? ~1 : ~2;
    apply_user_move(play_from, play_to);
  } else {
    // The opponent's move must be in its move list, which holds its castlings as codes.
    list_user_moves();
    user_from = from;
    user_to = to;
    if (castling) user_from = user_to = colour == 1 ? (king_side ? 1 : 2) : (king_side ? 3 : 4);
    if (!is_user_move_legal()) return illegal("not a move of the opponent's move list");
    if (castling) {
      // The list does not look at attacks; a sound line does not castle through them.
      rebuild_piece_lists();
      bd.ply = 1;
      const int step = to > from ? 1 : -1;
      for (Square s = from; s != to + step; s += step)
        if (white_attacks(s)) return illegal("the king would cross an attacked square");
    }
    apply_user_move(user_from, user_to);
  }
  if (own_king_attacked(engine_side)) return illegal("it leaves the king in check");
  return true;
}

bool build_book(const std::vector<OpeningLine>& lines, int colour, BookFile& book,
                const char* list) {
  for (const OpeningLine& line : lines) {
    engine_colour = colour;
    setup_board();
    castle_rights = 3;
    rebuild_piece_lists();
    for (std::size_t i = 0; i < line.moves.size(); ++i) {
      const bool white_to_move = i % 2 == 0;
      const bool engine_side = white_to_move == (colour == 1);
      if (!play_listed_move(line.moves[i], engine_side, colour, line.weight, book, list, line.row))
        return false;
    }
  }
  return true;
}

bool write_book(const BookFile& book, const std::string& path) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) {
    std::fprintf(stderr, "tolvane-makebook: cannot write %s\n", path.c_str());
    return false;
  }
  for (const BookRecord& r : book.records)
    std::fprintf(out, "%ld\n%s\n%ld\n", static_cast<long>(r.key), r.move.c_str(), r.weight);
  return std::fclose(out) == 0;
}

}  // namespace
}  // namespace tolvane

int main(int argc, char** argv) {
  using namespace tolvane;
  // --help and --version are answered before anything is read or written; any other first
  // argument is the list, as it always was.
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf(
        "Usage: tolvane-makebook LIST [DIR]\n"
        "\n"
        "Builds the opening books tolvbook.w and tolvbook.b of the Tolvane chess engine in\n"
        "DIR (default \".\") from LIST: one line of play per row, a weight from 1 to 100000\n"
        "and the moves from the start position in coordinates (e2e4, e7e8q; castling as the\n"
        "king's move, e1g1); text after '#' and blank rows are ignored. Every move is\n"
        "checked as the engine would check it, and a bad row stops the build with its row\n"
        "number, writing nothing.\n"
        "\n"
        "Options: --help, -h: this text; --version: the version and licence.\n");
    return 0;
  }
  if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("tolvane-makebook (%s)\n%s\n", ENGINE_NAME, LICENCE_LINE);
    return 0;
  }
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: tolvane-makebook LIST [DIR]\n");
    return 2;
  }
  std::vector<OpeningLine> lines;
  if (!read_list(argv[1], lines)) return 1;
  const std::string dir = argc == 3 ? argv[2] : ".";
  testing::init_engine();
  // Both books are built before either is written, so a bad row leaves no half-made pair.
  const char* names[2] = {"tolvbook.w", "tolvbook.b"};
  BookFile books[2];
  for (int colour = 1; colour <= 2; ++colour)
    if (!build_book(lines, colour, books[colour - 1], argv[1])) return 1;
  for (int i = 0; i < 2; ++i) {
    if (!write_book(books[i], dir + "/" + names[i])) return 1;
    std::printf("%s: %zu records from %zu lines\n", names[i], books[i].records.size(),
                lines.size());
  }
  return 0;
}
