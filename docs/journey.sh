#!/usr/bin/env bash
# Makes docs/journey.gif from the program's own frames: the three legs of docs/journey.trajet
# (a car with a white outline, a plane on an arc over a dashed line, a dotted walk) and the
# places they name, on the map that docs/draw-map.sh draws without its own names, in
# 720 x 480 frames of the whole map; the GIF 480 pixels wide at half the rate. Needs the
# built program, ImageMagick and ffmpeg (Debian's imagemagick and ffmpeg).
#   bash docs/journey.sh [PROGRAM [GIF]]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
program=${1:-$here/../build/corvelin}
gif=${2:-$here/journey.gif}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$here/draw-map.sh" "$work/carte.bmp" --no-names
cp "$here/journey.trajet" "$work/journey.trajet"
mkdir "$work/frames"
QT_QPA_PLATFORM=offscreen "$program" --render "$work/journey.trajet" --output "$work/frames"
ffmpeg -v error -y -framerate 25 -i "$work/frames/V%04d.png" \
    -vf "fps=12.5,scale=480:-1:flags=lanczos,split[a][b];[a]palettegen=max_colors=64:stats_mode=diff[p];[b][p]paletteuse=dither=none:diff_mode=rectangle" \
    "$gif"
