// Builds small, valid icon file images in memory, each filled with one colour.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "vcl/IconGraphic.h"
#include "vcl/Streams.h"

namespace testing_icons {

inline void Put16(std::vector<std::uint8_t>& b, unsigned v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
inline void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A square icon of Side pixels (up to 32), 32 bits per pixel, whose every pixel is the colour 0xAARRGGBB.
inline std::vector<std::uint8_t> SolidIconFile(std::uint32_t Argb, unsigned Side = 16) {
    const unsigned side = Side, pixels = side * side * 4, mask = side * 4;
    const std::uint32_t imageSize = 40 + pixels + mask;
    std::vector<std::uint8_t> b;
    Put16(b, 0); Put16(b, 1); Put16(b, 1);                        // directory: one icon
    b.insert(b.end(), {std::uint8_t(side), std::uint8_t(side), 0, 0});
    Put16(b, 1); Put16(b, 32); Put32(b, imageSize); Put32(b, 22);   // planes, bits, size, offset
    Put32(b, 40); Put32(b, side); Put32(b, side * 2);               // BITMAPINFOHEADER
    Put16(b, 1); Put16(b, 32); Put32(b, 0); Put32(b, pixels + mask);
    Put32(b, 0); Put32(b, 0); Put32(b, 0); Put32(b, 0);
    for (unsigned i = 0; i < side * side; ++i) Put32(b, Argb);
    b.insert(b.end(), mask, 0);                                      // AND mask: all opaque
    return b;
}

inline std::unique_ptr<TIcon> SolidIcon(std::uint32_t Argb, unsigned Side = 16) {
    auto bytes = SolidIconFile(Argb, Side);
    TReadOnlyMemoryStream s(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    auto icon = std::make_unique<TIcon>();
    icon->LoadFromStream(s);
    return icon;
}

} // namespace testing_icons
