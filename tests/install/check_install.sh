#!/usr/bin/env bash
# Installs a configured and built tree into a temporary prefix and builds its Debian package,
# then checks that both hold the two programs, the manual page and the opening book, that the
# page renders and that the installed programs play from the installed book.
#   tests/install/check_install.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: check_install.sh BUILD_DIR}
fail() { echo "check_install: $*" >&2; exit 1; }

prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/tolvane bin/tolvane-large share/man/man6/tolvane.6 share/man/man6/tolvane-large.6 \
         share/tolvane/tolvbook.w share/tolvane/tolvbook.b share/tolvane/openings.txt \
         share/doc/tolvane/copyright; do
  [ -s "$prefix/$f" ] || fail "cmake --install left no $f"
done
[ -x "$prefix/bin/tolvane" ] && [ -x "$prefix/bin/tolvane-large" ] || fail "programs not executable"

# The page renders without complaint from the formatter.
if command -v man >/dev/null; then
  page=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man6/tolvane.6" 2>"$work/man.err")
elif command -v groff >/dev/null; then
  page=$(groff -man -Tutf8 -ww "$prefix/share/man/man6/tolvane.6" 2>"$work/man.err")
else
  page=""
  echo "check_install: neither man nor groff is installed; the page is not rendered"
fi
if command -v man >/dev/null || command -v groff >/dev/null; then
  [ ! -s "$work/man.err" ] || fail "the manual page has formatting problems: $(cat "$work/man.err")"
  for section in NAME SYNOPSIS COMMANDS CLOCK OUTPUT FILES "EXIT STATUS" "FRONT ENDS"; do
    grep -q "^$section" <<<"$page" || fail "the rendered page has no $section section"
  done
fi

# The installed programs play from the installed book: with the engine to move first its
# move comes from the book (no thinking line before it) and is one of the book's first moves.
cp "$prefix/share/tolvane/tolvbook.w" "$prefix/share/tolvane/tolvbook.b" "$work/"
for program in tolvane tolvane-large; do
  out=$(cd "$work" && printf 'go\nquit\n' | timeout 20 "$prefix/bin/$program" 2>/dev/null) ||
    fail "$program did not end with status 0"
  move=$(sed -n 's/^1\. \.\.\. \([a-h][1-8][a-h][1-8]\)$/\1/p' <<<"$out")
  [ -n "$move" ] || fail "$program printed no first move: $out"
  awk -v m="$move" 'NR % 3 == 2 && $0 == m { found = 1 } END { exit !found }' \
    "$work/tolvbook.w" || fail "$program's first move $move is not in the book"
done

# The Debian package holds the same files under /usr.
if command -v dpkg-deb >/dev/null; then
  (cd "$build" && rm -f tolvane_*.deb && cpack -G DEB >/dev/null) || fail "cpack -G DEB failed"
  deb=$(ls "$build"/tolvane_*.deb)
  dpkg-deb -c "$deb" | awk '{ print $NF }' >"$work/files"
  for f in usr/bin/tolvane usr/bin/tolvane-large usr/share/man/man6/tolvane.6 \
           usr/share/tolvane/tolvbook.w usr/share/tolvane/tolvbook.b \
           usr/share/doc/tolvane/copyright; do
    grep -qx "./$f" "$work/files" || fail "the package has no /$f"
  done
  # The copyright file names the licence in the Debian format.
  dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/tolvane/copyright |
    grep -qx "License: GPL-3+" || fail "the package's copyright file names no GPL-3+ licence"
  echo "check_install: $(basename "$deb") holds the programs, the page, the book and the copyright file"
else
  echo "check_install: dpkg-deb is not installed; the Debian package is not built"
fi
echo "check_install: install into a prefix passed"
