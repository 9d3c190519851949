#!/bin/sh
# Runs the libFuzzer targets: scripts/fuzz.sh [TARGET] [SECONDS]
# Without TARGET every target runs in turn, each for SECONDS (default 60), one process at a time.
# Builds build-fuzz with clang, ASan and UBSan first. New inputs go to build-fuzz/corpus/TARGET;
# a failing input is written to build-fuzz/ and belongs in fuzz/regressions/TARGET once mended.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build-fuzz"
targets="party_match roster_match csv_import certificate music_titles midi attachment_restore match_record"
target=${1:-all}
seconds=${2:-60}
if [ "$target" != all ]; then targets=$target; fi
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DTORVO_CORE_ONLY=ON \
  -DTORVO_BUILD_BENCH=OFF -DTORVO_FUZZ=ON -DTORVO_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
for t in $targets; do
  cmake --build "$build" -j2 --target "fuzz_$t" >/dev/null
  mkdir -p "$build/corpus/$t"
  # libFuzzer stops at a corpus folder that does not exist.
  regressions=""
  if [ -d "$here/fuzz/regressions/$t" ]; then regressions="$here/fuzz/regressions/$t"; fi
  (cd "$build" && nice -n 10 "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -jobs=1 \
    -dict="$here/fuzz/torvo.dict" -print_final_stats=1 -artifact_prefix="$build/$t-" \
    "$build/corpus/$t" "$here/fuzz/corpus/$t" $regressions)
done
