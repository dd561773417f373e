#!/usr/bin/env bash
# Fuzzes the picture loader for SECONDS (60 by default): builds the libFuzzer target
# with clang++, AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz, writes
# the seed pictures, and runs it on the corpus kept in build-fuzz/corpus. Any crash,
# sanitizer report, hang (an input taking over 2 seconds) or memory blow-up (over
# 2 GB) fails it; the input that did it is left in build-fuzz/artifacts/.
#   bash scripts/fuzz.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
build=$root/build-fuzz

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCORVELIN_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_picture fuzz_seeds

rm -rf "$build/seeds"
mkdir -p "$build/seeds" "$build/corpus" "$build/artifacts"
QT_QPA_PLATFORM=offscreen "$build/fuzz/fuzz_seeds" "$build/seeds"

echo "== Fuzzing the picture loader for $seconds s"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
"$build/fuzz/fuzz_picture" -max_total_time="$seconds" -timeout=2 -rss_limit_mb=2048 \
    -artifact_prefix="$build/artifacts/" -print_final_stats=1 \
    "$build/corpus" "$build/seeds"
