/*
 * Draws every picture of the sample promotion pack in code and gathers them, with its font, texts
 * and constants, into one pack. A small ARGB raster, Picture, paints shapes and dot-matrix text
 * and encodes itself as PNG. Scatter supplies repeatable jitter, so the pictures come out the same
 * on every run. promoPack combines the font, the interface images, the page pictures and each
 * language's texts, laid out by promoTexts. addPromoConstants, promoProperties and addPromoData
 * supply the strings, the key-value settings and the archive entry that go with the pack.
 */
#include "tools/sample_data/promo_data.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/formats/dot_font.h"
#include "tools/formats/png_file.h"

namespace sample_data {

namespace {

using formats::Bytes;

constexpr double kPi = 3.14159265358979323846;

// ---- a small raster for the pictures ----------------------------------------------------------------

struct Picture {
    // Width and height in pixels; px holds the rows one after another, index y * w + x, each pixel
    // 0xAARRGGBB as set() reads it.
    int w, h;
    std::vector<uint32_t> px;

    // The default fill of 0 leaves every pixel fully clear.
    Picture(int width, int height, uint32_t fill = 0) : w(width), h(height), px(std::size_t(width * height), fill) {}

    // Paints over what is there, by the colour's alpha.
    void set(int x, int y, uint32_t c) {
        // Points off the picture are dropped, so shapes may run past any edge.
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        uint32_t& d = px[std::size_t(y * w + x)];
        const uint32_t a = c >> 24;
        // An opaque colour, or any colour on a clear pixel, is copied as it is: a half-clear
        // colour on a clear pixel keeps its own alpha. A colour with alpha 0 leaves the pixel
        // alone. No call here ever makes a pixel clear.
        if (a == 0xFF || (d >> 24) == 0) {
            if (a != 0) d = c;
            return;
        }
        // Per channel, with alpha 0x80 (128), white over black gives 255 * 128 / 255 = 128.
        auto mix = [a](uint32_t s, uint32_t t) { return (s * a + t * (255 - a)) / 255; };
        // A blended pixel always comes out opaque.
        d = 0xFF000000u | mix(c >> 16 & 0xFF, d >> 16 & 0xFF) << 16 | mix(c >> 8 & 0xFF, d >> 8 & 0xFF) << 8 |
            mix(c & 0xFF, d & 0xFF);
    }
    void rect(int x, int y, int rw, int rh, uint32_t c) {
        for (int j = y; j < y + rh; ++j)
            for (int i = x; i < x + rw; ++i) set(i, j, c);
    }
    // Rows from colour a at the top to b at the bottom.
    void gradient(int x, int y, int rw, int rh, uint32_t a, uint32_t b) {
        for (int j = 0; j < rh; ++j) {
            // With rh 80, row 0 is colour a, row 79 is colour b and row 40 is about half of each;
            // a single row takes a.
            const double t = rh > 1 ? double(j) / (rh - 1) : 0;
            uint32_t c = 0xFF000000u;
            // Shifts 0, 8 and 16 cover blue, green and red; alpha stays 0xFF.
            for (int shift = 0; shift <= 16; shift += 8) {
                const double v = (a >> shift & 0xFF) * (1 - t) + (b >> shift & 0xFF) * t;
                c |= uint32_t(std::lround(v)) << shift;
            }
            rect(x, y + j, rw, 1, c);
        }
    }
    void disc(double cx, double cy, double r, uint32_t c) {
        // Scans the disc's bounding box one pixel wider on each side and tests each pixel's centre
        // against the radius.
        for (int j = int(cy - r) - 1; j <= int(cy + r) + 1; ++j)
            for (int i = int(cx - r) - 1; i <= int(cx + r) + 1; ++i)
                if ((i + 0.5 - cx) * (i + 0.5 - cx) + (j + 0.5 - cy) * (j + 0.5 - cy) <= r * r) set(i, j, c);
    }
    void ring(double cx, double cy, double r, double thickness, uint32_t c) {
        for (int j = int(cy - r) - 1; j <= int(cy + r) + 1; ++j)
            for (int i = int(cx - r) - 1; i <= int(cx + r) + 1; ++i) {
                // Only pixels whose centre lies between r - thickness and r are painted, so the
                // middle stays untouched.
                const double d = std::hypot(i + 0.5 - cx, j + 0.5 - cy);
                if (d <= r && d >= r - thickness) set(i, j, c);
            }
    }
    void roundRect(int x, int y, int rw, int rh, int radius, uint32_t c) {
        for (int j = y; j < y + rh; ++j)
            for (int i = x; i < x + rw; ++i) {
                // dx and dy measure how far a pixel lies past the inner square of a corner. With
                // radius 12 at (0, 0), pixel (0, 0) gives 144 + 144 > 144 and stays clear, while
                // pixel (4, 4) gives 64 + 64 and is painted.
                const int dx = std::max({x + radius - i, 0, i - (x + rw - 1 - radius)});
                const int dy = std::max({y + radius - j, 0, j - (y + rh - 1 - radius)});
                if (dx * dx + dy * dy <= radius * radius) set(i, j, c);
            }
    }
    // A filled triangle, by the signs of its edges.
    void triangle(double x0, double y0, double x1, double y1, double x2, double y2, uint32_t c) {
        // Bounding box of the three corners, widened by one so the inclusive loops cover the far
        // edges.
        const int left = int(std::min({x0, x1, x2})), right = int(std::max({x0, x1, x2})) + 1;
        const int top = int(std::min({y0, y1, y2})), bottom = int(std::max({y0, y1, y2})) + 1;
        auto edge = [](double ax, double ay, double bx, double by, double px_, double py) {
            return (bx - ax) * (py - ay) - (by - ay) * (px_ - ax);
        };
        for (int j = top; j <= bottom; ++j)
            for (int i = left; i <= right; ++i) {
                const double px_ = i + 0.5, py = j + 0.5;
                const double e0 = edge(x0, y0, x1, y1, px_, py), e1 = edge(x1, y1, x2, y2, px_, py),
                             e2 = edge(x2, y2, x0, y0, px_, py);
                // Accepting all three signs the same either way fills the triangle whichever way
                // round its corners are given.
                if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) set(i, j, c);
            }
    }
    // Text in the project's dot-matrix letters, each dot a solid square of `scale` pixels.
    void text(int x, int y, const std::string& s, int scale, uint32_t c) {
        // Letter k starts 6 * scale pixels after letter k - 1. Bit kDotFontColumns - 1 - col is
        // tested, so the row's highest bit is its leftmost dot.
        for (std::size_t k = 0; k < s.size(); ++k)
            for (int r = 0; r < formats::kDotFontRows; ++r)
                for (int col = 0; col < formats::kDotFontColumns; ++col)
                    if (formats::dotFontRow(s[k], r) >> (formats::kDotFontColumns - 1 - col) & 1)
                        rect(x + int(k) * 6 * scale + col * scale, y + r * scale, scale, scale, c);
    }
    // The same with a dark rim around every letter.
    void outlinedText(int x, int y, const std::string& s, int scale, uint32_t c, uint32_t rim) {
        // Nine rim copies at offsets of -2, 0 and 2 pixels, whatever the scale, then the ink on
        // top.
        for (int dy = -2; dy <= 2; dy += 2)
            for (int dx = -2; dx <= 2; dx += 2) text(x + dx, y + dy, s, scale, rim);
        text(x, y, s, scale, c);
    }
    // Every letter's 6 * scale advance, less one scale at the end, so "AB" at scale 5 is 55
    // pixels.
    static int textWidth(const std::string& s, int scale) { return int(s.size()) * 6 * scale - scale; }
    // A five-pointed star: ten corners, outer and inner in turn, each pair a triangle from the centre.
    void star(double cx, double cy, double r, uint32_t c) {
        for (int k = 0; k < 10; ++k) {
            // Angle 0 points right and y grows downwards, so -pi/2 puts the first outer corner
            // straight up; each step is 36 degrees.
            const double a0 = -kPi / 2 + k * kPi / 5, a1 = a0 + kPi / 5;
            // Inner corners lie at 0.45 of the outer radius, which sets how thin the points are.
            const double r0 = k % 2 == 0 ? r : r * 0.45, r1 = k % 2 == 0 ? r * 0.45 : r;
            triangle(cx, cy, cx + r0 * std::cos(a0), cy + r0 * std::sin(a0), cx + r1 * std::cos(a1),
                     cy + r1 * std::sin(a1), c);
        }
    }
    Bytes png() const { return formats::pngFile(w, h, px); }
};

// A cheap repeatable scatter for stars and sparks.
struct Scatter {
    uint32_t seed;
    double next() {
        // Linear congruential step with wrap-around in 32 bits; the same seed always gives the
        // same sequence.
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits over 2^24, a value in [0, 1).
        return double(seed >> 8) / double(1u << 24);
    }
};

// ---- the font ---------------------------------------------------------------------------------------

constexpr int kFontScale = 3;
constexpr int kCellWidth = formats::kDotFontColumns * kFontScale + 2;  // a pixel each side
constexpr int kCellHeight = formats::kDotFontRows * kFontScale + 4;    // two pixels above and below
constexpr int kFontColumns = 16;
constexpr int kFirstCode = 32, kLastCode = 95;  // space, punctuation, digits, A-Z

// The palette font: index 0 clear, index 1 the ink (white; the screen recolours it).
void buildFont(formats::PromoPack& p) {
    const int count = kLastCode - kFirstCode + 1;
    // Codes 32 to 95 are 64 cells, which make 4 rows of 16.
    const int rows = (count + kFontColumns - 1) / kFontColumns;
    const int w = kFontColumns * kCellWidth, h = rows * kCellHeight;
    std::vector<uint8_t> indices(std::size_t(w * h), 0);
    for (int code = kFirstCode; code <= kLastCode; ++code) {
        const int cell = code - kFirstCode;
        // Code 65 is cell 33, column 1 of row 2, so its cell starts at (kCellWidth, 2 *
        // kCellHeight).
        const int cx = cell % kFontColumns * kCellWidth, cy = cell / kFontColumns * kCellHeight;
        for (int r = 0; r < formats::kDotFontRows; ++r)
            for (int col = 0; col < formats::kDotFontColumns; ++col) {
                if ((formats::dotFontRow(code, r) >> (formats::kDotFontColumns - 1 - col) & 1) == 0) continue;
                for (int y = 0; y < kFontScale; ++y)
                    for (int x = 0; x < kFontScale; ++x)
                        indices[std::size_t((cy + 2 + r * kFontScale + y) * w + cx + 1 + col * kFontScale + x)] = 1;
            }
        // Each glyph records its code and its cell's position and size within the sheet.
        p.glyphs.push_back({code, cx, cy, kCellWidth, kCellHeight});
    }
    // Palette index 0 is fully clear and index 1 white, matching the values written into indices.
    p.font = formats::pngPaletteFile(w, h, {0x00000000u, 0xFFFFFFFFu}, indices);
    // The cells are wider than 255 pixels in all: 16-bit positions.
    p.wideGlyphs = true;
    p.maxCode = kLastCode;
}

// ---- interface images ---------------------------------------------------------------------------------

Bytes gem(uint32_t colour) {
    Picture p(24, 24);
    // Two triangles meeting on the vertical centre line make a diamond filling the 24 x 24 square.
    p.triangle(12, 1, 23, 12, 12, 23, colour);
    p.triangle(12, 1, 1, 12, 12, 23, colour);
    // A half-clear white triangle blends over the upper-right facet as a highlight.
    p.triangle(12, 4, 18, 12, 12, 12, 0x80FFFFFFu);
    return p.png();
}

// A page arrow pointing left or right: a chevron with a dark rim.
Bytes pageArrow(bool right, bool pressed) {
    Picture p(36, 72);
    const uint32_t rim = 0xFF3B1F0Au, fill = pressed ? 0xFFFFE08Au : 0xFFF59E0Bu;
    auto chevron = [&](double inset, uint32_t c) {
        // A larger inset pulls both the tip and the flat back towards the middle.
        const double tipX = right ? 34 - inset : 2 + inset, backX = right ? 2 + inset : 34 - inset;
        // Top and bottom corners move inwards 1.6 times as fast as the sides, keeping each inner
        // chevron within the rim.
        p.triangle(backX, 2 + inset * 1.6, tipX, 36, backX, 70 - inset * 1.6, c);
    };
    // Drawn largest first, so the fill leaves a 3-pixel rim and the pressed arrow gets a white
    // core.
    chevron(0, rim);
    chevron(3, fill);
    if (pressed) chevron(9, 0xFFFFFFFFu);
    return p.png();
}

// A return sign: a bar up from the right, then left into the arrow's head.
Bytes backIcon() {
    Picture p(36, 36);
    const uint32_t ink = 0xFFFFFFFFu;
    // Vertical bar on the right, a bar running left from its foot, then a head pointing left to x
    // = 2.
    p.rect(26, 6, 5, 16, ink);
    p.rect(12, 17, 19, 5, ink);
    p.triangle(2, 19.5, 14, 9, 14, 30, ink);
    return p.png();
}

Bytes linkIcon() {
    Picture p(24, 24);
    // Two overlapping rings, drawn with the same colour, side by side.
    p.ring(8, 12, 6, 2.5, 0xFF1E3A8Au);
    p.ring(16, 12, 6, 2.5, 0xFF1E3A8Au);
    return p.png();
}

// The header band above the pages: deep blue fading into violet, stars and a gold rule.
Bytes header() {
    Picture p(360, 44);
    p.roundRect(0, 0, 360, 40, 12, 0xFF1E3A8Au);
    // Only the band's opaque pixels are tinted, so its rounded corners stay clear. The violet's
    // alpha rises with x: 0 at x = 0, 100 at x = 180, 199 at the right edge.
    for (int x = 0; x < 360; ++x)
        for (int y = 0; y < 40; ++y)
            if ((p.px[std::size_t(y * 360 + x)] >> 24) != 0) p.set(x, y, 0x006D28D9u | uint32_t(x * 200 / 360) << 24);
    // The gold rule sits below the 40-pixel band, in rows 40 to 42 of the 44-pixel picture.
    p.rect(20, 40, 320, 3, 0xFFE0A526u);
    Scatter s{7};
    // Nine stars 37 pixels apart, each shifted and resized by the scatter.
    for (int k = 0; k < 9; ++k) p.star(30 + k * 37 + s.next() * 10, 12 + s.next() * 16, 5 + s.next() * 4, 0xFFFFE8A3u);
    return p.png();
}

Bytes moreIcon() {
    Picture p(48, 48);
    p.disc(24, 24, 22, 0xFF0E7490u);
    p.ring(24, 24, 22, 2, 0xFF67E8F9u);
    // Two white bars crossing at the centre form a plus sign.
    p.rect(21, 11, 6, 26, 0xFFFFFFFFu);
    p.rect(11, 21, 26, 6, 0xFFFFFFFFu);
    return p.png();
}

Bytes softKey(bool pressed) {
    Picture p(96, 48);
    // An outer rounded border with a darker or brighter inner face 3 pixels in.
    p.roundRect(0, 0, 96, 48, 12, pressed ? 0xFFB45309u : 0xFF334155u);
    p.roundRect(3, 3, 90, 42, 10, pressed ? 0xFFF59E0Bu : 0xFF1F2937u);
    return p.png();
}

std::vector<Bytes> interfaceImages() {
    // Each image's position in this list is its index in the pack.
    return {gem(0xFFE11D48u),         gem(0xFF16A34Au),        gem(0xFF2563EBu),         gem(0xFFF59E0Bu),
            pageArrow(false, true),   pageArrow(false, false), pageArrow(true, true),    pageArrow(true, false),
            backIcon(),               linkIcon(),              header(),                 moreIcon(),
            softKey(false),           softKey(true)};
}

// ---- page pictures -------------------------------------------------------------------------------

constexpr int kCoverWidth = 440, kCoverHeight = 230;

// Ember Run: a spark racing over a city of candles at dusk.
Bytes emberCover() {
    Picture p(kCoverWidth, kCoverHeight);
    p.gradient(0, 0, kCoverWidth, kCoverHeight, 0xFF3B0764u, 0xFFF97316u);
    Scatter s{11};
    // Buildings are placed left to right until x passes the width; the last may run off the edge,
    // where set() clips it.
    for (int x = 0, k = 0; x < kCoverWidth; ++k) {
        // Widths of 26 to 55 and heights of 50 to 159 pixels; each building is drawn 4 pixels
        // narrower, leaving a gap to its neighbour.
        const int w = 26 + int(s.next() * 30), h = 50 + int(s.next() * 110);
        p.rect(x, kCoverHeight - h, w - 4, h, 0xFFFDE68Au);
        p.rect(x, kCoverHeight - h, w - 4, 6, 0xFFFBBF24u);
        p.disc(x + (w - 4) / 2.0, kCoverHeight - h - 10, 6, 0xFFFB923Cu);
        p.disc(x + (w - 4) / 2.0, kCoverHeight - h - 8, 3, 0xFFFFF7EDu);
        x += w;
    }
    for (int k = 0; k < 40; ++k) {
        // Forty half-clear discs along a sine path, growing from radius 2 to nearly 8, form the
        // spark's trail.
        const double t = k / 40.0;
        p.disc(30 + t * 360, 40 + 50 * std::sin(t * 5), 2 + 6 * t, 0x80FFFFFFu);
    }
    p.star(400, 70, 18, 0xFFFFFFFFu);
    return p.png();
}

// Tide Keepers: a lighthouse over a night sea.
Bytes tidesCover() {
    Picture p(kCoverWidth, kCoverHeight);
    p.gradient(0, 0, kCoverWidth, 150, 0xFF0B1026u, 0xFF1E3A8Au);
    p.gradient(0, 150, kCoverWidth, 80, 0xFF0E7490u, 0xFF083344u);
    for (int band = 0; band < 5; ++band)
        for (int x = 0; x < kCoverWidth; ++x) {
            const int y = 160 + band * 14 + int(4 * std::sin(x / 18.0 + band));
            p.rect(x, y, 1, 3, 0xFF67E8F9u);
        }
    // These two triangles form the tower as a trapezoid, 30 pixels wide at y = 60 and 70 at y =
    // 180.
    p.triangle(300, 60, 330, 60, 350, 180, 0xFFF8FAFCu);
    p.triangle(300, 60, 280, 180, 350, 180, 0xFFF8FAFCu);
    for (int k = 0; k < 3; ++k) p.rect(284 + k * 2, 85 + k * 32, 62 - k * 4, 12, 0xFFDC2626u);
    p.rect(296, 40, 38, 22, 0xFFFDE047u);
    p.triangle(296, 40, 315, 22, 334, 40, 0xFFDC2626u);
    // A faint yellow beam from the lamp spreading towards the left edge.
    p.triangle(315, 50, 20, 10, 20, 90, 0x50FDE047u);
    Scatter s{5};
    // Thirty small stars limited to the upper-left sky, away from the lighthouse.
    for (int k = 0; k < 30; ++k) p.disc(s.next() * 250, s.next() * 120, 1.2, 0xFFFFFFFFu);
    return p.png();
}

// Orbit Garden: flowers on a small moon.
Bytes orbitCover() {
    Picture p(kCoverWidth, kCoverHeight, 0xFF020617u);
    Scatter s{3};
    for (int k = 0; k < 60; ++k) p.disc(s.next() * kCoverWidth, s.next() * kCoverHeight, 1 + s.next(), 0xFFE2E8F0u);
    p.ring(220, 150, 150, 3, 0x606366F1u);
    p.disc(220, 150, 95, 0xFF94A3B8u);
    p.disc(190, 120, 18, 0xFF64748Bu);
    p.disc(250, 175, 12, 0xFF64748Bu);
    const uint32_t petals[] = {0xFFF472B6u, 0xFFFACC15u, 0xFFA78BFAu, 0xFF34D399u, 0xFFFB7185u};
    for (int k = 0; k < 5; ++k) {
        // The five flowers sit 0.175 pi apart, from -0.85 pi to -0.15 pi, so all of them grow from
        // the moon's upper rim.
        const double a = -kPi * 0.85 + k * kPi * 0.175;
        const double x = 220 + 95 * std::cos(a), y = 150 + 95 * std::sin(a);
        const double tx = 220 + 125 * std::cos(a), ty = 150 + 125 * std::sin(a);
        // Each stem runs from the surface at radius 95 out to 125 as 21 overlapping small discs.
        for (int t = 0; t <= 20; ++t) p.disc(x + (tx - x) * t / 20, y + (ty - y) * t / 20, 1.5, 0xFF22C55Eu);
        // Six petals at 60-degree steps, 8 pixels from the flower's centre.
        for (int q = 0; q < 6; ++q) p.disc(tx + 8 * std::cos(q * kPi / 3), ty + 8 * std::sin(q * kPi / 3), 6, petals[k]);
        p.disc(tx, ty, 5, 0xFFFFFBEBu);
    }
    return p.png();
}

// The title page: three cards fanned out, one per game.
Bytes titlePagePicture() {
    Picture p(360, 200);
    const uint32_t colours[3][2] = {{0xFF3B0764u, 0xFFF97316u}, {0xFF0B1026u, 0xFF0E7490u}, {0xFF020617u, 0xFF6366F1u}};
    for (int k = 0; k < 3; ++k) {
        // Cards start at x = 30, 130 and 230; the middle card sits 22 pixels higher than the other
        // two.
        const int x = 30 + k * 100, y = 18 + (k == 1 ? 0 : 22);
        p.roundRect(x - 3, y - 3, 106, 146, 12, 0xFFFFFFFFu);
        p.roundRect(x, y, 100, 140, 10, colours[k][0]);
        // Only pixels holding exactly the card's base colour are tinted, which spares the white
        // border and everything outside the card.
        for (int j = 0; j < 140; ++j)
            for (int i = 0; i < 100; ++i)
                if (p.px[std::size_t((y + j) * 360 + x + i)] == colours[k][0])
                    p.set(x + i, y + j, (colours[k][1] & 0xFFFFFFu) | uint32_t(j * 200 / 140) << 24);
        p.star(x + 50, y + 60, 22, 0xFFFFF7EDu);
    }
    return p.png();
}

// Big letters with a dark rim: the per-language titles and the language image.
Bytes textPicture(const std::string& text, int scale, uint32_t ink) {
    // A 4-pixel margin on every side holds the rim's 2-pixel offsets.
    Picture p(Picture::textWidth(text, scale) + 8, formats::kDotFontRows * scale + 8);
    p.outlinedText(4, 4, text, scale, ink, 0xFF7C2D12u);
    return p.png();
}

// A row icon: a coloured tile with a simple sign.
Bytes rowIcon(uint32_t colour, int sign) {
    Picture p(48, 48);
    p.roundRect(2, 2, 44, 44, 10, colour);
    const uint32_t ink = 0xFFFFFFFFu;
    // Signs are taken modulo 6, so sign 6 draws a star again; case 5 falls to the default.
    switch (sign % 6) {
        case 0: p.star(24, 25, 15, ink); break;
        case 1: p.disc(24, 24, 12, ink); break;
        case 2: p.triangle(24, 9, 39, 37, 9, 37, ink); break;
        case 3: p.ring(24, 24, 14, 5, ink); break;
        case 4: p.rect(12, 12, 24, 24, ink); break;
        // Two triangles sharing the vertical line at x = 24 make a diamond.
        default: p.triangle(24, 8, 40, 24, 24, 40, ink); p.triangle(24, 8, 8, 24, 24, 40, ink); break;
    }
    return p.png();
}

// The image page: a frame with a clear window that the screen fills with its gradient.
Bytes imagePagePicture() {
    Picture p(480, 280);
    p.roundRect(0, 0, 480, 280, 24, 0xFF1E1B4Bu);
    p.roundRect(8, 8, 464, 264, 18, 0xFF312E81u);
    Scatter s{19};
    for (int k = 0; k < 24; ++k) p.star(20 + s.next() * 440, 18 + s.next() * 244, 3 + s.next() * 5, 0xFFFDE68Au);
    // Writes 0 directly, because set() cannot make a pixel clear; any stars that fell inside the
    // window are removed too.
    for (int y = 80; y < 200; ++y)
        for (int x = 90; x < 390; ++x) p.px[std::size_t(y * 480 + x)] = 0;
    p.rect(86, 76, 308, 4, 0xFFE0A526u);
    p.rect(86, 200, 308, 4, 0xFFE0A526u);
    return p.png();
}

Bytes lastPagePicture() {
    Picture p(300, 160);
    p.roundRect(0, 0, 300, 160, 20, 0xFF0F172Au);
    const uint32_t colours[] = {0xFFF97316u, 0xFF0E7490u, 0xFF6366F1u, 0xFF16A34Au, 0xFFE11D48u, 0xFFFACC15u};
    // Six tiles in three columns 90 pixels apart and two rows 66 pixels apart.
    for (int k = 0; k < 6; ++k) p.roundRect(20 + k % 3 * 90, 20 + k / 3 * 66, 80, 56, 10, colours[k]);
    return p.png();
}

// ---- texts -------------------------------------------------------------------------------------

const std::vector<std::string> kCatalogueNames = {"EMBER", "TIDES", "ORBIT"};
// The last entry, MORE, is the only one that gets no row icon in promoPack; the same holds for
// kList1.
const std::vector<std::string> kList0 = {"STARLIGHT", "MOSS", "PEBBLE", "COMET", "LANTERN", "HARBOR", "MAZE", "MORE"};
const std::vector<std::string> kList1 = {"CHESS", "SOLITAIRE", "ALL", "MORE"};

std::vector<std::string> englishTexts() {
    return promoTexts({"EMBER RUN\nRACE A SPARK ACROSS\nA CITY OF CANDLES", "TIDE KEEPERS\nKEEP THE LIGHT BURNING\nWHEN THE SEA RISES",
                       "ORBIT GARDEN\nGROW FLOWERS\nON A TINY MOON"},
                      "NEW WORLDS\nEVERY SEASON", "ALL OUR GAMES\nIN ONE PLACE", {"TOP PICKS", "CLASSICS", ""},
                      {"DOWNLOAD", "", "VISIT", "OK", "BACK", "DISCOVER", "SEE ALL", "", "", ""},
                      {"STARLIGHT RALLY", "MOSS AND STONE", "PEBBLE GOLF", "COMET CATCHER", "LANTERN WALK",
                       "HARBOR MASTER", "MAZE OF MIRRORS", "MORE GAMES", "CHESS GARDEN", "SOLITAIRE SEAS",
                       "ALL CLASSICS", "MORE GAMES"});
}

std::vector<std::string> germanTexts() {
    return promoTexts({"EMBER RUN\nJAGE EINEN FUNKEN\nDURCH DIE KERZENSTADT", "TIDE KEEPERS\nHALTE DAS LICHT WACH\nWENN DAS MEER STEIGT",
                       "ORBIT GARDEN\nPFLANZE BLUMEN\nAUF EINEM KLEINEN MOND"},
                      "NEUE WELTEN\nIN JEDER SAISON", "ALLE SPIELE\nAN EINEM ORT", {"UNSERE TIPPS", "KLASSIKER", ""},
                      {"LADEN", "", "BESUCHEN", "OK", "ZURUECK", "ENTDECKEN", "ALLE", "", "", ""},
                      {"STERNENRALLYE", "MOOS UND STEIN", "KIESELGOLF", "KOMETENFANG", "LATERNENWEG",
                       "HAFENMEISTER", "SPIEGELLABYRINTH", "MEHR SPIELE", "SCHACHGARTEN", "SOLITAER SEE",
                       "ALLE KLASSIKER", "MEHR SPIELE"});
}

}  // namespace

std::vector<std::string> promoTexts(const std::vector<std::string>& catalogueTexts, const std::string& imagePageText,
                                    const std::string& lastPageText, const std::vector<std::string>& headers,
                                    const std::vector<std::string>& labels, const std::vector<std::string>& rowTexts) {
    // For three catalogue texts n is 2 + 4 = 6; with none it is 4.
    const int n = std::max(int(catalogueTexts.size()) - 1, 0) + 4;
    // For 3 catalogue texts and 12 row texts this makes 6 + 14 + 12 + 1 = 33 slots, the last one
    // left empty.
    std::vector<std::string> texts(std::size_t(n + 14) + rowTexts.size() + 1);
    std::copy(catalogueTexts.begin(), catalogueTexts.end(), texts.begin());
    // With one or more catalogue texts, n - 3 is the slot just after them (index 3 for three);
    // slots n - 1 and n stay empty.
    texts[std::size_t(n - 3)] = imagePageText;
    texts[std::size_t(n - 2)] = lastPageText;
    // Headers fill slots n + 1 to n + 3 and labels slots n + 4 to n + 13; extra entries are
    // dropped and missing ones stay empty.
    std::copy_n(headers.begin(), std::min<std::size_t>(headers.size(), 3), texts.begin() + n + 1);
    std::copy_n(labels.begin(), std::min<std::size_t>(labels.size(), 10), texts.begin() + n + 4);
    // Row texts are not capped: all of them follow from n + 14.
    std::copy(rowTexts.begin(), rowTexts.end(), texts.begin() + n + 14);
    return texts;
}

formats::PromoPack promoPack(bool option) {
    formats::PromoPack p;
    p.label = "Veltrano sample promotion";
    p.languages = {"EN", "DE"};
    p.catalogueNames = kCatalogueNames;
    // The third list is present but has no entries.
    p.listNames = {kList0, kList1, {}};
    p.option = option;
    p.version = "PROMO PACK 2";
    // One text list per language, in the same order as languages.
    p.texts = {englishTexts(), germanTexts()};
    buildFont(p);
    p.interfaceImages = interfaceImages();
    p.catalogueImages = {emberCover(), tidesCover(), orbitCover()};
    p.titlePageImage = titlePagePicture();
    // One title picture per language, in the same order.
    p.titleImages = {textPicture("MORE GAMES", 5, 0xFFFACC15u), textPicture("MEHR SPIELE", 5, 0xFFFACC15u)};
    // Each icon after the first adds 0x180C00 to the red and green channels: k = 6 gives
    // 0xFFAD96D8, with no carry between channels.
    for (std::size_t k = 0; k + 1 < kList0.size(); ++k)
        p.listImages[0].push_back(rowIcon(0xFF1D4ED8u + uint32_t(k) * 0x180C00u, int(k)));
    // Signs 3 to 5 give the second list a ring, a square and a diamond.
    for (std::size_t k = 0; k + 1 < kList1.size(); ++k)
        p.listImages[1].push_back(rowIcon(0xFF7C3AEDu + uint32_t(k) * 0x201000u, int(k) + 3));
    p.imagePageImage = imagePagePicture();
    // Shown in place of the page's text for the second language.
    p.languageImage = textPicture("NEUE WELTEN", 4, 0xFFFFFFFFu);
    p.lastPageImage = lastPagePicture();
    return p;
}

void addPromoConstants(std::vector<std::string>& c) {
    // Grows the list to 108 entries when it is shorter and never shrinks it; entries below 44 are
    // left as they were.
    if (c.size() < 108) c.resize(108);
    // Entry 69 matches the version set in promoPack, entry 60 is the placeholder used in the
    // Promo-Link value, and the Promo- keys match those in promoProperties.
    const std::pair<int, const char*> texts[] = {
        {44, ")"},
        {45, "promo.bar"},  // a loose file of the data folder comes before the archive's entry
        {46, "IGP::showMessage(midlet "},
        {47, ", canvas "},
        {48, ", width "},
        {49, ", height "},
        {50, ", commands "},
        {51, "IGP: set up already"},
        {52, "IGP: set up, pages shown: "},
        {53, "IGP: no display, nothing set up"},
        {54, "DEL"},
        {55, "NO"},
        {56, "0"},
        {57, "="},
        {58, ";"},
        {59, "TITLE"},
        {60, "{ID}"},
        {61, "IGP: input queue full, an event was dropped"},
        {62, "&page="},
        {63, "&from=direct"},
        {64, "Promo-Extra"},
        {65, "ALL"},
        {66, "NEW"},
        {67, "PROMO"},
        {68, "IGP: no promotion pack"},
        {69, "PROMO PACK 2"},
        {70, "IGP: pack format "},
        {71, " is not one of "},
        {72, "Promo-Link"},
        {73, "lang="},
        {74, "Promo-Catalogue"},
        {75, "Promo-More"},
        {76, "Promo-Message"},
        {77, " PACK "},
        {78, "Promo-Title"},
        {79, "Promo-List-1"},
        {80, "Promo-List-2"},
        {81, "Promo-List-3"},
        {82, "IGP: no page has a link"},
        {83, "IGP: pages enabled: "},
        {84, "IGP::enter(loading text "},
        {85, ", language "},
        {86, " "},
        {87, "EN"},
        {88, "*"},
        {89, "Promo-Direct"},
        {90, "\n"},
        {91, "UTF-8"},
        {92, "DE"},
        {93, "FR"},
        {94, "lang="},
        {95, "VeltranoPromo"},
        {96, "IGP: opening "},
        {97, "PromoLink"},
        {98, "PromoMore"},
        {99, "PromoMessage"},
        {100, "PromoCatalogue"},
        {101, "PromoList1"},
        {102, "PromoList2"},
        {103, "PromoExtra"},
        {104, "Promo-Feature"},
        {105, "PromoFeature"},
        {106, "Promo-Seen"},
        {107, "PromoSeen"},
    };
    // Each listed index is overwritten with its string, whatever it held before.
    for (const auto& [n, text] : texts) c[std::size_t(n)] = text;
}

std::string promoProperties() {
    // One "Key: value" line each; catalogue and list values pair the names from kCatalogueNames
    // and the lists with ids, separated by "; ". The message's \\n is a backslash followed by n,
    // not a line break.
    return "Promo-Link: https://example.org/veltrano/games/{ID}?lang=EN\n"
           "Promo-Catalogue: EMBER=ember-run; TIDES=tide-keepers; ORBIT=orbit-garden\n"
           "Promo-Title: TITLE=https://example.org/veltrano/news?lang=EN\n"
           "Promo-List-1: STARLIGHT=starlight-rally; MOSS=moss-and-stone; PEBBLE=pebble-golf; COMET=comet-catcher; "
           "LANTERN=lantern-walk; HARBOR=harbor-master; MAZE=maze-of-mirrors\n"
           "Promo-List-2: CHESS=chess-garden; SOLITAIRE=solitaire-seas; ALL=1\n"
           "Promo-Extra: MORE=all\n"
           "Promo-More: https://example.org/veltrano/catalogue?lang=EN\n"
           "Promo-Feature: https://example.org/veltrano/seasons?lang=EN\n"
           "Promo-Message: New adventures every season\\nfind them on example.org\n";
}

// Encodes the default pack with formats::promoPack and stores it in the archive under
// kPromoPackName.
void addPromoData(formats::ArchiveWriter& archive) { archive.add(kPromoPackName, formats::promoPack(promoPack())); }

}  // namespace sample_data
