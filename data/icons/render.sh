#!/usr/bin/env bash
# Renders zelkat.svg into the PNG sizes of the hicolor theme (checked in, so a
# build needs neither tool). Needs rsvg-convert (librsvg2-bin) or ImageMagick
# with SVG support.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
  out="hicolor/${size}x${size}/apps/zelkat.png"
  mkdir -p "$(dirname "$out")"
  if command -v rsvg-convert >/dev/null; then
    rsvg-convert -w "$size" -h "$size" zelkat.svg -o "$out"
  else
    convert -background none -density "$((96 * size / 256 * 4))" zelkat.svg -resize "${size}x${size}" "$out"
  fi
done
