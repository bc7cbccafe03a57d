/*
 * Checks how sprite modules decode into 32-bit ARGB pixels. Each case builds a one-module
 * SpriteData with oneModule, turns it into a sprite with newSprite, and reads the result back
 * through decodeModuleImage, usually by way of decoded. The colour table pairs each stored palette
 * colour with the ARGB it must become. The pixel-format table gives how many index bits each
 * format carries, so one index pattern can be masked to fit every format. Further cases cover the
 * bounds of the shared pixel buffer that decoding writes into, which calls decode to null, and how
 * that buffer and the effect buffer are made and dropped.
 */
#include <gtest/gtest.h>

#include "framework/sprite/pixel_decoder.h"
#include "framework/sprite/sprite.h"
#include "tests/framework/framework_fixture.h"

namespace {

using namespace formats;

// Eight colours in each colour format, as stored and as the ARGB they decode to.
struct ColourFormat {
    // Colour format code, copied into SpriteData::colourFormat so the decoder reads the palette
    // words that way.
    uint16_t format;
    // Palette words as stored; indices 0 to 7 of a module pick from them.
    std::vector<uint32_t> stored;
    // Expected ARGB for each stored word, in the same order, so colour i of a module decodes to
    // argb[i].
    std::vector<uint32_t> argb;
};
// Worked rows: in 0x4444 each nibble is doubled, so 0xF123 becomes 0xFF112233. In 0x6505 the 5/6/5
// fields are shifted up with no low bits filled, so 0xFFFF becomes 0xFFF8FCF8 (0x1F << 3 = 0xF8,
// 0x3F << 2 = 0xFC). The table also expects 0xF81F to come out with alpha 0.
const ColourFormat kColourFormats[] = {
    {0x8888,
     {0xFF000000, 0xFFFFFFFF, 0x80FF0000, 0x0000FF00, 0xFF123456, 0xFF0000FF, 0x7F7F7F7F, 0x00000000},
     {0xFF000000, 0xFFFFFFFF, 0x80FF0000, 0x0000FF00, 0xFF123456, 0xFF0000FF, 0x7F7F7F7F, 0x00000000}},
    {0x4444,
     {0xF000, 0xFFFF, 0x8F00, 0x00F0, 0xF123, 0xF00F, 0x7777, 0x1234},
     {0xFF000000, 0xFFFFFFFF, 0x88FF0000, 0x0000FF00, 0xFF112233, 0xFF0000FF, 0x77777777, 0x11223344}},
    {0x6505,
     {0x0000, 0xFFFF, 0xF800, 0x07E0, 0x001F, 0xF81F, 0x8410, 0x1234},
     {0xFF000000, 0xFFF8FCF8, 0xFFF80000, 0xFF00FC00, 0xFF0000F8, 0x00F800F8, 0xFF808080, 0xFF1044A0}},
};

// Pixel formats with the index bits they can hold.
const std::pair<uint16_t, int> kPixelFormats[] = {{0x5602, 8}, {0x1600, 4}, {0x0800, 3}, {0x0400, 2},
                                                  {0x0200, 1}, {0x64F0, 3}, {0x27F1, 8}, {0x56F2, 8}};

// Fixture whose helpers build single-module sprites and read back their decoded pixels.
class SpriteDecoding : public mrc::test::FrameworkTest {
protected:
    // One image module of w × h pixels given as encoded bytes or as indices.
    static SpriteData oneModule(int32_t w, int32_t h, uint16_t pixelFormat, std::vector<uint32_t> palette) {
        // The module is left without pixels, and each caller sets either indices or encoded
        // pixels. It is given one frame whose only part has all fields zero, and the palette
        // becomes palette 0.
        SpriteData d;
        SpriteModule m;
        m.width = w;
        m.height = h;
        d.modules = {m};
        d.frames = {{{{0, 0, 0, 0}}, {}, std::nullopt}};
        d.pixelFormat = pixelFormat;
        d.palettes = {std::move(palette)};
        return d;
    }
    // Passes 0 as decodeModuleImage's second argument and copies the first n pixels. A null decode
    // gives an empty vector, so comparisons against it fail visibly rather than crash. n must not
    // exceed the array's length.
    static std::vector<uint32_t> decoded(ASprite* s, int32_t module, int32_t n) {
        IntArray* px = s->decodeModuleImage(module, 0);
        if (!px) return {};
        return std::vector<uint32_t>(px->elements(), px->elements() + n);
    }
    // 16 colours: colour i is 0xFF000000 | i × 0x111111.
    static std::vector<uint32_t> greys() {
        std::vector<uint32_t> p;
        // Index i maps to i repeated in each channel, so index 9 is 0xFF999999, which lets every
        // expected value below be computed from the index alone.
        for (uint32_t i = 0; i < 16; ++i) p.push_back(0xFF000000u | i * 0x111111u);
        return p;
    }
};

TEST_F(SpriteDecoding, EveryPixelFormatWithEveryColourFormat) {
    const std::vector<uint8_t> pattern = {0, 1, 2, 3, 4, 5, 6, 7, 7, 7, 7, 1, 1, 0, 3};  // 5 × 3
    for (const ColourFormat& colours : kColourFormats) {
        for (auto [format, bits] : kPixelFormats) {
            SCOPED_TRACE(testing::Message() << std::hex << "colours 0x" << colours.format << ", pixels 0x" << format);
            std::vector<uint8_t> indices = pattern;
            // Masks each index to what the format can hold. With 1 bit, 7 becomes 1 and 2 becomes
            // 0; with 2 bits, 7 becomes 3.
            for (uint8_t& i : indices) i = static_cast<uint8_t>(i & ((1 << bits) - 1));
            SpriteData d = oneModule(5, 3, format, colours.stored);
            d.colourFormat = colours.format;
            d.modules[0].indices = indices;
            ASprite* s = newSprite(d);
            std::vector<uint32_t> expected;
            // The expected pixel for each index is looked up in the decoded column of the colour
            // format.
            for (uint8_t i : indices) expected.push_back(colours.argb[i]);
            EXPECT_EQ(decoded(s, 0, 15), expected);
        }
    }
}

// Each case gives the encoded bytes and the indices they must produce, read against greys. 0x5602
// stores one index per byte. 0x1600 puts the high nibble first, so 0x5A gives 5 then 10. 0x0800 is
// a 3-bit stream taken high bit first: 10101110 01001101 gives 101=5, 011=3, 100=4, 100=4, 110=6.
// A pixel whose bits reach into a missing byte is not decoded.
TEST_F(SpriteDecoding, EncodedBytesAsTheFormatsDefineThem) {
    struct Case {
        uint16_t format;
        std::vector<uint8_t> bytes;
        std::vector<uint32_t> indices;
    } cases[] = {
        {0x5602, {3, 0, 15}, {3, 0, 15}},
        {0x1600, {0x5A, 0xF0}, {5, 10, 15}},
        {0x0800, {0xAE, 0x4D, 0xD1}, {5, 3, 4, 4, 6, 7, 2, 1}},
        {0x0800, {0xAE, 0x4D}, {5, 3, 4, 4, 6}},  // stops after p4
        {0x0800, {0xAE}, {5, 3}},                 // stops after p1
        {0x0400, {0x1B}, {0, 1, 2, 3}},
        {0x0200, {0xA5}, {1, 0, 1, 0, 0, 1, 0, 1}},
        {0x64F0, {0x35, 0x0E}, {5, 5, 5, 5, 14}},
        {0x27F1, {0x83, 0x07, 0x05}, {7, 7, 7, 5}},
        {0x56F2, {0x82, 0x01, 0x02, 0x03, 0x09}, {1, 2, 9, 9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "0x" << c.format);
        auto n = static_cast<int32_t>(c.indices.size());
        SpriteData d = oneModule(n, 1, c.format, greys());
        d.modules[0].pixels = c.bytes;
        ASprite* s = newSprite(d);
        std::vector<uint32_t> expected;
        for (uint32_t i : c.indices) expected.push_back(0xFF000000u | i * 0x111111u);
        EXPECT_EQ(decoded(s, 0, n), expected);
    }
}

TEST_F(SpriteDecoding, PackedFormatsMayWritePastTheModuleWithinTheBuffer) {
    // 3 pixels of 4 bits: the last byte writes a fourth; 3 pixels in a run of 5.
    SpriteData d = oneModule(3, 1, 0x1600, greys());
    // The two bytes hold the four nibbles 1, 2, 3, 4. The fourth, index 4, is written to px[3]
    // although the module is only 3 pixels wide.
    d.modules[0].pixels = std::vector<uint8_t>{0x12, 0x34};
    IntArray* px = newSprite(d)->decodeModuleImage(0, 0);
    EXPECT_EQ(uint32_t(px->elements()[3]), 0xFF444444u);
    d.pixelFormat = 0x27F1;
    // 0x85 then 2 is a run of five 2s for a 3-pixel module. Elements 3 and 4 are written, and
    // element 5 keeps its zero.
    d.modules[0].pixels = std::vector<uint8_t>{0x85, 0x02};
    px = newSprite(d)->decodeModuleImage(0, 0);
    EXPECT_EQ(uint32_t(px->elements()[4]), 0xFF222222u);
    EXPECT_EQ(px->elements()[5], 0) << "beyond the run: untouched";
}

TEST_F(SpriteDecoding, ModuleSizes) {
    // 255 × 192 fills all but 192 of the buffer's 49152 pixels.
    SpriteData d = oneModule(255, 192, 0x27F1, greys());
    // Every index is 9, so the last pixel, at 48959, must be 0xFF999999.
    d.modules[0].indices.assign(255 * 192, 9);
    ASprite* s = newSprite(d);
    IntArray* px = s->decodeModuleImage(0, 0);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px->length, 49152);
    EXPECT_EQ(uint32_t(px->elements()[255 * 192 - 1]), 0xFF999999u);

    // 256 × 256 is read as 0 × 0: nothing decoded, cached or drawn.
    SpriteData big = oneModule(256, 256, 0x5602, greys());
    big.modules[0].pixels = std::vector<uint8_t>{1, 2, 3};
    ASprite* b = newSprite(big);
    // Writes a marker into the buffer that the first decode returned. The 256 × 256 decode must
    // hand back that same buffer with the marker still in place, which shows nothing was written
    // into it.
    px->elements()[0] = 77;
    EXPECT_EQ(b->decodeModuleImage(0, 0), px);
    EXPECT_EQ(px->elements()[0], 77);
    b->buildModuleCache(0, 0, -1, -1, -1, ASprite::kCachePixels);
    // After building the pixel cache, the cache's first slot holds an array whose first entry
    // stays null.
    EXPECT_EQ(static_cast<ObjectArray*>(b->modulePixelCache->elements()[0])->elements()[0], nullptr);
}

TEST_F(SpriteDecoding, AModuleLargerThanTheBufferWritesNoFurther) {
    // 255 × 255 is outside the data model: decoding fills the buffer and stops; caching refuses.
    SpriteData d = oneModule(255, 255, 0x27F1, greys());
    // 255 × 255 = 65025 pixels of index 3, more than the 49152 the buffer holds, so the last
    // buffer pixel, 49151, must be 0xFF333333.
    d.modules[0].indices.assign(255 * 255, 3);
    ASprite* s = newSprite(d);
    IntArray* px = s->decodeModuleImage(0, 0);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(uint32_t(px->elements()[49151]), 0xFF333333u);
    log.clear();
    // The cache build is the step that reports the oversized module; the decode above does not.
    s->buildModuleCache(0, 0, -1, -1, -1, ASprite::kCachePixels);
    EXPECT_TRUE(log.contains("larger than the pixel buffer"));
}

// A module exactly the buffer's size fills it to its last pixel; one pixel more, or a run or a
// packed byte reaching past it, writes nothing beyond it.
TEST_F(SpriteDecoding, AModuleExactlyTheBuffersSizeFillsItAndNoMore) {
    // Capacity passed to decodePixels; each case asks for exactly that many pixels and for one
    // more.
    constexpr int64_t kCapacity = 12;
    uint32_t colours[256] = {};
    // Index i decodes to 0xFF000000 | i, so index 5 is 0xFF000005.
    for (uint32_t i = 0; i < 256; ++i) colours[i] = 0xFF000000u | i;
    struct Case {
        const char* what;
        int32_t format;
        std::vector<uint8_t> bytes;  // kCapacity + 1 pixels of index 5 or more
    } cases[] = {
        {"one index a byte", ASprite::kPixelsI8, std::vector<uint8_t>(kCapacity + 1, 5)},
        {"two indices a byte", ASprite::kPixelsI4, std::vector<uint8_t>(kCapacity / 2 + 1, 0x55)},
        {"a run of 13", ASprite::kPixelsRun27F1, {128 + 13, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int64_t count : {kCapacity, kCapacity + 1}) {
            // One slot more than the capacity, preset to 77, so any write past the buffer shows up
            // as a changed value.
            std::vector<int32_t> out(kCapacity + 1, 77);
            const mrc::sprite::PixelSource source{c.format, c.bytes.data(), c.bytes.size(), 0, 0};
            mrc::sprite::decodePixels(source, colours, out.data(), kCapacity, count);
            EXPECT_EQ(uint32_t(out[kCapacity - 1]), 0xFF000005u) << count << " pixels: the last one of the buffer";
            EXPECT_EQ(out[kCapacity], 77) << count << " pixels: none past the buffer";
        }
    }
}

TEST_F(SpriteDecoding, ShortDataAndBadIndicesGiveSeeThroughPixels) {
    // Four colours; 8-bit indices 5 and 255 name none of them. Six of nine pixels are stored.
    SpriteData d = oneModule(3, 3, 0x5602, {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF});
    // Indices 5 and 255 name no colour and decode to 0. Pixels 6 to 8 have no byte and also decode
    // to 0.
    d.modules[0].pixels = std::vector<uint8_t>{0, 5, 1, 255, 2, 3};
    ASprite* s = newSprite(d);
    IntArray* px = s->decodeModuleImage(0, 0);
    // Fills the returned buffer with junk, so the zeros in the second decode come from that decode
    // and not from what the buffer held before.
    std::fill_n(px->elements(), 16, 0x12345678);
    EXPECT_EQ(decoded(s, 0, 9), (std::vector<uint32_t>{0xFF0000FF, 0, 0xFF00FF00, 0, 0xFFFF0000, 0xFFFFFFFF, 0, 0, 0}));

    // A run format whose count byte is the module's last byte.
    d.pixelFormat = 0x27F1;
    // 0x01 is index 1, green. 0x84 announces a run of four, but no index byte follows it, so the
    // two remaining pixels are 0.
    d.modules[0].pixels = std::vector<uint8_t>{0x01, 0x84};
    EXPECT_EQ(decoded(newSprite(d), 0, 3), (std::vector<uint32_t>{0xFF00FF00, 0, 0}));
}

TEST_F(SpriteDecoding, UnknownPixelFormatLeavesTheBuffer) {
    SpriteData d = oneModule(2, 1, 0x1234, greys());
    d.modules[0].pixels = std::vector<uint8_t>{1, 2};
    ASprite* s = newSprite(d);
    // Makes the shared buffer ahead of the decode so a marker can be placed in it; an unknown
    // format must leave that marker in place.
    ASprite::allocPixelBuffer();
    ASprite::statics.sharedPixelBuffer->elements()[0] = 42;
    EXPECT_EQ(decoded(s, 0, 1), (std::vector<uint32_t>{42}));
}

TEST_F(SpriteDecoding, WhatDecodesToNull) {
    SpriteData d = oneModule(2, 1, 0x5602, greys());
    d.modules[0].pixels = std::vector<uint8_t>{1, 2};
    // Module 1 is a filled rectangle with no pixels, which decodeModuleImage answers with null.
    d.modules.push_back({ModuleKind::Filled, 4, 4, 0, 0, 0xFF0000, {}, std::nullopt});
    ASprite* s = newSprite(d);
    EXPECT_NE(s->decodeModuleImage(0, 0), nullptr);
    EXPECT_EQ(s->decodeModuleImage(1, 0), nullptr) << "a rectangle module";
    EXPECT_EQ(s->decodeModuleImage(2, 0), nullptr) << "no such module";
    EXPECT_EQ(s->decodeModuleImage(-1, 0), nullptr);
    // The sprite has only palette 0, so palette 3 gives no colours to decode with.
    s->currentPalette = 3;
    EXPECT_EQ(s->decodeModuleImage(0, 0), nullptr) << "no colours";
    s->currentPalette = 0;
    s->releasePixelData();
    EXPECT_EQ(s->decodeModuleImage(0, 0), nullptr);

    // Sprite data loaded without a palette section also decodes to null.
    d.paletteSection = false;
    EXPECT_EQ(newSprite(d)->decodeModuleImage(0, 0), nullptr);
}

TEST_F(SpriteDecoding, TheSharedBufferComesAndGoes) {
    // Static, so the captureless hook lambda can return it; it is rooted so the array outlives
    // collections made during the test.
    static IntArray* s_work;
    s_work = nullptr;  // a repeated run's last heap is gone
    root(s_work);
    // The array the pixelWorkBuffer hook returns.
    s_work = om()->newIntArray(102400);
    IntArray* work = s_work;
    gameHooks().pixelWorkBuffer = [] { return s_work; };
    EXPECT_EQ(ASprite::statics.sharedPixelBuffer, nullptr);
    ASprite* s = newSprite(oneModule(1, 1, 0x5602, greys()));
    IntArray* shared = s->decodeModuleImage(0, 0);
    // The first decode creates the shared buffer, and the effect buffer starts out as that same
    // array.
    EXPECT_EQ(ASprite::statics.sharedPixelBuffer, shared);
    EXPECT_EQ(ASprite::statics.effectPixelBuffer, shared);
    ASprite::freePixelBuffer();
    EXPECT_EQ(ASprite::statics.sharedPixelBuffer, nullptr);
    // Once the shared buffer is freed, the effect buffer falls back to the hook's work array.
    EXPECT_EQ(ASprite::statics.effectPixelBuffer, work);
    EXPECT_EQ(ASprite::effectBuffer(), work);
    ASprite::statics.effectPixelBuffer = nullptr;
    gameHooks().pixelWorkBuffer = nullptr;
    // With neither the hook nor an effect buffer, effectBuffer creates the shared buffer and uses
    // it as the effect buffer too.
    EXPECT_NE(ASprite::effectBuffer(), nullptr) << "with no work buffer a shared one is made";
    EXPECT_EQ(ASprite::statics.effectPixelBuffer, ASprite::statics.sharedPixelBuffer);
}

}  // namespace
