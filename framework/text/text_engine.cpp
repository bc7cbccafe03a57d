// The bitmap-font text engine: the layout pass (lines, wrapping, pages), the drawing pass with its
// markup, anchored, wrapped and paged drawing with progressive reveal, and the entry points on
// pack strings.
//
// Text bytes are read through the array at every step: growing the tables and painting may
// allocate, and an allocation may move the bytes.
#include <algorithm>

#include "framework/core/game_base.h"
#include "framework/core/game_hooks.h"
#include "framework/sprite/sprite.h"
#include "framework/text/game_text.h"
#include "host/core/log.h"
#include "platform/lcdui/graphics.h"
#include "runtime/core/application.h"
#include "runtime/core/arrays.h"
#include "runtime/core/data_faults.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
// Each helper reaches the shared text state through this accessor, and layout and drawing both
// read and write it, so font, palette, argument index and table positions carry over from one call
// to the next.
GameText::TextStatics& st() { return GameText::textStatics; }

// An index outside the array reads as 0, and the two setters below drop any write outside it, so a
// short table yields zeros instead of stopping the pass.
int32_t intAt(IntArray* a, int32_t i) { return i >= 0 && i < lengthOf(a) ? a->elements()[i] : 0; }
int32_t byteAt(ByteArray* a, int32_t i) { return i >= 0 && i < lengthOf(a) ? a->elements()[i] : 0; }
void setInt(IntArray* a, int32_t i, int32_t v) {
    if (i >= 0 && i < lengthOf(a)) a->elements()[i] = v;
}
void setByte(ByteArray* a, int32_t i, int32_t v) {
    if (i >= 0 && i < lengthOf(a)) a->elements()[i] = static_cast<int8_t>(v);
}
// Reads the byte as unsigned (0..255) without a bounds check: callers pass only indexes below the
// clamped end or the array's length.
int32_t textByte(ByteArray* text, int32_t i) { return uint8_t(text->elements()[i]); }

// Rebuilds the statics when any table is missing, then asks for at least one line slot and two
// page slots, since a page's extent is read from the following page's entry.
bool tablesReady() {
    auto& s = st();
    if (isNull(s.lineStarts) || isNull(s.pageStarts) || isNull(s.textArgs) || isNull(s.digitBuffer) ||
        isNull(s.textPackData))
        GameText::initTextStatics();
    return lengthOf(s.lineStarts) > 0 && lengthOf(s.pageStarts) > 1;
}

// The byte range [start, end) of the text that lies inside the array; false for none.
bool clampRange(ByteArray* text, int32_t start, int32_t length, int32_t& end) {
    if (isNull(text) || start < 0 || length < 0) return false;
    // The sum is taken in 64 bits so a huge length cannot overflow, and the end is cut to the
    // array's length. Example: start 10, length 100 on a 50-byte array gives end 50; start 60 on
    // the same array gives end 50 < start, so false.
    end = static_cast<int32_t>(std::min<int64_t>(int64_t(start) + length, text->length));
    return start <= end;
}

// ---- fonts and glyphs ----

ASprite* fontAt(ObjectArray* fonts, int32_t i) {
    if (i < 0 || i >= lengthOf(fonts)) return nullptr;
    Object* o = fonts->elements()[i];
    // An element that is not a sprite counts as no font, just like an index out of range.
    return Object::instanceOf(o, mrc::kClass_ASprite) ? static_cast<ASprite*>(o) : nullptr;
}

int32_t heightOf(ASprite* font) { return GameText::scaledLowByte(font); }
int32_t heightOf(ObjectArray* fonts, int32_t i) { return heightOf(fontAt(fonts, i)); }

// The frame-module index of frame 0's first module (a font's glyph 0).
int32_t firstGlyph(ASprite* f) { return lengthOf(f->frameFirstModule) > 0 ? f->frameFirstModule->elements()[0] : 0; }

// A module index outside the x-offset table gives offset 0.
int32_t glyphOffsetX(ASprite* f, int32_t j) {
    return j >= 0 && j < lengthOf(f->fmOffsetX) ? f->fmOffsetX->elements()[j] : 0;
}
// Glyph 0's x offset serves as the gap added after every character, so each advance includes one
// trailing gap.
int32_t spacingX(ASprite* f) { return glyphOffsetX(f, firstGlyph(f)); }
int32_t offsetY0(ASprite* f) {
    int32_t j = firstGlyph(f);
    return j >= 0 && j < lengthOf(f->fmOffsetY) ? f->fmOffsetY->elements()[j] : 0;
}

// A space is as wide as module 0 plus the gap.
int32_t spaceAdvance(ASprite* f) { return f->getCharWidth(0) + spacingX(f); }

// The glyph of a character code, or -1 when the glyph table or the font's frame 0 lacks it.
int32_t glyphOf(ASprite* f, int32_t code) {
    // The code maps through the shared glyph table to glyph g of frame 0; g must be below frame
    // 0's module count and its frame-module index inside every per-module table, so glyphAdvance
    // and paintFModule can index without further checks.
    ByteArray* table = st().glyphTable;
    if (code < 0 || code >= lengthOf(table)) return -1;
    int32_t g = uint8_t(table->elements()[code]);
    int32_t inFrame = lengthOf(f->frameModuleCount) > 0 ? uint8_t(f->frameModuleCount->elements()[0]) : 0;
    int32_t j = firstGlyph(f) + g;
    if (g >= inFrame || j < 0 || j >= lengthOf(f->fmModule) || j >= lengthOf(f->fmFlags) ||
        j >= lengthOf(f->fmOffsetX) || j >= lengthOf(f->fmOffsetY))
        return -1;
    return g;
}

int32_t glyphAdvance(ASprite* f, int32_t g) {
    int32_t j = firstGlyph(f) + g;
    // The module byte supplies the low eight bits and the top two flag bits become bits 8 and 9.
    // Example: module byte 0x05 with flags 0x40 gives 0x05 | 0x100 = 261.
    int32_t m = uint8_t(f->fmModule->elements()[j]) | (f->fmFlags->elements()[j] & 0xC0) << 2;
    return f->getCharWidth(m) - glyphOffsetX(f, j) + spacingX(f);
}

// A character without a glyph takes the room of a space.
int32_t charAdvance(ASprite* f, int32_t code) {
    int32_t g = glyphOf(f, code);
    return g < 0 ? spaceAdvance(f) : glyphAdvance(f, g);
}

// The character at i: a two-byte sequence only when both bytes lie in the range.
int32_t charAt(ByteArray* text, int32_t i, int32_t end, int32_t& size) {
    // A lead byte 110xxxxx joins the next byte's low six bits. Example: 0xC3 0xA9 gives (3 << 6) |
    // 0x29 = 233. A lead byte at the last position of the range is read alone as its byte value.
    int32_t b = textByte(text, i);
    if ((b & 0xE0) == 0xC0 && i + 1 < end) {
        size = 2;
        return (b & 0x1F) << 6 | (textByte(text, i + 1) & 0x3F);
    }
    size = 1;
    return b;
}

// Each call consumes one slot even when the index is out of range; the index is stored as int8_t,
// so it wraps after 127, and out-of-range slots read as 0.
int32_t nextArg() {
    auto& s = st();
    int32_t i = s.textArgIndex;
    s.textArgIndex = static_cast<int8_t>(i + 1);
    return i >= 0 && i < GameText::kTextArgs ? intAt(s.textArgs, i) : 0;
}

// ---- markup ----

// A '%' sequence: digits d (-1 without), the code letter (0 without) and the digits after it
// (-1 without; read for 'i', 'f' and 'p'), and the position after it.
struct Markup {
    int32_t d = -1;
    int32_t code = 0;
    int32_t value = -1;
    int32_t next = 0;
};

// Returns -1 when no digit follows, and caps the value at 1 << 20 so a long digit run cannot
// overflow.
int32_t readNumber(ByteArray* text, int32_t& i, int32_t end) {
    int32_t n = -1;
    while (i < end) {
        int32_t c = textByte(text, i);
        if (c < '0' || c > '9') break;
        n = std::min((n < 0 ? 0 : n) * 10 + (c - '0'), 1 << 20);
        ++i;
    }
    return n;
}

// Example: "%3n" gives d 3 and code 'n'; "%i7" gives d -1, code 'i' and value 7. A '%' as the last
// byte leaves code 0 with next at the end.
Markup parseMarkup(ByteArray* text, int32_t percent, int32_t end) {
    Markup m;
    int32_t i = percent + 1;
    m.d = readNumber(text, i, end);
    if (i < end) m.code = textByte(text, i++);
    if (m.code == 'i' || m.code == 'f' || m.code == 'p') m.value = readNumber(text, i, end);
    m.next = i;
    return m;
}

// Width of the digits of `value` (a field of d digits when d > 0).
int32_t numberWidth(ASprite* f, int32_t d, int32_t value) {
    // A fixed field takes d widths of '0'; with d < 0 the number is formatted into the digit
    // buffer and each digit's own advance is summed; d 0 adds nothing.
    if (d > 0) return d * charAdvance(f, '0');
    if (d < 0) {
        int32_t count = GameText::formatNumber(value, 10, -1), width = 0;
        for (int32_t k = 0; k < count; ++k) width += charAdvance(f, byteAt(st().digitBuffer, k));
        return width;
    }
    return 0;
}

// Measured width of icon frame n, or -1 when the icon sprite has no such frame.
int32_t iconWidth(ASprite* icons, int32_t n) {
    // Frames are counted by the length of the icon's frame-module-count table. The width is right
    // minus left of the frame rectangle, never below 0, and a rectangle shorter than four values
    // gives 0 while the frame still counts as present.
    if (isNull(icons) || n < 0 || n >= lengthOf(icons->frameModuleCount)) return -1;
    IntArray* r = GameText::getFrameRectTemp(icons, n, 0, 0, 0);
    if (lengthOf(r) < 4) return 0;
    return std::max(r->elements()[2] - r->elements()[0], 0);
}

// ---- layout pass ----

class Layout {
public:
    // One layout pass over [start, m_end): run continues the shared line and page tables from the
    // current lineIndex and pageIndex, wraps at m_maxWidth, breaks pages at m_maxHeight and stops
    // once m_pages pages are recorded or a table is full.
    Layout(ObjectArray* fonts, ASprite* icons, ByteArray* text, int32_t end, int32_t maxWidth, int32_t maxHeight,
           int32_t pages)
        : m_fonts(fonts), m_icons(icons), m_text(text), m_end(end), m_maxWidth(maxWidth), m_maxHeight(maxHeight),
          m_pages(pages) {}

    int32_t run(int32_t start);

private:
    ASprite* font() const { return fontAt(m_fonts, st().textFont); }
    void beginLine(int32_t pos);
    // Closes the current line at `breakPos`; false when the pass stops (at m_stop).
    bool endLine(int32_t breakPos, int32_t width);
    // Records the page that starts at pos with the current state; false when the tables are full.
    bool openPage(int32_t pos, int32_t arg, int32_t fontIndex, int32_t palette, int32_t firstLine);
    void markup(const Markup& m);

    ObjectArray* m_fonts;
    ASprite* m_icons;
    ByteArray* m_text;
    int32_t m_end, m_maxWidth, m_maxHeight, m_pages;
    // The byte where a stopped pass would resume: the current line's start after a page overflow,
    // otherwise the last break position.
    int32_t m_stop = 0;

    // Width of the open line so far, each character counted with its trailing gap; lines ended by
    // a newline drop the final gap.
    int32_t m_width = 0;
    bool m_lineOpen = false;
    // The state at the current line's start, for a line that moves to the next page.
    int32_t m_lineStart = 0, m_lineArg = 0, m_lineFont = 0, m_linePalette = 0;
    // The last space of the line.
    struct Space {
        // Snapshot taken just before the space's width is added, so cutting there can undo
        // everything markup changed after it: the line's font slot, the argument index, the font
        // and the palette.
        bool seen = false;
        int32_t pos = 0, width = 0, lineFont = 0, arg = 0, font = 0, palette = 0;
    } m_space;
};

// Records the state at the line's start so a line that overflows the page can be moved whole to
// the next page; the line's font slot starts at the current font and 'f' markup may raise it to a
// taller one.
void Layout::beginLine(int32_t pos) {
    auto& s = st();
    m_lineStart = pos;
    m_lineArg = s.textArgIndex;
    m_lineFont = s.textFont;
    m_linePalette = s.textPalette;
    m_width = 0;
    m_space = Space{};
    m_lineOpen = true;
    setByte(s.lineFonts, s.lineIndex, s.textFont);
}

// The entry written is the one at pageIndex after GameText::loadIntTables succeeds; callers then
// compare pageIndex with their page limit.
bool Layout::openPage(int32_t pos, int32_t arg, int32_t fontIndex, int32_t palette, int32_t firstLine) {
    if (!GameText::loadIntTables()) return false;
    auto& s = st();
    int32_t p = s.pageIndex;
    setInt(s.pageStarts, p, pos);
    setInt(s.pageFirstLine, p, firstLine);
    setInt(s.pageY, p, 0);
    setInt(s.pageWidth, p, 0);
    setByte(s.pageArgIndex, p, arg);
    setByte(s.pageFont, p, fontIndex);
    setByte(s.pagePalette, p, palette);
    return true;
}

bool Layout::endLine(int32_t breakPos, int32_t width) {
    auto& s = st();
    int32_t line = s.lineIndex;
    // The line's height is that of the tallest font used on it plus the line spacing.
    int32_t height = heightOf(m_fonts, byteAt(s.lineFonts, line)) + s.textLineSpacing;
    // A line that does not fit under the page's others opens the next page.
    if (line > intAt(s.pageFirstLine, s.pageIndex) && intAt(s.pageY, s.pageIndex) + height > m_maxHeight) {
        m_stop = m_lineStart;
        if (!openPage(m_lineStart, m_lineArg, m_lineFont, m_linePalette, line)) return false;
        if (s.pageIndex >= m_pages) return false;
    }
    int32_t p = s.pageIndex;
    // The line table holds each line's break position (the separator byte, excluded from the
    // line); the next line starts one byte after it.
    setInt(s.lineStarts, line, breakPos);
    setInt(s.lineWidths, line, width);
    setInt(s.pageY, p, intAt(s.pageY, p) + height);
    setInt(s.pageWidth, p, std::max(intAt(s.pageWidth, p), width));
    m_lineOpen = false;
    m_stop = breakPos;
    // Whether another line fits is left to GameText::loadIntTable; false ends the pass at the
    // break just written.
    return GameText::loadIntTable();
}

void Layout::markup(const Markup& m) {
    auto& s = st();
    ASprite* f = font();
    // A field width d > 0 adds d widths of '0' whatever the code, so '%3n' is measured here and
    // never again below.
    if (m.d > 0) m_width += m.d * charAdvance(f, '0');
    switch (m.code) {
        case 'n': {
            int32_t value = nextArg();
            if (m.d < 0) m_width += numberWidth(f, -1, value);
            break;
        }
        case 'i': {
            // An icon adds its width plus the gap only when its frame exists; without a value in
            // the sequence the icon number is consumed from the arguments.
            int32_t w = iconWidth(m_icons, m.value >= 0 ? m.value : nextArg());
            if (w >= 0) m_width += w + spacingX(f);
            break;
        }
        case 'f': {
            if (!fontAt(m_fonts, m.value)) break;
            // A font switch also resets the palette to 0, just as the drawing pass does.
            s.textFont = static_cast<int8_t>(m.value);
            s.textPalette = 0;
            int32_t line = s.lineIndex;
            if (heightOf(m_fonts, m.value) > heightOf(m_fonts, byteAt(s.lineFonts, line)))
                setByte(s.lineFonts, line, m.value);
            break;
        }
        case 'p':
            // Palettes outside the font's count are ignored.
            if (m.value >= 0 && m.value < f->paletteCount) s.textPalette = static_cast<int8_t>(m.value);
            break;
        case '%': m_width += charAdvance(f, '%'); break;
        default: break;
    }
}

int32_t Layout::run(int32_t start) {
    auto& s = st();
    if (!font()) {
        mrc_log("Game::measureText: no font %d", s.textFont);
        return start;
    }
    // Writes the current page's entry for start with the current state before any line is placed.
    int32_t p = s.pageIndex;
    setInt(s.pageStarts, p, start);
    setInt(s.pageFirstLine, p, s.lineIndex);
    setInt(s.pageY, p, 0);
    setInt(s.pageWidth, p, 0);
    setByte(s.pageArgIndex, p, s.textArgIndex);
    setByte(s.pageFont, p, s.textFont);
    setByte(s.pagePalette, p, s.textPalette);
    beginLine(start);
    bool pageOpen = true;

    int32_t i = start;
    while (i < m_end) {
        ASprite* f = font();
        int32_t size;
        int32_t c = charAt(m_text, i, m_end, size);
        // A line ends at byte 10 or at a backslash followed by 'n'. For the pair the break is the
        // 'n': in "ab\\ncd" the backslash is at 2, the break at 3 and the next line at 4.
        if ((c == '\\' && i + 1 < m_end && textByte(m_text, i + 1) == 'n') || c == 10) {
            int32_t breakPos = c == 10 ? i : i + 1;
            if (!endLine(breakPos, m_width - spacingX(f))) return m_stop;
            i = breakPos + 1;
            beginLine(i);
            continue;
        }
        if (c == ' ') {
            m_space = Space{true, i, m_width, byteAt(s.lineFonts, s.lineIndex), s.textArgIndex, s.textFont,
                            s.textPalette};
            m_width += spaceAdvance(f);
            i += 1;
        } else if (c == '%') {
            Markup m = parseMarkup(m_text, i, m_end);
            // '%j' ends the line at the 'j' and opens a page right after the sequence; reaching
            // the page limit returns that position so the next pass can continue there.
            if (m.code == 'j') {
                if (!endLine(m.next - 1, m_width)) return m_stop;
                if (!openPage(m.next, s.textArgIndex, s.textFont, s.textPalette, s.lineIndex) ||
                    s.pageIndex >= m_pages)
                    return m.next;
                i = m.next;
                // A '%j' at the very end leaves no page open, as its openPage already recorded the
                // end.
                pageOpen = i < m_end;
                if (pageOpen) beginLine(i);
                continue;
            }
            markup(m);
            i = m.next;
        } else {
            // Control bytes below 33 other than space and newline take no room.
            if (c > 32) m_width += charAdvance(f, c);
            i += size;
        }
        // Only a line that has a space is cut, so one word wider than maxWidth stays on its line.
        // Example: maxWidth 50 with a space reached at width 40 and the next word pushing to 62
        // ends the line at the space with width 40; scanning resumes after the space, re-reading
        // markup and arguments from the restored state.
        if (m_width > m_maxWidth && m_space.seen) {
            // Cut at the line's last space: the line ends before it.
            m_width = m_space.width;
            setByte(s.lineFonts, s.lineIndex, m_space.lineFont);
            s.textArgIndex = static_cast<int8_t>(m_space.arg);
            s.textFont = static_cast<int8_t>(m_space.font);
            s.textPalette = static_cast<int8_t>(m_space.palette);
            int32_t after = m_space.pos + 1;
            if (!endLine(m_space.pos, m_width)) return m_stop;
            i = after;
            beginLine(i);
        }
    }
    // Closes the last line, then records an entry at the end so pageStarts[p + 1] == end marks the
    // last page and pageFirstLine[p + 1] bounds its lines.
    if (m_lineOpen && !endLine(m_end, m_width)) return m_stop;
    if (pageOpen) openPage(m_end, s.textArgIndex, s.textFont, s.textPalette, s.lineIndex);
    return m_end;
}

// Lays the text out until page p is complete or the text ends, continuing from the last page
// recorded (with the state recorded for it).
void layOutTo(ObjectArray* fonts, ASprite* icons, ByteArray* text, int32_t start, int32_t end, int32_t maxWidth,
              int32_t maxHeight, int32_t p) {
    auto& s = st();
    // The page limit keeps target + 1 inside the page tables.
    int32_t target = std::min(p, GameText::kMaxPages - 1);
    while (s.pageIndex <= target) {
        int32_t page = s.pageIndex, from = start;
        if (page > 0) {
            // Each pass resumes at the entry of the current pageIndex, which the previous pass
            // wrote, restoring the font, palette, argument index and first line recorded there; an
            // entry at or past the end means the text is fully laid out.
            from = intAt(s.pageStarts, page);
            if (from >= end || from < start) return;
            s.textFont = static_cast<int8_t>(byteAt(s.pageFont, page));
            s.textPalette = static_cast<int8_t>(byteAt(s.pagePalette, page));
            s.textArgIndex = static_cast<int8_t>(byteAt(s.pageArgIndex, page));
            s.lineIndex = intAt(s.pageFirstLine, page);
        } else {
            s.lineIndex = 0;
        }
        GameText::measureText(fonts, icons, text, from, end - from, maxWidth, maxHeight, target + 1);
        // A pass that adds no page would repeat forever, so it ends the loop.
        if (s.pageIndex == page) return;  // the tables are full
    }
}

// ---- drawing pass ----

class Run {
public:
    // Draws one byte range on one line, starting in the current font; font, palette and argument
    // index are updated in the shared state, so consecutive runs continue each other's markup.
    Run(ObjectArray* fonts, ASprite* icons, ByteArray* text) : m_fonts(fonts), m_icons(icons), m_text(text) {}
    void draw(int32_t start, int32_t end, int32_t x, int32_t y);

private:
    void drawChar(ASprite* f, int32_t code);

    ObjectArray* m_fonts;
    ASprite* m_icons;
    ByteArray* m_text;
    int32_t m_x = 0, m_y = 0;
};

void Run::drawChar(ASprite* f, int32_t code) {
    int32_t g = glyphOf(f, code);
    if (g < 0) {
        m_x += spaceAdvance(f);
        return;
    }
    f->paintFModule(0, g, m_x, m_y, 0);
    m_x += glyphAdvance(f, g);
}

void Run::draw(int32_t start, int32_t end, int32_t x, int32_t y) {
    ASprite::PaintScope paint;  // the run is one picture: bad glyph data raises and traces once
    auto& s = st();
    ASprite* f = fontAt(m_fonts, s.textFont);
    if (!f) return;
    // The line's top is where icons go; glyphs are drawn raised by glyph 0's y offset so their
    // tops meet y.
    int32_t lineX = x, top = y, lineHeight = heightOf(f);
    m_x = x;
    m_y = y - offsetY0(f);
    int32_t i = start;
    while (i < end) {
        int32_t size;
        int32_t c = charAt(m_text, i, end, size);
        // The 'n' of a pair may lie just past a line's bytes: the line then ends there anyway.
        if (c == '\\' && i + 1 < m_text->length && textByte(m_text, i + 1) == 'n') {
            int32_t down = lineHeight + s.textLineSpacing;
            top += down;
            m_y += down;
            m_x = lineX;
            lineHeight = heightOf(f);
            i += 2;
            continue;
        }
        // A newline byte drawn here takes a space's width; the wrapped drawers stop their ranges
        // before it.
        if (c == ' ' || c == 10) {
            m_x += spaceAdvance(f);
            i += 1;
            continue;
        }
        if (c != '%') {
            if (c > 32) drawChar(f, c);
            i += size;
            continue;
        }
        Markup m = parseMarkup(m_text, i, end);
        i = m.next;
        switch (m.code) {
            case 'n': {
                int32_t count = GameText::formatNumber(nextArg(), 10, m.d);
                bool leading = m.d > 0;
                for (int32_t k = 0; k < count; ++k) {
                    int32_t digit = byteAt(s.digitBuffer, k);
                    // Leading '0' digits of a fixed field, except the last digit, keep their width
                    // but are not drawn, so 7 in a field of 3 leaves two blanks before the '7'.
                    if (leading && digit == '0' && k < count - 1) {
                        m_x += charAdvance(f, '0');
                        continue;
                    }
                    leading = false;
                    drawChar(f, digit);
                }
                break;
            }
            case 'i': {
                int32_t n = m.value >= 0 ? m.value : nextArg();
                if (isNull(m_icons) || n < 0 || n >= lengthOf(m_icons->frameModuleCount)) break;
                m_icons->paintFrame(n, m_x, top, 0);
                m_x += iconWidth(m_icons, n) + spacingX(f);
                break;
            }
            case 'f': {
                ASprite* next = fontAt(m_fonts, m.value);
                if (!next) break;
                // Moving down by the height difference keeps the bottoms of both fonts on one
                // line: from a 16-high font to a 12-high one, glyphs move 4 down.
                int32_t down = heightOf(f) - heightOf(next);
                top += down;
                m_y += down;
                s.textFont = static_cast<int8_t>(m.value);
                s.textPalette = 0;
                f = next;
                if (f->paletteCount > 0) f->setPalette(0);
                lineHeight = std::max(lineHeight, heightOf(f));
                break;
            }
            case 'p':
                if (m.value >= 0 && m.value < f->paletteCount) {
                    f->setPalette(m.value);
                    s.textPalette = static_cast<int8_t>(m.value);
                }
                break;
            case '%': drawChar(f, '%'); break;
            default: break;
        }
    }
}

void underline(Graphics* g, int32_t x, int32_t y, int32_t width) {
    g->setColor(GameText::kUnderlineColour);
    g->drawLine(x, y, x + width, y);
}

// The first byte of line k of a text laid out from `start`.
int32_t lineFirstByte(int32_t k, int32_t start) { return k == 0 ? start : intAt(st().lineStarts, k - 1) + 1; }

// The page's lines [first, next) once laid out; false when the page does not exist.
bool pageLines(int32_t p, int32_t& first, int32_t& next) {
    auto& s = st();
    // Only pages below pageIndex are complete; their lines end at the next page's first line, and
    // a page with no lines counts as absent.
    if (p < 0 || p >= s.pageIndex) return false;
    first = intAt(s.pageFirstLine, p);
    next = intAt(s.pageFirstLine, p + 1);
    return next > first;
}

// Restores the font, argument index and (unless kept) palette recorded for page p.
void enterPage(ObjectArray* fonts, int32_t p, bool palette) {
    auto& s = st();
    s.textArgIndex = static_cast<int8_t>(byteAt(s.pageArgIndex, p));
    s.textFont = static_cast<int8_t>(byteAt(s.pageFont, p));
    if (!palette) return;
    s.textPalette = static_cast<int8_t>(byteAt(s.pagePalette, p));
    if (ASprite* f = fontAt(fonts, s.textFont)) f->setPalette(s.textPalette);
}

// Example: x 10, w 100, line width 40 gives 50 for right alignment, 40 for centring and 10
// otherwise.
int32_t alignX(int32_t anchor, int32_t x, int32_t w, int32_t lineWidth) {
    if (anchor & GameText::kRight) return x + w - lineWidth;
    if (anchor & GameText::kHCenter) return x + (w - lineWidth) / 2;
    return x;
}

// ---- entry points on pack strings ----

// Resets the text state for string (t, i) in font f unless it is the cached one (or `force`),
// and finds the string; false for a string that is not there.
bool prepareString(ObjectArray* fonts, int32_t t, int32_t i, int32_t f, bool force, ByteArray*& text,
                   int32_t& start, int32_t& length) {
    auto& s = st();
    if (!tablesReady()) return false;
    // The same string keeps the line and page tables of its earlier layout, so layOutTo resumes
    // instead of starting over; another string or force resets every position and takes the line
    // spacing from font f.
    if (force || t != s.textCachedPack || i != s.textCachedString) {
        s.textFont = static_cast<int8_t>(f);
        s.textPalette = 0;
        s.textArgIndex = 0;
        s.lineIndex = 0;
        s.pageIndex = 0;
        ASprite* font = fontAt(fonts, f);
        s.textLineSpacing = font ? font->getLineSpacing() : 0;
        s.textCachedPack = t;
        s.textCachedString = i;
    }
    start = GameText::getTextStart(t, i);
    length = GameText::getTextLength(t, i, start);
    if (start < 0 || length < 0) {
        // Asked for every frame it is shown: said once.
        mrc::reportDataFault("Game", t >= 0 && t < GameText::kTextPacks ? s.textPackEntries[t] : std::string(),
                             "no string %d in text pack %d", i, t);
        return false;
    }
    text = static_cast<ByteArray*>(s.textPackData->elements()[t]);
    return true;
}

// Lays string (t, i) out up to the page and reads the page's entry of `table` (by reference: the
// layout may replace the tables); 0 for a page the string does not have.
int32_t measuredPage(ObjectArray* fonts, ASprite* icons, int32_t t, int32_t i, int32_t f, int32_t maxWidth,
                     int32_t maxHeight, int32_t page, IntArray*& table) {
    ByteArray* text;
    int32_t start, length, first, next;
    // Lays the string out up to the page, then reads that page's entry; a page the string never
    // reaches gives 0.
    if (!prepareString(fonts, t, i, f, false, text, start, length)) return 0;
    layOutTo(fonts, icons, text, start, start + length, maxWidth, maxHeight, page);
    return pageLines(page, first, next) ? intAt(table, page) : 0;
}

}  // namespace

// ---- the engine ------------------------------------------------------------------------------------

int32_t GameText::measureText(ObjectArray* fonts, ASprite* icons, ByteArray* text, int32_t start, int32_t length,
                              int32_t maxWidth, int32_t maxHeight, int32_t pages) {
    // Returns where the pass stopped: start when nothing was laid out, the resume position when
    // tables or the page limit ran out, otherwise the end.
    int32_t end;
    if (!tablesReady() || !clampRange(text, start, length, end)) return start;
    return Layout(fonts, icons, text, end, maxWidth, maxHeight, pages).run(start);
}

void GameText::drawTextRun(Graphics* g, ObjectArray* fonts, ASprite* icons, ByteArray* text, int32_t start,
                           int32_t length, int32_t x, int32_t y) {
    // The graphics are set before the checks, so the context changes even when nothing is drawn.
    ASprite::setGraphics(g);
    int32_t end;
    if (!tablesReady() || !clampRange(text, start, length, end)) return;
    Run(fonts, icons, text).draw(start, end, x, y);
}

void GameText::drawTextInBox(Graphics* g, ObjectArray* fonts, ASprite* icons, ByteArray* text, int32_t start,
                             int32_t length, int32_t x, int32_t y, int32_t anchor) {
    ASprite::setGraphics(g);
    TextStatics& s = textStatics;
    int32_t end;
    if (!tablesReady() || !clampRange(text, start, length, end)) return;
    bool underlined = (s.textStyleFlags & kUnderline) != 0;
    int32_t lineWidth = 0;
    // Only an anchor that needs the width, or underlining, measures the text. Measuring rewrites
    // the tables from line and page 0 in an 800 by 480 box, so the font state is saved and
    // restored around it.
    if ((anchor & (kHCenter | kVCenter | kRight | kBottom)) || underlined) {
        int8_t font = s.textFont, palette = s.textPalette, arg = s.textArgIndex;
        s.lineIndex = 0;
        s.pageIndex = 0;
        measureText(fonts, icons, text, start, end - start, 800, 480, kMaxPages);
        s.textFont = font;
        s.textPalette = palette;
        s.textArgIndex = arg;
        // The tables no longer hold the layout of the cached string.
        s.textCachedPack = -1;
        // Only the first line's width and the current font's height anchor the text. Example:
        // centred at x 100 with width 60, drawing starts at 70.
        lineWidth = intAt(s.lineWidths, 0);
    }
    ASprite* font = fontAt(fonts, s.textFont);
    int32_t height = heightOf(font);
    if (anchor & kRight) x -= lineWidth;
    else if (anchor & kHCenter) x -= lineWidth / 2;
    if (anchor & kBottom) y -= height;
    else if (anchor & kVCenter) y -= height / 2;
    Run(fonts, icons, text).draw(start, end, x, y);
    if (underlined && font && !isNull(g))
        underline(g, x, y + s.textLineSpacing / 2 - offsetY0(font) + height, lineWidth);
}

int32_t GameText::drawTextPaged(Graphics* g, ObjectArray* fonts, ASprite* icons, ByteArray* text, int32_t start,
                                int32_t length, int32_t x, int32_t y, int32_t w, int32_t h, int32_t page,
                                int32_t anchor, int32_t step, int32_t flags) {
    ASprite::setGraphics(g);
    TextStatics& s = textStatics;
    int32_t end;
    // Without tables or a valid range the result reports a shown last page, so a caller waiting on
    // it moves on.
    if (!tablesReady() || !clampRange(text, start, length, end)) return kLastPage | kPageShown;
    int8_t savedFont = s.textFont, savedArg = s.textArgIndex;
    layOutTo(fonts, icons, text, start, end, w, h, page);
    int32_t first, next;
    if (!pageLines(page, first, next)) {
        s.textFont = savedFont;
        s.textArgIndex = savedArg;
        return kLastPage | kPageShown;
    }
    bool lines = (flags & kRevealLines) != 0;
    // In line mode the cursor counts lines and the page ends at its next page's first line;
    // otherwise it counts bytes and the page ends at its last line's break.
    int32_t pageEnd = lines ? next : intAt(s.lineStarts, next - 1);
    // A restart puts the cursor on the first line or step bytes into the page; a reveal-all puts
    // it at the page's end.
    if (flags & kRevealRestart) s.textRevealCursor = lines ? first : intAt(s.pageStarts, page) + step;
    if (flags & kRevealAll) s.textRevealCursor = pageEnd;
    int32_t cursor = s.textRevealCursor;
    enterPage(fonts, page, !(s.textStyleFlags & kKeepPalette));

    // Lines [first, shown) are drawn; the last of them perhaps only up to the cursor.
    int32_t shown = first;
    while (shown < next && (lines ? shown <= cursor : lineFirstByte(shown, start) <= cursor)) ++shown;
    int32_t pageHeight = intAt(s.pageY, page);
    // The page is centred vertically in the box.
    int32_t top = y + (h - pageHeight) / 2;
    // Rise mode stacks the shown lines so they end at the box's centre, never above the centred
    // top. Example: top 20, page height 60 and two 16-high lines with spacing 2 give 50 - 36 = 14,
    // raised to 20.
    if (flags & kRevealRise) {
        int32_t middle = top + pageHeight / 2;
        for (int32_t k = first; k < shown; ++k) middle -= heightOf(fonts, byteAt(s.lineFonts, k)) + s.textLineSpacing;
        top = std::max(middle, top);
    }
    for (int32_t k = first; k < shown; ++k) {
        int32_t from = lineFirstByte(k, start), to = intAt(s.lineStarts, k);
        if (!lines && cursor < to) to = cursor;
        int32_t lineHeight = heightOf(fonts, byteAt(s.lineFonts, k));
        Run(fonts, icons, text).draw(from, std::clamp(to, from, end), alignX(anchor, x, w, intAt(s.lineWidths, k)),
                                     top);
        if ((s.textStyleFlags & kUnderline) && !isNull(g))
            underline(g, x, top + lineHeight + s.textLineSpacing / 2, w);
        top += lineHeight + s.textLineSpacing;
    }

    if (lines) {
        // Line mode reveals one more line once step ticks have passed; a tick count that went
        // backwards only resets the timer. Without a tick hook time reads as 0.
        int32_t now = gameHooks().stateTicks ? gameHooks().stateTicks() : 0;
        if (s.textRevealTick > now) {
            s.textRevealTick = now;
        } else if (now - s.textRevealTick >= step) {
            ++s.textRevealCursor;
            s.textRevealTick = now;
        }
    } else {
        // Byte mode reveals step bytes per call.
        s.textRevealCursor += step;
    }
    int32_t result = 0;
    // The cursor stops at the page's end, and kPageShown reports that the whole page is visible.
    if (s.textRevealCursor >= pageEnd) {
        s.textRevealCursor = pageEnd;
        result |= kPageShown;
    }
    // The page after this one starting at the end means no further page.
    if (intAt(s.pageStarts, page + 1) == end) result |= kLastPage;
    // Only the font and argument index are restored; the palette keeps whatever the page's markup
    // left.
    s.textFont = savedFont;
    s.textArgIndex = savedArg;
    return result;
}

void GameText::drawStringWrapped(Graphics* g, ObjectArray* fonts, ASprite* icons, ByteArray* text, int32_t start,
                                 int32_t length, int32_t x, int32_t y, int32_t w, int32_t h, int32_t page,
                                 int32_t anchor) {
    ASprite::setGraphics(g);
    TextStatics& s = textStatics;
    int32_t end;
    if (!tablesReady() || !clampRange(text, start, length, end)) return;
    layOutTo(fonts, icons, text, start, end, w, h, page);
    int32_t first, next;
    if (!pageLines(page, first, next)) return;
    int32_t pageHeight = intAt(s.pageY, page);
    // Top and bottom anchors pin the page to the box's edge; any other anchor centres it.
    int32_t top = (anchor & kTop) ? y : (anchor & kBottom) ? y + h - pageHeight : y + (h - pageHeight) / 2;
    // The palette is left as it is; only the font and argument index come from the page's record.
    enterPage(fonts, page, false);
    for (int32_t k = first; k < next; ++k) {
        int32_t from = lineFirstByte(k, start), to = std::clamp(intAt(s.lineStarts, k), from, end);
        int32_t lineHeight = heightOf(fonts, byteAt(s.lineFonts, k));
        Run(fonts, icons, text).draw(from, to, alignX(anchor, x, w, intAt(s.lineWidths, k)), top);
        if ((s.textStyleFlags & kUnderline) && !isNull(g))
            underline(g, x, top + lineHeight + s.textLineSpacing / 2, w);
        top += lineHeight + s.textLineSpacing;
    }
}

// ---- entry points on pack strings ---------------------------------------------------------------

int32_t GameText::measureTextPageWidth(ObjectArray* fonts, ASprite* icons, int32_t t, int32_t i, int32_t f,
                                       int32_t maxWidth, int32_t maxHeight, int32_t page) {
    // The width of the widest line on the page.
    return measuredPage(fonts, icons, t, i, f, maxWidth, maxHeight, page, textStatics.pageWidth);
}

int32_t GameText::measureTextPageHeight(ObjectArray* fonts, ASprite* icons, int32_t t, int32_t i, int32_t f,
                                        int32_t maxWidth, int32_t maxHeight, int32_t page) {
    // The page's height: its lines' heights plus spacing.
    return measuredPage(fonts, icons, t, i, f, maxWidth, maxHeight, page, textStatics.pageY);
}

int32_t GameText::countTextPages(ObjectArray* fonts, ASprite* icons, int32_t t, int32_t i, int32_t f,
                                 int32_t maxWidth, int32_t maxHeight) {
    ByteArray* text;
    int32_t start, length;
    if (!prepareString(fonts, t, i, f, false, text, start, length)) return 0;
    // Lays out as far as the page limit allows; the number of completed pages is the count.
    layOutTo(fonts, icons, text, start, start + length, maxWidth, maxHeight, kMaxPages);
    return textStatics.pageIndex;
}

void GameText::drawStringInBox(Graphics* g, ObjectArray* fonts, ASprite* icons, int32_t t, int32_t i, int32_t f,
                               int32_t x, int32_t y, int32_t anchor) {
    ByteArray* text;
    int32_t start, length;
    // Forcing the reset means every call starts from font f, palette 0 and argument 0.
    if (!prepareString(fonts, t, i, f, true, text, start, length)) return;
    drawTextInBox(g, fonts, icons, text, start, length, x, y, anchor);
}

int32_t GameText::drawStringPaged(Graphics* g, ObjectArray* fonts, ASprite* icons, int32_t t, int32_t i, int32_t f,
                                  int32_t x, int32_t y, int32_t w, int32_t h, int32_t page, int32_t anchor,
                                  int32_t step, int32_t flags) {
    ByteArray* text;
    int32_t start, length;
    // Only a restart resets the cached layout; other calls reuse it and only draw the page.
    if (!prepareString(fonts, t, i, f, (flags & kRevealRestart) != 0, text, start, length))
        return kLastPage | kPageShown;
    return drawTextPaged(g, fonts, icons, text, start, length, x, y, w, h, page, anchor, step, flags);
}

// ---- single-font line widths -----------------------------------------------------------------------

int32_t GameText::layoutTextLines(ASprite* font, ByteArray* text, int32_t start, int32_t length) {
    TextStatics& s = textStatics;
    int32_t end;
    // One font, no wrapping: each newline byte closes a line in the line table. Font, palette and
    // icon markup take no room, and a backslash-n pair is measured as two characters.
    if (isNull(font) || !tablesReady() || !clampRange(text, start, length, end)) return 0;
    int32_t width = 0;
    for (int32_t i = start; i < end;) {
        int32_t size;
        int32_t c = charAt(text, i, end, size);
        if (c == 10) {
            // A closed line drops its trailing gap; when GameText::loadIntTable refuses another
            // line, the width of the line just closed is returned.
            setInt(s.lineWidths, s.lineIndex, width - spacingX(font));
            if (!loadIntTable()) return width;
            width = 0;
        } else if (c == ' ') {
            width += spaceAdvance(font);
        } else if (c == '%') {
            Markup m = parseMarkup(text, i, end);
            // A number's width comes from its field (d > 0) or its digits (d < 0), consuming one
            // argument either way.
            if (m.code == 'n') width += numberWidth(font, m.d, nextArg());
            else if (m.code == '%') width += charAdvance(font, '%');
            i = m.next;
            continue;
        } else if (c > 32) {
            width += charAdvance(font, c);
        }
        i += size;
    }
    // The last line is stored with its trailing gap, and its width is what the call returns.
    setInt(s.lineWidths, s.lineIndex, width);
    return width;
}

int32_t GameText::layoutPackString(ASprite* font, int32_t t, int32_t i) {
    TextStatics& s = textStatics;
    if (!tablesReady()) return 0;
    s.lineIndex = 0;
    s.textArgIndex = 0;
    // The line table is overwritten here, so no string counts as cached any longer.
    s.textCachedPack = -1;
    int32_t start = getTextStart(t, i), length = getTextLength(t, i, start);
    if (start < 0 || length < 0) return 0;
    return layoutTextLines(font, static_cast<ByteArray*>(s.textPackData->elements()[t]), start, length);
}
