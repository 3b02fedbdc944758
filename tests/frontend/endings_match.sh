#!/usr/bin/env bash
# Plays won endings: tolvane (protocol 2) with the material against stockfish (UCI, through
# polyglot) defending at full strength, one refereed xboard game per position, at 10 s plus
# 0.1 s a move, a draw after 50 moves without a capture or pawn move. Prints one line per
# game (position, kind, result, reason) and the number of endings the engine won.
#   tests/frontend/endings_match.sh PATH_TO_TOLVANE [COUNT] [SEED] [PARALLEL] [OUTDIR]
# Not run by CI: a full run of 30 games takes several minutes.
set -uo pipefail
engine=$(readlink -f "${1:?usage: endings_match.sh PATH_TO_TOLVANE [COUNT] [SEED] [PARALLEL] [OUTDIR]}")
count=${2:-30}
seed=${3:-20}
parallel=${4:-3}
out=${5:-$(mktemp -d)}
here=$(dirname "$(readlink -f "$0")")
export PATH="$PATH:/usr/games"
mkdir -p "$out"
# ENDINGS_FILE=FILE plays the positions of FILE instead ("FEN KIND" lines, FEN of six fields).
if [ -n "${ENDINGS_FILE:-}" ]; then
  head -n "$count" "$ENDINGS_FILE" >"$out/endings.txt"
else
  python3 "$here/won_endings.py" "$count" "$seed" >"$out/endings.txt"
fi

play() {  # play INDEX FEN KIND
  local i=$1 fen=$2 kind=$3 dir="$out/game$1"
  mkdir -p "$dir/engine" "$dir/home"
  echo "$fen" >"$dir/position.fen"
  local side=${fen#* }
  side=${side%% *}
  local defender="polyglot -noini -ec stockfish -ed $dir"
  # xboard's first program plays White.
  local a
  if [ "$side" = w ]; then
    a=(-fcp "$engine" -fd "$dir/engine" -scp "$defender" -sd "$dir")
  else
    a=(-fcp "$defender" -fd "$dir" -scp "$engine" -sd "$dir/engine")
  fi
  # xboard does not quit after its match in this mode: it is ended once the game has its
  # result (or after 400 seconds).
  (cd "$dir" && HOME="$dir/home" exec setsid xvfb-run -a xboard -noGUI -mg 1 -tc 0:10 -inc 0.1 \
     "${a[@]}" -lpf "$dir/position.fen" -ruleMoves 50 -testClaims true -autoCallFlag true \
     -adjudicateDrawMoves 0 -sgf "$dir/game.pgn" -debug -nameOfDebugFile "$dir/xboard.debug" \
     -soundProgram true >"$dir/xboard.out" 2>&1) &
  local xb=$!
  for ((t = 0; t < 400; t++)); do
    grep -q 'final score' "$dir/xboard.out" 2>/dev/null && break
    kill -0 "$xb" 2>/dev/null || break
    sleep 1
  done
  kill -TERM -- "-$xb" 2>/dev/null
  sleep 1
  kill -KILL -- "-$xb" 2>/dev/null
  wait "$xb" 2>/dev/null
  local result reason
  result=$(grep -m1 '^\[Result' "$dir/game.pgn" 2>/dev/null | cut -d'"' -f2)
  reason=$(grep -o '{[^}]*} *[012/-]*$' "$dir/game.pgn" 2>/dev/null | tail -1)
  local won=no
  if { [ "$side" = w ] && [ "$result" = 1-0 ]; } || { [ "$side" = b ] && [ "$result" = 0-1 ]; }; then
    won=yes
  fi
  printf '%2d %-5s %-45s %-8s won=%s %s\n' "$i" "$kind" "$fen" "${result:-none}" "$won" "$reason"
}

i=0
while read -r f1 f2 f3 f4 f5 f6 kind; do
  i=$((i + 1))
  play "$i" "$f1 $f2 $f3 $f4 $f5 $f6" "$kind" >"$out/line$i" &
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do sleep 1; done
done <"$out/endings.txt"
wait
cat $(for ((k = 1; k <= i; k++)); do echo "$out/line$k"; done)
echo "won $(cat "$out"/line* | grep -c 'won=yes') of $i"
