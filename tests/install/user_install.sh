#!/bin/bash
# A user install into a fresh prefix, played by a user who cannot write there: the roster goes to
# $XDG_DATA_HOME/torvo and the shipped files are still found in the installed folder.
#
# The installed folder is made read-only (chmod a-w). Root writes through any permission bits, so
# under root the installed programs run as the unprivileged user nobody (setpriv); the script first
# shows that this user really cannot create a file in the installed folder, so the test cannot pass
# by accident. Exit 77 (a skip) when running as root without setpriv or without a user nobody.
#
# usage: user_install.sh CMAKE BUILD_DIR CSV_FILE
set -euo pipefail
cmake=$1
build=$2
csv=$3

. "$(dirname "$0")/unprivileged_user.sh"

tmp=$(mktemp -d)
cleanup() { chmod -R u+w "$tmp" 2>/dev/null || true; rm -rf "$tmp"; }
trap cleanup EXIT
chmod 755 "$tmp"
prefix=$tmp/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log"

game=$prefix/share/torvo
programs=$prefix/lib/torvo
fail() { echo "FAIL: $*"; exit 1; }

# Only what the game ships: no file a player made in the build's game folder. The programs lie in
# lib/torvo, beside links to every shipped entry.
for f in BGM_TITL.CFG TORVO_M1.MID fonts.conf help/index.html help/folder.html; do
  [ -e "$game/$f" ] || fail "$game/$f was not installed"
  [ -e "$programs/$f" ] || fail "$programs/$f does not reach the shipped file"
done
[ -x "$programs/torvo-cli" ] || fail "$programs/torvo-cli was not installed"
[ ! -e "$game/torvo-cli" ] || fail "a program was installed into share/"
for f in FDATA.DAT PT_NEWS.TXT ALL_LOG.TXT MOGI_LOG.TXT; do
  [ ! -e "$game/$f" ] || fail "$game/$f is a player's file, not a shipped one"
done
if compgen -G "$game/*.PFD" >/dev/null; then fail "party files were installed"; fi
[ -L "$prefix/bin/torvo-cli" ] || fail "no bin/torvo-cli link"
for f in share/applications/io.github.torvo.Torvo.desktop \
         share/metainfo/io.github.torvo.Torvo.metainfo.xml \
         share/icons/hicolor/scalable/apps/io.github.torvo.Torvo.svg \
         share/icons/hicolor/16x16/apps/io.github.torvo.Torvo.png \
         share/icons/hicolor/32x32/apps/io.github.torvo.Torvo.png \
         share/icons/hicolor/128x128/apps/io.github.torvo.Torvo.png \
         share/icons/hicolor/256x256/apps/io.github.torvo.Torvo.png; do
  [ -f "$prefix/$f" ] || fail "$f was not installed"
done

chmod -R a-w "$prefix"
data=$tmp/data
home=$tmp/home
mkdir -p "$data" "$home"
cp "$csv" "$tmp/roster.csv"
chmod 644 "$tmp/roster.csv"
if [ ${#run_as[@]} -gt 0 ]; then chown nobody "$data" "$home"; fi

player() { "${run_as[@]}" env HOME="$home" XDG_DATA_HOME="$data" "$@"; }

# The player really cannot write in the installed folder.
if player sh -c "touch '$game/probe' 2>/dev/null || touch '$programs/probe' 2>/dev/null"; then
  fail "the installed folder can be written by the player; this test would prove nothing"
fi

echo "--- torvo-cli --game csv import"
player "$prefix/bin/torvo-cli" --game csv import "$tmp/roster.csv" 2>&1
[ -f "$data/torvo/FDATA.DAT" ] || fail "the roster was not saved in \$XDG_DATA_HOME/torvo"
[ ! -e "$game/FDATA.DAT" ] && [ ! -e "$programs/FDATA.DAT" ] || fail "the roster landed in the installed folder"

echo "--- torvo-cli --game roster show"
shown=$(player "$prefix/bin/torvo-cli" --game roster show --json)
echo "$shown" | grep -q '"name": "剣士アルド"' || fail "the saved roster does not read back: $shown"

echo "--- torvo-cli --game music list"
titles=$(player "$prefix/bin/torvo-cli" --game music list)
echo "$titles"
echo "$titles" | grep -q "TORVO_M1.MID" || fail "the shipped music was not found"
first_title=$(sed -n 1p "$game/BGM_TITL.CFG" | iconv -f CP932 -t UTF-8 | tr -d '\r')
echo "$titles" | grep -qF "$first_title" || fail "the shipped title list was not read"

# A file of the player's own with a shipped name wins over the installed one.
printf 'My own title\r\n' >"$tmp/BGM_TITL.CFG"
chmod 644 "$tmp/BGM_TITL.CFG"
player cp "$tmp/BGM_TITL.CFG" "$data/torvo/BGM_TITL.CFG"
player "$prefix/bin/torvo-cli" --game music list | grep -q "My own title" ||
  fail "the per-user folder's copy of a shipped file was not taken first"

echo "PASS: roster in $data/torvo, shipped files from $game"
