// The lines the UCI loop prints: the thinking line of an iteration, the answer of a search,
// and the score in the front end's units.
#pragma once

#include <string>

#include "protocol/real_game/engine_search.h"

namespace tolvane {

// Centipawns of an engine score (a pawn is 105 of the engine's units), rounded to the
// nearest, halves away from zero.
int centipawns(int score);

// Room for the longest thinking line: the fields and REPORT_LINE_MAX moves of 6 characters.
constexpr int INFO_LINE_SIZE = 160 + 6 * REPORT_LINE_MAX;

// "info depth D seldepth S [multipv K] score cp S|mate N time MS nodes N nps R hashfull H
// pv M ..." ("multipv" only for a search of several lines, no "pv" when the line is empty)
// into text, INFO_LINE_SIZE characters: it is printed from inside the search, so it is made
// without allocating. A position without a legal move gets "info depth 0 score mate 0"
// (checkmate) or "info depth 0 score cp 0" (stalemate).
void uci_info_line(const ThinkingReport& r, char* text);

// "info depth D currmove M currmovenumber N" into text, CURRENT_MOVE_LINE_SIZE characters,
// without allocating.
constexpr int CURRENT_MOVE_LINE_SIZE = 80;
void uci_current_move_line(int depth, const chess::Move& move, int number, char* text);

// "bestmove M [ponder P]", or "bestmove 0000" with no legal move.
std::string uci_bestmove_line(const SearchAnswer& a);

}  // namespace tolvane
