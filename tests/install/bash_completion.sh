#!/bin/bash
# torvo-cli's bash completion after an install into a fresh prefix: it lies where bash-completion
# looks (share/bash-completion/completions/torvo-cli), bash-completion's own loader finds it there,
# it registers itself for torvo-cli, and typed lines complete as a player expects (each line is
# given to the completion function as bash gives it: COMP_WORDS, COMP_CWORD). The commands it
# offers are exactly the ones torvo-cli --help lists.
#
# Exit 77 (a skip) without bash-completion (/usr/share/bash-completion/bash_completion).
#
# usage: bash_completion.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1
build=$2
loader=/usr/share/bash-completion/bash_completion
if [ ! -f "$loader" ]; then
  echo "SKIP: bash-completion is not installed"
  exit 77
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
prefix=$tmp/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
  fail "install: $(cat "$tmp/install.log")"
completion=$prefix/share/bash-completion/completions/torvo-cli
[ -f "$completion" ] || fail "$completion was not installed"

echo "--- bash-completion's loader"
registered=$(XDG_DATA_DIRS=$prefix/share:/usr/share bash --norc --noprofile -c \
  "source $loader; __load_completion torvo-cli && complete -p torvo-cli" 2>&1) ||
  fail "bash-completion did not load a completion for torvo-cli: $registered"
echo "$registered"
[ "$registered" = "complete -F _torvo_cli torvo-cli" ] || fail "registered as: $registered"

# completions LINE: what the completion offers at the end of LINE, one a line, sorted, in the
# folder $tmp/here. A line ending in a space completes a new, empty word.
mkdir -p "$tmp/here/games" "$tmp/here/gamma"
touch "$tmp/here/games.txt" "$tmp/here/Friend.PFD" "$tmp/here/20261216-153005.TVR"
completions() {
  (cd "$tmp/here" && bash --norc --noprofile -c '
    source "$1"
    read -r -a COMP_WORDS <<<"$2"
    [[ $2 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$2 COMP_POINT=${#2}
    _torvo_cli torvo-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}" | sort' _ "$completion" "$1")
}
check() {  # check LINE EXPECTED...: the completions are exactly EXPECTED
  local line=$1
  shift
  local got expected
  got=$(completions "$line" | tr '\n' ' ' | sed 's/ *$//')
  expected=$(printf '%s\n' "$@" | sort | tr '\n' ' ' | sed 's/ *$//')
  echo "'$line' -> $got"
  [ "$got" = "$expected" ] || fail "'$line' completes to '$got', not '$expected'"
}

echo "--- typed lines"
check "torvo-cli re" receive records replay
check "torvo-cli party " show write
check "torvo-cli --dir /srv/games party s" show
check "torvo-cli --seed 7 mat" match matrix
check "torvo-cli --d" --dir
check "torvo-cli match --" --detail --help --replace
check "torvo-cli match --detail " 0 1 2
check "torvo-cli attach --condition " 1 2 3
check "torvo-cli --dir ga" games gamma
check "torvo-cli receive " 20261216-153005.TVR Friend.PFD games games.txt gamma
check "torvo-cli simulate -n 500 F" Friend.PFD
check "torvo-cli simulate -n " ""
check "torvo-cli roster show " ""
check "torvo-cli hill " challenge

echo "--- the commands are torvo-cli's own"
"$prefix/bin/torvo-cli" --help | sed -n '/^Subcommands:/,$p' | awk 'NR > 1 && NF {print $1}' |
  sort >"$tmp/listed"
completions "torvo-cli " >"$tmp/offered"
diff "$tmp/listed" "$tmp/offered" || fail "the completion's commands differ from torvo-cli --help"
echo "PASS: $(wc -l <"$tmp/offered") commands complete; loaded from $completion"
