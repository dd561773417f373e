#!/usr/bin/env bash
# Fuzzes the picture loader, the GPX reader and the route file reader with libFuzzer
# (targets built with clang++, AddressSanitizer and UndefinedBehaviorSanitizer in
# build-fuzz). Two modes:
#
#   bash scripts/fuzz.sh              the gate the test command runs: each target replays
#                                     its corpus, fuzz/corpus/TARGET, then runs a fixed
#                                     number of inputs from a fixed seed, so the same code
#                                     gets the same verdict on any machine.
#   bash scripts/fuzz.sh --minutes N  exploration: each target for N minutes from a random
#                                     seed, two at a time, keeping what it finds in
#                                     build-fuzz/corpus and build-fuzz/artifacts.
#
# Any crash, sanitizer report, hang or memory blow-up (over 2 GB) fails either mode; the
# input that did it is left in build-fuzz/artifacts/.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build-fuzz
targets=(picture gpx route)
# Inputs each target runs in the gate, past its corpus: under a minute in all on 2 cores of
# an AMD EPYC VM (the picture loader, with Qt's decoders behind it, is the slowest).
declare -A gateRuns=([picture]=250000 [gpx]=300000 [route]=300000)

minutes=""
case "${1:-}" in
    "") ;;
    --minutes)
        minutes=${2:-}
        [[ "$minutes" =~ ^[1-9][0-9]*$ ]] || { echo "usage: fuzz.sh [--minutes N]" >&2; exit 2; } ;;
    *) echo "usage: fuzz.sh [--minutes N]" >&2; exit 2 ;;
esac

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCORVELIN_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_picture fuzz_gpx fuzz_route

mkdir -p "$build/artifacts"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
# Qt seeds its hashes at random in every process, and hashes some things by address:
# with one seed and no address randomisation, the gate takes the same paths every time.
export QT_HASH_SEED=0
sameAddresses=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
    sameAddresses=(setarch "$(uname -m)" -R)
fi

gate() {
    local target=$1 fresh
    # What the run finds goes to a folder of its own, never into the repository, so the
    # next run starts from the same corpus.
    fresh=$(mktemp -d)
    local corpusSize
    corpusSize=$(find "$root/fuzz/corpus/$target" -type f | wc -l)
    echo "== fuzz_$target: $corpusSize inputs of fuzz/corpus/$target, then ${gateRuns[$target]} from seed 1"
    # A generous hang limit, so that a slow machine cannot turn a pass into a failure;
    # exploration holds inputs to 2 s.
    local status=0
    "${sameAddresses[@]}" "$build/fuzz/fuzz_$target" -seed=1 -reload=0 \
        -runs=$((corpusSize + gateRuns[$target])) -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1 \
        "$fresh" "$root/fuzz/corpus/$target" 2>"$build/gate-$target.log" || status=$?
    rm -rf "$fresh"
    grep -E '^(stat::number_of_executed_units|#[0-9]+[[:space:]]+DONE)' "$build/gate-$target.log" || true
    if [ "$status" -ne 0 ]; then
        tail -n 60 "$build/gate-$target.log"
        echo "fuzz_$target failed on the input left in build-fuzz/artifacts/" >&2
        return "$status"
    fi
}

explore() {
    local target=$1 seconds=$2
    mkdir -p "$build/corpus/$target"
    # Input from the run is kept in build-fuzz/corpus/TARGET for the next exploration.
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=2 -rss_limit_mb=2048 \
        -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1 -print_coverage=0 \
        "$build/corpus/$target" "$root/fuzz/corpus/$target" >"$build/explore-$target.log" 2>&1
}

if [ -z "$minutes" ]; then
    for target in "${targets[@]}"; do
        gate "$target"
    done
    exit 0
fi

# Exploration: two targets at a time on the two cores.
seconds=$((minutes * 60))
failed=0
pids=()
for target in "${targets[@]}"; do
    echo "== Exploring fuzz_$target for $minutes min (log: build-fuzz/explore-$target.log)"
    explore "$target" "$seconds" &
    pids+=("$!:$target")
    if [ ${#pids[@]} -ge 2 ]; then
        entry=${pids[0]}; pids=("${pids[@]:1}")
        wait "${entry%%:*}" || { echo "fuzz_${entry#*:} found a fault" >&2; failed=1; }
    fi
done
for entry in "${pids[@]}"; do
    wait "${entry%%:*}" || { echo "fuzz_${entry#*:} found a fault" >&2; failed=1; }
done
for target in "${targets[@]}"; do
    echo "-- fuzz_$target:"
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)|^#[0-9]+.*(DONE|cov:)' \
        "$build/explore-$target.log" | tail -n 3
    # A minimised corpus from this run and the committed one, ready to replace the latter.
    rm -rf "$build/minimised/$target"
    mkdir -p "$build/minimised/$target"
    "$build/fuzz/fuzz_$target" -merge=1 "$build/minimised/$target" "$root/fuzz/corpus/$target" \
        "$build/corpus/$target" >"$build/merge-$target.log" 2>&1 || true
    echo "   minimised corpus: $(find "$build/minimised/$target" -type f | wc -l) inputs in build-fuzz/minimised/$target"
done
cat <<'EOF'
A finding is in build-fuzz/artifacts/ (TARGET-crash-..., -timeout-..., -oom-...). Reproduce it
with build-fuzz/fuzz/fuzz_TARGET FILE; once it is fixed, copy it into fuzz/corpus/TARGET/
under a name that says what it found (fixed-...), and the gate replays it from then on.
To refresh the corpus from a long run, replace fuzz/corpus/TARGET/min-* with the files of
build-fuzz/minimised/TARGET that are not already there, named min-HASH.
EOF
exit "$failed"
