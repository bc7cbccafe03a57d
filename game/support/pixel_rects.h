// Rectangles in pixels (corner and size) and their overlap test, shared by the box tests of the
// actors and the HUD's frame rectangles.
#pragma once

#include <cstdint>

struct PixelRect {
    int32_t x = 0, y = 0, w = 0, h = 0;
};

// Edges inclusive: rectangles that touch overlap.
inline bool overlaps(const PixelRect& a, const PixelRect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}
inline bool overlaps(int32_t x, int32_t y, int32_t w, int32_t h, int32_t ox, int32_t oy, int32_t ow, int32_t oh) {
    return overlaps(PixelRect{x, y, w, h}, PixelRect{ox, oy, ow, oh});
}
