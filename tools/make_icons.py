#!/usr/bin/env python3
"""Writes the icon fixtures in tests/data/icons/, pixel by pixel, the same bytes on every run.

Every image is a square filled with one colour inside a 1-pixel black border; the corners (size/16
pixels square) are transparent through the AND mask (and alpha, at 32 bits). Each file's dominant
colour, the one seen at the system's small-icon size, is listed in README.md beside the files, so
screenshot tests can tell the icons apart by a pixel.

    python3 tools/make_icons.py [output folder]
"""
import os
import struct
import sys
import zlib

BLACK = (0, 0, 0)

# The 16 colours of the classic VGA palette, which 4-bit icons use.
VGA = [(0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
       (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
       (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
       (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF)]
# 8-bit icons: the VGA colours, a 6x6x6 colour cube and 24 greys.
CUBE = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
GREYS = [(v, v, v) for v in range(8, 248, 10)]
PALETTE8 = VGA + CUBE + GREYS
assert len(PALETTE8) == 256


def palette_for(bits, fill):
    if bits == 1:
        return [BLACK, fill]
    if bits == 4:
        return VGA
    if bits == 8:
        return PALETTE8
    return []


class Picture:
    """The square: which pixels are transparent, and each pixel's colour."""

    def __init__(self, size, fill):
        self.size, self.fill = size, fill
        self.corner = max(1, size // 16)

    def transparent(self, x, y):
        c, far = self.corner, self.size - self.corner
        return (x < c or x >= far) and (y < c or y >= far)

    def colour(self, x, y):
        if self.transparent(x, y):
            return BLACK
        edge = x in (0, self.size - 1) or y in (0, self.size - 1)
        return BLACK if edge else self.fill


def pack_rows(values, bits):
    """One row of pixel values at the given depth, padded to 4 bytes."""
    out = bytearray()
    if bits == 8:
        out += bytes(values)
    elif bits > 8:
        for v in values:
            out += bytes(v)
    else:
        per = 8 // bits
        for i in range(0, len(values), per):
            byte = 0
            for j, v in enumerate(values[i:i + per]):
                byte |= v << (8 - bits * (j + 1))
            out.append(byte)
    while len(out) % 4:
        out.append(0)
    return bytes(out)


def bitmap_image(pic, bits):
    palette = palette_for(bits, pic.fill)
    n = pic.size
    xor, mask = bytearray(), bytearray()
    for y in reversed(range(n)):  # DIB rows run bottom-up
        row = []
        for x in range(n):
            rgb = pic.colour(x, y)
            if palette:
                row.append(palette.index(rgb))
            elif bits == 24:
                row.append((rgb[2], rgb[1], rgb[0]))
            else:
                alpha = 0 if pic.transparent(x, y) else 255
                row.append((rgb[2], rgb[1], rgb[0], alpha))
        xor += pack_rows(row, bits)
        mask += pack_rows([1 if pic.transparent(x, y) else 0 for x in range(n)], 1)
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, bits, 0, len(xor) + len(mask), 0, 0,
                         len(palette) if bits <= 8 else 0, 0)
    quads = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    return header + quads + bytes(xor) + bytes(mask), bits


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png_image(pic):
    n = pic.size
    raw = bytearray()
    for y in range(n):
        raw.append(0)  # filter: none
        for x in range(n):
            raw += bytes(pic.colour(x, y)) + bytes((0 if pic.transparent(x, y) else 255,))
    ihdr = struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0)  # 8-bit RGBA
    data = (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) +
            png_chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + png_chunk(b"IEND", b""))
    return data, 32


def icon_file(images):
    """images: (size, bits, bytes) per entry, in directory order."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, bits, data in images:
        colours = (1 << bits) if bits < 8 else 0
        out += struct.pack("<BBBBHHII", size % 256, size % 256, colours, 0, 1, bits, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, _, data in images)


def bmp(size, bits, fill):
    data, bits = bitmap_image(Picture(size, fill), bits)
    return size, bits, data


def png(size, fill):
    data, bits = png_image(Picture(size, fill))
    return size, bits, data


# name: (entries, dominant colour, what it is)
FIXTURES = {}
SINGLE = [(16, 1, (0xFF, 0x00, 0x00), "red"), (32, 1, (0x00, 0xFF, 0x00), "green"),
          (16, 4, (0x00, 0x00, 0xFF), "blue"), (32, 4, (0xFF, 0xFF, 0x00), "yellow"),
          (16, 8, (0xFF, 0x66, 0x00), "orange"), (32, 8, (0x66, 0x00, 0xCC), "purple"),
          (16, 24, (0x00, 0x80, 0x80), "teal"), (32, 24, (0x80, 0x40, 0x00), "brown"),
          (16, 32, (0xFF, 0x80, 0xC0), "pink"), (32, 32, (0x40, 0x80, 0xFF), "sky blue")]
for size, bits, fill, name in SINGLE:
    FIXTURES["icon%d_%dbpp.ico" % (size, bits)] = (
        [bmp(size, bits, fill)], fill, "%dx%d %d-bit bitmap, %s" % (size, size, bits, name))
# The first entry is not the small one, so a reader must look past it to find the 16x16 image.
FIXTURES["multi.ico"] = (
    [bmp(32, 8, (0x00, 0x00, 0x80)), bmp(16, 32, (0x80, 0xFF, 0x00)), bmp(48, 24, (0x80, 0x00, 0x00))],
    (0x80, 0xFF, 0x00),
    "32x32 8-bit navy (000080), 16x16 32-bit lime, 48x48 24-bit maroon (800000)")
# Several sizes, each its own colour, so a picture shows which image was drawn: the large one first
# (a 32-pixel place must not show a corner of it), and the small one first (a 32-pixel place must
# not show it small).
FIXTURES["multi48.ico"] = (
    [bmp(48, 24, (0x80, 0x00, 0x00)), bmp(32, 24, (0x00, 0x00, 0x80)), bmp(16, 24, (0x80, 0xFF, 0x00))],
    (0x80, 0xFF, 0x00),
    "48x48 24-bit maroon (800000), 32x32 24-bit navy (000080), 16x16 24-bit lime")
FIXTURES["multi16.ico"] = (
    [bmp(16, 32, (0x80, 0xFF, 0x00)), bmp(32, 32, (0x00, 0x00, 0x80))], (0x80, 0xFF, 0x00),
    "16x16 32-bit lime, 32x32 32-bit navy (000080)")
FIXTURES["png.ico"] = (
    [png(16, (0xFF, 0xC0, 0x00)), bmp(32, 32, (0x80, 0x80, 0x00))], (0xFF, 0xC0, 0x00),
    "16x16 PNG (8-bit RGBA) amber, 32x32 32-bit bitmap olive (808000)")

# One colour per size, the same in every file, so a picture of the icon made for a DPI tells which
# image it came from: 16 red, 20 orange, 24 green, 32 blue, 48 purple. The small-icon sizes at 96,
# 120, 144 and 192 DPI are 16, 20, 24 and 32.
DPI_COLOURS = {16: (0xFF, 0x00, 0x00), 20: (0xFF, 0xA0, 0x00), 24: (0x00, 0xC0, 0x00),
               32: (0x00, 0x60, 0xFF), 48: (0xA0, 0x00, 0xC0)}
FIXTURES["dpi_all.ico"] = (
    [bmp(n, 32, DPI_COLOURS[n]) for n in (16, 20, 24, 32, 48)], DPI_COLOURS[16],
    "16x16 red, 20x20 orange (FFA000), 24x24 green (00C000), 32x32 blue (0060FF), 48x48 purple (A000C0), "
    "all 32-bit")
FIXTURES["dpi_16_32.ico"] = (
    [bmp(16, 32, DPI_COLOURS[16]), bmp(32, 32, DPI_COLOURS[32])], DPI_COLOURS[16],
    "16x16 red, 32x32 blue (0060FF), 32-bit: the small one first")
FIXTURES["dpi_16.ico"] = ([bmp(16, 32, DPI_COLOURS[16])], DPI_COLOURS[16], "16x16 red, 32-bit, nothing larger")


def malformed(good):
    """Small broken files that seed the fuzzer, each broken in one way."""
    tiny = good["icon16_1bpp.ico"]
    pngicon = good["png.ico"]
    out = {
        "truncated_header.ico": tiny[:4],
        "zero_count.ico": struct.pack("<HHH", 0, 1, 0),
        "cursor_type.ico": tiny[:2] + b"\x02\x00" + tiny[4:],
        "entry_past_end.ico": tiny[:len(tiny) - 20],
        "offset_overflow.ico": tiny[:6 + 8] + struct.pack("<II", 0x100, 0xFFFFFF80) + tiny[22:],
        "bad_bitmap_header.ico": tiny[:22] + struct.pack("<I", 12) + tiny[26:],
    }
    first_image = struct.unpack_from("<I", pngicon, 6 + 12)[0]
    ihdr_crc = first_image + 8 + 4 + 4 + 13  # past signature, chunk length, type and data
    broken = bytearray(pngicon)
    broken[ihdr_crc] ^= 0xFF
    out["png_bad_ihdr.ico"] = bytes(broken)
    return out


def hexcolour(rgb):
    return "%02X%02X%02X" % rgb


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "tests", "data", "icons")
    os.makedirs(os.path.join(folder, "bad"), exist_ok=True)
    files = {name: icon_file(entries) for name, (entries, _, _) in FIXTURES.items()}
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    for name, data in malformed(files).items():
        with open(os.path.join(folder, "bad", name), "wb") as f:
            f.write(data)
    lines = ["# Icon fixtures", "",
             "Written by `tools/make_icons.py`; do not edit by hand. Each image is a square of one",
             "colour inside a 1-pixel black border, with transparent corners (size/16 pixels square).",
             "The dominant colour is the one the 16x16 image shows (the system's small-icon size).", "",
             "| file | bytes | dominant colour | entries |", "|---|---|---|---|"]
    for name, (_, fill, what) in FIXTURES.items():
        lines.append("| %s | %d | %s | %s |" % (name, len(files[name]), hexcolour(fill), what))
    lines += ["", "`bad/` holds small broken icons that seed the icon fuzzer.", "",
              "`corpus/` holds icons as the image tools on Debian write them, made by `tools/make_icon_corpus.sh`",
              "(icotool: 1, 4, 8, 24 and 32 bits, a PNG entry beside a bitmap; ImageMagick: 32-bit bitmaps and a",
              "256x256 PNG entry; Pillow: PNG entries throughout, and 32-bit bitmaps without an AND mask). They are",
              "kept as made: a new run of the script may write other bytes with other versions of the tools.", ""]
    with open(os.path.join(folder, "README.md"), "w") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
