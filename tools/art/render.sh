#!/usr/bin/env bash
# Renders the game's pictures from their SVG sources into assets/ (needs ImageMagick with rsvg):
# the hub picture and the icon at every size the desktop's icon theme asks for (hicolor: 16, 24,
# 32, 48, 64, 128 and 256 pixels). No time is written into the files, so that rendering the same
# sources again gives the same bytes.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
assets="$here/../../assets"
png=(-define png:exclude-chunks=date,time)
convert -background none "$here/hub.svg" -resize 120x120 "${png[@]}" "$assets/hub.png"
for size in 16 24 32 48 64 128 256; do
  convert -background none -density 300 "$here/icon.svg" -resize ${size}x${size} "${png[@]}" \
    "$assets/torvo-$size.png"
done
