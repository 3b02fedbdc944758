#include "protocol/uci/uci_output.h"

#include <cstdio>

#include "chess/real_move_text.h"

namespace tolvane {

int centipawns(int score) {
  // score * 100 / 105 to the nearest: (200 * score +- 105) / 210, truncated toward zero.
  const long long twice = 200LL * score + (score >= 0 ? 105 : -105);
  return static_cast<int>(twice / 210);
}

void uci_info_line(const ThinkingReport& r, char* text) {
  if (r.no_move != NO_MOVE_NONE) {
    // Mate 0 for the side mated on the board, a draw for stalemate: no time, nodes or line.
    std::snprintf(text, INFO_LINE_SIZE, "info depth 0 score %s",
                  r.no_move == NO_MOVE_MATED ? "mate 0" : "cp 0");
    return;
  }
  const long long ms = r.time_ms > 0 ? r.time_ms : 0;
  int n = std::snprintf(text, INFO_LINE_SIZE, "info depth %d seldepth %d", r.depth, r.seldepth);
  if (r.multipv > 0) n += std::snprintf(text + n, INFO_LINE_SIZE - n, " multipv %d", r.multipv);
  n += std::snprintf(text + n, INFO_LINE_SIZE - n,
                     " score %s %d time %lld nodes %lld nps %lld hashfull %d",
                     r.mate != 0 ? "mate" : "cp", r.mate != 0 ? r.mate : centipawns(r.score), ms,
                     r.nodes, r.nodes * 1000 / (ms > 0 ? ms : 1), r.hashfull);
  if (r.line_length > 0) n += std::snprintf(text + n, INFO_LINE_SIZE - n, " pv");
  for (int i = 0; i < r.line_length && n < INFO_LINE_SIZE - 8; ++i) {
    // A move text is short enough to be kept inside the string itself: no allocation.
    n += std::snprintf(text + n, INFO_LINE_SIZE - n, " %s", chess::move_text(r.line[i]).c_str());
  }
}

void uci_current_move_line(int depth, const chess::Move& move, int number, char* text) {
  std::snprintf(text, CURRENT_MOVE_LINE_SIZE, "info depth %d currmove %s currmovenumber %d", depth,
                chess::move_text(move).c_str(), number);
}

std::string uci_bestmove_line(const SearchAnswer& a) {
  if (!a.has_move) return "bestmove 0000";
  std::string line = "bestmove " + chess::move_text(a.best);
  if (a.has_ponder) line += " ponder " + chess::move_text(a.ponder);
  return line;
}

}  // namespace tolvane
