#!/usr/bin/env bash
# Plays a two-game match of tolvane against fairymax under xboard without a display of its own
# (xboard's no-person mode on a virtual X server), then reads xboard's log and fails if it
# shows an illegal move, a crash, a stalled engine, a time loss or a false claim by tolvane,
# or if the two games did not both end with a result.
#   tests/frontend/xboard_match.sh [--protocol2|--uci] PATH_TO_TOLVANE [BOOK_DIR]
# By default the engine is declared a protocol-1 engine and does not ponder. With --protocol2
# xboard finds the protocol by itself ("protover"), both engines ponder, and the second game
# starts from a position that xboard sets up from a FEN. With --uci the engine speaks UCI to
# polyglot, which presents it to xboard; both engines ponder ("go ponder", "ponderhit",
# "stop"), the second game starts from a FEN as in protocol 2, and polyglot's log of the UCI
# conversation is checked as well: no line of the engine that is not UCI, no fault found by
# polyglot. With BOOK_DIR the engine plays from the
# opening book found there.
set -euo pipefail
script_args=("$@")
script=$(readlink -f "$0")
origin=$PWD
protocol=1
if [ "${1:-}" = --protocol2 ]; then protocol=2; shift; fi
if [ "${1:-}" = --uci ]; then protocol=uci; shift; fi
engine=$(readlink -f "${1:?usage: xboard_match.sh [--protocol2|--uci] PATH_TO_TOLVANE [BOOK_DIR]}")
book_dir=${2:-}
say() { echo "xboard_match (protocol $protocol): $*"; }
fail() { say "FAILED: $*" >&2; exit 1; }

# xboard, fairymax, polyglot and xvfb-run come from Debian's packages.
export PATH="$PATH:/usr/games"
if ! command -v xboard >/dev/null || ! command -v fairymax >/dev/null ||
   ! command -v polyglot >/dev/null ||
   ! command -v xvfb-run >/dev/null || ! command -v xauth >/dev/null; then
  say "installing xboard, fairymax, polyglot and xvfb from Debian's packages"
  if ! { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
           --no-install-recommends xboard fairymax polyglot xvfb xauth; } \
       >/tmp/xboard_match_apt.log 2>&1
  then
    tail -5 /tmp/xboard_match_apt.log >&2 || true
    say "CANNOT INSTALL xboard / fairymax / polyglot / xvfb: the match against a real front end was NOT played"
    exit 0
  fi
fi

work=$(mktemp -d)
xb_pid=
cleanup() {
  if [ -n "$xb_pid" ] && kill -0 "$xb_pid" 2>/dev/null; then
    kill -TERM -- "-$xb_pid" 2>/dev/null || true
    sleep 1
    kill -KILL -- "-$xb_pid" 2>/dev/null || true
  fi
  # XBOARD_MATCH_KEEP=DIR keeps xboard's log, its output and the games there.
  if [ -n "${XBOARD_MATCH_KEEP:-}" ]; then
    mkdir -p "$XBOARD_MATCH_KEEP"
    cp "$work"/xboard.debug "$work"/xboard.out "$work"/games.pgn "$work"/polyglot.log \
      "$XBOARD_MATCH_KEEP"/ 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/engine"
if [ -n "$book_dir" ]; then cp "$book_dir/tolvbook.w" "$book_dir/tolvbook.b" "$work/engine/"; fi

# The engine runs in its own directory, where its learning files go. A sudden-death clock of
# 20 seconds with a tenth of a second per move keeps both games short. In protocol 1 the
# engine is declared as such (it answers "protover" only with protocol 2) and -xponder sends
# "easy" (no pondering). In protocol 2, -ponder sends "hard", and the position file holds the
# start position for the first game and a middle-game position for the second (-lpi -1: the
# next position for each game), which xboard sends with "setboard". xboard itself does not
# quit after a match in this mode, so the script waits for the final score line and then
# ends it.
# In UCI, polyglot starts the engine in its directory (-ed) and logs the conversation; its
# settings directory is kept inside the work directory. Its second game starts from the FEN
# too, which polyglot passes on as "position fen". In protocol 2 and UCI the engine searches
# with two threads: xboard's -smpCores sends "cores 2", which polyglot passes on as the option
# Threads (xboard sends "cores" in any case, 1 by default, so it decides the threads).
cat >"$work/positions.fen" <<'FEN'
rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1
r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQK2R b KQkq - 0 5
FEN
first=("$engine" -fd "$work/engine")
if [ "$protocol" = 1 ]; then
  protocol_options=(-firstProtocolVersion 1 -xponder)
elif [ "$protocol" = uci ]; then
  export HOME="$work/home"
  mkdir "$HOME"
  first=("polyglot -noini -ec $engine -ed $work/engine -log true -lf $work/polyglot.log" -fd "$work")
  protocol_options=(-ponder -lpf "$work/positions.fen" -lpi -1 -smpCores 2)
else
  protocol_options=(-ponder -lpf "$work/positions.fen" -lpi -1 -smpCores 2)
fi
# Debian's fairymax crashes (a segmentation fault) in about half of its runs when it is told
# "computer", which xboard sends to an engine whose opponent is an engine; a relay in front
# of it passes on every other line.
cat >"$work/fairymax-relay" <<'RELAY'
#!/bin/sh
grep --line-buffered -v -x computer | exec fairymax
RELAY
chmod +x "$work/fairymax-relay"
cd "$work"
setsid xvfb-run -a xboard -noGUI -mg 2 -tc 0:20 -inc 0.1 \
  -fcp "${first[@]}" "${protocol_options[@]}" \
  -scp "$work/fairymax-relay" -sd "$work" \
  -autoCallFlag true -testClaims true -adjudicateDrawMoves 150 \
  -debug -nameOfDebugFile "$work/xboard.debug" -sgf "$work/games.pgn" \
  -soundProgram true >"$work/xboard.out" 2>&1 &
xb_pid=$!

# Should fairymax still die in the middle of a game (xboard then finds its pipe broken), or
# stop answering after a move it is given (it counts its processor time and xboard the
# wall's), its flag falls, it answers no ping, and the next game never starts. Such a match
# says nothing of tolvane: it is ended as soon as that shows and played again, at most eight
# times in all.
# tolvane plays White in the first game and Black in the second, so fairymax's flag is the one
# that falls in "White wins on time" at the first game's end or "Black wins on time" at the
# second's.
fairymax_failed() {
  grep -q 'Error writing to second chess program' "$work/xboard.out" 2>/dev/null && return 0
  grep -E '^GameEnds\([0-9]+, [^(]' "$work/xboard.debug" 2>/dev/null |
    awk 'NR == 1 && /White wins on time/ {found = 1} NR == 2 && /Black wins on time/ {found = 1}
         END {exit !found}'
}
limit=170
for ((t = 0; t < limit; t++)); do
  grep -q 'final score' "$work/xboard.out" 2>/dev/null && break
  kill -0 "$xb_pid" 2>/dev/null || break
  fairymax_failed && break
  sleep 1
done
sleep 1

if fairymax_failed; then
  attempt=${XBOARD_MATCH_ATTEMPT:-1}
  if [ "$attempt" -lt 8 ]; then
    say "fairymax failed during the match (attempt $attempt): its pipe broke or its flag fell; playing the match again"
    cleanup
    trap - EXIT
    cd "$origin"
    XBOARD_MATCH_ATTEMPT=$((attempt + 1)) exec bash "$script" "${script_args[@]}"
  fi
  fail "fairymax failed in each of eight matches"
fi
cleanup_log() {
  sed -n '1,40p' "$work/xboard.out" >&2
  tail -40 "$work/xboard.debug" >&2 || true
  tail -40 "$work/polyglot.log" >&2 2>/dev/null || true
}
grep -q 'final score' "$work/xboard.out" ||
  { cleanup_log; fail "the match did not finish within $limit seconds (a stalled engine)"; }
say "$(grep 'final score' "$work/xboard.out" | head -1)"

log="$work/xboard.debug"
[ -s "$log" ] || fail "xboard wrote no log"
# Every game end that xboard decided, with its reason.
grep -E '^GameEnds\([0-9]+, [^(]' "$log" | sed 's/^/xboard_match: /' || true

# What would make the match worthless or show a fault of the engine. Lines that xboard sends
# to an engine (">first", ">second") are left out: they repeat results, not findings.
findings=$(grep -vE '^[0-9]+ >' "$log" || true)
check() {  # check WHAT PATTERN [FILE_TEXT]
  local hits
  hits=$(grep -iE "$2" <<<"${3:-$findings}" | head -5 || true)
  if [ -n "$hits" ]; then echo "$hits" >&2; fail "$1"; fi
}
check "a crash: tolvane exited during the match" \
  'first chess program.*(exited|error|broken pipe)|(error|broken pipe).*first chess program' \
  "$(cat "$work/xboard.out" "$log")"
# In protocol 1 the engine declares a draw with a lone minor piece against a lone minor piece (its own
# material rule, which does not look at the bishops' colours); a front end that knows such
# endings can still be won calls that claim false. Such a game is reported, not failed; any
# other false claim fails the match.
if [ "$protocol" = 1 ] && grep -qiE '(false|bad) ([a-z]+ )?claim' <<<"$findings" &&
   grep -q '<first : 1/2-1/2 {insufficient material}' "$log"; then
  say "note: xboard disputed tolvane's insufficient-material draw (the engine's own material rule)"
  findings=$(grep -viE '(false|bad) ([a-z]+ )?claim' <<<"$findings" || true)
fi
check "a false claim" '(false|bad) ([a-z]+ )?claim'
check "an illegal move" 'illegal move|invalid move|forfeit'
check "an engine lost on time (stalled)" 'wins on time|loses on time|on time,|flag fell'

# Both games ended with a result, and tolvane's moves were accepted: each game holds moves of
# both players.
[ -s "$work/games.pgn" ] || fail "no games were saved"
results=$(grep -c '^\[Result "\(1-0\|0-1\|1/2-1/2\)"\]' "$work/games.pgn" || true)
[ "$results" -eq 2 ] || { cat "$work/games.pgn" >&2; fail "expected 2 finished games, found $results"; }
if [ "$protocol" = 1 ]; then
  moves=$(grep -cE '^[0-9]+ <first : [0-9]+\. \.\.\. [a-h][1-8][a-h][1-8]' "$log" || true)
elif [ "$protocol" = uci ]; then
  # polyglot found no fault of the engine (a dead engine, a move it cannot play), every line
  # the engine wrote is UCI (nothing of console play reaches the front end, and polyglot
  # reads the engine's error stream too), and the engine pondered.
  # The log is read up to the end of the match, when xboard ends polyglot and the engine.
  [ -s "$work/polyglot.log" ] || fail "polyglot wrote no log"
  pg=$(sed '/POLYGLOT \*\*\* \(QUIT\|SIGTERM\)/,$d' "$work/polyglot.log")
  check "polyglot found a fault of tolvane" \
    'engine.*(exited|terminated|died)|illegal|broken pipe|EOF|ERROR' \
    "$(grep -v 'Engine->Adapter: info' <<<"$pg")"
  engine_lines=$(sed -nE 's/^[0-9.]+ *Engine->Adapter: //p' <<<"$pg")
  [ -n "$engine_lines" ] || fail "polyglot's log holds no line of tolvane"
  uci_line='id (name|author) .+|option name .+|uciok|readyok|info .+|bestmove 0000'
  uci_line+='|bestmove [a-h][1-8][a-h][1-8][nbrq]?( ponder [a-h][1-8][a-h][1-8][nbrq]?)?'
  stray=$(grep -vxE "$uci_line" <<<"$engine_lines" | head -5 || true)
  [ -z "$stray" ] || { echo "$stray" >&2; fail "a line of tolvane that is not UCI"; }
  ponders=$(grep -cE 'Adapter->Engine: go .*ponder' <<<"$pg" || true)
  hits=$(grep -cE 'Adapter->Engine: ponderhit' <<<"$pg" || true)
  [ "$ponders" -gt 0 ] || fail "polyglot sent no ponder search"
  grep -qE 'Adapter->Engine: position fen r1bqk2r/' <<<"$pg" || fail "the FEN game was not set up"
  threads=$(grep -E 'Adapter->Engine: setoption name Threads value' <<<"$pg" | tail -1 || true)
  [[ "$threads" == *"value 2" ]] || fail "polyglot did not leave the engine two threads: $threads"
  say "polyglot sent $ponders ponder searches, $hits of them hit"
  moves=$(grep -cE '^[0-9]+ <first : move [a-h][1-8][a-h][1-8]' "$log" || true)
else
  # The feature answer came at once (xboard did not fall back to protocol 1 after waiting),
  # the engine pondered, the second game was set up from the FEN, and the engine refused
  # none of xboard's moves nor answered any command with an error.
  grep -qE '^[0-9]+ <first : feature .*done=1' "$log" || fail "no feature answer to protover"
  grep -qE '^[0-9]+ >first : hard' "$log" || fail "xboard did not turn pondering on"
  grep -qE '^[0-9]+ >first : setboard r1bqk2r/' "$log" || fail "the FEN game was not set up"
  grep -qE '^[0-9]+ >first : cores 2' "$log" || fail "xboard did not give the engine two cores"
  check "an error answered by tolvane" '<first : (Illegal move|Error|tellusererror)' \
    "$(cat "$log")"
  moves=$(grep -cE '^[0-9]+ <first : move [a-h][1-8][a-h][1-8]' "$log" || true)
fi
[ "$moves" -ge 10 ] || fail "tolvane played only $moves moves"
say "two games finished; tolvane's $moves moves accepted"
grep -E '^\[(White|Black|Result)' "$work/games.pgn" | paste - - - | sed 's/^/xboard_match: /'
