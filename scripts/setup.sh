#!/usr/bin/env bash
# Installs what building and testing Corvelin needs (Debian packages), then configures
# the build in build/. Sourced by run.sh and test.sh.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
packages=(cmake g++ make clang libclang-rt-14-dev qt6-base-dev qt6-svg-dev qt6-translations-l10n
          fonts-liberation fonts-dejavu-core desktop-file-utils xvfb xauth xdotool
          pkg-config libavcodec-dev libavformat-dev libavutil-dev ffmpeg libdeflate-dev libeigen3-dev
          # Packaging (scripts/package.sh, scripts/check-package.sh): dpkg-shlibdeps
          # works out the package's dependencies, file finds the binaries for it,
          # lintian checks the package, appstreamcli the software-centre data.
          dpkg-dev file lintian appstream)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
        || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Configured for /usr, as the package is: GNUInstallDirs then gives lib/<multiarch>, and
# the test command packages this build as it is (scripts/package.sh build) rather than
# building everything a second time.
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
