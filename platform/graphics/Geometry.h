/*
 * Integer points, half-open rectangles and the rounding scale rule, all plain values whose
 * operations return new results. Sharing an edge is not overlapping, so adjacent rectangles never
 * both contain a point.
 */
#pragma once

#include <algorithm>

namespace corvane {

struct TPoint {
    int x = 0;
    int y = 0;
    bool operator==(const TPoint&) const = default;
};

// A rectangle with exclusive right and bottom edges; empty when right <= left or bottom <= top.
struct TRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static constexpr TRect FromSize(int x, int y, int width, int height) { return { x, y, x + width, y + height }; }
    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    constexpr bool Contains(TPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    constexpr TRect Inflated(int dx, int dy) const { return { left - dx, top - dy, right + dx, bottom + dy }; }
    constexpr TRect Offset(int dx, int dy) const { return { left + dx, top + dy, right + dx, bottom + dy }; }
    // Rectangles that do not overlap give a result with crossed or equal edges, not a zeroed one,
    // so test it with IsEmpty before using its width or height.
    constexpr TRect Intersect(const TRect& o) const
    {
        return { std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom) };
    }
    constexpr TRect Union(const TRect& o) const
    {
        // An empty side is skipped, since its coordinates would otherwise stretch the result, for
        // instance out to the origin for a default rectangle.
        if (IsEmpty())
            return o;
        if (o.IsEmpty())
            return *this;
        return { std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom) };
    }
    bool operator==(const TRect&) const = default;
};

// a * b / c rounded to nearest, in 64 bits; the scaling rule for places, sizes and font heights.
constexpr int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return 0;
    const long long p = static_cast<long long>(a) * b;
    const long long absP = p < 0 ? -p : p;
    const long long absC = c < 0 ? -static_cast<long long>(c) : c;
    // Adding half the divisor to magnitudes rounds halves away from zero: 11 * 16 / 13 gives (176
    // + 6) / 13 = 14, and -11 gives -14.
    const long long q = (absP + absC / 2) / absC;
    return static_cast<int>((p < 0) != (c < 0) ? -q : q);
}

} // namespace corvane
