#!/usr/bin/env python3
"""Writes the balloon's icons balloon/BALOONHINT_INFO.bmp, _WARNING.bmp and _ERROR.bmp, pixel by pixel
from the pictures below, the same bytes on every run.

Each is 16 by 16 pixels, 24 bits per pixel, uncompressed, on pure magenta (255, 0, 255), the colour the
balloon leaves undrawn; the bottom-left pixel is background, as a transparent bitmap expects.

- information: a white rounded speech bubble with a blue lower-case "i", a grey and black rim and a
  short tail at its bottom;
- warning: a yellow triangle with a black exclamation mark and an olive, black and grey rim;
- error: a red disc with a white diagonal cross, a dark red rim and a grey shadow at the lower right.

    python3 tools/make_balloon_bitmaps.py [output folder]
"""
import os
import struct
import sys

INK = {
    '.': (255, 0, 255),    # background, not drawn
    'k': (0, 0, 0),        # black
    'g': (128, 128, 128),  # grey
    'w': (255, 255, 255),  # white
    'b': (0, 0, 255),      # blue
    'y': (255, 255, 0),    # yellow
    'o': (128, 128, 0),    # olive
    'r': (255, 0, 0),      # red
    'm': (128, 0, 0),      # dark red
}

INFO = [
    "................",
    "....gkkkkkkg....",
    "..gkwwwwwwwwkg..",
    ".gkwwwwbbwwwwkg.",
    ".kwwwwwbbwwwwwk.",
    "kwwwwwwwwwwwwwwk",
    "kwwwwwbbbwwwwwwk",
    "kwwwwwwbbwwwwwwk",
    "kwwwwwwbbwwwwwwk",
    "kwwwwwwbbwwwwwwk",
    ".kwwwwbbbbwwwwk.",
    ".gkwwwwwwwwwwkg.",
    "..gkkkwwwkkkkg..",
    ".....kwwk.......",
    ".....kwk........",
    ".....kk.........",
]

WARNING = [
    ".......gg.......",
    "......gook......",
    "......oyyk......",
    ".....oyyyyk.....",
    ".....oykkyk.....",
    "....oyykkyyk....",
    "....oyykkyyk....",
    "...oyyykkyyyk...",
    "...oyyykkyyyk...",
    "..oyyyykkyyyyk..",
    "..oyyyyyyyyyyk..",
    ".oyyyyykkyyyyyk.",
    ".oyyyyykkyyyyyk.",
    "oyyyyyyyyyyyyyyk",
    "okkkkkkkkkkkkkkk",
    ".gggggggggggggg.",
]

ERROR = [
    "................",
    ".....mmmmmm.....",
    "...mmrrrrrrmm...",
    "..mrrrrrrrrrrm..",
    ".mrrwrrrrrrwrrm.",
    ".mrwwwrrrrwwwrmg",
    "mrrrwwwrrwwwrrrm",
    "mrrrrwwwwwwrrrrm",
    "mrrrrrwwwwrrrrrm",
    "mrrrrwwwwwwrrrrm",
    "mrrrwwwrrwwwrrrm",
    ".mrwwwrrrrwwwrmg",
    ".mrrwrrrrrrwrrmg",
    "..mrrrrrrrrrrmgg",
    "...mmrrrrrrmmgg.",
    ".....mmmmmmggg..",
]

SIZE = 16
BITMAPS = {"BALOONHINT_INFO": INFO, "BALOONHINT_WARNING": WARNING, "BALOONHINT_ERROR": ERROR}


def bitmap(picture):
    assert len(picture) == SIZE and all(len(row) == SIZE for row in picture)
    assert picture[-1][0] == '.', "the bottom-left pixel names the transparent colour"
    rows = []
    for row in reversed(picture):  # bottom-up
        rows.append(b"".join(bytes((INK[c][2], INK[c][1], INK[c][0])) for c in row))
    pixels = b"".join(rows)  # 48 bytes a row: already a multiple of 4
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    offset = 14 + len(info)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + pixels


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "balloon")
    for name, picture in BITMAPS.items():
        with open(os.path.join(out, name + ".bmp"), "wb") as f:
            f.write(bitmap(picture))


if __name__ == "__main__":
    main()
