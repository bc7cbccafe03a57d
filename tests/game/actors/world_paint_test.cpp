// The world painting pass on a real image: the display list painted in order, the objects kept
// back for the smear or the death scene, the boxes repainted behind the foreground cells by their
// region flag, the deferred and raised objects, and the fade of the spot overlay.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>

#include "framework/core/game_timers.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "framework/tiles/game_tiles.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/hud_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/paint_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/world/level_view_statics.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "tests/game/cell_grid_fixture.h"
#include "tests/game/world/world_paint_support.h"
#include "tools/formats/sprite_file.h"

namespace mrc::test {
namespace {

using Image = javax_microedition_lcdui_Image;

constexpr uint32_t kRed = 0xFF0000, kYellow = 0xFFFF00, kCyan = 0x00FFFF;

class WorldPaintTest : public CellGridTest {
protected:
    void SetUp() override {
        CellGridTest::SetUp();
        root(m_image, m_g);
        startWorldPaint();
        Game::paintStatics.s_deferAll = 0;
        Game::hudStatics.s_overlayAnimPhase = -1;
        Game::stateStatics.s_playMode = PlayMode::kTopView;
        Game::clearObjectLists(true);
        state(7, 0);
        // Cell (2, 2) has only bit 2 (the alternate mask's), cell (6, 2) bit 4 (both masks').
        useLevel({"..........", "..........", "..2...4...", "..........", ".........."});
        map();
        m_image = Image::createBlankImage(800, 480);
        m_g = m_image->getGraphics();
        blank();
    }
    void blank() {
        m_g->setClip(0, 0, 800, 480);
        m_g->setColor(0xFFFFFF);
        m_g->fillRect(0, 0, 800, 480);
    }
    static void state(int32_t s, int32_t sub) {
        GameOverlay::overlayStatics.s_gameState = s;
        GameOverlay::overlayStatics.s_gameSubState = sub;
    }
    // One map layer of yellow cells (their last frame cyan) over the whole level.
    void map() {
        formats::SpriteData d;
        for (uint32_t c : {0xFF000000u | kYellow, 0xFF000000u | kCyan}) {
            d.frames.push_back({{{int32_t(d.modules.size()), 0, 0, 0}}, {}, {}});
            d.modules.push_back({formats::ModuleKind::Filled, 32, 32, 0, 0, c, {}, {}});
        }
        d.animations.push_back({{0, 1, 0, 0, 0}, {1, 1, 0, 0, 0}});
        d.palettes = {{0}};
        Game::stateStatics.s_sprites->elements()[1] = newSprite(d);
        ObjectArray* layers = om()->newObjectArray(kClass_ObjectArray, 1);
        ObjectArray* columns = om()->newObjectArray(kClass_ShortArray, 10);
        layers->elements()[0] = columns;
        for (int32_t c = 0; c < 10; ++c) columns->elements()[c] = om()->newShortArray(5);
        Game::levelView.s_mapLayers = layers;
        GameTiles::tileStatics.mapLayerCount = 1;
        GameTiles::tileStatics.mapLayerSprite = om()->newByteArray(1);
        GameTiles::tileStatics.mapLayerSprite->elements()[0] = 1;
    }
    // An object of the type standing at (x, y) with a red 20 x 60 box above its feet.
    CObject* standing(ObjectType type, std::map<int32_t, int32_t> params, int32_t x, int32_t y) {
        formats::SpriteData d;
        d.modules.push_back({formats::ModuleKind::Filled, 20, 60, 0, 0, 0xFF000000u | kRed, {}, {}});
        d.frames.push_back({{{0, -10, -60, 0}}, {}, {}});
        d.animations.push_back({{0, 1, 0, 0, 0}});
        d.palettes = {{0}};
        CObject* o = object(m_nextId++, type, std::move(params), 50, x, y);
        o->m_sprite->setSprite(newSprite(d));
        o->m_sprite->setAnim(0);
        return o;
    }
    void list(std::initializer_list<CObject*> objects) {
        int32_t i = 0;
        for (CObject* o : objects) Game::flowStatics.s_displayList->elements()[i++] = o;
        Game::flowStatics.s_displayCount = i;
    }
    uint32_t pixel(int32_t x, int32_t y) {
        IntArray* one = om()->newIntArray(1);
        m_image->getRGB(one, 0, 1, x, y, 1, 1);
        return uint32_t(one->elements()[0]) & 0xFFFFFFu;
    }
    // HUD instance `index`: a red 20 x 20 square at (400, 300) on the screen.
    static void hudSquare(int32_t index) {
        formats::SpriteData d;
        d.modules.push_back({formats::ModuleKind::Filled, 20, 20, 0, 0, 0xFF000000u | kRed, {}, {}});
        d.frames.push_back({{{0, 0, 0, 0}}, {}, {}});
        d.animations.push_back({{0, 1, 0, 0, 0}});
        d.palettes = {{0}};
        auto* square = newObject<ASpriteInstance>();
        Game::stateStatics.hudInstances->elements()[index] = square;
        square->setSprite(newSprite(d));
        square->setAnim(0);
        square->x = 400 << 14;
        square->y = 300 << 14;
    }
    std::vector<int32_t> deferred() {
        std::vector<int32_t> v;
        for (int32_t k = 0; k < Game::objects.s_sparkCount; ++k) v.push_back(Game::objects.s_sparkList->elements()[k]);
        return v;
    }

    Image* m_image = nullptr;
    Game::Graphics* m_g = nullptr;
    int32_t m_nextId = 1;
};

TEST_F(WorldPaintTest, BoxesAreRepaintedBehindTheForegroundByTheirRegionFlag) {
    // Feet at the bottom of row 2; the box covers rows 1-2 of column 2 (bit 2) or 6 (bit 4).
    const struct {
        ObjectType type;
        std::map<int32_t, int32_t> params;
        int32_t playMode, column;
        uint32_t colour;  // at the box's middle, in the cell
    } cases[] = {
        {ObjectType(2), {}, 0, 2, kRed},                  // flag 0: mask 4 only, the cell has bit 2
        {ObjectType(2), {}, 0, 6, kYellow},               // mask 4: repainted
        {ObjectType(2), {}, 2, 6, kCyan},                 // side view: the cell's last frame
        {ObjectType::kActor, {{40, 0}}, 0, 2, kYellow},   // a type-5 object takes flag 1 (mask 6) in top view
        {ObjectType::kActor, {{40, 2}}, 0, 2, kRed},      // ... not with params[40] 2
        {ObjectType::kActor, {{40, 0}}, 2, 2, kRed},      // ... nor in side view
        {ObjectType::kTileLayer, {}, 0, 6, 0xFFFFFF},     // a room is painted but never registered
        {ObjectType::kLinkedPart, {{7, 1}}, 0, 6, kRed},  // a raised part is not registered either
        {ObjectType::kEffect, {{0, 1}}, 0, 2, kYellow},   // a short-lived visual takes flag 1 in top view
    };
    for (const auto& c : cases) {
        blank();
        Game::stateStatics.s_playMode = c.playMode;
        list({standing(c.type, c.params, c.column * 32 + 16, 96)});
        Game::paintWorld(m_g);
        EXPECT_EQ(pixel(c.column * 32 + 16, 80), c.colour) << c.type << " mode " << c.playMode << " col " << c.column;
        // (A short-lived visual paints nothing of its own before its first update.)
        EXPECT_EQ(pixel(c.column * 32 + 16, 50),
                  c.type == ObjectType::kTileLayer || c.type == ObjectType::kEffect ? 0xFFFFFFu : kRed)
            << "the cell above is free: the object's own colour";
    }
}

TEST_F(WorldPaintTest, RaisedObjectsWaitForTheSmearOrTheDeathScene) {
    CObject* player = standing(ObjectType::kPlayer, {{11, 1}}, 300, 300);
    CObject* crate = standing(ObjectType(2), {}, 200, 300);
    CObject* held = standing(ObjectType::kActor, {{46, 1}}, 400, 300);
    CObject* boss = standing(ObjectType::kBoss, {{33, 0}}, 500, 300);
    list({crate, player, held, boss});
    Game::paintWorld(m_g);
    EXPECT_TRUE(deferred().empty()) << "in play every object is painted in its order";
    EXPECT_EQ(pixel(200, 280), kRed);

    state(12, 0);
    Game::paintWorld(m_g);
    EXPECT_EQ(deferred(), (std::vector<int32_t>{1, 2})) << "the death scene keeps the player and held object back";
    state(7, 0);
    Game::paintStatics.s_deferAll = 1;
    Game::paintWorld(m_g);
    EXPECT_EQ(deferred(), (std::vector<int32_t>{1, 2}));
    Game::paintStatics.s_deferAll = 0;
    boss->setParam(33, 1);
    GameBase::statics.paintEffectFlags = 0x80;  // the smear, with its pixel buffer
    ASprite::statics.effectPixelBuffer = om()->newIntArray(800 * 4);
    Game::paintWorld(m_g);
    EXPECT_EQ(deferred(), (std::vector<int32_t>{1, 2, 3}));
    GameBase::statics.paintEffectFlags = 0;
    ASprite::statics.effectPixelBuffer = nullptr;
    Game::paintWorld(m_g);
    EXPECT_TRUE(deferred().empty()) << "each pass starts its list afresh";
}

TEST_F(WorldPaintTest, DeferredObjectsArePaintedOnlyWhileTheSmearRuns) {
    CObject* crate = standing(ObjectType(2), {}, 200, 300);
    list({crate});
    Game::clearSparks();
    Game::addSpark(-1);
    Game::addSpark(0);
    Game::paintDeferredObjects(m_g);
    EXPECT_EQ(pixel(200, 280), 0xFFFFFFu) << "no smear: nothing";
    GameBase::statics.paintEffectFlags = 0x80;
    ASprite::statics.effectPixelBuffer = om()->newIntArray(800 * 4);
    Game::paintDeferredObjects(m_g);
    EXPECT_EQ(pixel(200, 280), kRed);
    GameBase::statics.paintEffectFlags = 0;
    ASprite::statics.effectPixelBuffer = nullptr;
}

// While the player uses the first item (its special, item 0) the item's HUD instance is painted
// over the world; in any other state or with another item it is not.
TEST_F(WorldPaintTest, TheFirstItemInUseIsPaintedOverTheWorld) {
    hudSquare(25);
    const int32_t savedState = CObject::statics.s_playerState, savedItem = Game::objects.s_currentItem;
    for (const auto& [state, current, shown] : {std::tuple{PlayerState::kSpecial, 0, true},
                                                std::tuple{PlayerState::kHang, 0, false},
                                                std::tuple{PlayerState::kSpecial, 1, false}}) {
        blank();
        CObject::statics.s_playerState = state;
        Game::objects.s_currentItem = current;
        list({});
        Game::paintWorld(m_g);
        EXPECT_EQ(pixel(410, 310), shown ? kRed : 0xFFFFFFu) << state << " item " << current;
    }
    CObject::statics.s_playerState = savedState;
    Game::objects.s_currentItem = savedItem;
}

// The selected object's marker (HUD instance 1) is painted in game sub-state 0 unless the player
// hangs from an edge; climbing or dropping to a hang it is painted, and never in another sub-state
// or without a selected object.
TEST_F(WorldPaintTest, TheSelectedObjectsMarkerIsPaintedUnlessThePlayerHangs) {
    hudSquare(1);
    CObject* selected = standing(ObjectType::kActor, {}, 600, 400);
    const struct {
        int32_t playerState, subState;
        bool selects, shown;
    } cases[] = {
        {PlayerState::kStand, 0, true, true},  {PlayerState::kClimb, 0, true, true},
        {PlayerState::kDrop, 0, true, true},   {PlayerState::kHang, 0, true, false},
        {PlayerState::kStand, 2, true, false}, {PlayerState::kStand, 0, false, false},
    };
    for (const auto& c : cases) {
        blank();
        state(7, c.subState);
        CObject::statics.s_playerState = c.playerState;
        Game::objects.s_selectedObject = c.selects ? selected : nullptr;
        list({});
        Game::paintWorld(m_g);
        EXPECT_EQ(pixel(410, 310), c.shown ? kRed : 0xFFFFFFu)
            << "player state " << c.playerState << ", sub-state " << c.subState << ", selected " << c.selects;
    }
    Game::objects.s_selectedObject = nullptr;
    CObject::statics.s_playerState = PlayerState::kStand;
}

TEST_F(WorldPaintTest, RaisedTabletsArePaintedOverTheWorld) {
    CObject* up = standing(ObjectType(2), {{4, 1}}, 200, 300);
    CObject* down = standing(ObjectType(2), {{4, 0}}, 400, 300);
    Game::objects.s_type69Objects = test::objectList({up, nullptr, down});
    Game::paintOverlayObjects(m_g);
    EXPECT_EQ(pixel(200, 280), kRed);
    EXPECT_EQ(pixel(400, 280), 0xFFFFFFu);
}

TEST_F(WorldPaintTest, TheHudLayerPaintsTheFirstSpriteInItsFirstPalette) {
    ObjectArray* sprites = Game::stateStatics.s_sprites;
    sprites->elements()[0] = nullptr;
    Game::paintHudLayer(m_g);  // no first sprite: nothing to reset
    formats::SpriteData d;
    d.modules.push_back({formats::ModuleKind::Filled, 4, 4, 0, 0, 0xFF000000u | kRed, {}, {}});
    d.frames.push_back({{{0, 0, 0, 0}}, {}, {}});
    d.palettes = {{0}, {0}, {0}};
    ASprite* first = newSprite(d);
    sprites->elements()[0] = first;
    first->setPalette(2);
    ASSERT_EQ(first->getPalette(), 2);
    Game::paintHudLayer(m_g);
    EXPECT_EQ(first->getPalette(), 0);
}

TEST_F(WorldPaintTest, TheSpotOverlayFadesItsAlphaFrom0To127) {
    HudStatics& h = Game::hudStatics;
    GameTimers::resetTimers();
    const struct {
        int32_t mode, elapsed, duration;
        int32_t alpha;
    } cases[] = {
        {0, 0, 1000, 0},      {0, 500, 1000, 63}, {0, 1000, 1000, 127}, {0, 4000, 1000, 127},
        {2, 0, 1000, 127},    {2, 500, 1000, 64}, {2, 1000, 1000, 0},
        {1, 500, 1000, 0},    // held: unchanged since the last fade step
        {0, 10, 0, 127},      // no length: complete at once
    };
    for (const auto& c : cases) {
        h.s_overlayAnimPhase = c.mode;
        h.s_overlayAnimDuration = c.duration;
        GameTimers::updateGameTime();
        h.s_overlayAnimTimer = Game::timerAlloc();
        ASSERT_GE(h.s_overlayAnimTimer, 0);
        clock.advance(uint32_t(c.elapsed));
        GameTimers::updateGameTime();
        Game::paintPlayerSpotOverlay(m_g);
        EXPECT_EQ(uint32_t(h.s_fadeAlpha) >> 24, uint32_t(c.alpha)) << c.mode << " " << c.elapsed;
        Game::stopTimer(h.s_overlayAnimTimer);
    }
    // None: nothing changes.
    h.s_overlayAnimPhase = -1;
    h.s_fadeAlpha = 5 << 24;
    Game::paintPlayerSpotOverlay(m_g);
    EXPECT_EQ(h.s_fadeAlpha, 5 << 24);
}

}  // namespace
}  // namespace mrc::test
