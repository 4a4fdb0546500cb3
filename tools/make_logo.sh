#!/usr/bin/env bash
# Draws the Kovalinth logo (for dark backgrounds) and the application icon with ImageMagick.
# The PNGs are committed; run this only to change them.
#
# Both are drawn once at 512 pixels and written at the sizes the program shows them, as 8-bit
# RGBA, so start-up decodes a few kilobytes instead of a 512-pixel 16-bit picture:
#   logo-dark.png (150 px, the sign-in screen's height) and logo-dark@2x.png (300 px, picked on
#   scaled screens); app-icon-<N>.png for the window icon sizes.
# src/app/assets/app-icon.svg holds the icon's same shapes for the desktop's scalable icon: a
# change to the drawing here goes there too.
set -euo pipefail
out=${1:-"$(dirname "$0")/../src/app/assets"}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bubble='roundrectangle 56,56 456,376 90,90'
tail='polygon 150,360 120,468 250,370'
kglyph='stroke-linecap round stroke-linejoin round stroke-width 46 line 196,136 196,300 line 320,136 214,222 line 232,206 322,300'

# Logo: a white speech bubble with a green K and a bright-green status dot.
convert -size 512x512 xc:none \
  -fill white -draw "$bubble" -draw "$tail" \
  -fill none -stroke '#075E54' -draw "$kglyph" \
  -stroke none -fill '#25D366' -draw 'circle 392,120 392,152' \
  "$work/logo.png"

# Icon: the same bubble on a rounded dark-green square.
convert -size 512x512 xc:none \
  -fill '#075E54' -draw 'roundrectangle 0,0 511,511 110,110' \
  \( "$work/logo.png" -resize 78% \) -gravity center -geometry +0+14 -composite \
  "$work/icon.png"

small() {  # small SOURCE SIZE TARGET
  convert "$1" -filter Lanczos -resize "$2x$2" -depth 8 -strip "PNG32:$3"
}
small "$work/logo.png" 150 "$out/logo-dark.png"
small "$work/logo.png" 300 "$out/logo-dark@2x.png"
for size in 16 24 32 48 64 128 256; do
  small "$work/icon.png" "$size" "$out/app-icon-$size.png"
done
