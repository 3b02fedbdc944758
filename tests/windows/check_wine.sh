#!/usr/bin/env bash
# Runs the Windows programs of a cross-build under wine and checks them against the Linux
# build of the same sources:
#  - the zip made by cpack holds the programs, the manual page as text, the README, the
#     licence and the opening book (the same bytes as the Linux book);
#  - the bench's per-position lines and signature and the perft counts are the Linux ones,
#     and the bench also runs with helper threads;
#  - two scripted console games, one with each program from the zip, whose engine moves come
#     from a named book, print the same lines (time fields aside), write the same game
#     record, learning file and compiled text book, and end with status 0 at "quit" and at
#     the end of input; the Windows side gets its input and the files it reads with CR LF
#     line ends, the Linux side with LF. (Wine cannot peek into the Unix pipe or file it
#     gives a program as standard input, so there input always counts as waiting and
#     pondering stops at once: these games feed all their input at once.)
#     A UCI and a protocol 2 session fed at once, whose answers need no search, answer as
#     on Linux too.
#  - tolvane-converse talks to the engine through Windows pipes, which wine can peek into,
#     sending each line when the engine has answered the one before, after the scripts
#     tests/windows/*.txt: in console play the engine ponders on an empty pipe and answers
#     once a move is in it; in UCI it searches, goes on with an infinite search while the
#     pipe is empty, and ends it at stop; in protocol 2 it plays a timed game with pondering;
#  - a game typed at a console (wine's console on a tmux terminal): the engine ponders while
#     nothing is typed, takes the predicted move typed during its ponder search as a ponder
#     hit, and ends with status 0 at Ctrl-C.
#   tests/windows/check_wine.sh WINDOWS_BUILD_DIR LINUX_BUILD_DIR
# The Windows build directory is the one of `cmake --workflow --preset windows`.
# Uses $WINEPREFIX when set (a new prefix takes several seconds to make), else a temporary one.
set -euo pipefail
win=$(readlink -f "${1:?usage: check_wine.sh WINDOWS_BUILD_DIR LINUX_BUILD_DIR}")
lin=$(readlink -f "${2:?usage: check_wine.sh WINDOWS_BUILD_DIR LINUX_BUILD_DIR}")
say() { echo "check_wine: $*"; }
fail() { say "FAILED: $*" >&2; exit 1; }

wine=$(command -v wine64 || command -v wine) || fail "wine is not installed"
export WINEDEBUG=-all
work=$(mktemp -d)
own_prefix=
if [ -z "${WINEPREFIX:-}" ]; then
  export WINEPREFIX=$work/prefix
  own_prefix=1
fi
tmux_() { tmux -L "tolvane-wine-$$" "$@"; }
cleanup() {
  tmux_ kill-server 2>/dev/null || true
  [ -z "$own_prefix" ] || wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Runs program NAME (the Linux build's, or NAME.exe from the Windows programs in $exe under
# wine) in dir with its input from a file.
run_lin() { (cd "$2" && timeout 60 "$lin/$1" "${@:4}" <"$3" >out 2>err; echo $? >status); }
run_win() { (cd "$2" && timeout 120 "$wine" "$exe/$1.exe" "${@:4}" <"$3" >out 2>err; echo $? >status); }
# Output as compared: carriage returns dropped, the time field of thinking and bench lines
# blanked, the bench's speed left out of its total, and the most threads and table size UCI
# offers (the machine's cores and memory, which wine may count otherwise, as when the
# processors are restricted).
normal() {
  tr -d '\r' <"$1" |
    awk '/^nodes [0-9]+ nps/ {print $1, $2; next}
         /^option name (Threads|Hash) / {sub(/ max [0-9]+$/, "")}
         $1 ~ /^-?[0-9]+$/ && NF >= 4 {$3 = ""} {print}'
}
crlf() { sed 's/$/\r/' "$1" >"$2"; }
same_output() {  # what, linux dir, windows dir
  diff <(normal "$2/out") <(normal "$3/out") >"$work/diff" ||
    fail "$1: the output differs from the Linux build's:$(printf '\n'; head -20 "$work/diff")"
  diff <(tr -d '\r' <"$2/err") <(tr -d '\r' <"$3/err") >/dev/null ||
    fail "$1: the error stream differs from the Linux build's"
  [ "$(cat "$2/status")" = 0 ] || fail "$1: the Linux build ended with status $(cat "$2/status")"
  [ "$(cat "$3/status")" = 0 ] || fail "$1: the Windows build ended with status $(cat "$3/status")"
}
same_file() {  # name, linux dir, windows dir
  [ -s "$2/$1" ] || fail "the Linux game wrote no $1"
  cmp -s "$2/$1" "$3/$1" || fail "the Windows game's $1 differs from the Linux game's"
}

# The zip: one folder with every file the Windows user needs.
zip=$(ls "$win"/tolvane-*-win64.zip 2>/dev/null | head -n 1)
[ -n "$zip" ] || fail "no tolvane-*-win64.zip in $win (cmake --workflow --preset windows makes it)"
(cd "$work" && cmake -E tar xf "$zip")
pkg=$(ls -d "$work"/tolvane-*-win64)
for f in tolvane.exe tolvane-large.exe tolvane.txt README.md LICENSE openings.txt tolvbook.w tolvbook.b; do
  [ -s "$pkg/$f" ] || fail "the zip has no $(basename "$pkg")/$f"
done
grep -q '^NAME' "$pkg/tolvane.txt" || fail "the zip's tolvane.txt is not the formatted manual page"
for f in tolvbook.w tolvbook.b; do
  cmp -s "$pkg/$f" "$lin/book/$f" || fail "the zip's $f differs from the Linux build's book"
done
say "$(basename "$zip") holds the programs, the page, the README, the licence and the book"

# The first start makes the prefix; its messages are not the programs'.
"$wine" "$pkg/tolvane.exe" -v >/dev/null 2>&1 </dev/null || true
: >"$work/empty"
exe=$win

# 1. bench at depth 5: the same nodes for every position and the same signature.
mkdir "$work/bl" "$work/bw"
run_lin tolvane-bench "$work/bl" "$work/empty" 5
run_win tolvane-bench "$work/bw" "$work/empty" 5
same_output "bench 5" "$work/bl" "$work/bw"
say "bench 5 under wine: $(tr -d '\r' <"$work/bw/out" | grep '^nodes')"
# With helper threads (each with its own thread-local search state) the search is not the
# same from run to run; it must end normally with a move and a node count.
mkdir "$work/bt"
run_win tolvane-bench "$work/bt" "$work/empty" --threads 4 5
[ "$(cat "$work/bt/status")" = 0 ] && tr -d '\r' <"$work/bt/out" | grep -q '^best [a-h][1-8][a-h][1-8]' &&
  tr -d '\r' <"$work/bt/out" | grep -q '^nodes [1-9]' || fail "bench 5 with four threads under wine"

# 2. perft 4 with the engine on either side.
for side in white black; do
  flag=$([ $side = black ] && echo --black || true)
  mkdir "$work/pl$side" "$work/pw$side"
  run_lin tolvane-perft "$work/pl$side" "$work/empty" 4 $flag
  run_win tolvane-perft "$work/pw$side" "$work/empty" 4 $flag
  [ "$(grep '^nodes' "$work/pl$side/out")" = "$(tr -d '\r' <"$work/pw$side/out" | grep '^nodes')" ] ||
    fail "perft 4 $flag: the counts differ from the Linux build's"
done
say "perft 4: $(tr -d '\r' <"$work/pwwhite/out" | grep '^nodes'), --black: $(tr -d '\r' <"$work/pwblack/out" | grep '^nodes')"

# 3. Two console games with the programs from the zip, the engine's moves forced by a named
# book. A text book to compile (into book.w, at start-up) and a learning file to read and
# rewrite lie beside it.
# One line of play for each colour, so that every position has one book move and the draw
# by weight (seeded from the clock) has a single outcome.
mkdir "$work/w" "$work/b"
echo '3 d2d4 e7e5 d4e5 b8c6 g1f3 d8e7 c1f4 e7b4' >"$work/w/lines.txt"
echo '3 e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6' >"$work/b/lines.txt"
for c in w b; do
  "$lin/tolvane-makebook" "$work/$c/lines.txt" "$work/$c" >/dev/null
  cp "$work/$c/tolvbook.$c" "$work/"
done
printf '%s\n' '!' 'e2e4 e7e5' 'g1f3 b8c6' '!' 'd2d4 d7d5' 'c2c4 e7e6' >"$work/book.txt"
awk 'BEGIN { for (i = 1; i <= 300; ++i)
               printf "%d\n%d\n%d\n%d\n%d\n", (i * 7919 % 65521) * 32749 - 1073741824,
                      i * 37 % 801 - 400, 21 + i % 78, 21 + i * 7 % 78, i % 20 }' >"$work/learn"
exe=$pkg  # the games run the zip's programs
game() {  # name, program, learning file, input lines...
  local name=$1 program=$2 learn=$3
  shift 3
  mkdir "$work/${name}l" "$work/${name}w"
  printf '%s\n' "$@" >"$work/${name}l/in"
  cp "$work/tolvbook.w" "$work/tolvbook.b" "$work/book.txt" "$work/${name}l/"
  cp "$work/learn" "$work/${name}l/$learn"
  for f in in tolvbook.w tolvbook.b book.txt "$learn"; do crlf "$work/${name}l/$f" "$work/${name}w/$f"; done
  run_lin "$program" "$work/${name}l" "$work/${name}l/in"
  run_win "$program" "$work/${name}w" "$work/${name}w/in"
  same_output "$name game" "$work/${name}l" "$work/${name}w"
}
# White to "quit": the book plays four moves, the record is written.
game white tolvane learn.w go e7e5 b8c6 d8e7 quit
same_file chess.txt "$work/whitel" "$work/whitew"
same_file learn.w "$work/whitel" "$work/whitew"
same_file book.w "$work/whitel" "$work/whitew"
grep -qx '4\. \.\.\. c1f4' "$work/whitel/out" || fail "the white game did not play the book's moves"
# Black, with the large tables, to the end of the input.
game black tolvane-large learn.b e2e4 g1f3 d2d4
same_file learn.b "$work/blackl" "$work/blackw"
same_file book.w "$work/blackl" "$work/blackw"
grep -qx '3\. \.\.\. c5d4' "$work/blackl/out" || fail "the black game did not play the book's moves"
say "two console games under wine print, write and end as on Linux"

# A UCI session fed at once, with CR LF line ends on the Windows side: positions that are
# checkmate or have a single legal move are answered without a search, so the answers do not
# depend on when the search would read the input that is waiting.
mkdir "$work/ucil" "$work/uciw"
printf '%s\n' uci isready 'setoption name OwnBook value false' ucinewgame \
  'position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1' 'go depth 5' \
  'position fen 7k/8/6KQ/8/8/8/8/8 b - - 0 1' 'go wtime 1000 btime 1000' \
  'position startpos moves e2e4 f7f6 d2d4 g7g5 d1h5' 'go depth 4' quit \
  >"$work/ucil/in"
crlf "$work/ucil/in" "$work/uciw/in"
run_lin tolvane "$work/ucil" "$work/ucil/in"
run_win tolvane "$work/uciw" "$work/uciw/in"
same_output "UCI session" "$work/ucil" "$work/uciw"
[ "$(grep -c '^bestmove' "$work/ucil/out")" = 3 ] && grep -qx 'bestmove h8g8' "$work/ucil/out" ||
  fail "the UCI session did not give the expected answers"
say "a UCI session fed at once answers as on Linux"
# The same for protocol 2: single legal moves to play, and a game that ends in checkmate.
mkdir "$work/x2l" "$work/x2w"
printf '%s\n' xboard 'protover 2' new force 'setboard 7k/8/6KQ/8/8/8/8/8 b - - 0 1' go 'ping 3' \
  force 'setboard k7/8/1K6/8/8/8/8/7R b - - 0 1' go 'ping 4' new force 'usermove e2e4' \
  'usermove f7f6' 'usermove d2d4' 'usermove g7g5' 'usermove d1h5' 'ping 5' quit >"$work/x2l/in"
crlf "$work/x2l/in" "$work/x2w/in"
run_lin tolvane "$work/x2l" "$work/x2l/in"
run_win tolvane "$work/x2w" "$work/x2w/in"
same_output "protocol 2 session" "$work/x2l" "$work/x2w"
grep -qx 'move h8g8' "$work/x2l/out" && grep -qx 'pong 5' "$work/x2l/out" ||
  fail "the protocol 2 session did not give the expected answers"
say "a protocol 2 session fed at once answers as on Linux"

# 4. Conversations through Windows pipes, as under a Windows front end.
scripts=$(dirname "$(readlink -f "$0")")
for script in "$scripts"/*.txt; do
  name=$(basename "$script" .txt)
  mkdir "$work/$name"
  (cd "$work/$name" && timeout 300 "$wine" "$win/tolvane-converse.exe" "Z:$pkg/tolvane.exe" \
     "Z:$script" >out 2>&1) || { tail -20 "$work/$name/out" >&2; fail "the conversation $name"; }
  say "$(tail -n 1 "$work/$name/out" | tr -d '\r')"
done

# 5. A game at a console: keys typed into a tmux terminal, the engine's output to a file.
if ! command -v tmux >/dev/null; then
  say "tmux is not installed: the game at a console was NOT played"
  exit 0
fi
con=$work/console
mkdir "$con"
# Waits up to a minute for a line of the engine's output (or of file $3) that the awk program
# prints.
await() {
  for _ in $(seq 600); do
    found=$(tr -d '\r' <"$con/${3:-out}" | awk "$1" | head -n 1)
    [ -n "$found" ] && { echo "$found"; return 0; }
    [ -e "$con/status" ] && break
    sleep 0.1
  done
  tail -20 "$con/out" >&2
  fail "console game: no $2"
}
tmux_ new-session -d -s play -x 200 -y 50 -c "$con" \
  "env WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all '$wine' '$pkg/tolvane.exe' >out 2>err; echo \$? >status.new; mv status.new status"
# Keys typed before the engine has set up its console are emptied from its buffer, and the
# first game starts only once a first line has come (it may choose another protocol): press
# Enter (an empty line, ignored before a game) until the game has started.
for _ in $(seq 60); do
  grep -q 'learn file' "$con/err" 2>/dev/null && break
  tmux_ send-keys -t play Enter
  sleep 0.5
done
await '/learn file/' "start of the first game" err >/dev/null
tmux_ send-keys -t play 'level 0 1 0' Enter go Enter
prompt='/^Please enter your move/ { n = NR } END { if (n) print n }'
await "$prompt" "prompt after the engine's first move" >/dev/null
predicted=$(tr -d '\r' <"$con/out" | sed -n 's/^Please enter your move (or just enter to play \(.*\))$/\1/p' | tail -n 1)
[ -n "$predicted" ] && [ "$predicted" != "?" ] || fail "console game: no predicted reply"
after=$(await "$prompt" "prompt")
await "NR > $after && \$1 ~ /^[0-9]+\$/ && \$1 >= 5 && NF >= 5" \
  "thinking line of depth 5 on the opponent's time (with nothing typed)" >/dev/null
tmux_ send-keys -t play "$predicted" Enter
await "NR > $after && /^0 0 0 0 \\?\$/" "ponder hit after the predicted move $predicted was typed" >/dev/null
await '/^2\. \.\.\. /' "second engine move" >/dev/null
# A Ctrl-C that wine's console lets pass unseen is pressed again after ten seconds.
for _ in 1 2; do
  tmux_ send-keys -t play C-c
  for _ in $(seq 100); do [ -e "$con/status" ] && break 2; sleep 0.1; done
done
[ "$(cat "$con/status" 2>/dev/null)" = 0 ] ||
  fail "console game: Ctrl-C did not end the engine with status 0 ($(cat "$con/status" 2>/dev/null || echo 'still running'))"
say "a game at a console: pondering, a ponder hit on $predicted, and Ctrl-C ending with status 0"
