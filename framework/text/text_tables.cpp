// The text packs, the character and number look-ups beneath the text engine, and the growth of
// its line and page tables.
#include <algorithm>
#include <cstring>

#include "framework/core/game_base.h"
#include "framework/sprite/sprite.h"
#include "framework/text/game_text.h"
#include "host/core/log.h"
#include "runtime/core/application.h"
#include "runtime/core/arrays.h"
#include "runtime/core/object_manager.h"
#include "runtime/lang/system.h"

// Keeps the text engine's shared tables in one static block and works on them. It looks up string
// bounds in loaded text packs, drops packs, measures characters, writes numbers into a digit
// buffer, decodes two-byte UTF-8 and stores text arguments. It also advances the line and page
// cursors, growing their parallel tables as needed. initTextStatics creates whichever tables are
// missing, so it runs before the rest; setTextArg calls it itself when the argument table is
// missing. The three line tables share one cursor, lineIndex, and the seven page tables share
// pageIndex, so each group is grown together.
GameText::TextStatics GameText::textStatics;

namespace {

using mrc::om;

// The dummy second argument only picks the overload, so growTo makes a new table of the same kind
// as the one it replaces; its value is not read.
IntArray* newArray(int32_t length, IntArray*) { return om()->newIntArray(length); }
ByteArray* newArray(int32_t length, ByteArray*) { return om()->newByteArray(length); }

// Replaces the table by a copy of `length` elements (the old ones first) unless it is that long
// already; false when there is no room. Tables grown before a failure stay grown.
template <class A>
bool growTo(A*& table, int32_t length) {
    // Never shrinks: a table that is already at least `length` long is kept as it is.
    if (lengthOf(table) >= length) return true;
    A* to = newArray(length, table);
    if (!to) return false;
    int32_t keep = lengthOf(table);
    // The old elements go to the front of the copy, and the element size comes from the array's
    // own element type, so the same code serves int and byte tables.
    if (keep > 0) std::memcpy(to->elements(), table->elements(), sizeof(*to->elements()) * std::size_t(keep));
    table = to;
    return true;
}

// The pack's byte and offset tables, or false.
bool packTables(int32_t pack, ByteArray*& data, ShortArray*& ends) {
    auto& s = GameText::textStatics;
    // Packs are numbered 0 to kTextPacks - 1. Outside that range, or when either per-pack array is
    // too short for the pack number, there is nothing to look up.
    if (pack < 0 || pack >= GameText::kTextPacks) return false;
    if (lengthOf(s.textPackData) <= pack || lengthOf(s.textPackOffsets) <= pack) return false;
    // Slot `pack` of each object array holds that pack's bytes and its string-end offsets; after
    // unloadTextTable nulls them, the isNull checks below give false.
    data = static_cast<ByteArray*>(s.textPackData->elements()[pack]);
    ends = static_cast<ShortArray*>(s.textPackOffsets->elements()[pack]);
    return !isNull(data) && !isNull(ends);
}

}  // namespace

void GameText::initTextStatics() {
    TextStatics& s = textStatics;
    mrc::ObjectManager* heap = om();
    // Each table is made only when missing, so a second call keeps loaded packs and arguments.
    if (isNull(s.textPackData)) s.textPackData = heap->newObjectArray(mrc::kClass_ByteArray, kTextPacks);
    if (isNull(s.textPackOffsets)) s.textPackOffsets = heap->newObjectArray(mrc::kClass_ShortArray, kTextPacks);
    // The three line tables share lineIndex, so if any one is missing all three are remade and the
    // cursor restarts at 0; the seven page tables below are handled the same way.
    if (isNull(s.lineStarts) || isNull(s.lineWidths) || isNull(s.lineFonts)) {
        s.lineStarts = heap->newIntArray(kInitialLines);
        s.lineWidths = heap->newIntArray(kInitialLines);
        s.lineFonts = heap->newByteArray(kInitialLines);
        s.lineIndex = 0;
    }
    if (isNull(s.pageStarts) || isNull(s.pageFirstLine) || isNull(s.pageY) || isNull(s.pageWidth) ||
        isNull(s.pageArgIndex) || isNull(s.pageFont) || isNull(s.pagePalette)) {
        s.pageStarts = heap->newIntArray(kInitialPages);
        s.pageFirstLine = heap->newIntArray(kInitialPages);
        s.pageY = heap->newIntArray(kInitialPages);
        s.pageWidth = heap->newIntArray(kInitialPages);
        s.pageArgIndex = heap->newByteArray(kInitialPages);
        s.pageFont = heap->newByteArray(kInitialPages);
        s.pagePalette = heap->newByteArray(kInitialPages);
        s.pageIndex = 0;
    }
    if (isNull(s.textArgs)) s.textArgs = heap->newIntArray(kTextArgs);
    if (isNull(s.digitBuffer)) s.digitBuffer = heap->newByteArray(kDigitBufferSize);
    // Digit characters for formatNumber, whose largest accepted base is this array's length, 16.
    if (isNull(s.digitChars)) {
        s.digitChars = heap->newByteArray(16);
        if (s.digitChars) std::memcpy(s.digitChars->elements(), "0123456789abcdef", 16);
    }
    if (isNull(s.frameRectTemp)) s.frameRectTemp = heap->newIntArray(4);
    // Reset to -1 on every call, a value outside the valid pack range.
    s.textCachedPack = s.textCachedString = -1;
}

// ---- text packs --------------------------------------------------------------------------------------

int32_t GameText::getTextStart(int32_t pack, int32_t i) {
    ByteArray* data;
    ShortArray* ends;
    if (!packTables(pack, data, ends) || i < 0 || i >= lengthOf(ends)) return -1;
    // Strings lie end to end and offsets[i] is where string i ends, so string i starts where
    // string i - 1 ends. With offsets {5, 12}, string 1 starts at 5. The & 0xFFFF reads the short
    // unsigned, so offsets up to 65535 work.
    return i == 0 ? 0 : ends->elements()[i - 1] & 0xFFFF;
}

// The length is the end of string i minus the start the caller passes, normally from getTextStart:
// offsets {5, 12} and start 5 make string 1 seven bytes long. A negative start, bad pack or bad
// index gives -1.
int32_t GameText::getTextLength(int32_t pack, int32_t i, int32_t start) {
    ByteArray* data;
    ShortArray* ends;
    if (start < 0 || !packTables(pack, data, ends) || i < 0 || i >= lengthOf(ends)) return -1;
    return (ends->elements()[i] & 0xFFFF) - start;
}

// Both slots of the pack are nulled and a collection is requested; lookups in that pack then
// return -1 until its slots are filled again.
void GameText::unloadTextTable(int32_t pack) {
    TextStatics& s = textStatics;
    if (pack < 0 || pack >= kTextPacks) return;
    if (pack < lengthOf(s.textPackData)) s.textPackData->elements()[pack] = nullptr;
    if (pack < lengthOf(s.textPackOffsets)) s.textPackOffsets->elements()[pack] = nullptr;
    java_lang_System::gc();
}

// ---- characters and numbers ----------------------------------------------------------------------

namespace {

// Values pass unchanged unless bit 0 of paintEffectFlags is set; then they are scaled by the paint
// percent with integer division, so 12 at 150 percent gives 18 and 5 at 50 percent gives 2.
int32_t scaled(int32_t v) {
    if (!(GameBase::statics.paintEffectFlags & 0x0001)) return v;
    return v * GameBase::getPaintScalePercent() / 100;
}

}  // namespace

// Reads module m's width unsigned from its low byte, then scales it; a module number the sprite
// does not have gives 0.
int32_t ASprite::getCharWidth(int32_t m) {
    if (m < 0 || m >= lengthOf(moduleWidth)) return 0;
    return scaled(moduleWidth->elements()[m] & 0xFF);
}

// Reads the height of module 0 unsigned and scales it; a missing font or a font without modules
// gives 0.
int32_t GameText::scaledLowByte(ASprite* font) {
    if (isNull(font) || lengthOf(font->moduleHeight) < 1) return 0;
    return scaled(font->moduleHeight->elements()[0] & 0xFF);
}

// Writes the digits into digitBuffer from index 0, most significant first, and returns their
// count; nothing terminates them. A negative `digits` asks for as many as the value needs;
// otherwise the number is zero-padded or cut to its lowest digits. Value 255, base 16, digits 4
// gives "00ff" and 4.
int32_t GameText::formatNumber(int32_t value, int32_t base, int32_t digits) {
    TextStatics& s = textStatics;
    if (base < 2 || base > lengthOf(s.digitChars)) {
        mrc_log("Game::formatNumber: base %d", base);
        return 0;
    }
    int32_t count = digits;
    if (count < 0) {
        // The counting loop runs only for positive values: 0 gets one digit, while a negative
        // value with a free count gets none and the call returns 0. Value 1000 in base 10 counts
        // 4.
        count = value == 0 ? 1 : 0;
        for (int32_t v = value; v >= 1; v /= base) ++count;
    }
    int32_t room = lengthOf(s.digitBuffer);
    // An oversized count is cut to the buffer's length, and the loop below then keeps the lowest
    // digits.
    if (count > room) {
        mrc_log("Game::formatNumber: %d digits; the buffer holds %d", count, room);
        count = room;
    }
    if (count == 0) return 0;
    int8_t* out = s.digitBuffer->elements();
    const int8_t* chars = s.digitChars->elements();
    // A negative value with a fixed count gives the digits of its magnitude.
    int64_t v = value < 0 ? -int64_t(value) : value;
    // The 64-bit v lets the magnitude of the most negative int32 be taken without overflow.
    for (int32_t k = count - 1; k >= 0; --k) {
        out[k] = chars[v % base];
        v /= base;
    }
    return count;
}

// A lead byte of the form 110xxxxx that has a byte after it yields an 11-bit code from its five
// low bits and the next byte's six: C3 A9 gives 0xE9. Any other byte, or such a lead at the last
// index, comes back as 0 to 255. An index outside the array gives 0.
int32_t GameText::decodeUtf8Char(ByteArray* b, int32_t i) {
    if (!mrc::arrayAccessOk(b, i)) return 0;
    int32_t lead = uint8_t(b->elements()[i]);
    if ((lead & 0xE0) != 0xC0 || i + 1 >= b->length) return lead;
    return (lead & 0x1F) << 6 | (b->elements()[i + 1] & 0x3F);
}

// The byte after the lead is not checked.
bool GameText::isUtf8TwoByteLead(ByteArray* b, int32_t i) {
    if (!mrc::arrayAccessOk(b, i)) return false;
    return (b->elements()[i] & 0xE0) == 0xC0;
}

// Indices outside 0 to kTextArgs - 1 are ignored. The length is checked again because creating the
// table can fail and leave it null.
void GameText::setTextArg(int32_t i, int32_t value) {
    if (i < 0 || i >= kTextArgs) return;
    if (isNull(textStatics.textArgs)) initTextStatics();
    if (i < lengthOf(textStatics.textArgs)) textStatics.textArgs->elements()[i] = value;
}

// ---- table growth -----------------------------------------------------------------------------------

bool GameText::loadIntTable() {
    // The tables grow only when the next index would not fit in the shortest of the three, to
    // kLineGrowth past the larger of that length and the index. Tables of 10 with lineIndex 9 give
    // next 10, so all three become 10 + kLineGrowth long.
    TextStatics& s = textStatics;
    int32_t next = s.lineIndex + 1;
    int32_t have = std::min({lengthOf(s.lineStarts), lengthOf(s.lineWidths), lengthOf(s.lineFonts)});
    if (next >= have) {
        int32_t length = std::max(have, next) + kLineGrowth;
        // On failure the cursor stays put. Tables already grown keep their new length, and the
        // minimum above makes the next call retry from the shortest.
        if (!growTo(s.lineStarts, length) || !growTo(s.lineWidths, length) || !growTo(s.lineFonts, length)) {
            mrc_log("Game::loadIntTable: no room for %d lines", length);
            return false;
        }
    }
    s.lineIndex = next;
    return true;
}

// Same scheme for the seven page tables, except that the cursor is first capped at kMaxPages
// before anything is grown.
bool GameText::loadIntTables() {
    TextStatics& s = textStatics;
    int32_t next = s.pageIndex + 1;
    if (next > kMaxPages) {
        mrc_log("Game::loadIntTables: more than %d pages", kMaxPages);
        return false;
    }
    int32_t have = std::min({lengthOf(s.pageStarts), lengthOf(s.pageFirstLine), lengthOf(s.pageY),
                             lengthOf(s.pageWidth), lengthOf(s.pageArgIndex), lengthOf(s.pageFont),
                             lengthOf(s.pagePalette)});
    if (next >= have) {
        int32_t length = std::max(have, next) + kPageGrowth;
        if (!growTo(s.pageStarts, length) || !growTo(s.pageFirstLine, length) || !growTo(s.pageY, length) ||
            !growTo(s.pageWidth, length) || !growTo(s.pageArgIndex, length) || !growTo(s.pageFont, length) ||
            !growTo(s.pagePalette, length)) {
            mrc_log("Game::loadIntTables: no room for %d pages", length);
            return false;
        }
    }
    s.pageIndex = static_cast<int8_t>(next);
    return true;
}

// Returns the one shared four-element array filled by GameBase::getFrameRect, so each call
// overwrites the last answer and a caller must copy it before asking again. The array is made here
// when missing; null only when it cannot be made.
IntArray* GameText::getFrameRectTemp(ASprite* sprite, int32_t frame, int32_t x, int32_t y, int32_t flags) {
    TextStatics& s = textStatics;
    if (isNull(s.frameRectTemp)) s.frameRectTemp = om()->newIntArray(4);
    if (isNull(s.frameRectTemp)) return nullptr;
    // Cleared first: a null sprite answers zeros, not the rectangle of the last query.
    for (int32_t i = 0; i < 4; ++i) s.frameRectTemp->elements()[i] = 0;
    if (!isNull(sprite)) GameBase::getFrameRect(sprite, s.frameRectTemp, frame, x, y, flags);
    return s.frameRectTemp;
}
