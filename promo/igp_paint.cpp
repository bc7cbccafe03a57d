// The promotion screen's painting: the loading bar, the pages, the page arrows and buttons, and the
// bitmap font of the pack. The layout follows the screen size the game gave; the touch zones read
// the geometry the last painted frame left here.
#include <algorithm>
#include <cstdlib>

#include "platform/lcdui/font.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "promo/igp.h"
#include "runtime/lang/string.h"
#include "runtime/lang/system.h"

namespace {

using Graphics = IGP::Graphics;
using Image = IGP::Image;

// Paints the promotion overlay each frame from the shared IGP::statics. paintOverlay opens a
// pending link, draws the loading bar, or, while browsing, calls paint, which lays out the open
// button, clears the screen, picks one page painter and adds the soft-key button and page arrows.
// setLayout derives the centre, margins and button baseline from the screen size. All bitmap text
// goes through drawGlyphs, which records the measured line count, width and height in statics;
// called with a null Graphics it only measures, so painters measure first and then place.
// drawGlyphs resets s_colouring to 1, so a caller needing another colouring sets it before each
// call.
constexpr int32_t kHCenter = 1, kVCenter = 2, kLeft = 4, kRight = 8, kTop = 16, kBottom = 32;
// The anchor bits have the values of the MIDP Graphics anchor constants, so they pass straight to
// drawImage, drawString and drawRegion.
constexpr int32_t kTopLeft = kTop | kLeft;
constexpr int32_t kCentre = kHCenter | kVCenter;
constexpr int32_t kWhite = 0xFFFFFF;

// A missing image measures 0 by 0, so layouts that use it shrink instead of failing.
int32_t widthOf(Image* image) { return image ? image->getWidth() : 0; }
int32_t heightOf(Image* image) { return image ? image->getHeight() : 0; }

void drawImage(Graphics* g, Image* image, int32_t x, int32_t y, int32_t anchor) {
    if (image) g->drawImage(image, x, y, anchor);
}

int64_t millis() { return java_lang_System::currentTimeMillis(); }

// Returns `otherwise` for a null array or an index outside [0, length).
int32_t intAt(IntArray* a, int32_t i, int32_t otherwise) {
    return isNull(a) || i < 0 || i >= a->length ? otherwise : a->elements()[i];
}

// The font image of the current colouring; the stored one when a recoloured copy is missing.
Image* fontImage() {
    const IGP::Statics& s = IGP::statics;
    if (Image* coloured = mrc::elementOrNull<Image>(s.s_fontImages, s.s_colouring)) return coloured;
    return mrc::elementOrNull<Image>(s.s_fontImages, 0);
}

// A line break at text[i]: a line feed (one character) or a backslash with n or N (two); 0 when
// there is none.
int32_t breakLength(String* text, int32_t i) {
    const char16_t c = text->charAtUnchecked(i);
    if (c == u'\n') return 1;
    // OR-ing 0x20 folds 'N' (0x4E) onto 'n' (0x6E), so both letters count.
    if (c == u'\\' && i + 1 < text->count() && (text->charAtUnchecked(i + 1) | 0x20) == u'n') return 2;
    return 0;
}

// The lines of a text, at most ten: each [start, end) of the text, breaks excluded, with its
// width (without the last character's spacing). A line that grows wider than `limit` breaks at
// its last space, which is dropped.
struct Lines {
    int32_t count = 0;
    // Only entries [0, count) are filled; the rest stay uninitialised.
    int32_t start[IGP::kMaxTextLines];
    int32_t end[IGP::kMaxTextLines];
    int32_t width[IGP::kMaxTextLines];
};

// Example with limit 20, letters advancing 6 and a space advancing 3: "ab cd" reaches width 21 at
// 'c', after the space at 2, so line one is [0, 2) with width 12 - 1 = 11. Width drops to 21 - 15
// = 6 and 'd' brings it to 12, giving line two [3, 5), width 11. A word wider than the limit with
// no earlier space on its line stays on one overlong line.
Lines layoutLines(String* text, int32_t limit) {
    Lines lines;
    if (isNull(text)) return lines;
    const int32_t spacing = IGP::statics.s_charSpacing;
    int32_t start = 0, width = 0, space = -1, widthBeforeSpace = 0, widthAfterSpace = 0;
    auto finish = [&](int32_t end, int32_t w) {
        lines.start[lines.count] = start;
        lines.end[lines.count] = end;
        lines.width[lines.count] = w;
        ++lines.count;
    };
    // Drops the spacing the last glyph added, but only for a non-empty line of non-zero width.
    auto trimmed = [&](int32_t w, int32_t end) { return end > start && w != 0 ? w - spacing : w; };
    // Once kMaxTextLines lines are stored, the remaining characters are ignored.
    for (int32_t i = 0; i < text->count() && lines.count < IGP::kMaxTextLines;) {
        if (const int32_t n = breakLength(text, i)) {
            finish(i, trimmed(width, i));
            i += n;
            start = i;
            width = 0;
            space = -1;
            continue;
        }
        const char16_t c = text->charAtUnchecked(i);
        width += IGP::glyphAdvance(c);
        if (c == u' ') {
            space = i;
            widthBeforeSpace = width - IGP::glyphAdvance(c);
            widthAfterSpace = width;
        }
        ++i;
        // The check follows ++i, so the character that crossed the limit moves with the rest of
        // its word; subtracting widthAfterSpace keeps only the width of the characters after the
        // space. A space at the line's own start never breaks it.
        if (width > limit && space > start) {
            finish(space, trimmed(widthBeforeSpace, space));
            start = space + 1;
            width -= widthAfterSpace;
            space = -1;
        }
    }
    // Adds the tail after the last break, or one empty line for empty text; "ab\n" ends with start
    // equal to the length and so yields just one line.
    if (lines.count < IGP::kMaxTextLines && (start < text->count() || lines.count == 0))
        finish(text->count(), trimmed(width, text->count()));
    return lines;
}

// Catalogue pages use their own index as text index; the last page and every other page take fixed
// slots below s_textBase.
int32_t pageTextIndex(int32_t page) {
    const IGP::Statics& s = IGP::statics;
    if (page >= 0 && page < s.s_catalogPageCount) return page;
    if (page == s.s_lastPage) return s.s_textBase - 2;
    return s.s_textBase - 3;  // the image page
}

// The title, image and last pages have their own button labels; catalogue and any other page share
// s_textBase + 4.
int32_t buttonLabelIndex(int32_t page) {
    const IGP::Statics& s = IGP::statics;
    if (page == s.s_titlePage) return s.s_textBase + 6;
    if (page == s.s_imagePage) return s.s_textBase + 9;
    if (page == s.s_lastPage) return s.s_textBase + 10;
    return s.s_textBase + 4;
}

void paintHeader(Graphics* g, int32_t minimumHeight) {
    const IGP::Statics& s = IGP::statics;
    // Callers pass the height threshold; the list page passes 129 inside its own taller-than-128
    // test.
    if (s.s_screenHeight >= minimumHeight) drawImage(g, IGP::image(IGP::kHeaderImage), s.s_centerX, s.s_topMargin, kTop | kHCenter);
}

void paintTitlePage(Graphics* g) {
    IGP::Statics& s = IGP::statics;
    Image* page = IGP::pageImage(s.s_titlePage);
    const int32_t imageWidth = widthOf(page);
    Image* header = IGP::image(IGP::kHeaderImage);
    // Starts below the header only when the header is drawn, using the same 128 threshold as
    // paintHeader, plus a 4 px gap.
    int32_t y = s.s_topMargin + (s.s_screenHeight >= 128 ? heightOf(header) : 0) + 4;
    // Three bars of fading grey, each only when the one before was drawn.
    static constexpr struct {
        int32_t minimumWidth, colour, dx, w, h;
    } kBars[] = {{220, 0xCCCCCC, 20, 54, 3}, {140, 0xD7D7D7, 14, 37, 2}, {100, 0xDCB9B8, 11, 26, 1}};
    for (const auto& bar : kBars) {
        // The thresholds fall, so a 230-wide page image draws all three bars and moves y down by 5
        // + 4 + 3 = 12, while a 150-wide one draws none.
        if (imageWidth <= bar.minimumWidth) break;
        g->setColor(bar.colour);
        g->fillRect(s.s_centerX + bar.dx, y, bar.w, bar.h);
        y += bar.h + 2;
    }
    drawImage(g, page, s.s_centerX, y, kTop | kHCenter);
    const int32_t bottom = y + heightOf(page);
    // Anchored bottom-right at one pixel past the page image's right edge and level with its
    // bottom.
    drawImage(g, s.s_titleImage, s.s_centerX + imageWidth / 2 + 1, bottom, kBottom | kRight);
    paintHeader(g, 128);
    if (isNull(s.s_customMessage) || s.s_customMessage->count() == 0) return;
    // The measuring call selects the font with colouring 2 and then resets it to 1, so it is set
    // again before the drawing call.
    s.s_colouring = 2;
    IGP::drawGlyphs(s.s_customMessage, nullptr, s.s_screenWidth, 0, 0, 0);
    s.s_colouring = 2;
    // s_openButtonY was set by layoutOpenButton at the start of paint. With under two lines of
    // room above the button the message sits a third of a line under the image; otherwise it is
    // centred between the image and the button.
    if (s.s_openButtonY - bottom < 2 * s.s_lineHeight)
        IGP::drawGlyphs(s.s_customMessage, g, s.s_screenWidth, s.s_centerX, bottom + s.s_lineHeight / 3, kTop | kHCenter);
    else
        IGP::drawGlyphs(s.s_customMessage, g, s.s_screenWidth, s.s_centerX, (bottom + s.s_openButtonY) / 2, kCentre);
}

void paintLastPage(Graphics* g) {
    const IGP::Statics& s = IGP::statics;
    drawImage(g, IGP::pageImage(s.s_lastPage), s.s_centerX, s.s_screenHeight * 8 / 100, kTop | kHCenter);
    // Leaves room for an arrow and 8 px on each side; a 240-wide screen with 12-wide arrows gives
    // 240 - 2 * 20 = 200.
    const int32_t limit = s.s_screenWidth - 2 * (widthOf(IGP::image(IGP::kLeftArrowPressed)) + 8);
    IGP::drawGlyphs(IGP::buildText(pageTextIndex(s.s_lastPage)), g, limit, s.s_centerX, s.s_screenHeight * 60 / 100,
                    kCentre);
}

void paintCataloguePage(Graphics* g) {
    const IGP::Statics& s = IGP::statics;
    Image* page = IGP::pageImage(s.s_page);
    String* text = IGP::buildText(pageTextIndex(s.s_page));
    // Measures only, filling s_textWidth and s_textHeight for the layout below; it wraps at the
    // same width as the drawing call, so both agree.
    IGP::drawGlyphs(text, nullptr, s.s_screenWidth, 0, 0, 0);
    // Room for the soft-key buttons when the text would reach under them.
    Image* button = IGP::image(IGP::kSoftKeyButton);
    Image* icon = IGP::image(IGP::kBackIcon);
    int32_t reserved = 0;
    // Reserves the button's height when the text would be wider than the space between two
    // buttons, else the icon's when wider than the space between two icons.
    if (s.s_textWidth > s.s_screenWidth - 2 * widthOf(button)) reserved = heightOf(button);
    else if (s.s_textWidth > s.s_screenWidth - 2 * widthOf(icon)) reserved = heightOf(icon);
    // Splits the free height into three equal gaps: above the image, between image and text, and
    // below. Height 320, image 160, text 40 and 20 reserved give 33, so the image starts at 33 and
    // the text at 226.
    const int32_t gap = std::max(s.s_screenHeight - heightOf(page) - s.s_textHeight - reserved, 0) / 3;
    drawImage(g, page, s.s_centerX, gap, kTop | kHCenter);
    IGP::drawGlyphs(text, g, s.s_screenWidth, s.s_centerX, gap + heightOf(page) + gap, kTop | kHCenter);
}

void paintImagePage(Graphics* g) {
    const IGP::Statics& s = IGP::statics;
    Image* page = IGP::pageImage(s.s_page);
    const int32_t w = widthOf(page), h = heightOf(page);
    const int32_t boxWidth = w * 70 / 100, boxHeight = h / 2;
    // An orange gradient box, 70% of the image width and half its height, centred on the screen
    // centre behind the image.
    IGP::fillGradient(g, s.s_centerX - boxWidth / 2, s.s_centerY - h / 4, boxWidth, boxHeight, 0xFAD12D, 0xF14615, false);
    drawImage(g, page, s.s_centerX, s.s_centerY, kCentre);
    paintHeader(g, 128);
    if (s.s_languageImage) drawImage(g, s.s_languageImage, s.s_centerX, s.s_centerY, kCentre);
    else IGP::drawGlyphs(IGP::buildText(pageTextIndex(s.s_page)), g, w / 2, s.s_centerX, s.s_centerY, kCentre);
}

void paintArrows(Graphics* g) {
    IGP::Statics& s = IGP::statics;
    // The phase steps every 80 ms through 0..7, so the offset runs 4,3,2,1,0,1,2,3 and the arrows
    // bob up to 4 px.
    const int32_t phase = static_cast<int32_t>((millis() / 80) % 8);
    const int32_t offset = std::abs(phase - 4);
    const bool left = s.s_leftArrowPressed || s.s_touchElement == IGP::kActionPrevious;
    const bool right = s.s_rightArrowPressed || s.s_touchElement == IGP::kActionNext;
    drawImage(g, IGP::image(left ? IGP::kLeftArrowPressed : IGP::kLeftArrow), offset + 1, s.s_centerY, kLeft | kVCenter);
    drawImage(g, IGP::image(right ? IGP::kRightArrowPressed : IGP::kRightArrow), s.s_screenWidth - offset - 1,
              s.s_centerY, kRight | kVCenter);
    if (!s.s_leftArrowPressed && !s.s_rightArrowPressed) return;
    // The key-press look is counted per painted frame and cleared on the fifth frame.
    if (++s.s_arrowPressFrames > 4) {
        s.s_leftArrowPressed = s.s_rightArrowPressed = 0;
        s.s_arrowPressFrames = 0;
    }
}

}  // namespace

// ---- layout ---------------------------------------------------------------------------------------

void IGP::setLayout(int32_t width, int32_t height) {
    Statics& s = statics;
    s.s_screenWidth = width;
    s.s_screenHeight = height;
    s.s_centerX = width / 2;
    s.s_centerY = height / 2;
    // A 240 by 320 screen gives a top margin of 16 and a bottom line of 297.
    s.s_topMargin = height * 5 / 100;
    s.s_bottomLine = height * 93 / 100;
    s.s_halfHeight = height / 2;
    s.s_softKeyInsetLeft = s.s_softKeyInsetRight = width < 2 ? 2 : 0;
}

void IGP::swapOrientation() {
    setLayout(statics.s_screenHeight, statics.s_screenWidth);
    // While browsing, page setup runs again against the swapped size.
    if (statics.s_state == kStateBrowsing) setupPage();
}

// An empty or out-of-range slot yields null, which the drawing helpers skip.
IGP::Image* IGP::image(int32_t slot) { return mrc::elementOrNull<Image>(statics.s_images, slot); }

IGP::Image* IGP::pageImage(int32_t page) { return mrc::elementOrNull<Image>(statics.s_pageImages, page); }

void IGP::layoutOpenButton() {
    Statics& s = statics;
    // Zeroed first, so list mode leaves width 0, which paintOpenButton treats as no button.
    s.s_openButtonWidth = s.s_openButtonHeight = 0;
    if (s.s_listMode) return;
    s.s_openButtonText = buttonLabelIndex(s.s_page);
    // Measures the label; this overwrites s_textWidth and s_textHeight, which later painters
    // re-measure for their own text.
    drawGlyphs(buildText(s.s_openButtonText), nullptr, s.s_screenWidth, 0, 0, 0);
    // Adds half a space and rounds up to even: text 38 wide with 6-wide spaces gives (38 + 3 + 1)
    // & ~1 = 42.
    s.s_openButtonWidth = (s.s_textWidth + s.s_spaceWidth / 2 + 1) & ~1;
    s.s_openButtonHeight = (s.s_textHeight + s.s_lineHeight / 3 + 1) & ~1;
    s.s_openButtonX = s.s_centerX - s.s_openButtonWidth / 2;
    const bool centred = s.s_page == s.s_lastPage || (s.s_page >= 0 && s.s_page < s.s_catalogPageCount);
    // Catalogue and last pages centre the button at half height; others centre it on the line at
    // 93% of the height.
    const int32_t middle = centred ? s.s_halfHeight : s.s_bottomLine;
    s.s_openButtonY = middle - s.s_openButtonHeight / 2;
    if (s.s_packOption && s.s_page == s.s_lastPage) s.s_openButtonY = s.s_screenHeight * 80 / 100;
}

// ---- frame ----------------------------------------------------------------------------------------

void IGP::paintOverlay(Graphics* g) {
    Statics& s = statics;
    // Nothing is painted until ready, except in direct-link mode, which only opens pending links.
    if (!s.s_ready && !s.s_directLinkMode) return;
    if (!isNull(s.s_pendingLink) && s.s_pendingLink->count() > 0) {
        // A non-empty pending link opens the browser instead of painting this frame.
        openBrowser();
        return;
    }
    if (s.s_directLinkMode || isNull(g)) return;
    setClipSafe(g, 0, 0, s.s_screenWidth, s.s_screenHeight);
    if (s.s_state == kStateLoading) {
        g->setColor(0x000000);
        g->fillRect(0, 0, s.s_screenWidth, s.s_screenHeight);
        // The bar is three quarters of the screen wide, centred; the loading text is drawn
        // bottom-anchored 5 px above it.
        drawProgressBar(g, s.s_centerY, s.s_screenWidth * 3 / 4, s.s_loadIndex, s.s_loadCount);
        if (!isNull(s.s_loadingText) && s.s_loadingText->count() > 0) {
            g->setColor(kWhite);
            g->drawString(s.s_loadingText, s.s_centerX, s.s_centerY - 5, kBottom | kHCenter);
        }
    } else if (s.s_state == kStateBrowsing) {
        paint(g);
        // The open button blinks, drawn only when the millisecond clock is past 500 within each
        // second, but stays visible while touched.
        if (millis() % 1000 > 500 || s.s_touchElement == kActionOpen) paintOpenButton(g);
        if (s.s_linkFailed != 0) paintLinkFailure(g);
    }
}

void IGP::paint(Graphics* g) {
    Statics& s = statics;
    layoutOpenButton();
    g->setColor(s.s_packOption ? 0x000000 : kWhite);
    g->fillRect(0, 0, s.s_screenWidth, s.s_screenHeight);
    // The title page wins over list mode; pages that are neither catalogue nor the pack's last
    // page fall through to the image painter.
    if (s.s_page == s.s_titlePage) paintTitlePage(g);
    else if (s.s_listMode) paintListPage(g);
    else if (s.s_packOption && s.s_page == s.s_lastPage) paintLastPage(g);
    else if (s.s_page >= 0 && s.s_page < s.s_catalogPageCount) paintCataloguePage(g);
    else paintImagePage(g);
    paintButtons(g);
    // Arrows appear only when at least two pages are enabled.
    if (s.s_enabledPageCount >= 2) paintArrows(g);
}

void IGP::drawProgressBar(Graphics* g, int32_t y, int32_t width, int32_t done, int32_t total) {
    const int32_t x = (statics.s_screenWidth - width) / 2;
    g->setColor(kWhite);
    g->drawRect(x, y, width, 6);
    // Without a positive total only the outline is drawn, which also avoids dividing by zero.
    if (total <= 0) return;
    g->setColor(kRed);
    // Done is capped at total and one pixel is added so empty progress still shows; width 180 with
    // 3 of 12 done fills 176 * 3 / 12 + 1 = 45 px.
    g->fillRect(x + 2, y + 2, (width - 4) * std::min(done, total) / total + 1, 3);
}

void IGP::drawArrow(Graphics* g, int32_t x, int32_t y, int32_t size, int32_t colour, bool vertical, bool reversed) {
    // An even size is reduced by one first, so sizes 9 and 10 both give half 4.
    const int32_t half = (size % 2 == 0 ? size - 1 : size) / 2;
    auto triangle = [&](int32_t h) {
        if (h <= 0) return;
        // Pointing right (or down when vertical); reversed points left (or up).
        const int32_t tip = reversed ? -h : h;
        if (vertical) g->fillTriangle(x - h, y - tip, x + h, y - tip, x, y + tip);
        else g->fillTriangle(x - tip, y - h, x - tip, y + h, x + tip, y);
    };
    g->setColor(kBlue);
    // The blue triangle is drawn full size and the coloured one two pixels smaller on top, leaving
    // a blue border; when half is 2 or less only the blue one shows.
    triangle(half);
    g->setColor(colour);
    triangle(half - 2);
}

void IGP::setClipSafe(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h) {
    const Statics& s = statics;
    // Clamps each edge to the screen and never passes a negative size: x -10 with width 50 on a
    // 240 screen clips to [0, 40).
    const int32_t left = std::clamp(x, 0, s.s_screenWidth), top = std::clamp(y, 0, s.s_screenHeight);
    const int32_t right = std::clamp(x + w, 0, s.s_screenWidth), bottom = std::clamp(y + h, 0, s.s_screenHeight);
    g->setClip(left, top, std::max(right - left, 0), std::max(bottom - top, 0));
}

void IGP::fillGradient(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t colourA, int32_t colourB,
                       bool mirrored) {
    if (h <= 0 || w <= 0) return;
    const Statics& s = statics;
    // The span makes the last row reach colourB exactly; mirrored, t is the distance to the nearer
    // edge, so both edges are colourA and the middle tends to colourB.
    const int32_t span = mirrored ? std::max(h / 2, 1) : std::max(h - 1, 1);
    for (int32_t row = 0; row < h; ++row) {
        const int32_t line = y + row;
        if (line < 0 || line >= s.s_screenHeight) continue;
        const int32_t t = mirrored ? std::min(row, h - 1 - row) : row;
        int32_t colour = 0;
        // Interpolates blue, green and red as separate 8-bit channels and repacks them.
        for (int32_t shift = 0; shift <= 16; shift += 8) {
            const int32_t a = (colourA >> shift) & 0xFF, b = (colourB >> shift) & 0xFF;
            colour |= std::clamp(a + (b - a) * t / span, 0, 255) << shift;
        }
        g->setColor(colour);
        const int32_t left = std::max(x, 0), right = std::min(x + w, s.s_screenWidth);
        if (right > left) g->fillRect(left, line, right - left, 1);
    }
}

// ---- bitmap font ----------------------------------------------------------------------------------

int32_t IGP::getTableByte(int32_t code, int32_t column) {
    const Statics& s = statics;
    ByteArray* table = s.s_glyphTable;
    // Any out-of-range code or column, or a missing table, reads as 0.
    if (isNull(table) || code < 0 || code > s.s_maxGlyph || column < 0 || column >= s.s_glyphRecordSize) return 0;
    const int32_t at = code * s.s_glyphRecordSize + column;
    // Masking with 0xFF turns the signed byte into 0..255.
    return at < table->length ? table->elements()[at] & 0xFF : 0;
}

int32_t IGP::glyphX(int32_t code) {
    // Six-byte records hold x and y as little-endian 16-bit pairs, so bytes 0x2C, 0x01 give x 300;
    // other record sizes keep x and y in single bytes.
    return statics.s_glyphRecordSize == 6 ? getTableByte(code, 0) | getTableByte(code, 1) << 8 : getTableByte(code, 0);
}

int32_t IGP::glyphY(int32_t code) {
    return statics.s_glyphRecordSize == 6 ? getTableByte(code, 2) | getTableByte(code, 3) << 8 : getTableByte(code, 1);
}

int32_t IGP::glyphWidth(int32_t code) { return getTableByte(code, statics.s_glyphRecordSize == 6 ? 4 : 2); }

int32_t IGP::glyphHeight(int32_t code) { return getTableByte(code, statics.s_glyphRecordSize == 6 ? 5 : 3); }

int32_t IGP::glyphAdvance(int32_t code) {
    const Statics& s = statics;
    if (code == 0 || code == 1) return 0;
    // A space moves half its width, when measured as when drawn.
    if (code == ' ') return (s.s_spaceWidth + s.s_charSpacing) / 2;
    const int32_t width = glyphWidth(code);
    // A glyph with no width in the table advances nothing and is not drawn.
    return width > 0 ? width + s.s_charSpacing : 0;
}

void IGP::drawGlyphs(String* text, Graphics* g, int32_t width, int32_t x, int32_t y, int32_t anchor) {
    Statics& s = statics;
    const Lines lines = layoutLines(text, width);
    // Two extra pixels between lines apply only on screens narrower than 177 when the current
    // page's kind is 4.
    s.s_lineExtra = s.s_screenWidth < 177 && intAt(s.s_pageKind, s.s_page, 0) == 4 ? 2 : 0;
    s.s_textLines = lines.count;
    s.s_textWidth = 0;
    for (int32_t i = 0; i < lines.count; ++i) {
        s.s_textWidth = std::max(s.s_textWidth, lines.width[i]);
        if (!isNull(s.s_textWidths) && i < s.s_textWidths->length) s.s_textWidths->elements()[i] = lines.width[i];
    }
    // Three lines with line height 14 and extra 2 measure 3 * 14 + 2 * 2 = 46, so a vertically
    // centred block starts 23 px above y.
    s.s_textHeight = lines.count * s.s_lineHeight + std::max(lines.count - 1, 0) * s.s_lineExtra;
    // The font is chosen before s_colouring is reset, so the caller's colouring applies to this
    // call only.
    Image* font = fontImage();
    s.s_colouring = 1;
    // Measurement is complete here; a null Graphics stops before any drawing.
    if (isNull(g) || isNull(text) || !font) return;

    int32_t top = y;
    if (anchor & kBottom) top -= s.s_textHeight;
    else if (anchor & kVCenter) top -= s.s_textHeight / 2;
    for (int32_t line = 0; line < lines.count; ++line) {
        int32_t pen = x;
        // Horizontal anchors apply per line, so centred text centres each line on its own width.
        if (anchor & kRight) pen -= lines.width[line];
        else if (anchor & kHCenter) pen -= lines.width[line] / 2;
        for (int32_t i = lines.start[line]; i < lines.end[line]; ++i) {
            const int32_t c = text->charAtUnchecked(i);
            const int32_t advance = glyphAdvance(c);
            if (c != ' ' && advance != 0)
                g->drawRegion(font, glyphX(c), glyphY(c), glyphWidth(c), glyphHeight(c), 0, pen, top, kTopLeft);
            pen += advance;
        }
        // Lines step by two pixels less than the line height, plus the extra spacing.
        top += s.s_lineHeight - 2 + s.s_lineExtra;
    }
}

String* IGP::buildText(int32_t index) {
    // Missing entries, including the -1 index intAt yields for absent rows, give the empty text.
    if (auto* text = mrc::elementOrNull<String>(statics.s_texts, index)) return text;
    return constant(kEmptyText);
}

void IGP::drawString(int32_t index, Graphics* g, int32_t x, int32_t y, int32_t anchor) {
    drawGlyphs(buildText(index), g, statics.s_screenWidth, x, y, anchor);
}

// ---- buttons --------------------------------------------------------------------------------------

void IGP::paintButtons(Graphics* g) {
    const Statics& s = statics;
    // When commands are used, no on-screen button is painted.
    if (s.s_useCommands) return;
    Image* button = image(s.s_touchElement == kActionBack ? kSoftKeyButtonPressed : kSoftKeyButton);
    if (!button) return;
    // The button sits 2 px above the bottom edge, pulled in by the right inset.
    const int32_t right = s.s_screenWidth - s.s_softKeyInsetRight, bottom = s.s_screenHeight - 2;
    drawImage(g, button, right, bottom, kBottom | kRight);
    drawImage(g, image(kBackIcon), right - button->getWidth() / 2, bottom - button->getHeight() / 2, kCentre);
}

void IGP::paintLinkFailure(Graphics* g) {
    const Statics& s = statics;
    static const char* const kText = "No web browser could be started to open this link.";
    javax_microedition_lcdui_Font* font = s.s_loadingFont;
    // Falls back to 16 px when no loading font is loaded.
    const int32_t height = isNull(font) ? 16 : font->getHeight();
    // A dark band over the page's top, where no page puts its content, so it reads on any page.
    const int32_t band = height + 12;
    g->setColor(0x202020);
    g->fillRect(0, 0, s.s_screenWidth, band);
    g->setColor(kWhite);
    g->drawString(mrc::newString(kText), s.s_centerX, band / 2 + height / 2, kBottom | kHCenter);
}

void IGP::paintOpenButton(Graphics* g) {
    Statics& s = statics;
    // List mode or a zero width left by layoutOpenButton means no button.
    if (s.s_listMode || s.s_openButtonWidth <= 0) return;
    const int32_t x = s.s_openButtonX, y = s.s_openButtonY, w = s.s_openButtonWidth, h = s.s_openButtonHeight;
    const bool touched = s.s_touchElement == kActionOpen;
    if (touched) {
        g->setColor(0xDE9C00);
        // Touched, the button gets two orange outlines around it.
        g->drawRect(x - 2, y - 2, w + 3, h + 4);
        g->drawRect(x - 1, y - 1, w + 1, h + 2);
    }
    g->setColor(touched ? 0x5800F2 : s.s_packOption ? kDarkButtonColour : kButtonColour);
    g->fillRect(x, y, w, h + 1);
    // Colouring 0 picks the first font image for the label.
    s.s_colouring = 0;
    drawString(s.s_openButtonText, g, x + w / 2, y + (h + 1) / 2, kCentre);
}

// ---- list pages -----------------------------------------------------------------------------------

void IGP::paintListPage(Graphics* g) {
    Statics& s = statics;
    const int32_t list = s.s_currentList;
    int32_t top = s.s_topMargin;
    if (s.s_screenHeight > 128) {
        paintHeader(g, 129);
        // The title drops by the header height only when the header is drawn.
        top += heightOf(image(kHeaderImage));
    }
    drawString(s.s_textBase + 1 + list, g, s.s_centerX, top + 4, kTop | kHCenter);
    const int32_t titleBottom = top + 4 + s.s_textHeight + 8;

    auto* rows = mrc::elementOrNull<IntArray>(s.s_listRows, list);
    auto* texts = mrc::elementOrNull<IntArray>(s.s_listTexts, list);
    auto* images = mrc::elementOrNull<ObjectArray>(s.s_listImages, list);
    auto* names = mrc::elementOrNull<ObjectArray>(s.s_listNames, list);
    const int32_t lastRow = isNull(names) ? -1 : names->length - 1;
    // A row maps through s_listRows to an entry index; the index of the last name uses the shared
    // last-row image.
    auto rowImage = [&](int32_t row) {
        const int32_t index = intAt(rows, row, -1);
        return index == lastRow ? image(kLastRowImage) : mrc::elementOrNull<Image>(images, index);
    };
    s.s_rowHeight = 2 * s.s_lineHeight;
    // Rows are at least two lines high and grow to the tallest row image.
    for (int32_t row = 0; row < s.s_listSize; ++row) s.s_rowHeight = std::max(s.s_rowHeight, heightOf(rowImage(row)));
    // Leaves three arrow widths of margin across the list.
    s.s_listWidth = s.s_screenWidth - 3 * widthOf(image(kLeftArrow));
    s.s_listX = s.s_centerX - s.s_listWidth / 2;
    s.s_listArrowSize = std::max(s.s_lineHeight, 9);
    s.s_listRowTop = titleBottom;
    const int32_t bottom = s.s_screenHeight - (s.s_useCommands ? 0 : heightOf(image(kSoftKeyButton))) - 4;
    const int32_t room = bottom - titleBottom;
    const int32_t band = s.s_listArrowSize + 4;
    // A zero row height would divide by zero below, so nothing more is drawn.
    if (s.s_rowHeight <= 0) return;
    if (s.s_listSize * s.s_rowHeight <= room) {
        s.s_listVisibleRows = s.s_listSize;
        s.s_listTopY = titleBottom;
    } else {
        // Otherwise an arrow band is kept above and below the rows: room 200, rows 40 and arrow
        // size 14 give band 18 and (200 - 36) / 40 = 4 visible rows, never fewer than one.
        s.s_listVisibleRows = std::max((room - 2 * band) / s.s_rowHeight, 1);
        s.s_listUpArrowY = titleBottom + band / 2;
        s.s_listTopY = titleBottom + band;
        s.s_listDownArrowY = s.s_listTopY + s.s_listVisibleRows * s.s_rowHeight + band / 2;
    }
    // A taller font or fewer rows than before may leave the selection below the window.
    if (s.s_listSelected >= s.s_listTop + s.s_listVisibleRows) s.s_listTop = s.s_listSelected - s.s_listVisibleRows + 1;
    if (s.s_listTop > 0) drawArrow(g, s.s_centerX, s.s_listUpArrowY, s.s_listArrowSize, kWhite, true, true);
    if (s.s_listTop + s.s_listVisibleRows < s.s_listSize)
        drawArrow(g, s.s_centerX, s.s_listDownArrowY, s.s_listArrowSize, kWhite, true, false);

    for (int32_t k = 0; k < s.s_listVisibleRows && s.s_listTop + k < s.s_listSize; ++k) {
        const int32_t row = s.s_listTop + k;
        const int32_t rowTop = s.s_listTopY + k * s.s_rowHeight, middle = rowTop + s.s_rowHeight / 2;
        Image* picture = rowImage(row);
        drawImage(g, picture, s.s_listX + 4, middle, kLeft | kVCenter);
        // The text starts 12 px right of the row image, or 16 px from the list edge when there is
        // none.
        drawString(intAt(texts, row, -1), g, s.s_listX + 4 + widthOf(picture) + 12, middle, kLeft | kVCenter);
        if (row != s.s_listSelected) continue;
        g->setColor(0xFC7704);
        // Two nested rectangles draw a 2 px orange frame around the selected row.
        g->drawRect(s.s_listX, rowTop, s.s_listWidth, s.s_rowHeight);
        g->drawRect(s.s_listX + 1, rowTop + 1, s.s_listWidth - 2, s.s_rowHeight - 2);
    }
}
