#!/usr/bin/env bash
# Configures and builds Torvo! into build/ (the game folder is build/game).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# The compiler cache (when installed) shares its objects between clones of the repository.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR=1
build="${TORVO_BUILD_DIR:-$root/build}"
# Optimised, with line tables only (-g1): a crash's stack still names files and lines, and the
# heavy Qt units compile a quarter faster than with full debug information.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" "$@" > /dev/null
cmake --build "$build" -j "$(nproc)"
