#!/usr/bin/env bash
# Renders the PNG sizes of the theme icon from its SVG, the one drawing of the art (the window's
# own src/app/quillory.png shows the same). Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/hicolor"
svg=scalable/apps/example.quillory.Quillory.svg
for size in 16 22 24 32 48 64 128 256 512; do
    mkdir -p "${size}x${size}/apps"
    rsvg-convert -w "$size" -h "$size" "$svg" -o "${size}x${size}/apps/example.quillory.Quillory.png"
done
