#!/usr/bin/env bash
# Lists the tests that a CTest run in BUILD skipped, with their reasons (QtTest's SKIP
# lines), so that a skip never passes unseen. Under CI=true a skip for want of something
# that scripts/setup.sh installs fails: there it is a fault of the set-up, not of the
# machine.
#   bash scripts/skips.sh BUILD
set -euo pipefail
log=$1/Testing/Temporary/LastTest.log
skips=$(grep -E '^SKIP +:' "$log" | sed -E 's/^SKIP +: /  /' | sort -u || true)
[ -n "$skips" ] || exit 0
echo "Skipped in $(basename "$1"):"
echo "$skips"
if [ "${CI:-}" = "true" ] && grep -q 'scripts/setup.sh installs it' <<<"$skips"; then
    echo "A test skipped for want of something scripts/setup.sh installs." >&2
    exit 1
fi
