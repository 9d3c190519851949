#!/bin/bash
# The manual pages after an install into a fresh prefix, read with man-db as a player reads them:
# `man 6 torvo` and `man 6 torvo-cli` find the installed pages, which are compressed as Debian keeps
# them, render without a warning from groff, carry a summary whatis can read, and say what the
# programs' own --help says (every option of torvo, every command of torvo-cli). The game's page
# is there only when the game is built (not in a build of the core alone).
#
# Exit 77 (a skip) without man and lexgrog (man-db), or when the build made no pages (help2man
# was missing when it was configured).
#
# usage: manual_pages.sh CMAKE BUILD_DIR PAGES_MADE
set -euo pipefail
cmake=$1
build=$2
made=$3
for tool in man lexgrog gzip; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done
if [ "$made" != 1 ]; then
  echo "SKIP: the build made no manual pages (help2man was not found)"
  exit 77
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
prefix=$tmp/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
  fail "install: $(cat "$tmp/install.log")"

programs=(torvo-cli)
[ -e "$prefix/lib/torvo/torvo" ] && programs+=(torvo)
export MANPATH=$prefix/share/man LC_ALL=C.UTF-8 MANWIDTH=80
for program in "${programs[@]}"; do
  echo "--- man 6 $program"
  page=$prefix/share/man/man6/$program.6.gz
  found=$(man -w 6 "$program") || fail "man -w 6 $program found nothing"
  [ "$found" = "$page" ] || fail "man -w 6 $program gives $found, not $page"
  gzip -t "$page" || fail "$page is not gzip"
  # gzip -9n: the header says best compression (XFL 2) and holds no time.
  header=$(od -An -tx1 -N10 "$page" | tr -d ' \n')
  [ "${header:16:2}" = 02 ] || fail "$page is not compressed with gzip -9 (header $header)"
  [ "${header:8:8}" = 00000000 ] || fail "$page holds a time stamp (header $header)"
  [ "$(zcat "$page" | sed -n 's/^\.TH [^ ]* "\([^"]*\)".*/\1/p')" = 6 ] || fail "$page is not of section 6"
  # -Z stops before the device, as lintian's check does: groff's warnings on stderr.
  warnings=$(man --warnings -E UTF-8 -Tutf8 -Z 6 "$program" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "groff warns on $program(6): $warnings"
  whatis=$(lexgrog "$page") || fail "lexgrog cannot read the NAME section: $whatis"
  echo "$whatis"
  echo "$whatis" | grep -q "\"$program - ..*\"" || fail "no summary for whatis: $whatis"
  man 6 "$program" | col -b >"$tmp/$program.txt"
done

echo "--- the pages say what the programs say"
# Every option torvo --help names is in its page.
if [ -e "$prefix/lib/torvo/torvo" ]; then
  "$prefix/bin/torvo" --help >"$tmp/torvo.help"
  for option in $(grep -E '^ +-' "$tmp/torvo.help" | grep -oE -- '(^| )--?[a-z][a-z-]*' | tr -d ' '); do
    grep -qE -- "(^| )$option( |,|$)" "$tmp/torvo.txt" || fail "torvo(6) does not name $option"
  done
  grep -qF '*.PFD' "$tmp/torvo.txt" || fail "torvo(6) does not say which files the game takes"
fi
# Every command of torvo-cli, and below them the party and csv commands, each with its usage.
"$prefix/bin/torvo-cli" --help | sed -n '/^Subcommands:/,$p' | awk 'NR > 1 && NF {print $1}' \
  >"$tmp/commands"
[ "$(wc -l <"$tmp/commands")" -gt 10 ] || fail "torvo-cli --help lists too few commands"
while read -r command; do
  grep -qE "^ +torvo-cli $command( |$)" "$tmp/torvo-cli.txt" || fail "torvo-cli(6) lacks $command"
done <"$tmp/commands"
for usage in "torvo-cli party show [OPTIONS] FILE" "torvo-cli csv import [OPTIONS] FILE"; do
  grep -qF "$usage" "$tmp/torvo-cli.txt" || fail "torvo-cli(6) lacks \"$usage\""
done
echo "PASS: ${programs[*]}: man 6 finds each page in $prefix/share/man"
