/*
 * Checks the pixel effects used when sprites are painted: scaling, uniform alpha, grey taken from
 * the red channel, additive and multiplicative row and column blends, and blending a module onto
 * the off-screen picture. Effects read parameters set with setEffectParam and write into the
 * effect buffer (ASprite::effectBuffer). Several cases therefore pass that buffer as the effect's
 * own input and expect the same result as from a separate array. SetUp points the offScreenImage
 * hook at s_picture. ScreenBlends fills that picture with a known pattern and recomputes each
 * blended pixel from the walk that the flip and quarter-turn flags give. Oversized results must
 * return null and be said once per kind.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/sprite/sprite.h"
#include "host/core/log_sinks.h"
#include "platform/graphics/pixels.h"
#include "runtime/core/data_faults.h"
#include "tests/framework/framework_fixture.h"

namespace {

using namespace formats;
using Image = javax_microedition_lcdui_Image;
using Graphics = javax_microedition_lcdui_Graphics;
using Pixels = std::vector<uint32_t>;

class SpriteEffects : public mrc::test::FrameworkTest {
protected:
    // Every test starts with fresh effect parameters and no off-screen picture. The hook reads
    // s_picture on each call, so a fixture can replace the picture later.
    void SetUp() override {
        FrameworkTest::SetUp();
        makeEffectParams();
        s_picture = nullptr;
        root(s_picture);
        gameHooks().offScreenImage = [] { return s_picture; };
    }

    static IntArray* pixels(const Pixels& values) {
        std::vector<uint32_t> v(values.begin(), values.end());
        return ints(v);
    }
    static Pixels valuesOf(IntArray* a, int32_t n) {
        if (!a) return {};
        // Reads the array as unsigned words, so alpha-heavy colours compare as written in the
        // tests; a null array gives an empty vector.
        return Pixels(reinterpret_cast<uint32_t*>(a->elements()), reinterpret_cast<uint32_t*>(a->elements()) + n);
    }
    // `values` in the effect buffer itself, as the painter hands over a result of one effect to the next.
    static IntArray* inEffectBuffer(const Pixels& values) {
        // Puts the values into the shared effect buffer and returns that buffer, so the effect
        // reads and writes the same array.
        IntArray* buffer = ASprite::effectBuffer();
        std::copy(values.begin(), values.end(), reinterpret_cast<uint32_t*>(buffer->elements()));
        return buffer;
    }
    // Adds one source pixel onto one destination pixel at the given level, and returns the
    // destination pixel.
    static uint32_t add(uint32_t s, uint32_t d, int32_t level) {
        IntArray* src = pixels({s});
        IntArray* dst = pixels({d});
        GameBase::blendRowAdd(src, 0, dst, 0, 1, level);
        return uint32_t(dst->elements()[0]);
    }

    // One 2 x 2 image module in one frame: the key colour and three reds.
    static SpriteData twoByTwo() {
        SpriteData d;
        // Indices 1, 2, 3, 0: the bottom-right pixel uses index 0, the key colour 0xFFFF00FF.
        d.modules = {{ModuleKind::Image, 2, 2, 0, 0, 0, {1, 2, 3, 0}, std::nullopt}};
        d.frames = {{{{0, 0, 0, 0}}, {}, std::nullopt}};
        d.palettes = {{0xFFFF00FF, 0xFF800000, 0xFF400000, 0xFF200000}};
        return d;
    }

    // Inline static so the captureless offScreenImage lambda can return it.
    static inline Image* s_picture;
};

TEST_F(SpriteEffects, ScalingPicksTheNearestSourcePixels) {
    IntArray* src = pixels({1, 2, 3, 4, 5, 6, 7, 8});  // 4 × 2
    // Parameter (0, 0) is the scale percent and (0, 1) the alpha mask; a mask of -1 keeps every
    // bit.
    setEffectParam(0, 0, 50);
    setEffectParam(0, 1, -1);
    EXPECT_EQ(GameBase::getPaintScalePercent(), 50);
    // At 50 % a 4 × 2 source becomes 2 × 1, with destination x taking source x × 100 / 50, which
    // gives columns 0 and 2, values 1 and 3.
    IntArray* out = GameBase::scalePixels(src, 4, 2);
    EXPECT_EQ(out, ASprite::statics.effectPixelBuffer);
    EXPECT_EQ(valuesOf(out, 2), (Pixels{1, 3}));

    // At 150 % the source becomes 6 × 3. Destination columns 0 to 5 map to source columns 0, 0, 1,
    // 2, 2, 3, and rows 0 to 2 map to source rows 0, 0, 1.
    setEffectParam(0, 0, 150);
    EXPECT_EQ(valuesOf(GameBase::scalePixels(src, 4, 2), 18),
              (Pixels{1, 1, 2, 3, 3, 4, 1, 1, 2, 3, 3, 4, 5, 5, 6, 7, 7, 8}));  // 6 × 3

    // The mask keeps only the alpha bits it has; pixels beyond a short source come out as the mask.
    setEffectParam(0, 0, 100);
    // With mask 0x80, alpha 0xFF becomes 0x80 and alpha 0x7F becomes 0. The fourth pixel has no
    // source and comes out as 0x80000000.
    setEffectParam(0, 1, 0x80);
    IntArray* shortSource = pixels({0xFF112233, 0x7F445566, 0xFFFFFFFF});
    EXPECT_EQ(valuesOf(GameBase::scalePixels(shortSource, 2, 2), 4), (Pixels{0x80112233, 0x00445566, 0x80FFFFFF,
                                                                              0x80000000}));

    // A negative percent reads back as 0, and a zero-size result returns the buffer without
    // writing to it.
    setEffectParam(0, 0, -20);
    EXPECT_EQ(GameBase::getPaintScalePercent(), 0);
    IntArray* buffer = ASprite::statics.effectPixelBuffer;
    buffer->elements()[0] = 99;
    EXPECT_EQ(GameBase::scalePixels(src, 4, 2), buffer);
    EXPECT_EQ(buffer->elements()[0], 99) << "nothing to draw: the buffer unwritten";

    // Sides whose product overflows: refused, not taken for a size that fits.
    host::LogCapture log;
    // 255 × 200 scaled by 15,000,000 overflows 32 bits; the call must refuse it rather than use
    // the wrapped size.
    setEffectParam(0, 0, 1500000000);
    EXPECT_EQ(GameBase::scalePixels(src, 255, 200), nullptr);
    EXPECT_TRUE(log.contains("do not fit the effect buffer"));
}

TEST_F(SpriteEffects, ScalingUpTheEffectBufferItselfKeepsItsInput) {
    setEffectParam(0, 0, 200);
    setEffectParam(0, 1, -1);
    Pixels source = {1, 2, 3, 4, 5, 6};  // 3 × 2
    // At 200 %, 3 × 2 becomes 6 × 4: each pixel is doubled across and each row down.
    Pixels expected = valuesOf(GameBase::scalePixels(pixels(source), 3, 2), 24);
    EXPECT_EQ(expected, (Pixels{1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 4, 4, 5, 5, 6, 6}));
    EXPECT_EQ(valuesOf(GameBase::scalePixels(inEffectBuffer(source), 3, 2), 24), expected);
}

TEST_F(SpriteEffects, UniformAlpha) {
    struct Case {
        int32_t percent;
        uint32_t alpha;
    } cases[] = {{150, 0xFF}, {100, 0xFF}, {50, 0x7F}, {0, 0}, {-5, 0}};
    for (const Case& c : cases) {
        setEffectParam(1, 0, c.percent);
        Pixels out = valuesOf(GameBase::applyAlphaToPixels(pixels({0xFF123456, 0x00ABCDEF}), 2, 1), 2);
        EXPECT_EQ(out, (Pixels{c.alpha << 24 | 0x123456, c.alpha << 24 | 0xABCDEF})) << c.percent;
    }
}

TEST_F(SpriteEffects, GreyFromTheRedChannelMirroredInOrInPlace) {
    Pixels source = {0xFFFF0000, 0x80400000, 0x00FF00FF, 0xFFFF00FF, 0xFF00FF00, 0xFF102030};  // 3 × 2
    // Each grey repeats the source's red byte. Per this table, both magenta pixels turn into
    // see-through white, the half-alpha red comes out opaque, and pure green comes out black.
    Pixels grey = {0xFFFFFFFF, 0xFF404040, 0x00FFFFFF, 0x00FFFFFF, 0xFF000000, 0xFF101010};
    for (int32_t flags : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(flags);
        Pixels expected(6);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 3; ++x) {
                // Flag 1 mirrors across and flag 2 mirrors down. Flag 4 sets neither bit, so it
                // expects the unmirrored result.
                int32_t sx = (flags & 1) ? 2 - x : x, sy = (flags & 2) ? 1 - y : y;
                expected[std::size_t(y * 3 + x)] = grey[std::size_t(sy * 3 + sx)];
            }
        EXPECT_EQ(valuesOf(GameBase::grayscalePixels(pixels(source), 3, 2, flags), 6), expected);
        EXPECT_EQ(valuesOf(GameBase::grayscalePixels(inEffectBuffer(source), 3, 2, flags), 6), expected);
    }
}

// An effect too big for the buffer fails each frame it shows: said once per run and kind, naming
// the damage it follows from when the run said one.
TEST_F(SpriteEffects, AnEffectThatCannotHoldItsResultIsSaidOnceNamingTheDamage) {
    // At 300 %, 255 × 100 becomes 765 × 300, which is 229500 pixels.
    setEffectParam(0, 0, 300);
    mrc::forgetDataFaults();
    host::LogCapture echo(/*echo=*/true);  // standard error as a run's: without debug lines
    // Records an earlier damage report so that the effect's line can name it.
    mrc::reportDataFault("ASprite::load", "entry 2 of /pack02", "damaged");
    ::testing::internal::CaptureStderr();
    // Three rounds with two oversized sizes, yet the expected output is one line: the second size
    // (750 × 300) adds nothing once this kind has been said.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(GameBase::scalePixels(pixels(Pixels(255 * 100, 1)), 255, 100), nullptr);
        EXPECT_EQ(GameBase::scalePixels(pixels(Pixels(250 * 100, 1)), 250, 100), nullptr);
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::string buffer = std::to_string(ASprite::statics.effectPixelBuffer->length);
    EXPECT_EQ(said, "Game::scalePixels: 765x300 pixels do not fit the effect buffer of " + buffer +
                        ", after entry 2 of /pack02 was found damaged\n");
}

// A module of valid size that an effect makes too big is its sprite's data: the line names the
// sprite's entry, and only while that sprite's module is being painted.
TEST_F(SpriteEffects, AModuleTooBigForItsEffectNamesItsSprite) {
    const SpriteData d = twoByTwo();
    ASprite* s = newSprite(d);
    // The entry text a line must quote while this sprite's module is being painted.
    s->setDataEntry("entry 2 of /pack02");
    s->buildModuleCache(0, 0, -1, -1, -1, ASprite::kCachePixels);
    Image* target = Image::createBlankImage(8, 8);
    ASprite::setGraphics(target->getGraphics());
    GameBase::statics.paintEffectFlags = 0x0001;
    // 20000 % turns the 2 × 2 module into 400 × 400.
    setEffectParam(0, 0, 20000);  // 400 × 400
    mrc::forgetDataFaults();
    host::LogCapture echo(/*echo=*/true);
    ::testing::internal::CaptureStderr();
    s->drawModule(0, 0, 0, 0);
    // Called outside drawModule, so its line names no sprite entry.
    EXPECT_EQ(GameBase::applyAlphaToPixels(pixels(Pixels(400 * 400, 1)), 400, 400), nullptr) << "no sprite's module";
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::string buffer = std::to_string(ASprite::statics.effectPixelBuffer->length);
    EXPECT_EQ(said, "Game::scalePixels: entry 2 of /pack02: 400x400 pixels do not fit the effect buffer of " + buffer +
                        "\nGame::applyAlphaToPixels: 160000 pixels do not fit the effect buffer of " + buffer + "\n");
    EXPECT_EQ(pixelsOf(target), std::vector<uint16_t>(64, 0)) << "nothing of the module drawn";
}

TEST_F(SpriteEffects, EffectsThatCannotHoldTheirResult) {
    setEffectParam(0, 0, 300);
    log.clear();
    EXPECT_EQ(GameBase::scalePixels(pixels(Pixels(255 * 100, 1)), 255, 100), nullptr);
    EXPECT_TRUE(log.contains("do not fit the effect buffer"));
    // A 2 × 2 grey over two pixels leaves an ArrayIndexOutOfBoundsException pending, which is
    // cleared before the next call.
    EXPECT_EQ(GameBase::grayscalePixels(pixels({1, 2}), 2, 2, 0), nullptr) << "a source shorter than w × h";
    EXPECT_TRUE(pending(mrc::kClass_java_lang_ArrayIndexOutOfBoundsException));
    app()->clearPendingException();
    EXPECT_EQ(GameBase::applyAlphaToPixels(nullptr, 2, 2), nullptr);
    EXPECT_TRUE(log.contains("NullPointer"));
}

TEST_F(SpriteEffects, AdditiveAndMultiplicativePixels) {
    // The channels saturate (0x80 + 0x80 gives 0xFF), and the result's alpha is always 0.
    EXPECT_EQ(add(0x00808080, 0x00808080, 0), 0x00FFFFFFu);
    EXPECT_EQ(add(0x00000000, 0xFF123456, 0), 0x00123456u) << "the destination's alpha becomes 0";
    EXPECT_EQ(add(0xFF102030, 0x00000000, 16), 0x00202020u) << "the level moves blue into red";
    EXPECT_EQ(add(0xFF102030, 0x00000000, 250), 0x00FF2000u);
    EXPECT_EQ(add(0xFF102000, 0x00000000, 16), 0x00102000u) << "no blue: the level does nothing";
    EXPECT_EQ(add(0xFF000030, 0x00000000, 16), 0x00000030u) << "no red or green: the level does nothing";

    IntArray* dst = pixels({0xFF804020, 0x00FFFFFF});
    // Each channel becomes c + c × k / 64, capped at 255. Red: 0x80 + 0x80 caps at 0xFF. Green:
    // 0x40 + 0x20 = 0x60. Blue: 0x20 + 8 = 0x28. A k of 0xFF on channels already at 0xFF leaves
    // 0xFFFFFF.
    GameBase::blendRowMultiply(pixels({0x00402010, 0xFFFFFFFF}), 0, dst, 0, 2);
    EXPECT_EQ(valuesOf(dst, 2), (Pixels{0x00FF6028, 0x00FFFFFF}));
}

TEST_F(SpriteEffects, RowAndColumnBlenders) {
    IntArray* src = pixels({1, 2, 3, 4, 5, 6});  // 3 × 2
    IntArray* dst = pixels(Pixels(8, 0));
    // Each call returns the destination index after its last pixel: 1 + 3 = 4, then 4 + 3 = 7. The
    // reversed call puts source pixels 1, 2, 3 at destination 6, 5, 4.
    EXPECT_EQ(GameBase::blendRowAdd(src, 3, dst, 1, 3, 0), 4);
    EXPECT_EQ(GameBase::blendRowAddReversed(src, 0, dst, 4, 3, 0), 7);
    EXPECT_EQ(valuesOf(dst, 8), (Pixels{0, 4, 5, 6, 3, 2, 1, 0}));

    dst = pixels(Pixels(4, 0));
    // Columns step through the 3-wide source by 3. Going up from index 5 reads 6 then 3; going
    // down from index 0 reads 1 then 4.
    EXPECT_EQ(GameBase::blendColumnAddUp(src, 5, dst, 0, 2, 3, 0), 2);
    EXPECT_EQ(GameBase::blendColumnAddDown(src, 0, dst, 2, 2, 3, 0), 4);
    EXPECT_EQ(valuesOf(dst, 4), (Pixels{6, 3, 1, 4}));

    // Pixels outside either array are left alone; the index moves on as if written.
    dst = pixels(Pixels(2, 0));
    // Source indices 4 to 7 and destination indices 1 to 4: only destination 1 exists, and it
    // takes 5. The return is still 1 + 4.
    EXPECT_EQ(GameBase::blendRowAdd(src, 4, dst, 1, 4, 0), 5);
    EXPECT_EQ(valuesOf(dst, 2), (Pixels{0, 5}));
    // Going up from source index 1 reaches -2 and -5 after the first step, so only destination 0
    // gets value 2.
    EXPECT_EQ(GameBase::blendColumnAddUp(src, 1, dst, 0, 3, 3, 0), 3);
    EXPECT_EQ(valuesOf(dst, 2), (Pixels{2, 5}));
}

// The blend against the off-screen picture, checked against the walk the routine defines.
class ScreenBlends : public SpriteEffects {
protected:
    static constexpr int32_t kW = 3, kH = 2;
    // Each module pixel sets a single channel to a small value, so additive results stay below
    // saturation and show which module pixel was used.
    static inline const Pixels kModule = {0x00100000, 0x00001000, 0x00000010, 0x00200000, 0x00002000, 0x00000020};

    void SetUp() override {
        SpriteEffects::SetUp();
        root(m_target);
        s_picture = Image::createBlankImage(12, 10);
        uint16_t* px = s_picture->pixels16();
        // Repeating 565 pattern (period 21), so neighbouring pixels differ and a misplaced read
        // shows up as a wrong value.
        for (int32_t i = 0; i < 12 * 10; ++i) px[i] = static_cast<uint16_t>(0x0841 * (i % 7) + 0x1000 * (i % 3));
        m_target = Image::createBlankImage(12, 10);
    }
    // Area pixel (c, r) of the module drawn at (x, y): the picture under it plus its module pixel.
    uint16_t expected(int32_t x, int32_t y, int32_t c, int32_t r, int32_t flags) const {
        return expectedBlend(x, y, c, r, flags, 0x0010);
    }
    // The same with the effects' blends: added, then multiplied. Rows are multiplied as stored
    // (unmirrored), a quarter turn's columns along the walk they were added along.
    uint16_t expectedBlend(int32_t x, int32_t y, int32_t c, int32_t r, int32_t flags, int32_t effects) const {
        int32_t mx, my, multipliedX;
        if (!(flags & 4)) {
            // Without a quarter turn, the module is mirrored across with flag 1 and down with flag
            // 2.
            my = (flags & 2) ? kH - 1 - r : r;
            mx = (flags & 1) ? kW - 1 - c : c;
            multipliedX = c;
        } else {
            // With a quarter turn the area is kH wide and kW tall: area row r chooses the module
            // column and area column c chooses the module row. For example, flags 4 at (0, 0)
            // reads module row 1, column 0, which is kModule[3].
            mx = (flags & 1) ? kW - 1 - r : r;
            my = (flags & 2) ? c : kH - 1 - c;
            multipliedX = mx;
        }
        // The picture pixel under the area pixel, with the area placed at (x, y) in the 12-wide
        // picture.
        uint32_t pixel = mrc::gfx::rgb565ToArgb(s_picture->pixels16()[(y + r) * 12 + x + c]);
        if (effects & 0x0010) pixel = addPixel(kModule[std::size_t(my * kW + mx)], pixel);
        if (effects & 0x0020) pixel = multiplyPixel(kModule[std::size_t(my * kW + multipliedX)], pixel);
        // Alpha is dropped before conversion to 565, the same as the target stores it.
        return mrc::gfx::argbToRgb565(pixel & 0xFFFFFF);
    }
    static uint32_t addPixel(uint32_t s, uint32_t d) {
        uint32_t out = 0;
        for (int shift = 0; shift <= 16; shift += 8)
            out |= std::min(((d >> shift) & 0xFF) + ((s >> shift) & 0xFF), 0xFFu) << shift;
        return out;
    }
    static uint32_t multiplyPixel(uint32_t s, uint32_t d) {
        uint32_t out = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            uint32_t c = (d >> shift) & 0xFF, k = (s >> shift) & 0xFF;
            // The same rule as blendRowMultiply: c + c × k / 64, capped at 255.
            out |= std::min(c + ((c * k) >> 6), 255u) << shift;
        }
        return out;
    }
    Image* m_target = nullptr;
};

TEST_F(ScreenBlends, EveryWalkAddsTheRightModulePixel) {
    GameBase::statics.paintEffectFlags = 0x0010;
    for (int32_t flags : {0, 1, 2, 3, 4, 5, 6, 7}) {
        SCOPED_TRACE(flags);
        Graphics* g = Graphics::newGraphics(m_target);
        GameBase::blendModuleOntoScreen(g, 4, 3, pixels(kModule), kW, kH, flags);
        // A quarter turn swaps the area's width and height.
        int32_t aw = (flags & 4) ? kH : kW, ah = (flags & 4) ? kW : kH;
        std::vector<uint16_t> px = pixelsOf(m_target);
        for (int32_t r = 0; r < ah; ++r)
            for (int32_t c = 0; c < aw; ++c)
                EXPECT_EQ(px[std::size_t((3 + r) * 12 + 4 + c)], expected(4, 3, c, r, flags)) << c << "," << r;
    }
}

TEST_F(ScreenBlends, EveryWalkAddsThenMultiplies) {
    // 0x0020 multiplies alone; 0x0030 adds and then multiplies.
    for (int32_t effects : {0x0020, 0x0030}) {
        GameBase::statics.paintEffectFlags = effects;
        for (int32_t flags : {0, 1, 2, 3, 4, 5, 6, 7}) {
            SCOPED_TRACE(testing::Message() << "effects " << effects << " flags " << flags);
            m_target = Image::createBlankImage(12, 10);
            GameBase::blendModuleOntoScreen(Graphics::newGraphics(m_target), 4, 3, pixels(kModule), kW, kH, flags);
            int32_t aw = (flags & 4) ? kH : kW, ah = (flags & 4) ? kW : kH;
            std::vector<uint16_t> px = pixelsOf(m_target);
            for (int32_t r = 0; r < ah; ++r)
                for (int32_t c = 0; c < aw; ++c)
                    EXPECT_EQ(px[std::size_t((3 + r) * 12 + 4 + c)], expectedBlend(4, 3, c, r, flags, effects))
                        << c << "," << r;
        }
    }
}

TEST_F(ScreenBlends, TheClipCutsTheReadAndTheDraw) {
    GameBase::statics.paintEffectFlags = 0x0010;
    for (int32_t flags : {0, 4}) {
        SCOPED_TRACE(flags);
        m_target = Image::createBlankImage(12, 10);
        Graphics* g = Graphics::newGraphics(m_target);
        // The clip starts at (5, 4), one past the area's origin at (4, 3), so its first column and
        // row must stay 0 in the blank target.
        g->setClip(5, 4, 7, 6);  // cuts the area's first column and first row
        GameBase::blendModuleOntoScreen(g, 4, 3, pixels(kModule), kW, kH, flags);
        int32_t aw = (flags & 4) ? kH : kW, ah = (flags & 4) ? kW : kH;
        std::vector<uint16_t> px = pixelsOf(m_target);
        for (int32_t r = 0; r < ah; ++r)
            for (int32_t c = 0; c < aw; ++c)
                EXPECT_EQ(px[std::size_t((3 + r) * 12 + 4 + c)], r == 0 || c == 0 ? 0 : expected(4, 3, c, r, flags))
                    << c << "," << r;
    }
}

TEST_F(ScreenBlends, AModuleInTheEffectBufferIsSetAsideBeforeTheScreenRead) {
    GameBase::statics.paintEffectFlags = 0x0030;
    Graphics* g = Graphics::newGraphics(m_target);
    // Flag 1 mirrors; the result from a separate array is the reference for the run that reads
    // from the effect buffer.
    GameBase::blendModuleOntoScreen(g, 4, 3, pixels(kModule), kW, kH, 1);
    std::vector<uint16_t> fromArray = pixelsOf(m_target);
    m_target = Image::createBlankImage(12, 10);
    g = Graphics::newGraphics(m_target);
    GameBase::blendModuleOntoScreen(g, 4, 3, inEffectBuffer(kModule), kW, kH, 1);
    EXPECT_EQ(pixelsOf(m_target), fromArray);
}

// A module filling more than half the buffer cannot be moved beside the area it is blended into.
TEST_F(ScreenBlends, AModuleTooLargeToMoveAsideInTheBufferIsStillKept) {
    GameBase::statics.paintEffectFlags = 0x0030;
    IntArray* buffer = ASprite::effectBuffer();
    ASSERT_NE(buffer, nullptr);
    // h is chosen so that w × h is more than half the buffer's length.
    const int32_t w = 200, h = buffer->length / 2 / w + 1;
    Pixels large(std::size_t(w * h));
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = uint32_t(i * 0x010203u) & 0xFFFFFF;
    for (int32_t flags : {0, 7}) {
        SCOPED_TRACE(flags);
        m_target = Image::createBlankImage(12, 10);
        // Drawn at (-3, -2), partly off the target; the final check makes sure something still
        // lands on it.
        GameBase::blendModuleOntoScreen(Graphics::newGraphics(m_target), -3, -2, pixels(large), w, h, flags);
        std::vector<uint16_t> fromArray = pixelsOf(m_target);
        m_target = Image::createBlankImage(12, 10);
        GameBase::blendModuleOntoScreen(Graphics::newGraphics(m_target), -3, -2, inEffectBuffer(large), w, h, flags);
        EXPECT_EQ(pixelsOf(m_target), fromArray);
        EXPECT_NE(fromArray, std::vector<uint16_t>(120, 0));
    }
}

TEST_F(ScreenBlends, MultiplyingFollowsTheColumnOfAQuarterTurn) {
    GameBase::statics.paintEffectFlags = 0x0020;
    Graphics* g = Graphics::newGraphics(m_target);
    // Read as rows from the last column, the walk would leave the module.
    GameBase::blendModuleOntoScreen(g, 0, 0, pixels(kModule), kW, kH, 5);
    EXPECT_FALSE(app()->getPendingException());
    std::vector<uint16_t> px = pixelsOf(m_target);
    uint32_t under = mrc::gfx::rgb565ToArgb(s_picture->pixels16()[0]);
    uint32_t module = kModule[std::size_t(1 * kW + 2)];  // last column, read upward: bottom first
    EXPECT_EQ(px[0], mrc::gfx::argbToRgb565(multiplyPixel(module, under)));
}

TEST_F(ScreenBlends, WithoutThePictureNothingIsDrawn) {
    s_picture = nullptr;
    GameBase::statics.paintEffectFlags = 0x0010;
    log.clear();
    GameBase::blendModuleOntoScreen(Graphics::newGraphics(m_target), 0, 0, pixels(kModule), kW, kH, 0);
    // With no picture the blend logs a NullPointer and the target stays blank (120 zero pixels).
    EXPECT_TRUE(log.contains("NullPointer"));
    EXPECT_EQ(pixelsOf(m_target), std::vector<uint16_t>(120, 0));
}

// The painter's pixel routes: effects applied one after the other in the buffer.
TEST_F(SpriteEffects, ThePainterChainsTheEffects) {
    const SpriteData d = twoByTwo();
    ASprite* s = newSprite(d);
    s->buildModuleCache(0, 0, -1, -1, -1, ASprite::kCachePixels);
    Image* target = Image::createBlankImage(8, 8);
    ASprite::setGraphics(target->getGraphics());

    // Scaled to 4 × 4, half transparent, grey and mirrored.
    GameBase::statics.paintEffectFlags = 0x0001 | 0x0002 | 0x1000;
    setEffectParam(0, 0, 200);
    setEffectParam(0, 1, -1);
    setEffectParam(1, 0, 100);
    s->drawModule(0, 1, 1, ASprite::kFlipX);
    EXPECT_TRUE(s->hasAlpha);
    std::vector<uint16_t> px = pixelsOf(target);
    auto at = [&](int32_t x, int32_t y) { return px[std::size_t(y * 8 + x)]; };
    uint16_t g80 = mrc::gfx::argbToRgb565(0xFF808080), g40 = mrc::gfx::argbToRgb565(0xFF404040),
             g20 = mrc::gfx::argbToRgb565(0xFF202020);
    // Mirrored across, area columns 1 and 2 show source column 1 (index 2, 0x40 red), columns 3
    // and 4 show index 1 (0x80), and the bottom-right index 0 stays see-through.
    EXPECT_EQ(at(1, 1), g40) << "mirrored: the right column first";
    EXPECT_EQ(at(4, 1), g80);
    EXPECT_EQ(at(1, 4), 0) << "the key colour stays see-through";
    EXPECT_EQ(at(4, 4), g20);
    EXPECT_EQ(at(5, 1), 0) << "4 × 4 only";

    // An image-cached module turns grey through its pixels, mirrored the same way.
    ASprite* t = newSprite(d);
    t->buildModuleCache(0, 0, -1, -1, -1, ASprite::kCacheImages);
    target = Image::createBlankImage(8, 8);
    ASprite::setGraphics(target->getGraphics());
    GameBase::statics.paintEffectFlags = 0x1000;
    // Mirrored both ways, (0, 0) shows the key pixel, and (1, 1) shows the top-left index 1, whose
    // red is 0x80.
    t->drawModule(0, 0, 0, ASprite::kFlipX | ASprite::kFlipY);
    px = pixelsOf(target);
    // Read back from a 16-bit image, each red comes back through RGB565.
    auto greyVia565 = [](uint32_t c) {
        uint32_t r = (mrc::gfx::rgb565ToArgb(mrc::gfx::argbToRgb565(c)) >> 16) & 0xFF;
        return mrc::gfx::argbToRgb565(0xFF000000u | r << 16 | r << 8 | r);
    };
    EXPECT_EQ(at(0, 0), 0);
    EXPECT_EQ(at(1, 0), greyVia565(0xFF200000));
    EXPECT_EQ(at(0, 1), greyVia565(0xFF400000));
    EXPECT_EQ(at(1, 1), greyVia565(0xFF800000));
}

}  // namespace
