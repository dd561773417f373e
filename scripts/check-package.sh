#!/usr/bin/env bash
# Checks the Debian package that scripts/package.sh made: its files (and no generated
# cache; the guide with its pictures), its dependencies, its software-centre data and desktop entry, one version
# everywhere, and the program unpacked into a throwaway root (dpkg -x): --version, and
# --render writing BMP frames, into the pictures folder by default, and an MP4 video
# through the video module found beside the program. Any failure: non-zero exit.
#   bash scripts/check-package.sh [PACKAGE.deb]    # build/corvelin_*.deb by default
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ $# -ge 1 ]; then
    deb=$1
else
    packages=("$root"/build/corvelin_*.deb)
    deb=${packages[0]}
fi
[ -f "$deb" ] || { echo "check-package.sh: no package $deb (bash scripts/package.sh build)" >&2; exit 1; }

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
pass() {
    echo "ok: $*"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
echo "== Checking $deb"

# --- Control fields
version=$(dpkg-deb -f "$deb" Version)
depends=$(dpkg-deb -f "$deb" Depends)
dpkg-deb -I "$deb" | sed -n '/^ Package:/,$p'
[ "$(dpkg-deb -f "$deb" Package)" = corvelin ] && pass "package corvelin" || fail "package name"
[ "$(basename "$deb")" = "corvelin_${version}_$(dpkg-deb -f "$deb" Architecture).deb" ] \
    && pass "file name $(basename "$deb")" || fail "file name $(basename "$deb")"
# FFmpeg's libraries come through the video module, Qt's and libdeflate through the
# program, qt6-translations-l10n by hand.
for dependency in libavcodec libavformat libavutil libdeflate libqt6core6 libqt6gui6 \
                  libqt6widgets6 libqt6svg6 qt6-translations-l10n; do
    if grep -qE "(^|, )$dependency[0-9a-z.-]*( |,|$)" <<<"$depends"; then
        pass "Depends holds $dependency"
    else
        fail "Depends lacks $dependency"
    fi
done

# --- Files
dpkg-deb -c "$deb" | awk '{print $2, $NF}' >"$work/contents"
paths=$(awk '{print $2}' "$work/contents" | sed 's|^\./|/|')
for file in /usr/bin/corvelin \
            "/usr/lib/$multiarch/corvelin/corvelin_video.so" \
            /usr/share/applications/corvelin.desktop \
            /usr/share/icons/hicolor/scalable/apps/corvelin.svg \
            /usr/share/mime/packages/corvelin.xml \
            /usr/share/corvelin/installed \
            /usr/share/metainfo/org.corvelin.Corvelin.metainfo.xml \
            /usr/share/man/man1/corvelin.1.gz \
            /usr/share/man/fr/man1/corvelin.1.gz \
            /usr/share/doc/corvelin/copyright \
            /usr/share/doc/corvelin/changelog.gz \
            /usr/share/doc/corvelin/guide.md; do
    grep -qxF "$file" <<<"$paths" && pass "holds $file" || fail "lacks $file"
done
# The caches are made on the user's machine by the triggers of shared-mime-info,
# desktop-file-utils and the icon cache; a package holding them would fight dpkg.
# Nothing but our own three files in their folders (update-mime-database writes
# mime.cache, globs, types... beside packages/), and no *.cache anywhere.
caches=$( (grep -E '^/usr/share/(mime|applications|icons)/.*[^/]$' <<<"$paths" \
           | grep -vxF -e /usr/share/mime/packages/corvelin.xml \
                       -e /usr/share/applications/corvelin.desktop \
                       -e /usr/share/icons/hicolor/scalable/apps/corvelin.svg
           grep -E '\.cache$' <<<"$paths") | sort -u || true)
[ -z "$caches" ] && pass "no generated cache" || fail "generated caches: $caches"
outside=$(grep -vE '^/usr(/|$)|^/$' <<<"$paths" || true)
[ -z "$outside" ] && pass "everything under /usr" || fail "outside /usr: $outside"
owners=$(awk '{print $1}' "$work/contents" | sort -u)
[ "$owners" = root/root ] && pass "files owned by root" || fail "owners: $owners"

# --- Unpacked
dpkg -x "$deb" "$work/root"
program=$work/root/usr/bin/corvelin
# Run as a user of its own would, with nothing of this session's environment.
home=$work/home
mkdir -p "$home"
mkdir -m 700 "$work/runtime"
run() {
    env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$work/runtime" LANG=C.UTF-8 \
        "$program" "$@"
}
file "$program" | grep -q ', stripped' && pass "program stripped" || fail "program not stripped"
# FFmpeg's libraries are the module's only: the program starts without them.
if readelf -d "$program" | grep -q 'NEEDED.*libav'; then fail "the program links FFmpeg"; else pass "the program links no FFmpeg library"; fi

appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.corvelin.Corvelin.metainfo.xml" \
    && pass "metainfo valid" || fail "appstreamcli validate"
# The same in the installed tree: its launchable, the desktop entry, is there.
appstreamcli validate-tree --no-net "$work/root" && pass "installed tree valid" \
    || fail "appstreamcli validate-tree"
desktop-file-validate "$work/root/usr/share/applications/corvelin.desktop" \
    && pass "desktop entry valid" || fail "desktop-file-validate"

# One version: the package's, --version's, the release's in the metainfo, the changelog's.
printed=$(run --version)
[ "$printed" = "Corvelin $version" ] && pass "--version: $printed" || fail "--version prints '$printed', package $version"
grep -q "<release version=\"$version\"" "$work/root/usr/share/metainfo/org.corvelin.Corvelin.metainfo.xml" \
    && pass "metainfo release $version" || fail "metainfo has no release $version"
logged=$(zcat "$work/root/usr/share/doc/corvelin/changelog.gz" | dpkg-parsechangelog -l- -SVersion)
[ "$logged" = "$version" ] && pass "changelog $logged" || fail "changelog $logged, package $version"

# The guide reads beside its pictures, as F1 shows it: every picture it names is there.
guide=$work/root/usr/share/doc/corvelin/guide.md
pictures=$(grep -oE '!\[[^]]*\]\([^)]+\)' "$guide" | sed -E 's/.*\(([^)]+)\)$/\1/' | sort -u)
[ -n "$pictures" ] && pass "guide shows $(wc -w <<<"$pictures") pictures" || fail "guide shows no picture"
for picture in $pictures; do
    [ -f "$(dirname "$guide")/$picture" ] || fail "guide's picture $picture missing"
done

# --- Rendering from the unpacked root, as an installed program.
mkdir -p "$work/routes"
route() { # output, file
    cat >"$2" <<EOF
{
    "format": "corvelin-trajet",
    "version": 1,
    "picture": null,
    "points": ["1500,1500,4,255", "4500,1500,4,255", "4500,3750,4,16711680"],
    "prefix": "Seq",
    "start": 1,
    "frames": 2,
    "width": 4,
    "color": 255,
    "animation": {"output": "$1"}
}
EOF
}
route bmp "$work/routes/bmp.trajet"
route mp4 "$work/routes/mp4.trajet"

# BMP frames, into the pictures folder (the install marker is beside the program).
if run --render "$work/routes/bmp.trajet"; then
    frames=$(ls "$home/Pictures/Corvelin/sequences"/Seq*.bmp 2>/dev/null | wc -l)
    [ "$frames" -eq 6 ] && pass "--render: 6 BMP frames in ~/Pictures/Corvelin/sequences" \
        || fail "--render: $frames BMP frames in ~/Pictures/Corvelin/sequences, 6 expected"
else
    fail "--render BMP"
fi
# The same again: refused, then --overwrite.
run --render "$work/routes/bmp.trajet" 2>/dev/null && fail "--render over frames accepted" \
    || { [ $? -eq 1 ] && pass "--render over frames: status 1"; } || fail "--render over frames: wrong status"
run --render "$work/routes/bmp.trajet" --overwrite && pass "--render --overwrite" || fail "--render --overwrite"

# An MP4, through the module in /usr/lib/<multiarch>/corvelin of the unpacked root.
if run --render "$work/routes/mp4.trajet" --output "$work/video"; then
    probe=$(ffprobe -v error -count_frames -select_streams v:0 \
                -show_entries stream=codec_name,width,height,nb_read_frames -of csv=p=0 \
                "$work/video/Seq.mp4")
    [ "$probe" = "h264,400,300,6" ] && pass "--render: MP4 $probe" || fail "--render: MP4 $probe"
else
    fail "--render MP4 (the video module from the unpacked root)"
fi
run --bogus 2>/dev/null && fail "--bogus accepted" || { [ $? -eq 2 ] && pass "usage error: status 2"; } \
    || fail "usage error: wrong status"

if [ "$failures" -ne 0 ]; then
    echo "== $failures check(s) failed" >&2
    exit 1
fi
echo "== Package checked"
