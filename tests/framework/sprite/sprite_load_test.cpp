/*
 * Checks how an ASprite reads its packed data and how it answers afterwards. Each test builds a
 * SpriteData, serialises it with spriteFile (or lets newSprite do so), then inspects the tables
 * the sprite built: module, frame-module, rectangle, animation-frame and palette tables. Later
 * tests cover what happens when the data is cut short or names items it lacks. In those cases a
 * load either stops the run with one line, or leaves accessors giving empty answers with one
 * stderr line per sprite, named after the data entry that was in scope while the sprite loaded.
 * Mappings, palettes, cache building and unloading are also checked against these same tables.
 */
#include <gtest/gtest.h>

#include <functional>

#include "runtime/core/data_faults.h"
#include "tests/framework/framework_fixture.h"

namespace {

using namespace formats;

// Fixture with one reference sprite and two helpers that copy runtime arrays into std::vector so
// that whole tables can be compared in a single EXPECT_EQ.
class SpriteLoading : public mrc::test::FrameworkTest {
protected:
    // Two image modules, an outline and a filled module; two frames with rectangles; two
    // animations; two palettes of four 8888 colours; 8-bit pixels.
    static SpriteData sample() {
        SpriteData s;
        // Module fields in order: kind, width, height, x, y, colour, pixel indices.
        // ReadsEverySection reads them back in this order. Only the image modules carry indices:
        // 3x2 gives 6 and 2x2 gives 4, so there are 10 pixels in all.
        s.modules = {
            {ModuleKind::Image, 3, 2, -4, 7, 0, {0, 1, 2, 3, 2, 1}, std::nullopt},
            {ModuleKind::Image, 2, 2, 0, 0, 0, {3, 3, 3, 3}, std::nullopt},
            {ModuleKind::Outline, 5, 6, 0, 0, 0x00FF00, {}, std::nullopt},
            {ModuleKind::Filled, 7, 8, 0, 0, 0x123456, {}, std::nullopt},
        };
        s.rectSection = true;
        // Each frame holds frame modules as {module, x, y, flags}, rectangles as four bytes, and
        // an optional rectangle count that overrides the stored one. The 200 is stored as a byte
        // and reads back signed as -56.
        s.frames = {
            {{{0, 1, 2, 0}, {1, -3, 4, 0x01}}, {{-2, -3, 4, 5}, {1, 2, 200, 3}}, std::nullopt},
            {{{2, 0, 0, 0}}, {{5, 6, 7, 8}}, std::nullopt},
        };
        // Animation frames are {frame, time, x offset, y offset, flags}. Animation 0 has two of
        // them and animation 1 has one, so there are three records in all.
        s.animations = {{{0, 2, 10, -10, 0x01}, {1, 3, 0, 0, 0}}, {{1, 0, 0, 0, 0}}};
        // The second colour of palette 0 has alpha 0x80, which makes the sprite report hasAlpha.
        s.palettes = {{0xFF000000, 0xFFFF0000, 0xFF00FF00, 0x800000FF}, {0xFFFFFFFF, 0xFF111111, 0xFF222222, 0xFF333333}};
        return s;
    }
    // A null array gives an empty vector, so an absent table compares equal to {} instead of
    // faulting.
    static std::vector<int32_t> shorts(ShortArray* a) {
        return a ? std::vector<int32_t>(a->elements(), a->elements() + a->length) : std::vector<int32_t>{};
    }
    // Elements are copied as signed bytes, which is why a stored 200 is compared as -56.
    static std::vector<int32_t> bytesOf(ByteArray* a) {
        return a ? std::vector<int32_t>(a->elements(), a->elements() + a->length) : std::vector<int32_t>{};
    }
};

TEST_F(SpriteLoading, ReadsEverySection) {
    ASprite* s = newSprite(sample());
    // The exact flag word depends on which sections sample() enables. WithoutTheModuleFlag...
    // clears some of those sections.
    EXPECT_EQ(s->dataFlags, 0x8001);
    EXPECT_EQ(s->moduleCount, 4);
    EXPECT_EQ(bytesOf(s->moduleKind), (std::vector<int32_t>{0, 0, 1, 2}));
    EXPECT_EQ(shorts(s->moduleX), (std::vector<int32_t>{-4, 0, 0, 0}));
    EXPECT_EQ(shorts(s->moduleY), (std::vector<int32_t>{7, 0, 0, 0}));
    EXPECT_EQ(shorts(s->moduleWidth), (std::vector<int32_t>{3, 2, 5, 7}));
    EXPECT_EQ(shorts(s->moduleHeight), (std::vector<int32_t>{2, 2, 6, 8}));
    // Only the outline and filled modules carry a colour; image modules read 0.
    EXPECT_EQ(intsOf(s->moduleColor, 4), (std::vector<int32_t>{0, 0, 0x00FF00, 0x123456}));

    // The three frame-module records come from both frames in order: two from frame 0, then one
    // from frame 1.
    EXPECT_EQ(bytesOf(s->fmModule), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(shorts(s->fmOffsetX), (std::vector<int32_t>{1, -3, 0}));
    EXPECT_EQ(shorts(s->fmOffsetY), (std::vector<int32_t>{2, 4, 0}));
    EXPECT_EQ(bytesOf(s->fmFlags), (std::vector<int32_t>{0, 1, 0}));
    EXPECT_EQ(bytesOf(s->frameModuleCount), (std::vector<int32_t>{2, 1}));
    // Each frame's first module is the running sum of the earlier counts {2, 1}, which gives 0 and
    // then 2.
    EXPECT_EQ(shorts(s->frameFirstModule), (std::vector<int32_t>{0, 2}));
    ASSERT_EQ(s->frameRects->length, 3);
    // Rectangle record 1 is frame 0's second rectangle {1, 2, 200, 3}, with 200 read back as the
    // signed byte -56.
    EXPECT_EQ(bytesOf(static_cast<ByteArray*>(s->frameRects->elements()[1])), (std::vector<int32_t>{1, 2, -56, 3}));
    EXPECT_EQ(bytesOf(s->frameRectCount), (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(shorts(s->frameFirstRect), (std::vector<int32_t>{0, 2}));

    EXPECT_EQ(bytesOf(s->aframeFrame), (std::vector<int32_t>{0, 1, 1}));
    EXPECT_EQ(bytesOf(s->aframeTime), (std::vector<int32_t>{2, 3, 0}));
    EXPECT_EQ(shorts(s->aframeOffsetX), (std::vector<int32_t>{10, 0, 0}));
    EXPECT_EQ(shorts(s->aframeOffsetY), (std::vector<int32_t>{-10, 0, 0}));
    EXPECT_EQ(bytesOf(s->aframeFlags), (std::vector<int32_t>{1, 0, 0}));
    EXPECT_EQ(bytesOf(s->animFrameCount), (std::vector<int32_t>{2, 1}));
    // As with the frames, the animation starts are running sums of the counts {2, 1}.
    EXPECT_EQ(shorts(s->animFirstFrame), (std::vector<int32_t>{0, 2}));

    EXPECT_EQ(s->paletteCount, 2);
    EXPECT_EQ(s->colorsPerPalette, 4);
    // The palettes array holds 8 slots even though only 2 palettes were stored;
    // PaletteCountsAndSizes shows 8 is the most kept.
    EXPECT_EQ(s->palettes->length, 8);
    // 0xFFFFFFFF read back into an int32 is -1.
    EXPECT_EQ(intsOf(static_cast<IntArray*>(s->palettes->elements()[1]), 4),
              (std::vector<int32_t>{-1, int32_t(0xFF111111u), int32_t(0xFF222222u), int32_t(0xFF333333u)}));
    EXPECT_TRUE(s->hasAlpha) << "0x800000FF is translucent";
    EXPECT_EQ(s->pixelFormat, 0x5602);
    // Module pixel offsets are cumulative: module 0 starts at 0, module 1 starts at 6 (after 3x2
    // pixels), and the pixelless outline and filled modules both sit at 10, the end of the 10-byte
    // pixel block.
    EXPECT_EQ(intsOf(s->moduleDataOffset, 4), (std::vector<int32_t>{0, 6, 10, 10}));
    EXPECT_EQ(s->pixelData->length, 10);
    EXPECT_EQ(intsOf(s->paletteCacheMode, 2), (std::vector<int32_t>{1, 1}));
    // One slot per mapping; the "no mapping slot 10" messages below agree with 10 slots.
    EXPECT_EQ(s->moduleMappings->length, 10);
    // No mapping is selected after a load, and palette 0 is current.
    EXPECT_EQ(s->currentMapping, -1);
    EXPECT_EQ(s->currentPalette, 0);
}

TEST_F(SpriteLoading, WithoutTheModuleFlagTheFirstCountIsTheFrameModules) {
    SpriteData d = sample();
    d.moduleSection = false;
    d.rectSection = false;
    d.paletteSection = false;
    // With these three sections off, the sprite carries only frames and animations; module and
    // rectangle tables stay null and no pixels are read.
    ASprite* s = newSprite(d);
    EXPECT_EQ(s->moduleCount, 0);
    EXPECT_EQ(s->moduleKind, nullptr);
    EXPECT_EQ(s->fmModule->length, 3);
    EXPECT_EQ(s->frameModuleCount->length, 2);
    EXPECT_EQ(s->frameRects, nullptr);
    EXPECT_EQ(s->frameFirstRect, nullptr);
    EXPECT_EQ(s->palettes, nullptr) << "no palette section: the data ends after the animations";
    EXPECT_EQ(s->pixelData, nullptr);
}

TEST_F(SpriteLoading, FirstRectanglesSumThePositiveCounts) {
    SpriteData d = sample();
    // The third field overrides frame 1's stored rectangle count with -3 while it holds no
    // rectangles. Frame 3 holds none either.
    d.frames = {{{}, {{1, 1, 1, 1}, {2, 2, 2, 2}}, std::nullopt},
                {{}, {}, int8_t(-3)},
                {{}, {{3, 3, 3, 3}}, std::nullopt},
                {{}, {}, std::nullopt}};
    ASprite* s = newSprite(d);
    // Only positive counts advance the start: 0, then 0+2=2, then -3 is skipped so it stays 2,
    // then 2+1=3.
    EXPECT_EQ(shorts(s->frameFirstRect), (std::vector<int32_t>{0, 2, 2, 3}));
    EXPECT_EQ(bytesOf(s->frameRectCount), (std::vector<int32_t>{2, -3, 1, 0}));
    // Item counts are differences of successive starts: 2-0=2, 2-2=0 (the -3 is not used), and
    // 3-2=1. The last frame uses the total of 3 records minus its start of 3, giving 0.
    EXPECT_EQ(s->getItemCount(0), 2);
    EXPECT_EQ(s->getItemCount(1), 0);
    EXPECT_EQ(s->getItemCount(2), 1);
    EXPECT_EQ(s->getItemCount(3), 0) << "the last frame: records minus its first";
}

TEST_F(SpriteLoading, HighFlagBitsExtendTheIndices) {
    SpriteData d = sample();
    // Without modules, whose frames' names then draw nothing; 0x300 frames for the animation's.
    d.moduleSection = false;
    d.paletteSection = false;
    // Frame 0x2FF must exist for the animation to load, so 0x300 empty frames are made.
    d.frames.assign(0x300, {{}, {}, std::nullopt});
    d.frames[0] = {{{0x301, 0, 0, 0x05}}, {}, std::nullopt};
    d.rectSection = false;
    d.animations = {{{0x2FF, 1, 0, 0, 0x0A}}};
    ASprite* s = newSprite(d);
    // The index 0x301 splits into a low byte of 0x01 and a high part of 3. The high part lands in
    // the top two flag bits: 0x05 | 0xC0 = 0xC5.
    EXPECT_EQ(uint8_t(s->fmFlags->elements()[0]), 0xC5) << "module 0x301 mirrored and rotated";
    EXPECT_EQ(uint8_t(s->fmModule->elements()[0]), 0x01);
    // getAnimFrameId rejoins the two parts, so frame 0x2FF comes back whole although its low byte
    // is stored apart. Its high part 2 turns flags 0x0A into 0x8A.
    EXPECT_EQ(s->getAnimFrameId(0, 0), 0x2FF);
    EXPECT_EQ(uint8_t(s->aframeFlags->elements()[0]), 0x8A);
}

TEST_F(SpriteLoading, ColourFormats) {
    struct Case {
        uint16_t format;
        std::vector<uint32_t> stored;
        std::vector<uint32_t> argb;
        bool alpha;
    } cases[] = {
        {0x8888, {0xFF123456, 0xFE000000}, {0xFF123456, 0xFE000000}, true},
        {0x8888, {0xFF123456, 0xFFFFFFFF}, {0xFF123456, 0xFFFFFFFF}, false},
        {0x4444, {0x1234, 0xFABC}, {0x11223344, 0xFFAABBCC}, true},
        {0x4444, {0xF000, 0xFFFF}, {0xFF000000, 0xFFFFFFFF}, false},
        {0x6505, {0xF81F, 0x07E0}, {0x00F800F8, 0xFF00FC00}, true},
        {0x6505, {0x001F, 0x8410}, {0xFF0000F8, 0xFF808080}, false},
        {0x1234, {0x1111, 0x2222}, {0, 0}, false},  // unknown: no colour bytes, palettes of zeros
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.format << " " << c.stored[0]);
        SpriteData d = sample();
        d.colourFormat = c.format;
        d.palettes = {c.stored};
        // Two colours per palette, so each case's two stored values fill palette 0.
        d.coloursPerPalette = 2;
        ASprite* s = newSprite(d);
        auto* palette = static_cast<IntArray*>(s->palettes->elements()[0]);
        ASSERT_NE(palette, nullptr);
        EXPECT_EQ(uint32_t(palette->elements()[0]), c.argb[0]);
        EXPECT_EQ(uint32_t(palette->elements()[1]), c.argb[1]);
        EXPECT_EQ(s->hasAlpha != 0, c.alpha);
    }
}

TEST_F(SpriteLoading, PaletteCountsAndSizes) {
    SpriteData d = sample();
    // Ten full palettes; the sprite keeps at most 8 of them and logs the rest.
    d.palettes.assign(10, std::vector<uint32_t>(256, 0xFF00FF00));
    d.coloursPerPalette = 256;  // stored as 0
    // The sample is cut to one module, one frame and one animation so that the tables still agree
    // with each other.
    d.modules.resize(1);
    d.frames = {{{{0, 0, 0, 0}}, {{1, 1, 1, 1}}, std::nullopt}};
    d.animations = {{{0, 1, 0, 0, 0}}};
    log.clear();
    ASprite* s = newSprite(d);
    EXPECT_EQ(s->colorsPerPalette, 256);
    EXPECT_EQ(s->paletteCount, 8);
    EXPECT_TRUE(log.contains("10 palettes; the first 8 are kept"));
    EXPECT_EQ(static_cast<IntArray*>(s->palettes->elements()[7])->length, 256);
    // The leftover palettes are stepped over. If they were read as pixels, the pixel format word
    // read after them would differ.
    EXPECT_EQ(s->pixelFormat, 0x5602) << "the two palettes beyond 8 are skipped, not read as pixels";
    EXPECT_EQ(s->bitsPerPixel, 8);
    EXPECT_EQ(s->pixelMask, 255);
}

TEST_F(SpriteLoading, RunPackedIndexBitsFollowThePaletteSize) {
    // Index width is the fewest bits that can count the colours, and the mask is 2^bits-1. Five
    // colours need 3 bits (mask 7), and a single colour needs 0 bits (mask 0).
    for (auto [colours, bits, mask] : {std::tuple{256, 8, 255}, {16, 4, 15}, {2, 1, 1}, {1, 0, 0}, {5, 3, 7}}) {
        SpriteData d = sample();
        d.palettes = {std::vector<uint32_t>(std::size_t(colours), 0xFF000000)};
        d.coloursPerPalette = colours;
        d.pixelFormat = 0x64F0;
        // Indices are zeroed so that they fit every palette size tried, including a single colour.
        for (auto& m : d.modules) std::fill(m.indices.begin(), m.indices.end(), 0);
        ASprite* s = newSprite(d);
        EXPECT_EQ(s->bitsPerPixel, bits) << colours;
        EXPECT_EQ(s->pixelMask, mask) << colours;
    }
}

TEST_F(SpriteLoading, CutDataNeverReadsPastItsEnd) {
    std::vector<uint8_t> full = spriteFile(sample());
    // Every prefix of the file is loaded, from empty up to one byte short.
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        SCOPED_TRACE(cut);
        ByteArray* b = bytes(std::vector<uint8_t>(full.begin(), full.begin() + std::ptrdiff_t(cut)));
        ASprite* s = mrc::newObject<ASprite>();
        bool complete = s->load(b, 0);
        // The data may end exactly after the animations: no palettes, complete.
        std::size_t animationsEnd = full.size() - (2 + 1 + 1 + 2 * 4 * 4 + 2 + 4 * 2 + 10);
        EXPECT_EQ(complete, cut == animationsEnd);
        // Even a failed load leaves the mapping and palette-cache arrays allocated.
        EXPECT_NE(s->moduleMappings, nullptr);
        EXPECT_NE(s->paletteCacheMode, nullptr);
    }
    ASprite* s = mrc::newObject<ASprite>();
    // A negative offset, an offset at the end of the data, and null data all fail; the null case
    // logs a NullPointer line.
    EXPECT_FALSE(s->load(bytes(full), -1));
    EXPECT_FALSE(s->load(bytes(full), static_cast<int32_t>(full.size())));
    EXPECT_FALSE(s->load(nullptr, 0));
    EXPECT_TRUE(log.contains("NullPointer"));
}

// Where the frame records start in the data of `d` (their count first), and the animation records.
std::size_t framesAt(const SpriteData& d) {
    // Six bytes come before the module section. With the module section present there is a 2-byte
    // count, then 9 bytes per image module and 7 bytes per other module. Frame modules take 6
    // bytes each after their own count, and rectangles take 4 bytes each. For sample():
    // 6+2+9+9+7+7 = 40, then +2+18 = 60, then +2+12 = 74.
    std::size_t at = 6, frameModules = 0, rects = 0;
    if (d.moduleSection) {
        at += 2;
        for (const SpriteModule& m : d.modules) at += m.kind == ModuleKind::Image ? 9 : 7;
    }
    for (const SpriteFrame& f : d.frames) {
        frameModules += f.modules.size();
        rects += f.rects.size();
    }
    at += 2 + 6 * frameModules;
    return d.rectSection ? at + 2 + 4 * rects : at;
}
std::size_t animationsAt(const SpriteData& d) {
    std::size_t aframes = 0;
    for (const auto& a : d.animations) aframes += a.size();
    // After the frame records (4 bytes each with rectangles, 3 without) and the animation frames
    // (7 bytes each), this gives the start of the animation records. For sample(): 74+2+8+2+21 =
    // 107.
    return framesAt(d) + 2 + d.frames.size() * (d.rectSection ? 4 : 3) + 2 + 7 * aframes;
}

// Data that ends inside a section, or whose tables name a frame module, module, frame, rectangle
// or animation frame the sprite does not hold: the sprite would raise wherever it is drawn,
// measured or animated, so the run stops with one line saying which and where. The tables stay as
// far as they were read.
TEST_F(SpriteLoading, DataThatEndsEarlyOrNamesWhatItLacksStopsTheRun) {
    struct Case {
        const char* what;
        void (*damage)(SpriteData&);
        void (*patch)(const SpriteData&, std::vector<uint8_t>&);
        const char* line;
    } cases[] = {
        {"cut inside the frames", nullptr,
         [](const SpriteData& d, std::vector<uint8_t>& b) { b.resize(framesAt(d) + 3); },
         "the data ends inside the frames (at 76 of 77 bytes)"},
        {"a frame's modules past the table", nullptr,
         [](const SpriteData& d, std::vector<uint8_t>& b) { b[framesAt(d) + 2 + 4 + 1] = 3; },
         "frame 1 names frame modules 3 to 3 of 3"},
        {"a module the sprite lacks", [](SpriteData& d) { d.frames[1].modules[0].index = 9; }, nullptr,
         "frame module 2 names module 9 of 4"},
        {"the module one past the last", [](SpriteData& d) { d.frames[1].modules[0].index = 4; }, nullptr,
         "frame module 2 names module 4 of 4"},
        {"the nested frame one past the last", [](SpriteData& d) { d.frames[1].modules[0] = {2, 0, 0, 0x10}; },
         nullptr, "frame module 2 names frame 2 of 2"},
        {"a nested frame the sprite lacks", [](SpriteData& d) { d.frames[1].modules[0] = {0x105, 0, 0, 0x10}; },
         nullptr, "frame module 2 names frame 261 of 2"},
        {"rectangles past the table", [](SpriteData& d) { d.frames[1].rectCount = 9; }, nullptr,
         "frame 1 names rectangles 2 to 10 of 3"},
        {"a frame the sprite lacks", [](SpriteData& d) { d.animations[1][0].frame = 2; }, nullptr,
         "animation frame 2 names frame 2 of 2"},
        {"an animation's frames past the table", nullptr,
         [](const SpriteData& d, std::vector<uint8_t>& b) { b[animationsAt(d) + 2 + 3 + 1] = 3; },
         "animation 1 names animation frames 3 to 3 of 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each in a run of its own: a run stops once.
        impl()->shutdownRuntime();
        ASSERT_TRUE(impl()->initRuntime(suspendMode(), objectHeapSize(), dataHeapSize()));
        QXLibConfig::clinit();
        ASprite::clinit();
        SpriteData d = sample();
        if (c.damage) c.damage(d);
        // Cases either damage the model before serialising or patch the bytes after it, but not
        // both.
        std::vector<uint8_t> data = spriteFile(d);
        if (c.patch) c.patch(d, data);
        ASprite* s = mrc::newObject<ASprite>();
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(s->load(bytes(data), 0));
        const std::string said = ::testing::internal::GetCapturedStderr();
        // The stop reason is kept by the runtime and also printed on stderr prefixed with the
        // run's name.
        EXPECT_EQ(impl()->dataStop(), std::string("ASprite::load: ") + c.line);
        EXPECT_EQ(said, std::string("veltrano: data.bar cannot be used: ASprite::load: ") + c.line + "\n");
        // Modules are read before frames, and the stop leaves them as they were.
        EXPECT_EQ(s->moduleCount, 4) << "what was read stays";
    }
}

// The last module, the last frame (nested) and the last animation frame named: the sprite loads.
TEST_F(SpriteLoading, TablesNamingTheirLastItemsLoad) {
    SpriteData d = sample();
    // Each item named is the last valid one (module 3, frame 1, animation frame 1), so the range
    // checks accept the last index.
    d.frames[1].modules[0].index = 3;
    d.frames[0].modules[1] = {1, 0, 0, 0x10};
    d.animations[1][0].frame = 1;
    ASprite* s = mrc::newObject<ASprite>();
    EXPECT_TRUE(s->load(bytes(spriteFile(d)), 0));
    EXPECT_FALSE(mrc::dataStopped());
    EXPECT_EQ(bytesOf(s->fmModule), (std::vector<int32_t>{0, 1, 3}));
}

// Modules too large for the pixel buffer cannot be decoded: one line, and they draw nothing.
TEST_F(SpriteLoading, ModulesLargerThanThePixelBufferAreSaidOnce) {
    SpriteData d = sample();
    // A 255x255 image module is too large for the pixel buffer.
    d.modules[1] = {ModuleKind::Image, 255, 255, 0, 0, 0, std::vector<uint8_t>(255 * 255, 1), std::nullopt};
    host::LogCapture echoed(/*echo=*/true);
    ::testing::internal::CaptureStderr();
    ASprite* s = newSprite(d);
    // Building the image cache decodes every module. The oversized one is reported once and
    // skipped, and the run goes on.
    s->buildModuleCache(0, 0, -1, -1, -1, ASprite::kCacheImages);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "ASprite::load: 1 module(s) larger than the pixel buffer draw nothing, the first module 1 of 255x255 "
              "pixels\n");
    EXPECT_FALSE(mrc::dataStopped());
}

TEST_F(SpriteLoading, LoadsFromAnOffset) {
    std::vector<uint8_t> file = spriteFile(sample());
    // Three junk bytes come before the sprite, which is read from offset 3.
    file.insert(file.begin(), {9, 9, 9});
    ASprite* s = mrc::newObject<ASprite>();
    EXPECT_TRUE(s->load(bytes(file), 3));
    EXPECT_EQ(s->moduleCount, 4);
}

// Faults met in a sprite after its load name the entry it was read from; a mapping's name the
// mapping's entry and the sprite's (either may be the damaged one). A sprite whose load stopped
// before its palettes (its loader said why) says no more on standard error.
TEST_F(SpriteLoading, LaterFaultsNameTheEntryTheSpriteWasReadFrom) {
    const struct {
        const char* what;
        std::function<void(ASprite*)> act;
        const char* said;  // on standard error
    } cases[] = {
        {"the last palette builds", [](ASprite* s) { s->buildModuleCache(1, 0, -1, -1, -1, ASprite::kCacheImages); }, ""},
        {"no palette to build", [](ASprite* s) { s->buildModuleCache(2, 0, -1, -1, -1, ASprite::kCacheImages); },
         "ASprite::buildModuleCache: entry 4 of /pack18: no palette 2 (of 2)\n"},
        {"the last palette caches", [](ASprite* s) { s->cacheModule(0, 1, ASprite::kCacheImages); }, ""},
        {"no palette to cache", [](ASprite* s) { s->cacheModule(0, 2, ASprite::kCacheImages); },
         "ASprite::cacheModule: entry 4 of /pack18: no palette 2 (of 2)\n"},
        {"no mapping slot",
         [](ASprite* s) {
             // The mapping's own entry is named as the one being read. The message names it first,
             // then the sprite's entry kept from its load.
             mrc::nameDataEntryRead("entry 9 of /pack13");
             s->applyModuleMapping(ASprite::kMappingSlots, bytes({0, 0, 1, 0}));
         },
         "ASprite::applyModuleMapping: entry 9 of /pack13 (its sprite: entry 4 of /pack18): no mapping slot 10\n"},
        {"pairs beyond the modules",
         [](ASprite* s) {
             mrc::nameDataEntryRead("entry 9 of /pack13");
             // The pairs are little-endian shorts: (3 -> 3) is kept and (4 -> 0) is dropped
             // because module 4 is beyond the 4 modules.
             s->applyModuleMapping(0, bytes({3, 0, 3, 0, 4, 0, 0, 0}));
         },
         "ASprite::applyModuleMapping: entry 9 of /pack13 (its sprite: entry 4 of /pack18): 1 pairs name modules "
         "beyond 4; they are left out\n"},
        {"a load stopped before its palettes",
         [](ASprite* s) {
             // With the palette count at 0 the sprite counts as stopped before its palettes, so
             // both calls print nothing.
             s->paletteCount = 0;
             s->buildModuleCache(0, 0, -1, -1, -1, ASprite::kCacheImages);
             s->cacheModule(0, 0, ASprite::kCacheImages);
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mrc::forgetDataFaults();
        ASprite* s = nullptr;
        {
            // The scope names the entry while the sprite loads. The sprite keeps that name after
            // the scope ends, as dataEntry() shows.
            const mrc::DataEntryScope reading("entry 4 of /pack18");
            s = newSprite(sample());
        }
        EXPECT_STREQ(s->dataEntry(), "entry 4 of /pack18");
        host::LogCapture echoed(/*echo=*/true);
        testing::internal::CaptureStderr();
        c.act(s);
        // The read name is cleared so that it does not carry into the next case.
        mrc::nameDataEntryRead("");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
    }
}

// A sprite with nothing to map (its entry missing: no mapping slots; zero-filled: no modules) lacks
// what every mapping names: one line for the sprite, naming its own entry, however many mappings
// of other entries are applied to it; a mapping slot of its own it still gets where it has slots.
TEST_F(SpriteLoading, ASpriteWithNothingToMapSaysSoOnceNamingItself) {
    const struct {
        const char* what;
        std::function<ASprite*()> make;
        const char* said;
        bool slots;
    } cases[] = {
        {"its entry missing",
         [] {
             ASprite* s = mrc::newObject<ASprite>();
             // The sprite is only named, not loaded, so it has no mapping slots at all.
             s->setDataEntry("entry 0 of /pack06");
             return s;
         },
         "ASprite::applyModuleMapping: entry 0 of /pack06: mapping slot 0 of its 0: not applied\n", false},
        {"zero-filled",
         [] {
             const mrc::DataEntryScope reading("entry 0 of /pack06");
             ASprite* s = mrc::newObject<ASprite>();
             // 64 zero bytes load as a sprite with no modules, but its mapping slots are
             // allocated.
             s->load(bytes(std::vector<uint8_t>(64, 0)), 0);
             return s;
         },
         "ASprite::applyModuleMapping: entry 0 of /pack06: module 2 of its 0: the mapping's pairs are left out\n",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mrc::forgetDataFaults();
        ASprite* s = c.make();
        ASSERT_EQ(s->moduleCount, 0);
        host::LogCapture echoed(/*echo=*/true);
        testing::internal::CaptureStderr();
        // Three mappings from three different entries name modules 2, 3 and 4. Only the first,
        // module 2, is reported; the rest are silent.
        for (int32_t m = 0; m < 3; ++m) {
            mrc::nameDataEntryRead("entry " + std::to_string(m) + " of /pack16");
            s->applyModuleMapping(m, bytes({uint8_t(2 + m), 0, 1, 0}));
        }
        mrc::nameDataEntryRead("");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
        // Only the loaded sprite has slot 2 set. The mapping still takes the slot even though all
        // its pairs were dropped.
        EXPECT_EQ(ASprite::hasModuleMapping(s, 2), c.slots);
    }
}

TEST_F(SpriteLoading, PalettesAndMappings) {
    ASprite* s = newSprite(sample());
    // Out-of-range palettes (2, -1 and 8 against 2 palettes) leave the current palette unchanged.
    // Only valid numbers switch it.
    for (auto [p, expected] : {std::pair{1, 1}, {2, 1}, {-1, 1}, {0, 0}, {8, 0}}) {
        s->setPalette(p);
        EXPECT_EQ(s->getPalette(), expected) << p;
    }

    EXPECT_FALSE(ASprite::hasModuleMapping(s, 3));
    EXPECT_FALSE(ASprite::hasModuleMapping(nullptr, 3));
    s->applyModuleMapping(3, nullptr);
    EXPECT_FALSE(ASprite::hasModuleMapping(s, 3)) << "null data does nothing";
    log.clear();
    // Pairs (1 -> 3), (0 -> 2), (7 -> 1: no module 7), (2 -> 9: no module 9), one odd byte.
    s->applyModuleMapping(3, bytes({1, 0, 3, 0, 0, 0, 2, 0, 7, 0, 1, 0, 2, 0, 9, 0, 5}));
    EXPECT_TRUE(ASprite::hasModuleMapping(s, 3));
    auto* mapping = static_cast<ShortArray*>(s->moduleMappings->elements()[3]);
    EXPECT_EQ(shorts(mapping), (std::vector<int32_t>{2, 3, 2, 3}));
    EXPECT_TRUE(log.contains("2 pairs name modules beyond 4"));
    // Only module 3 is remapped, to 0; the other entries keep their values from the earlier call.
    s->applyModuleMapping(3, bytes({3, 0, 0, 0}));
    EXPECT_EQ(shorts(mapping), (std::vector<int32_t>{2, 3, 2, 0})) << "a mapping is changed in place";
    mrc::nameDataEntryRead("entry 10 of /pack13");
    // Slot 10 is one past the 10 slots, so only a line naming the read entry is logged.
    s->applyModuleMapping(10, bytes({0, 0, 1, 0}));
    mrc::nameDataEntryRead("");
    EXPECT_TRUE(log.contains("ASprite::applyModuleMapping: entry 10 of /pack13: no mapping slot 10"));
    s->removeModuleMapping(3);
    // Slot 11 is out of range; the call is made only to check that the next assertion still holds.
    s->removeModuleMapping(11);
    EXPECT_FALSE(ASprite::hasModuleMapping(s, 3));

    s->setModuleMapping(4);
    EXPECT_EQ(s->getModuleMapping(), 4);
    s->setLineSpacing(3);
    EXPECT_EQ(s->getLineSpacing(), 3);
}

TEST_F(SpriteLoading, LookUps) {
    ASprite* s = newSprite(sample());
    EXPECT_EQ(s->getAnimLength(0), 2);
    // Frame 0's second frame module has offset x -3 and offset y 4, which are the values the next
    // two lookups return.
    EXPECT_EQ(s->getFModuleCount(0), 2);
    EXPECT_EQ(s->getAnimFrameId(0, 1), 1);
    EXPECT_EQ(s->getAFrameTime(0, 1), 3);
    EXPECT_EQ(s->getFModuleOffsetX(0, 1), -3);
    EXPECT_EQ(s->getFrameDataShort(0, 1), 4);
    EXPECT_EQ(s->getFlippedItemCount(0, 1), 1);
    EXPECT_EQ(ASprite::getFlippedItemCountSafe(s, 0, 0), 2);
    EXPECT_EQ(ASprite::getFlippedItemCountSafe(nullptr, 0, 0), 0);
    // Frame 0's rectangle 1 is record 1, and the lookup also leaves that record in the shared
    // statics.
    EXPECT_EQ(s->getFrameRectRecord(0, 1), s->frameRects->elements()[1]);
    EXPECT_EQ(ASprite::statics.lastRectRecord, s->frameRects->elements()[1]);

}

// A part the tables do not hold (a zero-filled entry holds no tables at all): one line for the
// sprite naming its entry, the accessor's empty answer, no exception and no null met.
TEST_F(SpriteLoading, PartsTheTablesLackAreSaidOnceForTheSprite) {
    // 48 zero bytes load as a sprite with no frames, modules or animations.
    const auto zeroFilled = [] { return std::vector<uint8_t>(48, 0); };
    const auto withParts = [] { return formats::spriteFile(sample()); };
    const auto measuredWidth = [](ASprite* s, int32_t frame) {
        IntArray* out = om()->newIntArray(4);
        GameBase::getFrameRect(s, out, frame, 0, 0, 0);
        // The four-value result is read as x0, y0, x1, y1; the width is x1-x0, clamped at 0 for an
        // empty result.
        return std::max(out->elements()[2] - out->elements()[0], 0);
    };
    const auto moduleWidth = [](ASprite* s, int32_t module) {
        IntArray* out = om()->newIntArray(4);
        s->getModuleBounds(out, module, 0, 0, 0);
        return std::max(out->elements()[2] - out->elements()[0], 0);
    };
    const std::string at = ": entry 5 of /pack05: ";
    const struct {
        const char* what;
        std::function<std::vector<uint8_t>()> data;
        std::function<int32_t(ASprite*)> ask;
        int32_t answer;
        std::string said;  // on standard error
    } cases[] = {
        {"no frames: paint frame 0", zeroFilled, [&](ASprite* s) { return measuredWidth(s, 0); }, 0,
         "ASprite::paintFrame" + at + "frame 0 of its 0: not painted\n"},
        {"no frames: modules of frame 0", zeroFilled, [](ASprite* s) { return s->getFModuleCount(0); }, 0,
         "ASprite::getFModuleCount" + at + "frame 0 of its 0: 0 modules\n"},
        {"no frames: rectangles of frame 0", zeroFilled, [](ASprite* s) { return s->getItemCount(0); }, 0,
         "ASprite::getItemCount" + at + "frame 0 of its 0: 0 rectangles\n"},
        {"no frames: rectangle 0 of frame 0", zeroFilled,
         [](ASprite* s) { return int32_t(s->getFrameRectRecord(0, 0) != nullptr); }, 0,
         "ASprite::getFrameRectRecord" + at + "frame 0 of its 0: no rectangle\n"},
        {"no modules: module 0", zeroFilled, [&](ASprite* s) { return moduleWidth(s, 0); }, 0,
         "ASprite::drawModule" + at + "module 0 of its 0: not painted\n"},
        {"no animations: length of 0", zeroFilled, [](ASprite* s) { return s->getAnimLength(0); }, 0,
         "ASprite::getAnimLength" + at + "animation 0 of its 0: length 0\n"},
        {"no animations: frame of 0 at 50%", zeroFilled, [](ASprite* s) { return s->getAnimFrame(0, 50); }, 0,
         "ASprite::getAnimFrame" + at + "animation 0 of its 0: frame 0\n"},
        {"no animations: paint anim 0", zeroFilled,
         [](ASprite* s) {
             IntArray* out = om()->newIntArray(4);
             s->getAFrameBounds(out, 0, 0, 0, 0, 0);
             return std::max(out->elements()[2] - out->elements()[0], 0);
         },
         0, "ASprite::readAFrame" + at + "animation 0 of its 0: none read\n"},
        {"asked again and for more: one line",
         zeroFilled,
         [](ASprite* s) {
             // Four misses on one tableless sprite produce only the first one's line; later misses
             // stay silent.
             return s->getAnimLength(0) + s->getAnimLength(0) + s->getItemCount(3) + s->getAnimFrameId(1, 0);
         },
         0, "ASprite::getAnimLength" + at + "animation 0 of its 0: length 0\n"},
        {"the last frame", withParts, [&](ASprite* s) { return measuredWidth(s, 1); }, 5, ""},
        {"the first frame out", withParts, [&](ASprite* s) { return measuredWidth(s, 2); }, 0,
         "ASprite::paintFrame" + at + "frame 2 of its 2: not painted\n"},
        {"modules of the last frame", withParts, [](ASprite* s) { return s->getFModuleCount(1); }, 1, ""},
        {"modules of the first frame out", withParts, [](ASprite* s) { return s->getFModuleCount(2); }, 0,
         "ASprite::getFModuleCount" + at + "frame 2 of its 2: 0 modules\n"},
        {"rectangles of the last frame", withParts, [](ASprite* s) { return s->getItemCount(1); }, 1, ""},
        {"rectangles of the first frame out", withParts, [](ASprite* s) { return s->getItemCount(2); }, 0,
         "ASprite::getItemCount" + at + "frame 2 of its 2: 0 rectangles\n"},
        {"the last rectangle", withParts,
         [](ASprite* s) { return int32_t(s->getFrameRectRecord(1, 0) != nullptr); }, 1, ""},
        {"the first rectangle out", withParts,
         [](ASprite* s) { return int32_t(s->getFrameRectRecord(1, 1) != nullptr); }, 0,
         "ASprite::getFrameRectRecord" + at + "rectangle record 3 of its 3: none\n"},
        {"the last module", withParts, [&](ASprite* s) { return moduleWidth(s, 3); }, 7, ""},
        {"the first module out", withParts, [&](ASprite* s) { return moduleWidth(s, 4); }, 0,
         "ASprite::drawModule" + at + "module 4 of its 4: not painted\n"},
        {"length of the last animation", withParts, [](ASprite* s) { return s->getAnimLength(1); }, 1, ""},
        {"length of the first animation out", withParts, [](ASprite* s) { return s->getAnimLength(2); }, 0,
         "ASprite::getAnimLength" + at + "animation 2 of its 2: length 0\n"},
        {"frame of the last animation at 100%", withParts, [](ASprite* s) { return s->getAnimFrame(0, 100); }, 1, ""},
        {"frame of the first animation out", withParts, [](ASprite* s) { return s->getAnimFrame(2, 100); }, 0,
         "ASprite::getAnimFrame" + at + "animation 2 of its 2: frame 0\n"},
        {"the last animation frame", withParts, [](ASprite* s) { return s->getAnimFrameId(1, 0); }, 1, ""},
        {"the first animation frame out", withParts, [](ASprite* s) { return s->getAnimFrameId(1, 1); }, 0,
         "ASprite::readAFrame" + at + "animation frame record 3 of its 3: none read\n"},
        {"the first animation out", withParts, [](ASprite* s) { return s->getAnimFrameId(2, 0); }, 0,
         "ASprite::readAFrame" + at + "animation 2 of its 2: none read\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mrc::forgetDataFaults();
        ASprite* s = mrc::newObject<ASprite>();
        {
            const mrc::DataEntryScope reading("entry 5 of /pack05");
            // The entry named here is what every expected line cites, after the scope has ended.
            ASSERT_TRUE(s->load(bytes(c.data()), 0));
        }
        host::LogCapture echoed(/*echo=*/true);
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.ask(s), c.answer);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
        // A miss answers empty without raising a Java-side exception and without meeting a null.
        EXPECT_EQ(app()->getPendingException(), nullptr);
        EXPECT_FALSE(echoed.contains("NullPointer"));
    }
}

TEST_F(SpriteLoading, AnimationFrameAtAPercentOfTheDuration) {
    SpriteData d = sample();
    // Frames given only {frame, time} take zero offsets and flags. The durations are 6, 5 and 5.
    d.animations = {{{0, 2}, {1, 2}, {0, 2}}, {{0, 5}}, {{0, 1}, {1, 0}, {0, 4}}};
    ASprite* s = newSprite(d);
    struct Case {
        int32_t anim, percent, frame;
    } cases[] = {
        {0, 0, 0},   {0, 50, 1},  {0, 100, 2}, {0, 33, 0}, {0, 34, 1},  {0, 67, 2},
        {1, 50, 0},  {1, 100, 0}, {2, 20, 2},  {2, 19, 0}, {2, 99, 2},  {2, 150, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(s->getAnimFrame(c.anim, c.percent), c.frame) << c.anim << " " << c.percent;
}

TEST_F(SpriteLoading, UnloadAndRelease) {
    ASprite* s = newSprite(sample());
    s->buildModuleCache(0, 0, -1, -1, -1, ASprite::kCacheImages);
    // Palette 0 is built as images and palette 1 as pixels, so both caches exist before the
    // release.
    s->buildModuleCache(1, 0, -1, -1, -1, ASprite::kCachePixels);
    ObjectArray* images = s->moduleImageCache;
    ASSERT_NE(images, nullptr);
    ASSERT_NE(s->modulePixelCache, nullptr);
    // Releasing pixel data drops the pixels and their offsets, so modules can no longer be
    // decoded, but the geometry tables stay.
    s->releasePixelData();
    EXPECT_EQ(s->pixelData, nullptr);
    EXPECT_EQ(s->moduleDataOffset, nullptr);
    EXPECT_EQ(s->decodeModuleImage(0, 0), nullptr);
    EXPECT_NE(s->moduleX, nullptr);

    s->unload();
    // unload nulls every table listed here, while the frame rectangle table is left in place.
    for (JArray* table : std::initializer_list<JArray*>{s->moduleX, s->moduleY, s->moduleWidth, s->moduleHeight,
                                                        s->frameModuleCount, s->frameFirstModule, s->fmModule,
                                                        s->fmOffsetX, s->fmOffsetY, s->fmFlags, s->animFrameCount,
                                                        s->animFirstFrame, s->aframeFrame, s->aframeTime,
                                                        s->aframeOffsetX, s->aframeOffsetY, s->aframeFlags,
                                                        s->palettes, s->moduleImageCache, s->modulePixelCache})
        EXPECT_EQ(table, nullptr);
    // The old image cache array is emptied as well as detached, so holders of the array see no
    // stale images.
    EXPECT_EQ(images->elements()[0], nullptr) << "the cache's entries are dropped first";
    EXPECT_NE(s->frameRects, nullptr);

    // The sprite table reloads it.
    EXPECT_TRUE(s->load(bytes(spriteFile(sample())), 0));
    // After the reload the pixel cache is built again on demand from the fresh data.
    s->cacheModule(0, 0, ASprite::kCachePixels);
    EXPECT_NE(s->modulePixelCache, nullptr);
}

}  // namespace
