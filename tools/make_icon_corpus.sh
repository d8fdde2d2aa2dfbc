#!/usr/bin/env bash
# Writes tests/data/icons/corpus/: icon files as the image tools on Debian write them, for the tests
# that every one loads, saves back byte for byte and gives a handle. Needs imagemagick, icoutils
# (icotool) and python3-pil; Debian's own python3 is used, since Pillow comes from the package.
#
#   tools/make_icon_corpus.sh [output folder]
#
# The files are kept in the repository: a new run may differ byte for byte with the tools' versions.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${1:-$root/tests/data/icons/corpus}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
cd "$work"

# Source images per size: two colours, 14 colours, 200 colours, thousands of colours without alpha,
# and a true alpha channel. The one-pixel transparent column makes the tools keep an alpha channel.
edge=(-alpha set -channel A -fx 'i<1?0:1' +channel)
for s in 16 32 48; do
  convert -size ${s}x$s xc:white -fill black -draw "rectangle 2,2 $((s / 2)),$((s - 3))" -type bilevel "${edge[@]}" PNG32:two_$s.png
  convert -size ${s}x$s plasma:fractal -seed 4 +dither -colors 14 "${edge[@]}" PNG32:c16_$s.png
  convert -size ${s}x$s gradient:red-blue +dither -colors 200 "${edge[@]}" PNG32:c256_$s.png
  convert -size ${s}x$s plasma:fractal -seed 7 -alpha off PNG24:true_$s.png
  convert -size ${s}x$s radial-gradient:'rgba(255,0,0,1)'-'rgba(0,0,255,0.3)' PNG32:alpha_$s.png
done
convert -size 64x64 radial-gradient:'rgba(0,200,0,1)'-'rgba(0,0,0,0.2)' PNG32:alpha_64.png
convert -size 256x256 radial-gradient:'rgba(0,200,0,1)'-'rgba(0,0,0,0)' PNG32:alpha_256.png

# icotool picks the smallest depth that holds the colours: 1, 4, 8, 24 (8 at 16x16) and 32 bits.
icotool -c -o "$out/icotool_1bpp.ico" two_16.png two_32.png two_48.png
icotool -c -o "$out/icotool_4bpp.ico" c16_16.png c16_32.png c16_48.png
icotool -c -o "$out/icotool_8bpp.ico" c256_16.png c256_32.png c256_48.png
icotool -c -o "$out/icotool_24bpp.ico" true_16.png true_32.png true_48.png
icotool -c -o "$out/icotool_32bpp.ico" alpha_16.png alpha_32.png
icotool -c -o "$out/icotool_png.ico" alpha_16.png --raw=alpha_48.png  # a bitmap and a PNG entry

# ImageMagick: 32-bit bitmaps with their AND masks, and a 256x256 entry as PNG.
convert alpha_64.png -define icon:auto-resize=48,32,16 "$out/imagemagick_32bpp.ico"
convert alpha_256.png -define icon:auto-resize=256,16 "$out/imagemagick_png256.ico"

# Pillow: PNG entries throughout, or 32-bit bitmaps stored without an AND mask.
/usr/bin/python3 - "$out" <<'PY'
import sys
from PIL import Image
out = sys.argv[1]
image = Image.open("alpha_64.png").convert("RGBA")
image.save(out + "/pillow_png.ico", sizes=[(16, 16), (32, 32), (48, 48)])
image.save(out + "/pillow_bmp_nomask.ico", sizes=[(16, 16), (32, 32), (48, 48)], bitmap_format="bmp")
PY
ls -l "$out"
