#!/usr/bin/env bash
# Makes docs/camera-follow.gif from the program's own frames: the drawn map of 3000 x 2000,
# an 8-point route followed in 480 x 270 frames, the GIF at half the rate. Needs the
# built program, ImageMagick and ffmpeg (Debian's imagemagick and ffmpeg).
#   bash docs/camera-follow.sh [PROGRAM]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
program=${1:-$here/../build/corvelin}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$here/draw-map.sh" "$work/carte.bmp"
cat > "$work/tour.trajet" <<'EOF'
{"format": "corvelin-trajet", "version": 1, "picture": "carte.bmp",
 "points": ["7500,4950,8,255", "15000,7500,8,255", "24000,4950,8,255", "27000,12000,8,255",
            "21000,19500,8,255", "30000,25500,8,255", "37500,21000,8,255", "39000,13500,8,255"],
 "prefix": "F", "start": 1, "frames": 20, "width": 8, "color": 255,
 "animation": {"growth": "smooth", "pace": "speed", "marker": "car", "output": "png",
               "holdStart": 4, "holdEnd": 10, "fps": 25,
               "camera": {"size": "480x270", "mode": "follow", "zoom": 0.6, "overview": true,
                          "ease": 1.2, "smoothing": 1}}}
EOF
mkdir "$work/frames"
QT_QPA_PLATFORM=offscreen "$program" --render "$work/tour.trajet" --output "$work/frames"
ffmpeg -v error -y -framerate 25 -i "$work/frames/F%04d.png" \
    -vf "fps=12.5,scale=360:-1:flags=lanczos,split[a][b];[a]palettegen=max_colors=48[p];[b][p]paletteuse=dither=none" \
    "$here/camera-follow.gif"
