#include "driver/game_loop.h"

#include <cstdio>

#include "board/board.h"
#include "board/engine_attacks.h"
#include "board/make_move.h"
#include "board/thread_board.h"
#include "book/learn.h"
#include "core/state.h"
#include "driver/history.h"
#include "driver/startup.h"
#include "engine_game/engine_move_text.h"
#include "engine_game/position_history.h"
#include "engine_game/user_moves.h"
#include "hash/keys.h"
#include "hash/trans_table.h"
#include "platform/console_input.h"
#include "protocol/console/console_line.h"
#include "protocol/console/game_record.h"
#include "protocol/console/ponder_input.h"
#include "protocol/console/time_budget.h"
#include "search/alphabeta.h"
#include "search/ordering.h"
#include "search/search_state.h"
#include "search/think.h"

namespace tolvane {

namespace {

// Learning is saved while the game is within 32 engine moves of its last book move.
void save_learning() {
  if (move_count - last_book_move < 32) write_learn_file();
}

// Clears the rights that a move of the engine's piece p from square `from` gives up.
void update_castle_rights(Piece p, Square from) {
  if (p == W_KING) {
    castle_rights = 0;
  } else if (castle_rights != 0 && p == W_ROOK) {
    // The board is turned when the engine plays Black: its king-side rook starts on 21.
    const Square king_side_corner = engine_colour == 1 ? 28 : 21;
    const Square queen_side_corner = engine_colour == 1 ? 21 : 28;
    if (from == king_side_corner) castle_rights &= ~1;
    if (from == queen_side_corner) castle_rights &= ~2;
  }
}

[[noreturn]] void end_game(const char* result) {
  std::fputs(result, stdout);
  restart_game();
}

// The short search for Black's best reply; its line starts in row 2.
void search_reply() {
  tree.null_done[bd.ply] = 1;  // no null move at the search's first node
  search_stop = 0;
  search_black(32000, -32000, 0);
  tree.null_done[bd.ply] = 0;
}

}  // namespace

void play_engine_move() {
  // 4. The budget for the clock as the search left it.
  set_time_budget();
  // 5. The move on the real board.
  const bool irreversible = best_from != 0 && best_from <= 128 &&
                            (bd.board[best_to] != EMPTY || bd.board[best_from] == W_PAWN);
  bool promoted = false;
  if (best_from > 128) {
    make_castle(best_from);
    castle_rights = 0;
  } else {
    Piece p = EMPTY;
    if (best_from != 0) {
      p = bd.board[best_from];
      update_castle_rights(p, best_from);
    }
    std::printf("CASTLE is %d\n", castle_rights);
    if (best_from != 0) {
      bd.board[best_to] = p;
      bd.board[best_from] = EMPTY;
      if (p == W_PAWN && best_to >= 91 && best_to <= 98) {
        bd.board[best_to] = W_QUEEN;
        promoted = true;
      }
    }
  }
  // 6. No legal move: mated or stalemated.
  if (best_from == 0) end_game(tree.in_check[1] ? "resign\n" : "1/2-1/2 {Stalemate}\n");
  // 7. The move.
  std::printf(promoted ? "%d. ... %sq\n" : "%d. ... %s\n", move_number,
              move_text(best_from, best_to));
  // 8. Adjudication, first finding wins.
  if (move_count > 400) end_game("1/2-1/2 {Draw by 50 moves rule}\n");
  if (count_repetitions() > 2) end_game("1/2-1/2 {Draw by repetition}\n");
  if (material_verdict() == 1) end_game("1/2-1/2 {insufficient material}\n");
  // 9-16. Bookkeeping for the opponent's turn.
  move_number += 1;
  last_from = best_from;
  last_to = best_to;
  rebuild_piece_lists();
  record_engine_move(best_from, best_to);
  save_learning();
  age_history();
  push_position();
  compute_hash_keys();
  add_game_position(bd.hash_key, bd.hash_key, 2, irreversible);
  list_user_moves();
}

void predict_reply() {
  // 1.
  promotion_piece = B_QUEEN;
  ponder_from = ponder_to = 0;
  // 2. The reply in the last search's line, if its piece still has that move.
  const int line_from = tree.pv_from[1][1];
  const int line_to = tree.pv_to[1][1];
  if (line_from != 0 && black_move_check(line_from, line_to)) {
    ponder_from = line_from;
    ponder_to = line_to;
  } else {
    // 3-4. A short search of Black's reply, once more with a cleared table if it finds none.
    const int saved_horizon = bd.horizon;
    pondering = 0;
    bd.horizon = 5;
    search_reply();
    save_learning();
    age_history();
    ponder_from = tree.pv_from[2][0];
    ponder_to = tree.pv_to[2][0];
    if (ponder_from == 0) {
      tt_clear();
      search_reply();
      ponder_from = tree.pv_from[2][0];
      ponder_to = tree.pv_to[2][0];
    }
    pondering = 1;
    bd.horizon = saved_horizon;
  }
  // 5. Play it, the Black king square along.
  if (ponder_from != 0) {
    ponder_saved_from = bd.board[ponder_from];
    ponder_saved_to = bd.board[ponder_to];
    if (ponder_saved_from == B_KING) bd.black_king_sq = ponder_to;
    apply_user_move(ponder_from, ponder_to);
  }
  // 6. Out of book, a prediction that leaves Black's king safe stays on the board.
  if (book_tries == 0 && !white_attacks(bd.black_king_sq)) {
    std::printf("Assumed %s\n", move_text(ponder_from, ponder_to));
    std::printf("\nPlease enter your move (or just enter to play %s)\n",
                move_text(ponder_from, ponder_to));
    return;
  }
  // 7. Otherwise it comes off again.
  take_back_prediction();
  ponder_from = ponder_to = 0;
  std::printf("\nPlease enter your move (or just enter to play %s)\n", move_text(0, 0));
}

void take_back_prediction() {
  if (ponder_from == 0) return;
  bd.board[ponder_from] = ponder_saved_from;
  bd.board[ponder_to] = ponder_saved_to;
  if (ponder_saved_from == B_KING) bd.black_king_sq = ponder_from;
}

void opponent_turn() {
  char line[LINE_SIZE];
  for (;;) {
    if (search_stop == 2) {
      // 1. An undo was asked for: one full move back, then the next line.
      undo_move();
      forget_opponent_reply();
      read_line(line);
      if (!is_undo_word(line)) {
        parse_move(line, &user_from, &user_to);
        search_stop = 0;
      }
      continue;
    }
    // 2. A legal move (usually the one read during the ponder search) ends the turn.
    if (is_user_move_legal()) break;
    // 3. Otherwise the next line.
    read_line(line);
    if (is_undo_word(line))
      search_stop = 2;
    else
      parse_move(line, &user_from, &user_to);
  }
  // 4-6. Play it.
  const bool irreversible = opponent_move_irreversible(user_from, user_to);
  apply_user_move(user_from, user_to);
  record_opponent_move(user_from, user_to);
  save_learning();
  age_history();
  compute_hash_keys();
  add_game_position(bd.hash_key, bd.hash_key, 1, irreversible);
}

void game_loop() {
  bool ponder_hit = false;
  while (move_count < RECORD_ENTRIES) {
    if (!ponder_hit) {
      // 1-2. The engine's search on its own time.
      move_count += 1;
      std::printf("g is %d\n", move_count);
      pondering = 0;
      think();
    }
    ponder_hit = false;
    // 3-16.
    play_engine_move();
    // 17. The predicted reply, then the search on the opponent's time.
    pondering = 1;
    predicting = 1;
    predict_reply();
    predicting = 0;
    // 18.
    move_count += 1;
    ponder_search_running = 1;
    think();
    ponder_search_running = 0;
    move_count -= 1;
    // 19. A ponder hit: that search was the engine's next one (move_count is raised).
    if (pondering != 1) {
      // The predicted reply was played: its position (the search's root) joins the game's.
      compute_hash_keys();
      add_game_position(bd.hash_key, bd.hash_key, 1,
                        ponder_saved_to != EMPTY || ponder_saved_from == B_PAWN);
      ponder_hit = true;
      continue;
    }
    // 20.
    take_back_prediction();
    opponent_turn();
  }
}

}  // namespace tolvane
