// A check of a zlib stream (RFC 1950: a header, deflate data of RFC 1951, an Adler-32 of what it
// inflates to) that keeps nothing it inflates: stored, fixed and dynamic Huffman blocks are decoded
// only to count their bytes and sum them. A reader of an image format that wraps such a stream (a
// PNG's image data) refuses a damaged one at read, not later when the system decodes it.
// Portable: no Windows header.
#pragma once
#include <cstdint>
#include <span>
#include <string>

// The verdict on one stream.
struct TZlibCheck {
    // Empty when the stream is sound and inflates to exactly the expected size; else what is wrong,
    // as the rest of a sentence whose subject is the data ("ends before its compressed stream does").
    std::string Problem;
    // Bytes inflated before the stream ended or the check stopped; never more than the expected
    // size (a block that would pass it is refused before it is inflated).
    std::uint64_t Inflated = 0;
};

// Checks the zlib stream made of Pieces, one after the other (a PNG's IDAT chunks; empty pieces are
// allowed), against Expected, the number of bytes it must inflate to. Bytes after the stream's
// checksum are not looked at. Memory: a 32 KiB window and the code tables, about 35 KiB in all,
// whatever the input. Time: linear in the input and bounded by Expected, since the check stops as
// soon as the stream would inflate to more. Raises nothing but std::bad_alloc.
TZlibCheck CheckZlibStream(std::span<const std::span<const std::uint8_t>> Pieces, std::uint64_t Expected);
