#!/bin/bash
# The desktop's way in, on an install into a fresh prefix played by a user who cannot write there:
# the file types resolve to the game's own types and to the game's launcher, the installed game
# opened with a party file (as a file manager does) receives it into the per-user game folder, a
# second start hands its file to the running copy and ends, and after the running copy is killed
# the next start holds the folder again.
#
# Like user_install.sh, under root the game runs as the user nobody (setpriv). Exit 77 (a skip)
# when a tool is missing: xdg-mime (xdg-utils), gio (libglib2.0-bin, through which xdg-mime reads
# the shared MIME database), update-mime-database (shared-mime-info), or setpriv under root.
#
# usage: open_files.sh CMAKE BUILD_DIR CSV_FILE PARTY_FILE
set -euo pipefail
cmake=$1
build=$2
csv=$3
party=$4

for tool in xdg-mime gio update-mime-database; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done
. "$(dirname "$0")/unprivileged_user.sh"

tmp=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  chmod -R u+w "$tmp" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
chmod 755 "$tmp"
prefix=$tmp/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1
fail() { echo "FAIL: $*"; exit 1; }

# The prefix's MIME database was brought up to date by the install.
[ -f "$prefix/share/mime/packages/io.github.torvo.Torvo.xml" ] || fail "no MIME package installed"
[ -f "$prefix/share/mime/mime.cache" ] || fail "the install did not update the prefix's MIME database"

sent=$tmp/sent
mkdir -p "$sent"
cp "$party" "$sent/Friend.Pfd"
cp "$party" "$sent/RIVAL.PFD"
printf 'SEED and some bytes' >"$sent/Later.q7s"
printf 'not a record' >"$sent/Old.TVR"
chmod -R a+rX "$sent"

echo "--- xdg-mime"
mime() {
  env XDG_DATA_DIRS="$prefix/share:/usr/share" XDG_DATA_HOME="$tmp/no-user-data" \
    XDG_CURRENT_DESKTOP=GNOME xdg-mime "$@"
}
while read -r file type; do
  got=$(mime query filetype "$sent/$file")
  echo "$file: $got"
  [ "$got" = "$type" ] || fail "$file is $got, not $type"
done <<'END'
Friend.Pfd application/x-torvo-party
RIVAL.PFD application/x-torvo-party
Later.q7s application/x-torvo-attachment
Old.TVR application/x-torvo-record
END
for type in application/x-torvo-party application/x-torvo-attachment application/x-torvo-record; do
  got=$(mime query default "$type")
  [ "$got" = io.github.torvo.Torvo.desktop ] || fail "$type opens with '$got', not the game"
done

chmod -R a-w "$prefix"
data=$tmp/data
home=$tmp/home
runtime=$tmp/runtime
mkdir -p "$data" "$home" "$runtime"
chmod 700 "$runtime"
cp "$csv" "$tmp/roster.csv"
chmod 644 "$tmp/roster.csv"
if [ ${#run_as[@]} -gt 0 ]; then chown nobody "$data" "$home" "$runtime"; fi
player() {
  "${run_as[@]}" env HOME="$home" XDG_DATA_HOME="$data" XDG_RUNTIME_DIR="$runtime" \
    QT_QPA_PLATFORM=offscreen "$@"
}
# The game started in the background, its process id in $! (the game itself: setpriv and env each
# hand over their process).
start_game() {
  "${run_as[@]}" env HOME="$home" XDG_DATA_HOME="$data" XDG_RUNTIME_DIR="$runtime" \
    QT_QPA_PLATFORM=offscreen "$prefix/bin/torvo" "$@" &
}
game=$data/torvo

# A roster and an opponent already there, so that the start asks nothing before the files come in.
player "$prefix/bin/torvo-cli" --game csv import "$tmp/roster.csv" >/dev/null 2>&1
player cp "$sent/RIVAL.PFD" "$game/RIVAL.PFD"

# Waits up to 20 s for a file to hold the bytes of another.
arrives() {
  for _ in $(seq 200); do
    if cmp -s "$1" "$2"; then return 0; fi
    sleep 0.1
  done
  return 1
}

# A write the last run of the game left unfinished.
player sh -c "printf half >'$game/FDATA.DAT.tmp-Ab12Cd'"

echo "--- the installed game opened with a party file"
start_game "$sent/Friend.Pfd" >"$tmp/first.log" 2>&1
first=$!
pids+=("$first")
arrives "$sent/Friend.Pfd" "$game/Friend.Pfd" || fail "the opened file was not received: $(cat "$tmp/first.log")"
kill -0 "$first" 2>/dev/null || fail "the game ended"
[ ! -e "$game/FDATA.DAT.tmp-Ab12Cd" ] || fail "the start left the unfinished write in place"
[ -e "$game/.torvo.lock" ] || fail "no lock file in the game folder"

echo "--- after a crash the next start holds the folder"
# A received file's message waits for the player, and files handed over meanwhile wait their turn:
# the copy that takes the hand-over below has received nothing before it.
kill -9 "$first"
wait "$first" 2>/dev/null || true
start_game >"$tmp/third.log" 2>&1
third=$!
pids+=("$third")
# Up once its socket is there.
for _ in $(seq 200); do
  ls "$runtime" 2>/dev/null | grep -q . && break
  sleep 0.1
done
sleep 0.5
kill -0 "$third" 2>/dev/null || fail "the start after a crash did not stay: $(cat "$tmp/third.log")"

echo "--- a second start hands its file over"
# The running copy's write under way: a second start must not take it for a stale one.
player sh -c "printf half >'$game/RIVAL.PFD.tmp-Zz9Yy8'"
(cd "$sent" && player timeout 20 "$prefix/bin/torvo" Later.q7s) >"$tmp/second.log" 2>&1 ||
  fail "the second start did not end by handing over: $(cat "$tmp/second.log")"
arrives "$sent/Later.q7s" "$game/Later.q7s" || fail "the handed-over file was not received"
player timeout 20 "$prefix/bin/torvo" >>"$tmp/second.log" 2>&1 || fail "a start without files did not end"
[ -e "$game/RIVAL.PFD.tmp-Zz9Yy8" ] || fail "a second start removed the running copy's temporary file"
kill -0 "$third" 2>/dev/null || fail "the first copy ended"

echo "PASS: types resolve; opened files land in $game; a second start hands over"
