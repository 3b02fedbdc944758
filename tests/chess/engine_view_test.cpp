#include "chess/engine_view.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/make_move.h"
#include "board/setup.h"
#include "board/thread_board.h"
#include "chess/fen.h"
#include "chess/legal_movegen.h"
#include "chess/real_move_text.h"
#include "core/state.h"
#include "driver/game_loop.h"
#include "driver/startup.h"
#include "engine_game/position_history.h"
#include "engine_game/user_moves.h"
#include "hash/keys.h"
#include "search/search_state.h"
#include "support/position.h"

namespace tolvane::chess {
namespace {

TEST(EngineView, SquaresAndPiecesTurnForBlack) {
  struct Case {
    Square real;
    Color engine;
    int internal;
  };
  const Case cases[] = {{0, WHITE, 21},  {63, WHITE, 98}, {12, WHITE, 35},
                        {63, BLACK, 21}, {0, BLACK, 98},  {12, BLACK, 84}};
  for (const Case& c : cases) {
    EXPECT_EQ(internal_square(c.real, c.engine), c.internal) << c.real;
    EXPECT_EQ(real_square(c.internal, c.engine), c.real) << c.internal;
  }
  EXPECT_EQ(real_square(20, WHITE), NO_SQUARE);
  EXPECT_EQ(real_square(99, BLACK), NO_SQUARE);
  EXPECT_EQ(internal_piece(make_piece(BLACK, KING), BLACK), W_KING);
  EXPECT_EQ(internal_piece(make_piece(WHITE, PAWN), BLACK), B_PAWN);
  EXPECT_EQ(real_piece(B_KNIGHT, WHITE), make_piece(BLACK, KNIGHT));
  EXPECT_EQ(real_piece(BORDER, WHITE), NO_PIECE);

  // The start position as the engine's own set-up places it, for either colour.
  testing::init_engine();
  for (Color engine : {WHITE, BLACK}) {
    engine_colour = engine_colour_of(engine);
    setup_board();
    tolvane::Piece expected[BOARD_CELLS];
    std::memcpy(expected, bd.board, sizeof bd.board);
    load_engine_position(start_position(), engine);
    EXPECT_EQ(std::memcmp(expected, bd.board, sizeof bd.board), 0) << int(engine);
    EXPECT_EQ(castle_rights, 3);
  }
}

TEST(EngineView, MovesBothWays) {
  testing::init_engine();
  struct Case {
    const char* fen;
    Color engine;
    const char* real;
    InternalMove internal;
  };
  const Case cases[] = {
      // The engine's castlings are its castle codes, the opponent's the codes 1..4.
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", WHITE, "e1g1", {CASTLE_WK, CASTLE_WK, EMPTY}},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", WHITE, "e1c1", {CASTLE_WQ, CASTLE_WQ, EMPTY}},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", BLACK, "e8g8", {CASTLE_BK, CASTLE_BK, EMPTY}},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", BLACK, "e8c8", {CASTLE_BQ, CASTLE_BQ, EMPTY}},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", WHITE, "e8g8", {1, 1, EMPTY}},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", WHITE, "e8c8", {2, 2, EMPTY}},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", BLACK, "e1g1", {3, 3, EMPTY}},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", BLACK, "e1c1", {4, 4, EMPTY}},
      // Squares, turned for Black; promotions with the code of the new piece.
      {START_FEN, WHITE, "e2e4", {35, 55, EMPTY}},
      {START_FEN, BLACK, "e2e4", {84, 64, EMPTY}},
      {"4k3/P7/8/8/8/8/7p/4K3 w - - 0 1", WHITE, "a7a8q", {81, 91, W_QUEEN}},
      {"4k3/P7/8/8/8/8/7p/4K3 b - - 0 1", WHITE, "h2h1n", {38, 28, B_KNIGHT}},
      {"4k3/P7/8/8/8/8/7p/4K3 b - - 0 1", BLACK, "h2h1q", {81, 91, W_QUEEN}},
  };
  for (const Case& c : cases) {
    Position pos;
    ASSERT_EQ(read_fen(c.fen, pos), "");
    Move m;
    ASSERT_EQ(read_move(pos, c.real, m), "") << c.real;
    InternalMove internal;
    ASSERT_TRUE(internal_move(pos, m, c.engine, internal)) << c.real;
    EXPECT_EQ(internal.from, c.internal.from) << c.real;
    EXPECT_EQ(internal.to, c.internal.to) << c.real;
    EXPECT_EQ(internal.promotion, c.internal.promotion) << c.real;
    // Back again; a knight promotion is the to-square with its mark, as the search under the
    // rules of chess writes it.
    const int to = internal.to + (m.kind == PROMOTION && m.promotion == KNIGHT ? UNDER_KNIGHT : 0);
    Move back;
    ASSERT_TRUE(real_move(pos, internal.from, to, c.engine, back)) << c.real;
    EXPECT_EQ(back, m) << c.real;
  }

  // En passant is the pawn's two squares; an internal move that is not legal, or a mark of a
  // promotion on a move that is none, has no real move.
  Position pos;
  ASSERT_EQ(read_fen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", pos), "");
  Move ep;
  ASSERT_EQ(read_move(pos, "e5d6", ep), "");
  InternalMove internal;
  ASSERT_TRUE(internal_move(pos, ep, WHITE, internal));
  EXPECT_EQ(internal.from, 65);
  EXPECT_EQ(internal.to, 74);
  Move back;
  ASSERT_TRUE(real_move(pos, 65, 74, WHITE, back));
  EXPECT_EQ(back, ep);
  Move none{1, 2, NO_TYPE, NORMAL};
  EXPECT_FALSE(real_move(pos, 65, 74 + UNDER_ROOK, WHITE, none));
  EXPECT_FALSE(real_move(pos, 65, 74 + 256, WHITE, none));
  EXPECT_FALSE(real_move(pos, 25, 45, WHITE, none));                // e1e3
  EXPECT_FALSE(real_move(pos, CASTLE_WK, CASTLE_WK, WHITE, none));  // no right
  EXPECT_FALSE(real_move(pos, 0, 0, WHITE, none));
  EXPECT_EQ(none, (Move{1, 2, NO_TYPE, NORMAL}));
}

TEST(EngineView, LineInRealMoves) {
  Position pos;
  ASSERT_EQ(read_fen("r3k3/8/8/8/8/8/8/4K2R b Kq - 0 1", pos), "");
  // The engine plays White: Black castles (its king's two-step on the internal board), the
  // engine's king steps out and back, and its castling then is no longer allowed.
  const int from[] = {95, 25, 93, 26, 92, 129, 93};
  const int to[] = {93, 26, 92, 25, 93, 129, 92};
  std::string texts;
  for (const Move& m : real_line(pos, from, to, 7, WHITE)) texts += move_text(m) + " ";
  EXPECT_EQ(texts, "e8c8 e1f1 c8b8 f1e1 b8c8 ");
  // A from-square of 0 ends the line; so does its length.
  const int stop_from[] = {95, 0, 93};
  EXPECT_EQ(real_line(pos, stop_from, to, 3, WHITE).size(), 1u);
  EXPECT_EQ(real_line(pos, from, to, 2, WHITE).size(), 2u);
}

// The history as loaded lets the engine see a repetition at its root.
TEST(EngineView, HistoryShowsRepetitions) {
  testing::init_engine();
  Game game;
  for (const char* m : {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1"})
    ASSERT_EQ(game.play_text(m), "");
  load_engine_view(game, BLACK);
  // The positions with White (the opponent) to move: the start, twice with the knights out,
  // and the start again.
  EXPECT_EQ(history_count, 4);
  EXPECT_STREQ(position_history[1], position_history[3]);
  EXPECT_STREQ(position_history[2], position_history[4]);
  // The engine's knight going home repeats the start for the third time (two earlier
  // entries, the newest not compared).
  Move home;
  ASSERT_EQ(read_move(game.position(), "f6g8", home), "");
  InternalMove internal;
  ASSERT_TRUE(internal_move(game.position(), home, BLACK, internal));
  apply_user_move(internal.from, internal.to);
  EXPECT_EQ(count_repetitions(), 2);

  // A pawn move cuts the history: no older position can repeat.
  ASSERT_EQ(game.play_text("f6g8"), "");
  ASSERT_EQ(game.play_text("e2e4"), "");
  load_engine_view(game, BLACK);
  EXPECT_EQ(history_count, 0);
  load_engine_view(game, WHITE);
  EXPECT_EQ(history_count, 1);
}

// What the engine's state holds, to compare two states field for field.
struct EngineState {
  int colour, rights, white_king, black_king;
  std::vector<int> board_cells, white_list, black_list;
  HashKey hash, pawns;
  std::vector<std::string> history;  // all entries, oldest first

  static EngineState take() {
    EngineState s{engine_colour,
                  castle_rights,
                  bd.white_king_sq,
                  bd.black_king_sq,
                  {},
                  {},
                  {},
                  bd.hash_key,
                  bd.pawn_key,
                  {}};
    s.board_cells.assign(bd.board, bd.board + BOARD_CELLS);
    s.white_list.assign(bd.white_pieces, bd.white_pieces_end + 1);
    s.black_list.assign(bd.black_pieces, bd.black_pieces_end + 1);
    for (int i = 1; i <= history_count; ++i) s.history.emplace_back(position_history[i]);
    return s;
  }
  void restore() const {
    engine_colour = colour;
    castle_rights = rights;
    bd.white_king_sq = white_king;
    bd.black_king_sq = black_king;
    std::copy(board_cells.begin(), board_cells.end(), bd.board);
    std::copy(white_list.begin(), white_list.end(), bd.white_pieces);
    bd.white_pieces_end = bd.white_pieces + white_list.size() - 1;
    std::copy(black_list.begin(), black_list.end(), bd.black_pieces);
    bd.black_pieces_end = bd.black_pieces + black_list.size() - 1;
    bd.hash_key = hash;
    bd.pawn_key = pawns;
    history_count = static_cast<int>(history.size());
    for (int i = 1; i <= history_count; ++i)
      std::strcpy(position_history[i], history[i - 1].c_str());
  }
};

// Loads the engine's view of the game over the console state and compares the two; the
// loaded history holds only the newest of console play's entries (from the last capture or
// pawn move on). The console state is put back afterwards.
void expect_same_view(const Game& game, Color engine, const char* when) {
  const EngineState console = EngineState::take();
  load_engine_view(game, engine);
  const EngineState loaded = EngineState::take();
  console.restore();
  ASSERT_EQ(loaded.colour, console.colour) << when;
  ASSERT_EQ(loaded.board_cells, console.board_cells) << when << " " << write_fen(game.position());
  ASSERT_EQ(loaded.white_list, console.white_list) << when;
  ASSERT_EQ(loaded.black_list, console.black_list) << when;
  ASSERT_EQ(loaded.white_king, console.white_king) << when;
  ASSERT_EQ(loaded.black_king, console.black_king) << when;
  ASSERT_EQ(loaded.rights, console.rights) << when << " " << write_fen(game.position());
  ASSERT_EQ(loaded.hash, console.hash) << when;
  ASSERT_EQ(loaded.pawns, console.pawns) << when;
  ASSERT_LE(loaded.history.size(), console.history.size()) << when;
  const std::vector<std::string> tail(console.history.end() - loaded.history.size(),
                                      console.history.end());
  ASSERT_EQ(loaded.history, tail) << when << " " << write_fen(game.position());
}

// Sends standard output to /dev/null while it lives (console play prints every move).
struct QuietOutput {
  int saved;
  QuietOutput() {
    std::fflush(stdout);
    saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
  }
  ~QuietOutput() {
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
  }
};

// A random legal move of the side to move, no en passant (the engine knows none); a castling
// is taken half the times it is there, so that games castle often.
Move random_move(const Position& pos, std::mt19937& random, bool queen_only) {
  std::vector<Move> moves;
  for (const Move& m : legal_moves(pos)) {
    if (m.kind == EN_PASSANT) continue;
    if (queen_only && m.kind == PROMOTION && m.promotion != QUEEN) continue;
    if (m.kind == CASTLING && random() % 2 == 0) return m;
    moves.push_back(m);
  }
  if (moves.empty()) return Move{0, 0, NO_TYPE, NORMAL};
  return moves[random() % moves.size()];
}

// Console play, through its own routines (the pregame's start entry, play_engine_move for the
// engine's moves, apply_user_move and the key and list rebuild that the next search starts
// with for the opponent's), against the view loaded from a real game that plays the same
// moves, at every ply of random games with either engine colour.
TEST(EngineView, EqualsConsolePlayOverRandomGames) {
  testing::init_engine();
  std::mt19937 random(2026);
  int compared = 0;
  for (int game_number = 0; game_number < 2000; ++game_number) {
    const Color engine = game_number % 2 == 0 ? WHITE : BLACK;
    Game game;
    // The per-game reset and the pregame loop's set-up.
    engine_colour = engine_colour_of(engine);
    setup_board();
    move_count = 0;
    move_number = 1;
    history_count = 0;
    castle_rights = 3;
    book_tries = 0;
    last_book_move = -100000;  // far from the book: no learning file is written
    bd.ply = 1;
    bd.horizon = 10;
    tolvane::tree.in_check[1] = 0;
    rebuild_piece_lists();
    if (engine == BLACK) {
      list_user_moves();
      push_position();
    }
    compute_hash_keys();

    bool over = false;
    for (int plies = 0; plies < 160 && !over; ++plies) {
      const Position& pos = game.position();
      const bool engine_moves = pos.side == engine;
      const Move m = random_move(pos, random, engine_moves);
      if (m.from == m.to) break;  // no move left
      InternalMove internal;
      ASSERT_TRUE(internal_move(pos, m, engine, internal));
      // Console play keeps the engine's right to castle when its rook is taken on its
      // corner; the real game loses it. Such a game stops here.
      const int corner_rights = engine == WHITE ? (m.to == 7   ? WHITE_KING_SIDE
                                                   : m.to == 0 ? WHITE_QUEEN_SIDE
                                                               : 0)
                                                : (m.to == 63   ? BLACK_KING_SIDE
                                                   : m.to == 56 ? BLACK_QUEEN_SIDE
                                                                : 0);
      if (!engine_moves && (pos.castling & corner_rights)) break;
      if (engine_moves) {
        Move back;
        ASSERT_TRUE(real_move(pos, internal.from, internal.to, engine, back));
        ASSERT_EQ(back, m);
        move_count += 1;
        // What the search leaves: the lists and keys it rebuilt, and its choice.
        rebuild_piece_lists();
        compute_hash_keys();
        best_from = internal.from;
        best_to = internal.to;
        try {
          const QuietOutput quiet;
          play_engine_move();
        } catch (const RestartGame&) {
          over = true;  // repetition or dead material: console play ends the game
        }
      } else {
        if (internal.promotion != EMPTY) promotion_piece = internal.promotion;
        apply_user_move(internal.from, internal.to);
        promotion_piece = B_QUEEN;
        compute_hash_keys();
        rebuild_piece_lists();
      }
      ASSERT_TRUE(game.play(m));
      if (over) break;
      expect_same_view(game, engine,
                       engine_moves ? "after the engine's move" : "after the opponent's move");
      if (::testing::Test::HasFatalFailure()) return;
      ++compared;
    }
  }
  EXPECT_GT(compared, 100000);
}

}  // namespace
}  // namespace tolvane::chess
