/*
 * Tests the scrolling map buffer and the painters around it, using fixtures built in code: two
 * striped tile sprites and a seeded two-layer map. repaintMapBuffer fills a buffer whose cells
 * wrap, so each cell lives at its home square, its map position modulo the buffer size; viewCells
 * reads the view back square by square so a scrolled buffer can be compared with a repaint from an
 * empty one. Other cases cover clipped layer frames and out-of-range frame numbers, level-header
 * palettes and parallax, module caches, a shared rectangle array, the soft-key corner, strings in
 * two fonts and shadow and effect instances.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/object_fields.h"
#include "game/world/level_view_statics.h"
#include "host/core/log_sinks.h"
#include "runtime/core/data_faults.h"
#include "tests/game/flow/paint_fixture.h"
#include "tools/formats/text_pack.h"

namespace {

using namespace formats;
constexpr int32_t kViewW = 800, kViewH = 480;

// Six 32 x 32 tiles, each a diagonal stripe pattern of its own two colours; the second sprite's
// tiles are see-through on every third stripe. Frame and animation t show tile t.
SpriteData stripeTiles(bool seeThrough) {
    SpriteData d;
    for (int32_t t = 0; t < 6; ++t) {
        SpriteModule m{ModuleKind::Image, kCell, kCell, 0, 0, 0, {}, std::nullopt};
        for (int32_t i = 0; i < kCell * kCell; ++i) {
            // Stripes run diagonally four pixels wide and cycle 0, 1, 2, shifted three pixels per
            // tile; for tile 0, pixels (0,0), (4,0) and (8,0) fall in stripes 0, 1 and 2.
            int32_t stripe = (i % kCell + i / kCell + t * 3) / 4 % 3;
            // Stripes 0 and 2 share colour 1 + 2t and stripe 1 takes 2 + 2t, so tile t uses only
            // palette entries 1 + 2t and 2 + 2t (1..12 in all); in the see-through sprite, stripe
            // 2 takes entry 0 instead.
            m.indices.push_back(uint8_t(seeThrough && stripe == 2 ? 0 : 1 + t * 2 + (stripe & 1)));
        }
        d.modules.push_back(m);
        d.frames.push_back({{{t, 0, 0, 0}}, {}, std::nullopt});
        d.animations.push_back({{t, 1, 0, 0, 0}});
    }
    // Entry 0 stays 0, so an index of 0 has no colour of its own.
    std::vector<uint32_t> palette{0};
    for (uint32_t k = 1; k <= 12; ++k)
        palette.push_back(0xFF000000u | (k * 40 % 256) << 16 | (k * 90 % 256) << 8 | (seeThrough ? 0xC0u : k * 17));
    // The two palettes are identical, so both sprites have a palette 1 and no palette 7, as
    // LayerPalettesComeFromTheLevelHeader relies on.
    d.palettes = {palette, palette};
    return d;
}

class MapRepaint : public mrc::test::PaintTest {
protected:
    void SetUp() override {
        PaintTest::SetUp();
        // The static fields are passed to root before they are filled, and TearDown nulls them.
        root(sprites, map);
        sprites = om()->newObjectArray(mrc::kClass_ASprite, 2);
        for (int32_t i = 0; i < 2; ++i) {
            ASprite* s = newSprite(stripeTiles(i == 1));
            // Palette set 0's module images are built up front so that painting the map finds them
            // ready.
            s->buildModuleCache(0, 0, -1, -1, -1, ASprite::kCacheImages);
            sprites->elements()[i] = s;
        }
        // Map layer l is painted with sprite l.
        GameTiles::tileStatics.mapLayerSprite = bytes({0, 1});
        GameTiles::tileStatics.mapLayerCount = 2;
        // The fixed seed makes the map the same in every run; at 32-pixel cells, 90 x 60 cells
        // span 2880 x 1920 pixels.
        map = randomMap(90, 60, 7);
    }
    void TearDown() override {
        sprites = nullptr;
        map = nullptr;
        PaintTest::TearDown();
    }

    // Returns layers[l][column][row] as nested arrays: one array of column arrays per layer, each
    // column a ShortArray of frame numbers, where -1 marks an empty cell.
    static ObjectArray* randomMap(int32_t columns, int32_t rows, uint32_t seed) {
        std::mt19937 random(seed);
        ObjectArray* layers = om()->newObjectArray(mrc::kClass_ObjectArray, 2);
        for (int32_t l = 0; l < 2; ++l) {
            ObjectArray* layer = om()->newObjectArray(mrc::kClass_ShortArray, columns);
            layers->elements()[l] = layer;
            for (int32_t c = 0; c < columns; ++c) {
                ShortArray* column = om()->newShortArray(rows);
                layer->elements()[c] = column;
                for (int32_t r = 0; r < rows; ++r) {
                    uint32_t v = random() % 10;
                    // Layer 0 is empty where v is 0 (one draw in ten) and otherwise holds frames
                    // 0..5. Layer 1 is empty for v below 7 and otherwise holds frames 1..3 (v 7,
                    // 8, 9), so most of its cells are blank.
                    column->elements()[r] = int16_t(l == 0 ? (v == 0 ? -1 : int32_t(v % 6)) : (v < 7 ? -1 : int32_t(v % 6)));
                }
            }
        }
        return layers;
    }
    // The buffer's home squares of every cell the view at (x, y) shows.
    static std::vector<uint16_t> viewCells(int32_t x, int32_t y) {
        Image* buffer = GameTiles::tileStatics.bgImage;
        std::vector<uint16_t> all = pixelsOf(buffer), out;
        // The cell range covers every cell that the 800 x 480 view at (x, y) touches, even partly.
        // At (321, 320) that is columns 10..35 and rows 10..24.
        for (int32_t r = y / kCell; r <= (y + kViewH - 1) / kCell; ++r)
            for (int32_t c = x / kCell; c <= (x + kViewW - 1) / kCell; ++c) {
                // A cell's home square wraps by the buffer's own size, so cells far apart on the
                // map share squares in the buffer.
                int32_t hx = c * kCell % buffer->width, hy = r * kCell % buffer->height;
                for (int32_t j = 0; j < kCell; ++j)
                    for (int32_t i = 0; i < kCell; ++i)
                        out.push_back(all[std::size_t((hy + j) * buffer->width + hx + i)]);
            }
        return out;
    }
    static std::vector<uint16_t> wholeRepaint(int32_t x, int32_t y) {
        // A fresh back buffer makes this repaint start from nothing rather than from what earlier
        // scrolling left behind.
        GameTiles::createBackBuffer(kViewW, kViewH);
        Game::repaintMapBuffer(map, sprites, x, y);
        return viewCells(x, y);
    }

    // These are static so that the static helpers and the captureless lambdas in the tests can
    // reach them.
    static inline ObjectArray* sprites = nullptr;
    static inline ObjectArray* map = nullptr;
};

TEST_F(MapRepaint, ScrollingRepaintEqualsAWholeRepaint) {
    GameTiles::createBackBuffer(kViewW, kViewH);
    std::mt19937 random(2024);
    int32_t x = 300, y = 200;
    // The first repaint fills the whole view. Each later call paints only what the move exposes,
    // unless the move is too far for that.
    Game::repaintMapBuffer(map, sprites, x, y);
    for (int32_t move = 0; move < 200; ++move) {
        int32_t kind = int32_t(random() % 4);
        // Reaches of 1, 40, 300 and 900 pixels mix sub-cell steps, moves of a cell or so,
        // partial-view jumps and jumps wider than the 800-pixel view.
        int32_t reach = kind == 0 ? 1 : kind == 1 ? 40 : kind == 2 ? 300 : 900;
        // The clamp keeps the view inside the 2880 x 1920 map, so x stays within 0..2080 and y
        // within 0..1440.
        x = std::clamp(x + int32_t(random() % uint32_t(2 * reach + 1)) - reach, 0, 90 * kCell - kViewW);
        y = std::clamp(y + int32_t(random() % uint32_t(2 * reach + 1)) - reach, 0, 60 * kCell - kViewH);
        Game::repaintMapBuffer(map, sprites, x, y);
        ASSERT_EQ(GameTiles::tileStatics.bgOriginX, x);
        ASSERT_EQ(GameTiles::tileStatics.bgOriginY, y);
        // The comparison runs on every twentieth move only (moves 19, 39, ...), for ten
        // comparisons in all.
        if (move % 20 != 19) continue;
        std::vector<uint16_t> scrolled = viewCells(x, y);
        // wholeRepaint replaces the buffer, so the scrolled buffer and its graphics are saved
        // here. They are put back afterwards, with the origin, so the scrolling continues on the
        // same buffer.
        Image* kept = GameTiles::tileStatics.bgImage;
        Graphics* keptGraphics = GameTiles::tileStatics.bgGraphics;
        ASSERT_EQ(scrolled, wholeRepaint(x, y)) << "move " << move << " at " << x << "," << y;
        GameTiles::tileStatics.bgImage = kept;
        GameTiles::tileStatics.bgGraphics = keptGraphics;
        GameTiles::tileStatics.bgOriginX = x;
        GameTiles::tileStatics.bgOriginY = y;
    }
}

TEST_F(MapRepaint, OnlyTheExposedStripIsPaintedUnlessTheViewMovesAWholeWidth) {
    GameTiles::createBackBuffer(kViewW, kViewH);
    Game::repaintMapBuffer(map, sprites, 320, 320);
    // Spoil the whole buffer: what a move repaints shows through.
    fill(GameTiles::tileStatics.bgImage, 0xFFFFFF);
    // At x 320 the view covers columns 10..34; at 321 it reaches column 35 (pixels 1120..1151).
    // That one column of 15 cells is all the repaint draws.
    Game::repaintMapBuffer(map, sprites, 321, 320);
    Image* buffer = GameTiles::tileStatics.bgImage;
    // The new column of cells (x 1120..1151, rows 10..24) at its home; the rest untouched.
    auto painted = [&] {
        std::vector<uint16_t> all = pixelsOf(buffer);
        return int32_t(all.size()) - int32_t(std::count(all.begin(), all.end(), uint16_t(0xFFFF)));
    };
    std::array<int32_t, 4> ink = inkBox(buffer, 0xFFFF);
    EXPECT_EQ(ink[0], 1120 % buffer->width);
    EXPECT_EQ(ink[2], kCell);
    EXPECT_EQ(painted(), 15 * kCell * kCell);

    // A whole width: every cell of the new view, but for the column the last view still holds.
    fill(buffer, 0xFFFFFF);
    // At x 1121 the view covers columns 35..60, 26 columns. Column 35 is already in the buffer
    // from the last view, so 25 x 15 cells are painted.
    Game::repaintMapBuffer(map, sprites, 321 + kViewW, 320);
    EXPECT_EQ(painted(), 25 * 15 * kCell * kCell);
}

TEST_F(MapRepaint, LayerPalettesComeFromTheLevelHeader) {
    // Bytes 2 and 10 of the header pick the palettes of layers 0 and 1; here both pick palette 1.
    Game::levelView.s_levelHeader = bytes({0, 0, 1, 0, 0, 0, 100, 100, 0, 0, 1});
    GameTiles::createBackBuffer(kViewW, kViewH);
    Game::repaintMapBuffer(map, sprites, 0, 0);
    EXPECT_EQ(static_cast<ASprite*>(sprites->elements()[0])->getPalette(), 1);
    EXPECT_EQ(static_cast<ASprite*>(sprites->elements()[1])->getPalette(), 1);
    // Sprite 0 has no palette 7, so it keeps palette 1, while sprite 1 takes palette 0 from byte
    // 10.
    Game::levelView.s_levelHeader = bytes({0, 0, 7, 0, 0, 0, 100, 100, 0, 0, 0});  // no palette 7: kept
    Game::repaintMapBuffer(map, sprites, 0, 0);
    EXPECT_EQ(static_cast<ASprite*>(sprites->elements()[0])->getPalette(), 1);
    EXPECT_EQ(static_cast<ASprite*>(sprites->elements()[1])->getPalette(), 0);
}

TEST_F(MapRepaint, ClippedFramePaintsTheLayerCellsInsideTheScreenRectangle) {
    Image* image = screen(200, 200);
    Graphics* g = image->getGraphics();
    // The call must leave this clip as it found it, which the checks on the clip below confirm.
    g->setClip(5, 6, 150, 160);
    ObjectArray* layer = static_cast<ObjectArray*>(map->elements()[0]);
    ASprite* tiles = static_cast<ASprite*>(sprites->elements()[0]);
    // The ink box checks show this call draws only within screen x 20..90 and y 30..90, a 70 x 60
    // rectangle whose top-left corner shows map point (40, 50). Map (64, 64) therefore lands at
    // (64 - 40 + 20, 64 - 50 + 30) = (44, 44).
    Game::paintClippedFrame(g, layer, tiles, 40, 50, 20, 30, 70, 60);
    EXPECT_EQ(g->getClipX(), 5);
    EXPECT_EQ(g->getClipHeight(), 160);
    std::array<int32_t, 4> ink = inkBox(image);
    EXPECT_GE(ink[0], 20);
    EXPECT_GE(ink[1], 30);
    EXPECT_LE(ink[0] + ink[2], 90);
    EXPECT_LE(ink[1] + ink[3], 90);
    // The cell at map (64, 64) lands at screen (44, 44).
    Image* alone = screen(32, 32);
    // Cell [2][2] is column 2, row 2, the cell at map pixel (64, 64). An empty cell (-1) leaves
    // nothing to compare.
    int32_t v = static_cast<ShortArray*>(layer->elements()[2])->elements()[2];
    if (v >= 0) {
        tiles->paintAFrameWithGraphics(alone->getGraphics(), v, 0, 0, 0, 0);
        for (int32_t j = 0; j < 32; ++j)
            for (int32_t i = 0; i < 32; ++i) ASSERT_EQ(at(image, 44 + i, 44 + j), at(alone, i, j));
    }
}

// A cell naming a frame the sprite lacks (a footprint's cells damaged) is not painted, and said
// by the result; the last frame in is painted.
TEST_F(MapRepaint, AClippedFramesCellPastTheSpritesFramesIsLeftOut) {
    Graphics* g = screen(200, 200)->getGraphics();
    ObjectArray* layer = static_cast<ObjectArray*>(map->elements()[0]);
    ASprite* tiles = static_cast<ASprite*>(sprites->elements()[0]);
    // The length of frameModuleCount is taken as the sprite's frame count, so frames - 1 is the
    // last valid frame number.
    const int32_t frames = lengthOf(tiles->frameModuleCount);
    ASSERT_GT(frames, 0);
    int16_t& cell = static_cast<ShortArray*>(layer->elements()[2])->elements()[2];
    cell = int16_t(frames - 1);
    EXPECT_TRUE(Game::paintClippedFrame(g, layer, tiles, 40, 50, 20, 30, 70, 60));
    cell = int16_t(frames);
    // An out-of-range cell makes the call return false and leaves no pending exception behind.
    EXPECT_FALSE(Game::paintClippedFrame(g, layer, tiles, 40, 50, 20, 30, 70, 60));
    EXPECT_EQ(mrc::ApplicationImpl::getApplication()->getPendingException(), nullptr);
}

// A kind layer's cell past its sprite's frames: the cells or the sprite may be the damaged one, and
// the line names the sprite's entry (here the only one known).
TEST_F(MapRepaint, AKindLayersCellPastItsSpritesFramesNamesTheSprite) {
    Graphics* g = screen(200, 200)->getGraphics();
    ObjectArray* layer = static_cast<ObjectArray*>(map->elements()[0]);
    ASprite* tiles = static_cast<ASprite*>(sprites->elements()[0]);
    tiles->setDataEntry("entry 4 of /pack18");
    static_cast<ShortArray*>(layer->elements()[2])->elements()[2] = int16_t(lengthOf(tiles->frameModuleCount));
    // With one entry in the layer and group tables, group 0 maps to this layer and this sprite.
    CObject::statics.s_layerMaps = om()->newObjectArray(mrc::kClass_Object, 1);
    CObject::statics.s_layerMaps->elements()[0] = layer;
    CObject::statics.s_layerGroupValues = om()->newObjectArray(mrc::kClass_Object, 1);
    CObject::statics.s_layerGroupValues->elements()[0] = tiles;
    // A zeroed params array selects group 0.
    IntArray* params = om()->newIntArray(TileLayerField::kGroup + 1);
    ASpriteInstance* instance = mrc::newObject<ASpriteInstance>();
    instance->init(tiles, 0, 0, nullptr);
    // Recorded data faults are cleared so that this test starts with none from earlier tests.
    mrc::forgetDataFaults();
    host::LogCapture log;
    CObject::paintKind50(g, instance, params);
    EXPECT_TRUE(log.contains("CObject::paintKind50: entry 4 of /pack18: a cell names a frame past the"))
        << testing::PrintToString(log.lines());
    CObject::statics.s_layerMaps = CObject::statics.s_layerGroupValues = nullptr;
}

TEST_F(MapRepaint, RestoreRepaintsTheEffectsLayerWithParallaxAndOneLayer) {
    GameTiles::createBackBuffer(kViewW, kViewH);
    Game::levelView.s_mapLayers = map;
    // The camera is held with 14 fraction bits, so these values stand for 400 and 200 pixels.
    GameMath::mathStatics.s_cameraX = 400 << 14;
    GameMath::mathStatics.s_cameraY = 200 << 14;
    // Bytes 6 and 7 scale the camera for x and y by percent: 400 at 50 gives origin x 200, and 200
    // at 100 keeps origin y at 200.
    Game::levelView.s_levelHeader = bytes({0, 0, 0, 0, 0, 0, 50, 100, 0, 0, 0});
    // The sprite table is the object lists'; without it the cells are not drawn, yet the view
    // is recorded at the parallax position and the layer count comes back.
    Game::restoreBackground();
    EXPECT_EQ(GameTiles::tileStatics.bgOriginX, 200);
    EXPECT_EQ(GameTiles::tileStatics.bgOriginY, 200);
    EXPECT_EQ(GameTiles::tileStatics.mapLayerCount, 2);
}

TEST_F(MapRepaint, BuildCacheFillsTheUsedModulesOfTheSelectedSet) {
    ASprite* s = newSprite(stripeTiles(false));
    // The byte mask picks modules 0 and 2 of palette set 1; module 1 is left empty, and the set
    // has one slot per module, six in all.
    Game::buildCache(s, 1, ASprite::kCachePixels, bytes({1, 0, 1}));
    EXPECT_EQ(s->paletteCacheMode->elements()[1], ASprite::kCachePixels);
    auto* set = static_cast<ObjectArray*>(s->modulePixelCache->elements()[1]);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->length, 6);
    EXPECT_NE(set->elements()[0], nullptr);
    EXPECT_EQ(set->elements()[1], nullptr);
    EXPECT_NE(set->elements()[2], nullptr);
    Object* kept = set->elements()[0];
    // A second mask adds module 1 and leaves the entries already built untouched.
    Game::buildCache(s, 1, ASprite::kCachePixels, bytes({1, 1}));
    EXPECT_EQ(set->elements()[0], kept);  // present entries are not rebuilt
    EXPECT_NE(set->elements()[1], nullptr);
    EXPECT_TRUE(isNull(s->moduleImageCache) || isNull(s->moduleImageCache->elements()[1]));

    host::LogCapture log;
    // paletteCount is one past the last palette, so this request fails and is logged.
    Game::buildCache(s, s->paletteCount, ASprite::kCachePixels, bytes({1}));
    EXPECT_TRUE(log.contains("no palette"));
}

// A sprite that did not load (its loader said why) has no palettes: its cache is not built and
// nothing more is said on standard error.
TEST_F(MapRepaint, BuildCacheOfASpriteThatDidNotLoadSaysNothingMore) {
    ASprite* s = mrc::newObject<ASprite>();
    ASSERT_EQ(s->paletteCount, 0);
    // echo is set, yet standard error must stay empty; the line is expected only in the captured
    // log.
    host::LogCapture log(/*echo=*/true);
    testing::internal::CaptureStderr();
    Game::buildCache(s, 0, ASprite::kCachePixels, bytes({1}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(log.contains("no palette 0 (of 0)")) << "kept by --log";
}

TEST_F(MapRepaint, InstanceRectanglesShareOneArray) {
    ASprite* s = newSprite(stripeTiles(false));
    ASpriteInstance* inst = mrc::newObject<ASpriteInstance>();
    inst->init(s, 100, 50, nullptr);
    inst->setAnim(3);
    // The result is read before the next call, because the next call reuses and overwrites the
    // same array.
    IntArray* a = Game::instanceRectTemp(inst);
    // Animation 3 shows a 32 x 32 tile, so the rectangle runs from (100, 50) to (132, 82).
    EXPECT_EQ(row(a), (std::vector<int32_t>{100, 50, 132, 82}));
    // A null instance zeroes the shared array.
    IntArray* b = Game::instanceRectTemp(nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(row(b), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(row(Game::instanceFrameRectTemp(inst)), (std::vector<int32_t>{100, 50, 132, 82}));
}

TEST_F(MapRepaint, SoftKeyCornerShowsItsPressedFrameOnlyWhileTouched) {
    static ASprite* keys;
    // keys is static so that the captureless lambdas can use it. It is reset first so a repeated
    // run does not root a pointer left from the last run.
    keys = nullptr;  // a repeated run's last heap is gone
    root(keys);
    SpriteData d = stripeTiles(false);
    // Offsetting each module by -32, -32 puts the tile just above and left of its anchor, so
    // painting at (800, 480) fills the screen's bottom-right 32 x 32 corner.
    for (auto& f : d.frames) f.modules[0].x = -32, f.modules[0].y = -32;  // anchored bottom-right
    keys = newSprite(d);
    Game::stateStatics.s_sprites = om()->newObjectArray(mrc::kClass_ASprite, 20);
    Game::stateStatics.s_sprites->elements()[17] = keys;
    GameInput::inputStatics.softKeyBarHeight = 60;
    auto painted = [](int32_t frame, int32_t flags) {
        Image* image = screen();
        Game::paintLayoutFrame(image->getGraphics(), frame, flags);
        return pixelsOf(image);
    };
    auto frameAlone = [](int32_t frame) {
        Image* image = screen();
        keys->paintAFrameWithGraphics(image->getGraphics(), frame, 0, 800, 480, 0);
        return pixelsOf(image);
    };
    EXPECT_EQ(painted(2, 0), frameAlone(2));
    // Flag 4 makes the call draw nothing.
    EXPECT_EQ(painted(2, 4), pixelsOf(screen()));
    GameInput::inputStatics.pointerDown = 1;
    GameInput::inputStatics.pointerPressX = 780;
    GameInput::inputStatics.pointerPressY = 470;
    // A press at (780, 470) is inside the corner, so frame 3 is shown in place of frame 2.
    EXPECT_EQ(painted(2, 0), frameAlone(3));
    // Presses at x 700 or at y 400 fall outside the corner and leave frame 2 showing.
    GameInput::inputStatics.pointerPressX = 700;
    EXPECT_EQ(painted(2, 0), frameAlone(2));
    GameInput::inputStatics.pointerPressX = 780;
    GameInput::inputStatics.pointerPressY = 400;
    EXPECT_EQ(painted(2, 0), frameAlone(2));
    GameInput::inputStatics.pointerDown = 0;
    keys = nullptr;
}

}  // namespace

namespace {

TEST_F(MapRepaint, StringsAreDrawnInTheFirstOrSecondFont) {
    // fonts is static and reset for the same reasons as keys.
    static ObjectArray* fonts;
    fonts = nullptr;
    root(fonts);
    GameBase::initTextStatics();
    fonts = om()->newObjectArray(mrc::kClass_ASprite, 2);
    std::vector<int32_t> codes;
    for (int32_t c = 'a'; c <= 'z'; ++c) codes.push_back(c);
    // Code 0xE9 is given a glyph, so the accented letter below can be drawn.
    codes.push_back(0xE9);
    for (int32_t k = 0; k < 2; ++k) {
        BitmapFont f;
        // The two fonts are 8 and 14 pixels high, with glyphs 5 and 6 pixels wide, so the second
        // font's ink is both taller and wider.
        f.height = 8 + 6 * k;
        f.widths.assign(codes.size(), 5 + k);
        ASprite* font = newSprite(bitmapFont(f, 0x604020u));
        font->buildModuleCache(0, 0, -1, -1, -1, ASprite::kCacheImages);
        fonts->elements()[k] = font;
    }
    GameBase::textStatics.glyphTable = bytes(glyphTable(codes));
    Game::stateStatics.fonts = fonts;
    auto ink = [](bool second, const char16_t* text) {
        Image* image = screen(200, 40);
        Game::stateStatics.graphics = image->getGraphics();
        String* s = mrc::newObject<String>();
        s->initFromWide(text);
        Game::drawStringAt(second, s, 10, 5);
        return inkBox(image);
    };
    std::array<int32_t, 4> first = ink(false, u"abc"), other = ink(true, u"abc");
    EXPECT_EQ(first[0], 10);
    EXPECT_EQ(first[1], 5);
    EXPECT_EQ(first[3], 8);
    EXPECT_EQ(other[3], 14);
    EXPECT_GT(other[2], first[2]);
    // A character beyond ASCII goes to the font engine as UTF-8: one glyph, as wide as a letter.
    EXPECT_EQ(ink(false, u"ab\u00e9")[2], first[2]);
    Game::stateStatics.graphics = nullptr;
    fonts = nullptr;
}

}  // namespace

namespace {

// Animation 386 (and 382) show frames 1 then 2, animation 10 frame 0: filled squares of three
// colours, 4 x 4 from the anchor.
SpriteData effectSprite() {
    SpriteData d;
    for (uint32_t colour : {0xFF0000u, 0x00FF00u, 0x0000FFu}) {
        d.modules.push_back({ModuleKind::Filled, 4, 4, 0, 0, colour, {}, std::nullopt});
        d.frames.push_back({{{int32_t(d.modules.size()) - 1, 0, 0, 0}}, {}, std::nullopt});
    }
    // Every animation up to 386 shows frame 0 (red) for one step, except 382 and 386, which
    // alternate frames 1 and 2.
    d.animations.assign(387, {{0, 1, 0, 0, 0}});
    d.animations[382] = d.animations[386] = {{1, 1, 0, 0, 0}, {2, 1, 0, 0, 0}};
    d.paletteSection = false;
    return d;
}

TEST_F(MapRepaint, ShadowAndEffectInstancesFollowTheObject) {
    // place is static because the hook is a captureless lambda and needs to reach it.
    static ASpriteInstance* place;
    place = nullptr;
    root(place);
    ASprite* s = newSprite(effectSprite());
    // Slot 10 is painted as the shadow; slots 26 and 25 are the overlays for the false and true
    // flags.
    ObjectArray* instances = om()->newObjectArray(mrc::kClass_ASpriteInstance, 34);
    Game::stateStatics.hudInstances = instances;
    for (int32_t i : {10, 25, 26}) {
        auto* inst = mrc::newObject<ASpriteInstance>();
        inst->init(s, 0, 0, nullptr);
        inst->setAnim(i == 10 ? 10 : 0);
        instances->elements()[i] = inst;
    }
    place = mrc::newObject<ASpriteInstance>();
    place->init(nullptr, 50, 40, nullptr);
    gameHooks().objectInstance = [](Object*) { return place; };
    Object* object = place;  // any object: the hook gives its instance
    // One logic step per frame lets each paint advance the overlay's animation by one frame, hence
    // the alternation of green and blue below.
    ASpriteInstance::statics.logicStepsThisFrame = 1;

    Image* image = screen(100, 100);
    Game::paintObjectShadow(image->getGraphics(), object);
    EXPECT_EQ(at(image, 50, 40), rgb(0xFF0000));
    EXPECT_EQ(inkBox(image), (std::array<int32_t, 4>{50, 40, 4, 4}));

    auto* effect = static_cast<ASpriteInstance*>(instances->elements()[26]);
    std::vector<uint16_t> shown;
    for (int32_t frame = 0; frame < 4; ++frame) {
        Image* target = screen(100, 100);
        Game::paintObjectOverlayInstance(target->getGraphics(), object, false);
        // (51, 41) lies inside the 4 x 4 square anchored at the object's position (50, 40).
        shown.push_back(at(target, 51, 41));
    }
    EXPECT_EQ(shown, (std::vector<uint16_t>{rgb(0x00FF00), rgb(0x0000FF), rgb(0x00FF00), rgb(0x0000FF)}));
    EXPECT_EQ(effect->anim, 386);
    EXPECT_EQ(effect->getX(), 50);
    EXPECT_EQ(static_cast<ASpriteInstance*>(instances->elements()[25])->anim, 0);  // the second one untouched
    Game::paintObjectOverlayInstance(image->getGraphics(), object, true);
    // The true flag drives slot 25 and sets its animation to 382.
    EXPECT_EQ(static_cast<ASpriteInstance*>(instances->elements()[25])->anim, 382);
    gameHooks().objectInstance = nullptr;
    place = nullptr;
}

}  // namespace
