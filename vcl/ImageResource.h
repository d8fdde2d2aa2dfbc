// Reading one resource, or the exported names, of a library image (a Windows DLL) from its file's bytes, without mapping
// the file or running anything of it: how the package loader checks a package's information before
// it loads the package. Portable: the host's fuzzer reads any bytes through it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Reads Size bytes at Offset of the file into Out; false when they are not there.
using TReadBytes = std::function<bool(std::uint64_t Offset, std::size_t Size, std::vector<char>& Out)>;

enum class TImageResource {
    NoImage,     // the bytes are no library image (or one cut short in its headers)
    NotFound,    // an image without that resource
    Found,
    OutOfRange,  // the resource's entry points outside the file
};

// The data of the resource of numeric Type and Name (as the resource compiler stores names: in
// capitals) in its first language. Every offset read from the file is checked before it is used.
TImageResource ReadImageResource(const TReadBytes& Read, std::uint16_t Type, const std::u16string& Name,
                                 std::string& Data);

// Which of Names the image exports (Found[i] for Names[i]); NotFound for an image that exports
// nothing, OutOfRange when its name table, or a name compared, lies outside the export section.
// The name table is searched by halving, as the format keeps it in ascending byte order and the
// system's loader searches it: a name out of that order counts as not exported, as GetProcAddress
// would not find it either. Names are compared in place: no list of every export is built.
TImageResource FindImageExports(const TReadBytes& Read, const std::vector<std::string>& Names, std::vector<bool>& Found);

// The machine a library image is built for (its file header's Machine: 0x14C x86, 0x8664 x64);
// false when the bytes are no image.
bool ReadImageMachine(const TReadBytes& Read, std::uint16_t& Machine);
