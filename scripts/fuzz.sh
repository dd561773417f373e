#!/usr/bin/env bash
# Fuzzes the picture loader, the GPX reader and the route file reader, sharing SECONDS
# (60 by default) among them: builds the libFuzzer targets with clang++,
# AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz, writes the seeds,
# and runs each on its corpus kept in build-fuzz/corpus/TARGET. Any crash, sanitizer
# report, hang (an input taking over 2 seconds) or memory blow-up (over 2 GB) fails
# it; the input that did it is left in build-fuzz/artifacts/.
#   bash scripts/fuzz.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
build=$root/build-fuzz
# The picture loader, with Qt's decoders behind it, gets half; the readers a quarter each.
targets=(picture gpx route)
shares=(2 1 1)

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCORVELIN_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_picture fuzz_gpx fuzz_route fuzz_seeds

rm -rf "$build/seeds"
mkdir -p "$build/seeds" "$build/artifacts"
QT_QPA_PLATFORM=offscreen "$build/fuzz/fuzz_seeds" "$build/seeds"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    share=$(( seconds * shares[i] / 4 ))
    [ "$share" -ge 1 ] || share=1
    program=fuzz_$target
    mkdir -p "$build/corpus/$target"
    echo "== Fuzzing fuzz/$program for $share s"
    "$build/fuzz/$program" -max_total_time="$share" -timeout=2 -rss_limit_mb=2048 \
        -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1 \
        "$build/corpus/$target" "$build/seeds/$target"
done
