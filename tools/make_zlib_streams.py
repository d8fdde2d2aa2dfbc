#!/usr/bin/env python3
"""Writes the zlib fixtures in tests/data/zlib/, the same bytes on every run (for one zlib).

Sound streams made by Python's zlib with every block type (stored, fixed and dynamic Huffman) at
several levels, strategies and window sizes, each named NAME-SIZE.z after the bytes it inflates to;
streams damaged by hand, each named for what is wrong with it; harmless-flips.txt, the bits of some
sound streams whose change zlib does not see (a stream and its bits on a line); and icons whose only entry is an
interlaced PNG (Adam7) of an odd size at each colour type and several depths, the image data sound.

    python3 tools/make_zlib_streams.py [output folder]
"""
import os
import struct
import sys
import zlib


def sample(n, seed=1):
    """Rows of a made-up image: runs, gradients and noise, so every coder has work to do."""
    out, x = bytearray(), seed
    for i in range(n):
        x = (x * 1103515245 + 12345) & 0x7FFFFFFF
        out.append((i // 7) & 0xFF if (i // 500) % 3 == 0 else (x >> 16) & 0x3F if (i // 500) % 3 == 1 else 0x55)
    return bytes(out)


def compressed(data, level, strategy=zlib.Z_DEFAULT_STRATEGY, wbits=15, flush_every=0):
    c = zlib.compressobj(level, zlib.DEFLATED, wbits, 8, strategy)
    if not flush_every:
        return c.compress(data) + c.flush()
    out = b""
    for at in range(0, len(data), flush_every):
        out += c.compress(data[at:at + flush_every]) + c.flush(zlib.Z_FULL_FLUSH)
    return out + c.flush()


def sound_streams():
    data = sample(70000)
    small = b"Lumivor " * 40
    return {
        "stored": compressed(data, 0),                       # two stored blocks (65535 at most each)
        "fixed-level1": compressed(small, 1, zlib.Z_FIXED),
        "fixed-level9": compressed(data[:3000], 9, zlib.Z_FIXED),
        "dynamic-level1": compressed(data, 1),
        "dynamic-level6": compressed(data, 6),
        "dynamic-level9": compressed(data, 9),
        "fixed-small": compressed(data[:800], 9, zlib.Z_FIXED),
        "dynamic-small": compressed(data[:1500], 9),
        "rle-small": compressed(data[:1200], 6, zlib.Z_RLE),
        "huffman-only": compressed(data[:5000], 6, zlib.Z_HUFFMAN_ONLY),
        "rle": compressed(data[:5000], 6, zlib.Z_RLE),
        "window512": compressed(data[:20000], 9, wbits=9),
        "flushed": compressed(data[:9000], 6, flush_every=1000),  # empty stored blocks between
        "empty": compressed(b"", 6),
    }


class Bits:
    """Deflate's bit order: values from their least significant bit, Huffman codes from their first."""

    def __init__(self):
        self.out, self.acc, self.n = bytearray(), 0, 0

    def put(self, value, count):
        for i in range(count):
            self.acc |= ((value >> i) & 1) << self.n
            self.n += 1
            if self.n == 8:
                self.out.append(self.acc)
                self.acc, self.n = 0, 0

    def code(self, value, length):
        self.put(int(format(value, "0%db" % length)[::-1], 2), length)

    def done(self):
        if self.n:
            self.out.append(self.acc)
        return bytes(self.out)


def fixed_literal(bits, byte):
    bits.code(0x30 + byte, 8) if byte < 144 else bits.code(0x190 + byte - 144, 9)


def zlib_wrap(deflate, data):
    return b"\x78\x9c" + deflate + struct.pack(">I", zlib.adler32(data))


def far_distance():
    """Three literals, then a copy from four bytes back: before the data's start."""
    b = Bits()
    b.put(1, 1), b.put(1, 2)  # the last block, fixed Huffman codes
    for ch in b"abc":
        fixed_literal(b, ch)
    b.code(0b0000001, 7)      # length code 257: 3 bytes
    b.code(3, 5)              # distance code 3: 4 bytes back
    b.code(0, 7)              # end of block
    return zlib_wrap(b.done(), b"abcabc")


def stored_bad_complement():
    data = b"stored bytes"
    block = struct.pack("<BHH", 1, len(data), (~len(data) & 0xFFFF) ^ 0x0100) + data
    return zlib_wrap(block, data)


def damaged_streams(sound):
    dynamic = sound["dynamic-level6"]
    return {
        "far-distance": far_distance(),
        "stored-bad-complement": stored_bad_complement(),
        "truncated": dynamic[:len(dynamic) // 2],
        "adler-mismatch": dynamic[:-1] + bytes((dynamic[-1] ^ 0x01,)),
        "reserved-block": b"\x78\x9c\x07\x00\x00\x00\x01",
    }


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


PASSES = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def interlaced_png(width, height, colour_type, depth):
    """Adam7: each pass's rows, each a filter byte (none) and its pixels; a pass without pixels has no rows."""
    bits_per_pixel = CHANNELS[colour_type] * depth
    raw = bytearray()
    for x0, y0, dx, dy in PASSES:
        w, h = len(range(x0, width, dx)), len(range(y0, height, dy))
        if w == 0 or h == 0:
            continue
        for row in range(h):
            raw.append(0)
            raw += bytes((row * 37 + k * 11) & 0xFF for k in range((w * bits_per_pixel + 7) // 8))
    ihdr = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 1)
    chunks = png_chunk(b"IHDR", ihdr)
    if colour_type == 3:
        chunks += png_chunk(b"PLTE", bytes(i & 0xFF for i in range(3 * (1 << depth))))  # a colour for every index
    return b"\x89PNG\r\n\x1a\n" + chunks + png_chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + png_chunk(b"IEND", b"")


def icon_of(png, size):
    return struct.pack("<HHHBBBBHHII", 0, 1, 1, size % 256, size % 256, 0, 0, 1, 32, len(png), 22) + png


INTERLACED = [(1, 1, 6, 8), (5, 3, 2, 8), (9, 7, 0, 1), (17, 13, 3, 4), (33, 6, 4, 16), (8, 8, 0, 16), (3, 21, 2, 16)]


# The streams whose every single-bit change the tests try.
FLIPPED = ["fixed-level1", "fixed-small", "dynamic-small", "rle-small"]


def harmless_flips(stream):
    """The bits whose change zlib still inflates to the same bytes: padding after a block's end, extra
    bits of a distance that copies the same bytes. A check must let these pass and refuse every other."""
    good, out = zlib.decompress(stream), []
    for bit in range(len(stream) * 8):
        b = bytearray(stream)
        b[bit // 8] ^= 1 << (bit % 8)
        try:
            if zlib.decompress(bytes(b)) == good:
                out.append(bit)
        except zlib.error:
            pass
    return out


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "tests", "data", "zlib")
    os.makedirs(folder, exist_ok=True)
    sound = sound_streams()
    harmless = ""
    for name, stream in sound.items():
        size = len(zlib.decompress(stream))
        with open(os.path.join(folder, "%s-%d.z" % (name, size)), "wb") as f:
            f.write(stream)
        if name in FLIPPED:
            harmless += "%s-%d.z %s\n" % (name, size, " ".join(str(b) for b in harmless_flips(stream)))
    with open(os.path.join(folder, "harmless-flips.txt"), "w") as f:
        f.write(harmless)
    for name, stream in damaged_streams(sound).items():
        with open(os.path.join(folder, "bad-%s.z" % name), "wb") as f:
            f.write(stream)
    for w, h, colour_type, depth in INTERLACED:
        name = "interlaced-%dx%d-type%d-depth%d.ico" % (w, h, colour_type, depth)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(icon_of(interlaced_png(w, h, colour_type, depth), w))


if __name__ == "__main__":
    main()
