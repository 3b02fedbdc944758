#include "protocol/real_game/engine_search.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "board/thread_board.h"
#include "book/learn.h"
#include "chess/engine_view.h"
#include "chess/legal_movegen.h"
#include "core/state.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "eval/pawns.h"
#include "hash/trans_table.h"
#include "platform/clock.h"
#include "platform/console_input.h"
#include "platform/memory.h"
#include "protocol/console/command_loop.h"
#include "protocol/console/time_budget.h"
#include "protocol/real_game/strength.h"
#include "protocol/real_game/time_rules.h"
#include "search/alphabeta.h"
#include "search/mate_line.h"
#include "search/ordering.h"
#include "search/root.h"
#include "search/search_poll.h"
#include "search/search_state.h"
#include "search/think.h"
#include "search/threads.h"

namespace tolvane {

namespace {

constexpr double NO_TIME_LIMIT = 1e9;   // seconds: limits the search never reaches
constexpr long long INPUT_LOOK_MS = 4;  // the input is looked at no more often than this
// The engine's search clock is brought up to date once more than this has passed (console
// play waits for a tenth of a second), so that budgets of a few milliseconds are kept.
constexpr long long CLOCK_STEP_MS = 1;
// The search for a fixed time stops by this much before it (by half the time when shorter
// than twice this), for the end of the search and the answer to reach the front end.
constexpr long long MOVE_TIME_MARGIN_MS = 10;

SearchProtocol protocol;

// Nothing has been stored in the transposition table since it was last emptied: a new game
// empties it when it begins (ucinewgame, new), between searches, so that the first search
// of the game need not spend its time on a large table.
bool table_empty = false;

// The time rules of a search on the clock (not the console's budget): the move's planned
// time and hard limit, and what the deepening rule remembers; `rules_on` while they apply.
bool rules_on = false;
MoveTimes rule_times;
DeepeningState deepening;
int last_best_from = 0, last_best_to = 0;  // best move of the iteration before

// The game of the last search, as far as it is known to have been played: the start, the
// moves (without the expected reply a ponder search was given) and the engine's colour.
struct KnownGame {
  bool valid = false;
  int colour = 0;
  chess::Position start;
  std::vector<chess::Move> moves;
};
KnownGame known;
chess::Move expected_reply;  // the last move of a ponder search's game, known after the hit
bool reply_expected = false;

bool running = false;            // search_game is running
bool in_think = false;           // the thinking driver is running
bool released = true;            // the answer may be given (an infinite or ponder search waits
                                 // for stop or ponderhit)
bool waiting_ponder = false;     // a ponder search not yet hit
bool input_held = false;         // the protocol has no room for another command: the input
                                 // waits until the search has answered
long long search_start_ms = 0;   // clock at the start of search_game
long long node_limit = 0;        // 0 = none
long long last_input_look = 0;   // clock when the input was last looked at
std::uint8_t input_counter = 0;  // the clock is read for the input every 16th poll
const chess::Game* searched = nullptr;        // the game being searched
chess::Color searched_colour = chess::WHITE;  // the engine's colour in it

// The real move of an internal one in pos (either side to move), when pos has it.
bool real_move(const chess::Position& pos, int from, int to, chess::Move& out) {
  return chess::real_move(pos, from, to, searched_colour, out);
}

// An internal line (from-squares ended by 0) as real moves, as long as each is legal.
int line_moves(const int* from, const int* to, chess::Move* line, int room) {
  if (searched == nullptr) return 0;
  chess::Position pos = searched->position();
  int n = 0;
  for (int i = 0; i < room && i < PV_LENGTH && from[i] != 0; ++i) {
    chess::Move m;
    if (!real_move(pos, from[i], to[i], m)) break;
    line[n++] = m;
    chess::make_move(pos, m);
  }
  return n;
}

// The score and move of the last completed iteration of the search in progress, and whether
// one was completed.
bool noted = false;
int noted_score = 0;

// Notes the iteration; the second search of a level prints nothing.
void note_iteration() {
  noted = true;
  noted_score = tree.root_score;
}

// The console's thinking line, for a protocol that prints none of its own.
void report_to_console() {
  note_iteration();
  print_thinking_line();
}

// The moves to mate of a score (mate_in_moves) when the line shows that mate, else 0: a
// mate is reported as one only with its line.
int shown_mate(int score, const int* from, const int* to) {
  return line_shows_mate(score, from, to) ? mate_in_moves(score) : 0;
}

int mate_wanted = 0;  // go mate N: the search ends once it has found a mate in N or fewer

// The thinking driver's report of an iteration, handed to the protocol's printer: the line
// of row 1, or each of the iteration's lines. A mate searched for ends the deepening here.
void report_to_protocol() {
  note_iteration();
  if (mate_wanted > 0) {
    const int moves = shown_mate(tree.root_score, tree.pv_from[1], tree.pv_to[1]);
    if (moves > 0 && moves <= mate_wanted) depth_limit = bd.horizon - 1;
  }
  ThinkingReport r;
  r.depth = bd.horizon - 1;
  r.time_ms = read_clock_ms() - search_start_ms;
  r.nodes = bd.nodes + helper_nodes();
  r.elapsed = elapsed;
  r.seldepth = tree.deepest_ply - 1 > r.depth ? tree.deepest_ply - 1 : r.depth;
  r.hashfull = tt_hashfull();
  if (multi_pv == 1) {
    r.score = tree.root_score;
    r.mate = shown_mate(tree.root_score, tree.pv_from[1], tree.pv_to[1]);
    r.line_length = line_moves(tree.pv_from[1], tree.pv_to[1], r.line, REPORT_LINE_MAX);
    protocol.thinking(r);
    return;
  }
  for (int k = 0; k < root_line_count; ++k) {
    const RootLine& line = root_lines[k];
    r.multipv = k + 1;
    r.score = line.score;
    r.mate = shown_mate(line.score, line.from, line.to);
    r.line_length = line_moves(line.from, line.to, r.line, REPORT_LINE_MAX);
    protocol.thinking(r);
  }
}

// The root search's hook: the move about to be searched, for the protocol, once the search
// has run long enough for a front end to want it.
void current_root_move(int number, int from, int to) {
  if (read_clock_ms() - search_start_ms < CURRENT_MOVE_AFTER_MS) return;
  chess::Move m;
  if (real_move(searched->position(), from, to, m))
    protocol.current_move(bd.horizon - 1, m, number);
}

// The root moves asked for by the search in progress (empty: all of them).
std::vector<chess::Move> wanted_root_moves;
int excluded_from = 0, excluded_to = 0;  // a move left out of a level's second search

// Keeps the asked-for moves of the root list, in their order, with their scores and
// material; keeps the whole list when the engine has none of them (an under-promotion, say).
int keep_wanted_root_moves(int last) {
  int kept = PLY_BLOCK - 1;
  for (int i = PLY_BLOCK; i <= last; ++i) {
    chess::Move m;
    if (!real_move(searched->position(), bd.move_from[i], bd.move_to[i], m)) continue;
    if (std::find(wanted_root_moves.begin(), wanted_root_moves.end(), m) == wanted_root_moves.end())
      continue;
    ++kept;
    bd.move_from[kept] = bd.move_from[i];
    bd.move_to[kept] = bd.move_to[i];
    bd.move_score[kept] = bd.move_score[i];
    tree.root_material[kept] = tree.root_material[i];
  }
  return kept >= PLY_BLOCK ? kept : last;
}

// The root list without the excluded move (and with only the asked-for moves, if any).
int drop_excluded_root_move(int last) {
  if (!wanted_root_moves.empty()) last = keep_wanted_root_moves(last);
  int kept = PLY_BLOCK - 1;
  for (int i = PLY_BLOCK; i <= last; ++i) {
    if (bd.move_from[i] == excluded_from && bd.move_to[i] == excluded_to) continue;
    ++kept;
    bd.move_from[kept] = bd.move_from[i];
    bd.move_to[kept] = bd.move_to[i];
    bd.move_score[kept] = bd.move_score[i];
    tree.root_material[kept] = tree.root_material[i];
  }
  return kept >= PLY_BLOCK ? kept : last;
}

// The console's message at the deepest iteration of a search on the opponent's time is no
// line of these protocols.
void no_message() {}

// The search's poll for the new protocols, in the game's thread: the node limit (of all
// threads), and every 16th poll the clock, on the engine's own time at a finer step than
// console play's, and every few milliseconds the input.
void poll_for_protocol() {
  if (node_limit != 0 && bd.nodes + helper_nodes() >= node_limit) search_stop = 1;
  input_counter = static_cast<std::uint8_t>(input_counter + 16);
  if (input_counter != 0) return;
  const long long now = read_clock_ms();
  if (pondering == 0) advance_search_clock(now, CLOCK_STEP_MS);
  if (now - last_input_look < INPUT_LOOK_MS) return;
  last_input_look = now;
  while (search_stop == 0 && !input_held && input_waiting()) protocol.input();
}

// True when the moves of `prefix` begin the moves of `game`.
bool begins_with(const std::vector<chess::Move>& game, const std::vector<chess::Move>& prefix) {
  if (prefix.size() > game.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (!(game[i] == prefix[i])) return false;
  return true;
}

// A new game for the search: what the last one learnt is forgotten, as at the start of a
// console game; the learning table is that of the new colour's file.
void start_afresh() {
  if (!table_empty) tt_clear();
  clear_history();
  for (int k = 0; k < MAX_PLIES; ++k) bd.killer_from[k] = bd.killer_to[k] = 0;
  for (int s = 0; s < LEARN_SLOTS; ++s) {
    learn_key[s] = HashKey{0, 0};
    learn_score[s] = learn_from[s] = learn_to[s] = learn_depth[s] = 0;
  }
  read_learn_file();
  book_tries = 2;
}

// Keeps the search state when the game goes on from the last search with the same colour
// (history aged once for every move played since, as between two moves of a console game),
// and starts afresh otherwise. Then the game becomes the known one.
void continue_or_start_afresh(const chess::Game& game, int colour, bool ponder) {
  const bool goes_on = known.valid && known.colour == colour && known.start == game.start() &&
                       begins_with(game.moves(), known.moves);
  engine_colour = colour;
  if (goes_on) {
    for (size_t i = known.moves.size(); i < game.moves().size(); ++i) age_history();
  } else {
    start_afresh();
  }
  known.valid = true;
  known.colour = colour;
  known.start = game.start();
  known.moves = game.moves();
  // The reply a ponder search was given is only expected: it is known after the hit.
  reply_expected = ponder && !known.moves.empty();
  if (reply_expected) {
    expected_reply = known.moves.back();
    known.moves.pop_back();
  }
}

// After each iteration on the engine's own time under the time rules: whether to go deeper.
bool deepen_by_rules() {
  // The first iteration's move is no change.
  const bool changed =
      last_best_from != 0 && (best_from != last_best_from || best_to != last_best_to);
  last_best_from = best_from;
  last_best_to = best_to;
  const auto elapsed_ms = static_cast<long long>(elapsed * 1000);
  return deepen_further(rule_times, deepening, elapsed_ms, changed);
}

// The engine's clock from the limits: its remaining time, increment and moves to go through
// the time rules (or the console's budget when search_uses_budget); a fixed time for the
// move; or no time limit at all.
void set_engine_clock(const SearchLimits& limits, int move_number) {
  rules_on = false;
  if (limits.move_time_ms > 0) {
    // The search stops within a step of the clock after the cap; the cap keeps a margin.
    const long long margin = std::min(MOVE_TIME_MARGIN_MS, limits.move_time_ms / 2);
    const double cap = (limits.move_time_ms - margin) * 0.001;
    time_left = limits.move_time_ms * 0.001;
    time_cap = cap;
    move_target = cap / 2;
    iteration_limit = cap;
  } else if (limits.time_ms >= 0 && !search_uses_budget) {
    // The hard limit stops the search from the poll; the planned time and the deepening rule
    // decide between iterations (keep_deepening), so the budget's own limits are the hard one.
    rules_on = true;
    rule_times = plan_move_times(limits.time_ms, limits.increment_ms, limits.moves_to_go,
                                 move_number, MOVE_TIME_MARGIN_MS);
    deepening = DeepeningState{};
    last_best_from = last_best_to = 0;
    time_left = limits.time_ms * 0.001;
    time_cap = rule_times.hard_ms * 0.001;
    move_target = time_cap / 2;
    iteration_limit = time_cap;
  } else if (limits.time_ms >= 0) {
    time_left = limits.time_ms * 0.001;
    level_increment = static_cast<decltype(level_increment)>(limits.increment_ms / 1000);
    if (limits.moves_to_go > 0) {
      // A moves-per-control period that begins with this move (so no period's time is
      // added): the time left is shared by the moves to go and one more.
      incremental = 0;
      level_moves = limits.moves_to_go < LEVEL_MOVES_MAX ? limits.moves_to_go : LEVEL_MOVES_MAX;
      const int saved = move_count;
      move_count = 1;
      set_time_budget();
      move_count = saved;
    } else {
      incremental = 1;
      set_time_budget();
    }
  } else {
    time_left = NO_TIME_LIMIT;
    time_cap = move_target = iteration_limit = NO_TIME_LIMIT;
  }
}

// After an infinite or ponder search that ended by itself: the answer waits for the word
// that releases it.
void wait_for_release() {
  while (!released) protocol.input();
}

// Runs the thinking driver with the hooks `install` sets (poll, printers, root filter,
// deepening rule, root-move reporter), then puts back those in force before: a search of
// these protocols leaves the driver's hooks as it found them (the console's, or none).
template <class Install>
void think_with_hooks(Install install) {
  auto* const saved_poll = protocol_poll;
  auto* const saved_report = report_iteration;
  auto* const saved_limit_message = report_depth_limit;
  auto* const saved_restrict = restrict_root;
  auto* const saved_deepening = keep_deepening;
  auto* const saved_root_move = tree.report_root_move;
  install();
  in_think = true;
  think();
  in_think = false;
  protocol_poll = saved_poll;
  report_iteration = saved_report;
  report_depth_limit = saved_limit_message;
  restrict_root = saved_restrict;
  keep_deepening = saved_deepening;
  tree.report_root_move = saved_root_move;
}

int saved_line_from[PV_LENGTH], saved_line_to[PV_LENGTH];

// A level's second choice: a search of its budget without the move found, whose move is
// played instead when its score is within the level's margin of the first. Its iterations
// are not printed. The first search's move and line stay when it finds none so close.
void play_second_choice(const LevelPlan& level, int first_score) {
  const int first_from = best_from, first_to = best_to;
  for (int i = 0; i < PV_LENGTH; ++i) {
    saved_line_from[i] = tree.pv_from[1][i];
    saved_line_to[i] = tree.pv_to[1][i];
  }
  excluded_from = best_from;
  excluded_to = best_to;
  const int saved_book = book_tries;
  const int saved_lines = multi_pv;
  multi_pv = 1;
  book_tries = 0;
  node_limit = level.nodes;
  depth_limit = level.depth > 0 ? level.depth : MAX_SEARCH_DEPTH;
  pondering = 0;
  noted = false;
  think_with_hooks([] {
    protocol_poll = poll_for_protocol;
    report_iteration = note_iteration;
    restrict_root = drop_excluded_root_move;
  });
  book_tries = saved_book;
  multi_pv = saved_lines;
  node_limit = 0;
  depth_limit = MAX_SEARCH_DEPTH;
  if (noted && first_score - noted_score <= level.margin && best_from != 0) return;
  best_from = first_from;
  best_to = first_to;
  for (int i = 0; i < PV_LENGTH; ++i) {
    tree.pv_from[1][i] = saved_line_from[i];
    tree.pv_to[1][i] = saved_line_to[i];
  }
}

}  // namespace

void set_search_protocol(const SearchProtocol& p) {
  protocol = p;
  const char* rules = std::getenv("TOLVANE_TIME_RULES");
  search_uses_budget = rules != nullptr && std::string_view(rules) == "budget";
}

bool search_running() { return running; }

void stop_search() {
  if (!running) return;
  if (in_think) search_stop = 1;
  released = true;
}

void ponder_hit() {
  if (!running || !waiting_ponder) return;
  waiting_ponder = false;
  if (reply_expected) known.moves.push_back(expected_reply);  // room kept: no allocation
  reply_expected = false;
  released = true;
  if (!in_think) return;
  // As a ponder hit in console play: the search goes on on the engine's own clock, at once
  // ended when it has already thought longer than the move's target.
  pondering = 0;
  const long long now = read_clock_ms();
  const bool thought_enough = rules_on ? now - clock_mark > rule_times.planned_ms
                                       : (now - clock_mark) / 1000 > move_target;
  if (thought_enough && ponder_enabled == 1) search_stop = 1;
  clock_mark = now;
  elapsed = 0;
}

void hold_search_input(bool room_left) {
  if (!running) return;
  if (!room_left) input_held = true;
  if (!released) stop_search();
}

bool guess_reply(const chess::Game& game, chess::Move& reply) {
  const chess::Position& pos = game.position();
  if (running || !chess::has_legal_move(pos)) return false;
  const chess::Color engine = chess::opposite(pos.side);
  // The engine's board with the opponent to move, its piece values scaled as for a search.
  chess::load_engine_view(game, engine);
  int material = 0;
  scale_material(material);
  set_endgame_flag();
  // The short search of the opponent's reply, as the console's prediction runs it: from the
  // root at ply 1, no null move at its first node, on the engine's own time (no input read),
  // under the rules of chess.
  real_rules = 1;
  const int saved_horizon = bd.horizon;
  table_empty = false;
  bd.ply = 1;
  tree.key_history[1] = table_key<ChessRules>(bd, 1);
  tree.in_check[1] = 0;
  pondering = 0;
  predicting = 1;
  search_stop = 0;
  clock_mark = read_clock_ms();
  elapsed = 0;
  bd.horizon = 5;
  tree.pv_from[2][0] = 0;
  tree.null_done[1] = 1;
  search_black(32000, -32000, 0);
  tree.null_done[1] = 0;
  bd.horizon = saved_horizon;
  predicting = 0;
  search_stop = 0;
  real_rules = 0;
  return tree.pv_from[2][0] != 0 &&
         chess::real_move(pos, tree.pv_from[2][0], tree.pv_to[2][0], engine, reply);
}

void new_search_game() {
  known.valid = false;
  if (!running) clear_search_table();
  new_strength_game();
}

void clear_search_table() {
  tt_clear();
  table_empty = !running;
}

long long default_table_mib() {
  return static_cast<long long>(sizeof trans_table >> 20);
}

long long max_table_mib() {
  // The index is a 32-bit mask: 2^32 buckets of 32 bytes.
  constexpr long long INDEX_LIMIT_MIB = (1LL << 32) * sizeof(TransBucket) >> 20;
  const long long machine = physical_memory_mib();
  const long long most = machine > 0 && machine < INDEX_LIMIT_MIB ? machine : INDEX_LIMIT_MIB;
  return most > default_table_mib() ? most : default_table_mib();
}

long long fixed_cache_mib() {
  const std::size_t bytes = sizeof eval_cache_key + sizeof eval_cache_score +
                            sizeof pawn_cache_key + sizeof pawn_cache_score;
  return static_cast<long long>((bytes + (1 << 20) - 1) >> 20);
}

long long table_mib() { return static_cast<long long>(tt_bytes() >> 20); }

std::string resize_search_table(long long mib) {
  const std::string kept = "; the table stays " + std::to_string(table_mib()) + " MiB";
  if (running) return "no new table during a search" + kept;
  if (mib < 1 || mib > max_table_mib())
    return "a table of " + std::to_string(mib) + " MiB is not between 1 and " +
           std::to_string(max_table_mib()) + kept;
  if (!tt_resize(mib)) return "no memory for a table of " + std::to_string(mib) + " MiB" + kept;
  table_empty = true;
  return "";
}

int mate_in_moves(int score) {
  if (score > 8000) {
    // The enemy king is taken at ply p: the engine's moves at plies 1, 3, ..., p - 2.
    const int p = (10000 - score) / 7;
    return p / 2 > 1 ? p / 2 : 1;
  }
  if (score < -8000) {
    // The engine's king is taken at ply p: the opponent's mating move was at ply p - 2.
    const int p = (score + 20000) / 7;
    return (p - 1) / 2 > 1 ? -((p - 1) / 2) : -1;
  }
  return 0;
}

SearchAnswer search_game(const chess::Game& game, const SearchLimits& limits) {
  SearchAnswer answer;
  const chess::Position& pos = game.position();
  const int colour = pos.side == chess::WHITE ? 1 : 2;
  running = true;
  search_start_ms = read_clock_ms();
  searched = &game;
  const bool endless = limits.infinite || (limits.time_ms < 0 && limits.move_time_ms <= 0 &&
                                           limits.depth <= 0 && limits.nodes <= 0 &&
                                           limits.mate <= 0);
  // A mate search without a clock runs as on the opponent's time (no time rule, no book, no
  // single move played at once) until it finds the mate.
  const bool mate_only = limits.mate > 0 && limits.time_ms < 0 && limits.move_time_ms <= 0;
  released = !limits.ponder && !endless;
  waiting_ponder = limits.ponder;
  input_held = false;

  // 1. The search state of this game and colour, the engine's board from the real position;
  // the search plays the rules of chess inside its tree.
  continue_or_start_afresh(game, colour, limits.ponder);
  table_empty = false;
  move_count = pos.fullmove < 1 ? 1 : pos.fullmove > 511 ? 511 : pos.fullmove;
  searched_colour = pos.side;
  chess::load_engine_view(game, pos.side);
  real_rules = 1;
  const int game_book_tries = book_tries;
  if (!search_uses_book) book_tries = 0;

  // 2. Nothing to search: no legal move. The protocol hears of it as of a search that
  // ended at depth 0 with the score of the final position.
  if (!chess::has_legal_move(pos)) {
    if (protocol.thinking != nullptr) {
      ThinkingReport r;
      const bool mated = chess::in_check(pos);
      r.no_move = mated ? NO_MOVE_MATED : NO_MOVE_STALEMATE;
      r.score = mated ? MATED_NOW_SCORE : 0;
      protocol.thinking(r);
    }
    wait_for_release();
    running = false;
    searched = nullptr;
    real_rules = 0;
    return answer;
  }

  // 3. Limits: the clock, the depth, the nodes; pondering and infinite searches run on
  // the opponent's time, where no time rule applies.
  set_engine_clock(limits, move_count);
  depth_limit =
      limits.depth > 0 && limits.depth < MAX_SEARCH_DEPTH ? limits.depth : MAX_SEARCH_DEPTH;
  node_limit = limits.nodes > 0 ? limits.nodes : 0;
  // 3b. A strength level: its node budget and deepest iteration, except in an analysis.
  const LevelPlan level =
      strength_limited && !endless && !mate_only ? level_plan(strength_elo) : LevelPlan{};
  if (level.nodes > 0 && (node_limit == 0 || level.nodes < node_limit)) node_limit = level.nodes;
  if (level.depth > 0 && level.depth < depth_limit) depth_limit = level.depth;
  pondering = limits.ponder || endless || mate_only ? 1 : 0;
  mate_wanted = limits.mate > 0 ? limits.mate : 0;
  tree.deepest_ply = 0;
  tt_new_age();
  predicting = 0;
  tree.pv_from[1][0] = 0;  // no line of an earlier search is taken for this one's

  // 4. The thinking driver, with the protocol's poll and printer.
  wanted_root_moves = limits.search_moves;
  noted = false;
  last_input_look = 0;
  think_with_hooks([&] {
    if (rules_on) keep_deepening = deepen_by_rules;
    protocol_poll = poll_for_protocol;
    if (!wanted_root_moves.empty()) restrict_root = keep_wanted_root_moves;
    report_iteration = protocol.thinking != nullptr ? report_to_protocol : report_to_console;
    if (protocol.current_move != nullptr) tree.report_root_move = current_root_move;
    report_depth_limit = no_message;
  });
  mate_wanted = 0;
  rules_on = false;
  pondering = 0;
  depth_limit = MAX_SEARCH_DEPTH;
  node_limit = 0;
  if (!search_uses_book) book_tries = game_book_tries;
  // The learning file is saved as after an engine move of a console game.
  if (learning_window_open()) write_learn_file();

  // 5. An infinite or ponder search answers only when told. A level may then play its
  // second choice, when the first search completed an iteration and there is another move.
  wait_for_release();
  if (level.choice_percent > 0 && noted && strength_draw(level.choice_percent) &&
      chess::legal_moves(pos).size() > 1)
    play_second_choice(level, noted_score);

  // 6. The move and the expected reply as real moves. Under the rules of chess the engine's
  // move is always one; the first legal move stays only as a guard.
  real_rules = 0;
  answer.has_move = real_move(pos, best_from, best_to, answer.best);
  answer.from_book = answer.has_move && played_book_move;
  if (!answer.has_move) {
    answer.best = chess::legal_moves(pos)[0];
    answer.has_move = true;
  } else if (tree.pv_from[1][0] == best_from && tree.pv_to[1][0] == best_to &&
             tree.pv_from[1][1] != 0) {
    chess::Position after = pos;
    chess::make_move(after, answer.best);
    answer.has_ponder = real_move(after, tree.pv_from[1][1], tree.pv_to[1][1], answer.ponder);
  }
  running = false;
  searched = nullptr;
  return answer;
}

}  // namespace tolvane
