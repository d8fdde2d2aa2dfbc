#!/usr/bin/env python3
"""Writes the palette images of the designer's Standard page, apps/designer/palette/T<CLASS>.bmp,
pixel by pixel from the pictures below, and apps/designer/palette/palette.rc that names them.

24 by 24 pixels, 4 bits per pixel with the standard 16-colour palette, uncompressed, as the
package's own TLUMIVOR.bmp: a light grey square with a sunken edge, and inside it a 16 by 16
picture of the control.

    python3 tools/make_standard_palette_bitmaps.py [output folder]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_palette_bitmap import SIZE, encode  # noqa: E402  the same format as TLUMIVOR.bmp

# One character per pixel: its palette index.
INK = {'.': 7, 'd': 8, 'w': 15, 'k': 0, 'b': 4, 'r': 9, 'g': 2, 'y': 11, 'c': 6}

PICTURES = {
    "TLABEL": [  # the letter A
        "................", "................", "......kkk.......", ".....kk.kk......",
        ".....kk.kk......", "....kk...kk.....", "....kk...kk.....", "...kkkkkkkkk....",
        "...kk.....kk....", "..kk.......kk...", "..kk.......kk...", ".kkk.......kkk..",
        "................", "................", "................", "................"],
    "TBUTTON": [  # a raised button with "OK"
        "................", "................", "................", "wwwwwwwwwwwwwwwk",
        "w..............k", "w...kk..k..k...k", "w..k..k.k.k....k", "w..k..k.kk.....k",
        "w..k..k.k.k....k", "w...kk..k..k...k", "w..............k", "dddddddddddddddk",
        "kkkkkkkkkkkkkkkk", "................", "................", "................"],
    "TEDIT": [  # a sunken white box with a caret
        "................", "................", "................", "dddddddddddddddd",
        "dkkkkkkkkkkkkkkw", "dkwwwwwwwwwwwwww", "dkwkwwwwwwwwwwww", "dkwkwwwwwwwwwwww",
        "dkwkwwwwwwwwwwww", "dkwkwwwwwwwwwwww", "dkwwwwwwwwwwwwww", "dwwwwwwwwwwwwwww",
        "................", "................", "................", "................"],
    "TCHECKBOX": [  # a box with a tick
        "................", "................", "dddddddddddd....", "dkkkkkkkkkkw....",
        "dkwwwwwwwwkw....", "dkwwwwwwwkkw....", "dkwkwwwwkkkw....", "dkwkkwwkkkww....",
        "dkwkkkkkkwkw....", "dkwwkkkkwwkw....", "dkwwwkkwwwkw....", "dkwwwwwwwwkw....",
        "dkwwwwwwwwkw....", "dwwwwwwwwwww....", "................", "................"],
    "TPANEL": [  # a raised grey plate
        "................", "................", "wwwwwwwwwwwwwwww", "w..............d",
        "w..............d", "w..............d", "w..............d", "w..............d",
        "w..............d", "w..............d", "w..............d", "w..............d",
        "w..............d", "dddddddddddddddd", "................", "................"],
    "TIMAGE": [  # a picture: sky, sun and a green hill
        "................", "kkkkkkkkkkkkkkkk", "kcccccccccccccck", "kcccccccccyyccck",
        "kccccccccyyyycck", "kccccccccyyyycck", "kcccccccccyyccck", "kcccccgccccccccck"[:16],
        "kccccggggcccccck", "kcccggggggccccck", "kcggggggggggcgck", "kggggggggggggggk",
        "kggggggggggggggk", "kkkkkkkkkkkkkkkk", "................", "................"],
    "TCOMBOBOX": [  # a white box with its drop-down button
        "................", "................", "................", "dddddddddddddddd",
        "dkkkkkkkkkkkkkkw", "dkwwwwwwwww....w", "dkwkkkkkwww....w", "dkwwwwwwwwwkkkkw",
        "dkwkkkkwwww.kk.w", "dkwwwwwwwww....w", "dkwwwwwwwww....w", "dwwwwwwwwwwwwwww",
        "................", "................", "................", "................"],
    "TTIMER": [  # a clock face
        "................", ".....kkkkkk.....", "...kkwwwwwwkk...", "..kwwwwkwwwwwk..",
        "..kwwwwkwwwwwk..", ".kwwwwwkwwwwwwk.", ".kwwwwwkwwwwwwk.", ".kwwwwwkkkkkwwk.",
        ".kwwwwwwwwwwwwk.", ".kwwwwwwwwwwwwk.", "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..",
        "...kkwwwwwwkk...", ".....kkkkkk.....", "................", "................"],
    "TPOPUPMENU": [  # a menu with its items, the second chosen
        "................", "kkkkkkkkkkkkk...", "kwwwwwwwwwwwk...", "kwkkkkkkkwwwk...",
        "kwwwwwwwwwwwk...", "kbbbbbbbbbbbk...", "kbwwwwwwbbbbk...", "kbbbbbbbbbbbk...",
        "kwwwwwwwwwwwk...", "kwkkkkkwwwwwk...", "kwwwwwwwwwwwk...", "kwkkkkkkkkwwk...",
        "kwwwwwwwwwwwk...", "kkkkkkkkkkkkk...", "................", "................"],
}


def picture(inner):
    """The inner 16 by 16 picture on the sunken square."""
    rows = ["." * SIZE, "." * SIZE, ".." + "d" * 20 + ".."]
    for i in range(18):
        middle = "." * 19
        if 1 <= i <= 16:
            middle = "." + inner[i - 1] + ".."
        rows.append("..d" + middle + "w.")
    rows += [".." + "d" + "w" * 20 + ".", "." * SIZE, "." * SIZE]
    return rows


def bitmap(rows):
    return encode(rows, INK)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "apps", "designer", "palette")
    os.makedirs(out, exist_ok=True)
    lines = ["// The palette images of the designer's Standard page (tools/make_standard_palette_bitmaps.py)."]
    for name, inner in PICTURES.items():
        assert len(inner) == 16 and all(len(r) == 16 for r in inner), name
        with open(os.path.join(out, name + ".bmp"), "wb") as f:
            f.write(bitmap(picture(inner)))
        lines.append('%s BITMAP "apps/designer/palette/%s.bmp"' % (name, name))
    with open(os.path.join(out, "palette.rc"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
