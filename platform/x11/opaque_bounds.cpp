/*
 * Scans each row inward from both ends to its outermost fully opaque pixels and unites these
 * spans, starting from a null rectangle.
 */
#include "platform/x11/opaque_bounds.h"

namespace platform::x11 {

namespace {

constexpr std::uint32_t kFullAlpha = 0xFF;
constexpr int kAlphaShift = 24;

} // namespace

QRect opaqueBounds(const std::uint32_t* pixels, int width, int height)
{
    QRect bounds;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * width;
        int first = 0;
        while (first < width && (row[first] >> kAlphaShift) != kFullAlpha)
            ++first;
        if (first == width)
            continue;
        int last = width - 1;
        // Stops at first at the latest, so it needs no bound of its own.
        while ((row[last] >> kAlphaShift) != kFullAlpha)
            --last;
        bounds |= QRect(first, y, last - first + 1, 1);
    }
    return bounds;
}

} // namespace platform::x11
