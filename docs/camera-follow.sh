#!/usr/bin/env bash
# Makes docs/camera-follow.gif from the program's own frames: a drawn map of 3000 x 2000,
# an 8-point route followed in 480 x 270 frames, the GIF at half the rate. Needs the
# built program, ImageMagick and ffmpeg (Debian's imagemagick and ffmpeg).
#   bash docs/camera-follow.sh [PROGRAM]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
program=${1:-$here/../build/corvelin}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
grid=""
for at in 250 500 750 1000 1250 1500 1750; do grid+="M 0,$at L 3000,$at "; done
for at in 250 500 750 1000 1250 1500 1750 2000 2250 2500 2750; do grid+="M $at,0 L $at,2000 "; done
convert -size 3000x2000 xc:'#ece6d6' -stroke '#d9d2bf' -strokewidth 2 -draw "path '$grid'" \
    -stroke none -fill '#a9cbe6' -draw "ellipse 1100,700 260,150 0,360" \
    -draw "ellipse 2300,1450 320,200 0,360" -draw "polygon 0,1700 600,1550 900,2000 0,2000" \
    -fill '#c8dcb0' -draw "ellipse 600,400 300,200 0,360" -draw "ellipse 1800,400 250,300 0,360" \
    -draw "ellipse 1400,1600 300,180 0,360" \
    -stroke '#b0a890' -strokewidth 8 -fill none -draw "path 'M 0,1100 C 800,900 1600,1300 3000,1000'" \
    -draw "path 'M 1500,0 C 1400,700 1700,1300 1600,2000'" \
    -stroke none -fill '#555' -pointsize 48 -draw "text 380,300 'Brest'" -draw "text 1650,300 'Morlaix'" \
    -draw "text 950,1400 'Quimper'" -draw "text 2500,950 'Saint-Brieuc'" -draw "text 2100,1800 'Vannes'" \
    "$work/carte.bmp"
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
