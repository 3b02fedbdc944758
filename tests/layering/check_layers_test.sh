#!/usr/bin/env bash
# The include-order check passes on the source tree and names the file and the include of
# every include planted against the order in a copy of it.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
check="$root/.ci/check-layers"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$check" "$root/src"

# Each case: file to plant in, include line, text the failure must show.
cases=(
  'board/setup.cpp|#include "driver/startup.h"|src/board/setup.cpp:1: includes "driver/startup.h"'
  'eval/pawns.cpp|#include "search/search_state.h"|src/eval/pawns.cpp:1: includes "search/search_state.h"'
  'book/learn.cpp|#include "eval/evaluate.h"|src/book/learn.cpp:1: includes "eval/evaluate.h"'
  'hash/keys.h|#include "hash/trans_table.h"|src/hash/keys.h:1: includes "hash/trans_table.h"'
  'core/state.h|#include "board/board.h"|src/core/state.h:1: includes "board/board.h"'
  'search/think.cpp|#include "protocol/console/game_record.h"|src/search/think.cpp:1: includes "protocol/console/game_record.h"'
  'chess/rules.h|#include "board/board.h"|src/chess/rules.h:1: includes "board/board.h"'
  'board/board.h|#include "chess/engine_view.h"|src/board/board.h:1: includes "chess/engine_view.h"'
  'engine_game/position_history.h|#include "nowhere/file.h"|includes "nowhere/file.h", which has no place'
)
for c in "${cases[@]}"; do
  IFS='|' read -r file line expect <<<"$c"
  rm -rf "$work/src" && cp -r "$root/src" "$work/src"
  mkdir -p "$(dirname "$work/src/$file")"
  { echo "$line"; cat "$work/src/$file" 2>/dev/null || true; } >"$work/src/$file.new"
  mv "$work/src/$file.new" "$work/src/$file"
  if out=$("$check" "$work/src" 2>&1); then
    echo "not caught: $line in $file"; exit 1
  fi
  grep -qF "$expect" <<<"$out" || { echo "wrong message for $line in $file:"; echo "$out"; exit 1; }
done

# Allowed the other way: sideways between board and the keys, driver and protocol, and
# engine_view on the ground floor.
rm -rf "$work/src" && cp -r "$root/src" "$work/src"
mkdir -p "$work/src/chess"
printf '#include "board/board.h"\n#include "engine_game/position_history.h"\n#include "chess/rules.h"\n' \
  >"$work/src/chess/engine_view.h"
echo '#include "chess/rules.h"' >"$work/src/chess/engine_view.cpp"
touch "$work/src/chess/rules.h"
echo '#include "chess/engine_view.h"' >>"$work/src/protocol/console/command_loop.cpp"
echo '#include "chess/rules.h"' >>"$work/src/board/board.cpp"
"$check" "$work/src"
echo "include order check: all cases behave"
