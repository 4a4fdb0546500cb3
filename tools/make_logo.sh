#!/usr/bin/env bash
# Draws the Kovalinth logo (for dark backgrounds) and the application icon with ImageMagick.
# The PNGs are committed; run this only to change them.
set -euo pipefail
out=${1:-"$(dirname "$0")/../src/app/assets"}
mkdir -p "$out"
bubble='roundrectangle 56,56 456,376 90,90'
tail='polygon 150,360 120,468 250,370'
kglyph='stroke-linecap round stroke-linejoin round stroke-width 46 line 196,136 196,300 line 320,136 214,222 line 232,206 322,300'

# Logo: a white speech bubble with a green K and a bright-green status dot.
convert -size 512x512 xc:none \
  -fill white -draw "$bubble" -draw "$tail" \
  -fill none -stroke '#075E54' -draw "$kglyph" \
  -stroke none -fill '#25D366' -draw 'circle 392,120 392,152' \
  "$out/logo-dark.png"

# Icon: the same bubble on a rounded dark-green square.
convert -size 512x512 xc:none \
  -fill '#075E54' -draw 'roundrectangle 0,0 511,511 110,110' \
  \( "$out/logo-dark.png" -resize 78% \) -gravity center -geometry +0+14 -composite \
  "$out/app-icon.png"
