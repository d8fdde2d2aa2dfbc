// The Windows icon file (.ico): its directory and the images it points at, read and checked
// without trusting a single field. Portable: no Windows header.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

enum class TIconImageKind { ikBitmap, ikPng };
using enum TIconImageKind;

// One directory entry, with the size and depth the image itself declares (the directory's own
// width, height and bit count are often 0 or wrong in files found in the wild).
struct TIconFileEntry {
    std::uint8_t DirWidth = 0, DirHeight = 0, ColorCount = 0;  // as the directory says; 0 is 256
    std::uint16_t Planes = 0, DirBitCount = 0;
    std::uint32_t BytesInRes = 0;
    std::uint32_t ImageOffset = 0;
    TIconImageKind Kind = ikBitmap;
    int Width = 0, Height = 0;  // of the icon, from the image (a bitmap's height is half its own)
    int BitCount = 0;           // of the image; 32 for a PNG
};

struct TIconFileInfo {
    std::vector<TIconFileEntry> Entries;
    std::uint64_t Extent = 0;  // the end of the furthest image: how many bytes the file image takes
};

inline constexpr std::size_t IconHeaderSize = 6;
inline constexpr std::size_t IconEntrySize = 16;

// Checks the 6-byte header and returns how many directory entries follow it.
int ReadIconHeader(std::span<const std::uint8_t> Header);

// Reads header and directory (Data holds at least those) and works out the extent; the images are
// not looked at, so this is what a reader needs before it knows how many bytes to take.
TIconFileInfo ReadIconDirectory(std::span<const std::uint8_t> Data);

// Raises for the first entry whose image does not fit in Available bytes from the file's start.
void CheckIconExtent(const TIconFileInfo& Info, std::uint64_t Available);

// Checks the whole file image: directory, every image inside Data, each image's header. Raises
// EInvalidGraphic naming the entry (counted from 1) and what is wrong with it.
TIconFileInfo ParseIconFile(std::span<const std::uint8_t> Data);

// The same checks without keeping the directory: the first entry and the extent, for a reader that
// needs no more.
struct TIconFileSummary {
    TIconFileEntry First;
    std::uint64_t Extent = 0;
};
TIconFileSummary CheckIconFile(std::span<const std::uint8_t> Data);
