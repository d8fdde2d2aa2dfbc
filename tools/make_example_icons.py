#!/usr/bin/env python3
"""Writes the icons of the example program (examples/traydemo/*.ico), pixel by pixel, with the
pictures of make_icons.py: a square of one colour inside a black border, 16x16 and 32x32.

    python3 tools/make_example_icons.py
"""
import os

from make_icons import bmp, icon_file

# name: colour. The idle icon is blue; the frames shown while the job runs are warm colours, so a
# screenshot tells them from it.
ICONS = {
    "idle.ico": (0x20, 0x60, 0xE0),
    "busy1.ico": (0xFF, 0x80, 0x00),
    "busy2.ico": (0xFF, 0xD0, 0x00),
    "busy3.ico": (0xE0, 0x20, 0x20),
}


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = os.path.join(root, "examples", "traydemo")
    for name, colour in ICONS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(icon_file([bmp(16, 32, colour), bmp(32, 32, colour)]))


if __name__ == "__main__":
    main()
