#!/usr/bin/env bash
# Renders the game's pictures from their SVG sources into assets/ (needs ImageMagick with rsvg).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
assets="$here/../../assets"
convert -background none "$here/hub.svg" -resize 120x120 "$assets/hub.png"
for size in 32 64 128; do
  convert -background none -density 300 "$here/icon.svg" -resize ${size}x${size} "$assets/torvo-$size.png"
done
