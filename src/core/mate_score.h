// Scores of a king that can be taken. The search scores a position where Black's king can be
// taken at ply q (White has mated) 10000 - 7 * q, and one where White's king can be taken
// 7 * q - 20000; the root is ply 1. Such a score counts its distance from the root, so a
// table that keeps scores for positions met at any ply stores it as the distance from the
// node that stores it and turns it back into a distance from the root where it is read.
// Window edges near these scores (an aspiration window around a mate) are turned the same
// way, so a bound keeps its meaning; the out-of-window fillers of 32000 are left alone.
#pragma once

namespace tolvane {

constexpr int MATE_PLY_STEP = 7;    // score lost per ply of distance to the king's capture
constexpr int MATE_BAND = 9000;     // beyond this (either way) a score counts a king's capture
constexpr int FILLER_BAND = 30000;  // from here on a score is a window filler, not a mate

// True for a score (or window edge) that counts the distance to a king's capture.
constexpr bool in_mate_band(int s) {
  return (s > MATE_BAND && s < FILLER_BAND) || (s < -MATE_BAND && s > -FILLER_BAND);
}

// A score counted from the root, as stored by the node at ply `at`: counted from that node.
constexpr int mate_from_node(int s, int at) {
  if (s > MATE_BAND && s < FILLER_BAND) return s + MATE_PLY_STEP * at;
  if (s < -MATE_BAND && s > -FILLER_BAND) return s - MATE_PLY_STEP * at;
  return s;
}

// A score stored counted from its node, read at ply `at`: counted from the root again.
constexpr int mate_from_root(int s, int at) {
  if (s > MATE_BAND && s < FILLER_BAND) return s - MATE_PLY_STEP * at;
  if (s < -MATE_BAND && s > -FILLER_BAND) return s + MATE_PLY_STEP * at;
  return s;
}

// True when a remembered score may answer a node searched with the window (alpha, beta):
// any score outside the mate band; within it only one beyond the window (a cut-off), so
// that a mate score inside a window always comes from a line searched down to the king's
// capture, whose moves the principal line then holds.
constexpr bool may_answer(int s, int alpha, int beta) {
  return !in_mate_band(s) || s >= beta || s <= alpha;
}

}  // namespace tolvane
