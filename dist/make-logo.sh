#!/usr/bin/env bash
# Draws the sample logo, dist/ruvlogo.bmp: 640x480, 16 colours, 4 bits a pixel (ImageMagick).
set -euo pipefail
cd "$(dirname "$0")"
/usr/bin/convert-im6.q16 -size 640x480 xc:'#000080' \
    -fill '#0000c0' -draw 'rectangle 0,300 640,480' \
    -fill '#c0c0c0' -stroke white -strokewidth 4 -draw 'circle 320,170 320,50' \
    -fill '#808080' -stroke none -draw 'circle 320,170 320,140' \
    -fill black -draw 'circle 320,170 320,160' \
    -stroke '#ffff00' -strokewidth 6 -draw 'line 320,170 420,95' \
    -stroke none -fill '#ffff00' -font DejaVu-Sans-Bold -pointsize 52 \
    -gravity north -annotate +0+320 'Quarvellinstrand' \
    -fill white -font DejaVu-Sans -pointsize 26 -annotate +0+395 'Ruv hard-disk driver installation' \
    +dither -colors 16 -type Palette -compress none BMP3:ruvlogo.bmp
