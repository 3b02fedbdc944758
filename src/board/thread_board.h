// Each search thread's own position and scratch state, in one block: the board, piece lists,
// king squares, the move stack with its fill counters, the generators' scratch state, the
// castling rights and en passant squares per ply, the keys of the position, the history and
// killers, and the picking state of each ply. Between searches the game's thread holds the
// game's position in its block.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/move_order.h"
#include "core/thread_block.h"
#include "hash/keys.h"

namespace tolvane {

struct ThreadBoard {
  // The board: 0..119 the mailbox, 120..143 always border.
  Piece board[BOARD_CELLS];

  // Piece lists: squares ended by -1; most advanced pieces first. Stale entries are allowed.
  Square white_pieces[PIECE_LIST_SIZE];
  Square* white_pieces_end = nullptr;  // points at White's terminator
  Square black_pieces[PIECE_LIST_SIZE];
  Square* black_pieces_end = nullptr;  // points at Black's terminator

  Square white_king_sq;  // square of the White (engine) king
  Square black_king_sq;  // square of the Black (opponent) king

  // Move stack: 64 blocks of 128 slots, one block per ply.
  int move_from[MOVE_STACK_SIZE];   // from-square (or castle code)
  int move_to[MOVE_STACK_SIZE];     // to-square (or castle code)
  int move_score[MOVE_STACK_SIZE];  // ordering score, larger first
  int move_top;                     // White generators' fill counter
  int black_move_top;               // Black generators' fill counter
  int ply;                          // current search depth; the root is ply 1

  // The search in progress, written by the search (and the book, which also chooses moves),
  // read by make_move and the exchange, the tables and the learning record.
  int horizon;  // ply at which the full-width search stops
  // Nodes entered in the current search by this thread (64 bits: a long ponder search passes
  // 2^31).
  long long nodes;

  // Generator scratch state.
  Square gen_from;               // square of the piece being generated
  Square gen_to;                 // target square being examined
  int white_takes_king;          // a White move could capture the Black king
  int black_takes_king;          // a Black move could capture the White king
  int gen_visited[BOARD_CELLS];  // per-square marks within one generation pass

  // The rules of chess inside the search (real_rules on), per ply: a move made at ply p writes
  // the entries of p + 1, which the node at p + 1 reads; ply 1 holds the root's. Untouched
  // while the engine's own rules are searched.
  int castling_at[MAX_PLIES + 1];  // rights (RIGHT_* bits) at that ply
  // The square a pawn that double-stepped into the previous ply has passed over, when an enemy
  // pawn stands beside it and could take it en passant; 0 otherwise.
  Square en_passant_at[MAX_PLIES + 1];

  // The keys of the position.
  HashKey hash_key;  // key of the current position over all pieces
  HashKey pawn_key;  // key of the current position over the pawns

  // history[from * 128 + to]: credit of a quiet move; copied into move_score by the generators.
  int history[HISTORY_ROWS * 128];
  int killer_from[MAX_PLIES];  // killer move of each ply, from-square (0 = none)
  int killer_to[MAX_PLIES];    // killer move of each ply, to-square

  // The last pick of each ply, which lets the next pick of the same list look only at the
  // slots after it for an equal score.
  int pick_slot[MAX_PLIES];   // slot handed out plus 1 (0: none)
  int pick_last[MAX_PLIES];   // last slot of the list it came from
  int pick_score[MAX_PLIES];  // score the slot held
  // The rest of a list in picking order, built once the equal scores after a pick run out.
  std::uint8_t pick_order[MAX_PLIES][PLY_BLOCK];  // slots as offsets into the block
  int pick_order_count[MAX_PLIES];                // slots in the order (0: no order)
  int pick_order_next[MAX_PLIES];                 // index of the next one to hand out

  // attacker_cache[ply]: square of the last attacker found at that ply. Only a hint: every use
  // checks it against the board again, so a stale value changes no answer.
  Square attacker_cache[MAX_PLIES];
};

// This thread's block, read by this name. A routine run at every node binds a local
// reference of the same name, `ThreadBoard& bd = this_thread_board();`, and hands it to the
// small routines it calls as their first parameter, so that the block's address is found once
// per call instead of at every use (a thread-local address costs a lookup through the
// thread's table on some systems, Windows among them). The recursive routines (the
// full-width and quiescence searches, the exchange) receive it from the node that calls
// them, so a whole search finds it once.
inline constinit thread_local ThreadBoard bd{};

// This thread's block, for a routine to bind once (core/thread_block.h).
inline ThreadBoard& this_thread_board() { return bind_thread_block(bd); }

}  // namespace tolvane
