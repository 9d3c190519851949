#!/bin/bash
# A second local user against the installed game's hand-over: the other user makes the folder and
# the socket where the player's would be before the player's game starts, listens there, and
# connects to the player's socket with a file of its own. The player's game never takes that
# file, the player's second start never sends its files to the other user, and where the other
# user's things stand in the way the game refuses them, says so, and leaves them as they are;
# with $XDG_RUNTIME_DIR set and without it.
#
# Played twice: the player root and the other user nobody (who cannot enter the player's folder),
# then the player nobody and the other user root (who can, so that the game's own check of who is
# at the other end is what stops them). Needs root, setpriv and the system's python3 (the other
# user's program); exit 77 (a skip) otherwise.
#
# usage: second_user.sh CMAKE BUILD_DIR CSV_FILE PARTY_FILE
set -euo pipefail
cmake=$1
build=$2
csv=$3
party=$4

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: a second local user needs root"
  exit 77
fi
for tool in setpriv sha256sum; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done
if ! id nobody >/dev/null 2>&1; then
  echo "SKIP: no user nobody"
  exit 77
fi
as_nobody=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups --)
# The system's Python, which both users can run (root's own may live in its home).
python=$(PATH=/usr/local/bin:/usr/bin:/bin command -v python3 || true)
if [ -z "$python" ] || ! "${as_nobody[@]}" "$python" -c '' 2>/dev/null; then
  echo "SKIP: no python3 that nobody can run"
  exit 77
fi

tmp=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  chmod -R u+w "$tmp" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
chmod 755 "$tmp"
fail() { echo "FAIL: $*"; exit 1; }

# Waits up to 20 s for a command to succeed.
within() {
  for _ in $(seq 200); do
    if "$@" 2>/dev/null; then return 0; fi
    sleep 0.1
  done
  return 1
}

# The other user's program. listen PATH LOG: makes PATH's folder when missing (open to everyone),
# replaces whatever is at PATH by a socket of its own, and logs every connection with the bytes it
# brought. send PATH FILE: hands FILE over as a later start would and prints what became of it.
# mark PATH: a last connection, so that the log shows every one before it.
cat >"$tmp/other.py" <<'END'
import errno, os, socket, sys

command, path = sys.argv[1], sys.argv[2]
if command == "listen":
    def log(line):
        with open(sys.argv[3], "a") as out:
            out.write(line + "\n")
    try:
        folder = os.path.dirname(path)
        if not os.path.lexists(folder):
            os.mkdir(folder)
            os.chmod(folder, 0o777)
        if os.path.lexists(path):
            os.unlink(path)
        server = socket.socket(socket.AF_UNIX)
        server.bind(path)
        os.chmod(path, 0o777)
        server.listen(8)
    except OSError as e:
        log("cannot listen: " + errno.errorcode.get(e.errno, str(e.errno)))
        sys.exit(1)
    log("listening")
    while True:
        connection, _ = server.accept()
        connection.settimeout(20)
        heard = b""
        try:
            while chunk := connection.recv(4096):
                heard += chunk
        except OSError:
            pass
        connection.close()
        log("connection: %r" % heard)
client = socket.socket(socket.AF_UNIX)
client.settimeout(20)
try:
    client.connect(path)
except OSError as e:
    print("refused: " + errno.errorcode.get(e.errno, str(e.errno)))
    sys.exit(0)
if command == "mark":
    client.sendall(b"MARK")
    sys.exit(0)
answer = b""
try:
    client.sendall(b"TORVO-OPEN 1\n" + sys.argv[3].encode() + b"\0")
    while chunk := client.recv(4096):
        answer += chunk
except OSError:
    pass
print("answered: %r" % answer if answer else "closed unanswered")
END
chmod 644 "$tmp/other.py"

# Every connection the other user's listener logged (but the marks), once a new mark is logged:
# its connections are taken in turn, so any made before the mark is logged by then.
marks() { grep -c "^connection: b'MARK'$" "$1" || true; }
heard_before_mark() {
  local log=$1 socket=$2 seen
  seen=$(marks "$log")
  "${as_other[@]}" "$python" "$tmp/other.py" mark "$socket" >/dev/null
  within test "$(marks "$log")" -gt "$seen" || fail "the other user's listener did not log the mark"
  grep "^connection: " "$log" | grep -v "^connection: b'MARK'$" || true
}

# One player against one other user.
play() {
  local player=$1 other=$2
  local -a as_player=() as_other=()
  [ "$player" = nobody ] && as_player=("${as_nobody[@]}")
  [ "$other" = nobody ] && as_other=("${as_nobody[@]}")
  local dir=$tmp/$player
  local prefix=$dir/prefix data=$dir/data home=$dir/home runtime=$dir/runtime shared=$dir/shared
  local theirs=$dir/theirs sent=$dir/sent
  mkdir -p "$dir"
  chmod 755 "$dir"
  "$cmake" --install "$build" --prefix "$prefix" >"$dir/install.log" 2>&1
  [ "$player" = root ] || chmod -R a-w "$prefix"
  mkdir -p "$data" "$home" "$runtime" "$shared" "$theirs" "$sent"
  chmod 700 "$runtime"
  chmod 1777 "$shared"
  chown "$player" "$data" "$home" "$runtime"
  chown "$other" "$theirs"
  cp "$csv" "$dir/roster.csv"
  for name in RIVAL B C; do cp "$party" "$sent/$name.PFD"; done
  cp "$party" "$theirs/Theirs.PFD"
  chmod -R a+rX "$dir/roster.csv" "$sent" "$theirs"
  local puid
  puid=$(id -u "$player")

  # The player's programs, with the private runtime folder (yes) or without one (no); both ways
  # the temporary folder is shared with the other user. run_player waits for the program's end;
  # start_player leaves it running with its output in LOG and its process id in $! (the program
  # itself: setpriv and env each hand over their process).
  player_env() {  # sets env_args
    env_args=(XDG_RUNTIME_DIR="$runtime")
    [ "$1" = yes ] || env_args=(-u XDG_RUNTIME_DIR)
    env_args+=(HOME="$home" XDG_DATA_HOME="$data" TMPDIR="$shared" QT_QPA_PLATFORM=offscreen)
  }
  run_player() {
    local -a env_args
    player_env "$1"
    shift
    "${as_player[@]}" env "${env_args[@]}" "$@"
  }
  start_player() {
    local -a env_args
    player_env "$1"
    local log=$2
    shift 2
    "${as_player[@]}" env "${env_args[@]}" "$@" >"$log" 2>&1 &
  }
  # Whether a program listens at the socket (a stale one refuses the connection).
  listening() {
    ! run_player yes "$python" "$tmp/other.py" mark "$1" | grep -q refused
  }

  # A roster and an opponent already there, so that a start asks nothing before files come in.
  run_player yes "$prefix/bin/torvo-cli" --game csv import "$dir/roster.csv" >/dev/null 2>&1
  local game
  for game in "$data/torvo" "$prefix/lib/torvo"; do [ -e "$game/FDATA.DAT" ] && break; done
  [ -e "$game/FDATA.DAT" ] || fail "no game folder of $player's"
  run_player yes cp "$sent/RIVAL.PFD" "$game/RIVAL.PFD"
  local name
  name=torvo-$(printf %s "$(realpath "$game")" | sha256sum | cut -c1-24)

  echo "=== the player $player, the other user $other"

  echo "--- without XDG_RUNTIME_DIR: the other user made the player's temporary folder first"
  local squat=$shared/torvo-$puid/$name
  "${as_other[@]}" "$python" "$tmp/other.py" listen "$squat" "$theirs/squat.log" &
  pids+=("$!")
  within grep -q . "$theirs/squat.log" || fail "the other user's listener did not start"
  [ "$(cat "$theirs/squat.log")" = listening ] ||
    fail "the other user could not squat: $(cat "$theirs/squat.log")"
  start_player no "$dir/game1.log" "$prefix/bin/torvo"
  local first=$!
  pids+=("$first")
  within grep -q "ファイルを受け取る口を開けません" "$dir/game1.log" ||
    fail "the game did not say it cannot take hand-overs: $(cat "$dir/game1.log")"
  grep -q "別のユーザーのもの" "$dir/game1.log" || fail "the game did not say whose folder it is"
  kill -0 "$first" 2>/dev/null || fail "the game ended: $(cat "$dir/game1.log")"
  start_player no "$dir/second1.log" "$prefix/bin/torvo" "$sent/B.PFD"
  local second=$!
  pids+=("$second")
  within grep -q "ファイルを渡す場所が使えない" "$dir/second1.log" ||
    fail "the second start did not say why it cannot hand over: $(cat "$dir/second1.log")"
  kill -9 "$second" 2>/dev/null || true
  wait "$second" 2>/dev/null || true
  [ -z "$(heard_before_mark "$theirs/squat.log" "$squat")" ] ||
    fail "the other user heard from the player: $(cat "$theirs/squat.log")"
  [ ! -e "$game/B.PFD" ] || fail "the refused second start's file arrived"
  [ "$(stat -c %U "$shared/torvo-$puid")" = "$other" ] || fail "the other user's folder was touched"
  [ -S "$squat" ] || fail "the other user's socket was removed"
  kill -9 "$first"
  wait "$first" 2>/dev/null || true

  echo "--- with XDG_RUNTIME_DIR: the other user connects to the player's socket"
  local socket=$runtime/$name
  start_player yes "$dir/game2.log" "$prefix/bin/torvo"
  first=$!
  pids+=("$first")
  within listening "$socket" || fail "the game did not listen at $socket: $(cat "$dir/game2.log")"
  [ "$(stat -c %U "$socket")" = "$player" ] || fail "the socket is not the player's"
  local tried
  tried=$("${as_other[@]}" "$python" "$tmp/other.py" send "$socket" "$theirs/Theirs.PFD")
  echo "the other user's hand-over: $tried"
  case "$other:$tried" in
    nobody:"refused: EACCES" | root:"closed unanswered") ;;
    *) fail "the other user's hand-over was not refused as it should be: $tried" ;;
  esac
  run_player yes timeout 20 "$prefix/bin/torvo" "$sent/B.PFD" >"$dir/second2.log" 2>&1 ||
    fail "the player's second start did not hand over: $(cat "$dir/second2.log")"
  within cmp -s "$sent/B.PFD" "$game/B.PFD" || fail "the player's handed-over file did not arrive"
  [ ! -e "$game/Theirs.PFD" ] || fail "the other user's file arrived"
  [ -z "$(heard_before_mark "$theirs/squat.log" "$squat")" ] ||
    fail "the other user heard from the player: $(cat "$theirs/squat.log")"
  # A crash leaves the player's socket behind.
  kill -9 "$first"
  wait "$first" 2>/dev/null || true
  [ -S "$socket" ] || fail "the killed game left no socket"

  echo "--- with XDG_RUNTIME_DIR: the other user puts a socket of its own in the player's folder"
  "${as_other[@]}" "$python" "$tmp/other.py" listen "$socket" "$theirs/inside.log" &
  pids+=("$!")
  within grep -q . "$theirs/inside.log" || fail "the other user's listener did not start"
  start_player yes "$dir/game3.log" "$prefix/bin/torvo"
  first=$!
  pids+=("$first")
  if [ "$other" = nobody ]; then
    [ "$(cat "$theirs/inside.log")" = "cannot listen: EACCES" ] ||
      fail "nobody got into the player's folder: $(cat "$theirs/inside.log")"
    # The player's own stale socket is removed and the game listens again.
    within listening "$socket" ||
      fail "the game did not listen after a crash: $(cat "$dir/game3.log")"
    run_player yes timeout 20 "$prefix/bin/torvo" "$sent/C.PFD" >"$dir/second3.log" 2>&1 ||
      fail "the second start after a crash did not hand over: $(cat "$dir/second3.log")"
    within cmp -s "$sent/C.PFD" "$game/C.PFD" ||
      fail "the file handed over after a crash did not arrive"
  else
    [ "$(cat "$theirs/inside.log")" = listening ] ||
      fail "root could not listen: $(cat "$theirs/inside.log")"
    within grep -q "ファイルを受け取る口を開けません" "$dir/game3.log" ||
      fail "the game did not say it cannot take hand-overs: $(cat "$dir/game3.log")"
    [ "$(stat -c %U "$socket")" = "$other" ] || fail "the game removed the other user's socket"
    kill -0 "$first" 2>/dev/null || fail "the game ended: $(cat "$dir/game3.log")"
    start_player yes "$dir/second3.log" "$prefix/bin/torvo" "$sent/C.PFD"
    second=$!
    pids+=("$second")
    within grep -q "別のユーザーのものです" "$dir/second3.log" ||
      fail "the second start did not say whose program listens: $(cat "$dir/second3.log")"
    kill "$second" 2>/dev/null || true
    wait "$second" 2>/dev/null || true
    local heard
    heard=$(heard_before_mark "$theirs/inside.log" "$socket")
    echo "the other user heard: ${heard:-no connection}"
    [ -n "$heard" ] || fail "the second start never reached the other user's socket"
    ! grep -qv "^connection: b''$" <<<"$heard" || fail "the second start sent something: $heard"
    [ ! -e "$game/C.PFD" ] || fail "the refused second start's file arrived"
  fi
  kill -9 "$first"
  wait "$first" 2>/dev/null || true
}

play root nobody
play nobody root
echo "PASS: the other user neither took nor gave a hand-over, and its files were left as they were"
