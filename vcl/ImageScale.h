// Shrinking a picture of premultiplied pixels with an area filter: what an icon without an image
// of the size asked for is made from (its nearest larger image), so that edges and thin lines keep
// their weight instead of being dropped or doubled by pixel picking.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

// A picture of Width x Height pixels 0xAARRGGBB, its colour premultiplied by its alpha, rows top down.
struct TPremultipliedImage {
    int Width = 0, Height = 0;
    std::vector<std::uint32_t> Pixels;
};

// The picture at Width x Height (each at least 1 and at most the source's): every pixel is the mean
// of the source area it covers, a partly covered source pixel counted by its share, each channel
// rounded to the nearest value. A size equal to the source's gives the source unchanged. Raises
// std::invalid_argument for a size outside those limits or pixels that do not match the size.
TPremultipliedImage ShrinkByArea(const TPremultipliedImage& Source, int Width, int Height);
