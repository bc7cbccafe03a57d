/*
 * Draws into 16-bit canvases: rectangles, lines, round rectangles, elliptic arcs, triangles, image
 * regions under the eight transforms, ARGB integer arrays and byte masks. Each primitive bounds
 * the canvas clip by the canvas through clipOf, then clips every span, column or pixel against it.
 * Coordinates are held in 64 bits, so sums such as x + w cannot overflow. Horizontal runs go
 * through fillPixels, which picks memset, AVX or SSE2 stores. Image regions become a Walk of
 * destination steps, passed to row kernels chosen at compile time by source pixel type; kHasAvx is
 * the only shared state.
 */
#include "platform/graphics/pixels.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace mrc::gfx {

namespace {

// The clip, bounded by the target once more so that a careless caller cannot make a kernel write
// outside the pixels.
struct Clip {
    // The bounds are half-open: columns left..right - 1 and rows top..bottom - 1 are drawable.
    int32_t left, top, right, bottom;
    bool empty() const { return right <= left || bottom <= top; }
};

Clip clipOf(const Canvas& c) {
    // A canvas without pixels, without area, or with a pitch shorter than its width gets the empty
    // clip, so nothing is drawn. Otherwise the canvas clip is cut to 0..width and 0..height. Pitch
    // counts pixels, not bytes, as at shows.
    if (!c.pixels || c.width <= 0 || c.height <= 0 || c.pitch < c.width) return {0, 0, 0, 0};
    return {std::max(c.clipLeft, 0), std::max(c.clipTop, 0), std::min(c.clipRight, c.width),
            std::min(c.clipBottom, c.height)};
}

// Pitch counts uint16_t pixels; callers pass coordinates already inside the clip.
inline uint16_t* at(const Canvas& c, int64_t x, int64_t y) { return c.pixels + y * c.pitch + x; }

// A pixel of a line: alpha 0xFF stores, anything lower blends.
inline void plotLine(const Canvas& c, const Clip& k, int64_t x, int64_t y, uint16_t pixel, int32_t alpha) {
    if (x < k.left || x >= k.right || y < k.top || y >= k.bottom) return;
    uint16_t* p = at(c, x, y);
    *p = alpha == 0xFF ? pixel : blend565(*p, pixel, alpha);
}

// A one-pixel fillRect, as the shapes plot their points.
inline void plotFill(const Canvas& c, const Clip& k, int64_t x, int64_t y, uint16_t pixel) {
    if (x < k.left || x >= k.right || y < k.top || y >= k.bottom) return;
    *at(c, x, y) = pixel;
}

#if defined(__x86_64__) && defined(__GNUC__)
// 32-byte aligned stores where the processor has them, as memset itself uses.
__attribute__((target("avx"))) void fillPixelsAvx(uint16_t* d, std::size_t n, uint16_t pixel) {
    // Requires n >= 32, which fillPixels checks. The first unaligned store covers the pixels up to
    // the next 32-byte boundary. skip is then 1 to 16 pixels, 16 when d is already aligned; an
    // address ending in 0x06 gives (32 - 6) / 2 = 13.
    const __m256i v = _mm256_set1_epi16(static_cast<int16_t>(pixel));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), v);
    std::size_t skip = (32 - (reinterpret_cast<uintptr_t>(d) & 31)) / 2;  // whole pixels: d is 2-aligned
    d += skip;
    n -= skip;
    // Stores go in blocks of 64 pixels, then 16. After the skip at least 16 pixels remain, so the
    // final unaligned store, which ends exactly at the run's end, never starts before the run.
    for (; n >= 64; n -= 64, d += 64) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(d), v);
        _mm256_store_si256(reinterpret_cast<__m256i*>(d + 16), v);
        _mm256_store_si256(reinterpret_cast<__m256i*>(d + 32), v);
        _mm256_store_si256(reinterpret_cast<__m256i*>(d + 48), v);
    }
    for (; n >= 16; n -= 16, d += 16) _mm256_store_si256(reinterpret_cast<__m256i*>(d), v);
    if (n > 0) _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + n - 16), v);  // the tail, overlapping
}
const bool kHasAvx = [] {
    __builtin_cpu_init();  // static initialisers may run before the library's own
    return __builtin_cpu_supports("avx") != 0;
}();
#endif

// n copies of a pixel, at the speed of memset: aligned vector stores (a pixel of two equal bytes
// is memset itself).
inline void fillPixels(uint16_t* d, std::size_t n, uint16_t pixel) {
    // A pixel whose two bytes are equal, such as 0x0000 or 0xFFFF, is exactly memset of its low
    // byte.
    if ((pixel >> 8) == (pixel & 0xFF)) {
        std::memset(d, pixel & 0xFF, n * 2);
        return;
    }
#if defined(__x86_64__) && defined(__GNUC__)
    // The AVX path is taken only for 32 pixels or more, which its head skip and overlapping tail
    // store rely on.
    if (n >= 32 && kHasAvx) return fillPixelsAvx(d, n, pixel);
#endif
#if defined(__SSE2__)
    if (n >= 16) {
        // Scalar stores run up to the next 16-byte boundary, at most 7 pixels for a 2-aligned d,
        // leaving at least 9 for the vector loops.
        for (; reinterpret_cast<uintptr_t>(d) & 15; --n) *d++ = pixel;
        const __m128i v = _mm_set1_epi16(static_cast<int16_t>(pixel));
        for (; n >= 32; n -= 32, d += 32) {
            _mm_store_si128(reinterpret_cast<__m128i*>(d), v);
            _mm_store_si128(reinterpret_cast<__m128i*>(d + 8), v);
            _mm_store_si128(reinterpret_cast<__m128i*>(d + 16), v);
            _mm_store_si128(reinterpret_cast<__m128i*>(d + 24), v);
        }
        for (; n >= 8; n -= 8, d += 8) _mm_store_si128(reinterpret_cast<__m128i*>(d), v);
    }
#endif
    // This stores the remainder, or the whole run when no vector path applied.
    for (; n > 0; --n) *d++ = pixel;
}

inline void span(const Canvas& c, const Clip& k, int64_t x, int64_t y, int64_t w, uint16_t pixel) {
    if (y < k.top || y >= k.bottom) return;
    // A w of zero or less, or a run wholly outside the clip, leaves r <= l and draws nothing.
    int64_t l = std::max<int64_t>(x, k.left), r = std::min<int64_t>(x + w, k.right);
    if (r > l) fillPixels(at(c, l, y), std::size_t(r - l), pixel);
}

inline void column(const Canvas& c, const Clip& k, int64_t x, int64_t y, int64_t h, uint16_t pixel) {
    if (x < k.left || x >= k.right) return;
    // Rows are clipped to top..bottom; an h of zero or less draws nothing.
    int64_t t = std::max<int64_t>(y, k.top), b = std::min<int64_t>(y + h, k.bottom);
    for (int64_t row = t; row < b; ++row) *at(c, x, row) = pixel;
}

// Only an alpha byte of 0xFF counts; the filled shapes skip any other colour entirely.
inline bool opaque(uint32_t colour) { return (colour >> 24) == 0xFF; }

}  // namespace

// ---- primitives -------------------------------------------------------------------------------

void fillRect(const Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
    Clip k = clipOf(c);
    int64_t l = std::max<int64_t>(x, k.left), t = std::max<int64_t>(y, k.top);
    int64_t r = std::min<int64_t>(int64_t(x) + w, k.right), b = std::min<int64_t>(int64_t(y) + h, k.bottom);
    // A translucent colour draws nothing here, nor does a rectangle left with no width or height
    // after clipping.
    if (r - l < 1 || b - t < 1 || !opaque(colour)) return;
    uint16_t pixel = argbToRgb565(colour);
    // Whole rows of a store without padding are one run.
    if (l == 0 && r == c.pitch) {
        // r equals pitch only when the canvas width equals its pitch and the clip reaches the
        // right edge, so the rows are contiguous. For example, a 240-wide canvas with pitch 240,
        // filled on rows 10 to 19, is one run of 2400 pixels.
        fillPixels(at(c, 0, t), std::size_t((b - t) * c.pitch), pixel);
        return;
    }
    // Otherwise there is one run per row.
    for (int64_t row = t; row < b; ++row) fillPixels(at(c, l, row), std::size_t(r - l), pixel);
}

void drawLine(const Canvas& c, int32_t ix1, int32_t iy1, int32_t ix2, int32_t iy2, uint32_t colour) {
    Clip k = clipOf(c);
    if (k.empty()) return;
    // Products of two 32-bit spans need more than 64 bits.
    auto along = [](int64_t a1, int64_t a2, int64_t b1, int64_t b2, int64_t b) {
        // Interpolates a at coordinate b between (b1, a1) and (b2, a2), truncating toward zero.
        // Callers only use it for an edge the segment crosses, so b1 != b2.
        return a1 + static_cast<int64_t>(static_cast<__int128>(a2 - a1) * (b - b1) / (b2 - b1));
    };
    auto code = [&](int64_t x, int64_t y) {
        // The outcodes are 1 above the clip, 2 below, 4 right, 8 left; a point inside has 0.
        int out = 0;
        if (y < k.top) out |= 1;
        else if (y >= k.bottom) out |= 2;
        if (x >= k.right) out |= 4;
        else if (x < k.left) out |= 8;
        return out;
    };
    int64_t x1 = ix1, y1 = iy1, x2 = ix2, y2 = iy2;
    // Each pass moves one end point onto an edge; four passes settle any segment.
    for (int pass = 0;; ++pass) {
        int c1 = code(x1, y1), c2 = code(x2, y2);
        // Both ends inside: draw. A common bit: both ends lie beyond the same edge and nothing is
        // visible. The cap of eight passes ends the loop if an end point stays outside, and then
        // nothing is drawn.
        if ((c1 | c2) == 0) break;
        if ((c1 & c2) != 0 || pass == 8) return;
        // The end that is outside moves onto the last row or column inside the clip (bottom - 1,
        // right - 1), checking top and bottom before the sides.
        int out = c1 ? c1 : c2;
        int64_t x, y;
        if (out & 1) {
            y = k.top;
            x = along(x1, x2, y1, y2, y);
        } else if (out & 2) {
            y = k.bottom - 1;
            x = along(x1, x2, y1, y2, y);
        } else if (out & 4) {
            x = k.right - 1;
            y = along(y1, y2, x1, x2, x);
        } else {
            x = k.left;
            y = along(y1, y2, x1, x2, x);
        }
        if (out == c1) {
            x1 = x;
            y1 = y;
        } else {
            x2 = x;
            y2 = y;
        }
    }

    uint16_t pixel = argbToRgb565(colour);
    int32_t alpha = static_cast<int32_t>(colour >> 24);
    // Bresenham over the clipped end points: the major axis advances each step, and the minor axis
    // when err is positive. All major + 1 points are plotted, both ends included. For (0,0)-(4,2):
    // major 4, minor 2, err starts at 0, giving (0,0), (1,0), (2,1), (3,1), (4,2).
    int64_t dx = x2 > x1 ? x2 - x1 : x1 - x2, dy = y2 > y1 ? y2 - y1 : y1 - y2;
    int64_t sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
    bool steep = dy > dx;
    int64_t major = steep ? dy : dx, minor = steep ? dx : dy;
    int64_t err = 2 * minor - major;
    int64_t x = x1, y = y1;
    for (int64_t i = 0; i <= major; ++i) {
        plotLine(c, k, x, y, pixel, alpha);
        if (err > 0) {
            if (steep) x += sx;
            else y += sy;
            err -= 2 * major;
        }
        err += 2 * minor;
        if (steep) y += sy;
        else x += sx;
    }
}

void drawRect(const Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
    // The lines reach x + w and y + h inclusive, so the outline covers w + 1 by h + 1 pixels. Each
    // corner lies on two lines, so a translucent colour is blended there twice.
    drawLine(c, x, y, x + w, y, colour);
    drawLine(c, x, y, x, y + h, colour);
    drawLine(c, x + w, y, x + w, y + h, colour);
    drawLine(c, x, y + h, x + w, y + h, colour);
}

namespace {

// Radius of the round rectangles; bounded so that absurd arcs cannot keep the corner walk going
// for billions of steps.
int64_t cornerRadius(int32_t arcWidth) { return std::min<int64_t>(std::max(arcWidth - 2, 0) / 2, 1 << 16); }

// The midpoint circle walk: calls step(px, py) for the first octant, from (0, r) on.
template <class Step>
void circleWalk(int64_t r, Step step) {
    // The integer midpoint decision d has increments for an east step (dE) and a south-east step
    // (dSE). The walk stops once px reaches py, the 45-degree point; r = 0 calls step(0, 0) once.
    int64_t px = 0, py = r, d = 1 - r, dE = 3, dSE = 5 - 2 * r;
    step(px, py);
    while (py > px) {
        if (d < 0) {
            d += dE;
            dE += 2;
            dSE += 2;
        } else {
            d += dSE;
            dE += 2;
            dSE += 4;
            --py;
        }
        ++px;
        step(px, py);
    }
}

}  // namespace

void drawRoundRect(const Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, int32_t arcWidth, uint32_t colour) {
    Clip k = clipOf(c);
    // Only opaque colours and boxes of at least one pixel are drawn; the box spans x..x + w - 1
    // and y..y + h - 1.
    if (k.empty() || !opaque(colour) || w < 1 || h < 1) return;
    uint16_t pixel = argbToRgb565(colour);
    int64_t r = cornerRadius(arcWidth);
    int64_t left = x, top = y, right = int64_t(x) + w - 1, bottom = int64_t(y) + h - 1;
    // The straight edges stop r pixels short of each corner. When 2r exceeds a side, its length
    // goes negative and span or column draws nothing.
    span(c, k, left + r, top, right - left + 1 - 2 * r, pixel);
    span(c, k, left + r, bottom, right - left + 1 - 2 * r, pixel);
    column(c, k, left, top + r, bottom - top + 1 - 2 * r, pixel);
    column(c, k, right, top + r, bottom - top + 1 - 2 * r, pixel);
    // The arc centres sit r pixels in from the box's edges. Each first-octant point (px, py) is
    // mirrored into the two octants of each of the four corners.
    int64_t cxL = left + r, cxR = right - r, cyT = top + r, cyB = bottom - r;
    circleWalk(r, [&](int64_t px, int64_t py) {
        plotFill(c, k, cxR + px, cyT - py, pixel);
        plotFill(c, k, cxR + py, cyT - px, pixel);
        plotFill(c, k, cxL - px, cyT - py, pixel);
        plotFill(c, k, cxL - py, cyT - px, pixel);
        plotFill(c, k, cxL - px, cyB + py, pixel);
        plotFill(c, k, cxL - py, cyB + px, pixel);
        plotFill(c, k, cxR + px, cyB + py, pixel);
        plotFill(c, k, cxR + py, cyB + px, pixel);
    });
}

void fillRoundRect(const Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, int32_t arcWidth, uint32_t colour) {
    Clip k = clipOf(c);
    if (k.empty() || !opaque(colour) || w < 1 || h < 1) return;
    uint16_t pixel = argbToRgb565(colour);
    int64_t r = cornerRadius(arcWidth);
    // The corner centres sit r pixels inside the box, as in drawRoundRect.
    int64_t cxL = int64_t(x) + r, cxR = int64_t(x) + w - 1 - r, cyT = int64_t(y) + r, cyB = int64_t(y) + h - 1 - r;
    // Each step outlines the rectangle through its corner points; the outlines nest and fill
    // the band between the inner rectangle and the rounded edge.
    auto outline = [&](int64_t hx, int64_t hy) {
        int64_t l = cxL - hx, r2 = cxR + hx, t = cyT - hy, b = cyB + hy;
        span(c, k, l, t, r2 - l + 1, pixel);
        span(c, k, l, b, r2 - l + 1, pixel);
        column(c, k, l, t, b - t + 1, pixel);
        column(c, k, r2, t, b - t + 1, pixel);
    };
    // Outlining with (px, py) and with (py, px) covers both octants of every corner.
    circleWalk(r, [&](int64_t px, int64_t py) {
        outline(px, py);
        outline(py, px);
    });
    // The inner band, rows y + r to y + h - r - 1 and columns x + r to x + w - r - 1, is filled
    // row by row. The loop starts and ends inside the clip, so rows outside it are never visited.
    int64_t top = int64_t(y) + r, bottom = std::min<int64_t>(int64_t(y) + h - r, k.bottom);
    for (int64_t row = std::max<int64_t>(top, k.top); row < bottom; ++row)
        span(c, k, int64_t(x) + r, row, int64_t(w) - 2 * r, pixel);
}

uint32_t arcQuadrants(int32_t start, int32_t arcAngle) {
    auto normal = [](int64_t v) {
        // Angles above 360 map into 1..360, keeping 360 itself: 361 gives 1, 720 gives 360.
        // Negative angles map there too: -90 gives 270, -360 gives 360.
        if (v > 360) v = (v - 1) % 360 + 1;
        if (v < 0) v = v % 360 + 360;
        return v;
    };
    int64_t s = normal(start);
    // The end is normalised from the normalised start, so e lies in 0..360; an arc that wraps past
    // 360 ends at a small angle.
    int64_t e = normal(s + arcAngle);
    uint32_t endMask = 0;
    // Bit 1 stands for 0-90 degrees, 2 for 90-180, 4 for 180-270, 8 for 270-360. endMask sets a
    // bit when e reaches that quadrant's end; startMask sets it when s is at or before its start.
    // Only quadrants the range covers whole survive the and. Start 0, angle 180 gives 3; start 45,
    // angle 180 gives 2; start 270, angle 180 ends at 90 and gives 0.
    if (e >= 90) endMask = 1;
    if (e >= 180) endMask = 3;
    if (e >= 270) endMask = 7;
    if (e == 360) endMask = 15;
    uint32_t startMask = (s == 0 ? 1u : 0u) | (s < 91 ? 2u : 0u) | (s < 181 ? 4u : 0u) | (s < 271 ? 8u : 0u);
    return startMask & endMask;
}

namespace {

// Radii beyond this are no screen's ellipse; refusing them keeps the walk short and its
// products inside 64 bits.
constexpr int64_t kMaxRadius = 1 << 14;

// The midpoint ellipse walk over one quadrant: step(px, py) from (0, b) to (a, 0).
template <class Step>
void ellipseWalk(int64_t a, int64_t b, Step step) {
    // With a and b at most kMaxRadius (2^14), a2 * b2 is at most 2^56, and the largest terms, such
    // as 4 * a2 * b2, stay near 2^58.
    int64_t a2 = a * a, b2 = b * b;
    int64_t px = 0, py = b;
    int64_t d = 4 * b2 - 4 * a2 * b + a2;  // four times the midpoint decision
    step(px, py);
    // Region one: px advances each step while the curve is flatter than 45 degrees (b2 * px < a2 *
    // py); py drops when the decision is non-negative.
    while (b2 * px < a2 * py) {
        ++px;
        if (d < 0) {
            d += 4 * (2 * b2 * px + b2);
        } else {
            --py;
            d += 4 * (2 * b2 * px + b2 - 2 * a2 * py);
        }
        step(px, py);
    }
    // Region two starts a fresh decision at the current point, scaled by four like the first. It
    // steps py down to 0, advancing px when the decision is not positive. With a = 0, region one
    // is skipped and the walk is a vertical run from (0, b) to (0, 0).
    d = b2 * (2 * px + 1) * (2 * px + 1) + 4 * a2 * (py - 1) * (py - 1) - 4 * a2 * b2;
    while (py > 0) {
        --py;
        if (d > 0) {
            d += 4 * (a2 - 2 * a2 * py);
        } else {
            ++px;
            d += 4 * (2 * b2 * px - 2 * a2 * py + a2);
        }
        step(px, py);
    }
}

template <class Plot>
void arc(const Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, int32_t start, int32_t arcAngle,
         uint32_t colour, Plot plot) {
    Clip k = clipOf(c);
    // Negative sizes draw nothing; zero sizes still draw a line or a point.
    if (k.empty() || !opaque(colour) || w < 0 || h < 0) return;
    // Radii are halved by truncation and the centre is x + a, y + b. So w = 4 and w = 5 both give
    // a = 2, an ellipse five pixels wide from x to x + 4.
    int64_t a = w / 2, b = h / 2;
    if (a > kMaxRadius || b > kMaxRadius) return;
    uint32_t quadrants = arcQuadrants(start, arcAngle);
    if (quadrants == 0) return;
    int64_t cx = int64_t(x) + a, cy = int64_t(y) + b;
    uint16_t pixel = argbToRgb565(colour);
    ellipseWalk(a, b, [&](int64_t px, int64_t py) { plot(k, quadrants, cx, cy, px, py, pixel); });
}

}  // namespace

void drawArc(const Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, int32_t start, int32_t arcAngle,
             uint32_t colour) {
    arc(c, x, y, w, h, start, arcAngle, colour,
        [&](const Clip& k, uint32_t q, int64_t cx, int64_t cy, int64_t px, int64_t py, uint16_t pixel) {
            // The arcQuadrants bits pick the mirror image: 1 right-up, 2 left-up, 4 left-down, 8
            // right-down, with y growing downwards.
            if (q & 1) plotFill(c, k, cx + px, cy - py, pixel);
            if (q & 2) plotFill(c, k, cx - px, cy - py, pixel);
            if (q & 4) plotFill(c, k, cx - px, cy + py, pixel);
            if (q & 8) plotFill(c, k, cx + px, cy + py, pixel);
        });
}

void fillArc(const Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, int32_t start, int32_t arcAngle,
             uint32_t colour) {
    arc(c, x, y, w, h, start, arcAngle, colour,
        [&](const Clip& k, uint32_t q, int64_t cx, int64_t cy, int64_t px, int64_t py, uint16_t pixel) {
            // Each quadrant fills px + 1 pixels from the centre column out to the walk point; rows
            // met again by later steps are simply filled again.
            if (q & 1) span(c, k, cx, cy - py, px + 1, pixel);
            if (q & 2) span(c, k, cx - px, cy - py, px + 1, pixel);
            if (q & 4) span(c, k, cx - px, cy + py, px + 1, pixel);
            if (q & 8) span(c, k, cx, cy + py, px + 1, pixel);
        });
}

void fillTriangle(const Canvas& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                  uint32_t colour) {
    Clip k = clipOf(c);
    if (k.empty() || !opaque(colour)) return;
    // The vertices are sorted by y, ties keeping their order; x positions are carried in 24.8
    // fixed point.
    std::array<int64_t, 2> v[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
    std::stable_sort(std::begin(v), std::end(v), [](const auto& a, const auto& b) { return a[1] < b[1]; });
    // Inverse slope, in 1/256 pixel per row, truncated toward zero; a horizontal edge gets 0.
    auto slope = [](int64_t dx, int64_t dy) -> int64_t { return dy == 0 ? 0 : (dx * 256) / dy; };
    int64_t s13 = slope(v[2][0] - v[0][0], v[2][1] - v[0][1]);
    int64_t s12 = slope(v[1][0] - v[0][0], v[1][1] - v[0][1]);
    int64_t s23 = slope(v[2][0] - v[1][0], v[2][1] - v[1][1]);
    uint16_t pixel = argbToRgb565(colour);
    auto rows = [&](int64_t first, int64_t last, int64_t xa, int64_t sa, int64_t xb, int64_t sb) {
        // Rows above the clip only advance the edges.
        int64_t from = std::max<int64_t>(first, k.top), to = std::min<int64_t>(last, k.bottom - 1);
        if (from > first) {
            xa += sa * (from - first);
            xb += sb * (from - first);
        }
        // Each row fills from the left edge up to, but not including, the right edge's pixel.
        for (int64_t row = from; row <= to; ++row) {
            int64_t l = std::min(xa, xb) >> 8, r = std::max(xa, xb) >> 8;
            span(c, k, l, row, r - l, pixel);
            xa += sa;
            xb += sb;
        }
    };
    int64_t xa = v[0][0] * 256;
    // Upper half: rows v0.y to v1.y - 1, between the long edge v0-v2 and the edge v0-v1, both
    // starting at v0's x. It is empty when v0 and v1 share a row.
    rows(v[0][1], v[1][1] - 1, xa, s13, xa, s12);
    // Lower half: rows v1.y to v2.y, between the long edge continued to row v1.y and the edge
    // v1-v2 from v1's x. For (0,0), (10,0), (0,10), the upper half is empty; row 0 spans x 0..9,
    // each row is one pixel narrower, and row 10 has width 0.
    rows(v[1][1], v[2][1], xa + s13 * (v[1][1] - v[0][1]), s13, v[1][0] * 256, s23);
}

// ---- images -------------------------------------------------------------------------------------

void anchorOffset(int32_t anchor, int32_t w, int32_t h, int32_t& dx, int32_t& dy) {
    // kHCenter wins over kRight and kVCenter over kBottom. Halves truncate, so w = 5 centred gives
    // dx = -2.
    dx = (anchor & kHCenter) ? -(w / 2) : (anchor & kRight) ? -w : 0;
    dy = (anchor & kVCenter) ? -(h / 2) : (anchor & kBottom) ? -h : 0;
}

namespace {

// Which destination cut (left, right, top, bottom) removes each source edge (left, right, top,
// bottom) under a transform: the inverse of the walk in the transform table.
constexpr int kCutOfSourceEdge[8][4] = {
    {0, 1, 2, 3},  // NONE: source left = destination left ...
    {0, 1, 3, 2},  // MIRROR_ROT180: rows upside down
    {1, 0, 2, 3},  // MIRROR
    {1, 0, 3, 2},  // ROT180
    {2, 3, 0, 1},  // MIRROR_ROT270: source columns run down, rows right
    {2, 3, 1, 0},  // ROT90: rows run left
    {3, 2, 0, 1},  // ROT270: columns run up
    {3, 2, 1, 0},  // MIRROR_ROT90
};

// One row of a blit, by source type; `d` and `s` advance together.
template <int Type>
inline uint16_t combine(uint16_t s, uint16_t d) {
    // The per-pixel result by source type: a plain copy, a copy unless the pixel is kColorKey, or
    // a blend by the ARGB4444 alpha.
    if constexpr (Type == kRgb565) {
        return s;
    } else if constexpr (Type == kRgb565Keyed) {
        return s == kColorKey ? d : s;
    } else {
        // The alpha nibble times 17 spans 0..255 (15 × 17 = 255). The colour nibbles widen to
        // 5-6-5 by shifts of one, two and one bit. So 0x8F00 becomes red 30, green 0, blue 0
        // (0xF000), blended at alpha 136.
        int32_t a = (s >> 12) * 17;
        uint16_t src = static_cast<uint16_t>(((s >> 7) & 0x1E) << 11 | ((s >> 2) & 0x3C) << 5 | ((s << 1) & 0x1E));
        return blend565(d, src, a);
    }
}

#if defined(__SSE2__)
template <int Type>
inline __m128i combine8(__m128i s, __m128i d) {
    if constexpr (Type == kRgb565) {
        return s;
    } else if constexpr (Type == kRgb565Keyed) {
        // Lanes equal to the key keep the destination; the others take the source.
        __m128i key = _mm_cmpeq_epi16(s, _mm_set1_epi16(static_cast<int16_t>(kColorKey)));
        return _mm_or_si128(_mm_and_si128(key, d), _mm_andnot_si128(key, s));
    } else {
        const __m128i m1e = _mm_set1_epi16(0x1E), m3c = _mm_set1_epi16(0x3C), m3f = _mm_set1_epi16(0x3F),
                      m1f = _mm_set1_epi16(0x1F);
        // Unpacks as combine does, eight lanes at a time. Each channel moves toward the source by
        // (source - destination) * alpha >> 8; the arithmetic shift keeps a negative difference's
        // sign.
        __m128i a = _mm_mullo_epi16(_mm_srli_epi16(s, 12), _mm_set1_epi16(17));
        __m128i sr = _mm_and_si128(_mm_srli_epi16(s, 7), m1e);
        __m128i sg = _mm_and_si128(_mm_srli_epi16(s, 2), m3c);
        __m128i sb = _mm_and_si128(_mm_slli_epi16(s, 1), m1e);
        __m128i dr = _mm_srli_epi16(d, 11);
        __m128i dg = _mm_and_si128(_mm_srli_epi16(d, 5), m3f);
        __m128i db = _mm_and_si128(d, m1f);
        // Channel differences times a stay within 16 bits (63 × 255), so 16-bit lanes suffice.
        dr = _mm_add_epi16(dr, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(sr, dr), a), 8));
        dg = _mm_add_epi16(dg, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(sg, dg), a), 8));
        db = _mm_add_epi16(db, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(sb, db), a), 8));
        return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(dr, 11), _mm_slli_epi16(dg, 5)), db);
    }
}

// True when the eight source pixels leave the destination as it is.
template <int Type>
inline bool invisible8(__m128i s) {
    if constexpr (Type == kRgb565) {
        return false;
    } else if constexpr (Type == kRgb565Keyed) {
        // When all eight pixels equal the key, the destination is neither read nor written.
        return _mm_movemask_epi8(_mm_cmpeq_epi16(s, _mm_set1_epi16(static_cast<int16_t>(kColorKey)))) == 0xFFFF;
    } else {
        // True when all eight alpha nibbles are zero.
        return _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_srli_epi16(s, 12), _mm_setzero_si128())) == 0xFFFF;
    }
}

inline __m128i reverse8(__m128i v) {
    // Reverses the lanes within each 64-bit half, then swaps the halves, so lane j receives lane 7
    // - j.
    v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
    v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
    return _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2));
}
#endif

// d[i] from s[i], i < n.
template <int Type>
void rowForward(uint16_t* d, const uint16_t* s, int32_t n) {
    if constexpr (Type == kRgb565) {
        // Rows of one image may overlap; others are copied with memcpy, which the address
        // sanitizer's runtime leaves to the C library while its memmove copies byte by byte.
        const auto from = reinterpret_cast<uintptr_t>(s), to = reinterpret_cast<uintptr_t>(d);
        const std::size_t bytes = std::size_t(n) * 2;
        if (to + bytes <= from || from + bytes <= to) std::memcpy(d, s, bytes);
        else std::memmove(d, s, bytes);
        return;
    }
    int32_t i = 0;
#if defined(__SSE2__)
    // Works eight pixels per vector step, skipping wholly invisible groups; the scalar loop
    // finishes the rest.
    for (; i + 8 <= n; i += 8) {
        __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        if (invisible8<Type>(sv)) continue;
        __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), combine8<Type>(sv, dv));
    }
#endif
    for (; i < n; ++i) d[i] = combine<Type>(s[i], d[i]);
}

// d[i] from s[-i], i < n: a mirrored row written left to right.
template <int Type>
void rowReversed(uint16_t* d, const uint16_t* s, int32_t n) {
    int32_t i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= n; i += 8) {
        // Loads s[-i-7] to s[-i] and reverses them, so lane j holds s[-i-j], as the scalar loop
        // reads.
        __m128i sv = reverse8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s - i - 7)));
        if (invisible8<Type>(sv)) continue;
        __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), combine8<Type>(sv, dv));
    }
#endif
    for (; i < n; ++i) d[i] = combine<Type>(s[-i], d[i]);
}

// The walk of one blit: destination of source pixel (0, 0), steps per source pixel and row.
struct Walk {
    // dst is where the region's source pixel (0, 0) lands. du and dv are destination steps in
    // pixels per source column and per source row, srcPitch the source row step in pixels, and w,
    // h the region size in source pixels.
    uint16_t* dst;
    std::ptrdiff_t du, dv;
    const uint16_t* src;
    std::ptrdiff_t srcPitch;
    int32_t w, h;
};

template <int Type>
void blit(const Walk& k) {
    const uint16_t* s = k.src;
    uint16_t* d = k.dst;
    // A du of ±1 keeps source rows as destination rows, as in transforms 0 to 3.
    if (k.du == 1) {
        for (int32_t v = 0; v < k.h; ++v, s += k.srcPitch, d += k.dv) rowForward<Type>(d, s, k.w);
    } else if (k.du == -1) {
        // Walk the destination row left to right and the source row backwards.
        for (int32_t v = 0; v < k.h; ++v, s += k.srcPitch, d += k.dv)
            rowReversed<Type>(d - (k.w - 1), s + (k.w - 1), k.w);
    } else {
        // Turned a quarter: a source column lands on a destination row. Gather the column, then
        // combine it along the row with the row kernels.
        constexpr int32_t kChunk = 256;
        // A 256-pixel stack buffer; taller regions are done in chunks of up to 256 source rows.
        uint16_t column[kChunk];
        for (int32_t u = 0; u < k.w; ++u) {
            for (int32_t v0 = 0; v0 < k.h; v0 += kChunk) {
                int32_t n = std::min(kChunk, k.h - v0);
                const uint16_t* sp = s + std::ptrdiff_t(v0) * k.srcPitch + u;
                for (int32_t i = 0; i < n; ++i, sp += k.srcPitch) column[i] = *sp;
                // This is where the chunk's first pixel lands. A dv of ±1 makes the chunk a
                // destination row, written left to right from its leftmost pixel when dv is -1.
                uint16_t* row = d + u * k.du + v0 * k.dv;
                if (k.dv == 1) rowForward<Type>(row, column, n);
                else rowReversed<Type>(row - (n - 1), column + (n - 1), n);
            }
        }
    }
}

}  // namespace

uint32_t drawRegion(const Canvas& c, const Source* source, int32_t xSrc, int32_t ySrc, int32_t w, int32_t h,
                    int32_t transform, int32_t x, int32_t y, int32_t anchor) {
    // Returns a mask of kCheck flags; 0 means drawn in full, or nothing visible. Some flags still
    // draw: an unknown transform draws as none, and a region beyond the source draws the part the
    // source has.
    uint32_t failed = 0;
    bool knownTransform = transform >= 0 && transform <= 7;
    int t = knownTransform ? transform : 0;
    // Transforms 4 to 7 turn the image a quarter, swapping width and height in the destination.
    bool swap = t >= 4;

    // The destination box, anchored.
    int64_t dw = swap ? h : w, dh = swap ? w : h;
    int32_t ax, ay;
    anchorOffset(anchor, static_cast<int32_t>(dw), static_cast<int32_t>(dh), ax, ay);
    int64_t dx = int64_t(x) + ax, dy = int64_t(y) + ay;

    // Clip it; each cut of the destination removes the source edge that lands there.
    Clip k = clipOf(c);
    // How far the box sticks out past each clip side (left, right, top, bottom), or 0. With no
    // transform, dx = -3 and a clip from 0 give cut[0] = 3: the source starts 3 columns in and is
    // 3 narrower.
    int64_t cut[4] = {std::max<int64_t>(0, k.left - dx), std::max<int64_t>(0, dx + dw - k.right),
                      std::max<int64_t>(0, k.top - dy), std::max<int64_t>(0, dy + dh - k.bottom)};
    const int* edge = kCutOfSourceEdge[t];
    int64_t sx = xSrc + cut[edge[0]], sw = int64_t(w) - cut[edge[0]] - cut[edge[1]];
    int64_t sy = ySrc + cut[edge[2]], sh = int64_t(h) - cut[edge[2]] - cut[edge[3]];
    dx += cut[0];
    dy += cut[2];
    dw -= cut[0] + cut[1];
    dh -= cut[2] + cut[3];
    // Nothing visible returns 0 before any check, even with a null source.
    if (sw < 1 || sh < 1 || k.empty()) return 0;

    if (!source || !source->pixels) failed |= kCheckSource;
    int64_t srcW = source ? source->width : 0, srcH = source ? source->height : 0;
    if (sx < 0 || sx + sw > srcW) failed |= kCheckXSrc;
    if (sy < 0 || sy + sh > srcH) failed |= kCheckYSrc;
    if (!knownTransform) failed |= kCheckTransform;
    // Without a source nothing further can be checked or drawn.
    if (failed & kCheckSource) return failed;
    int32_t type = source->pixelType;
    // An unknown source pixel type stops here, with the flags gathered so far.
    if (type < kRgb565 || type > kArgb4444) return failed | kCheckPixelType;

    if (failed & (kCheckXSrc | kCheckYSrc)) {
        // Read only what the source has: cut the region to it, and the destination with it.
        int64_t srcCut[4] = {std::max<int64_t>(0, -sx), std::max<int64_t>(0, sx + sw - srcW),
                             std::max<int64_t>(0, -sy), std::max<int64_t>(0, sy + sh - srcH)};
        // A region wholly outside the source stops here with its flags.
        if (srcCut[0] + srcCut[1] >= sw || srcCut[2] + srcCut[3] >= sh) return failed;
        int64_t destCut[4] = {0, 0, 0, 0};
        // Source edges map back to destination sides through the same table. Under ROT90, a cut on
        // the source's left removes destination rows from the top.
        for (int e = 0; e < 4; ++e) destCut[edge[e]] = srcCut[e];
        sx += srcCut[0];
        sw -= srcCut[0] + srcCut[1];
        sy += srcCut[2];
        sh -= srcCut[2] + srcCut[3];
        dx += destCut[0];
        dy += destCut[2];
        dw -= destCut[0] + destCut[1];
        dh -= destCut[2] + destCut[3];
    }

    // Destination of source pixel (0, 0) and the steps, from the transform table.
    std::ptrdiff_t pitch = c.pitch;
    int64_t ox = 0, oy = 0;
    // ox and oy place source pixel (0, 0) inside the clipped box; du and dv follow the transform.
    // ROT90 puts it at the top right, each source row running down the box (du = pitch),
    // successive rows moving left (dv = -1).
    std::ptrdiff_t du = 1, dv = pitch;
    switch (t) {
        case kTransNone: break;
        case kTransMirrorRot180: oy = dh - 1; dv = -pitch; break;
        case kTransMirror: ox = dw - 1; du = -1; break;
        case kTransRot180: ox = dw - 1; oy = dh - 1; du = -1; dv = -pitch; break;
        case kTransMirrorRot270: du = pitch; dv = 1; break;
        case kTransRot90: ox = dw - 1; du = pitch; dv = -1; break;
        case kTransRot270: oy = dh - 1; du = -pitch; dv = 1; break;
        case kTransMirrorRot90: ox = dw - 1; oy = dh - 1; du = -pitch; dv = -1; break;
    }
    // The source pointer is offset to the clipped region; its pitch is in pixels.
    Walk walk{at(c, dx + ox, dy + oy), du, dv, source->pixels + sy * source->pitch + sx, source->pitch,
              static_cast<int32_t>(sw), static_cast<int32_t>(sh)};
    switch (type) {
        case kRgb565: blit<kRgb565>(walk); break;
        case kRgb565Keyed: blit<kRgb565Keyed>(walk); break;
        default: blit<kArgb4444>(walk); break;
    }
    return failed;
}

bool drawRGB(const Canvas& c, const int32_t* rgb, int32_t length, int32_t offset, int32_t scanLength, int32_t x,
             int32_t y, int32_t w, int32_t h, bool processAlpha) {
    Clip k = clipOf(c);
    int64_t l = std::max<int64_t>(x, k.left), t = std::max<int64_t>(y, k.top);
    int64_t r = std::min<int64_t>(int64_t(x) + w, k.right), b = std::min<int64_t>(int64_t(y) + h, k.bottom);
    // Nothing visible returns true without looking at rgb.
    if (r - l < 1 || b - t < 1) return true;
    int64_t cols = r - l, rows = b - t;
    // first indexes the first visible pixel and last the start of the last visible row; scanLength
    // may be negative, hence min and max. With offset 0, scanLength 10, x = -2, y = 0, w = 10, h =
    // 3 on a wide canvas: first 2, last 22, 8 columns, so length must be at least 30.
    int64_t first = int64_t(offset) + (t - y) * scanLength + (l - x);
    int64_t last = first + (rows - 1) * scanLength;
    if (!rgb || std::min(first, last) < 0 || std::max(first, last) + cols > length) return false;

    for (int64_t row = 0; row < rows; ++row) {
        // Each int32_t is read as ARGB with alpha in the top byte.
        const uint32_t* s = reinterpret_cast<const uint32_t*>(rgb + first + row * scanLength);
        uint16_t* d = at(c, l, t + row);
        // An ARGB4444 canvas takes the converted pixel as it is, whether or not processAlpha is
        // set.
        if (c.pixelType == kArgb4444) {
            for (int64_t i = 0; i < cols; ++i) d[i] = argbToArgb4444(s[i]);
        } else if (processAlpha) {
            // Alpha 0 leaves the pixel, 0xFF stores it, and anything between blends.
            for (int64_t i = 0; i < cols; ++i) {
                uint32_t a = s[i] >> 24;
                if (a == 0xFF) d[i] = argbToRgb565(s[i]);
                else if (a != 0) d[i] = blend565(d[i], argbToRgb565(s[i]), static_cast<int32_t>(a));
            }
        } else {
            // Alpha is ignored and every pixel is stored.
            for (int64_t i = 0; i < cols; ++i) d[i] = argbToRgb565(s[i]);
        }
    }
    return true;
}

void copyMask(const Canvas& c, const uint8_t* mask, int32_t w, int32_t h, int32_t x, int32_t y, uint16_t pixel) {
    // Clips to the canvas bounds only, not to its clip. The mask is w × h bytes, one per pixel,
    // row by row.
    if (!c.pixels || !mask || w < 1 || h < 1) return;
    int64_t l = std::max<int64_t>(x, 0), t = std::max<int64_t>(y, 0);
    int64_t r = std::min<int64_t>(int64_t(x) + w, c.width), b = std::min<int64_t>(int64_t(y) + h, c.height);
    for (int64_t row = t; row < b; ++row) {
        const uint8_t* m = mask + (row - y) * w + (l - x);
        uint16_t* d = at(c, l, row);
        // Non-zero mask bytes store the pixel; zero bytes leave the canvas as it is.
        for (int64_t i = 0; i < r - l; ++i)
            if (m[i]) d[i] = pixel;
    }
}

bool containsColorKey(const uint16_t* pixels, int32_t width, int32_t height, int32_t pitch) {
    if (!pixels) return false;
    // Scans width pixels of each row, stepping pitch pixels between rows, and is true at the first
    // kColorKey found.
    for (int32_t y = 0; y < height; ++y) {
        const uint16_t* row = pixels + std::ptrdiff_t(y) * pitch;
        if (std::find(row, row + width, kColorKey) != row + width) return true;
    }
    return false;
}

}  // namespace mrc::gfx
