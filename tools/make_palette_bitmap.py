#!/usr/bin/env python3
"""Writes package/TLUMIVOR.bmp, the palette image of TLumivor, pixel by pixel from the picture below.

24 by 24 pixels, 4 bits per pixel with the standard 16-colour palette, uncompressed: a light grey
square with a sunken edge holding a small window with a dark blue title bar and a white client
area, on light grey.

    python3 tools/make_palette_bitmap.py [output file]
"""
import os
import struct
import sys

# The standard 16 colours in palette order (blue, green, red as a bitmap stores them below).
PALETTE = [(0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
           (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
           (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
           (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF)]

# One character per pixel, top row first: its palette index.
INK = {'.': 7,   # light grey
       'd': 8,   # dark grey: the sunken edge above and left
       'w': 15,  # white: the edge below and right, and the window's client area
       'k': 0,   # black: the window's frame
       'b': 4}   # dark blue: the title bar
PICTURE = [
    "........................",
    "........................",
    "..dddddddddddddddddddd..",
    "..d...................w.",
    "..d...................w.",
    "..d..kkkkkkkkkkkkkk...w.",
    "..d..kbbbbbbbbbbbbk...w.",
    "..d..kbbbbbbbbbwbwk...w.",
    "..d..kbbbbbbbbbbbbk...w.",
    "..d..kkkkkkkkkkkkkk...w.",
    "..d..kwwwwwwwwwwwwk...w.",
    "..d..kwwwwwwwwwwwwk...w.",
    "..d..kwwwwwwwwwwwwk...w.",
    "..d..kwwwwwwwwwwwwk...w.",
    "..d..kwwwwwwwwwwwwk...w.",
    "..d..kwwwwwwwwwwwwk...w.",
    "..d..kwwwwwwwwwwwwk...w.",
    "..d..kwwwwwwwwwwwwk...w.",
    "..d..kkkkkkkkkkkkkk...w.",
    "..d...................w.",
    "..d...................w.",
    "..dwwwwwwwwwwwwwwwwwwww.",
    "........................",
    "........................",
]
SIZE = 24


def encode(picture, ink):
    """A 24 by 24 picture (one character per pixel, top row first, ink giving each character's palette
    index) as a 4-bit bitmap file with the standard 16 colours."""
    assert len(picture) == SIZE and all(len(row) == SIZE for row in picture), picture
    rows = []
    for row in reversed(picture):  # bottom-up
        indices = [ink[c] for c in row]
        rows.append(bytes((indices[i] << 4) | indices[i + 1] for i in range(0, SIZE, 2)))
    pixels = b"".join(rows)  # 12 bytes a row: already a multiple of 4
    palette = b"".join(bytes((b, g, r, 0)) for (r, g, b) in PALETTE)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 4, 0, len(pixels), 2835, 2835, 16, 16)
    offset = 14 + len(info) + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + palette + pixels


def bitmap():
    return encode(PICTURE, INK)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "package", "TLUMIVOR.bmp")
    with open(out, "wb") as f:
        f.write(bitmap())


if __name__ == "__main__":
    main()
