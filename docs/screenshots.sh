#!/usr/bin/env bash
# Makes the guide's pictures of the program: docs/fenetre.png, the window with the route of
# docs/tour.trajet on the drawn map and the pointer over it, and docs/animation.png, the
# "Animation" dialog.
# Starts the built program on a virtual screen of its own (Xvfb), with a home of its own
# (no remembered options, nothing left behind), drives it with xdotool and captures it
# with ImageMagick. Needs Debian's xvfb, xdotool and imagemagick.
#   bash docs/screenshots.sh [PROGRAM]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
program=${1:-$here/../build/corvelin}
work=$(mktemp -d)
xvfb=""
corvelin=""
finish() {
    [ -z "$corvelin" ] || kill "$corvelin" 2>/dev/null || true
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$XDG_CONFIG_HOME"
# Installed, on a French desktop: the line at the bottom shows ~/Images/Corvelin/sequences
# rather than the folder of this machine's build.
echo 'XDG_PICTURES_DIR="$HOME/Images"' > "$XDG_CONFIG_HOME/user-dirs.dirs"
mkdir -p "$work/usr/bin" "$work/usr/share/corvelin"
cp "$program" "$work/usr/bin/corvelin"
touch "$work/usr/share/corvelin/installed"
# The route of camera-follow.gif, on the same map.
bash "$here/draw-map.sh" "$work/carte.bmp"
cp "$here/tour.trajet" "$work/tour.trajet"

# The first free display: Xvfb writes its number once it is ready.
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")

"$work/usr/bin/corvelin" "$work/tour.trajet" &
corvelin=$!
window=$(timeout 30 xdotool search --sync --name '^tour\.trajet - Corvelin$' | head -1)
# The route is drawn segment by segment once the window shows.
sleep 2
# The pointer over the map, for the pixel and the zoom in the line at the bottom.
xdotool mousemove --window "$window" 330 200
sleep 0.5
import -window "$window" -strip -colors 256 "$here/fenetre.png"

# "Animation", in the button bar (twips 100, 5700 below the 615 of the toolbar).
xdotool mousemove --window "$window" 33 434 click 1
dialog=$(timeout 30 xdotool search --sync --name '^Animation$' | head -1)
sleep 1
import -window "$dialog" -strip -colors 256 "$here/animation.png"
