#!/usr/bin/env bash
# Makes the Debian package, corvelin_<version>_<architecture>.deb, with CPack's DEB
# generator from a Release build configured for /usr, then checks it with lintian:
# any error fails it. Prints the package's path on its last line.
#   bash scripts/package.sh            # in a build folder of its own, build-package
#   bash scripts/package.sh build      # from build/, as scripts/setup.sh configures it
# Installs what is missing first, as run.sh and test.sh do.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
build=${1:-$root/build-package}
case $build in /*) ;; *) build=$PWD/$build ;; esac

options=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr)
# Its own folder needs no tests; another folder keeps what it has.
if [ "$build" = "$root/build-package" ]; then
    options+=(-DBUILD_TESTING=OFF)
fi
cmake -S "$root" -B "$build" "${options[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"

echo "== Package"
rm -f "$build"/corvelin_*.deb
(cd "$build" && cpack -G DEB)
packages=("$build"/corvelin_*.deb)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || { echo "package.sh: no package made" >&2; exit 1; }
deb=${packages[0]}

# Errors fail; the warnings left are those docs/HACKING.md lists, with why.
echo "== lintian"
lintian --fail-on error --display-info "$deb"
echo "$deb"
