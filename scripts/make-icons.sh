#!/usr/bin/env bash
# Renders the application icon's PNG sizes from its SVG, into the hicolor layout they are
# installed in. The PNGs are committed: run this after editing the SVG, and commit the result.
# Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../data/icons/hicolor"

if ! command -v rsvg-convert >/dev/null; then
  echo "make-icons: rsvg-convert is missing (apt-get install librsvg2-bin)" >&2
  exit 1
fi
for size in 16 32 48 64 128 256; do
  mkdir -p "${size}x${size}/apps"
  rsvg-convert --width "$size" --height "$size" scalable/apps/kadrum.svg -o "${size}x${size}/apps/kadrum.png"
done
echo "make-icons: $(pwd)/{16,32,48,64,128,256}x*/apps/kadrum.png"
