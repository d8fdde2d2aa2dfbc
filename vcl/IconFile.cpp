#include "vcl/IconFile.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "vcl/Inflate.h"
#include "vcl/SysUtils.h"

namespace {

// Far beyond any icon Windows draws, and small enough that row and mask sizes stay exact in 64 bits.
constexpr std::uint32_t MaxSide = 4096;
constexpr std::size_t BitmapHeaderSize = 40;
constexpr std::array<std::uint8_t, 8> PngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::size_t PngIhdrEnd = 8 + 4 + 4 + 13 + 4;  // signature, length, type, data, CRC

// Out of line and taking its values by copy: a check on the way to it keeps its fields in registers.
template <class... A> [[noreturn, gnu::cold, gnu::noinline]] void Fail(const char* Fmt, A... Args) {
    throw EInvalidGraphic(std::string(SConst::SInvalidIcon) + ": " + Format(Fmt, Args...));
}

std::uint16_t U16(const std::uint8_t* p) { return LittleEndian<std::uint16_t>(p); }
std::uint32_t U32(const std::uint8_t* p) { return LittleEndian<std::uint32_t>(p); }
std::uint32_t U32BE(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}
unsigned long long ULL(std::uint64_t v) { return static_cast<unsigned long long>(v); }

std::uint32_t Crc32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

TIconFileEntry ReadEntry(const std::uint8_t* p) {
    TIconFileEntry e;
    e.DirWidth = p[0];
    e.DirHeight = p[1];
    e.ColorCount = p[2];
    // p[3] is reserved; writers put 0 or 255 there and Windows reads neither, so neither do we.
    e.Planes = U16(p + 4);
    e.DirBitCount = U16(p + 6);
    e.BytesInRes = U32(p + 8);
    e.ImageOffset = U32(p + 12);
    return e;
}

// Where an entry's image lies: all that the directory's checks look at. Reading only these two
// fields keeps the checks of a file of many small icons short.
struct TImagePlace {
    std::uint32_t Size = 0, Offset = 0;
};

TImagePlace PlaceAt(std::span<const std::uint8_t> Data, int Index) {
    const std::uint8_t* p = Data.data() + IconHeaderSize + std::size_t(Index) * IconEntrySize;
    return {U32(p + 8), U32(p + 12)};
}

// Against the directory before it.
void CheckPlacement(TImagePlace Place, int Number, std::uint64_t DirEnd) {
    if (Place.Size == 0) Fail("entry %d has no image bytes", Number);
    if (Place.Offset < DirEnd)
        Fail("entry %d image at offset %u lies inside the directory (%llu bytes)", Number, Place.Offset,
             ULL(DirEnd));
}

// Against the bytes there are.
void CheckEntryExtent(TImagePlace Place, int Number, std::uint64_t Available) {
    // 64-bit sum: offset and size are 32-bit fields and may be chosen to wrap around.
    if (std::uint64_t(Place.Offset) + Place.Size > Available)
        Fail("entry %d image at offset %u runs past the end (%llu bytes)", Number, Place.Offset, ULL(Available));
}

// What the image itself declares.
struct TImageShape {
    TIconImageKind Kind = ikBitmap;
    int Width = 0, Height = 0, BitCount = 0;
};

std::uint64_t RowBytes(std::uint64_t Width, std::uint64_t Bits) { return (Width * Bits + 31) / 32 * 4; }

TImageShape ParseBitmap(std::uint32_t size, int n, const std::uint8_t* p) {
    if (size < BitmapHeaderSize) Fail("entry %d image of %u bytes is too small for a bitmap header", n, size);
    const std::uint32_t headerSize = U32(p);
    if (headerSize < BitmapHeaderSize) Fail("entry %d bitmap header size is %u, not 40 or more", n, headerSize);
    if (headerSize > size) Fail("entry %d bitmap header size %u runs past its %u image bytes", n, headerSize, size);
    const auto width = static_cast<std::int32_t>(U32(p + 4));
    const auto height = static_cast<std::int32_t>(U32(p + 8));
    const std::uint16_t planes = U16(p + 12), bits = U16(p + 14);
    const std::uint32_t compression = U32(p + 16), colorsUsed = U32(p + 32);
    // An icon bitmap stacks the colour (XOR) image on the AND mask: twice the icon's height.
    if (width <= 0 || height <= 0 || height % 2 != 0 || std::uint32_t(width) > MaxSide ||
        std::uint32_t(height / 2) > MaxSide)
        Fail("entry %d bitmap of %dx%d is not an icon's colour image over its mask", n, width, height);
    if (planes != 1) Fail("entry %d bitmap has %u planes, not 1", n, planes);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        Fail("entry %d bitmap has %u bits per pixel, not 1, 4, 8, 24 or 32", n, bits);
    if (compression != 0) Fail("entry %d bitmap is compressed (method %u); icon bitmaps are not", n, compression);
    std::uint64_t colors = colorsUsed;
    if (bits <= 8) {
        if (colors > (1u << bits))
            Fail("entry %d bitmap has %u palette colours, more than %u bits per pixel can index", n, colorsUsed, bits);
        if (colors == 0) colors = 1u << bits;
    }
    const std::uint64_t iconHeight = std::uint64_t(height) / 2;
    // A 32-bit image carries its transparency in its alpha channel; Windows then takes it without
    // the AND mask, and image tools often write it so.
    const bool maskOptional = bits == 32;
    const std::uint64_t need = headerSize + colors * 4 + RowBytes(std::uint64_t(width), bits) * iconHeight +
                               (maskOptional ? 0 : RowBytes(std::uint64_t(width), 1) * iconHeight);
    if (need > size)
        Fail("entry %d bitmap needs %llu bytes for header, palette and %s but has %u", n, ULL(need),
             maskOptional ? "colour image" : "masks", size);
    return {ikBitmap, width, static_cast<int>(iconHeight), bits};
}

bool PngDepthFits(std::uint8_t ColorType, std::uint8_t Depth) {
    switch (ColorType) {
    case 0: return Depth == 1 || Depth == 2 || Depth == 4 || Depth == 8 || Depth == 16;
    case 3: return Depth == 1 || Depth == 2 || Depth == 4 || Depth == 8;
    case 2: case 4: case 6: return Depth == 8 || Depth == 16;
    default: return false;
    }
}

// What IHDR declares of the image data: its size once inflated.
struct TPngLayout {
    std::uint32_t Width = 0, Height = 0;
    std::uint8_t Depth = 0, ColorType = 0;
    bool Interlaced = false;
};

unsigned PngChannels(std::uint8_t ColorType) {
    switch (ColorType) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1;  // grey, palette
    }
}

// Each row is its filter byte and its pixels' bytes; an interlaced image has the rows of its seven
// passes, and a pass without columns or rows has no rows at all (PNG, Adam7).
std::uint64_t PngInflatedSize(const TPngLayout& L) {
    const std::uint64_t bitsPerPixel = std::uint64_t(PngChannels(L.ColorType)) * L.Depth;
    auto rows = [&](std::uint64_t Width, std::uint64_t Height) {
        return Width == 0 || Height == 0 ? 0 : Height * (1 + (Width * bitsPerPixel + 7) / 8);
    };
    if (!L.Interlaced) return rows(L.Width, L.Height);
    struct TPass { unsigned X, Y, DX, DY; };
    constexpr TPass passes[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::uint64_t size = 0;
    for (const TPass& p : passes) {
        const std::uint64_t w = L.Width > p.X ? (L.Width - p.X + p.DX - 1) / p.DX : 0;
        const std::uint64_t h = L.Height > p.Y ? (L.Height - p.Y + p.DY - 1) / p.DY : 0;
        size += rows(w, h);
    }
    return size;
}

// The image data (the IDAT chunks' bytes, one zlib stream) inflated in a check and counted against
// what IHDR declares.
void CheckPngImageData(std::span<const std::span<const std::uint8_t>> Data, int n, const TPngLayout& Layout) {
    if (Data.empty()) Fail("entry %d PNG has no image data", n);
    const TZlibCheck check = CheckZlibStream(Data, PngInflatedSize(Layout));
    if (!check.Problem.empty()) Fail("entry %d PNG image data %s", n, check.Problem.c_str());
}

// The chunks after IHDR, each whole and with its checksum, up to IEND; the image data (IDAT) is
// there and is a sound zlib stream of the size IHDR implies. A damaged image is refused here, at
// read, not later when Windows is asked to make an icon of it.
void CheckPngChunks(std::uint32_t Size, int n, const std::uint8_t* p, const TPngLayout& Layout) {
    std::vector<std::span<const std::uint8_t>> data;
    for (std::uint32_t at = PngIhdrEnd; at < Size;) {
        if (Size - at < 12) Fail("entry %d PNG chunk at %u is cut short", n, at);
        const std::uint32_t length = U32BE(p + at);
        if (length > Size - at - 12) Fail("entry %d PNG chunk at %u runs past the image's end", n, at);
        const std::uint8_t* type = p + at + 4;
        if (Crc32(type, length + 4) != U32BE(type + 4 + length))
            Fail("entry %d PNG %.4s chunk checksum does not match", n, reinterpret_cast<const char*>(type));
        if (std::memcmp(type, "IDAT", 4) == 0) data.emplace_back(type + 4, length);
        if (std::memcmp(type, "IEND", 4) == 0) {
            CheckPngImageData(data, n, Layout);
            return;
        }
        at += length + 12;
    }
    Fail("entry %d PNG ends without its IEND chunk", n);
}

// The PNG's pixels are Windows' to decode; what we owe it is an IHDR that is whole and sane, and
// chunks that are whole.
TImageShape ParsePng(std::uint32_t Size, int n, const std::uint8_t* p) {
    if (Size < PngIhdrEnd) Fail("entry %d PNG of %u bytes ends before its IHDR chunk does", n, Size);
    const std::uint8_t* chunk = p + 8;
    if (std::memcmp(chunk + 4, "IHDR", 4) != 0) Fail("entry %d PNG does not begin with an IHDR chunk", n);
    if (U32BE(chunk) != 13) Fail("entry %d PNG IHDR length is %u, not 13", n, U32BE(chunk));
    if (Crc32(chunk + 4, 17) != U32BE(chunk + 21)) Fail("entry %d PNG IHDR checksum does not match", n);
    const std::uint8_t* ihdr = chunk + 8;
    const std::uint32_t width = U32BE(ihdr), height = U32BE(ihdr + 4);
    if (width == 0 || height == 0 || width > MaxSide || height > MaxSide)
        Fail("entry %d PNG size %ux%u is out of range", n, width, height);
    const std::uint8_t depth = ihdr[8], colorType = ihdr[9];
    if (!PngDepthFits(colorType, depth))
        Fail("entry %d PNG bit depth %u does not go with colour type %u", n, depth, colorType);
    if (ihdr[10] != 0 || ihdr[11] != 0 || ihdr[12] > 1)
        Fail("entry %d PNG IHDR names unknown compression, filter or interlace methods", n);
    CheckPngChunks(Size, n, p, {width, height, depth, colorType, ihdr[12] == 1});
    return {ikPng, static_cast<int>(width), static_cast<int>(height), 32};
}

// The image lies inside Data (checked before).
TImageShape ParseImage(TImagePlace Place, int n, std::span<const std::uint8_t> Data) {
    const std::uint8_t* p = Data.data() + Place.Offset;
    if (Place.Size >= PngSignature.size() && std::equal(PngSignature.begin(), PngSignature.end(), p))
        return ParsePng(Place.Size, n, p);
    return ParseBitmap(Place.Size, n, p);
}

// An entry with what its image declares.
TIconFileEntry Shaped(TIconFileEntry e, const TImageShape& Shape) {
    e.Kind = Shape.Kind;
    e.Width = Shape.Width;
    e.Height = Shape.Height;
    e.BitCount = Shape.BitCount;
    return e;
}

} // namespace

int ReadIconHeader(std::span<const std::uint8_t> Header) {
    if (Header.size() < IconHeaderSize) Fail("the header is cut short (%d of 6 bytes)", int(Header.size()));
    const std::uint16_t reserved = U16(Header.data()), type = U16(Header.data() + 2);
    const std::uint16_t count = U16(Header.data() + 4);
    if (reserved != 0) Fail("the header's reserved field is %u, not 0", reserved);
    if (type != 1) Fail("the header's type is %u%s, not 1 (an icon)", type, type == 2 ? " (a cursor)" : "");
    if (count == 0) Fail("the directory has no entries");
    return count;
}

namespace {
TIconFileEntry EntryAt(std::span<const std::uint8_t> Data, int Index) {
    return ReadEntry(Data.data() + IconHeaderSize + std::size_t(Index) * IconEntrySize);
}

struct TDirectoryCheck {
    int Count = 0;
    std::uint64_t Extent = 0;
};

// The header, the directory's length and every entry's placement, read straight from the bytes so
// that a check allocates nothing; returns the entry count and the extent.
TDirectoryCheck CheckDirectory(std::span<const std::uint8_t> Data) {
    const int count = ReadIconHeader(Data);
    const std::uint64_t dirEnd = IconHeaderSize + std::uint64_t(count) * IconEntrySize;
    if (dirEnd > Data.size())
        Fail("the directory of %d %s runs past the end (%llu bytes)", count, count == 1 ? "entry" : "entries",
             ULL(Data.size()));
    TDirectoryCheck check{count, dirEnd};
    for (int i = 0; i < count; ++i) {
        const TImagePlace place = PlaceAt(Data, i);
        CheckPlacement(place, i + 1, dirEnd);
        check.Extent = std::max<std::uint64_t>(check.Extent, std::uint64_t(place.Offset) + place.Size);
    }
    return check;
}
} // namespace

TIconFileInfo ReadIconDirectory(std::span<const std::uint8_t> Data) {
    const TDirectoryCheck check = CheckDirectory(Data);
    TIconFileInfo info;
    info.Extent = check.Extent;
    info.Entries.reserve(std::size_t(check.Count));
    for (int i = 0; i < check.Count; ++i) info.Entries.push_back(EntryAt(Data, i));
    return info;
}

void CheckIconExtent(const TIconFileInfo& Info, std::uint64_t Available) {
    for (std::size_t i = 0; i < Info.Entries.size(); ++i) {
        const TIconFileEntry& e = Info.Entries[i];
        CheckEntryExtent({e.BytesInRes, e.ImageOffset}, int(i) + 1, Available);
    }
}

namespace {
// What ParseIconFile checks, in its order (the directory, every image against the bytes there are,
// then each image), handing each entry's number and image shape to Keep; returns the extent.
template <class F> std::uint64_t WalkIconFile(std::span<const std::uint8_t> Data, F&& Keep) {
    const TDirectoryCheck check = CheckDirectory(Data);
    for (int i = 0; i < check.Count; ++i) CheckEntryExtent(PlaceAt(Data, i), i + 1, Data.size());
    for (int i = 0; i < check.Count; ++i) Keep(i, ParseImage(PlaceAt(Data, i), i + 1, Data));
    return check.Extent;
}
} // namespace

TIconFileInfo ParseIconFile(std::span<const std::uint8_t> Data) {
    TIconFileInfo info;
    info.Extent = WalkIconFile(Data, [&](int Index, const TImageShape& Shape) {
        info.Entries.push_back(Shaped(EntryAt(Data, Index), Shape));
    });
    return info;
}

TIconFileSummary CheckIconFile(std::span<const std::uint8_t> Data) {
    TIconFileSummary summary;
    summary.Extent = WalkIconFile(Data, [&](int Index, const TImageShape& Shape) {
        if (Index == 0) summary.First = Shaped(EntryAt(Data, 0), Shape);
    });
    return summary;
}
