/*
 * Implements a MIDP Graphics drawing context over an Image target. Each call shifts its
 * coordinates by the translation, builds a gfx::Canvas from the target's 16-bit pixels carrying
 * this context's clip, and passes the work to a gfx routine in the current colour. The clip is
 * stored in target pixel coordinates, already translated and bounded to the target by boundClip,
 * so every primitive sees the same clip. Bad arguments or an unusable target are reported through
 * reportError with a short tag, and the drawing is skipped. Text is measured and rendered by the
 * system FontEngine into a byte mask, which is then copied onto the target.
 */
#include "platform/lcdui/graphics.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/graphics/font_engine.h"
#include "platform/lcdui/image.h"
#include "runtime/core/runtime_access.h"
#include "runtime/lang/string.h"
#include "runtime/lang/throwable.h"

namespace gfx = mrc::gfx;

using mrc::reportError;

// Allocates the object and runs the Graphics constructor on it. When mrc::newObject gives null,
// that null is returned and no constructor runs.
javax_microedition_lcdui_Graphics* javax_microedition_lcdui_Graphics::newGraphics(
    javax_microedition_lcdui_Image* image) {
    auto* g = mrc::newObject<javax_microedition_lcdui_Graphics>();
    if (g) g->Graphics(image);
    return g;
}

// Starts with colour 0 and no translation. The clip covers the whole target, or is an empty 0×0
// clip when there is no target.
void javax_microedition_lcdui_Graphics::Graphics(javax_microedition_lcdui_Image* image) {
    target = image;
    colour = 0;
    translateX = translateY = 0;
    clipLeft = clipTop = 0;
    clipRight = isNull(image) ? 0 : image->width;
    clipBottom = isNull(image) ? 0 : image->height;
}

// Packs the components as opaque ARGB: r=0x12, g=0x34, b=0x56 gives 0xFF123456. A component
// outside 0..255 is reported with its own tag, and the packing still runs.
void javax_microedition_lcdui_Graphics::setColorRGB(int32_t r, int32_t g, int32_t b) {
    if (r < 0 || r > 255) reportError("setColor r");
    if (g < 0 || g > 255) reportError("setColor g");
    if (b < 0 || b > 255) reportError("setColor b");
    colour = 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// Stores a clip given in target coordinates. Left and top are clamped to 0..INT32_MAX; right and
// bottom are cut to the target's width and height, then narrowed to int32. Right can end up below
// left, for example after setClip with a negative width, which leaves an empty clip. The int64
// parameters let coordinate plus translation plus size be compared whole before narrowing.
void javax_microedition_lcdui_Graphics::boundClip(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    int64_t w = isNull(target) ? 0 : target->width, h = isNull(target) ? 0 : target->height;
    clipLeft = static_cast<int32_t>(std::clamp<int64_t>(left, 0, INT32_MAX));
    clipTop = static_cast<int32_t>(std::clamp<int64_t>(top, 0, INT32_MAX));
    clipRight = static_cast<int32_t>(std::clamp<int64_t>(std::min(right, w), INT32_MIN, INT32_MAX));
    clipBottom = static_cast<int32_t>(std::clamp<int64_t>(std::min(bottom, h), INT32_MIN, INT32_MAX));
}

// Replaces the clip with the translated rectangle, bounded to the target. The old clip plays no
// part.
void javax_microedition_lcdui_Graphics::setClip(int32_t x, int32_t y, int32_t w, int32_t h) {
    int64_t left = int64_t(x) + translateX, top = int64_t(y) + translateY;
    boundClip(left, top, left + w, top + h);
}

// Intersects the translated rectangle with the current clip. For example, clip 0,0–100,100 with
// clipRect(50,-10,100,30) gives 50,0–100,20.
void javax_microedition_lcdui_Graphics::clipRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    int64_t left = int64_t(x) + translateX, top = int64_t(y) + translateY;
    boundClip(std::max<int64_t>(left, clipLeft), std::max<int64_t>(top, clipTop),
              std::min<int64_t>(left + w, clipRight), std::min<int64_t>(top + h, clipBottom));
}

// Fills out from the target's pixels, then overwrites its clip with this context's clip. False
// means nothing should be drawn. A null target is reported as NullPointer. A target without a
// usable 16-bit store is reported only when its pixel type lies outside kRgb565..kArgb4444.
bool javax_microedition_lcdui_Graphics::canvas(gfx::Canvas& out) {
    if (isNull(target)) {
        reportError("NullPointer");
        return false;
    }
    if (!target->canvas(out)) {
        if (target->pixelType < gfx::kRgb565 || target->pixelType > gfx::kArgb4444) reportError("m_pixelType");
        return false;
    }
    out.clipLeft = clipLeft;
    out.clipTop = clipTop;
    out.clipRight = clipRight;
    out.clipBottom = clipBottom;
    return true;
}

// ---- primitives -----------------------------------------------------------------------------------

void javax_microedition_lcdui_Graphics::fillRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    // Each primitive follows this pattern. A fresh canvas is built per call, so the current clip
    // and target store are picked up. The translated coordinates and the current colour then go to
    // the gfx routine, with the clip carried in the canvas.
    gfx::Canvas c;
    if (canvas(c)) gfx::fillRect(c, x + translateX, y + translateY, w, h, colour);
}

void javax_microedition_lcdui_Graphics::drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    gfx::Canvas c;
    if (canvas(c)) gfx::drawLine(c, x1 + translateX, y1 + translateY, x2 + translateX, y2 + translateY, colour);
}

void javax_microedition_lcdui_Graphics::drawRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    gfx::Canvas c;
    if (canvas(c)) gfx::drawRect(c, x + translateX, y + translateY, w, h, colour);
}

// The arc height parameter is unnamed and unused; gfx::drawRoundRect receives only arcWidth.
void javax_microedition_lcdui_Graphics::drawRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t arcWidth,
                                                      int32_t) {
    gfx::Canvas c;
    if (canvas(c)) gfx::drawRoundRect(c, x + translateX, y + translateY, w, h, arcWidth, colour);
}

void javax_microedition_lcdui_Graphics::fillRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t arcWidth,
                                                      int32_t) {
    gfx::Canvas c;
    if (canvas(c)) gfx::fillRoundRect(c, x + translateX, y + translateY, w, h, arcWidth, colour);
}

void javax_microedition_lcdui_Graphics::drawArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t startAngle,
                                                int32_t arcAngle) {
    gfx::Canvas c;
    if (canvas(c)) gfx::drawArc(c, x + translateX, y + translateY, w, h, startAngle, arcAngle, colour);
}

void javax_microedition_lcdui_Graphics::fillArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t startAngle,
                                                int32_t arcAngle) {
    gfx::Canvas c;
    if (canvas(c)) gfx::fillArc(c, x + translateX, y + translateY, w, h, startAngle, arcAngle, colour);
}

// All three vertices are shifted by the translation.
void javax_microedition_lcdui_Graphics::fillTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                                                     int32_t y3) {
    gfx::Canvas c;
    if (canvas(c))
        gfx::fillTriangle(c, x1 + translateX, y1 + translateY, x2 + translateX, y2 + translateY, x3 + translateX,
                          y3 + translateY, colour);
}

// ---- images -------------------------------------------------------------------------------------

void javax_microedition_lcdui_Graphics::drawImage(javax_microedition_lcdui_Image* image, int32_t x, int32_t y,
                                                  int32_t anchor) {
    // A null image is reported with the same tag drawRegion uses for a missing source, and nothing
    // is drawn.
    if (isNull(image)) {
        reportError("drawRegion pSrc");
        return;
    }
    // The whole image is drawn as a region with no transform.
    drawRegion(image, 0, 0, image->width, image->height, gfx::kTransNone, x, y, anchor);
}

void javax_microedition_lcdui_Graphics::drawRegion(javax_microedition_lcdui_Image* src, int32_t xSrc, int32_t ySrc,
                                                   int32_t w, int32_t h, int32_t transform, int32_t x, int32_t y,
                                                   int32_t anchor) {
    gfx::Canvas c;
    if (!canvas(c)) return;
    gfx::Source source;
    // For a null src the source stays default-constructed, and a null pointer is passed instead.
    if (!isNull(src)) source = src->source();
    uint32_t failed = gfx::drawRegion(c, isNull(src) ? nullptr : &source, xSrc, ySrc, w, h, transform,
                                      x + translateX, y + translateY, anchor);
    // gfx::drawRegion returns a bit set of failed checks. Each set bit is reported with its own
    // tag, so one call can report several. For example, kCheckXSrc | kCheckYSrc reports both the
    // x_src and y_src tags.
    static const struct {
        uint32_t bit;
        const char* tag;
    } kTags[] = {{gfx::kCheckSource, "drawRegion pSrc"},
                 {gfx::kCheckXSrc, "drawRegion x_src"},
                 {gfx::kCheckYSrc, "drawRegion y_src"},
                 {gfx::kCheckTransform, "drawRegion transform"},
                 {gfx::kCheckPixelType, "m_pixelType"}};
    for (const auto& t : kTags)
        if (failed & t.bit) reportError(t.tag);
}

void javax_microedition_lcdui_Graphics::drawRGB(IntArray* rgb, int32_t offset, int32_t scanLength, int32_t x,
                                                int32_t y, int32_t w, int32_t h, bool processAlpha) {
    if (isNull(rgb)) {
        reportError("drawRGB rgbData");
        return;
    }
    gfx::Canvas c;
    if (!canvas(c)) return;
    // gfx::drawRGB receives the array length together with offset and scanLength. A false result
    // becomes a Java exception rather than a reportError tag.
    if (!gfx::drawRGB(c, rgb->elements(), rgb->length, offset, scanLength, x + translateX, y + translateY, w, h,
                      processAlpha))
        mrc::raise(mrc::kClass_java_lang_ArrayIndexOutOfBoundsException);
}

// ---- text -----------------------------------------------------------------------------------------

void javax_microedition_lcdui_Graphics::drawString(String* s, int32_t x, int32_t y, int32_t anchor) {
    if (isNull(s)) {
        reportError("NullPointer");
        return;
    }
    // Draws the whole string; count() is its length in UTF-16 units.
    paintText(s->chars, s->count(), x, y, anchor);
}

void javax_microedition_lcdui_Graphics::drawSubstring(String* s, int32_t offset, int32_t length, int32_t x,
                                                      int32_t y, int32_t anchor) {
    if (isNull(s)) {
        reportError("NullPointer");
        return;
    }
    // A range outside the string is dropped silently, with no report. The int64 sum rejects offset
    // 10 with length INT32_MAX instead of letting it wrap.
    if (offset < 0 || length < 0 || int64_t(offset) + length > s->count()) return;
    paintText(s->chars + offset, length, x, y, anchor);
}

void javax_microedition_lcdui_Graphics::drawChar(char16_t ch, int32_t x, int32_t y, int32_t anchor) {
    // The single char is passed by address as a one-unit text; paintText copies it before using
    // it.
    paintText(&ch, 1, x, y, anchor);
}

void javax_microedition_lcdui_Graphics::drawChars(CharArray* chars, int32_t offset, int32_t length, int32_t x,
                                                  int32_t y, int32_t anchor) {
    if (isNull(chars)) {
        reportError("NullPointer");
        return;
    }
    // Same range rule as drawSubstring, against the array length.
    if (offset < 0 || length < 0 || int64_t(offset) + length > chars->length) return;
    paintText(chars->elements() + offset, length, x, y, anchor);
}

void javax_microedition_lcdui_Graphics::paintText(const char16_t* text, int32_t count, int32_t x, int32_t y,
                                                  int32_t anchor) {
    // Empty or negative counts draw nothing, and so does a missing system font.
    if (!text || count <= 0) return;
    gfx::FontEngine* font = gfx::FontEngine::system();
    if (!font) return;
    // The text first: nothing below allocates on the managed heaps, but a copy costs little.
    std::u16string chars(text, text + count);
    // The mask is one font height tall and as wide as the measured width of all count units.
    int32_t w = font->measure(chars.data(), count), h = font->height();
    if (w <= 0 || h <= 0) return;
    // Anchor 0 is taken as top-left.
    if (anchor == 0) anchor = gfx::kTop | gfx::kLeft;
    // Horizontal bits are tested in the order left, right, centre. With x=100 and w=41, kRight
    // gives left 59 and kHCenter gives 100-20=80. When no horizontal bit is set, left is 0 rather
    // than x.
    int64_t left = (anchor & gfx::kLeft) ? x : (anchor & gfx::kRight) ? int64_t(x) - w
                   : (anchor & gfx::kHCenter) ? int64_t(x) - w / 2 : 0;
    // Vertical bits are tested in the order kTop, kBottom, kBaseline. kBottom gives y - h.
    // kBaseline lifts the text by the font's ascent so that y lies on the baseline. When no
    // vertical bit is set, top is 0.
    int64_t top = (anchor & gfx::kTop) ? y : (anchor & gfx::kBottom) ? int64_t(y) - h
                  : (anchor & gfx::kBaseline) ? int64_t(y) - font->ascent() : 0;
    // The text is rendered over a background of the key colour and copied without it, so text
    // in that very colour does not show.
    if ((colour & 0xFFFFFF) == gfx::kColorKey) return;
    gfx::Canvas c;
    // The canvas comes straight from the target, so its clip is the whole image rather than this
    // context's clip. A missing target or store returns without a report.
    if (isNull(target) || !target->canvas(c)) return;
    // Positions outside int32 are dropped before the narrowing casts below.
    if (left < INT32_MIN || left > INT32_MAX || top < INT32_MIN || top > INT32_MAX) return;
    // One zeroed byte per pixel, sized in size_t. font->render writes the text into it, and
    // copyMask puts it on the target in the colour converted to RGB565.
    std::vector<uint8_t> mask(std::size_t(w) * h, 0);
    font->render(chars.data(), count, mask.data(), w, h);
    gfx::copyMask(c, mask.data(), w, h, static_cast<int32_t>(left), static_cast<int32_t>(top),
                  gfx::argbToRgb565(colour));
}
