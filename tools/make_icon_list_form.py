#!/usr/bin/env python3
"""Writes the icon list editor's form image, design/ZolvaIconListEdit.txt, in the text form-file
layout, with the glyphs of its three toolbar buttons drawn below pixel by pixel.

Each glyph is 16 by 16 pixels; the button's bitmap holds it twice side by side (NumGlyphs = 2): as
drawn, and the disabled variant made from its shape (grey, with a white copy one pixel down and
right, the way disabled buttons look). The bottom-left pixel's colour, magenta, is transparent.

    python3 tools/make_icon_list_form.py [output file]
"""
import os
import struct

from formtext import binary
import sys

# One character per pixel, top row first.
INK = {'.': (0xFF, 0x00, 0xFF),  # transparent
       'k': (0x00, 0x00, 0x00),  # black outlines
       'y': (0xF0, 0xC8, 0x40),  # folder yellow
       'b': (0x00, 0x40, 0xC0),  # blue arrow
       'r': (0xD0, 0x10, 0x10),  # red cross
       's': (0xC0, 0xC0, 0xC0),  # silver bin
       'w': (0xFF, 0xFF, 0xFF)}  # white
GREY, WHITE, CLEAR = (0x80, 0x80, 0x80), (0xFF, 0xFF, 0xFF), INK['.']

GLYPHS = {
    # Load: an arrow going down into a folder.
    "bLoad": [
        "................",
        "........bb......",
        "........bb......",
        "........bb......",
        "......bbbbbb....",
        ".......bbbb.....",
        ".kkkk...bb......",
        "kyyyyk..........",
        "kkkkkkkkkkkkkkk.",
        "kyyyyyyyyyyyyyk.",
        "kyyyyyyyyyyyyyk.",
        "kyyyyyyyyyyyyyk.",
        "kyyyyyyyyyyyyyk.",
        "kyyyyyyyyyyyyyk.",
        "kkkkkkkkkkkkkkk.",
        "................",
    ],
    # Delete: a red cross over one icon.
    "bDelete": [
        "................",
        "................",
        "..rr.......rr...",
        "..rrr.....rrr...",
        "...rrr...rrr....",
        "....rrr.rrr.....",
        ".....rrrrr......",
        "......rrr.......",
        ".....rrrrr......",
        "....rrr.rrr.....",
        "...rrr...rrr....",
        "..rrr.....rrr...",
        "..rr.......rr...",
        "................",
        "................",
        "................",
    ],
    # Clear: a waste bin, for emptying the whole list.
    "bClear": [
        "................",
        "......kkkk......",
        "..kkkkkkkkkkkk..",
        "..kssssssssssk..",
        "..kkkkkkkkkkkk..",
        "...kswswswswk...",
        "...kswswswswk...",
        "...kswswswswk...",
        "...kswswswswk...",
        "...kswswswswk...",
        "...kswswswswk...",
        "...kswswswswk...",
        "...kswswswswk...",
        "...kkkkkkkkkk...",
        "................",
        "................",
    ],
}
SIZE = 16


def pixels(picture):
    assert len(picture) == SIZE and all(len(row) == SIZE for row in picture), picture
    return [[INK[c] for c in row] for row in picture]


def disabled(picture):
    shape = [[c != '.' for c in row] for row in picture]
    out = [[CLEAR] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            if shape[y][x] and x + 1 < SIZE and y + 1 < SIZE:
                out[y + 1][x + 1] = WHITE
    for y in range(SIZE):
        for x in range(SIZE):
            if shape[y][x]:
                out[y][x] = GREY
    return out


def bitmap(rows):
    """A 24-bit .bmp file image of the rows (top row first)."""
    width, height = len(rows[0]), len(rows)
    stride = (width * 3 + 3) & ~3
    data = b""
    for row in reversed(rows):  # bottom-up
        line = b"".join(bytes((b, g, r)) for (r, g, b) in row)
        data += line + b"\0" * (stride - len(line))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    offset = 14 + len(info)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    return header + info + data


def glyph_data(name):
    normal = pixels(GLYPHS[name])
    grey = disabled(GLYPHS[name])
    image = bitmap([normal[y] + grey[y] for y in range(SIZE)])
    return struct.pack("<i", len(image)) + image  # a bitmap property: its size, then the file image



def form():
    out = []

    def w(indent, text):
        out.append(" " * indent + text + "\r\n")

    def bounds(indent, left, top, width, height):
        for key, value in (("Left", left), ("Top", top), ("Width", width), ("Height", height)):
            w(indent, f"{key} = {value}")

    w(0, "object ZolvaIconListDialog: TZolvaIconListDialog")
    w(2, "Left = 0")
    w(2, "Top = 0")
    w(2, "BorderIcons = [biSystemMenu]")
    w(2, "BorderStyle = bsDialog")
    w(2, "Caption = 'Zolva Icon List Editor'")
    w(2, "ClientHeight = 194")
    w(2, "ClientWidth = 396")
    w(2, "Color = clBtnFace")
    w(2, "Font.Charset = DEFAULT_CHARSET")
    w(2, "Font.Color = clWindowText")
    w(2, "Font.Height = -11")
    w(2, "Font.Name = 'MS Sans Serif'")
    w(2, "Font.Style = []")
    w(2, "Position = poScreenCenter")
    w(2, "OnCreate = FormCreate")
    w(2, "OnDestroy = FormDestroy")
    w(2, "PixelsPerInch = 96")
    w(2, "TextHeight = 13")

    w(2, "object tbAcceleratorGenerator: TToolBar")
    bounds(4, 0, 0, 396, 41)
    w(4, "AutoSize = True")
    w(4, "EdgeBorders = [ebTop, ebBottom]")
    w(4, "Indent = 4")
    w(4, "ShowCaptions = True")
    for i, (name, caption) in enumerate((("bLoad", "&Load"), ("bDelete", "&Delete"), ("bClear", "&Clear"))):
        w(4, f"object {name}: TSpeedButton")
        bounds(6, 4 + 66 * i, 2, 66, 35)
        w(6, f"Caption = '{caption}'")
        w(6, "Flat = True")
        out.append(binary("Glyph.Data", glyph_data(name), 6))
        w(6, "Layout = blGlyphTop")
        w(6, "NumGlyphs = 2")
        w(6, "Spacing = 0")
        w(6, f"OnClick = {name}Click")
        w(4, "end")
    w(2, "end")

    w(2, "object pHolder: TPanel")
    bounds(4, 0, 41, 396, 59)
    w(4, "BevelInner = bvLowered")
    w(4, "BevelOuter = bvNone")
    w(4, "TabStop = True")
    w(4, "OnDragOver = pHolderDragOver")
    for n in range(8):
        w(4, f"object pHolder{n}: TPanel")
        bounds(6, 10 + 48 * n, 10, 40, 40)
        w(6, "BevelInner = bvLowered")
        w(6, "BevelOuter = bvNone")
        w(6, "Color = clBtnFace")  # a placeholder: the first refresh sets every slot's colour
        w(6, "OnMouseDown = ImageMouseDown")
        w(6, f"object iImage{n}: TImage")
        bounds(8, 4, 4, 32, 32)
        w(8, "OnDragDrop = ImageDragDrop")
        w(8, "OnDragOver = ImageDragOver")
        w(8, "OnMouseDown = ImageMouseDown")
        w(6, "end")
        w(4, "end")
    w(2, "end")

    w(2, "object Panel1: TPanel")
    bounds(4, 0, 100, 396, 17)
    w(4, "BevelOuter = bvNone")
    w(4, "object sbIcons: TScrollBar")
    bounds(6, 0, 0, 396, 17)
    w(6, "LargeChange = 5")
    w(6, "OnChange = sbIconsChange")
    w(4, "end")
    w(2, "end")

    w(2, "object pHelpers: TPanel")
    bounds(4, 0, 117, 396, 77)
    w(4, "BevelOuter = bvNone")
    labels = (("lNumberOfIconsDesc", 9, 12, None, "Number of Icons:  "),
              ("CntLabel", 118, 12, 39, "0"),
              ("lSelectedIconIndexDesc", 9, 28, None, "Selected Icon Index:  "),
              ("IdxLabel", 116, 28, 41, "0"))  # the two values are placeholders until the first refresh
    for name, left, top, width, caption in labels:
        w(4, f"object {name}: TLabel")
        w(6, f"Left = {left}")
        w(6, f"Top = {top}")
        if width is not None:
            w(6, f"Width = {width}")
            w(6, "Height = 13")
            w(6, "Alignment = taRightJustify")
            w(6, "AutoSize = False")
            # Where the system lacks the dialog font, a wider one can reach under the value.
            w(6, "Transparent = True")
        w(6, f"Caption = '{caption}'")
        w(4, "end")
    w(4, "object bOk: TButton")
    bounds(6, 316, 5, 75, 25)
    w(6, "Caption = 'OK'")
    w(6, "Default = True")
    w(6, "ModalResult = 1")
    w(6, "TabOrder = 0")
    w(4, "end")
    w(4, "object bCancel: TButton")
    bounds(6, 316, 34, 77, 24)
    w(6, "Cancel = True")
    w(6, "Caption = 'Cancel'")
    w(6, "ModalResult = 2")
    w(6, "TabOrder = 1")
    w(4, "end")
    w(2, "end")

    w(2, "object timDragMove: TTimer")
    w(4, "Enabled = False")
    w(4, "OnTimer = timDragMoveTimer")
    w(2, "end")
    w(0, "end")
    return "".join(out)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "design", "ZolvaIconListEdit.txt")
    with open(out, "w", newline="") as f:
        f.write(form())


if __name__ == "__main__":
    main()
