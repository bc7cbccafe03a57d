/*
 * Tests ASprite painting and measuring. Each test builds sprite data, usually from paintSprite,
 * and loads it. It then points ASprite's static graphics at a freshly cleared image through
 * screen, paints or measures, and checks pixels, ink boxes, bound arrays, log lines, pending
 * exceptions or the calls recorded by game hooks. screen must run before any paint, because it is
 * what sets the graphics every paint and measure goes through. Hooks write into the static
 * s_calls, which SetUp clears so no test sees another's calls.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include "platform/graphics/pixels.h"
#include "runtime/core/data_faults.h"
#include "tests/framework/framework_fixture.h"

namespace {

using namespace formats;
using Image = javax_microedition_lcdui_Image;
using Graphics = javax_microedition_lcdui_Graphics;

// The RGB565 fill of every screen; inkBox treats pixels of this value as untouched.
constexpr uint16_t kBackground = 0x4208;

// Module indices of the painting sprite.
enum : int32_t {
    // The picture's indices run 3 to 14, past the see-through and black entries, so all twelve
    // pixels are opaque and differ in each palette.
    kPicture = 0,   // 4 × 3, twelve distinct opaque colours
    kShadow = 1,    // 3 × 2: see-through, translucent black, black
    // When paintEffectFlags asks for it, the marker calls paintEffectSpriteFrame and is never
    // drawn itself.
    kMarker = 2,    // outline 0xFF00FF
    // Drawing it calls the paintGradientEdges hook, which ClipRejectionIsStrict records.
    kGradient = 3,  // filled 0xFF01FF
    // With paintEffectFlags bit 0x0800 it calls emitQueuedParticleAt instead of drawing its
    // rectangle.
    kParticle = 4,  // outline 0x00FF00
    kFilled = 5,    // filled 0x336699, 6 × 2
    kOutline = 6,   // outline 0x112233, 5 × 4
    kTall = 7,      // 16 × 8
};

// Fixture whose helpers wrap the static painting state of ASprite and GameBase; that state carries
// over between calls within a test.
class SpritePainting : public mrc::test::FrameworkTest {
protected:
    // s_calls is static, so it would keep the previous test's hook calls without this clear.
    void SetUp() override {
        FrameworkTest::SetUp();
        s_calls.clear();
    }

    // Builds eight modules, four frames, one two-frame animation and two 16-entry palettes. Frame
    // 1's only module sits at index 3 of the flat frame-module table, after frame 0's three
    // entries. setFrameModule relies on that index.
    static SpriteData paintSprite() {
        SpriteData d;
        SpriteModule picture{ModuleKind::Image, 4, 3, 0, 0, 0, {}, std::nullopt};
        // Twelve indices for 4 × 3 pixels, starting at 3.
        for (uint8_t i = 0; i < 12; ++i) picture.indices.push_back(static_cast<uint8_t>(3 + i));
        d.modules = {
            picture,
            {ModuleKind::Image, 3, 2, 0, 0, 0, {0, 1, 2, 2, 1, 0}, std::nullopt},
            {ModuleKind::Outline, 4, 4, 0, 0, 0xFF00FF, {}, std::nullopt},
            {ModuleKind::Filled, 4, 4, 0, 0, 0xFF01FF, {}, std::nullopt},
            {ModuleKind::Outline, 2, 2, 0, 0, 0x00FF00, {}, std::nullopt},
            {ModuleKind::Filled, 6, 2, 0, 0, 0x336699, {}, std::nullopt},
            {ModuleKind::Outline, 5, 4, 0, 0, 0x112233, {}, std::nullopt},
            {ModuleKind::Image, 16, 8, 0, 0, 0, std::vector<uint8_t>(128, 3), std::nullopt},
        };
        // Frame 0: the picture, the shadow over its corner, a filled bar; frame 1: one module
        // at (10, 5), set by the tests; frame 2: frame 0 nested at (20, 1); frame 3: itself.
        d.frames = {
            {{{kPicture, 2, 1, 0}, {kShadow, 4, 3, 0}, {kFilled, -3, 6, 0}}, {}, std::nullopt},
            {{{kPicture, 10, 5, 0}}, {}, std::nullopt},
            {{{0, 20, 1, 0x10}}, {}, std::nullopt},
            {{{3, 1, 1, 0x10}}, {}, std::nullopt},
        };
        // Animation frame 0 shows frame 0 moved by (7, -2); animation frame 1 shows frame 1 with
        // flag 0x01, which the bounds tests read as a mirror.
        d.animations = {{{0, 1, 7, -2, 0}, {1, 1, 0, 0, 0x01}}};
        // Entries 0-2 are fully see-through, translucent black and opaque black; the shadow's
        // indices 0, 1 and 2 use them.
        std::vector<uint32_t> palette = {0x00000000, 0x88000000, 0xFF000000};
        std::vector<uint32_t> other = {0x00000000, 0x88000000, 0xFF000000};
        // Thirteen opaque colours per palette, each channel kept within 0-255, so no channel
        // spills into its neighbour. For example, i = 0 gives 0xFF28C83C in the first palette. The
        // two palettes differ entry by entry, so a wrong palette shows up in the pixels.
        for (uint32_t i = 0; i < 13; ++i) {
            palette.push_back(0xFF000000u | (i * 15 + 40) << 16 | (200 - i * 13) << 8 | (i * 7 + 60));
            other.push_back(0xFF000000u | (i * 11 + 90) << 16 | (i * 17) << 8 | (250 - i * 9));
        }
        d.palettes = {palette, other};
        return d;
    }

    // Returns the image so tests can read its pixels. Its graphics stay current for ASprite until
    // the next screen or setGraphics call.
    static Image* screen(int32_t w, int32_t h) {
        Image* image = Image::createBlankImage(w, h);
        Graphics* g = image->getGraphics();
        g->setColor(static_cast<int32_t>(mrc::gfx::rgb565ToArgb(kBackground)));
        g->fillRect(0, 0, w, h);
        ASprite::setGraphics(g);
        return image;
    }
    // Returns the frame's box as left, top, right, bottom with the right and bottom exclusive;
    // FlipsAndQuarterTurns converts a box's x, y, w, h to that form to compare.
    static std::array<int32_t, 4> measureFrame(ASprite* s, int32_t frame, int32_t x, int32_t y, int32_t flags) {
        IntArray* out = om()->newIntArray(4);
        GameBase::getFrameRect(s, out, frame, x, y, flags);
        return {out->elements()[0], out->elements()[1], out->elements()[2], out->elements()[3]};
    }
    // Writes straight into the loaded sprite's frame-module tables. Values are narrowed to int8 or
    // int16, so out-of-range arguments wrap.
    static void setFrameModule(ASprite* s, int32_t j, int32_t module, int32_t x, int32_t y, int32_t flags) {
        s->fmModule->elements()[j] = static_cast<int8_t>(module);
        s->fmOffsetX->elements()[j] = static_cast<int16_t>(x);
        s->fmOffsetY->elements()[j] = static_cast<int16_t>(y);
        s->fmFlags->elements()[j] = static_cast<int8_t>(flags);
    }

    // Counts matching lines rather than testing for presence, so tests can check that a trace
    // appears exactly once per paint.
    std::size_t logCount(const std::string& needle) const {
        std::vector<std::string> lines = log.lines();
        return std::size_t(std::count_if(lines.begin(), lines.end(),
                                         [&](const std::string& l) { return l.find(needle) != std::string::npos; }));
    }
    // Reads two hex digits per byte; an odd final digit is ignored.
    static std::vector<uint8_t> hexBytes(const std::string& hex) {
        std::vector<uint8_t> out;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
        return out;
    }

    // Static so that the capture-free lambdas installed as hooks can reach it.
    static inline std::vector<std::string> s_calls;
};

// Paints the same scene uncached, image-cached and pixel-cached, and requires identical pixels for
// each palette. The source pixels are released after caching, so the cached modes must paint from
// their caches alone.
TEST_F(SpritePainting, CacheModesOneTwoAndFourPaintTheSamePixels) {
    std::vector<uint8_t> file = spriteFile(paintSprite());
    for (int32_t palette : {0, 1}) {
        std::vector<std::vector<uint16_t>> results;
        for (int32_t mode : {ASprite::kCacheNone, ASprite::kCacheImages, ASprite::kCachePixels}) {
            SCOPED_TRACE(testing::Message() << "palette " << palette << ", mode " << mode);
            ASprite* s = mrc::newObject<ASprite>();
            ASSERT_TRUE(s->load(bytes(file), 0));
            if (mode != ASprite::kCacheNone) {
                s->buildModuleCache(palette, 0, -1, -1, -1, mode);
                s->releasePixelData();
            }
            s->setPalette(palette);
            Image* target = screen(40, 30);
            // Frame 0 spans (-3, 1) to (7, 8) from its paint point. The paint at (1, 2) loses its
            // columns left of x = 3, and the one at (20, 8) loses its rows from y = 14 down.
            ASprite::statics.currentGraphics->setClip(3, 0, 30, 14);
            s->paintFrame(0, 1, 2, 0);
            s->paintFrame(0, 20, 8, 0);  // cut by the clip
            s->paintAFrame(0, 0, 5, 15, 0);
            results.push_back(pixelsOf(target));
        }
        EXPECT_EQ(results[0], results[1]);
        EXPECT_EQ(results[0], results[2]);
        // The clip must leave background visible, or equal results could come from a fully painted
        // screen.
        EXPECT_NE(std::count(results[0].begin(), results[0].end(), kBackground), 0);
    }
}

// Flag 1 mirrors about the paint point: x = 100 − (10 + 4) = 86; flag 2 gives y = 50 − (5 + 3) =
// 42. Flag 4 turns the 4 × 3 picture into a 3 × 4 box, and paint flag 4 moves the (10, 5) offset
// to (5, 10), giving (105, 60).
TEST_F(SpritePainting, FlipsAndQuarterTurnsPlaceTheModule) {
    ASprite* s = newSprite(paintSprite());
    s->buildModuleCache(0, 0, -1, -1, -1, ASprite::kCacheImages);
    // The picture (4 × 3) at offset (10, 5) of frame 1, painted at (100, 50).
    struct Case {
        int32_t moduleFlags, paintFlags;
        std::array<int32_t, 4> box;  // x, y, w, h
    } cases[] = {
        {0, 0, {110, 55, 4, 3}},    {0, 1, {86, 55, 4, 3}},     {0, 2, {110, 42, 4, 3}},    {0, 3, {86, 42, 4, 3}},
        {0, 4, {105, 60, 3, 4}},    {0, 5, {105, 36, 3, 4}},    {0, 6, {92, 60, 3, 4}},     {0, 7, {92, 36, 3, 4}},
        {4, 0, {110, 55, 3, 4}},    {4, 1, {87, 55, 3, 4}},     {4, 2, {110, 41, 3, 4}},    {4, 3, {86, 42, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "module flags " << c.moduleFlags << ", paint flags " << c.paintFlags);
        // Index 3 is frame 1's module; see paintSprite.
        setFrameModule(s, 3, kPicture, 10, 5, c.moduleFlags);
        Image* target = screen(160, 100);
        s->paintFrame(1, 100, 50, c.paintFlags);
        EXPECT_EQ(inkBox(target, kBackground), c.box);
        auto m = measureFrame(s, 1, 100, 50, c.paintFlags);
        // The measured box must match the inked box for every case.
        EXPECT_EQ(m, (std::array<int32_t, 4>{c.box[0], c.box[1], c.box[0] + c.box[2], c.box[1] + c.box[3]}));
    }
}

TEST_F(SpritePainting, MirroringTurnsTheImage) {
    ASprite* s = newSprite(paintSprite());
    s->buildModuleCache(0, 0, -1, -1, -1, ASprite::kCacheImages);
    setFrameModule(s, 3, kPicture, 0, 0, 0);
    // Palette 0 entry 3 is the picture's first pixel, converted to the screen's format.
    uint16_t first = mrc::gfx::argbToRgb565(uint32_t(static_cast<IntArray*>(s->palettes->elements()[0])->elements()[3]));
    // Where the module's first pixel lands in its 4 × 3 box at (10, 10).
    struct Case {
        int32_t flags, x, y;
    } cases[] = {{0, 0, 0}, {1, 3, 0}, {2, 0, 2}, {3, 3, 2}};
    for (const Case& c : cases) {
        Image* target = screen(20, 20);
        // Moves the paint point so the 4 × 3 box stays at (10, 10) under each flip: 14 − 4 = 10
        // across and 13 − 3 = 10 down.
        int32_t px = (c.flags & 1) ? 14 : 10, py = (c.flags & 2) ? 13 : 10;
        s->paintFrame(1, px, py, c.flags);
        EXPECT_EQ(pixelsOf(target)[std::size_t((10 + c.y) * 20 + 10 + c.x)], first) << c.flags;
    }
}

TEST_F(SpritePainting, AMirroredModuleLandsByItsWidth) {
    SpriteData d = paintSprite();
    d.frames[1].modules[0] = {kOutline, 10, 0, 0};
    d.modules[kOutline].width = 20;
    ASprite* s = newSprite(d);
    // Mirrored about x = 100, the 20-wide module at offset 10 lands at 100 − (10 + 20) = 70.
    EXPECT_EQ(measureFrame(s, 1, 100, 0, ASprite::kFlipX)[0], 70);
}

TEST_F(SpritePainting, MeasuredBoxes) {
    SpriteData d = paintSprite();
    d.frames[1].modules[0] = {kTall, 2, 3, 0};
    ASprite* s = newSprite(d);
    // A quarter turn swaps the offset (2, 3) to (3, 2) and the 16 × 8 size to 8 × 16, giving (3,
    // 2) to (11, 18).
    EXPECT_EQ(measureFrame(s, 1, 0, 0, ASprite::kRotate90), (std::array<int32_t, 4>{3, 2, 11, 18}));
    // Frame 0: picture (2, 1) 4 × 3, shadow (4, 3) 3 × 2, bar (-3, 6) 6 × 2.
    EXPECT_EQ(measureFrame(s, 0, 10, 20, 0), (std::array<int32_t, 4>{7, 21, 17, 28}));
    // Nested at (20, 1) without the size correction.
    EXPECT_EQ(measureFrame(s, 2, 10, 20, 0), (std::array<int32_t, 4>{27, 22, 37, 29}));

    IntArray* out = om()->newIntArray(4);
    s->getAFrameBounds(out, 0, 0, 10, 20, 0);  // animation frame 0 moves frame 0 by (7, -2)
    // Frame 0's relative box (-3, 1)–(7, 8), placed at (10 + 7, 20 − 2).
    EXPECT_EQ(intsOf(out, 4), (std::vector<int32_t>{14, 19, 24, 26}));
    s->getAFrameBounds(out, 0, 1, 10, 20, 0);  // frame 1 (16 × 8 at (2, 3)) mirrored by the animation frame
    // Mirrored about x = 10: 10 − (2 + 16) = −8 to 8, with y = 20 + 3 = 23 to 31.
    EXPECT_EQ(intsOf(out, 4), (std::vector<int32_t>{-8, 23, 8, 31}));
    s->getModuleBounds(out, kOutline, -50, 7, 0);
    EXPECT_EQ(intsOf(out, 4), (std::vector<int32_t>{-50, 7, -45, 11}));
    s->getModuleBounds(out, kOutline, 0, 0, ASprite::kRotate90);
    EXPECT_EQ(intsOf(out, 4), (std::vector<int32_t>{0, 0, 4, 5}));
    // Measuring must leave measureMode off, or later paints would draw nothing.
    EXPECT_EQ(ASprite::statics.measureMode, 0);

    // Nothing drawn, not even rectangles; modules outside the clip still count.
    Image* target = screen(30, 30);
    ASprite::statics.currentGraphics->setClip(0, 0, 5, 5);
    // Frame 0 at (100, 100) lies wholly outside the 5 × 5 clip yet is still measured.
    EXPECT_EQ(measureFrame(s, 0, 100, 100, 0), (std::array<int32_t, 4>{97, 101, 107, 108}));
    EXPECT_EQ(inkBox(target, kBackground), (std::array<int32_t, 4>{0, 0, 0, 0}));
    IntArray* empty = om()->newIntArray(4);
    GameBase::getFrameRect(s, empty, 1, 0, 0, 0);
    // A fresh array gives the same box as before: frame 1 at (0, 0) is its 16 × 8 module at (2,
    // 3).
    EXPECT_EQ(intsOf(empty, 4), (std::vector<int32_t>{2, 3, 18, 11}));
}

// Mirroring a quarter-turned nested frame reflects its box about the point it is painted at.
TEST_F(SpritePainting, ATurnedNestedFrameMirrorsAboutThePaintPoint) {
    // Frame 2 holds frame 1, quarter-turned, at (0, 0), so its unflipped box is the turned one
    // from MeasuredBoxes; each flip negates and swaps one pair of edges.
    SpriteData d = paintSprite();
    d.frames[1].modules[0] = {kTall, 2, 3, 0};  // 16 × 8 at (2, 3)
    d.frames[2].modules[0] = {1, 0, 0, 0x10 | ASprite::kRotate90};
    ASprite* s = newSprite(d);
    struct Case {
        int32_t flags;
        std::array<int32_t, 4> box;
    } cases[] = {
        {0, {3, 2, 11, 18}},
        {ASprite::kFlipX, {-11, 2, -3, 18}},
        {ASprite::kFlipY, {3, -18, 11, -2}},
        {ASprite::kFlipX | ASprite::kFlipY, {-11, -18, -3, -2}},
    };
    for (const Case& c : cases) EXPECT_EQ(measureFrame(s, 2, 0, 0, c.flags), c.box) << "flags " << c.flags;
}

// Neither the missing palettes nor any cache affects rectangle modules; they paint in their own
// colours and raise nothing.
TEST_F(SpritePainting, RectangleModulesIgnoreTheCaches) {
    SpriteData d = paintSprite();
    d.paletteSection = false;  // a sprite without palettes still draws its rectangles
    d.frames[1].modules = {{kFilled, 0, 0, 0}, {kOutline, 10, 0, 0}};
    ASprite* s = newSprite(d);
    Image* target = screen(20, 10);
    s->paintFrame(1, 1, 1, 0);
    std::vector<uint16_t> px = pixelsOf(target);
    uint16_t filled = mrc::gfx::argbToRgb565(0xFF336699), outline = mrc::gfx::argbToRgb565(0xFF112233);
    // The 6 × 2 fill painted at (1, 1) covers x 1-6 and y 1-2, so (1, 3) stays background.
    EXPECT_EQ(px[1 * 20 + 1], filled);
    EXPECT_EQ(px[2 * 20 + 6], filled);
    EXPECT_EQ(px[3 * 20 + 1], kBackground);
    // The 5 × 4 outline at (11, 1) runs to (16, 5), with its inside at (13, 3) left unpainted.
    EXPECT_EQ(px[1 * 20 + 11], outline);
    EXPECT_EQ(px[5 * 20 + 16], outline) << "drawRect covers w + 1 by h + 1";
    EXPECT_EQ(px[3 * 20 + 13], kBackground);
    EXPECT_FALSE(app()->getPendingException());
}

// The clip covers x and y 10-19. A 4-wide module at 6 ends at 6 + 4 = 10, which is not before the
// clip, so it is kept; at 5 it ends at 9 and is dropped. At 19 it starts inside; at 20 it starts
// at the clip's far edge and is dropped. The vertical cases mirror this.
TEST_F(SpritePainting, ClipRejectionIsStrict) {
    gameHooks().paintGradientEdges = [](Graphics*, int32_t x, int32_t y, int32_t w, int32_t h) {
        s_calls.push_back("gradient " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                          std::to_string(h));
    };
    ASprite* s = newSprite(paintSprite());
    screen(40, 40);
    ASprite::statics.currentGraphics->setClip(10, 10, 10, 10);
    for (auto [x, y] : {std::pair{6, 12}, {5, 12}, {19, 12}, {20, 12}, {12, 6}, {12, 5}, {12, 19}, {12, 20}})
        s->drawModule(kGradient, x, y, 0);
    EXPECT_EQ(s_calls, (std::vector<std::string>{"gradient 6,12 4x4", "gradient 19,12 4x4", "gradient 12,6 4x4",
                                                 "gradient 12,19 4x4"}));
}

// paintEffectFlags picks what the markers do. Bit 0x0008 or 0x0040 calls the attachment hook, and
// with 0x0040 the hook sees bit 0x10 added as well (0x40 | 0x10 = 80). Bit 0x0800 hands the
// particle module to emitQueuedParticleAt, which stops its rectangle from being drawn.
TEST_F(SpritePainting, MarkerModulesCallTheGame) {
    gameHooks().paintEffectSpriteFrame = [](Graphics*) {
        s_calls.push_back("attachment flags " + std::to_string(GameBase::statics.paintEffectFlags));
    };
    gameHooks().emitQueuedParticleAt = [](Graphics*, int32_t x, int32_t y) {
        s_calls.push_back("particle " + std::to_string(x) + "," + std::to_string(y));
    };
    SpriteData d = paintSprite();
    d.frames[1].modules = {{kMarker, 1, 1, 0}, {kParticle, 5, 6, 0}};
    ASprite* s = newSprite(d);
    Image* target = screen(20, 20);
    struct Case {
        int32_t flags;
        std::vector<std::string> calls;
        bool drawn;  // the particle module drawn as a rectangle
    } cases[] = {
        {0, {}, true},
        {0x0008, {"attachment flags 8"}, true},
        {0x0040, {"attachment flags 80"}, true},
        {0x0800, {"particle 5,6"}, false},
        {0x0848, {"attachment flags 2136", "particle 5,6"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        s_calls.clear();
        screen(20, 20);
        // Takes the image behind the current graphics so the ink check reads this case's fresh
        // screen.
        target = static_cast<Image*>(ASprite::statics.currentGraphics->target);
        GameBase::statics.paintEffectFlags = c.flags;
        s->paintFrame(1, 0, 0, 0);
        EXPECT_EQ(s_calls, c.calls);
        // The paint must restore the flags after the attachment call.
        EXPECT_EQ(GameBase::statics.paintEffectFlags, c.flags) << "bit 0x10 only around the attachment";
        EXPECT_EQ(inkBox(target, kBackground)[2] != 0, c.drawn) << "the marker itself never draws";
    }
}

// With paintEffectFlags bit 0x0004, a pixel-cached module is handed to drawRGBColumnBand at its
// place and size instead of being drawn.
TEST_F(SpritePainting, PixelCachedModulesAndTheColumnBand) {
    gameHooks().drawRGBColumnBand = [](Graphics*, int32_t x, int32_t y, IntArray* pixels, int32_t w, int32_t h) {
        s_calls.push_back("band " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                          std::to_string(h) + (pixels ? "" : " null"));
    };
    ASprite* s = newSprite(paintSprite());
    s->buildModuleCache(0, 0, -1, -1, -1, ASprite::kCachePixels);
    GameBase::statics.paintEffectFlags = 0x0004;
    Image* plain = screen(20, 20);
    s->drawModule(kPicture, 2, 3, 0);
    EXPECT_EQ(s_calls, (std::vector<std::string>{"band 2,3 4x3"}));

    // Drawn mirrored, a pixel-cached module stays as it is.
    GameBase::statics.paintEffectFlags = 0;
    Image* mirrored = screen(20, 20);
    s->drawModule(kPicture, 2, 3, ASprite::kFlipX);
    // Flags are ignored for pixel-cached modules, so the flipped paint matches the plain one pixel
    // for pixel.
    EXPECT_EQ(pixelsOf(mirrored), pixelsOf(plain));

    // Palette 1 is image-cached, so the same flag no longer reaches the band hook.
    s->buildModuleCache(1, 0, -1, -1, -1, ASprite::kCacheImages);
    s->setPalette(1);
    GameBase::statics.paintEffectFlags = 0x0004;
    s_calls.clear();
    s->drawModule(kPicture, 2, 3, 0);
    EXPECT_TRUE(s_calls.empty()) << "only for pixel-cached palettes";
}

TEST_F(SpritePainting, MappingsReplaceModules) {
    ASprite* s = newSprite(paintSprite());
    // Fills mapping slot 2 so that kFilled is drawn as kOutline; it takes effect only once
    // setModuleMapping selects that slot.
    s->applyModuleMapping(2, bytes({kFilled, 0, kOutline, 0}));
    IntArray* out = om()->newIntArray(4);
    s->setModuleMapping(2);
    s->getModuleBounds(out, kFilled, 0, 0, 0);
    // kOutline's 5 × 4 box instead of kFilled's 6 × 2.
    EXPECT_EQ(intsOf(out, 4), (std::vector<int32_t>{0, 0, 5, 4}));
    s->setModuleMapping(7);  // an empty slot maps nothing
    s->getModuleBounds(out, kFilled, 0, 0, 0);
    EXPECT_EQ(intsOf(out, 4), (std::vector<int32_t>{0, 0, 6, 2}));
}

TEST_F(SpritePainting, NestingEndsAtALimit) {
    // Frames 0-19 each nest the next one, which a paint of frame 0 follows 16 deep only.
    SpriteData d;
    d.modules = {{ModuleKind::Filled, 1, 1, 0, 0, 0x336699, {}, std::nullopt}};
    // Flag 0x10 makes an entry a nested frame; each frame paints one pixel and nests the next one
    // a column further right.
    for (int32_t k = 0; k < 20; ++k) d.frames.push_back({{{0, 1, 0, 0}, {k + 1, 1, 0, 0x10}}, {}, std::nullopt});
    d.frames.push_back({{{0, 1, 0, 0}}, {}, std::nullopt});
    d.paletteSection = false;
    ASprite* s = newSprite(d);
    Image* target = screen(40, 4);
    log.clear();
    s->paintFrame(0, 0, 0, 0);
    // One trace for the whole paint, not one per cut-off branch.
    EXPECT_EQ(logCount("nested deeper than 16"), 1u);
    // The nesting counter must unwind to 0, or later paints would start already deep.
    EXPECT_EQ(ASprite::statics.nesting, 0);
    // Sixteen levels paint columns 1-16; frame 16 and deeper are cut off.
    EXPECT_EQ(inkBox(target, kBackground), (std::array<int32_t, 4>{1, 0, 16, 1}));
}

TEST_F(SpritePainting, AFrameInsideItselfIsSkippedAndTracedOncePerPaint) {
    // Frame 0 holds a filled module and itself three times: followed to the depth limit that is
    // 3^16 paints; frame 1 reaches frame 0 through itself and frame 0.
    SpriteData d;
    d.modules = {{ModuleKind::Filled, 2, 2, 0, 0, 0x336699, {}, std::nullopt}};
    // Frame 1 nests itself, then frame 0 at (0, 4).
    d.frames = {{{{0, 0, 0, 0}, {0, 3, 0, 0x10}, {0, 6, 0, 0x10}, {0, 9, 0, 0x10}}, {}, std::nullopt},
                {{{1, 0, 0, 0x10}, {0, 0, 4, 0x10}}, {}, std::nullopt}};
    d.animations = {{{1, 1, 0, 0, 0}}};
    d.paletteSection = false;
    ASprite* s = newSprite(d);
    // The entry name appears in the data-fault trace checked below.
    s->setDataEntry("entry 3 of /pack05");
    Image* target = screen(20, 10);
    // Clears earlier recorded data faults before the counted paint.
    mrc::forgetDataFaults();
    log.clear();
    s->paintFrame(0, 0, 0, 0);
    // Only the frame's own 2 × 2 module is painted; the three self-nestings are skipped.
    EXPECT_EQ(inkBox(target, kBackground), (std::array<int32_t, 4>{0, 0, 2, 2}));
    EXPECT_EQ(logCount("ASprite::paintFrame: entry 3 of /pack05: frame 0 contains itself; skipped"), 1u)
        << "its tables' damage, naming the sprite's entry";
    s->paintAFrame(0, 0, 0, 0, 0);
    // The screen is not cleared, so the earlier 2 × 2 stays and the frame 0 copy at y 4-5 adds to
    // it.
    EXPECT_EQ(inkBox(target, kBackground), (std::array<int32_t, 4>{0, 0, 2, 6}));
    EXPECT_EQ(logCount("contains itself"), 2u);
    // Measuring skips the self-nesting just as painting does, leaving only frame 0's copy.
    EXPECT_EQ(measureFrame(s, 1, 0, 0, 0), (std::array<int32_t, 4>{0, 4, 2, 6}));
    EXPECT_EQ(ASprite::statics.nesting, 0);
    EXPECT_EQ(app()->getPendingException(), nullptr);

    // The fuzzer's sprite of self-nesting frames, as found.
    std::vector<uint8_t> found = hexBytes(
        "0000010000000100fe0000ff0004040300000000000010000000000010000000000010010003000000000000");
    // The load result is not checked; the paints and measures must still end with the nesting
    // counter at 0, and any exception they leave is cleared.
    ASprite* fuzzed = mrc::newObject<ASprite>();
    fuzzed->load(bytes(found), 0);
    for (int32_t frame = 0; frame < 2; ++frame) {
        fuzzed->paintFrame(frame, 5, 5, 0);
        measureFrame(fuzzed, frame, 0, 0, 0);
    }
    fuzzed->paintAFrame(0, 0, 5, 5, 0);
    EXPECT_EQ(ASprite::statics.nesting, 0);
    app()->clearPendingException();
}

TEST_F(SpritePainting, AChainOfFramesNestingTheNextManyTimesEndsAtAStepLimit) {
    // Frames 0-14 each hold the next one four times: 4^15 leaves, though no frame holds itself.
    SpriteData d;
    d.modules = {{ModuleKind::Filled, 1, 1, 0, 0, 0x336699, {}, std::nullopt}};
    for (int32_t k = 0; k < 15; ++k) {
        SpriteFrame f;
        for (int16_t j = 0; j < 4; ++j) f.modules.push_back({k + 1, j, 0, 0x10});
        d.frames.push_back(f);
    }
    // Frame 15, the end of the chain, holds the one 1 × 1 module.
    d.frames.push_back({{{0, 0, 0, 0}}, {}, std::nullopt});
    d.paletteSection = false;
    ASprite* s = newSprite(d);
    screen(80, 4);
    log.clear();
    s->paintFrame(0, 0, 0, 0);
    // One trace when the count of frame modules visited reaches 65536.
    EXPECT_EQ(logCount("paint ended after 65536 frame modules"), 1u);
    // Measuring is a paint too: it ends at the limit with what it reached, short of the 46 columns.
    std::array<int32_t, 4> bounds = measureFrame(s, 0, 0, 0, 0);
    EXPECT_EQ(bounds[0], 0);
    EXPECT_GT(bounds[2], 1);
    // A full walk would reach column 15 × 3 + 1 = 46, each level adding up to 3; the partial
    // bounds stop short of it.
    EXPECT_LT(bounds[2], 46);
    EXPECT_EQ(logCount("paint ended"), 2u);
    EXPECT_EQ(ASprite::statics.nesting, 0);
}

TEST_F(SpritePainting, AModuleOutsideTheTablesRaisesOncePerPaint) {
    // Frame 0 names module 7 of a one-module sprite; frame 1 holds frame 0 eight times.
    SpriteData d;
    d.modules = {{ModuleKind::Filled, 2, 2, 0, 0, 0x336699, {}, std::nullopt}};
    d.frames = {{{{7, 0, 0, 0}, {0, 0, 0, 0}}, {}, std::nullopt}, {{}, {}, std::nullopt}};
    for (int16_t k = 0; k < 8; ++k) d.frames[1].modules.push_back({0, int16_t(k * 3), 0, 0x10});
    d.paletteSection = false;
    // The loader refuses such data (the run stops); painted as far as it was read, it shows the
    // painter's own bounds, which also hold for indices the game asks for.
    ASprite* s = mrc::newObject<ASprite>();
    // The loader rejects module 7 and stops data reading; the sprite keeps what it read before
    // that.
    EXPECT_FALSE(s->load(bytes(formats::spriteFile(d)), 0));
    EXPECT_TRUE(mrc::dataStopped());
    Image* target = screen(30, 4);
    auto objectsMadeBy = [&](int32_t frame) {
        app()->clearPendingException();
        int32_t before = om()->objectCount();
        s->paintFrame(frame, 0, 0, 0);
        // Each paint must raise ArrayIndexOutOfBoundsException.
        EXPECT_TRUE(pending(mrc::kClass_java_lang_ArrayIndexOutOfBoundsException));
        return om()->objectCount() - before;
    };
    int32_t one = objectsMadeBy(0);
    int32_t eight = objectsMadeBy(1);
    // The object-count comparison is skipped when MRC_GC_STRESS is set in the environment.
    if (!std::getenv("MRC_GC_STRESS")) {
        EXPECT_EQ(eight, one) << "one exception for the whole paint";
    }
    // The good module of every copy is still painted.
    EXPECT_EQ(inkBox(target, kBackground), (std::array<int32_t, 4>{0, 0, 23, 2}));
    app()->clearPendingException();
}

TEST_F(SpritePainting, BadIndicesDrawNothing) {
    ASprite* s = newSprite(paintSprite());
    Image* target = screen(10, 10);
    // A frame, an animation frame or a module the sprite lacks is a data fault (one line for the
    // sprite); a frame module past its frame's table raises.
    for (auto paint : std::initializer_list<void (*)(ASprite*)>{
             [](ASprite* s) { s->paintFrame(9, 0, 0, 0); },
             [](ASprite* s) { s->paintAFrame(0, 5, 0, 0, 0); },
             [](ASprite* s) { s->drawModule(-1, 0, 0, 0); },
         }) {
        // These paths record a data fault and raise nothing.
        paint(s);
        EXPECT_EQ(app()->getPendingException(), nullptr);
    }
    s->paintFModule(0, 40, 0, 0, 0);
    // Frame module 40 lies past frame 0's three entries, which raises instead.
    EXPECT_TRUE(pending(mrc::kClass_java_lang_ArrayIndexOutOfBoundsException));
    app()->clearPendingException();
    EXPECT_EQ(inkBox(target, kBackground), (std::array<int32_t, 4>{0, 0, 0, 0}));
    ASprite::setGraphics(nullptr);
    log.clear();
    s->drawModule(kFilled, 0, 0, 0);
    // With no graphics set, drawing reports NullPointer in the log.
    EXPECT_TRUE(log.contains("NullPointer"));
}

TEST_F(SpritePainting, FrameRectangles) {
    SpriteData d = paintSprite();
    d.rectSection = true;
    d.frames[0].rects = {{-3, 4, 10, 200}, {1, -2, 3, 4}};
    // Animation frame 1 now shows frame 0 with flags 0x03, mirroring the rectangles both ways.
    d.animations = {{{0, 1, 7, -2, 0}, {0, 1, 7, -2, 0x03}}};
    ASprite* s = newSprite(d);
    IntArray* out = om()->newIntArray(4);
    struct Case {
        int32_t aframe, i;
        bool withOffsets;
        std::vector<int32_t> rect;
    } cases[] = {
        {0, 0, false, {-3, 4, 10, 200}},   {0, 0, true, {4, 2, 10, 200}},
        {1, 1, false, {-4, -2, 3, 4}},     {1, 1, true, {3, -4, 3, 4}},
        {1, 0, true, {0, -206, 10, 200}},
    };
    for (const Case& c : cases) {
        // With offsets, the animation frame's (7, -2) is added after any mirroring. For example,
        // rect 0 mirrored gives x = −(−3 + 10) = −7 and y = −(4 + 200) = −204, then 0 and −206.
        s->getAFrameRect(0, c.aframe, c.i, 99, c.withOffsets, out);
        EXPECT_EQ(intsOf(out, 4), c.rect) << c.aframe << " " << c.i << " " << c.withOffsets;
    }
    // Both helpers fill and return the one static sharedRect, so each call overwrites the previous
    // result.
    EXPECT_EQ(ASprite::getAFrameRectTemp(s, 0, 0, 1, false), ASprite::statics.sharedRect);
    EXPECT_EQ(intsOf(ASprite::statics.sharedRect, 4), (std::vector<int32_t>{1, -2, 3, 4}));
    EXPECT_EQ(ASprite::getAFrameRectTemp(nullptr, 0, 0, 1, false), nullptr);
    EXPECT_EQ(GameBase::getSpriteFrameRect(s, 0, 0), ASprite::statics.sharedRect);
    // x comes back as 253, the −3 of rect 0 read as an unsigned byte, while y, w and h match.
    EXPECT_EQ(intsOf(ASprite::statics.sharedRect, 4), (std::vector<int32_t>{253, 4, 10, 200}));
    EXPECT_EQ(GameBase::getSpriteFrameRect(nullptr, 0, 0), nullptr);
}

TEST_F(SpritePainting, WithGraphicsEntries) {
    ASprite* s = newSprite(paintSprite());
    Image* a = screen(20, 20);
    Graphics* ga = ASprite::statics.currentGraphics;
    Image* b = screen(20, 20);
    // Paints onto a's graphics although b's were current, and leaves a's graphics current
    // afterwards.
    s->paintAFrameWithGraphics(ga, 0, 0, 0, 0, 0);
    EXPECT_EQ(ASprite::statics.currentGraphics, ga);
    EXPECT_NE(inkBox(a, kBackground)[2], 0);
    EXPECT_EQ(inkBox(b, kBackground)[2], 0);
    // The GameBase entry paints onto the graphics it is given.
    GameBase::paintFrameWithGraphics(s, b->getGraphics(), 1, 0, 0, 0);
    EXPECT_NE(inkBox(b, kBackground)[2], 0);
}

}  // namespace
