#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (screen tests run headless); then builds
# the rules core and its tests with clang under the sanitizers and runs them too. Prints how long
# each stage took.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# The compiler cache (when installed) shares its objects between clones of the repository.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR=1
jobs="$(nproc)"
stages=()
started=$SECONDS
stage() {  # stage NAME: closes the stage that ran since the last call
  stages+=("$(printf '%-12s %4d s' "$1" $((SECONDS - started)))")
  started=$SECONDS
}

"$root/scripts/install-deps.sh"
stage install
"$root/scripts/build.sh"
stage build
cd "${TORVO_BUILD_DIR:-$root/build}"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs"
stage test

# The rules core, torvo-cli and their tests also build and pass with clang, under AddressSanitizer
# (leak checking on) and UndefinedBehaviorSanitizer; the fuzz seeds and the inputs that once
# failed are replayed there too. Any finding fails its test. -O1 with line tables is the usual
# sanitizer build: findings keep their file and line, and it compiles in half the time of -O2 -g.
# Each GoogleTest executable runs in four shards, one process each (a sanitized process is slow
# to start).
clang_build="${TORVO_CLANG_BUILD_DIR:-$root/build-clang}"
CC=clang CXX=clang++ cmake -S "$root" -B "$clang_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
  -DTORVO_CORE_ONLY=ON -DTORVO_BUILD_BENCH=OFF -DTORVO_SANITIZE=ON -DTORVO_TEST_SHARDS=4 > /dev/null
cmake --build "$clang_build" -j "$jobs"
stage build-clang
cd "$clang_build"
# Under the sanitizers one shipped tune (TORVO_M1) is rendered whole: the renderer's code is the
# same for each, and the first build's tests render every tune.
other_tunes=EveryShippedTune/*/TORVO_F*
for n in 2 3 4 5 6 7 8; do other_tunes+=:EveryShippedTune/*/TORVO_M$n; done
GTEST_FILTER="*-$other_tunes" \
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs"
stage test-clang

printf 'stage times:\n'
printf '  %s\n' "${stages[@]}"
