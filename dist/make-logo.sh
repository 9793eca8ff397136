#!/usr/bin/env bash
# make-logo.sh [BUILD]: draws the sample logo with ImageMagick, 640x479, in colours that the
# logo screen shows exactly (no antialiasing: every pixel one of the drawn colours), and turns
# it into dist/ruvlogo.bmp with BUILD/ruvdist logo (BUILD defaults to build). The background,
# blue #0000AA, becomes palette entry 0, which the screen also shows in row 0 above the picture.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/convert-im6.q16 -size 640x479 xc:'#0000AA' +antialias \
    -fill '#000055' -draw 'rectangle 0,300 639,478' \
    -fill '#AAAAAA' -stroke white -strokewidth 4 -draw 'circle 320,170 320,50' \
    -fill '#555555' -stroke none -draw 'circle 320,170 320,140' \
    -fill black -draw 'circle 320,170 320,160' \
    -stroke '#FFFF55' -strokewidth 6 -draw 'line 320,170 420,95' \
    -stroke none -fill '#FFFF55' -font DejaVu-Sans-Bold -pointsize 52 \
    -gravity north -annotate +0+320 'Quarvellinstrand' \
    -fill white -font DejaVu-Sans -pointsize 26 -annotate +0+395 'Ruv hard-disk driver installation' \
    PNG24:"$work/ruvlogo.png"
"$build/ruvdist" logo "$work/ruvlogo.png" "$here/ruvlogo.bmp"
