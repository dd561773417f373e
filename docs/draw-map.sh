#!/usr/bin/env bash
# Draws the made-up map of Brittany, 3000 x 2000, that the guide's pictures show: a grid,
# lakes, woods, two roads and five towns. With --no-names, the towns' names are left out,
# for a route that names its places itself. Needs ImageMagick and the DejaVu fonts
# (Debian's imagemagick and fonts-dejavu-core).
#   bash docs/draw-map.sh FILE [--no-names]
set -euo pipefail
names=(-stroke none -fill '#555' -font DejaVu-Sans -pointsize 48 -draw "text 380,300 'Brest'"
       -draw "text 1650,300 'Morlaix'" -draw "text 950,1400 'Quimper'" -draw "text 2500,950 'Saint-Brieuc'"
       -draw "text 2100,1800 'Vannes'")
case ${2-} in
    "") ;;
    --no-names) names=() ;;
    *) echo "draw-map.sh: unknown option: $2" >&2; exit 2 ;;
esac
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
    ${names[@]+"${names[@]}"} \
    "$1"
