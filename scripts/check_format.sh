#!/usr/bin/env bash
# Whether every C++ source of the repository is formatted as .clang-format says, by the
# clang-format the install script pins (clang-format-14): one line per file that is not, exit 1.
# Exit 77 (a skip) when that clang-format is not installed.
#
#   scripts/check_format.sh            check
#   scripts/check_format.sh --fix      format them in place
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
tool=clang-format-14
if ! command -v "$tool" >/dev/null 2>&1; then
  echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
  exit 77
fi
cd "$root"
mapfile -t files < <(git ls-files '*.cpp' '*.h' ':!tests/data/**' 2>/dev/null ||
  find src tests bench fuzz tools \( -name '*.cpp' -o -name '*.h' \) -not -path 'tests/data/*')
if [ "${1:-}" = "--fix" ]; then
  "$tool" -i "${files[@]}"
  exit 0
fi
# One run over them all; each file that differs is named once.
if ! out=$("$tool" --dry-run --Werror "${files[@]}" 2>&1); then
  printf '%s\n' "$out" | grep -o '^[^:]*:[0-9]*:[0-9]*: error' | cut -d: -f1 | sort -u |
    sed 's/^/not formatted: /; s/$/ (scripts\/check_format.sh --fix)/'
  exit 1
fi
