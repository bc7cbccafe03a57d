// Map and background painting on real images: the full repaint of the background buffer at
// camera positions, with and without parallax, in both play modes; the repaint of one cell; the
// ring copy of the buffer; and the placement of instances between map and screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "framework/tiles/game_tiles.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/world/level_view_statics.h"
#include "host/core/log_sinks.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "runtime/core/data_faults.h"
#include "tests/game/game_fixture.h"
#include "tests/game/world/world_paint_support.h"
#include "tools/formats/sprite_file.h"

namespace {

using namespace mrc;
using Image = javax_microedition_lcdui_Image;

// Colours that survive the screen's 16-bit pixels exactly.
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00,
                   kBlack = 0x000000, kCyan = 0x00FFFF;

class MapPaintTest : public test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        test::startWorldPaint();
        Game::flowStatics.s_displayCount = 0;
        Game::stateStatics.s_playMode = PlayMode::kTopView;
    }

    // A tile sprite: animation a (of `colours`) is one 32 x 32 cell, frame 0 in its colour and frame
    // 1 in `last`; one palette per entry of `tints`, each module's colour taken from the sprite.
    static ASprite* tiles(const std::vector<uint32_t>& colours, uint32_t last) {
        formats::SpriteData d;
        for (uint32_t c : colours) {
            const int32_t f = int32_t(d.frames.size());
            d.modules.push_back({formats::ModuleKind::Filled, 32, 32, 0, 0, 0xFF000000u | c, {}, {}});
            d.frames.push_back({{{int32_t(d.modules.size()) - 1, 0, 0, 0}}, {}, {}});
            d.modules.push_back({formats::ModuleKind::Filled, 32, 32, 0, 0, 0xFF000000u | last, {}, {}});
            d.frames.push_back({{{int32_t(d.modules.size()) - 1, 0, 0, 0}}, {}, {}});
            d.animations.push_back({{f, 1, 0, 0, 0}, {f + 1, 1, 0, 0, 0}});
        }
        d.palettes = {{0}, {0}, {0}};
        return newSprite(d);
    }
    // Layer 0: a checkerboard of animations 0 (red) and 1 (green); layer 1: empty but for
    // animation 0 (blue) at cells (5, 3) and (20, 10). 40 x 20 cells.
    void twoLayers(int32_t percentX, int32_t percentY) {
        ObjectArray* layers = om()->newObjectArray(kClass_ObjectArray, 2);
        for (int32_t l = 0; l < 2; ++l) {
            ObjectArray* columns = om()->newObjectArray(kClass_ShortArray, 40);
            layers->elements()[l] = columns;
            for (int32_t c = 0; c < 40; ++c) {
                ShortArray* cells = om()->newShortArray(20);
                columns->elements()[c] = cells;
                for (int32_t r = 0; r < 20; ++r) cells->elements()[r] = int16_t(l == 0 ? (c + r) % 2 : -1);
            }
        }
        auto cellOf = [&](int32_t l, int32_t c) { return static_cast<ShortArray*>(static_cast<ObjectArray*>(layers->elements()[l])->elements()[c]); };
        cellOf(1, 5)->elements()[3] = 0;
        cellOf(1, 20)->elements()[10] = 0;
        Game::levelView.s_mapLayers = layers;
        ByteArray* header = om()->newByteArray(11);
        header->elements()[6] = int8_t(percentX);
        header->elements()[7] = int8_t(percentY);
        header->elements()[10] = 2;
        Game::levelView.s_levelHeader = header;
        GameTiles::tileStatics.mapLayerCount = 2;
        ByteArray* slots = om()->newByteArray(2);
        slots->elements()[0] = 1;
        slots->elements()[1] = 2;
        GameTiles::tileStatics.mapLayerSprite = slots;
        Game::stateStatics.s_sprites->elements()[1] = tiles({kRed, kGreen}, kYellow);
        Game::stateStatics.s_sprites->elements()[2] = tiles({kBlue}, kCyan);
    }
    static uint32_t pixel(Image* image, int32_t x, int32_t y) {
        IntArray* one = om()->newIntArray(1);
        image->getRGB(one, 0, 1, x, y, 1, 1);
        return uint32_t(one->elements()[0]) & 0xFFFFFFu;
    }
    static Image* buffer() { return Game::stateStatics.s_bufferImage; }
    // Layer 0's colour at map pixel (x, y).
    static uint32_t checker(int32_t x, int32_t y) { return ((x / 32) + (y / 32)) % 2 == 0 ? kRed : kGreen; }
    static uint64_t hash(Image* image) {
        IntArray* row = om()->newIntArray(800);
        uint64_t h = 1469598103934665603ull;
        for (int32_t y = 0; y < 480; ++y) {
            image->getRGB(row, 0, 800, 0, y, 800, 1);
            for (int32_t x = 0; x < 800; ++x) h = (h ^ uint32_t(row->elements()[x])) * 1099511628211ull;
        }
        return h;
    }
};

TEST_F(MapPaintTest, TheFullRepaintShowsBothLayersAtTheCamera) {
    twoLayers(100, 100);
    const struct {
        int32_t cx, cy;
    } cameras[] = {{0, 0}, {37, 10}, {420, 150}};
    std::vector<uint64_t> hashes;
    for (const auto& c : cameras) {
        GameMath::mathStatics.s_cameraX = c.cx << 14;
        GameMath::mathStatics.s_cameraY = (c.cy << 14) + 123;  // fraction bits do not move the map
        Game::repaintBackgroundBuffer();
        for (int32_t y = 5; y < 480; y += 61)
            for (int32_t x = 3; x < 800; x += 97) {
                const int32_t mx = x + c.cx, my = y + c.cy;
                const bool blue = (mx / 32 == 5 && my / 32 == 3) || (mx / 32 == 20 && my / 32 == 10);
                ASSERT_EQ(pixel(buffer(), x, y), blue ? kBlue : checker(mx, my)) << c.cx << " " << x << "," << y;
            }
        EXPECT_EQ(pixel(buffer(), 20 * 32 + 16 - c.cx, 10 * 32 + 16 - c.cy), kBlue) << c.cx;
        hashes.push_back(hash(buffer()));
    }
    EXPECT_NE(hashes[0], hashes[1]);
    EXPECT_NE(hashes[1], hashes[2]);
    // The same camera paints the same picture; the world's clip is reset to the whole buffer.
    Game::stateStatics.s_bufferGraphics->setClip(10, 10, 10, 10);
    Game::repaintBackgroundBuffer();
    EXPECT_EQ(hash(buffer()), hashes[2]);
    EXPECT_EQ(Game::stateStatics.s_bufferGraphics->getClipWidth(), buffer()->getWidth());
    EXPECT_EQ(Game::stateStatics.s_bufferGraphics->getClipHeight(), buffer()->getHeight());
}

TEST_F(MapPaintTest, AParallaxScrollsLayerZeroAtItsPercentageAndLayerOneWithTheCamera) {
    twoLayers(50, 100);
    GameMath::mathStatics.s_cameraX = 200 << 14;
    GameMath::mathStatics.s_cameraY = 64 << 14;
    Game::repaintBackgroundBuffer();
    EXPECT_EQ(GameTiles::tileStatics.mapLayerCount, 2) << "restored";
    // Layer 0 at x * 50 %: map x 100 + screen x.
    for (int32_t x : {3, 40, 333, 790}) EXPECT_EQ(pixel(buffer(), x, 20), checker(100 + x, 64 + 20)) << x;
    // Layer 1 over it at the camera itself, in palette 2 of its header.
    EXPECT_EQ(pixel(buffer(), 20 * 32 - 200 + 5, 10 * 32 - 64 + 5), kBlue);
    EXPECT_EQ(Game::stateStatics.s_sprites->elements()[2] == nullptr ? -1
                                                                     : static_cast<ASprite*>(Game::stateStatics.s_sprites->elements()[2])->getPalette(),
              2);
    // 100 % against 100 %: both layers in one pass, layer 0 unscrolled by the percentage.
    twoLayers(100, 100);
    Game::repaintBackgroundBuffer();
    for (int32_t x : {3, 40, 333, 790}) EXPECT_EQ(pixel(buffer(), x, 20), checker(200 + x, 64 + 20)) << x;
}

TEST_F(MapPaintTest, SideViewLayersShowTheirAnimationsToTheEnd) {
    twoLayers(100, 100);
    Game::stateStatics.s_playMode = PlayMode::kSideView;
    Game::repaintBackgroundBuffer();
    EXPECT_EQ(pixel(buffer(), 10, 10), kYellow) << "layer 0's last frame";
    EXPECT_EQ(pixel(buffer(), 5 * 32 + 5, 3 * 32 + 5), kCyan) << "layer 1's last frame";
}

TEST_F(MapPaintTest, ACellIsRepaintedInEveryLayerWithinTheBox) {
    twoLayers(100, 100);
    // Cell (5, 3): layer 0 green... its layer-1 blue on top; cell (6, 3): layer 0 only (red).
    static_cast<ShortArray*>(static_cast<ObjectArray*>(
                                 static_cast<ObjectArray*>(Game::levelView.s_mapLayers->elements()[0]))
                                 ->elements()[5])
        ->elements()[3] = -1;  // empty in layer 0: only layer 1 paints
    Image* image = Image::createBlankImage(800, 480);
    Game::Graphics* g = image->getGraphics();
    GameMath::mathStatics.s_cameraX = 100 << 14;
    GameMath::mathStatics.s_cameraY = 50 << 14;
    g->setClip(0, 0, 700, 480);
    // The box covers map x 170..230, y 100..140: the left part of cell 5 and all of cell 6 in row 3.
    for (int32_t column : {5, 6}) Game::paintMapCells(g, 170, 100, 230, 140, column, 3, 0);
    EXPECT_EQ(g->getClipWidth(), 700) << "the clip is restored";
    EXPECT_EQ(pixel(image, 175 - 100, 110 - 50), kBlue) << "layer 1's animation alone";
    EXPECT_EQ(pixel(image, 200 - 100, 110 - 50), checker(200, 110));
    EXPECT_EQ(pixel(image, 165 - 100, 110 - 50), kBlack) << "left of the box";
    EXPECT_EQ(pixel(image, 235 - 100, 110 - 50), kBlack) << "right of the box";
    EXPECT_EQ(pixel(image, 200 - 100, 98 - 50), kBlack) << "above the box";
    // The last frame in mode 2 (the side view) only; other play or move modes show the first.
    for (int32_t mode : {1, 3, 100, -1}) {
        Game::paintMapCells(g, 192, 96, 224, 128, 6, 3, mode);
        EXPECT_EQ(pixel(image, 200 - 100, 110 - 50), checker(200, 110)) << "mode " << mode;
    }
    Game::paintMapCells(g, 192, 96, 224, 128, 6, 3, 2);
    EXPECT_EQ(pixel(image, 200 - 100, 110 - 50), kYellow);
    // A cell outside the map paints nothing.
    Game::paintMapCells(g, 0, 0, 2000, 2000, 99, 3, 0);
}

// A cell naming an animation its tile sprite lacks (the map's cells or the sprite damaged) is
// bare: said once per layer, naming the layer and the sprite, where the sprite would say each.
TEST_F(MapPaintTest, ACellPastItsTileSpritesAnimationsIsBareAndSaidOnce) {
    twoLayers(100, 100);
    auto* layer0 = static_cast<ObjectArray*>(Game::levelView.s_mapLayers->elements()[0]);
    ShortArray* column6 = static_cast<ShortArray*>(layer0->elements()[6]);
    ASprite* sprite = static_cast<ASprite*>(Game::stateStatics.s_sprites->elements()[1]);
    sprite->setDataEntry("entry 6 of /pack18");
    Image* image = Image::createBlankImage(800, 480);
    Game::Graphics* g = image->getGraphics();
    GameMath::mathStatics.s_cameraX = GameMath::mathStatics.s_cameraY = 0;
    mrc::forgetDataFaults();
    host::LogCapture log;
    column6->elements()[3] = 1;  // the sprite's last animation
    Game::paintMapCells(g, 192, 96, 224, 128, 6, 3, 0);
    EXPECT_EQ(pixel(image, 200, 100), kGreen);
    EXPECT_TRUE(log.lines().empty());
    column6->elements()[3] = 2;  // one past it
    g->setColor(0);
    g->fillRect(0, 0, 800, 480);
    for (int32_t i = 0; i < 3; ++i) Game::paintMapCells(g, 192, 96, 224, 128, 6, 3, 0);
    EXPECT_EQ(pixel(image, 200, 100), kBlack);
    ASSERT_EQ(log.lines().size(), 3u) << "the first said, the repeats as debug lines";
    EXPECT_NE(log.lines()[0].find("Game::paintMapCells: entry 6 of /pack18: cells of map layer 0 name animations past "
                                  "the tile sprite's 2: they show none"),
              std::string::npos)
        << log.lines()[0];
}

TEST_F(MapPaintTest, TheRingCopyWrapsTheBufferAroundTheView) {
    // The buffer, the 832 x 512 ring of the 800 x 480 view: every column its own colour, every row
    // of it the same.
    ASSERT_EQ(buffer()->getWidth(), 832);
    ASSERT_EQ(buffer()->getHeight(), 512);
    Game::Graphics* bg = Game::stateStatics.s_bufferGraphics;
    for (int32_t x = 0; x < 832; ++x) {
        bg->setColor(int32_t(((x % 32) * 8) | ((x / 32) * 4) << 8));
        bg->fillRect(x, 0, 1, 512);
    }
    Image* target = Image::createBlankImage(800, 480);
    Game::Graphics* g = target->getGraphics();
    Image* plain = Image::createBlankImage(1, 1);
    Game::Graphics* plainGraphics = plain->getGraphics();
    plainGraphics->setColor(0xFF00FF);
    plainGraphics->fillRect(0, 0, 1, 1);
    const uint32_t untouched = pixel(plain, 0, 0);
    const struct {
        int32_t dx;
        std::vector<std::pair<int32_t, int32_t>> columns;  // target x, buffer x (-1: untouched)
    } cases[] = {
        {0, {{0, 0}, {799, 799}}},
        {300, {{0, 300}, {531, 831}, {532, 0}, {799, 267}}},
        {-5, {{0, -1}, {4, -1}, {5, 0}, {799, 794}}},  // the first piece moves right; w1 is the view's
        {1100, {{0, 268}, {564, 0}}},
    };
    for (const auto& c : cases) {
        g->setClip(0, 0, 800, 480);
        g->setColor(0xFF00FF);
        g->fillRect(0, 0, 800, 480);
        Game::drawWrappedBackground(g, c.dx, 0, 0, 0);
        for (auto [tx, bx] : c.columns)
            EXPECT_EQ(pixel(target, tx, 200), bx < 0 ? untouched : pixel(buffer(), bx, 200)) << c.dx << " at " << tx;
    }
    // The caller's clip bounds every piece and is kept.
    g->setColor(0xFF00FF);
    g->fillRect(0, 0, 800, 480);
    g->setClip(100, 100, 200, 200);
    Game::drawWrappedBackground(g, 300, 0, 0, 0);
    EXPECT_EQ(g->getClipX(), 100);
    EXPECT_EQ(g->getClipWidth(), 200);
    EXPECT_EQ(pixel(target, 99, 150), untouched);
    EXPECT_EQ(pixel(target, 150, 99), untouched);
    EXPECT_EQ(pixel(target, 150, 150), pixel(buffer(), 450, 150));
    // Vertically the same: dy 100 shows buffer row 100 at the top and row 0 at 412.
    for (int32_t y = 0; y < 512; ++y) {
        bg->setColor(int32_t(((y % 32) * 8) | ((y / 32) * 4) << 8));
        bg->fillRect(0, y, 832, 1);
    }
    g->setClip(0, 0, 800, 480);
    Game::drawWrappedBackground(g, 0, 100, 0, 0);
    EXPECT_EQ(pixel(target, 10, 0), pixel(buffer(), 10, 100));
    EXPECT_EQ(pixel(target, 10, 411), pixel(buffer(), 10, 511));
    EXPECT_EQ(pixel(target, 10, 412), pixel(buffer(), 10, 0));
    EXPECT_EQ(pixel(target, 10, 479), pixel(buffer(), 10, 67));
    EXPECT_NE(pixel(buffer(), 10, 0), pixel(buffer(), 10, 67));
}

TEST_F(MapPaintTest, InstancesArePlacedForTheCameraAndBack) {
    auto* instance = newObject<ASpriteInstance>();
    instance->init(nullptr, 0, 0, nullptr);
    IntArray* params = om()->newIntArray(12);
    GameMath::mathStatics.s_cameraX = (300 << 14) + 77;  // the fraction is not taken off
    GameMath::mathStatics.s_cameraY = (40 << 14) + 5;
    const struct {
        ObjectType type;
        int32_t percent, period;
        int32_t screenX;  // pixels, for an instance at map x 1000
    } cases[] = {
        {ObjectType(2), 0, 0, 700},
        {ObjectType::kNone, 0, 0, 700},
        {ObjectType::kParallaxStrip, 50, 64 << 14, 1000 + 2 * 64 - 150},  // 150 px scrolled: two whole periods back
        {ObjectType::kParallaxStrip, 100, 100 << 14, 1000 + 3 * 100 - 300},
        {ObjectType::kParallaxStrip, 50, 0, 1000 - 150},  // no period: no wrap, and no division by zero
        {ObjectType::kParallaxStrip, 0, 64 << 14, 1000},
    };
    for (const auto& c : cases) {
        params->elements()[9] = c.percent;
        params->elements()[11] = c.period;
        instance->x = 1000 << 14;
        instance->y = 90 << 14;
        Game::computeLayerOffset(instance, c.type, 1, params);
        EXPECT_EQ(instance->x, c.screenX << 14) << c.type << " " << c.percent << " " << c.period;
        EXPECT_EQ(instance->y, 50 << 14);
        Game::computeLayerOffsetAlt(instance, c.type, 1, params);
        EXPECT_EQ(instance->x, 1000 << 14) << "back in the map";
        EXPECT_EQ(instance->y, 90 << 14);
    }
    // A camera left of the map: a negative scroll does not wrap.
    GameMath::mathStatics.s_cameraX = -(20 << 14);
    params->elements()[9] = 100;
    params->elements()[11] = 64 << 14;
    instance->x = 0;
    Game::computeLayerOffset(instance, ObjectType::kParallaxStrip, 1, params);
    EXPECT_EQ(instance->x, 20 << 14);
}

}  // namespace
