#include "vcl/ImageScale.h"

#include <algorithm>
#include <stdexcept>

namespace {

struct TShare {
    int Source;       // the source pixel
    std::int64_t Of;  // its share of the target pixel, in units of 1/Target of a source pixel
};

// For each target pixel along one side, the source pixels it covers and by how much. Target pixel
// t covers [t*S, (t+1)*S) and source pixel s covers [s*T, (s+1)*T), both in units of 1/T of a
// source pixel, so every share is a whole number and a target pixel's shares add up to S.
std::vector<std::vector<TShare>> Shares(int SourceSide, int TargetSide) {
    const std::int64_t S = SourceSide, T = TargetSide;
    std::vector<std::vector<TShare>> shares(static_cast<std::size_t>(TargetSide));
    for (std::int64_t t = 0; t < T; ++t) {
        const std::int64_t from = t * S, to = (t + 1) * S;
        for (std::int64_t s = from / T; s * T < to; ++s) {
            const std::int64_t of = std::min(to, (s + 1) * T) - std::max(from, s * T);
            if (of > 0) shares[static_cast<std::size_t>(t)].push_back({static_cast<int>(s), of});
        }
    }
    return shares;
}

} // namespace

TPremultipliedImage ShrinkByArea(const TPremultipliedImage& Source, int Width, int Height) {
    if (Source.Width <= 0 || Source.Height <= 0 ||
        Source.Pixels.size() != std::size_t(Source.Width) * std::size_t(Source.Height))
        throw std::invalid_argument("ShrinkByArea: the pixels do not match the picture's size");
    if (Width < 1 || Height < 1 || Width > Source.Width || Height > Source.Height)
        throw std::invalid_argument("ShrinkByArea: the size asked for is not within the picture's");
    const auto across = Shares(Source.Width, Width), down = Shares(Source.Height, Height);
    const std::uint64_t whole = std::uint64_t(Source.Width) * std::uint64_t(Source.Height);
    TPremultipliedImage out{Width, Height, std::vector<std::uint32_t>(std::size_t(Width) * std::size_t(Height))};
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            std::uint64_t sum[4] = {0, 0, 0, 0};
            for (const TShare& row : down[static_cast<std::size_t>(y)])
                for (const TShare& column : across[static_cast<std::size_t>(x)]) {
                    const std::uint32_t p = Source.Pixels[std::size_t(row.Source) * std::size_t(Source.Width) +
                                                          std::size_t(column.Source)];
                    const auto weight = static_cast<std::uint64_t>(row.Of * column.Of);
                    for (int c = 0; c < 4; ++c) sum[c] += weight * ((p >> (8 * c)) & 0xFF);
                }
            std::uint32_t p = 0;
            for (int c = 0; c < 4; ++c) p |= static_cast<std::uint32_t>((sum[c] + whole / 2) / whole) << (8 * c);
            out.Pixels[std::size_t(y) * std::size_t(Width) + std::size_t(x)] = p;
        }
    return out;
}
