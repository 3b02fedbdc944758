#include "board/setup.h"

#include "board/thread_board.h"
#include "core/state.h"

namespace tolvane {

void setup_board() {
  for (Piece& cell : bd.board) cell = BORDER;
  const Piece white_back[8] = {W_ROOK, W_KNIGHT, W_BISHOP, W_QUEEN,
                               W_KING, W_BISHOP, W_KNIGHT, W_ROOK};
  const Piece black_back[8] = {B_ROOK, B_KNIGHT, B_BISHOP, B_QUEEN,
                               B_KING, B_BISHOP, B_KNIGHT, B_ROOK};
  for (int f = 0; f < 8; ++f) {
    bd.board[21 + f] = white_back[f];
    bd.board[91 + f] = black_back[f];
  }
  // With the engine on the black pieces the board is the real one turned round,
  // so king and queen change places on both back ranks.
  if (engine_colour == 2) {
    bd.board[24] = W_KING;
    bd.board[25] = W_QUEEN;
    bd.board[94] = B_KING;
    bd.board[95] = B_QUEEN;
  }
  for (int f = 1; f <= 8; ++f) {
    bd.board[30 + f] = W_PAWN;
    bd.board[80 + f] = B_PAWN;
    for (int rank_base = 40; rank_base <= 70; rank_base += 10) bd.board[rank_base + f] = EMPTY;
  }
  for (int p = 0; p < PIECE_CODES; ++p) piece_value[p] = exchange_value[p] = 0;
  piece_value[W_ROOK] = piece_value[B_ROOK] = 685;
  piece_value[W_KNIGHT] = piece_value[B_KNIGHT] = 425;
  piece_value[W_BISHOP] = piece_value[B_BISHOP] = 435;
  piece_value[W_QUEEN] = piece_value[B_QUEEN] = 1240;
  piece_value[W_KING] = 20000;
  piece_value[B_KING] = 10000;
  piece_value[W_PAWN] = piece_value[B_PAWN] = 105;
  exchange_value[W_ROOK] = exchange_value[B_ROOK] = 500;
  exchange_value[W_KNIGHT] = exchange_value[B_KNIGHT] = 300;
  exchange_value[W_BISHOP] = exchange_value[B_BISHOP] = 300;
  exchange_value[W_QUEEN] = exchange_value[B_QUEEN] = 900;
  exchange_value[W_KING] = 20000;
  exchange_value[B_KING] = 10000;
  exchange_value[W_PAWN] = exchange_value[B_PAWN] = 100;
}

namespace {

void set_reach(Piece p, Square from, Square to) { piece_reach[p * 16384 + from * 128 + to] = 1; }

}  // namespace

void init_attack_tables() {
  for (auto& r : piece_reach) r = 0;
  const int knight_steps[8] = {21, 12, -8, -19, -21, -12, 8, 19};
  const int ray_steps[8] = {10, -10, -1, 1, 9, -9, -11, 11};
  for (Square s = 21; s <= 98; ++s) {
    for (int step : knight_steps) {
      if (bd.board[s + step] != BORDER) {
        set_reach(W_KNIGHT, s, s + step);
        set_reach(B_KNIGHT, s, s + step);
      }
    }
    for (int i = 0; i < 8; ++i) {
      const int step = ray_steps[i];
      const bool orthogonal = i < 4;
      for (Square t = s + step; t >= 21 && t <= 98 && bd.board[t] != BORDER; t += step) {
        if (orthogonal) {
          set_reach(W_ROOK, s, t);
          set_reach(B_ROOK, s, t);
        } else {
          set_reach(W_BISHOP, s, t);
          set_reach(B_BISHOP, s, t);
        }
        set_reach(W_QUEEN, s, t);
        set_reach(B_QUEEN, s, t);
        if (t == s + step) {
          set_reach(W_KING, s, t);
          set_reach(B_KING, s, t);
          if (step == 9 || step == 11) set_reach(W_PAWN, s, t);
          if (step == -9 || step == -11) set_reach(B_PAWN, s, t);
        }
      }
    }
  }
  for (int d = -77; d <= 77; ++d) {
    int step = 0;
    if (d >= 1 && d <= 7)
      step = 1;
    else if (d <= -1 && d >= -7)
      step = -1;
    else if (d % 10 == 0 && d != 0)
      step = d > 0 ? 10 : -10;
    else if (d % 9 == 0 && d >= -63 && d <= 63 && d != 0)
      step = d > 0 ? 9 : -9;
    else if (d % 11 == 0 && d != 0)
      step = d > 0 ? 11 : -11;
    step_toward[d + 77] = step;
  }
}

void fill_capture_score() {
  for (int& c : capture_score) c = 0;
  // Victim base and attacker cost by kind, in the order pawn, knight, bishop, rook, queen, king.
  const int base[6] = {23000, 24200, 25400, 26600, 27800, 29000};
  const int cost[6] = {0, 200, 400, 600, 800, 900};
  const Piece white_kind[6] = {W_PAWN, W_KNIGHT, W_BISHOP, W_ROOK, W_QUEEN, W_KING};
  const Piece black_kind[6] = {B_PAWN, B_KNIGHT, B_BISHOP, B_ROOK, B_QUEEN, B_KING};
  for (int a = 0; a < 6; ++a) {
    for (int v = 0; v < 6; ++v) {
      const int score = v == 5 ? 29000 : base[v] - cost[a];
      capture_score[white_kind[a] * 32 + black_kind[v]] = score;
      capture_score[black_kind[a] * 32 + white_kind[v]] = score;
    }
  }
}

}  // namespace tolvane
