// Points and rectangles in pixels; a rectangle's right and bottom are exclusive.
#pragma once
#include <cstdint>

// Plain pixel geometry compared member by member, with rectangles built from either four edges or
// a corner and a size.
struct TPoint {
    std::int32_t X = 0, Y = 0;
    bool operator==(const TPoint&) const = default;
};

struct TRect {
    std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    // Left 10 and Right 15 give 5; swapped edges give a negative width.
    std::int32_t Width() const { return Right - Left; }
    std::int32_t Height() const { return Bottom - Top; }
    // A rectangle of zero or negative width or height contains no point.
    bool Contains(TPoint P) const { return P.X >= Left && P.X < Right && P.Y >= Top && P.Y < Bottom; }
    bool operator==(const TRect&) const = default;
};

inline TRect Rect(std::int32_t Left, std::int32_t Top, std::int32_t Right, std::int32_t Bottom) {
    return {Left, Top, Right, Bottom};
}
inline TRect Bounds(std::int32_t Left, std::int32_t Top, std::int32_t Width, std::int32_t Height) {
    return {Left, Top, Left + Width, Top + Height};
}
