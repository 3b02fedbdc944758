// Whole-program runs of the engine with scripted standard input.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "board/thread_board.h"
#include "hash/keys.h"
#include "support/position.h"
#include "support/run_program.h"

namespace tolvane {
namespace {

using Game = testing::Session;

Game play(const std::string& input, double timeout = 60) {
  return testing::run_in_temp_dir(TOLVANE_BIN, input, timeout);
}

// The engine's moves as printed ("N. ... e2e4"), in order.
std::vector<std::string> engine_moves(const Game& g) {
  static const std::regex move_line(R"((\d+)\. \.\.\. ([a-h][1-8][a-h][1-8]q?))");
  std::vector<std::string> moves;
  std::smatch m;
  for (const std::string& line : g.lines)
    if (std::regex_match(line, m, move_line)) moves.push_back(m[2]);
  return moves;
}

// Index of the first line at or after `from` equal to text, or -1.
int find_line(const Game& g, const std::string& text, int from = 0) {
  for (int i = from; i < static_cast<int>(g.lines.size()); ++i)
    if (g.lines[i] == text) return i;
  return -1;
}

int count_lines(const Game& g, const std::string& prefix) {
  int n = 0;
  for (const std::string& line : g.lines)
    if (line.rfind(prefix, 0) == 0) ++n;
  return n;
}

void expect_clean_end(const Game& g) {
  EXPECT_FALSE(g.run.timed_out);
  EXPECT_EQ(g.run.status, 0);
}

const std::string TAGS_WHITE =
    "[Event \"\"]\n[Site  \"\"]\n[Date \"\"]\n[White \"Tolvane vK.E.W 0.10\"]\n[Black \"\"]\n"
    "[Result \"\"]\n";
const std::string TAGS_BLACK =
    "[Event \"\"]\n[Site  \"\"]\n[Date \"\"]\n[White \"\"]\n[Black \"Tolvane vK.E.W 0.10\"]\n"
    "[Result \"\"]\n";
const std::string PROMPT_START = "Please enter your move (or just enter to play ";

TEST(Game, EngineAsWhiteAfterGoPrintsItsTurnInOrder) {
  const Game g = play("go\n");
  expect_clean_end(g);
  ASSERT_FALSE(g.lines.empty());
  EXPECT_EQ(g.lines[0], "g is 1");
  const int castle = find_line(g, "CASTLE is 3");
  ASSERT_GT(castle, 0);
  const auto moves = engine_moves(g);
  ASSERT_EQ(moves.size(), 1u);
  const int move = find_line(g, "1. ... " + moves[0]);
  EXPECT_EQ(move, castle + 1);
  EXPECT_TRUE(moves[0][1] == '1' || moves[0][1] == '2') << moves[0];  // a White first move
  // Thinking lines between the turn's start and the move: "depth score time nodes line".
  static const std::regex thinking(R"(-?\d+ -?\d+ \d+ \d+ ( ?[a-h][1-8][a-h][1-8] ?)*)");
  for (int i = 1; i < castle; ++i)
    EXPECT_TRUE(std::regex_match(g.lines[i], thinking)) << g.lines[i];
  // Then the prediction (when one is kept) and the prompt after an empty line.
  int prompt = move + 1;
  if (g.lines[prompt].rfind("Assumed ", 0) == 0) ++prompt;
  ASSERT_LT(prompt + 1, static_cast<int>(g.lines.size()));
  EXPECT_EQ(g.lines[prompt], "");
  EXPECT_EQ(g.lines[prompt + 1].rfind(PROMPT_START, 0), 0u);
}

TEST(Game, EngineAsBlackAfterTheOpponentsFirstMove) {
  const Game g = play("e2e4\nquit\n");
  expect_clean_end(g);
  const auto moves = engine_moves(g);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_TRUE(moves[0][1] == '7' || moves[0][1] == '8') << moves[0];
  EXPECT_EQ(testing::read_file(g.dir + "/chess.txt"), TAGS_BLACK + "1. e2e4 " + moves[0] + "\n");
}

TEST(Game, HelpBeforeAndDuringTheGame) {
  const Game g = play("help\ngo\nhelp\n");
  expect_clean_end(g);
  EXPECT_EQ(count_lines(g, "Enter moves in algebraic notation, e.g e2e4"), 2);
  EXPECT_EQ(count_lines(g, "current game into a file, \"chess.txt\", then exit"), 2);
  EXPECT_EQ(g.lines[0], "");
  EXPECT_EQ(g.lines[1], "Enter moves in algebraic notation, e.g e2e4");
}

TEST(Game, QuitAndExitBeforeTheFirstMove) {
  const Game quit = play("quit\n");
  expect_clean_end(quit);
  EXPECT_EQ(quit.run.out, "");
  EXPECT_FALSE(testing::file_exists(quit.dir + "/chess.txt"));
  const Game exit = play("exit\n");
  expect_clean_end(exit);
  EXPECT_EQ(testing::read_file(exit.dir + "/chess.txt"), TAGS_BLACK);
  const Game go_exit = play("go\nexit\n");
  expect_clean_end(go_exit);
  ASSERT_EQ(engine_moves(go_exit).size(), 1u);
  EXPECT_EQ(testing::read_file(go_exit.dir + "/chess.txt"),
            TAGS_WHITE + "1. " + engine_moves(go_exit)[0] + " \n");
}

TEST(Game, RecordWhilePonderingHoldsTheCompletedMoves) {
  // The third "quit" is read while the engine ponders after its third move.
  const Game g = play("go\ng8f6\nb8c6\nquit\n");
  expect_clean_end(g);
  const auto m = engine_moves(g);
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(testing::read_file(g.dir + "/chess.txt"),
            TAGS_WHITE + "1. " + m[0] + " g8f6\n2. " + m[1] + " b8c6\n3. " + m[2] + " \n");
  EXPECT_EQ(find_line(g, "3. ... " + m[2]) >= 0, true);
}

TEST(Game, UndoAtTheStartAndAfterMoves) {
  const Game start = play("go\nundo\nquit\n");
  expect_clean_end(start);
  EXPECT_EQ(count_lines(start, "couldn't undo a move - at start of game"), 1);

  // Undo takes back the engine's second move and g8f6; g8f6 again, and the engine's next
  // move carries the number 3.
  const Game g = play("go\ng8f6\nundo\ng8f6\nquit\n");
  expect_clean_end(g);
  const auto m = engine_moves(g);
  ASSERT_EQ(m.size(), 3u);
  EXPECT_GE(find_line(g, "3. ... " + m[2]), 0);
  EXPECT_EQ(testing::read_file(g.dir + "/chess.txt"),
            TAGS_WHITE + "1. " + m[0] + " g8f6\n2. " + m[2] + " \n");
}

// The real board of a scripted line, to name the positions the engine meets in it.
class LineBoard {
 public:
  LineBoard() {
    const char* rows[8] = {"RNBQKBNR", "PPPPPPPP", "........", "........",
                           "........", "........", "pppppppp", "rnbqkbnr"};
    for (int rank = 0; rank < 8; ++rank)
      for (int file = 0; file < 8; ++file) square_[rank][file] = rows[rank][file];
  }

  // Plays a coordinate move ("e2e4", "e1g1" castling, "b2a1n" promotion).
  void play(const std::string& move) {
    const int f1 = move[0] - 'a', r1 = move[1] - '1', f2 = move[2] - 'a', r2 = move[3] - '1';
    char piece = square_[r1][f1];
    if ((piece == 'K' || piece == 'k') && (f2 - f1 == 2 || f1 - f2 == 2)) {
      const int rook_from = f2 > f1 ? 7 : 0, rook_to = f2 > f1 ? 5 : 3;
      square_[r1][rook_to] = square_[r1][rook_from];
      square_[r1][rook_from] = '.';
    }
    if (move.size() > 4) piece = piece == 'P' ? static_cast<char>(std::toupper(move[4])) : move[4];
    square_[r2][f2] = piece;
    square_[r1][f1] = '.';
  }

  // Placement field of the position, rank 8 first.
  std::string placement() const {
    std::string text;
    for (int rank = 7; rank >= 0; --rank) {
      int empty = 0;
      for (int file = 0; file < 8; ++file) {
        if (square_[rank][file] == '.') {
          ++empty;
          continue;
        }
        if (empty != 0) text += std::to_string(empty);
        empty = 0;
        text += square_[rank][file];
      }
      if (empty != 0) text += std::to_string(empty);
      if (rank != 0) text += '/';
    }
    return text;
  }

 private:
  char square_[8][8];
};

// A named book that plays the engine's half of `line` (White's moves first) when the engine
// plays colour: one record of weight 3 for every position in which it is to move, so that
// every engine move of the line is taken from the book without a search.
std::string book_for(const std::vector<std::string>& line, int colour) {
  std::string book;
  LineBoard real;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (static_cast<int>(i % 2) == colour - 1) {
      EXPECT_TRUE(testing::set_position(real.placement().c_str(), colour)) << real.placement();
      book += std::to_string(static_cast<std::int32_t>(bd.hash_key.lo)) + "\n" + line[i] + "\n3\n";
    }
    real.play(line[i]);
  }
  return book;
}

// "chess.txt" after `line` was played to its end: move pairs, texts without promotion letters.
std::string record_of(const std::vector<std::string>& line, int colour) {
  std::string text = colour == 1 ? TAGS_WHITE : TAGS_BLACK;
  for (std::size_t i = 0; i < line.size(); i += 2) {
    text += std::to_string(i / 2 + 1) + ". " + line[i].substr(0, 4) + " ";
    if (i + 1 < line.size()) text += line[i + 1].substr(0, 4);
    text += "\n";
  }
  return text;
}

// Plays `line` with the engine as colour, its moves forced by a named book; the opponent's
// moves are typed as `typed` gives them (the same moves, in any spelling), then "quit".
Game play_forced(const std::vector<std::string>& line, const std::vector<std::string>& typed,
                 int colour, const std::string& pregame = "") {
  Game g;
  g.dir = testing::make_temp_dir();
  std::ofstream(g.dir + (colour == 1 ? "/tolvbook.w" : "/tolvbook.b")) << book_for(line, colour);
  std::string input = pregame + (colour == 1 ? "go\n" : "");
  for (const std::string& move : typed) input += move + "\n";
  g.run = testing::run_program(TOLVANE_BIN, {}, input + "quit\n", g.dir, 60);
  g.lines = testing::split_lines(g.run.out);
  return g;
}

// Engine turns that printed anything besides the castling rights between "g is" and the
// move: a search rather than a book move.
int searched_turns(const Game& g) {
  static const std::regex move_line(R"(\d+\. \.\.\. .*)");
  int searched = 0;
  for (std::size_t i = 0; i < g.lines.size(); ++i) {
    if (g.lines[i].rfind("g is ", 0) != 0) continue;
    std::size_t j = i + 1;
    while (j < g.lines.size() && g.lines[j].rfind("CASTLE is ", 0) == 0) ++j;
    if (j < g.lines.size() && !std::regex_match(g.lines[j], move_line)) ++searched;
  }
  return searched;
}

// The opponent's moves of a line, one castling given in another spelling.
std::vector<std::string> typed_moves(const std::vector<std::string>& line, int colour,
                                     const std::string& castling, const std::string& spelling) {
  std::vector<std::string> typed;
  for (std::size_t i = 2 - colour; i < line.size(); i += 2)
    typed.push_back(line[i] == castling ? spelling : line[i]);
  return typed;
}

TEST(Game, OpponentCastlingSpellings) {
  const std::vector<std::string> black_king_side = {"d2d4", "g8f6", "c2c4", "e7e6", "b1c3",
                                                    "f8e7", "g1f3", "e8g8", "c1g5"};
  const std::vector<std::string> black_queen_side = {"e2e3", "d7d5", "g1f3", "c8f5", "f1e2", "d8d7",
                                                     "b2b3", "b8c6", "c1b2", "e8c8", "a2a3"};
  const std::vector<std::string> white_queen_side = {"d2d4", "g8f6", "c1f4", "e7e6", "d1d2",
                                                     "f8e7", "b1c3", "d7d5", "e1c1", "c7c5"};
  const std::vector<std::string> white_king_side = {"e2e4", "e7e5", "g1f3", "b8c6",
                                                    "f1e2", "g8f6", "e1g1", "f8c5"};
  struct Case {
    const std::vector<std::string>* line;
    int colour;            // the engine's
    const char* castling;  // the castling in the line, as the record shows it
    const char* spelling;  // as the opponent types it
  } cases[] = {
      {&black_king_side, 1, "e8g8", "O-O"},    {&black_king_side, 1, "e8g8", "o-o"},
      {&black_king_side, 1, "e8g8", "oo"},     {&black_king_side, 1, "e8g8", "OO"},
      {&black_king_side, 1, "e8g8", "e8g8"},   {&black_queen_side, 1, "e8c8", "O-O-O"},
      {&black_queen_side, 1, "e8c8", "o-o-o"}, {&black_queen_side, 1, "e8c8", "ooo"},
      {&black_queen_side, 1, "e8c8", "e8c8"},  {&white_queen_side, 2, "e1c1", "O-O-O"},
      {&white_queen_side, 2, "e1c1", "e1c1"},  {&white_king_side, 2, "e1g1", "O-O"},
      {&white_king_side, 2, "e1g1", "e1g1"},
  };
  for (const Case& c : cases) {
    const Game g =
        play_forced(*c.line, typed_moves(*c.line, c.colour, c.castling, c.spelling), c.colour);
    expect_clean_end(g);
    EXPECT_EQ(testing::read_file(g.dir + "/chess.txt"), record_of(*c.line, c.colour)) << c.spelling << "\n"
                                                                             << g.run.out;
    // A position the book does not name (the rook left behind, say) would have made the
    // engine search.
    EXPECT_EQ(searched_turns(g), 0) << c.spelling << "\n" << g.run.out;
  }
}

TEST(Game, OpponentPromotesToAKnightAndPlaysOn) {
  // As White's opponent: the a-pawn takes on b2 and on a1, becomes a knight, and the knight
  // then jumps to b3, a move no queen could make.
  const std::vector<std::string> as_black = {"g1f3", "a7a5", "e2e3", "a5a4", "f1e2",
                                             "a4a3", "d2d3", "a3b2", "h2h3", "b2a1n",
                                             "g2g3", "a1b3", "c2b3"};
  // As Black's opponent, on the turned board: the h-pawn takes on g7 and on h8.
  const std::vector<std::string> as_white = {"h2h4", "a7a6", "h4h5",  "b7b6", "h5h6", "c7c6",
                                             "h6g7", "d7d6", "g7h8n", "e7e6", "h8g6", "f7g6"};
  for (const auto& [line, colour] : {std::pair{&as_black, 1}, std::pair{&as_white, 2}}) {
    const Game g = play_forced(*line, typed_moves(*line, colour, "", ""), colour);
    expect_clean_end(g);
    EXPECT_EQ(testing::read_file(g.dir + "/chess.txt"), record_of(*line, colour)) << g.run.out;
    const auto m = engine_moves(g);
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m.back(), line->back()) << g.run.out;
    EXPECT_EQ(searched_turns(g), 0) << g.run.out;
  }
}

TEST(Game, RepetitionOfTheStartPositionCountsItOnce) {
  // The knights go out and back three times; the position after the engine's sixth move is
  // the start position for the fourth time, after the second and the fourth only for the
  // second and third. The front end's lines before the first move do not count as
  // occurrences of the start position.
  std::vector<std::string> line;
  for (int i = 0; i < 3; ++i) line.insert(line.end(), {"g1f3", "g8f6", "f3g1", "f6g8"});
  const Game g = play_forced(line, typed_moves(line, 2, "", ""), 2, "random\npost\ncomputer\n");
  expect_clean_end(g);
  const int draw = find_line(g, "1/2-1/2 {Draw by repetition}");
  ASSERT_GE(draw, 1) << g.run.out;
  EXPECT_EQ(g.lines[draw - 1], "6. ... f6g8") << g.run.out;
  EXPECT_EQ(count_lines(g, "1/2-1/2"), 1) << g.run.out;
}

TEST(Game, NewInTheMiddleOfAGameStartsAgainWithItsSettings) {
  const Game g = play("go\ng8f6\nnew\ngo\nundo\nquit\n");
  expect_clean_end(g);
  const auto m = engine_moves(g);
  ASSERT_EQ(m.size(), 3u);
  // Two moves of the first game, then move number 1 again.
  EXPECT_EQ(count_lines(g, "1. ... "), 2);
  EXPECT_EQ(count_lines(g, "couldn't undo a move - at start of game"), 1);
  EXPECT_EQ(testing::read_file(g.dir + "/chess.txt"), TAGS_WHITE + "1. " + m[2] + " \n");
}

TEST(Game, EndOfInputAtEveryStage) {
  for (const char* script : {"", "go\n", "e2e4\n", "go\nundo\n", "go\ng8f6\nundo\n", "level 40 5\n",
                             "white\n", "go\ng8f6", "easy\ngo\n", "go\nhelp\n"}) {
    const Game g = play(script);
    EXPECT_FALSE(g.run.timed_out) << script;
    EXPECT_EQ(g.run.status, 0) << script;
  }
}

TEST(Game, OverLongEmptyAndBinaryLines) {
  // The tail of an over-long line is never read as a line of its own: "go" here starts the
  // game with the engine as White.
  const std::string long_line = std::string(63, 'x') + "e2e4";
  std::string script = long_line + "\n\n" + std::string("\x01\xff\x80\x7f", 4) + "\n" +
                       std::string(5000, 'y') + "\ngo\n" + std::string(300, 'z') + "\r\n" +
                       std::string("\x02\x03\xfe", 3) + "\ng8f6\r\nquit\n";
  const Game g = play(script);
  expect_clean_end(g);
  const auto m = engine_moves(g);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(testing::read_file(g.dir + "/chess.txt"),
            TAGS_WHITE + "1. " + m[0] + " g8f6\n2. " + m[1] + " \n");
}

TEST(Game, FrontEndSessionPlaysOnWithoutAStall) {
  // A protocol-1 front end (no "protover"). The book answers e2e4, so the first move does not
  // spend the five minutes' budget; the front end's "time" lines then leave under three
  // seconds for the searched moves.
  Game g;
  g.dir = testing::make_temp_dir();
  std::ofstream(g.dir + "/tolvbook.b") << book_for({"e2e4", "e7e5"}, 2);
  g.run = testing::run_program(
      TOLVANE_BIN, {},
      "xboard\nnew\nrandom\nlevel 40 5 0\npost\nhard\ntime 30000\notim 30000\n"
      "e2e4\ntime 290\notim 290\ng1f3\ntime 280\notim 280\nb1c3\n?\nresult 1-0 {White wins}\n"
      "new\nquit\n",
      g.dir, 60);
  g.lines = testing::split_lines(g.run.out);
  expect_clean_end(g);
  const auto m = engine_moves(g);
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0], "e7e5");
  EXPECT_GE(find_line(g, "3. ... " + m[2]), 0);
  // "quit" came in the new game's pregame: no record.
  EXPECT_FALSE(testing::file_exists(g.dir + "/chess.txt"));
}

TEST(Game, PredictionShownIsTheOneAcceptedByAnEmptyLine) {
  const Game g = play("go\n\n\nquit\n");
  expect_clean_end(g);
  // Every prompt names the prediction kept on the board, or "?" without one.
  for (int i = 0; i < static_cast<int>(g.lines.size()); ++i) {
    if (g.lines[i].rfind(PROMPT_START, 0) != 0) continue;
    const std::string shown =
        g.lines[i].substr(PROMPT_START.size(), g.lines[i].size() - PROMPT_START.size() - 1);
    if (i >= 2 && g.lines[i - 2].rfind("Assumed ", 0) == 0)
      EXPECT_EQ(g.lines[i - 2], "Assumed " + shown);
    else
      EXPECT_EQ(shown, "?");
  }
  // Out of book (there is no named book) the first prediction is kept; an empty line
  // accepts it: the next move comes without a new "g is".
  const int assumed = [&] {
    for (int i = 0; i < static_cast<int>(g.lines.size()); ++i)
      if (g.lines[i].rfind("Assumed ", 0) == 0) return i;
    return -1;
  }();
  ASSERT_GE(assumed, 0) << g.run.out;
  const std::string predicted = g.lines[assumed].substr(8);
  const int ok = find_line(g, "You're playing " + predicted + "? Ok..", assumed);
  ASSERT_GT(ok, assumed);
  // The ponder hit; when the ponder search had already used the move's time, the engine
  // says that it moves at once.
  int hit = ok + 1;
  ASSERT_LT(hit + 1, static_cast<int>(g.lines.size()));
  if (g.lines[hit] == "making move straight away..") ++hit;
  EXPECT_EQ(g.lines[hit], "0 0 0 0 ?");
  EXPECT_EQ(count_lines(g, "g is "), 1);
}

}  // namespace
}  // namespace tolvane
