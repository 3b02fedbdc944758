#include "protocol/xboard2/xboard2_loop.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>

#include "chess/real_game.h"
#include "chess/real_move_text.h"
#include "chess/legal_movegen.h"
#include "core/state.h"
#include "core/version.h"
#include "platform/clock.h"
#include "platform/console_input.h"
#include "protocol/real_game/engine_search.h"
#include "protocol/real_game/strength.h"
#include "protocol/xboard2/xboard2_clock.h"
#include "search/search_state.h"
#include "search/threads.h"

namespace tolvane::xboard2 {

namespace {

// A line of this protocol (a FEN, a name) fits; the rest of a longer line is cut off.
constexpr int LONG_LINE_SIZE = 1024;
// At most this much of a refused move is repeated in the answer.
constexpr size_t SHOWN_MAX = 80;

// What the engine does with the game.
enum class Mode {
  PLAY,     // it plays engine_side and answers the other side's moves
  FORCE,    // it plays neither side: the moves of both are checked and played
  ANALYZE,  // it thinks about the side to move and plays nothing
};

// What the running search is for.
enum class Search { NONE, THINK, PONDER, ANALYZE };

struct State {
  chess::Game game;
  Mode mode = Mode::PLAY;
  chess::Color engine_side = chess::BLACK;
  bool game_over = false;  // ended by the rules or by "result": no move until told again
  bool post = false;       // thinking lines are printed
  Clock clock;
  std::deque<std::string> pending;  // lines read during a search, for after it, in order
  Search search = Search::NONE;
  bool discard = false;        // the running search is stopped and its move not played
  bool has_guess = false;      // the engine expects a reply (the second move of its line)
  chess::Move guess;           // ... this one, which it ponders on
  bool ponder_hit = false;     // the reply came as expected during the ponder search
  long long hit_ms = 0;        // clock when it came: the engine's own time starts then
  bool analysis_done = false;  // the analysis of this position has ended
};
State st;

struct Command {
  std::string_view word;  // the first word
  std::string_view args;  // the rest, without the blanks around it
};

std::string_view trim(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  const size_t end = text.find_last_not_of(" \t");
  return text.substr(start, end - start + 1);
}

Command split(std::string_view line) {
  line = trim(line);
  const size_t gap = line.find_first_of(" \t");
  if (gap == std::string_view::npos) return {line, {}};
  return {line.substr(0, gap), trim(line.substr(gap))};
}

std::string read_protocol_line() {
  char line[LONG_LINE_SIZE];
  if (read_line_sized(line, LONG_LINE_SIZE) < 0) end_process();
  return line;
}

std::string shown(std::string_view text) { return std::string(text.substr(0, SHOWN_MAX)); }

// --- Options the front end sets with "option NAME=VALUE" (declared as features).

// MultiPV: the lines each iteration finds and prints, best first.
bool set_multi_pv(long long n) {
  if (n < 1 || n > MULTI_PV_MAX) return false;
  multi_pv = static_cast<int>(n);
  return true;
}

struct SpinOption {
  const char* name;
  long long initial, low, high;
  bool (*set)(long long value);  // false for a value the option does not take
};

const SpinOption OPTIONS[] = {
    {"MultiPV", 1, 1, MULTI_PV_MAX, set_multi_pv},
};

void print_option_features() {
  for (const SpinOption& o : OPTIONS)
    std::printf("feature option=\"%s -spin %lld %lld %lld\"\n", o.name, o.initial, o.low, o.high);
}

// "option NAME=VALUE"; a name not offered, or a value it does not take, is an error.
void set_option(std::string_view args) {
  const size_t equals = args.find('=');
  const std::string_view name = trim(args.substr(0, equals));
  if (is_strength_option(name)) {
    // UCI_LimitStrength (a check, 1 or 0) and UCI_Elo: the strength level.
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view{} : trim(args.substr(equals + 1));
    if (!set_strength_option(name, value).empty())
      std::printf("Error (bad value): option %s\n", shown(args).c_str());
    return;
  }
  for (const SpinOption& o : OPTIONS) {
    if (name != o.name) continue;
    long long n = 0;
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view{} : trim(args.substr(equals + 1));
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (error != std::errc() || end != value.data() + value.size() || value.empty() || !o.set(n))
      std::printf("Error (bad value): option %s\n", shown(args).c_str());
    return;
  }
  std::printf("Error (no such option): %s\n", shown(name).c_str());
}

void print_features() {
  std::printf(
      "feature ping=1 setboard=1 playother=1 usermove=1 time=1 draw=0 sigint=0 sigterm=0 "
      "reuse=1 analyze=1 colors=0 san=0 myname=\"%s\" variants=\"normal\"\n",
      ENGINE_NAME);
  // smp=1: the front end may say with "cores" how many search threads the engine may use;
  // memory=1: with "memory", how much memory its tables may take.
  // nps=1: with "nps", the engine's time is counted in nodes searched.
  std::printf("feature smp=1 memory=1 nps=1\n");
  print_option_features();
  // A strength level, set with "option NAME=VALUE".
  std::printf("feature option=\"UCI_LimitStrength -check 0\"\n");
  std::printf("feature option=\"UCI_Elo -spin %d %d %d\"\n", LEVEL_ELO_MAX, LEVEL_ELO_MIN,
              LEVEL_ELO_MAX);
  std::printf("feature done=1\n");
}

// The console's thinking line (depth, score, hundredths of a second, nodes, the line) while
// "post" is on.
void print_thinking(const ThinkingReport& r) {
  if (!st.post) return;
  std::string line;
  for (int i = 0; i < r.line_length; ++i) line += chess::move_text(r.line[i]) + ' ';
  std::printf("%d %d %lld %lld %s\n", r.depth, r.score, r.time_ms / 10, r.nodes, line.c_str());
}

// When the game has ended by the rules: prints the result and stops play. Checkmate,
// stalemate and dead material end it at once, and a draw by repetition or the fifty-move
// rule can be claimed as soon as the position is there.
bool announce_result() {
  const chess::GameResult r = st.game.result();
  if (r.outcome == chess::Outcome::NONE) return false;
  std::printf("%s {%s}\n", chess::result_score(r.outcome), chess::result_reason(r));
  st.game_over = true;
  st.has_guess = false;
  return true;
}

bool engine_to_move() {
  return st.mode == Mode::PLAY && !st.game_over && st.game.position().side == st.engine_side;
}

// The moves the side to move has made since the game was set up ("new" or "setboard"), for
// the moves-per-control clock: a front end counts a control's moves from there, whatever
// move number a position it set up carries.
int moves_made(const chess::Game& game) { return static_cast<int>(game.moves().size() / 2); }

SearchAnswer run_search(Search kind, const chess::Game& game, const SearchLimits& limits) {
  st.search = kind;
  st.discard = false;
  const SearchAnswer answer = search_game(game, limits);
  st.search = Search::NONE;
  return answer;
}

void play_engine_move(const SearchAnswer& a, long long used_ms) {
  charge_move(st.clock, used_ms, moves_made(st.game) + 1);
  st.game.play(a.best);
  std::printf("move %s\n", chess::move_text(a.best).c_str());
  st.has_guess = a.has_ponder;
  st.guess = a.ponder;
  if (announce_result()) return;
  // Without a reply in its line the engine guesses one by a short search, to ponder on it.
  if (!st.has_guess && ponder_enabled == 1 && st.mode == Mode::PLAY)
    st.has_guess = guess_reply(st.game, st.guess);
}

void think_and_move() {
  // A game that has already ended (the engine told to move in a final position) gets its
  // result instead of a move.
  if (announce_result()) return;
  const long long start = read_clock_ms();
  const SearchAnswer a =
      run_search(Search::THINK, st.game, move_limits(st.clock, moves_made(st.game)));
  if (st.discard || !a.has_move) return;
  play_engine_move(a, read_clock_ms() - start);
}

bool can_ponder() {
  return ponder_enabled == 1 && st.has_guess && st.mode == Mode::PLAY && !st.game_over &&
         st.game.position().side != st.engine_side;
}

// Thinks on the opponent's time about the position after the reply it expects. When that
// reply comes (search_input), the same search goes on as the search for the engine's move;
// any other command stops it.
void ponder() {
  st.has_guess = false;  // one ponder search per expected reply
  chess::Game after = st.game;
  if (!after.play(st.guess) || after.result().outcome != chess::Outcome::NONE) return;
  SearchLimits limits = move_limits(st.clock, moves_made(after));
  limits.ponder = true;
  st.ponder_hit = false;
  const SearchAnswer a = run_search(Search::PONDER, after, limits);
  if (!st.ponder_hit || st.discard || !a.has_move || st.game_over) return;
  play_engine_move(a, read_clock_ms() - st.hit_ms);
}

void analyse() {
  st.analysis_done = true;  // until the position changes
  // A position without a legal move gets one thinking line (depth 0, the mate or draw score)
  // from the search, which then waits as an analysis does.
  SearchLimits limits;
  limits.infinite = true;
  run_search(Search::ANALYZE, st.game, limits);
}

// The position changed: what was expected or analysed of the old one no longer holds.
void position_changed() {
  st.has_guess = false;
  st.analysis_done = false;
}


void user_move(std::string_view text) {
  chess::Move m;
  if (!chess::read_move(st.game.position(), text, m).empty()) {
    std::printf("Illegal move: %s\n", shown(text).c_str());
    return;
  }
  st.game.play(m);
  position_changed();
  if (st.mode == Mode::PLAY && !st.game_over) announce_result();
}

// A word that a front end sends as a move without "usermove": a square first, or castling.
bool looks_like_move(std::string_view word) {
  if (word.size() >= 2 && word[0] >= 'a' && word[0] <= 'h' && word[1] >= '1' && word[1] <= '8')
    return true;
  return word.rfind("O-O", 0) == 0 || word.rfind("0-0", 0) == 0;
}

void bad_arguments(const Command& c) {
  std::printf("Error (bad arguments): %s %s\n", shown(c.word).c_str(), shown(c.args).c_str());
}

void new_game() {
  st.game = chess::Game();
  if (st.mode != Mode::ANALYZE) st.mode = Mode::PLAY;  // analysis goes on from the start
  st.engine_side = chess::BLACK;
  st.game_over = false;
  st.clock.depth = 0;
  st.clock.engine_ms = st.clock.opponent_ms = st.clock.base_ms;
  position_changed();
  new_search_game();
}

// "cores N": the front end lets the engine use N cores; it searches with as many threads, at
// most the machine's cores. Also during a search, for the searches that follow.
bool read_cores(std::string_view args) {
  int n = 0;
  const auto [end, error] = std::from_chars(args.data(), args.data() + args.size(), n);
  if (error != std::errc() || end != args.data() + args.size() || n < 1) return false;
  thread_count = std::min(n, available_cores());
  return true;
}

// "memory N": the engine's tables may take N MiB. The evaluation and pawn caches keep their
// size; the transposition table gets the rest (at least 1 MiB), rounded down to a power of
// two of buckets.
void set_memory(const Command& c) {
  long long mib = 0;
  const auto [end, error] = std::from_chars(c.args.data(), c.args.data() + c.args.size(), mib);
  if (error != std::errc() || end != c.args.data() + c.args.size() || mib < 1) {
    bad_arguments(c);
    return;
  }
  const long long rest = mib - fixed_cache_mib();
  const std::string fault = resize_search_table(rest > 1 ? rest : 1);
  if (!fault.empty()) std::printf("tellusererror memory %lld: %s\n", mib, fault.c_str());
}

// Commands that wait for the end of a search but neither change the game nor stop the
// search for it: they take effect from the next search (an analysis starts again with them).
bool between_searches(const Command& c) { return c.word == "memory" || c.word == "option"; }

// Commands that neither wait for the search nor change the game: obeyed at once, whether a
// search runs or not. False for any other.
bool obey_at_once(const Command& c) {
  const std::string_view w = c.word;
  if (w == "cores") {
    if (!read_cores(c.args)) bad_arguments(c);
  } else if (w == "time") {
    if (!read_centiseconds(c.args, st.clock.engine_ms)) bad_arguments(c);
  } else if (w == "otim") {
    if (!read_centiseconds(c.args, st.clock.opponent_ms)) bad_arguments(c);
  } else if (w == "post") {
    st.post = true;
  } else if (w == "nopost") {
    st.post = false;
  } else if (w == "hard") {
    ponder_enabled = 1;
  } else if (w == "easy") {
    ponder_enabled = 0;
    if (st.search == Search::PONDER) {
      st.discard = true;
      stop_search();
    }
  } else if (w == "hint") {
    if (st.search == Search::PONDER) std::printf("Hint: %s\n", chess::move_text(st.guess).c_str());
  } else if (w == "accepted" || w == "rejected" || w == "xboard" || w == "computer" ||
             w == "random" || w == "name" || w == "rating" || w == "ics" || w == "draw" ||
             w == "bk" || w == "." || w == "?" || w.empty()) {
    // Noted and ignored: the engine declines draw offers silently, has no random mode and
    // plays every opponent alike. "?" outside a search of its own has nothing to stop, and
    // "." asks for a status line the engine does not give.
  } else {
    return false;
  }
  return true;
}

// Commands that change the game or what the engine does with it.
bool changes_game(const Command& c) {
  const std::string_view w = c.word;
  return w == "new" || w == "force" || w == "go" || w == "playother" || w == "usermove" ||
         w == "setboard" || w == "undo" || w == "remove" || w == "result" || w == "analyze" ||
         w == "exit" || w == "variant" || w == "protover" || looks_like_move(w);
}

// One command outside a search.
void obey(const std::string& line) {
  const Command c = split(line);
  const std::string_view w = c.word;
  if (obey_at_once(c)) return;
  if (w == "quit") {
    end_process();
  } else if (w == "protover") {
    print_features();
  } else if (w == "ping") {
    std::printf(c.args.empty() ? "pong\n" : "pong %s\n", shown(c.args).c_str());
  } else if (w == "new") {
    new_game();
  } else if (w == "variant") {
    if (c.args != "normal") std::printf("Error (unsupported variant): %s\n", shown(c.args).c_str());
  } else if (w == "force") {
    st.mode = Mode::FORCE;
  } else if (w == "go") {
    st.mode = Mode::PLAY;
    st.engine_side = st.game.position().side;
    st.game_over = false;
  } else if (w == "playother") {
    st.mode = Mode::PLAY;
    st.engine_side = chess::opposite(st.game.position().side);
    st.game_over = false;
  } else if (w == "usermove") {
    user_move(c.args);
  } else if (w == "setboard") {
    if (!st.game.set_position(c.args).empty()) {
      std::printf("tellusererror Illegal position\n");
      return;
    }
    st.game_over = false;
    position_changed();
  } else if (w == "undo" || w == "remove") {
    for (int n = w == "undo" ? 1 : 2; n > 0 && st.game.undo(); --n) {
      st.game_over = false;
      position_changed();
    }
  } else if (w == "result") {
    st.game_over = true;
    st.has_guess = false;
  } else if (w == "analyze") {
    st.mode = Mode::ANALYZE;
    st.analysis_done = false;
  } else if (w == "exit") {
    if (st.mode == Mode::ANALYZE) st.mode = Mode::FORCE;
  } else if (w == "memory") {
    set_memory(c);
  } else if (w == "option") {
    set_option(c.args);
  } else if (w == "level") {
    if (!read_level(c.args, st.clock)) bad_arguments(c);
  } else if (w == "st") {
    if (!read_move_time(c.args, st.clock)) bad_arguments(c);
  } else if (w == "nps") {
    if (!read_node_rate(c.args, st.clock)) bad_arguments(c);
  } else if (w == "sd") {
    if (!read_depth(c.args, st.clock)) bad_arguments(c);
  } else if (looks_like_move(w) && c.args.empty()) {
    user_move(w);
  } else {
    std::printf("Error (unknown command): %s\n", shown(w).c_str());
  }
}

// A command that stops the running search: it is obeyed once the search has returned, and
// the search's move (if any) is not played.
void stop_and_keep(const std::string& line) {
  st.pending.push_back(line);
  st.discard = true;
  // An analysis goes on once the command is obeyed, in the position it leaves (the same one
  // when the command was refused or does not touch the position).
  if (st.search == Search::ANALYZE) st.analysis_done = false;
  stop_search();
}

// One line that came during a search (the search calls this when a line waits).
void search_input() {
  const std::string line = read_protocol_line();
  const Command c = split(line);
  if (c.word == "quit") end_process();
  // On its own time the engine moves at once at "?".
  if (c.word == "?" && st.search == Search::THINK) {
    stop_search();
    return;
  }
  if (obey_at_once(c)) return;
  if (between_searches(c)) {
    if (st.search == Search::ANALYZE)
      stop_and_keep(line);
    else
      st.pending.push_back(line);
    return;
  }
  switch (st.search) {
    case Search::THINK:
      // On its own time, what changes the game stops the search without a move; everything
      // else (a "ping" among it) waits until the engine has moved.
      if (changes_game(c)) {
        stop_and_keep(line);
      } else {
        st.pending.push_back(line);
      }
      return;
    case Search::PONDER: {
      // The reply it expected: the ponder search becomes the search for its move.
      const std::string_view move = c.word == "usermove" ? c.args : c.word;
      chess::Move m;
      if ((c.word == "usermove" || looks_like_move(c.word)) &&
          chess::read_move(st.game.position(), move, m).empty() && m == st.guess) {
        st.game.play(m);
        st.ponder_hit = true;
        st.hit_ms = read_clock_ms();
        st.search = Search::THINK;
        ponder_hit();
        return;
      }
      break;
    }
    case Search::ANALYZE:
    case Search::NONE:
      break;
  }
  // On the opponent's time (pondering, analysing) commands that leave the game as it is are
  // answered at once; the others stop the search.
  if (changes_game(c))
    stop_and_keep(line);
  else
    obey(line);
}

}  // namespace

void xboard2_loop() {
  print_features();
  SearchProtocol protocol;
  protocol.thinking = print_thinking;
  protocol.input = search_input;
  set_search_protocol(protocol);
  new_search_game();
  for (;;) {
    if (!st.pending.empty()) {
      const std::string line = st.pending.front();
      st.pending.pop_front();
      obey(line);
    } else if (engine_to_move()) {
      think_and_move();
    } else if (st.mode == Mode::ANALYZE && !st.analysis_done) {
      analyse();
    } else if (can_ponder()) {
      ponder();
    } else {
      obey(read_protocol_line());
    }
  }
}

}  // namespace tolvane::xboard2
