#!/usr/bin/env bash
# Makes docs/camera-follow.gif from the program's own frames: the drawn map of 3000 x 2000,
# the 8-point route of docs/tour.trajet followed in 480 x 270 frames, the GIF at half the
# rate. Needs the built program, ImageMagick and ffmpeg (Debian's imagemagick and ffmpeg).
#   bash docs/camera-follow.sh [PROGRAM]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
program=${1:-$here/../build/corvelin}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$here/draw-map.sh" "$work/carte.bmp"
cp "$here/tour.trajet" "$work/tour.trajet"
mkdir "$work/frames"
QT_QPA_PLATFORM=offscreen "$program" --render "$work/tour.trajet" --output "$work/frames"
ffmpeg -v error -y -framerate 25 -i "$work/frames/F%04d.png" \
    -vf "fps=12.5,scale=360:-1:flags=lanczos,split[a][b];[a]palettegen=max_colors=48[p];[b][p]paletteuse=dither=none" \
    "$here/camera-follow.gif"
