#include "protocol/uci/uci_loop.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "board/setup.h"
#include "board/shared_tables.h"
#include "book/learn.h"
#include "chess/fen.h"
#include "chess/real_game.h"
#include "chess/real_move_text.h"
#include "core/state.h"
#include "core/version.h"
#include "platform/console_input.h"
#include "protocol/real_game/engine_search.h"
#include "protocol/real_game/strength.h"
#include "protocol/uci/uci_commands.h"
#include "protocol/uci/uci_output.h"
#include "search/search_state.h"
#include "search/threads.h"

namespace tolvane {

namespace {

constexpr int UCI_LINE_SIZE = 1 << 16;  // longest line read whole: a game of thousands of moves

constexpr int HELD_MAX = 8;  // commands kept during a search for after it; more wait unread

char idle_line[UCI_LINE_SIZE];    // the line the loop handles between searches
char search_line[UCI_LINE_SIZE];  // the line read during a search
// The commands that came during a search, for after it, oldest first (a ring).
char held_lines[HELD_MAX][UCI_LINE_SIZE];
int held_first = 0;
int held_count = 0;
bool debug_mode = false;  // "debug on": the loop says what it understood
chess::Game game;         // the position of the last "position" command

void say(const std::string& text) { std::printf("info string %s\n", text.c_str()); }

// --- Options. A check takes "true" or "false"; a button takes no value; a spin takes a whole
// number from its least to its most. A setter returns "" when it took the value, else why not.

std::string refused(std::string_view value) {
  return "value " + std::string(value) + " refused";
}

bool read_check(std::string_view value, int& flag) {
  if (same_text(value, "true"))
    flag = 1;
  else if (same_text(value, "false"))
    flag = 0;
  else
    return false;
  return true;
}

// A spin's value: a whole number from low to high.
bool read_spin(std::string_view value, long long low, long long high, long long& n) {
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
  return error == std::errc() && end == value.data() + value.size() && n >= low && n <= high;
}

std::string set_ponder(std::string_view value) {
  return read_check(value, ponder_enabled) ? "" : refused(value);
}

std::string set_own_book(std::string_view value) {
  int flag = search_uses_book ? 1 : 0;
  if (!read_check(value, flag)) return refused(value);
  search_uses_book = flag != 0;
  return "";
}

std::string clear_hash(std::string_view) {
  clear_search_table();
  return "";
}

long long one() { return 1; }
long long cores() { return available_cores(); }

// Threads: the search threads of the searches that follow, 1 up to the machine's cores.
std::string set_threads(std::string_view value) {
  long long n = 0;
  if (!read_spin(value, 1, available_cores(), n)) return refused(value);
  thread_count = static_cast<int>(n);
  return "";
}

// Hash: the transposition table in MiB, made (and zeroed) at once; one that cannot be made
// keeps the table there was.
std::string set_hash(std::string_view value) {
  long long n = 0;
  if (!read_spin(value, LLONG_MIN, LLONG_MAX, n)) return refused(value);
  return resize_search_table(n);
}

long long lines_max() { return MULTI_PV_MAX; }

// MultiPV: the lines each iteration finds and prints, best first; more than the most offered
// gives the most.
std::string set_multi_pv(std::string_view value) {
  long long n = 0;
  if (!read_spin(value, 1, LLONG_MAX, n)) return refused(value);
  multi_pv = static_cast<int>(n < MULTI_PV_MAX ? n : MULTI_PV_MAX);
  if (n > MULTI_PV_MAX) say("option MultiPV: " + std::to_string(MULTI_PV_MAX) + " lines at most");
  return "";
}

// UCI_LimitStrength and UCI_Elo: a strength level for the searches that follow.
std::string set_strength(std::string_view name, std::string_view value) {
  if (name == "UCI_LimitStrength" && !same_text(value, "true") && !same_text(value, "false"))
    return refused(value);
  return set_strength_option(name, value);
}
std::string set_limit_strength(std::string_view value) {
  return set_strength("UCI_LimitStrength", value);
}
std::string set_elo(std::string_view value) { return set_strength("UCI_Elo", value); }
long long elo_min() { return LEVEL_ELO_MIN; }
long long elo_max() { return LEVEL_ELO_MAX; }

// Move Overhead: milliseconds taken off the engine's clock before its time rules see it.
constexpr long long OVERHEAD_DEFAULT_MS = 10;
constexpr long long OVERHEAD_MAX_MS = 5000;
long long move_overhead_ms = OVERHEAD_DEFAULT_MS;
long long overhead_default() { return OVERHEAD_DEFAULT_MS; }
long long zero() { return 0; }
long long overhead_max() { return OVERHEAD_MAX_MS; }

std::string set_move_overhead(std::string_view value) {
  long long n = 0;
  if (!read_spin(value, 0, OVERHEAD_MAX_MS, n)) return refused(value);
  move_overhead_ms = n;
  return "";
}

struct UciOption {
  const char* name;  // as offered; the front end's spelling is compared without case
  const char* type;  // "spin", or the rest of the declaration after "type"
  // A spin's default, least and most value, as offered (nullptr for other types).
  long long (*spin_default)();
  long long (*spin_min)();
  long long (*spin_max)();
  std::string (*set)(std::string_view value);
};

const UciOption OPTIONS[] = {
    // Ponder: the front end may send "go ponder". When a ponder hit comes after the search
    // has thought longer than the move's target, it stops at once only with Ponder on, as
    // with "hard" in console play.
    {"Ponder", "check default true", nullptr, nullptr, nullptr, set_ponder},
    // OwnBook: play from the named book tolvbook.w / tolvbook.b of the working directory.
    {"OwnBook", "check default true", nullptr, nullptr, nullptr, set_own_book},
    {"Clear Hash", "button", nullptr, nullptr, nullptr, clear_hash},
    {"Threads", "spin", one, one, cores, set_threads},
    {"Hash", "spin", default_table_mib, one, max_table_mib, set_hash},
    {"MultiPV", "spin", one, one, lines_max, set_multi_pv},
    // A strength level: UCI_Elo from the weakest level to the engine's full strength.
    {"UCI_LimitStrength", "check default false", nullptr, nullptr, nullptr, set_limit_strength},
    {"UCI_Elo", "spin", elo_max, elo_min, elo_max, set_elo},
    {"Move Overhead", "spin", overhead_default, zero, overhead_max, set_move_overhead},
};

void print_identity() {
  std::printf("id name %s\nid author Tolvane developers\n", ENGINE_NAME);
  for (const UciOption& o : OPTIONS) {
    std::printf("option name %s type %s", o.name, o.type);
    if (o.spin_default != nullptr)
      std::printf(" default %lld min %lld max %lld", o.spin_default(), o.spin_min(), o.spin_max());
    std::printf("\n");
  }
  std::printf("uciok\n");
}

void set_option(const std::vector<std::string_view>& w) {
  UciSetting setting;
  if (!read_setoption(w, setting)) {
    say("setoption: expected setoption name NAME [value VALUE]");
    return;
  }
  for (const UciOption& o : OPTIONS) {
    if (!same_text(setting.name, o.name)) continue;
    const std::string fault = o.set(setting.value);
    if (!fault.empty()) say("option " + setting.name + ": " + fault);
    return;
  }
  say("no option " + setting.name);
}

// --- Commands.

constexpr const char* COMMANDS[] = {"uci",      "debug",      "isready",  "setoption",
                                    "register", "ucinewgame", "position", "go",
                                    "stop",     "ponderhit",  "quit"};

// The first command word of a line (an unknown word before it is skipped, as UCI asks), with
// `rest` left after it; "" when the line holds no command.
std::string_view first_command(std::string_view line, std::string_view& rest) {
  rest = line;
  for (std::string_view w = next_word(rest); !w.empty(); w = next_word(rest))
    for (const char* c : COMMANDS)
      if (w == c) return w;
  return {};
}

void set_debug(std::string_view mode) {
  if (mode == "on") debug_mode = true;
  if (mode == "off") debug_mode = false;
}

void print_thinking(const ThinkingReport& r) {
  char text[INFO_LINE_SIZE];
  uci_info_line(r, text);
  std::printf("%s\n", text);
}

void print_current_move(int depth, const chess::Move& move, int number) {
  char text[CURRENT_MOVE_LINE_SIZE];
  uci_current_move_line(depth, move, number, text);
  std::printf("%s\n", text);
}

// Reads a line whole into `line`; the end of input ends the process. A line too long for the
// buffer is refused (false).
bool read_whole_line(char* line) {
  const long length = read_line_sized(line, UCI_LINE_SIZE);
  if (length < 0) end_process();
  if (length >= UCI_LINE_SIZE) {
    std::printf("info string line of %ld characters ignored: too long\n", length);
    return false;
  }
  return true;
}

// Keeps a command for after the search, behind those kept before it.
void hold_line(const char* line) {
  char* slot = held_lines[(held_first + held_count) % HELD_MAX];
  std::memcpy(slot, line, std::strlen(line) + 1);
  ++held_count;
  hold_search_input(held_count < HELD_MAX);
}

// The input routine of a search: one line, read and handled without allocating. isready is
// answered at once; stop, ponderhit and quit act on the search; a command that needs the
// search to be over (a new position, a new search, an option) is kept for after its answer,
// in the order the commands came, while the input goes on being read.
void search_input() {
  if (!read_whole_line(search_line)) return;
  std::string_view rest;
  const std::string_view c = first_command(search_line, rest);
  if (c.empty()) return;
  if (c == "isready") {
    std::printf("readyok\n");
  } else if (c == "stop") {
    stop_search();
  } else if (c == "ponderhit") {
    ponder_hit();
  } else if (c == "quit") {
    end_process();
  } else if (c == "debug") {
    set_debug(next_word(rest));
  } else if (c != "register") {
    hold_line(search_line);
  }
}

void go(const std::vector<std::string_view>& w) {
  std::string refused;
  SearchLimits limits = read_go(w, game.position(), &refused);
  if (!refused.empty()) say("searchmoves: not legal here, left out: " + refused);
  if (limits.time_ms >= 0)
    limits.time_ms = limits.time_ms > move_overhead_ms ? limits.time_ms - move_overhead_ms : 0;
  if (debug_mode) {
    say("go: time " + std::to_string(limits.time_ms) + " increment " +
        std::to_string(limits.increment_ms) + " movestogo " + std::to_string(limits.moves_to_go) +
        " movetime " + std::to_string(limits.move_time_ms) + " depth " +
        std::to_string(limits.depth) + " nodes " + std::to_string(limits.nodes) + " mate " +
        std::to_string(limits.mate) +
        (limits.infinite ? " infinite" : "") + (limits.ponder ? " ponder" : "") + " searchmoves " +
        std::to_string(limits.search_moves.size()));
  }
  const SearchAnswer answer = search_game(game, limits);
  if (answer.from_book) say("book move " + chess::move_text(answer.best));
  std::printf("%s\n", uci_bestmove_line(answer).c_str());
}

void handle(const char* line) {
  std::string_view rest;
  const std::string_view c = first_command(line, rest);
  if (c.empty()) return;
  // The command and its arguments.
  const std::vector<std::string_view> w =
      uci_words(std::string_view(c.data(), std::strlen(c.data())));
  if (c == "uci") {
    print_identity();
  } else if (c == "isready") {
    std::printf("readyok\n");
  } else if (c == "ucinewgame") {
    new_search_game();
    game = chess::Game();
  } else if (c == "position") {
    const std::string fault = read_position(w, game);
    if (!fault.empty()) say(fault);
    if (debug_mode) say("position " + chess::write_fen(game.position()));
  } else if (c == "go") {
    go(w);
  } else if (c == "setoption") {
    set_option(w);
  } else if (c == "debug") {
    set_debug(next_word(rest));
  } else if (c == "quit") {
    end_process();
  }
  // "stop" and "ponderhit" without a search, and "register", have nothing to do.
}

// Where the learning files' messages go in UCI: to the front end as info strings, since
// front ends may read the error stream as the engine's output.
void learn_message_as_info(const char* text) { std::printf("info string %s", text); }

}  // namespace

bool is_uci_line(const char* line) {
  while (*line == ' ' || *line == '\t') ++line;
  if (std::strncmp(line, "uci", 3) != 0) return false;
  for (line += 3; *line == ' ' || *line == '\t';) ++line;
  return *line == '\0';
}

void uci_loop() {
  // The tables a search needs, as at the start of a console game; the search state and
  // the learning table start with the first search.
  fill_game_tables();
  setup_board();
  init_attack_tables();
  learn_message = learn_message_as_info;
  set_search_protocol({print_thinking, search_input, print_current_move});
  print_identity();
  for (;;) {
    if (held_count > 0) {
      const char* held = held_lines[held_first];
      std::memcpy(idle_line, held, std::strlen(held) + 1);
      held_first = (held_first + 1) % HELD_MAX;
      --held_count;
    } else if (!read_whole_line(idle_line)) {
      continue;
    }
    handle(idle_line);
  }
}

}  // namespace tolvane
