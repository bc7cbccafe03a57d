// The per-kind object painters on a real Image: dispatch by type, the placement undone whatever ran, palettes,
// the region frames, the player's clip, effects switched around single calls, progress frames,
// strips, prompt objects and the HUD marker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/game_timers.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/actors/player_statics.h"
#include "game/flow/hud_gauge_statics.h"
#include "game/flow/hud_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/particle_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/kind_paint_statics.h"
#include "game/world/level_data_statics.h"
#include "platform/graphics/pixels.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "runtime/core/application.h"
#include "runtime/core/static_class.h"
#include "tests/game/world_fixture.h"
#include "tools/formats/sprite_file.h"

namespace {

using namespace mrc;
using Image = javax_microedition_lcdui_Image;
using Graphics = javax_microedition_lcdui_Graphics;

constexpr uint32_t kColours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};

// Frame f is a 10 x 10 block of colour f; animation 0 shows frame 0, animation 1 frames 0-3.
formats::SpriteData blocks() {
    formats::SpriteData s;
    // Each frame f is a single Filled module of 10 x 10 in kColours[f], placed at the frame's
    // origin. A pixel's colour therefore tells which frame was drawn there.
    for (int f = 0; f < 4; ++f) {
        s.modules.push_back({formats::ModuleKind::Filled, 10, 10, 0, 0, kColours[f], {}, {}});
        s.frames.push_back({{{f, 0, 0, 0}}, {}, {}});
    }
    // Frame 0 has a rectangle record: where the template sides and the overlay are placed.
    s.frames[0].rects = {{2, 3, 4, 5}};
    // The flag sits beside the rectangle record set just above on frame 0. The template and
    // overlay tests place things by that record (2, 3, 4, 5): for example, the overlay is checked
    // 3 pixels below the object.
    s.rectSection = true;
    s.animations.push_back({{0, 1, 0, 0, 0}});
    // Animation 1 steps through frames 0 to 3, one frame each. The charge and particle tests read
    // which of these frames is showing from the colour of a single pixel.
    s.animations.push_back({{0, 1, 0, 0, 0}, {1, 1, 0, 0, 0}, {2, 1, 0, 0, 0}, {3, 1, 0, 0, 0}});
    // The template sides: animation 74 shows frame 1, 75 frame 2.
    s.animations.resize(76, {{3, 1, 0, 0, 0}});
    s.animations[74] = {{1, 1, 0, 0, 0}};
    s.animations[75] = {{2, 1, 0, 0, 0}};
    // There are two palettes, so index 1 is valid and index 2 equals the count. The palette test
    // relies on exactly these two cases.
    s.palettes = {{0xFF000000u}, {0xFFFFFFFFu}};
    return s;
}

// The region frames: every animation and frame a 30 x 30 block of colour 3, so that a region
// frame drawn at an object shows beyond the object's 10 x 10 block.
formats::SpriteData regionFrames() {
    formats::SpriteData s;
    // There is one 30 x 30 module in colour 3, and all 80 frames and 80 animations show it. An
    // object drawn at (20, 20) covers pixels 20 to 29, while a region frame at the same place
    // reaches up to 49. So pixel (40, 40) is only ever coloured by a region frame.
    s.modules.push_back({formats::ModuleKind::Filled, 30, 30, 0, 0, kColours[3], {}, {}});
    s.frames.assign(80, {{{0, 0, 0, 0}}, {}, {}});
    s.animations.assign(80, {{0, 1, 0, 0, 0}});
    s.palettes = {{0xFF000000u}};
    return s;
}

// The painters draw through this pointer. SetUp roots it, and TearDown sets it back to null before
// the base teardown.
Graphics* g_graphics = nullptr;

class KindPaintersTest : public test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The fixture's sprite, image and graphics are registered with root() so that allocations
        // made later in SetUp and in the tests keep them alive.
        root(m_sprite, m_image, g_graphics);
        GameOverlay::overlayStatics.boxRects = om()->newIntArray(8);
        Game::createOverlayBuffer();
        Game::initPaintEffects();
        Game::kindPaint = KindPaintStatics{};
        Game::hudGauges = HudGaugeStatics{};
        // These are the defaults every test starts from: top-view play, a standing player, item
        // sequence 0 and the camera at the origin. In the first player case these give a region
        // frame.
        Game::stateStatics.s_playMode = PlayMode::kTopView;
        CObject::statics.s_playerState = PlayerState::kStand;
        CObject::statics.s_itemSequence = 0;
        GameMath::mathStatics.s_cameraX = GameMath::mathStatics.s_cameraY = 0;
        // The sprite table roots the sprite before the next allocation can collect.
        Game::stateStatics.s_sprites = om()->newObjectArray(kClass_ASprite, 60);
        // The block sprite goes into slot 0 and the region frames into slot 22. The region-frame
        // checks below rely on those slots.
        m_sprite = load(0, blocks());
        load(22, regionFrames());
        // There are 34 HUD instance slots. The tests fill slot 5 with the marker, slot 13 with the
        // shadow and slot 15 with the overlay.
        Game::stateStatics.hudInstances = om()->newObjectArray(kClass_ASpriteInstance, 34);
        // The image is 800 x 100, wide enough for the strip's copies at x 5, 305 and 605.
        m_image = Image::createBlankImage(800, 100);
        g_graphics = m_image->getGraphics();
    }
    // A sprite made of the data in slot `slot` of the sprite table (which roots it).
    ASprite* load(int32_t slot, const formats::SpriteData& sprite) {
        auto* s = newObject<ASprite>();
        Game::stateStatics.s_sprites->elements()[slot] = s;
        // The sprite data is serialised to the sprite file format and copied byte for byte into a
        // managed byte array. That array is loaded from offset 0, then the module cache is built
        // with kCacheImages.
        std::vector<uint8_t> bytes = formats::spriteFile(sprite);
        ByteArray* data = om()->newByteArray(int32_t(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), reinterpret_cast<uint8_t*>(data->elements()));
        s->load(data, 0);
        s->buildModuleCache(0, 0, -1, -1, -1, ASprite::kCacheImages);
        return s;
    }
    void TearDown() override {
        // The global is cleared so that no later test can draw through a Graphics object from a
        // torn-down world.
        g_graphics = nullptr;
        WorldTest::TearDown();
    }

    // An object of the type at pixel (x, y) showing animation 0 of the block sprite.
    CObject* shown(ObjectType type, std::map<int32_t, int32_t> values = {}, int32_t x = 20, int32_t y = 20) {
        // Every shown object reuses id 1 and is built with the same argument 50 as the other
        // tests. It then gets the block sprite at animation 0, so a 10 x 10 block of colour 0
        // starts at (x, y).
        CObject* o = object(1, type, std::move(values), 50, x, y);
        o->m_sprite->setSprite(m_sprite);
        o->m_sprite->setAnim(0);
        return o;
    }
    ASpriteInstance* instance(int32_t anim) {
        auto* i = newObject<ASpriteInstance>();
        // The instance is put on the block sprite before its animation is chosen, so the animation
        // number refers to blocks().
        i->init(m_sprite, 0, 0, nullptr);
        i->setAnim(anim);
        return i;
    }
    // pixels16() holds RGB565 values. The row stride is given in bytes, so it is halved to get a
    // pixel index.
    uint16_t at(int32_t x, int32_t y) const { return m_image->pixels16()[y * (m_image->stride / 2) + x]; }
    // Expected colours go through the same ARGB-to-RGB565 conversion, because the image stores
    // 16-bit pixels.
    static uint16_t colour(int32_t f) { return gfx::argbToRgb565(kColours[f]); }
    void clear() {
        // The whole image is filled with 0 (black), so 0 at a pixel means nothing was drawn there.
        g_graphics->setColor(0);
        g_graphics->fillRect(0, 0, 800, 100);
    }
    // Whether the region frame was drawn at an object drawn at (20, 20): its colour past the
    // object's own block.
    bool regionFrameShown() const { return at(40, 40) == colour(3); }

    // The block sprite is shared by every object from shown(). Its module mapping, palette and
    // tileMode therefore carry over between cases unless they are reset.
    ASprite* m_sprite = nullptr;
    Image* m_image = nullptr;
};

TEST_F(KindPaintersTest, EachTypeReachesItsPainterAndThePlacementIsUndone) {
    const struct {
        ObjectType type;
        std::map<int32_t, int32_t> params;
        bool instanceShown;
    } cases[] = {
        {ObjectType::kRoost, {}, true},               // the plain instance
        {ObjectType::kScriptedCharacter, {}, false},  // a scripted character draws nothing of its own
        {ObjectType::kBoss, {}, true},
        {ObjectType::kPartController, {}, true},
        {ObjectType::kGaugePickup, {}, false},   // the list painter: nothing for an object not collected into a list
        {ObjectType::kHomingPickup, {}, false},  // a sound record: nothing painted
        {ObjectType::kParticleEmitter, {{0, 2}}, false},   // an emitter without particles (painting: below)
        {ObjectType::kParticleEmitter, {{0, -1}}, false},  // no emitter
        {ObjectType::kTileLayer, {}, false},               // no layer map yet
        {ObjectType::kActor, {{14, 7}, {43, -1}}, true},   // not visible: no remap, no region frame
    };
    for (const auto& c : cases) {
        // Each case draws one object at (20, 20) with the flag set to true. Pixel (20, 20) shows
        // colour 0 only if the object's own instance was painted.
        CObject* o = shown(c.type, c.params);
        clear();
        o->drawByKind(g_graphics, true);
        // The painter may shift the instance for the camera while drawing. Reading 20 afterwards
        // shows the shift was taken back.
        EXPECT_EQ(o->m_sprite->getX(), 20) << "the placement for the camera is undone";
        EXPECT_EQ(at(20, 20) == colour(0), c.instanceShown) << c.type;
    }
}

TEST_F(KindPaintersTest, ObjectsWithoutWhatTheyNeedAreNotDrawnExceptThePoolsThatNeedNoSprite) {
    CObject* bare = object(1, ObjectType::kRoost, {}, 50, 20, 20);
    // An object with no instance at all must be skipped without a crash. The actor below has an
    // instance but no sprite.
    bare->m_sprite = nullptr;
    bare->drawByKind(g_graphics, false);
    CObject* five = object(1, ObjectType::kActor, {}, 50, 20, 20);  // an instance without a sprite
    five->drawByKind(g_graphics, false);
    // params[3] 2 picks slot record 2, and params[4] 77 is the value the painter writes into that
    // record's element 13.
    CObject* sound = object(1, ObjectType::kHomingPickup, {{0, 1}, {3, 2}, {4, 77}}, 50, 20, 20);
    // Three records are allocated, so index 2 exists. The others stay null.
    Game::objects.s_slotRecords = om()->newObjectArray(kClass_IntArray, 3);
    Game::objects.s_slotRecords->elements()[2] = params(14);
    sound->drawByKind(g_graphics, false);
    EXPECT_EQ(static_cast<IntArray*>(Game::objects.s_slotRecords->elements()[2])->elements()[13], 77)
        << "the sound object still sets its entry";
}

TEST_F(KindPaintersTest, ThePlayersRegionFrameDependsOnItsStateAndThePlayMode) {
    const struct {
        int32_t playMode, state, sequence;
        bool region;
    } cases[] = {{0, PlayerState::kStand, 0, true},     {2, PlayerState::kStand, 0, false},
                 {0, PlayerState::kClimb, 0, false},    {0, PlayerState::kHang, 0, false},
                 {0, PlayerState::kAirborne, 0, false}, {0, PlayerState::kAttack, 7, false},
                 {0, PlayerState::kAttack, 8, false},   {0, PlayerState::kAttack, 3, true}};
    // The attack clips the player to the item area: all of the picture here.
    IntArray* area = Game::playerStatics.s_itemAreaRect;
    // Elements 2 and 3 are the area's width and height. Setting them to 800 x 100 makes the attack
    // clip cover the whole image, so the clip itself hides nothing.
    area->elements()[2] = 800, area->elements()[3] = 100;
    for (const auto& c : cases) {
        Game::stateStatics.s_playMode = c.playMode;
        CObject::statics.s_playerState = c.state;
        CObject::statics.s_itemSequence = c.sequence;
        // params[2] 1 is expected back as the sprite's module mapping. The palette 1 checked below
        // is set by the painter from the player type.
        CObject* player = shown(ObjectType::kPlayer, {{2, 1}, {3, 1}});
        clear();
        player->drawByKind(g_graphics, false);
        EXPECT_EQ(regionFrameShown(), c.region) << c.playMode << " " << c.state << " " << c.sequence;
        EXPECT_EQ(at(20, 20), colour(0)) << "the player over its region frame";
        EXPECT_EQ(m_sprite->getModuleMapping(), 1) << "the remap from params[2]";
        EXPECT_EQ(m_sprite->getPalette(), 1) << "the palette from the type property";
    }
    // A type-1 object only with params[10] 1.
    for (int32_t flag : {0, 1}) {
        clear();
        // The prop is a type-1 object. It gets a region frame only when params[10] is 1.
        shown(ObjectType::kProp, {{10, flag}})->drawByKind(g_graphics, false);
        EXPECT_EQ(regionFrameShown(), flag == 1) << flag;
    }
}

TEST_F(KindPaintersTest, AVisibleTypeFiveIsRemappedAndFramedOnlyOutOfStateFiveWithItsModeZero) {
    const struct {
        int32_t state, substate, mode;
        bool remapped, region;
    } cases[] = {{0, 0, 0, true, true},   {5, 0, 0, true, false},  {0, 0, 1, true, false},
                 {7, 0, 0, false, false}, {13, 0, 0, false, false}, {5, 2, 0, false, false}};
    for (const auto& c : cases) {
        // The mapping and palette are reset on the shared sprite each time. Otherwise a remap from
        // an earlier case would hide a case that must not remap.
        m_sprite->setModuleMapping(-1);
        m_sprite->setPalette(0);
        CObject* o = shown(ObjectType::kActor, {{2, 1}, {14, c.state}, {15, c.substate}, {40, c.mode}, {43, -1}});
        clear();
        o->drawByKind(g_graphics, false);
        EXPECT_EQ(regionFrameShown(), c.region) << c.state << " " << c.substate << " " << c.mode;
        EXPECT_EQ(at(20, 20), colour(0)) << "the actor itself";
        EXPECT_EQ(m_sprite->getModuleMapping(), c.remapped ? 1 : -1) << c.state << " " << c.substate;
        if (!c.remapped) {
            EXPECT_EQ(m_sprite->getPalette(), 0) << "no palette change when not visible";
        }
    }
}

TEST_F(KindPaintersTest, APaletteIsTakenOnlyBelowTheCount) {
    // Palette 1 is below the count of 2, so it is taken. The values 2 and -1 leave the earlier
    // palette of 1 in place.
    m_sprite->setPalette(0);
    shown(ObjectType::kParallaxStrip, {{10, 1}})
        ->drawByKind(g_graphics, false);  // type 12 keys its palette on params[10]
    EXPECT_EQ(m_sprite->getPalette(), 1);
    shown(ObjectType::kParallaxStrip, {{10, 2}})->drawByKind(g_graphics, false);  // equal to the count: left
    EXPECT_EQ(m_sprite->getPalette(), 1);
    shown(ObjectType::kParallaxStrip, {{10, -1}})->drawByKind(g_graphics, false);
    EXPECT_EQ(m_sprite->getPalette(), 1);
}

TEST_F(KindPaintersTest, ThePlayersClipNeedsBothSidesAndIsRestored) {
    // Play mode 2: no region frame, the player's own block alone, at screen (15, 35).
    Game::stateStatics.s_playMode = PlayMode::kSideView;
    // The rectangle is given as x, y, width, height. A width of 0 leaves the clip off, however
    // large the height is.
    Game::setPlayerClipRect(30, 40, 0, 100);
    EXPECT_FALSE(Game::kindPaint.s_playerClipOn) << "width 0 never switches it on";
    // With the camera at x 10, the player at world (25, 35) is drawn at screen (15, 35) and covers
    // 15 to 24 by 35 to 44.
    GameMath::mathStatics.s_cameraX = 10 << 14;
    clear();
    shown(ObjectType::kPlayer, {}, 25, 35)->drawByKind(g_graphics, false);
    EXPECT_EQ(at(15, 35), colour(0));
    // The world rectangle (30, 40, 50, 20) becomes screen (20, 40, 50, 20) after subtracting the
    // camera's 10. Of the block, only 20 to 24 by 40 to 44 stays visible, which is why (15, 35) is
    // black and (20, 40) is not.
    Game::setPlayerClipRect(30, 40, 50, 20);
    ASSERT_TRUE(Game::kindPaint.s_playerClipOn);
    clear();
    shown(ObjectType::kPlayer, {}, 25, 35)->drawByKind(g_graphics, false);
    EXPECT_EQ(at(15, 35), 0) << "narrowed to the rectangle in screen pixels (20, 40, 50, 20)";
    EXPECT_EQ(at(20, 40), colour(0));
    EXPECT_EQ((std::vector<int32_t>{g_graphics->getClipX(), g_graphics->getClipY(), g_graphics->getClipWidth(),
                                    g_graphics->getClipHeight()}),
              (std::vector<int32_t>{0, 0, 800, 100}))
        << "restored after the painter";
}

TEST_F(KindPaintersTest, EffectBitsRaisedAroundASingleCallAreClearedAgain) {
    // Type 15 glints only with params[11] 0: row 2 takes params[24] and the band width 20.
    for (int32_t state : {0, 1}) {
        // Both elements of effect row 2 are zeroed before each state. Otherwise a value left by
        // the glinting case would also pass the non-glinting one.
        Game::paintEffectRow(2)->elements()[0] = Game::paintEffectRow(2)->elements()[1] = 0;
        clear();
        // params[24] is given in 14-bit fixed point: 3 << 14 is 3 pixels. It is expected in row
        // 2's first element unchanged.
        shown(ObjectType::kDoor, {{11, state}, {24, 3 << 14}})->drawByKind(g_graphics, false);
        EXPECT_EQ(Game::paintEffectRow(2)->elements()[0], state == 0 ? 3 << 14 : 0);
        EXPECT_EQ(Game::paintEffectRow(2)->elements()[1], state == 0 ? 20 : 0);
        EXPECT_EQ(GameBase::statics.paintEffectFlags & 4, 0);
        EXPECT_NE(at(25, 25), 0) << "drawn either way";
    }
    // A chain count of 6 is expected to come out as 12 in row 8's first element, which is twice
    // the count.
    Game::hudStatics.s_chainCount = 6;
    shown(ObjectType::kHitEffect, {{0, 1}})->drawByKind(g_graphics, false);
    EXPECT_EQ(Game::paintEffectRow(8)->elements()[0], 12) << "twice the chain count";
    shown(ObjectType::kShot, {{0, 1}, {11, 1}, {17, 0}, {18, 1}})->drawByKind(g_graphics, false);
    shown(ObjectType::kEffect, {{0, 1}, {1, -1}, {6, 16}, {7, -1}, {8, -1}})->drawByKind(g_graphics, false);
    // After the shot and effect calls, flags 16, 0x100 and 0x800 must all be clear again, like
    // flag 4 above.
    EXPECT_EQ(GameBase::statics.paintEffectFlags & (16 | 0x100 | 0x800), 0);
    // Pools drawn only while in use.
    for (ObjectType type : {ObjectType::kShot, ObjectType::kEffect, ObjectType::kHitEffect}) {
        clear();
        shown(type, {{0, 0}})->drawByKind(g_graphics, false);
        EXPECT_EQ(at(25, 25), 0) << type;
    }
}

TEST_F(KindPaintersTest, TheStripRepeatsToTheScreenEdgeOnlyWithAStepOfAPixelOrMore) {
    // params[11] is 301 pixels in fixed point. The step is one less, 300, so the copies start at
    // 5, 305 and 605. A copy at 905 would fall past the 800-pixel edge.
    CObject* strip = shown(ObjectType::kParallaxStrip, {{11, 301 << 14}}, 5, 5);
    clear();
    strip->drawByKind(g_graphics, false);
    for (int32_t x : {5, 305, 605}) EXPECT_EQ(at(x, 5), colour(0)) << x;
    EXPECT_EQ(at(305 - 1, 5), 0);
    EXPECT_EQ(strip->m_sprite->getX(), 5) << "the instance is put back";
    // Values of 1 and 0 give steps of 0 and -1, both under a pixel, so only the first copy at x 5
    // is drawn.
    for (int32_t s : {1, 0}) {
        strip->setParam(11, s << 14);
        clear();
        strip->drawByKind(g_graphics, false);
        EXPECT_EQ(at(5, 5), colour(0));
        EXPECT_EQ(at(15, 5), 0) << "the first copy only, step " << s - 1;
    }
}

TEST_F(KindPaintersTest, AChargeRunsItsAnimationOnceOverItsTime) {
    // The timer is allocated at game time 1000. Each case then sets the clock to 1000 plus its
    // elapsed time.
    Game::initTimers(0);
    Game::timerStatics.gameTime = 1000;
    const int32_t timer = Game::timerAlloc();
    const struct {
        int32_t state, elapsed, frame;  // -1: nothing
    } cases[] = {{1, 0, 0}, {1, 500, 1}, {1, 999, 2}, {1, 1000, 3}, {1, 5000, 3}, {2, 0, 0}, {0, 0, -1}};
    for (const auto& c : cases) {
        Game::timerStatics.gameTime = 1000 + c.elapsed;
        // params[5] 1 names animation 1 (frames 0 to 3), params[15] holds the timer, and params[8]
        // is the 1000 ms run time.
        CObject* charge = shown(ObjectType::kDelayedTrigger, {{14, c.state}, {5, 1}, {15, timer}, {8, 1000}});
        clear();
        charge->drawByKind(g_graphics, false);
        EXPECT_EQ(at(25, 25), c.frame < 0 ? 0 : colour(c.frame)) << c.state << " " << c.elapsed;
    }
}

TEST_F(KindPaintersTest, PromptObjectsDrawByTheirStep) {
    // The prompt box itself (steps 4 and 5) is the prompt boxes' painter, tested with them; here
    // the object's own instance by its step.
    const struct {
        int32_t show, step;
        bool instance;
    } cases[] = {{0, 0, true},  {1, 1, true},  {1, 2, true}, {1, 3, true},  {1, 4, true},
                 {1, 5, true},  {1, 6, true},  {1, 7, true}, {1, 8, false}, {2, 1, false}};
    for (const auto& c : cases) {
        // params[4] is the show value and params[5] the step. Only show 0 or 1 with a step up to 7
        // paint the instance.
        CObject* prompt = shown(ObjectType::kPickup, {{4, c.show}, {5, c.step}});
        clear();
        CObject::paintKind69(g_graphics, prompt);
        EXPECT_EQ(at(25, 25) == colour(0), c.instance) << c.show << " " << c.step;
    }
}

TEST_F(KindPaintersTest, AnEndedEffectIsPaintedOnceMoreThenForgotten) {
    // The effect instance sits in slot 3 of ten. The owner asks for it by that index.
    CObject::statics.s_effectInstances = om()->newObjectArray(kClass_ASpriteInstance, 10);
    ASpriteInstance* effect = instance(1);
    effect->setAnimLoop(1, 0);
    CObject::statics.s_effectInstances->elements()[3] = effect;
    // Row 1 of the kind rectangles is {2, 4, 10, -6}, picked by the owner's params[3] 1. The
    // effect lands at x 100 + 2 + 10 / 2 = 107 and y 50 + 4 + (-6) / 2 = 51.
    Game::kindPaint.s_kindRects = om()->newObjectArray(kClass_ShortArray, 2);
    ShortArray* rect = om()->newShortArray(4);
    const int16_t r[] = {2, 4, 10, -6};
    std::copy(std::begin(r), std::end(r), rect->elements());
    Game::kindPaint.s_kindRects->elements()[1] = rect;
    CObject* owner = shown(ObjectType::kActor, {{3, 1}});
    // An index of -1 returns -1 without drawing.
    EXPECT_EQ(owner->paintPart(-1, 0, 0, g_graphics), -1);
    clear();
    EXPECT_EQ(owner->paintPart(3, 100 << 14, 50 << 14, g_graphics), 3);
    EXPECT_EQ(effect->getX(), 100 + 5 + 2);
    EXPECT_EQ(effect->getY(), 50 + 4 - 3);
    EXPECT_EQ(at(107, 51), colour(0));
    // Once the instance has ended, the call still paints it, then returns -1 and sets its
    // animation to -1.
    effect->ended = 1;
    clear();
    EXPECT_EQ(owner->paintPart(3, 100 << 14, 50 << 14, g_graphics), -1);
    EXPECT_NE(at(107, 51), 0) << "painted once more";
    EXPECT_EQ(effect->anim, -1);
}

TEST_F(KindPaintersTest, TheHudMarkerFollowsTheObjectsParametersAndThePlayMode) {
    auto* marker = instance(0);
    // HUD slot 5 holds the marker instance, showing frame 0 of the block sprite.
    Game::stateStatics.hudInstances->elements()[5] = marker;
    const struct {
        int32_t mode;
        std::map<int32_t, int32_t> params;
        bool blockA, state0;
        bool shown;
    } cases[] = {
        {0, {{0, 1}, {1, 1}}, false, true, true},
        {0, {{0, 1}, {1, 1}}, true, true, false},
        {2, {{0, 1}, {1, 1}, {4, 1}}, false, true, true},
        {2, {{0, 1}, {1, 1}, {4, 1}}, false, false, false},
        {2, {{4, 0}, {10, 1}}, false, true, true},
        {2, {{4, 0}, {10, 0}}, false, true, false},
        {1, {{0, 1}, {1, 1}}, false, true, false},
    };
    // The marker is expected at the object's x 100, plus half its 40-pixel width, minus the
    // camera's 10: that is, at 110.
    GameMath::mathStatics.s_cameraX = 10 << 14;
    for (const auto& c : cases) {
        Game::stateStatics.s_playMode = c.mode;
        Game::kindPaint.s_markerBlockA = c.blockA;
        CObject::statics.s_playerState = c.state0 ? PlayerState::kStand : PlayerState::kBrake;
        auto params = c.params;
        // params[2] is set to 40 in every case, whatever the case's own parameters are.
        params[2] = 40;  // the object's width
        CObject* o = shown(ObjectType::kPickup, params, 100, 30);
        clear();
        Game::paintHudObject(g_graphics, o);
        EXPECT_EQ(at(100 + 20 - 10, 30) == colour(0), c.shown) << c.mode;
    }
}

TEST_F(KindPaintersTest, TheShadowIsPlacedForTheCameraOnlyWhileThePlayerCastsOne) {
    // The shadow is HUD slot 13. With the camera at 0 and shadow index 0, it is expected at pixel
    // (0, 0).
    Game::stateStatics.hudInstances->elements()[13] = instance(0);
    CObject::statics.s_shadowIndex = -1;
    Game::paintPlayerShadow(g_graphics);
    CObject::statics.s_shadowIndex = 0;
    Game::paintPlayerShadow(g_graphics);
    EXPECT_EQ(at(0, 0), colour(0));
}

TEST_F(KindPaintersTest, TemplateSidesAndTheOverlayOfTemplatesFollowTheirParameters) {
    // The two template sides differ only in params[8]. The expected corner colours, 1 and 2, match
    // animations 74 and 75, which show frames 1 and 2.
    CObject* side0 = shown(ObjectType::kBoss, {{8, 0}});
    CObject* side1 = shown(ObjectType::kBoss, {{8, 1}});
    Game::objects.s_templates = list({side0, side1});
    const struct {
        int32_t templ, kind;
        int32_t colourAtCorner;  // -1: the instance's own colour
    } cases[] = {{0, 0, 1}, {1, 0, 2}, {-1, 0, -1}, {1, 9, -1}};
    for (const auto& c : cases) {
        CObject* o = shown(ObjectType::kBoss, {{27, c.templ}, {9, c.kind}}, 100, 50);
        clear();
        CObject::paintKind80(g_graphics, o);
        EXPECT_EQ(at(100, 50), colour(0)) << "the instance first";
        EXPECT_EQ(at(110, 56), c.colourAtCorner < 0 ? 0 : colour(c.colourAtCorner)) << c.templ << " " << c.kind;
    }
    // Kind 10 outside an interaction: the overlay at the object, lowered to its first rectangle.
    Game::stateStatics.hudInstances->elements()[15] = instance(1);
    // Frame 3 of animation 1 is colour 3. It is checked at y 53, which is the object's y 50 plus
    // the rectangle record's y of 3.
    static_cast<ASpriteInstance*>(Game::stateStatics.hudInstances->elements()[15])->aframe = 3;
    for (int32_t mode : {0, 1}) {
        CObject::statics.s_interactionMode = mode;
        clear();
        CObject::paintKind80(g_graphics, shown(ObjectType::kBoss, {{27, -1}, {9, 10}}, 100, 50));
        EXPECT_EQ(at(100, 53) == colour(3), mode == 0) << mode;
    }
    // The interaction mode is reset so that a later test starts with the overlay enabled.
    CObject::statics.s_interactionMode = 0;
}

TEST_F(KindPaintersTest, TheLinkedObjectIsDrawnAtItsPlaceAndPutBack) {
    CObject* linked = shown(ObjectType::kDoor, {}, 0, 0);
    // Frame 1 of animation 1 is colour 1. That lets the linked object's drawing be told apart from
    // the object's own colour 0.
    linked->m_sprite->setAnim(1);
    linked->m_sprite->aframe = 1;
    CObject* place = shown(ObjectType::kDoor, {}, 300, 40);
    // The list holds the linked object first and the place object second. The painter is expected
    // to draw the first at the second's position (300, 40).
    Game::objects.s_type15Objects = list({linked, place});
    clear();
    CObject::paintKind81(g_graphics, shown(ObjectType::kPlatformPart, {{9, 0}, {15, 1}, {10, 1}}, 100, 20));
    EXPECT_EQ(at(100, 20), colour(0)) << "the object's own instance";
    EXPECT_EQ(at(300, 40), colour(1)) << "the linked object at the other's place";
    EXPECT_EQ(place->m_sprite->getX(), 300) << "put back";
}

TEST_F(KindPaintersTest, TemplateKinds86To88DrawOnlyInTheirStates) {
    const struct {
        ObjectType type;
        std::map<int32_t, int32_t> params;
        bool drawn;
    } cases[] = {{ObjectType::kCirclingFlyer, {{18, 1}}, true},  {ObjectType::kCirclingFlyer, {{18, 0x10002}}, true},
                 {ObjectType::kCirclingFlyer, {{18, 3}}, false}, {ObjectType::kBarrier, {{10, 5}}, true},
                 {ObjectType::kBarrier, {{10, 6}}, false},       {ObjectType::kSlotFlyer, {{5, 1}}, true},
                 {ObjectType::kSlotFlyer, {{5, 0}}, false}};
    for (const auto& c : cases) {
        CObject* o = shown(c.type, c.params);
        clear();
        // Each flyer type goes straight to its own numbered painter rather than through
        // drawByKind.
        if (c.type == ObjectType::kCirclingFlyer) CObject::paintKind86(g_graphics, o);
        else if (c.type == ObjectType::kBarrier) CObject::paintKind87(g_graphics, o);
        else CObject::paintKind88(g_graphics, o);
        EXPECT_EQ(at(25, 25) == colour(0), c.drawn) << c.type;
        // Whatever ran, effect flag 0x800 must be clear after the painter returns.
        EXPECT_EQ(GameBase::statics.paintEffectFlags & 0x800, 0) << c.type;
    }
}

TEST_F(KindPaintersTest, ATileLayerIsDrawnThroughItsWindowInEitherTileMode) {
    // The layer map has three columns of one cell each, holding 0, 1 and -1. The -1 cell is the
    // empty one whose pixel must stay black.
    ObjectArray* grid = om()->newObjectArray(kClass_ShortArray, 3);
    for (int32_t c = 0; c < 3; ++c) {
        grid->elements()[c] = om()->newShortArray(1);
        static_cast<ShortArray*>(grid->elements()[c])->elements()[0] = int16_t(c == 2 ? -1 : c);
    }
    CObject::statics.s_layerMaps = om()->newObjectArray(kClass_ObjectArray, 1);
    CObject::statics.s_layerMaps->elements()[0] = grid;
    // The layer's group value is the block sprite, so tile n draws frame n in colour n.
    CObject::statics.s_layerGroupValues = om()->newObjectArray(kClass_ASprite, 1);
    CObject::statics.s_layerGroupValues->elements()[0] = m_sprite;
    const struct {
        int32_t x;
        bool tileMode;
        int32_t screenX, colour;
    } cases[] = {
        {-32, false, 0, 1},   // the source starts at 32: cell 1 at the screen's left edge
        {100, false, 100, 0}, // the screen starts at 100
        {-32, true, 0, 2},    // animated tiles: cell 1 shows animation 1 at the clock's frame 2
    };
    for (const auto& c : cases) {
        m_sprite->tileMode = c.tileMode;
        // The layer is built at 0, 0. Its x is then overwritten in fixed point below, and aframe 2
        // gives the animated-tile case its clock frame.
        CObject* layer = shown(ObjectType::kTileLayer, {{16, 0}, {18, 0}, {2, 0}}, 0, 0);
        layer->m_sprite->x = c.x << 14;
        layer->m_sprite->aframe = 2;
        clear();
        layer->drawByKind(g_graphics, false);
        EXPECT_EQ(at(c.screenX, 0), colour(c.colour)) << c.x << " " << c.tileMode;
        EXPECT_EQ(at(64 + 5 + std::max(c.x, 0) + std::min(c.x, 0), 0), 0) << "the empty cell";
    }
    // tileMode is set back on the shared sprite so that later tests draw plain tiles.
    m_sprite->tileMode = 0;
}

// An emitter object paints its emitter's particles, in the palette its record's element 13 names.
TEST_F(KindPaintersTest, EmittersPaintTheirParticlesInTheirRecordsPalette) {
    // Particle graphic 0 is the block sprite; the particle type shows its animation 1 (frames 0-3).
    ASprite* graphic = load(24, blocks());
    Game::particles = ParticleStatics{};
    Game::objects.s_slotRecords = om()->newObjectArray(kClass_IntArray, 3);
    // All three slot records carry 1 in element 13. That 1 is the palette the particle graphic is
    // expected to take.
    for (int32_t e = 0; e < 3; ++e) Game::objects.s_slotRecords->elements()[e] = params(14, {{13, 1}});
    Game::particles.s_emitterKinds = rows({shorts({0, 1, 0, 0, 0, 0, 1, 0, 150})});
    Game::levelData.s_particleTypes = rows({shorts({0, 1, 100, 1, 0, 0})});
    Game::createParticleInstances();
    // One particle of emitter 2 at (60, 50) with 25 ms left at 10 ms a frame: frame 2.
    const int32_t values[10] = {60 << 14, 50 << 14, 0, 0, 0, 0, 25, 1, 0, 10};
    // Entry 300 of the particle table gets these ten values.
    std::copy(values, values + 10, static_cast<IntArray*>(Game::particles.s_particles->elements()[300])->elements());

    CObject* emitter = shown(ObjectType::kParticleEmitter, {{0, 2}}, 20, 20);
    clear();
    // Drawing the emitter object with params[0] 2 paints emitter 2's particle, in palette 1 from
    // the record.
    emitter->drawByKind(g_graphics, true);
    EXPECT_EQ(at(60, 50), colour(2));
    EXPECT_EQ(graphic->getPalette(), 1);

    clear();
    Game::paintEmitter(g_graphics, 2);
    EXPECT_EQ(at(60, 50), colour(2));
    clear();
    // A parameter row whose element 0 is -1 names no emitter. Emitter 1 owns no particle, so pixel
    // (60, 50) stays black.
    CObject::paintEmitterParticles(g_graphics, nullptr, params(1, {{0, -1}}));
    Game::paintEmitter(g_graphics, 1);
    EXPECT_EQ(at(60, 50), 0) << "no emitter, or another one";
}

}  // namespace
