#!/usr/bin/env bash
# The game's Debian package on a machine that has never seen the project: a fresh Debian 12 made
# with debootstrap in a folder, where `apt install ./torvo_*.deb` brings in what the package
# depends on, and a new user, on a display of its own (Xvfb), starts the game from the launcher's
# command with a party file, answers the first start's questions with the keyboard, and finds the
# file received into the per-user game folder; a second start hands its file to the first.
# The screens are saved as pictures in OUT (default: fresh-machine/ under the build folder).
#
# Needs root (debootstrap, chroot) and the network to Debian's archive; installs debootstrap,
# Xvfb, openbox, xdotool and ImageMagick on this machine when they are missing. Not part of the tests:
# it takes a few minutes and downloads about 300 MB.
#
# usage: scripts/fresh-machine.sh [DEB] [OUT]
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

if [ "$(id -u)" -ne 0 ]; then
  echo "fresh-machine.sh: run as root (debootstrap and chroot need it)" >&2
  exit 2
fi
need=()
for tool in debootstrap:debootstrap Xvfb:xvfb openbox:openbox xdotool:xdotool import:imagemagick; do
  command -v "${tool%%:*}" >/dev/null 2>&1 || need+=("${tool##*:}")
done
if [ ${#need[@]} -gt 0 ]; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}"
fi

deb=${1:-}
if [ -z "$deb" ]; then
  "$repo/scripts/build.sh" >/dev/null
  (cd "$repo/build" && cpack -G DEB >/dev/null)
  deb=$(ls -t "$repo"/build/torvo_*.deb | head -1)
fi
deb=$(realpath "$deb")
out=$(realpath -m "${2:-$repo/build/fresh-machine}")
rm -rf "$out"
mkdir -p "$out"

root=$(mktemp -d /var/tmp/torvo-fresh.XXXXXX)
chmod 755 "$root"  # the new system's /, which its users must be able to enter
xvfb=
cleanup() {
  set +e
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  chroot "$root" pkill -9 -u player 2>/dev/null
  for m in tmp/.X11-unix dev/pts dev sys proc; do
    mountpoint -q "$root/$m" && umount -l "$root/$m"
  done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
step() { echo "--- $* ($(date +%T))"; }

step "a fresh Debian 12 in $root"
debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >"$out/debootstrap.log" 2>&1 ||
  fail "debootstrap: $(tail -5 "$out/debootstrap.log")"
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --rbind /dev "$root/dev"
cp /etc/resolv.conf "$root/etc/resolv.conf"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }

step "apt install ./$(basename "$deb")"
cp "$deb" "$root/tmp/"
in_root apt-get update -qq >"$out/apt.log" 2>&1
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y "./tmp/$(basename "$deb")" \
  >>"$out/apt.log" 2>&1 || fail "apt: $(tail -20 "$out/apt.log")"
echo "packages set up: $(grep -c '^Setting up' "$out/apt.log")"
[ -x "$root/usr/bin/torvo" ] || fail "no /usr/bin/torvo"
in_root torvo-cli --help >/dev/null || fail "torvo-cli does not run"
# The game's own help, read with no display as a terminal reads it, and what the package lays out
# for man and bash-completion.
in_root torvo --version | head -1
in_root torvo --help | grep -q '^使用法: torvo' || fail "torvo --help does not answer"
for f in usr/share/man/man6/torvo.6.gz usr/share/man/man6/torvo-cli.6.gz \
         usr/share/bash-completion/completions/torvo-cli; do
  [ -f "$root/$f" ] || fail "no /$f"
done
# A desktop's file-type tools, as a desktop machine has them, after the game: their own install
# triggers must find the game's types.
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y xdg-utils libglib2.0-bin \
  >>"$out/apt.log" 2>&1 || fail "apt (desktop tools): $(tail -5 "$out/apt.log")"

step "a new user"
in_root useradd -m -s /bin/bash player
# A party file as another player sends it.
mkdir -p "$root/tmp/sent"
cp "$repo/tests/data/fight_rival.PFD" "$root/tmp/sent/Friend.PFD"
cp "$repo/tests/data/fight_rival.PFD" "$root/tmp/sent/Second.pfd"
chmod -R a+rX "$root/tmp/sent"

step "the file types"
for f in Friend.PFD Second.pfd; do
  got=$(in_root runuser -u player -- env HOME=/home/player xdg-mime query filetype "/tmp/sent/$f")
  echo "$f: $got"
  [ "$got" = application/x-torvo-party ] || fail "$f is $got"
done
got=$(in_root runuser -u player -- env HOME=/home/player XDG_CURRENT_DESKTOP=GNOME \
  xdg-mime query default application/x-torvo-party)
echo "opens with: $got"
[ "$got" = io.github.torvo.Torvo.desktop ] || fail "party files open with '$got'"
exec_line=$(grep '^Exec=' "$root/usr/share/applications/io.github.torvo.Torvo.desktop")
echo "$exec_line"

step "the game on a display, started as the launcher starts it"
# A display number no other X server on this machine has: Xvfb picks it and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$out/display" >"$out/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do
  [ -s "$out/display" ] && break
  sleep 0.1
done
[ -s "$out/display" ] || fail "Xvfb did not start: $(cat "$out/xvfb.log")"
display=:$(head -1 "$out/display")
echo "display $display"
# A window manager, so that the game's windows take the keyboard as on a desktop.
if command -v openbox >/dev/null 2>&1; then DISPLAY=$display openbox >/dev/null 2>&1 & fi
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
runtime=/tmp/runtime-player
in_root install -d -o player -m 700 "$runtime"
as_player() {
  in_root runuser -u player -- env HOME=/home/player DISPLAY="$display" XDG_RUNTIME_DIR="$runtime" \
    LANG=C.UTF-8 "$@"
}
shot() {
  DISPLAY=$display import -window root "$out/$1.png"
  echo "picture: $out/$1.png"
}
as_player torvo /tmp/sent/Friend.PFD >"$out/first.log" 2>&1 &
game_dir=$root/home/player/.local/share/torvo
# The first start tells what a fresh machine makes it tell (a new roster; no party file yet, before
# the opened one comes in; no sound device; the received file's challenge of the hill): each box in
# front is looked at and answered, until the opened file is in and the hub is the window in front.
hub_title='Ｔｏｒｖｏ！　メイン　－案内所－'
boxes=0
for _ in $(seq 40); do
  sleep 1.5
  front=$(DISPLAY=$display xdotool getactivewindow getwindowname 2>/dev/null || true)
  [ -z "$front" ] && continue
  if [ "$front" = "$hub_title" ]; then
    [ -f "$game_dir/Friend.PFD" ] && break
    continue
  fi
  boxes=$((boxes + 1))
  echo "box $boxes: $front"
  shot "first-start-box-$boxes"
  # The received party file is offered a challenge of the hill (リーグ戦): No (Escape), so that
  # the hub comes to the front; every other box is answered with Enter.
  key=Return
  [ "$front" = 'リーグ戦' ] && key=Escape
  DISPLAY=$display xdotool key --clearmodifiers "$key" 2>/dev/null || true
done
echo "boxes answered: $boxes"
sleep 1
shot game-with-the-file-received
cmp "$root/tmp/sent/Friend.PFD" "$game_dir/Friend.PFD" || fail "the opened file was not received"
echo "the game folder: $(ls "$game_dir" | tr '\n' ' ')"

step "a second start hands its file to the first"
as_player timeout 20 torvo /tmp/sent/Second.pfd >"$out/second.log" 2>&1 ||
  fail "the second start did not end by handing over: $(cat "$out/second.log")"
for _ in $(seq 100); do
  [ -f "$game_dir/Second.pfd" ] && break
  sleep 0.2
done
cmp "$root/tmp/sent/Second.pfd" "$game_dir/Second.pfd" || fail "the handed-over file was not received"
sleep 1
shot game-after-the-hand-over
[ "$(stat -c %u "$game_dir")" = "$(in_root id -u player)" ] || fail "the game folder is not the player's"
echo "PASS: installed with apt on a fresh Debian 12, played by a new user"
