#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (screen tests run headless); then builds
# the rules core and its tests with clang under the sanitizers and runs them too.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
cd "${TORVO_BUILD_DIR:-$root/build}"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"

# The rules core, torvo-cli and their tests also build and pass with clang, under AddressSanitizer
# (leak checking on) and UndefinedBehaviorSanitizer; the fuzz seeds and the inputs that once
# failed are replayed there too. Any finding fails its test.
clang_build="${TORVO_CLANG_BUILD_DIR:-$root/build-clang}"
CC=clang CXX=clang++ cmake -S "$root" -B "$clang_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTORVO_CORE_ONLY=ON -DTORVO_BUILD_BENCH=OFF -DTORVO_SANITIZE=ON > /dev/null
cmake --build "$clang_build" -j "$(nproc)"
cd "$clang_build"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$(nproc)"
