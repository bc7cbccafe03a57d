/*
 * Loads sprite data into parallel tables, checks their cross-references, decodes module pixels
 * through a palette, caches the results, and answers look-ups on frames and animations. load runs
 * a Loader that reads the sections in a fixed order: header flags, modules, frame modules,
 * optional frame rectangles, frames, animation frames, animations, and then palettes and pixel
 * data when bytes remain. tableFault then checks that every index points inside its table, and a
 * shortfall or a bad index is raised through stopOnDataFault with the data entry named.
 * decodeModuleImage writes into one static pixel buffer shared by every sprite, so cacheModule
 * copies its result into an image or an int array kept per palette and module. sayLacking reports
 * a lacking part once per sprite, until the next load or unload.
 */
#include "framework/sprite/sprite.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "framework/core/game_base.h"
#include "framework/core/game_hooks.h"
#include "framework/sprite/checked.h"
#include "framework/sprite/pixel_decoder.h"
#include "host/core/log.h"
#include "platform/lcdui/image.h"
#include "runtime/core/application.h"
#include "runtime/core/data_faults.h"
#include "runtime/core/runtime_access.h"
#include "runtime/core/object_manager.h"

using mrc::sprite::Checked;
using mrc::sprite::slotOrNull;

ASprite::Statics ASprite::statics;

using mrc::reportError;

namespace {

using mrc::om;

// Little-endian fields of the sprite data. Every read is checked against the array; the bytes are
// re-read from the array at each call, since the tables allocated in between may move them.
class Reader {
public:
    // pos is a byte offset into data, and no field should be read until need has confirmed its
    // span.
    Reader(ByteArray* data, int64_t pos) : m_data(data), m_pos(pos) {}

    // Whether n more bytes are there; the first shortfall names the section it cut.
    bool need(int64_t n, const char* section) {
        // A negative count always fails, as does a span running past the end of the array. Only
        // the first failure's text is kept, so fault() names where the data first ran short.
        if (n >= 0 && m_pos + n <= m_data->length) return true;
        if (m_fault.empty())
            m_fault = "the data ends inside the " + std::string(section) + " (at " + std::to_string(m_pos) + " of " +
                      std::to_string(m_data->length) + " bytes)";
        return false;
    }
    const std::string& fault() const { return m_fault; }
    bool more() const { return m_pos < m_data->length; }
    int64_t pos() const { return m_pos; }
    void seek(int64_t pos) { m_pos = pos; }
    void skip(int64_t n) { m_pos += n; }

    const uint8_t* at() const { return reinterpret_cast<const uint8_t*>(m_data->elements()) + m_pos; }
    // The readers from u8 to u32 rely on an earlier need covering them; take returns the current
    // address and then moves past n bytes.
    uint32_t u8() { return *take(1); }
    int32_t s8() { return int8_t(*take(1)); }
    // Little-endian: the bytes 0x34 0x12 give 0x1234.
    uint32_t u16() {
        const uint8_t* p = take(2);
        return uint32_t(p[0]) | uint32_t(p[1]) << 8;
    }
    // Sign-extends the 16-bit value, so 0xFFFE gives -2.
    int32_t s16() { return int16_t(u16()); }
    uint32_t u32() {
        const uint8_t* p = take(4);
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }

private:
    const uint8_t* take(int64_t n) {
        const uint8_t* p = at();
        m_pos += n;
        return p;
    }

    ByteArray* m_data;
    int64_t m_pos;
    std::string m_fault;
};

// A colour of the palette section as ARGB; `translucent` when it is not fully opaque.
uint32_t colourToArgb(int32_t format, uint32_t v, bool& translucent) {
    // 8888 values are taken as ARGB already. Any format other than 8888 and 4444 is treated as
    // 565.
    switch (format) {
        case ASprite::kColors8888:
            translucent = (v >> 24) != 0xFF;
            return v;
        case ASprite::kColors4444:
            translucent = (v >> 12) != 0xF;
            // Each 4-bit channel is widened by multiplying it by 0x11, so 0xF80F gives 0xFF8800FF.
            return ((v >> 12) & 0xF) * 0x11000000u | ((v >> 8) & 0xF) * 0x110000u | ((v >> 4) & 0xF) * 0x1100u |
                   (v & 0xF) * 0x11u;
        default:  // 0x6505
            // This one 16-bit value is the see-through colour and becomes an ARGB value with zero
            // alpha.
            translucent = v == 0xF81F;
            if (translucent) return 0x00F800F8u;
            // The 5-6-5 fields are shifted to the top of their bytes without filling the low bits,
            // so 0x07E0 gives 0xFF00FC00.
            return 0xFF000000u | (v & 0xF800) << 8 | (v & 0x07E0) << 5 | (v & 0x001F) << 3;
    }
}

// Bytes per stored colour, or 0 for an unknown format; palettes in an unknown format are allocated
// but stay all zero.
int32_t colourBytes(int32_t format) {
    return format == ASprite::kColors8888 ? 4 : format == ASprite::kColors4444 || format == ASprite::kColors565 ? 2 : 0;
}

// The sections of the sprite data, each read in its order by a reader of its own into the
// sprite's tables. A reader is false when the data ends inside its section or a table cannot be
// allocated; what was read before stays.
class Loader {
public:
    // Reading starts two bytes past offset, and no section reads those two bytes.
    Loader(ASprite& sprite, ByteArray* data, int32_t offset) : s(sprite), heap(om()), r(data, int64_t(offset) + 2) {}

    // True when every section the data holds was read.
    bool read() {
        // The conditions short-circuit, so a section that answers false leaves the later ones
        // unread.
        if (!header() || !modules() || !frameModules() || !frameRects() || !frames() || !animationFrames() ||
            !animations())
            return false;
        // The palettes and the pixel data are there when the data goes on.
        return !r.more() || (palettes() && pixelData());
    }
    // Where the data ended too soon; "" when it did not.
    const std::string& fault() const { return r.fault(); }

private:
    bool withRects() const { return (s.dataFlags & ASprite::kHasFrameRects) != 0; }

    // The flags decide which optional sections follow: the modules, and the frame rectangles
    // together with their per-frame counts.
    bool header() {
        if (!r.need(4, "header")) return false;
        s.dataFlags = static_cast<int32_t>(r.u32());
        return true;
    }

    bool modules() {
        int32_t m = 0;
        // Without the module flag, the count stays 0 and no module tables are allocated.
        if (s.dataFlags & ASprite::kHasModules) {
            if (!r.need(2, "module count")) return false;
            m = static_cast<int32_t>(r.u16());
            // Seven bytes is the smallest module record, so this checks only a lower bound. Each
            // record is checked again once its marker is known.
            if (!r.need(int64_t(m) * 7, "modules")) return false;
            if (m > 0) {
                s.moduleX = heap->newShortArray(m);
                s.moduleY = heap->newShortArray(m);
                s.moduleWidth = heap->newShortArray(m);
                s.moduleHeight = heap->newShortArray(m);
                s.moduleKind = heap->newByteArray(m);
                s.moduleColor = heap->newIntArray(m);
                if (!s.moduleX || !s.moduleY || !s.moduleWidth || !s.moduleHeight || !s.moduleKind || !s.moduleColor)
                    return false;
                for (int32_t i = 0; i < m; ++i) {
                    if (!r.need(1, "modules")) return false;
                    uint32_t marker = r.u8();
                    // A marker of 0xFF or 0xFE starts a 7-byte colour module (marker, u32 colour,
                    // u8 width, u8 height) with no position. Any other byte starts a 9-byte image
                    // module: that byte is consumed unused, and four 16-bit fields follow it.
                    if (marker == 0xFF || marker == 0xFE) {
                        if (!r.need(6, "modules")) return false;
                        s.moduleKind->elements()[i] = marker == 0xFF ? ASprite::kOutlineModule : ASprite::kFilledModule;
                        s.moduleColor->elements()[i] = static_cast<int32_t>(r.u32());
                        s.moduleWidth->elements()[i] = static_cast<int16_t>(r.u8());
                        s.moduleHeight->elements()[i] = static_cast<int16_t>(r.u8());
                    } else {
                        if (!r.need(8, "modules")) return false;
                        s.moduleKind->elements()[i] = ASprite::kImageModule;
                        s.moduleX->elements()[i] = static_cast<int16_t>(r.s16());
                        s.moduleY->elements()[i] = static_cast<int16_t>(r.s16());
                        s.moduleWidth->elements()[i] = static_cast<int16_t>(r.u16());
                        s.moduleHeight->elements()[i] = static_cast<int16_t>(r.u16());
                    }
                }
            }
        }
        // moduleCount is set only after every record has been read, so a failure above leaves it
        // as it was.
        s.moduleCount = m;
        return true;
    }

    bool frameModules() {
        if (!r.need(2, "frame-module count")) return false;
        int32_t f = static_cast<int32_t>(r.u16());
        // Six bytes each: u8 module, s16 x, s16 y, u8 flags. The one-byte module index is later
        // widened by the top two bits of the flags.
        if (!r.need(int64_t(f) * 6, "frame modules")) return false;
        if (f > 0) {
            s.fmModule = heap->newByteArray(f);
            s.fmOffsetX = heap->newShortArray(f);
            s.fmOffsetY = heap->newShortArray(f);
            s.fmFlags = heap->newByteArray(f);
            if (!s.fmModule || !s.fmOffsetX || !s.fmOffsetY || !s.fmFlags) return false;
            for (int32_t i = 0; i < f; ++i) {
                s.fmModule->elements()[i] = static_cast<int8_t>(r.u8());
                s.fmOffsetX->elements()[i] = static_cast<int16_t>(r.s16());
                s.fmOffsetY->elements()[i] = static_cast<int16_t>(r.s16());
                s.fmFlags->elements()[i] = static_cast<int8_t>(r.u8());
            }
        }
        return true;
    }

    // Rectangle records are kept as raw 4-byte arrays, each allocated on its own.
    bool frameRects() {
        if (!withRects()) return true;
        if (!r.need(2, "rectangle count")) return false;
        int32_t rectTotal = static_cast<int32_t>(r.u16());
        if (!r.need(int64_t(rectTotal) * 4, "frame rectangles")) return false;
        if (rectTotal > 0) {
            s.frameRects = heap->newObjectArray(mrc::kClass_ByteArray, rectTotal);
            if (!s.frameRects) return false;
            for (int32_t i = 0; i < rectTotal; ++i) {
                ByteArray* record = heap->newByteArray(4);
                if (!record) return false;
                // at() is taken after newByteArray, so the copy reads the data where the
                // allocation left it.
                std::memcpy(record->elements(), r.at(), 4);
                r.skip(4);
                s.frameRects->elements()[i] = record;
            }
        }
        return true;
    }

    bool frames() {
        if (!r.need(2, "frame count")) return false;
        int32_t n = static_cast<int32_t>(r.u16());
        // Three bytes per frame, or four when rectangles are present: u8 module count, s16 first
        // frame module, then an s8 rectangle count.
        if (!r.need(int64_t(n) * (withRects() ? 4 : 3), "frames")) return false;
        if (n > 0) {
            s.frameModuleCount = heap->newByteArray(n);
            s.frameFirstModule = heap->newShortArray(n);
            if (withRects()) {
                s.frameRectCount = heap->newByteArray(n);
                s.frameFirstRect = heap->newShortArray(n);
                if (!s.frameRectCount || !s.frameFirstRect) return false;
            }
            if (!s.frameModuleCount || !s.frameFirstModule) return false;
            // Rectangle starts are not stored but derived, as a running sum of the positive
            // counts. Counts 2, -1 and 3 give starts 0, 2 and 2.
            int32_t firstRect = 0;
            for (int32_t i = 0; i < n; ++i) {
                s.frameModuleCount->elements()[i] = static_cast<int8_t>(r.u8());
                s.frameFirstModule->elements()[i] = static_cast<int16_t>(r.s16());
                if (withRects()) {
                    int32_t count = r.s8();
                    s.frameRectCount->elements()[i] = static_cast<int8_t>(count);
                    s.frameFirstRect->elements()[i] = static_cast<int16_t>(firstRect);
                    if (count > 0) firstRect += count;
                }
            }
        }
        return true;
    }

    bool animationFrames() {
        if (!r.need(2, "animation-frame count")) return false;
        int32_t a = static_cast<int32_t>(r.u16());
        // Seven bytes each: u8 frame, u8 time, s16 x, s16 y, u8 flags.
        if (!r.need(int64_t(a) * 7, "animation frames")) return false;
        if (a > 0) {
            s.aframeFrame = heap->newByteArray(a);
            s.aframeTime = heap->newByteArray(a);
            s.aframeOffsetX = heap->newShortArray(a);
            s.aframeOffsetY = heap->newShortArray(a);
            s.aframeFlags = heap->newByteArray(a);
            if (!s.aframeFrame || !s.aframeTime || !s.aframeOffsetX || !s.aframeOffsetY || !s.aframeFlags)
                return false;
            for (int32_t i = 0; i < a; ++i) {
                s.aframeFrame->elements()[i] = static_cast<int8_t>(r.u8());
                s.aframeTime->elements()[i] = static_cast<int8_t>(r.u8());
                s.aframeOffsetX->elements()[i] = static_cast<int16_t>(r.s16());
                s.aframeOffsetY->elements()[i] = static_cast<int16_t>(r.s16());
                s.aframeFlags->elements()[i] = static_cast<int8_t>(r.u8());
            }
        }
        return true;
    }

    bool animations() {
        if (!r.need(2, "animation count")) return false;
        int32_t k = static_cast<int32_t>(r.u16());
        // Three bytes each: a u8 count of animation frames, then an s16 first animation frame.
        if (!r.need(int64_t(k) * 3, "animations")) return false;
        if (k > 0) {
            s.animFrameCount = heap->newByteArray(k);
            s.animFirstFrame = heap->newShortArray(k);
            if (!s.animFrameCount || !s.animFirstFrame) return false;
            for (int32_t i = 0; i < k; ++i) {
                s.animFrameCount->elements()[i] = static_cast<int8_t>(r.u8());
                s.animFirstFrame->elements()[i] = static_cast<int16_t>(r.s16());
            }
        }
        return true;
    }

    bool palettes() {
        if (!r.need(4, "palette header")) return false;
        // The header is a u16 colour format, a u8 palette count and a u8 number of colours per
        // palette, where 0 stands for 256.
        int32_t colourFormat = static_cast<int32_t>(r.u16());
        int32_t stored = static_cast<int32_t>(r.u8());
        int32_t colours = static_cast<int32_t>(r.u8());
        if (colours == 0) colours = 256;
        if (stored > ASprite::kMaxPalettes)
            mrc::reportDataFault("ASprite::load", mrc::currentDataEntry(), "%d palettes; the first %d are kept",
                                 stored, ASprite::kMaxPalettes);
        int32_t width = colourBytes(colourFormat);
        // Every stored palette must be present, including those beyond kMaxPalettes, which are
        // skipped rather than kept.
        if (!r.need(int64_t(stored) * colours * width, "palettes")) return false;
        // The palette array always has kMaxPalettes slots, and paletteCount says how many of them
        // are filled.
        s.palettes = heap->newObjectArray(mrc::kClass_IntArray, ASprite::kMaxPalettes);
        if (!s.palettes) return false;
        s.paletteCount = std::min(stored, ASprite::kMaxPalettes);
        s.colorsPerPalette = colours;
        for (int32_t p = 0; p < stored; ++p) {
            if (p >= ASprite::kMaxPalettes) {
                r.skip(int64_t(colours) * width);
                continue;
            }
            IntArray* palette = heap->newIntArray(colours);
            if (!palette) return false;
            s.palettes->elements()[p] = palette;
            if (width == 0) continue;
            int32_t* c = palette->elements();
            for (int32_t i = 0; i < colours; ++i) {
                bool translucent = false;
                c[i] = static_cast<int32_t>(colourToArgb(colourFormat, width == 4 ? r.u32() : r.u16(), translucent));
                // A single translucent colour in any palette marks the whole sprite as having
                // alpha.
                if (translucent) s.hasAlpha = 1;
            }
        }
        return true;
    }

    // The pixel format, then each module's packed pixels.
    bool pixelData() {
        if (!r.need(2, "pixel format")) return false;
        s.pixelFormat = static_cast<int16_t>(r.u16());
        // The index width comes from the number of colours per palette, so the palettes must be
        // read before this.
        mrc::sprite::runPackedIndexBits(s.colorsPerPalette, s.bitsPerPixel, s.pixelMask);
        int32_t m = s.moduleCount;
        if (m <= 0) return true;
        // Two passes: the lengths give the offsets and the total, then the bytes are copied.
        std::vector<int32_t> starts(std::size_t(m), 0);
        int64_t begin = r.pos(), total = 0;
        // For lengths 10, 0 and 6, the offsets are 0, 10 and 10, and 16 bytes are allocated.
        for (int32_t i = 0; i < m; ++i) {
            if (!r.need(2, "module pixel data")) return false;
            int32_t length = static_cast<int32_t>(r.u16());
            if (!r.need(length, "module pixel data")) return false;
            r.skip(length);
            starts[std::size_t(i)] = static_cast<int32_t>(total);
            total += length;
        }
        s.moduleDataOffset = heap->newIntArray(m);
        s.pixelData = heap->newByteArray(static_cast<int32_t>(total));
        if (!s.moduleDataOffset || !s.pixelData) return false;
        std::copy(starts.begin(), starts.end(), s.moduleDataOffset->elements());
        // The second pass rereads the lengths without calling need, because the first pass already
        // proved every byte is there; at() is recomputed after the allocations.
        r.seek(begin);
        for (int32_t i = 0; i < m; ++i) {
            int32_t length = static_cast<int32_t>(r.u16());
            if (length > 0) std::memcpy(s.pixelData->elements() + starts[std::size_t(i)], r.at(), std::size_t(length));
            r.skip(length);
        }
        return true;
    }

    ASprite& s;
    mrc::ObjectManager* heap;
    Reader r;
};

// The tables' references checked against what the sprite holds: the painter and every look-up
// index by them. The first that points outside its table, in words; "" when all are inside.
std::string tableFault(ASprite& s) {
    const int32_t modules = s.moduleCount, frames = lengthOf(s.frameModuleCount);
    const int32_t frameModules = lengthOf(s.fmModule), aframes = lengthOf(s.aframeFrame);
    auto range = [](const char* what, int32_t index, const char* items, int32_t first, int32_t count, int32_t total) {
        return std::string(what) + " " + std::to_string(index) + " names " + items + " " + std::to_string(first) +
               " to " + std::to_string(first + count - 1) + " of " + std::to_string(total);
    };
    auto one = [](const char* what, int32_t index, const char* item, int32_t named, int32_t total) {
        return std::string(what) + " " + std::to_string(index) + " names " + item + " " + std::to_string(named) +
               " of " + std::to_string(total);
    };
    // Each frame's span of frame modules must lie inside that table; a frame with no modules is
    // not checked. A frame 3 starting at 10 with 3 modules, against 11 frame modules, gives "frame
    // 3 names frame modules 10 to 12 of 11".
    for (int32_t f = 0; f < frames; ++f) {
        const int32_t count = uint8_t(s.frameModuleCount->elements()[f]), first = s.frameFirstModule->elements()[f];
        if (count > 0 && (first < 0 || first + count > frameModules))
            return range("frame", f, "frame modules", first, count, frameModules);
    }
    for (int32_t j = 0; j < frameModules; ++j) {
        const int32_t flags = s.fmFlags->elements()[j];
        // The index is the stored byte, with the top two flag bits as bits 8 and 9, so byte 5 with
        // flags 0x40 gives 261. Entries flagged as nested name a frame; all the others name a
        // module.
        const int32_t m = uint8_t(s.fmModule->elements()[j]) | (flags & 0xC0) << 2;
        if (flags & ASprite::kNestedFrame) {
            if (m >= frames) return one("frame module", j, "frame", m, frames);
        } else if (m >= modules && modules > 0) {
            // A sprite without modules has no module tables: what its frames name draws nothing.
            return one("frame module", j, "module", m, modules);
        }
    }
    if (s.dataFlags & ASprite::kHasFrameRects) {
        const int32_t rects = lengthOf(s.frameRects);
        for (int32_t f = 0; f < frames; ++f) {
            // Rectangle counts are signed, and a zero or negative count is not checked.
            const int32_t count = s.frameRectCount->elements()[f], first = s.frameFirstRect->elements()[f];
            if (count > 0 && first + count > rects) return range("frame", f, "rectangles", first, count, rects);
        }
    }
    for (int32_t i = 0; i < aframes; ++i) {
        // Animation frames widen their frame index the same way, using their own flags.
        const int32_t frame = uint8_t(s.aframeFrame->elements()[i]) | (s.aframeFlags->elements()[i] & 0xC0) << 2;
        if (frame >= frames) return one("animation frame", i, "frame", frame, frames);
    }
    for (int32_t a = 0; a < lengthOf(s.animFrameCount); ++a) {
        const int32_t count = uint8_t(s.animFrameCount->elements()[a]), first = s.animFirstFrame->elements()[a];
        if (count > 0 && (first < 0 || first + count > aframes))
            return range("animation", a, "animation frames", first, count, aframes);
    }
    return "";
}

// Image modules too large to decode draw nothing: said once for the sprite.
void reportOversizedModules(ASprite& s) {
    // Counts every image module whose pixels exceed the shared buffer, but keeps only the first
    // one's number and size for the single report.
    int32_t count = 0, first = -1, w = 0, h = 0;
    for (int32_t m = 0; m < s.moduleCount; ++m) {
        const int32_t mw = s.moduleWidth->elements()[m] & 0xFF, mh = s.moduleHeight->elements()[m] & 0xFF;
        if (s.moduleKind->elements()[m] != ASprite::kImageModule || mw * mh <= ASprite::kSharedPixelBufferSize) continue;
        if (count++ > 0) continue;
        first = m;
        w = mw;
        h = mh;
    }
    if (count > 0)
        mrc::reportDataFault("ASprite::load", mrc::currentDataEntry(),
                             "%d module(s) larger than the pixel buffer draw nothing, the first module %d of %dx%d pixels",
                             count, first, w, h);
}

}  // namespace

void ASprite::clinit() {
    // Both tables are static and shared by every sprite.
    statics.transformTable = static_cast<IntArray*>(JArray::fillInts(om()->newIntArray(8), {0, 2, 1, 3, 5, 7, 4, 6}));
    statics.sharedRect = om()->newIntArray(4);
}

// ---- loading ------------------------------------------------------------------------------------

void ASprite::setDataEntry(const std::string& entry) {
    // The entry name is cut to the size of loadedFrom. Clearing lackSaid lets the first lacking
    // part of the new data be reported.
    std::snprintf(loadedFrom, sizeof loadedFrom, "%s", entry.c_str());
    lackSaid = 0;
}

bool ASprite::load(ByteArray* data, int32_t offset) {
    if (isNull(data)) {
        reportError("NullPointer");
        return false;
    }
    setDataEntry(mrc::currentDataEntry());
    bool complete = false;
    // A negative offset reads nothing and returns false, but the cache modes and mapping slots
    // below are still created.
    if (offset < 0) {
        mrc_log("ASprite::load: offset %d", offset);
    } else {
        // A sprite whose data ends early, or whose tables name what it does not hold, would be
        // drawn, measured and animated from tables that raise or never end: the game cannot go on
        // with it.
        Loader loader(*this, data, offset);
        complete = loader.read();
        // A section that failed only on an allocation leaves no fault text, so the sprite is
        // incomplete without being stopped on. The table check runs only on complete data.
        std::string fault = loader.fault();
        if (complete) fault = tableFault(*this);
        if (!fault.empty()) {
            mrc::stopOnDataFault("ASprite::load", mrc::currentDataEntry(), "%s", fault.c_str());
            complete = false;
        } else if (complete) {
            reportOversizedModules(*this);
        }
    }
    // Whatever was read, the sprite gets its cache modes and mapping slots.
    mrc::ObjectManager* heap = om();
    // Both arrays are created only when absent, so a later load keeps the cache modes and mappings
    // already there. The cache-mode array is sized by the palette count at the time it is created.
    if (isNull(paletteCacheMode)) {
        paletteCacheMode = heap->newIntArray(paletteCount);
        if (paletteCacheMode) std::fill_n(paletteCacheMode->elements(), paletteCount, kCacheNone);
    }
    if (isNull(moduleMappings)) {
        moduleMappings = heap->newObjectArray(mrc::kClass_ShortArray, kMappingSlots);
        currentMapping = -1;
    }
    return complete;
}

void ASprite::unload() {
    loadedFrom[0] = '\0';
    lackSaid = 0;
    moduleX = moduleY = moduleWidth = moduleHeight = nullptr;
    frameModuleCount = nullptr;
    frameFirstModule = nullptr;
    fmModule = nullptr;
    fmOffsetX = fmOffsetY = nullptr;
    fmFlags = nullptr;
    animFrameCount = nullptr;
    animFirstFrame = nullptr;
    aframeFrame = aframeTime = nullptr;
    aframeOffsetX = aframeOffsetY = nullptr;
    aframeFlags = nullptr;
    palettes = nullptr;
    pixelData = nullptr;
    moduleDataOffset = nullptr;
    // Each cache's entries are cleared before the reference is dropped, so any other holder of
    // those arrays also sees them empty.
    for (ObjectArray* cache : {modulePixelCache, moduleImageCache}) {
        if (isNull(cache) || !cache->data) continue;
        std::fill_n(cache->elements(), cache->length, nullptr);
    }
    modulePixelCache = moduleImageCache = nullptr;
}

void ASprite::releasePixelData() {
    // Without these two tables, decodeModuleImage returns null, so only modules that are already
    // cached keep their pixels.
    pixelData = nullptr;
    moduleDataOffset = nullptr;
}

// ---- palettes and mappings -------------------------------------------------------------------------

void ASprite::setPalette(int32_t p) {
    // An out-of-range palette is ignored, and the current one is kept.
    if (p >= 0 && p < paletteCount) currentPalette = p;
}

namespace {

// The mapping's entry (read last) and its sprite's: either may be the damaged one.
std::string mappingEntry(const char* sprite) { return mrc::entryWithPart(mrc::currentDataEntry(), "sprite", sprite); }

// A sprite with no palettes did not load, and its loader said why: a debug line then.
void sayNoPalette(const char* reader, const ASprite& sprite, int32_t palette) {
    if (sprite.paletteCount > 0)
        mrc::reportDataFault(reader, sprite.dataEntry(), "no palette %d (of %d)", palette, sprite.paletteCount);
    else
        mrc_debug("%s: no palette %d (of %d)", reader, palette, sprite.paletteCount);
}

}  // namespace

// The data is pairs of little-endian u16 values (module, replacement), and trailing bytes short of
// a full pair are ignored. A slot's first use starts from the identity map sized by moduleCount.
// So the bytes 03 00 07 00 make module 3 draw as module 7 when the sprite has more than 7 modules.
void ASprite::applyModuleMapping(int32_t k, ByteArray* data) {
    if (isNull(data)) return;
    // A sprite that did not load has no mapping slots: it lacks them, whatever mapping is applied.
    if (isNull(moduleMappings)) {
        sayLacking("ASprite::applyModuleMapping", "mapping slot", k, 0, "not applied");
        return;
    }
    if (k < 0 || k >= moduleMappings->length) {
        mrc::reportDataFault("ASprite::applyModuleMapping", mappingEntry(loadedFrom), "no mapping slot %d", k);
        return;
    }
    auto* mapping = static_cast<ShortArray*>(slotOrNull(moduleMappings, k));
    if (!mapping) {
        mapping = om()->newShortArray(moduleCount);
        if (!mapping) return;
        for (int32_t i = 0; i < moduleCount; ++i) mapping->elements()[i] = static_cast<int16_t>(i);
        moduleMappings->elements()[k] = mapping;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(data->elements());
    int16_t* map = mapping->elements();
    int32_t ignored = 0, firstModule = 0;
    for (int32_t i = 0; i + 3 < data->length; i += 4) {
        int32_t module = bytes[i] | bytes[i + 1] << 8, replacement = bytes[i + 2] | bytes[i + 3] << 8;
        // A pair naming a module outside the map, or a replacement outside the modules, is
        // counted, and only the first such module is remembered.
        if (module < mapping->length && replacement < moduleCount) map[module] = static_cast<int16_t>(replacement);
        else if (ignored++ == 0) firstModule = module;
    }
    // A sprite without modules lacks what every mapping names (zero-filled data): said once for it.
    if (ignored && moduleCount == 0)
        sayLacking("ASprite::applyModuleMapping", "module", firstModule, 0, "the mapping's pairs are left out");
    else if (ignored)
        mrc::reportDataFault("ASprite::applyModuleMapping", mappingEntry(loadedFrom),
                             "%d pairs name modules beyond %d; they are left out", ignored, moduleCount);
}

// The slot's mapping is dropped, so the next applyModuleMapping on that slot starts again from
// identity.
void ASprite::removeModuleMapping(int32_t k) {
    if (!isNull(moduleMappings) && k >= 0 && k < moduleMappings->length && moduleMappings->data)
        moduleMappings->elements()[k] = nullptr;
}

bool ASprite::hasModuleMapping(ASprite* sprite, int32_t k) {
    return !isNull(sprite) && slotOrNull(sprite->moduleMappings, k) != nullptr;
}

// ---- decoding and caches ---------------------------------------------------------------------------

IntArray* ASprite::decodeModuleImage(int32_t module, int32_t /*flags*/) {
    // Returns the static shared buffer, not a copy. The next decode by any sprite overwrites it,
    // so callers must copy whatever they keep.
    if (isNull(pixelData) || isNull(moduleDataOffset)) return nullptr;
    int32_t w, h;
    if (!imageModuleSize(module, w, h)) return nullptr;
    auto* palette = static_cast<IntArray*>(slotOrNull(palettes, currentPalette));
    if (!palette) return nullptr;
    // The buffer is allocated on first use; if that allocation fails, null is returned.
    if (isNull(statics.sharedPixelBuffer)) allocPixelBuffer();
    IntArray* buffer = statics.sharedPixelBuffer;
    if (isNull(buffer) || !buffer->data) return nullptr;
    int64_t count = int64_t(w) * h;
    // A module of zero size returns the buffer as it stands.
    if (count < 1) return buffer;

    // A module's bytes run from its own offset to the next module's, or to the end of the pixel
    // data for the last module. Both ends are clamped into the array.
    int32_t offsets = std::min(moduleDataOffset->length, moduleCount);
    if (module >= offsets) return buffer;
    int64_t start = moduleDataOffset->elements()[module];
    int64_t end = module + 1 < offsets ? moduleDataOffset->elements()[module + 1] : pixelData->length;
    start = std::clamp<int64_t>(start, 0, pixelData->length);
    end = std::clamp<int64_t>(end, start, pixelData->length);

    // Indices beyond the palette's colours give see-through pixels.
    uint32_t colours[256] = {};
    // The palette is copied into a local 256-entry table, so decodePixels always gets a full table
    // whatever the palette's length.
    std::memcpy(colours, palette->elements(), sizeof(int32_t) * std::size_t(std::min(palette->length, 256)));
    mrc::sprite::PixelSource source{pixelFormat, reinterpret_cast<const uint8_t*>(pixelData->elements()) + start,
                                    std::size_t(end - start), bitsPerPixel, pixelMask};
    mrc::sprite::decodePixels(source, colours, buffer->elements(), buffer->length, count);
    return buffer;
}

// The cache has two levels. An outer array has a slot per palette and is made on first use, sized
// by paletteCount at that time. Under it, each palette has an inner array with a slot per module,
// holding images or int arrays.
ObjectArray* ASprite::cacheSlots(int32_t palette, bool images) {
    if (palette < 0 || palette >= paletteCount || moduleCount < 1) return nullptr;
    ObjectArray*& outer = images ? moduleImageCache : modulePixelCache;
    if (isNull(outer)) {
        outer = om()->newObjectArray(mrc::kClass_ObjectArray, paletteCount);
        if (!outer) return nullptr;
    }
    // An outer array made while paletteCount was smaller has no slot for a higher palette.
    if (palette >= outer->length) return nullptr;
    auto* inner = static_cast<ObjectArray*>(slotOrNull(outer, palette));
    if (!inner) {
        inner = om()->newObjectArray(images ? mrc::kClass_javax_microedition_lcdui_Image : mrc::kClass_IntArray,
                                     moduleCount);
        if (!inner) return nullptr;
        outer->elements()[palette] = inner;
    }
    return inner;
}

bool ASprite::imageModuleSize(int32_t module, int32_t& w, int32_t& h) {
    // Only image modules report a size, and their width and height are read as unsigned bytes.
    auto inside = [module](JArray* a) { return !isNull(a) && a->data && module < a->length; };
    if (module < 0 || module >= moduleCount || !inside(moduleKind) || !inside(moduleWidth) || !inside(moduleHeight) ||
        moduleKind->elements()[module] != kImageModule)
        return false;
    w = moduleWidth->elements()[module] & 0xFF;
    h = moduleHeight->elements()[module] & 0xFF;
    return true;
}

void ASprite::cacheModule(int32_t module, int32_t palette, int32_t mode) {
    int32_t w, h;
    if (!imageModuleSize(module, w, h) || w < 1 || h < 1 || !(mode & (kCacheImages | kCachePixels))) return;
    if (palette < 0 || palette >= paletteCount) {
        sayNoPalette("ASprite::cacheModule", *this, palette);
        return;
    }
    bool images = (mode & kCacheImages) != 0;
    ObjectArray* slots = cacheSlots(palette, images);
    if (!slots || module >= slots->length) return;

    // decodeModuleImage reads currentPalette, so it is switched for the decode and restored
    // afterwards.
    int32_t saved = currentPalette;
    currentPalette = palette;
    IntArray* pixels = decodeModuleImage(module, 0);
    currentPalette = saved;
    if (!pixels) return;
    int32_t n = w * h;
    if (n > pixels->length) {
        // Its load said so, naming the entry.
        mrc_debug("ASprite::cacheModule: module %d of %dx%d pixels is larger than the pixel buffer", module, w, h);
        return;
    }
    const int32_t* p = pixels->elements();
    // The image is made translucent when any pixel's alpha is below 0xFF.
    bool translucent = std::any_of(p, p + n, [](int32_t c) { return uint32_t(c) >> 24 != 0xFF; });
    Object* entry;
    if (images) {
        entry = Image::createRGBImage(pixels, w, h, translucent);
    } else {
        // The pixel form copies the shared buffer, which the next decode overwrites; if the copy
        // cannot be allocated, the slot is left unchanged.
        IntArray* copy = om()->newIntArray(n);
        if (copy) std::memcpy(copy->elements(), pixels->elements(), sizeof(int32_t) * std::size_t(n));
        entry = copy;
    }
    if (entry) slots->elements()[module] = entry;
}

// Records the mode for the palette, then fills its cache from one of three sources. These are
// another palette's cache (entries shared, not copied), the modules named by the frame modules
// after a mapping, or the range first to last, where last -1 means the final module. The range is
// clamped into the modules.
void ASprite::buildModuleCache(int32_t palette, int32_t first, int32_t last, int32_t copyFrom, int32_t mapping,
                               int32_t mode) {
    if (moduleCount < 1 || (mode & kCacheNone)) return;
    if (palette < 0 || palette >= paletteCount || isNull(paletteCacheMode) || palette >= paletteCacheMode->length) {
        sayNoPalette("ASprite::buildModuleCache", *this, palette);
        return;
    }
    paletteCacheMode->elements()[palette] = mode;
    if (last == -1) last = moduleCount - 1;
    first = std::max(first, 0);
    last = std::min(last, moduleCount - 1);
    bool images = (mode & kCacheImages) != 0;
    // A mode with neither the image bit nor the pixel bit records the mode but caches nothing.
    if (!images && !(mode & kCachePixels)) return;
    ObjectArray* slots = cacheSlots(palette, images);
    if (!slots) return;

    if (copyFrom >= 0) {
        auto* from = static_cast<ObjectArray*>(slotOrNull(images ? moduleImageCache : modulePixelCache, copyFrom));
        if (!from) return;
        for (int32_t i = first; i <= last && i < from->length && i < slots->length; ++i)
            slots->elements()[i] = from->elements()[i];
    } else if (mapping >= 0) {
        auto* map = static_cast<ShortArray*>(slotOrNull(moduleMappings, mapping));
        int32_t frameModules = isNull(fmModule) || isNull(fmFlags) ? 0 : std::min(fmModule->length, fmFlags->length);
        // Only modules named by a frame module, after the mapping, that are not cached yet get
        // decoded, so repeated names cost one decode.
        for (int32_t j = 0; j < frameModules; ++j) {
            int32_t m = uint8_t(fmModule->elements()[j]) | (fmFlags->elements()[j] & 0xC0) << 2;
            if (map && m < map->length) m = map->elements()[m];
            if (m >= 0 && m < slots->length && isNull(slots->elements()[m])) cacheModule(m, palette, mode);
        }
    } else {
        for (int32_t m = first; m <= last; ++m) cacheModule(m, palette, mode);
    }
}

bool ASprite::hasCachedPalette(int32_t p) {
    if (p < 0 || p >= paletteCount || isNull(paletteCacheMode) || p >= paletteCacheMode->length) return false;
    int32_t mode = paletteCacheMode->elements()[p];
    // A palette counts as cached when its mode has a bit whose cache holds an inner array for that
    // palette.
    return ((mode & kCacheImages) && slotOrNull(moduleImageCache, p)) ||
           ((mode & kCachePixels) && slotOrNull(modulePixelCache, p));
}

bool ASprite::isModuleCached(int32_t palette, int32_t module) {
    if (isNull(paletteCacheMode) || palette < 0 || palette >= paletteCacheMode->length) return false;
    int32_t mode = paletteCacheMode->elements()[palette];
    if ((mode & kCacheImages) && slotOrNull(static_cast<ObjectArray*>(slotOrNull(moduleImageCache, palette)), module))
        return true;
    return (mode & kCachePixels) &&
           slotOrNull(static_cast<ObjectArray*>(slotOrNull(modulePixelCache, palette)), module);
}

// Which cache is cleared follows the palette's mode: the images when that bit is set, and the
// pixels otherwise.
void ASprite::dropCachedModule(int32_t palette, int32_t module) {
    if (isNull(paletteCacheMode) || palette < 0 || palette >= paletteCacheMode->length) return;
    int32_t mode = paletteCacheMode->elements()[palette];
    auto* slots = static_cast<ObjectArray*>(
        slotOrNull((mode & kCacheImages) ? moduleImageCache : modulePixelCache, palette));
    if (slots && module >= 0 && module < slots->length) slots->elements()[module] = nullptr;
}

int32_t ASprite::currentCacheMode() {
    if (isNull(paletteCacheMode) || currentPalette < 0 || currentPalette >= paletteCacheMode->length)
        return kCacheNone;
    return paletteCacheMode->elements()[currentPalette];
}

// The effect buffer becomes the same array, so effects and decoding share one buffer.
void ASprite::allocPixelBuffer() {
    statics.sharedPixelBuffer = om()->newIntArray(kSharedPixelBufferSize);
    statics.effectPixelBuffer = statics.sharedPixelBuffer;
}

// Prefers the shared decode buffer, then the game's work buffer, and finally a new buffer, which
// then also becomes the shared one.
IntArray* ASprite::effectBuffer() {
    if (isNull(statics.effectPixelBuffer)) {
        IntArray* work = gameHooks().pixelWorkBuffer ? gameHooks().pixelWorkBuffer() : nullptr;
        if (!isNull(statics.sharedPixelBuffer)) statics.effectPixelBuffer = statics.sharedPixelBuffer;
        else if (!isNull(work)) statics.effectPixelBuffer = work;
        else allocPixelBuffer();
    }
    IntArray* buffer = statics.effectPixelBuffer;
    return isNull(buffer) || !buffer->data ? nullptr : buffer;
}

void ASprite::freePixelBuffer() {
    statics.sharedPixelBuffer = nullptr;
    // After freeing, effects fall back to the game's work buffer, or to none.
    statics.effectPixelBuffer = gameHooks().pixelWorkBuffer ? gameHooks().pixelWorkBuffer() : nullptr;
}

// ---- look-ups ------------------------------------------------------------------------------------

// One line for the sprite: the game asks a sprite that lacks one part for it again every frame,
// and for its other parts as well.
void ASprite::sayLacking(const char* reader, const char* what, int32_t i, int32_t count, const char* instead) {
    // Only the first lacking part of each sprite is reported, until load or unload clears
    // lackSaid.
    if (lackSaid) return;
    lackSaid = 1;
    mrc::reportDataFault(reader, loadedFrom, "%s %d of its %d: %s", what, i, count, instead);
}

// Counts are stored in signed bytes and read as unsigned, so they go up to 255.
int32_t ASprite::getAnimLength(int32_t anim) {
    return holds(animFrameCount, anim, "ASprite::getAnimLength", "animation", "length 0")
               ? uint8_t(animFrameCount->elements()[anim])
               : 0;
}

int32_t ASprite::getFModuleCount(int32_t frame) {
    return holds(frameModuleCount, frame, "ASprite::getFModuleCount", "frame", "0 modules")
               ? uint8_t(frameModuleCount->elements()[frame])
               : 0;
}

int32_t ASprite::getAnimFrameId(int32_t anim, int32_t aframe) {
    AFrame a;
    return readAFrame(anim, aframe, a) ? a.frame : 0;
}

int32_t ASprite::getAFrameTime(int32_t anim, int32_t aframe) {
    Checked c;
    // The animation's first animation frame plus aframe indexes the time table; the result is 0
    // unless c.ok still holds after the first look-up.
    int32_t i = c.s(animFirstFrame, anim) + aframe;
    return c.ok ? c.ub(aframeTime, i) : 0;
}

int32_t ASprite::getFModuleOffsetX(int32_t frame, int32_t i) {
    Checked c;
    int32_t j = c.s(frameFirstModule, frame) + i;
    return c.ok ? c.s(fmOffsetX, j) : 0;
}

// Reads the frame module's y offset.
int32_t ASprite::getFrameDataShort(int32_t frame, int32_t i) {
    Checked c;
    int32_t j = c.s(frameFirstModule, frame) + i;
    return c.ok ? c.s(fmOffsetY, j) : 0;
}

// A frame's rectangle count is the gap up to the next frame's start, and the last frame gets the
// rest of the records. Starts 0, 2 and 2 over 5 records give counts 2, 0 and 3.
int32_t ASprite::getItemCount(int32_t frame) {
    if (!holds(frameFirstRect, frame, "ASprite::getItemCount", "frame", "0 rectangles")) return 0;
    int32_t first = frameFirstRect->elements()[frame];
    if (frame + 1 < frameFirstRect->length) return frameFirstRect->elements()[frame + 1] - first;
    return (isNull(frameRects) ? 0 : frameRects->length) - first;
}

int32_t ASprite::getFlippedItemCount(int32_t anim, int32_t aframe) {
    int32_t frame = getAnimFrameId(anim, aframe);
    return getItemCount(frame);
}

int32_t ASprite::getFlippedItemCountSafe(ASprite* sprite, int32_t anim, int32_t aframe) {
    return isNull(sprite) ? 0 : sprite->getFlippedItemCount(anim, aframe);
}

ByteArray* ASprite::getFrameRectRecord(int32_t frame, int32_t i) {
    constexpr const char* kReader = "ASprite::getFrameRectRecord";
    if (!holds(frameFirstRect, frame, kReader, "frame", "no rectangle")) return nullptr;
    int32_t index = frameFirstRect->elements()[frame] + i;
    if (!holds(frameRects, index, kReader, "rectangle record", "none")) return nullptr;
    Checked c;
    auto* record = static_cast<ByteArray*>(c.ref(frameRects, index));
    // The record found last is also kept in the statics.
    if (record) statics.lastRectRecord = record;
    return record;
}

// percent picks a frame by accumulated time, where 0 gives frame 0 and 100 gives the last frame.
// With times 2, 3 and 5 (total 10) at 40 percent, the target is 4, and the running sums 2 then 5
// pass it at frame 1. At 50 percent the target is 5 and frame 2 is chosen, because the sum must
// exceed the target.
int32_t ASprite::getAnimFrame(int32_t anim, int32_t percent) {
    if (percent == 0) return 0;
    constexpr const char* kReader = "ASprite::getAnimFrame";
    if (!holds(animFrameCount, anim, kReader, "animation", "frame 0") ||
        !holds(animFirstFrame, anim, kReader, "animation", "frame 0"))
        return 0;
    Checked c;
    int32_t frames = uint8_t(animFrameCount->elements()[anim]);
    int32_t first = animFirstFrame->elements()[anim];
    if (percent == 100) return std::max(frames - 1, 0);
    if (frames < 2) return 0;
    int32_t total = 0;
    for (int32_t k = 0; k < frames; ++k) total += c.ub(aframeTime, first + k);
    int32_t target = total * percent / 100, sum = 0;
    for (int32_t k = 0; k < frames && c.ok; ++k) {
        sum += c.ub(aframeTime, first + k);
        if (sum > target) return k;
    }
    // Reached when a look-up fails or when percent is above 100.
    return frames - 1;
}
