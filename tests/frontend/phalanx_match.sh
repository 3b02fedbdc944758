#!/usr/bin/env bash
# Plays a match of tolvane (protocol 2, four search threads, its opening book, pondering off)
# against phalanx under xboard at 40 moves in 60 seconds, colours alternating, and reports
# each game: result, reason, and for a drawn game the engine's last scores, so that a draw
# given away from a won position (score above +5 pawns, 525) shows.
#   tests/frontend/phalanx_match.sh PATH_TO_TOLVANE BOOK_DIR [GAMES] [OUTDIR]
# Not run by CI: a game takes a few minutes.
set -uo pipefail
engine=$(readlink -f "${1:?usage: phalanx_match.sh PATH_TO_TOLVANE BOOK_DIR [GAMES] [OUTDIR]}")
book_dir=$(readlink -f "${2:?book directory}")
games=${3:-40}
out=${4:-$(mktemp -d)}
export PATH="$PATH:/usr/games"
mkdir -p "$out/engine" "$out/phalanx" "$out/home"
cp "$book_dir/tolvbook.w" "$book_dir/tolvbook.b" "$out/engine/"
cd "$out"
# xboard's -smpCores sends "cores 4"; phalanx does not take it up and searches on one core.
HOME="$out/home" xvfb-run -a xboard -noGUI -mg "$games" -mps 40 -tc 1 -inc 0 \
  -fcp "$engine" -fd "$out/engine" -scp "phalanx -l-" -sd "$out/phalanx" \
  -smpCores 4 -xponder -showThinking true -autoCallFlag true -testClaims true \
  -ruleMoves 50 -adjudicateDrawMoves 0 -sgf "$out/games.pgn" \
  -debug -nameOfDebugFile "$out/xboard.debug" -soundProgram true >"$out/xboard.out" 2>&1
grep 'final score' "$out/xboard.out" || true
