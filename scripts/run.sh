#!/usr/bin/env bash
# Installs what is missing, builds, and starts Corvelin.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
cmake --build "$root/build" -j"$(nproc)" --target corvelin
exec "$root/build/corvelin"
