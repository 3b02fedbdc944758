#include "board/make_move.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "board/consistency.h"
#include "board/engine_attacks.h"
#include "board/engine_movegen.h"
#include "board/setup.h"
#include "board/thread_board.h"
#include "core/state.h"
#include "support/position.h"

namespace tolvane {
namespace {

// Everything make and unmake may touch, to compare before and after.
struct Snapshot {
  Piece cells[BOARD_CELLS];
  HashKey hash, pawn;
  Square white_king, black_king;
  std::vector<Square> white_list, black_list;  // sorted: unmake may reorder entries
  long white_length, black_length;

  static Snapshot take() {
    Snapshot s;
    std::memcpy(s.cells, bd.board, sizeof bd.board);
    s.hash = bd.hash_key;
    s.pawn = bd.pawn_key;
    s.white_king = bd.white_king_sq;
    s.black_king = bd.black_king_sq;
    s.white_list.assign(bd.white_pieces, bd.white_pieces_end);
    s.black_list.assign(bd.black_pieces, bd.black_pieces_end);
    std::sort(s.white_list.begin(), s.white_list.end());
    std::sort(s.black_list.begin(), s.black_list.end());
    s.white_length = bd.white_pieces_end - bd.white_pieces;
    s.black_length = bd.black_pieces_end - bd.black_pieces;
    return s;
  }
  bool operator==(const Snapshot& o) const {
    return std::memcmp(cells, o.cells, sizeof cells) == 0 && hash == o.hash && pawn == o.pawn &&
           white_king == o.white_king && black_king == o.black_king && white_list == o.white_list &&
           black_list == o.black_list && white_length == o.white_length &&
           black_length == o.black_length;
  }
};

// The pseudo-legal moves of one side, found from the reach table (an independent list, so
// that these tests do not lean on the move generators): captures of anything but the king,
// slider moves along open lines, pawn steps and double steps from the second rank.
std::vector<std::pair<Square, Square>> moves_of(Piece own_bit) {
  std::vector<std::pair<Square, Square>> out;
  const Piece pawn = own_bit == WHITE_BIT ? W_PAWN : B_PAWN;
  const Piece enemy_king = own_bit == WHITE_BIT ? B_KING : W_KING;
  const int forward = own_bit == WHITE_BIT ? 10 : -10;
  for (Square f = 21; f <= 98; ++f) {
    const Piece p = bd.board[f];
    if (!(p & own_bit)) continue;
    for (Square t = 21; t <= 98; ++t) {
      const Piece c = bd.board[t];
      if (!is_playing_square(t) || (c & own_bit) || c == enemy_king) continue;
      if (p == pawn) {
        const bool step = c == EMPTY && t == f + forward;
        const bool double_step = c == EMPTY && t == f + 2 * forward &&
                                 bd.board[f + forward] == EMPTY &&
                                 (own_bit == WHITE_BIT ? f <= 38 : f >= 81);
        if (step || double_step || (c != EMPTY && reach(p, f, t))) out.push_back({f, t});
      } else if (reach(p, f, t)) {
        const bool slider = p != W_KNIGHT && p != B_KNIGHT && p != W_KING && p != B_KING;
        if (!slider || line_open(bd, f, t)) out.push_back({f, t});
      }
    }
  }
  return out;
}

// Every move of the side to move, and below it every reply, is made and taken back; after
// each make the keys and lists must agree with the board, after each unmake everything must
// be as it was. Returns the number of moves made.
int round_trip_two_plies(Piece first_bit) {
  const Piece second_bit = first_bit == WHITE_BIT ? BLACK_BIT : WHITE_BIT;
  const Snapshot root = Snapshot::take();
  int made = 0;
  for (const auto& [f, t] : moves_of(first_bit)) {
    const MoveUndo u = make_move(f, t);
    ++made;
    EXPECT_TRUE(position_consistent()) << f << "-" << t;
    const Snapshot after_first = Snapshot::take();
    for (const auto& [f2, t2] : moves_of(second_bit)) {
      const MoveUndo u2 = make_move(f2, t2);
      ++made;
      EXPECT_TRUE(position_consistent()) << f << "-" << t << " " << f2 << "-" << t2;
      unmake_move(u2);
      EXPECT_TRUE(Snapshot::take() == after_first) << f << "-" << t << " " << f2 << "-" << t2;
    }
    unmake_move(u);
    EXPECT_TRUE(Snapshot::take() == root) << f << "-" << t;
  }
  return made;
}

TEST(MakeMove, EveryMoveAndReplyIsTakenBackExactly) {
  // Rich positions: promotions by capture and by step for both sides, pins, open lines.
  const char* fens[] = {
      "r3k2r/pPppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPpP/R3K2R w KQkq -",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
      "2r1r1k1/1P3pp1/p2q1n1p/3p4/Q2N4/4P1P1/1p3PBP/R4RK1 w - -",
  };
  for (const char* fen : fens) {
    for (int colour : {1, 2}) {
      ASSERT_TRUE(testing::set_position(fen, colour));
      ASSERT_TRUE(position_consistent());
      EXPECT_GT(round_trip_two_plies(WHITE_BIT), 400) << fen;
      ASSERT_TRUE(testing::set_position(fen, colour));
      EXPECT_GT(round_trip_two_plies(BLACK_BIT), 400) << fen;
    }
  }
}

// Walks every line of the generation passes `depth` plies deep, castlings of the engine
// included, checking lists and keys after every make and the exact position after every
// unmake. Counts the mismatches.
int walk_lines(int depth, bool white_to_move) {
  if (depth == 0) return 0;
  int faults = 0;
  ++bd.ply;
  if (white_to_move) {
    gen_white_moves();
  } else {
    gen_black_moves();
  }
  const bool illegal = white_to_move ? bd.white_takes_king : bd.black_takes_king;
  const int last = white_to_move ? bd.move_top : bd.black_move_top;
  for (int i = bd.ply * PLY_BLOCK; !illegal && i <= last; ++i) {
    const Snapshot before = Snapshot::take();
    const MoveUndo u = make_move(bd.move_from[i], bd.move_to[i]);
    faults += !position_consistent();
    faults += walk_lines(depth - 1, !white_to_move);
    unmake_move(u);
    faults += !(Snapshot::take() == before);
  }
  for (int code : {CASTLE_WK, CASTLE_WQ, CASTLE_BK, CASTLE_BQ}) {
    if (illegal || !white_to_move || !can_castle(code)) continue;
    const Snapshot before = Snapshot::take();
    make_castle(code);
    compute_hash_keys();
    faults += !position_consistent();
    faults += walk_lines(depth - 1, false);
    unmake_castle(code);
    bd.hash_key = before.hash;
    faults += !(Snapshot::take() == before);
  }
  --bd.ply;
  return faults;
}

TEST(MakeMove, GeneratedLinesThreePliesDeepKeepListsAndKeys) {
  // Captures and recaptures leave stale and doubled list entries deeper in each line.
  const char* fen = "r3k2r/pPppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPpP/R3K2R w KQkq -";
  for (int colour : {1, 2}) {
    ASSERT_TRUE(testing::set_position(fen, colour));
    bd.ply = 0;
    for (bool white_first : {true, false}) EXPECT_EQ(walk_lines(3, white_first), 0) << colour;
    EXPECT_EQ(bd.ply, 0);
  }
  bd.ply = 1;
}

TEST(MakeMove, PromotionBecomesQueenAndComesBackAsPawn) {
  struct Case {
    const char* fen;
    Square from, to;
    Piece captured, queen;
  };
  const Case cases[] = {
      {"k6r/6P1/8/8/8/8/8/K7 w - -", 87, 97, EMPTY, W_QUEEN},       // g7-g8
      {"k4n1r/6P1/8/8/8/8/8/K7 w - -", 87, 98, B_ROOK, W_QUEEN},    // g7xh8
      {"k7/8/8/8/8/8/1p6/K1N4R w - -", 32, 23, W_KNIGHT, B_QUEEN},  // b2xc1
      {"k7/8/8/8/8/8/1p6/K6R w - -", 32, 22, EMPTY, B_QUEEN},       // b2-b1
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(testing::set_position(c.fen, 1));
    const Snapshot before = Snapshot::take();
    ASSERT_EQ(bd.board[c.to], c.captured);
    const MoveUndo u = make_move(c.from, c.to);
    EXPECT_EQ(bd.board[c.to], c.queen);
    EXPECT_EQ(bd.board[c.from], EMPTY);
    const HashKey hash = bd.hash_key, pawns = bd.pawn_key;
    compute_hash_keys();
    EXPECT_EQ(bd.pawn_key, pawns) << c.from << "-" << c.to;
    EXPECT_EQ(bd.hash_key, hash) << c.from << "-" << c.to;
    unmake_move(u);
    EXPECT_TRUE(Snapshot::take() == before) << c.from << "-" << c.to;
  }
}

TEST(MakeMove, KingSquareFollowsTheKingOnly) {
  ASSERT_TRUE(testing::set_position("4k3/8/8/8/8/8/4P3/4K2R w K -", 1));
  MoveUndo u = make_move(25, 26);
  EXPECT_EQ(bd.white_king_sq, 26);
  unmake_move(u);
  EXPECT_EQ(bd.white_king_sq, 25);
  u = make_move(95, 84);
  EXPECT_EQ(bd.black_king_sq, 84);
  unmake_move(u);
  EXPECT_EQ(bd.black_king_sq, 95);
  u = make_move(28, 78);  // a rook move leaves both king squares alone
  EXPECT_EQ(bd.white_king_sq, 25);
  EXPECT_EQ(bd.black_king_sq, 95);
  unmake_move(u);
}

TEST(MakeMove, CapturedPieceStaysInItsOwnersList) {
  ASSERT_TRUE(testing::set_position("4k3/8/8/3p4/4N3/8/8/4K3 w - -", 1));
  const MoveUndo u = make_move(55, 64);  // Ne4xd5
  EXPECT_NE(std::find(bd.black_pieces, bd.black_pieces_end, 64), bd.black_pieces_end);
  EXPECT_EQ(std::find(bd.white_pieces, bd.white_pieces_end, 55), bd.white_pieces_end);
  EXPECT_NE(std::find(bd.white_pieces, bd.white_pieces_end, 64), bd.white_pieces_end);
  EXPECT_TRUE(position_consistent());
  unmake_move(u);
}

TEST(Castling, MakeAndUnmakeMoveKingAndRook) {
  struct Case {
    int code, colour;
    Square king_from, king_to, rook_from, rook_to;
  };
  const Case cases[] = {
      {CASTLE_WK, 1, 25, 27, 28, 26},
      {CASTLE_WQ, 1, 25, 23, 21, 24},
      {CASTLE_BK, 2, 24, 22, 21, 23},
      {CASTLE_BQ, 2, 24, 26, 28, 25},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(testing::set_position("r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq -", c.colour));
    const Snapshot before = Snapshot::take();
    make_castle(c.code);
    EXPECT_EQ(bd.board[c.king_to], W_KING) << c.code;
    EXPECT_EQ(bd.board[c.rook_to], W_ROOK) << c.code;
    EXPECT_EQ(bd.board[c.king_from], EMPTY) << c.code;
    EXPECT_EQ(bd.board[c.rook_from], EMPTY) << c.code;
    EXPECT_EQ(bd.white_king_sq, c.king_to) << c.code;
    compute_hash_keys();
    EXPECT_TRUE(position_consistent()) << c.code;
    unmake_castle(c.code);
    bd.hash_key = before.hash;
    EXPECT_TRUE(Snapshot::take() == before) << c.code;
  }
}

TEST(Castling, CanCastleTestsTheKingsSquaresOnly) {
  struct Case {
    const char* fen;
    int colour, code, allowed;
    const char* what;
  };
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/R3K2R w KQ -", 1, CASTLE_WK, 1, "free king side"},
      {"4k3/8/8/8/8/8/8/R3K2R w KQ -", 1, CASTLE_WQ, 1, "free queen side"},
      {"4k3/8/b7/8/8/8/8/4K2R w K -", 1, CASTLE_WK, 0, "bishop a6 attacks f1 only"},
      {"4k3/8/8/8/8/8/8/4K1nR w K -", 1, CASTLE_WK, 0, "a piece on g1"},
      {"4r1k1/8/8/8/8/8/8/4K2R w K -", 1, CASTLE_WK, 0, "the king is in check"},
      {"6rk/8/8/8/8/8/8/4K2R w K -", 1, CASTLE_WK, 0, "rook g8 attacks g1"},
      {"7r/k7/8/8/8/8/8/4K2R w K -", 1, CASTLE_WK, 1, "only the rook's square is attacked"},
      {"1r2k3/8/8/8/8/8/8/R3K3 w Q -", 1, CASTLE_WQ, 1, "b1 attacked does not matter"},
      {"4k3/8/8/8/8/8/8/RN2K3 w Q -", 1, CASTLE_WQ, 0, "but b1 must be empty"},
      {"3rk3/8/8/8/8/8/8/R3K3 w Q -", 1, CASTLE_WQ, 0, "rook d8 attacks d1"},
      {"4k3/8/8/8/8/8/8/4K2B w K -", 1, CASTLE_WK, 0, "no rook in the corner"},
      {"4k3/8/8/8/8/8/8/3K3R w K -", 1, CASTLE_WK, 0, "the king is not at home"},
      {"r3k2r/8/8/8/8/8/8/4K3 b kq -", 2, CASTLE_BK, 1, "engine on Black, king side"},
      {"r3k2r/8/8/8/8/8/8/4KR2 b kq -", 2, CASTLE_BK, 0, "rook f1 attacks f8"},
      {"r3k2r/8/8/8/8/8/8/1R2K3 b kq -", 2, CASTLE_BQ, 1, "b8 attacked does not matter"},
      {"r3k2r/8/8/8/8/8/8/2R1K3 b kq -", 2, CASTLE_BQ, 0, "rook c1 attacks c8"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(testing::set_position(c.fen, c.colour)) << c.what;
    bd.ply = 3;
    const int marker = 3 * PLY_BLOCK;
    bd.move_from[marker] = 77;
    bd.move_score[marker] = 4242;
    const Snapshot before = Snapshot::take();
    EXPECT_EQ(can_castle(c.code), c.allowed) << c.what;
    EXPECT_TRUE(Snapshot::take() == before) << c.what;
    EXPECT_EQ(bd.ply, 3) << c.what;
    EXPECT_EQ(bd.move_from[marker], 77) << c.what;  // the caller's block is untouched
    EXPECT_EQ(bd.move_score[marker], 4242) << c.what;
  }
  bd.ply = 1;
}

TEST(MoveCheck, BlackPieceHasTheMoveAtThisPly) {
  // Black knight g8 (97), Black rook a8 (91), Black king e8; White king e1, White bishop f6.
  ASSERT_TRUE(testing::set_position("r3k1n1/8/5B2/8/8/8/8/4K3 w - -", 1));
  bd.ply = 2;
  bd.horizon = 4;
  EXPECT_EQ(black_move_check(97, 76), 1);  // Nxf6
  EXPECT_EQ(black_move_check(97, 86), 0);  // not a knight move
  EXPECT_EQ(black_move_check(97, 85), 1);  // Ne7
  EXPECT_EQ(black_move_check(91, 94), 1);  // Rd8
  EXPECT_EQ(black_move_check(91, 96), 0);  // blocked by the king
  EXPECT_EQ(bd.black_takes_king, 0);
  // From the horizon on only captures count.
  bd.horizon = 2;
  EXPECT_EQ(black_move_check(97, 76), 1);
  EXPECT_EQ(black_move_check(97, 85), 0);
  // Wrong pieces are refused before anything is generated.
  bd.horizon = 4;
  bd.black_move_top = -5;
  EXPECT_EQ(black_move_check(25, 35), 0);   // a White piece
  EXPECT_EQ(black_move_check(55, 65), 0);   // an empty square
  EXPECT_EQ(black_move_check(91, 95), 0);   // onto a Black piece
  EXPECT_EQ(black_move_check(0, 21), 0);    // border
  EXPECT_EQ(black_move_check(-9, 400), 0);  // out of range
  EXPECT_EQ(bd.black_move_top, -5);
  // The White mirror, with its own counter and flag.
  EXPECT_EQ(white_move_check(76, 87), 1);  // Bg7
  EXPECT_EQ(white_move_check(76, 97), 0);  // g8 is no bishop move
  bd.ply = 1;
}

TEST(MoveCheck, KingCaptureFlagIsLeftForTheCaller) {
  // The Black rook on e8 could take the White king on e1.
  ASSERT_TRUE(testing::set_position("k3r3/8/8/8/8/8/8/4K3 w - -", 1));
  bd.ply = 2;
  bd.horizon = 4;
  EXPECT_EQ(black_move_check(95, 85), 1);
  EXPECT_EQ(bd.black_takes_king, 1);
  bd.ply = 1;
}

}  // namespace
}  // namespace tolvane
