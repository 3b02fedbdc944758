// The learning table: results of the engine's root searches kept by position from one game
// to the next, with the rules by which the root search records into it and the White-node
// search probes it, and the learning files "learn.w" / "learn.b" that carry it between
// processes.
#pragma once

#include <cstdint>

#include "board/thread_board.h"
#include "core/mate_score.h"
#include "core/state.h"
#include "hash/keys.h"

namespace tolvane {

constexpr int LEARN_SLOTS = 8192;
constexpr int LEARN_WINDOW = 32;          // engine moves after the last book move with file I/O
constexpr int LEARN_MATED_DEPTH = 99;     // depth stored for a root score below -10000
constexpr int LEARN_SCORE_LIMIT = 32000;  // scores read from a file are held within +-this

// learn_key: the low half of a position's hash_key, its high half that low half's sign
// extension (two positions sharing the low half share an entry).
inline HashKey learn_key[LEARN_SLOTS];
inline int learn_score[LEARN_SLOTS];  // root search score, White's point of view
inline int learn_from[LEARN_SLOTS];   // root's best move, from-square or castle code
inline int learn_to[LEARN_SLOTS];     // root's best move, to-square or castle code
inline int learn_depth[LEARN_SLOTS];  // remaining depth of the root search, or 99

// Slot of a position whose hash_key has this low half: (low + 1) AND 8191 on 32 bits.
constexpr int learn_slot(std::uint32_t low) {
  return static_cast<int>((low + 1u) & (LEARN_SLOTS - 1));
}
// The form in which a low key half is held in learn_key.
constexpr HashKey learn_key_of(std::uint32_t low) {
  return HashKey{low, (low & 0x80000000u) != 0 ? 0xFFFFFFFFu : 0u};
}

// True while the game is within LEARN_WINDOW engine moves of its last book move, when the
// learning file is reloaded and saved.
bool learning_window_open();

// Records the result of a finished root search for the position of hash_key: only when the
// iteration ran with horizon above 3 and was not stopped. The depth is horizon - 1, or 99
// for a score below -10000; the best move is taken from the root killer when it has one. The
// table is the game's thread's: a helper thread's search records nothing.
void record_root_learning(int score);

// Probe of a White-to-move node at remaining depth d: true with the remembered score when
// the position of hash_key is in the table with at least that depth; always false in a
// helper thread. A remembered mate counts from the position it was recorded for (a root, at
// ply 1); read at a deeper ply it is counted from the search's root as the search counts it.
inline bool probe_learning(int d, int* score) {
  if (search_thread != 0) return false;
  const int s = learn_slot(bd.hash_key.lo);
  if (learn_key[s] == learn_key_of(bd.hash_key.lo) && learn_depth[s] >= d) {
    *score = mate_from_root(mate_from_node(learn_score[s], 1), bd.ply);
    return true;
  }
  return false;
}

// Where the messages about the learning files go ("Couldn't read learn file\n" and the
// like): the error stream, unless a protocol that keeps standard output to its own lines
// sends them elsewhere.
void print_learn_message(const char* text);
inline void (*learn_message)(const char* text) = print_learn_message;

// Fills the table from "learn.w" (engine_colour 1) or "learn.b"; prints "Couldn't read
// learn file" on the error stream and keeps the table when the file cannot be read.
void read_learn_file();
// Replaces "learn.w" / "learn.b" with the whole table, 8192 records of five lines; prints
// "Couldn't write learn file" on the error stream when that fails.
void write_learn_file();

}  // namespace tolvane
