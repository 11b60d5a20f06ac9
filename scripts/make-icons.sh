#!/usr/bin/env bash
# Renders the application icon (desktop/io.github.starmap.StarMap.svg) into the
# PNG sizes the desktop and the window use: desktop/icons/NxN.png.
# Run it after changing the SVG and commit the PNGs with it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
svg="$root/desktop/io.github.starmap.StarMap.svg"
command -v rsvg-convert >/dev/null || { echo "make-icons.sh: rsvg-convert is missing (apt-get install librsvg2-bin)" >&2; exit 1; }
mkdir -p "$root/desktop/icons"
for size in 16 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" --format png "$svg" -o "$root/desktop/icons/${size}x${size}.png"
done
