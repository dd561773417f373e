#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in the normal build
# (then a quick run of the generation benchmark, and the Debian package made from that
# build and checked), once more in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer, where any report fails the run; in between, the fuzzing
# gate (scripts/fuzz.sh): the picture loader, the GPX reader and the route file reader
# replay their corpus and a fixed number of inputs from a fixed seed. It ends by listing
# the tests that skipped and why.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
jobs=$(nproc)

cmake --build "$root/build" -j"$jobs"

echo "== Tests"
(cd "$root/build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs")

# A few seconds of the generation benchmark: its figures are printed, never judged,
# but a run that fails to write its frames fails the test command.
echo "== Generation benchmark, quick run"
QT_QPA_PLATFORM=offscreen "$root/build/bench/bench_generation" --quick

# The Debian package, made from this build as it is (no second build): lintian's
# errors fail it, then its contents, metadata and unpacked program are checked.
echo "== Debian package"
bash "$root/scripts/package.sh" "$root/build"
bash "$root/scripts/check-package.sh" "$root"/build/corvelin_*.deb

echo "== Fuzzing gate: the picture loader, the GPX reader and the route file reader"
bash "$root/scripts/fuzz.sh"

echo "== Tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DCORVELIN_SANITIZE=ON >/dev/null
cmake --build "$root/build-asan" -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
(cd "$root/build-asan" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs")

bash "$root/scripts/skips.sh" "$root/build"
bash "$root/scripts/skips.sh" "$root/build-asan"
