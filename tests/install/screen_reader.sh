#!/bin/bash
# The installed game read as a screen reader reads it: AT-SPI under Xvfb with a session bus of its
# own, the accessibility bridge of Qt switched on as a desktop with a screen reader switches it on.
# The player is a user who cannot write to the install (the user nobody under root), with a roster
# and an opponent in the per-user game folder. Exit 77 (a skip) when Xvfb, dbus-run-session or
# python3-pyatspi is missing.
#
# usage: screen_reader.sh CMAKE BUILD_DIR CSV_FILE PARTY_FILE
set -euo pipefail
cmake=$1
build=$2
csv=$3
party=$4
here=$(cd "$(dirname "$0")" && pwd)

for tool in Xvfb dbus-run-session; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done
if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
  echo "SKIP: python3-pyatspi is not installed"
  exit 77
fi
. "$here/unprivileged_user.sh"

tmp=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  chmod -R u+w "$tmp" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
chmod 755 "$tmp"
prefix=$tmp/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1
chmod -R a-w "$prefix"

# A display of its own: Xvfb picks a free one and says which.
exec 3<> >(:)
Xvfb -displayfd 3 -ac -screen 0 1024x768x24 >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
read -r -t 10 display <&3 || { echo "FAIL: Xvfb did not start: $(cat "$tmp/xvfb.log")"; exit 1; }

data=$tmp/data
home=$tmp/home
runtime=$tmp/runtime
mkdir -p "$data" "$home" "$runtime"
chmod 700 "$runtime"
cp "$csv" "$tmp/roster.csv"
cp "$party" "$tmp/RIVAL.PFD"
chmod 644 "$tmp/roster.csv" "$tmp/RIVAL.PFD"
cp "$here/screen_reader.py" "$tmp/screen_reader.py"
chmod 755 "$tmp/screen_reader.py"
if [ ${#run_as[@]} -gt 0 ]; then chown nobody "$data" "$home" "$runtime"; fi
player() {
  "${run_as[@]}" env HOME="$home" XDG_DATA_HOME="$data" XDG_RUNTIME_DIR="$runtime" \
    DISPLAY=":$display" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"
}
player "$prefix/bin/torvo-cli" --game csv import "$tmp/roster.csv" >/dev/null 2>&1
player cp "$tmp/RIVAL.PFD" "$data/torvo/RIVAL.PFD"
player timeout 120 dbus-run-session -- /usr/bin/python3 "$tmp/screen_reader.py" "$prefix/bin/torvo" \
  2> >(grep -v -e 'fd limit' -e '^dbus-daemon' -e 'SpiRegistry' >&2)
