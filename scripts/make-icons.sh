#!/usr/bin/env bash
# Renders the application icon's PNG sizes from its SVG, into the hicolor layout they are
# installed in, and packs them into data/icons/kadrum.ico, the icon of the Windows programs and
# their installer. The PNGs and the .ico are committed: run this after editing the SVG, and commit
# the result.
# Uses rsvg-convert and icotool (Debian's librsvg2-bin and icoutils, installed by setup.sh).
set -euo pipefail
cd "$(dirname "$0")/../data/icons/hicolor"

bash ../../../scripts/setup.sh librsvg2-bin icoutils
for size in 16 32 48 64 128 256; do
  mkdir -p "${size}x${size}/apps"
  rsvg-convert --width "$size" --height "$size" scalable/apps/kadrum.svg -o "${size}x${size}/apps/kadrum.png"
done
echo "make-icons: $(pwd)/{16,32,48,64,128,256}x*/apps/kadrum.png"

# Sizes up to 128 as 32-bit bitmaps, which every Windows version and resource reader shows; the
# 256 one stays PNG inside the .ico, as Windows Vista and later read it (a bitmap would be 256 KB).
bitmaps=()
for size in 16 32 48 64 128; do bitmaps+=("${size}x${size}/apps/kadrum.png"); done
icotool --create --output=../kadrum.ico "${bitmaps[@]}" --raw=256x256/apps/kadrum.png
echo "make-icons: $(cd .. && pwd)/kadrum.ico"
