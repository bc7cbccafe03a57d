// Object drawing by type on a real 800 x 480 Image: the chain line (straight, diagonal, pulled
// back, ends meeting), the effects set around an actor's and the player's paint and cleared after
// it, the proximity square, the display-list filter per type, the markers of an actor and the
// letterbox bars and frame bars of the HUD.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/core/game_base.h"
#include "framework/core/game_timers.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/actors/object_drawing_statics.h"
#include "game/actors/player_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/hud_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/object_operation_statics.h"
#include "game/flow/paint_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/motion_table_statics.h"
#include "game/world/level_data_statics.h"
#include "game/world/map_movement_statics.h"
#include "platform/graphics/pixels.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "runtime/core/static_class.h"
#include "tests/game/world_fixture.h"
#include "tools/formats/sprite_file.h"

namespace {

using namespace mrc;
using Image = javax_microedition_lcdui_Image;
using Graphics = javax_microedition_lcdui_Graphics;

// ARGB colours. Pixels are compared after converting to RGB565, the image's format.
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kYellow = 0xFFFFFF00u;

// Frame 0 a 4 x 4 red link; frames 1-8 6 x 6 end pieces, green but frame 3 blue; frame 9 a
// 10 x 10 yellow block (the objects); frame 12 a 200 x 10 red band, frame 13 one of blue.
formats::SpriteData pieces() {
    // Frames 10 and 11 repeat the bands of 12 and 13. The only animation shows frame 9, so every
    // shown object paints as a 10 x 10 yellow block at its anchor.
    formats::SpriteData s;
    s.modules.push_back({formats::ModuleKind::Filled, 4, 4, 0, 0, kRed, {}, {}});
    s.modules.push_back({formats::ModuleKind::Filled, 6, 6, 0, 0, kGreen, {}, {}});
    s.modules.push_back({formats::ModuleKind::Filled, 6, 6, 0, 0, kBlue, {}, {}});
    s.modules.push_back({formats::ModuleKind::Filled, 10, 10, 0, 0, kYellow, {}, {}});
    s.modules.push_back({formats::ModuleKind::Filled, 200, 10, 0, 0, kRed, {}, {}});
    s.modules.push_back({formats::ModuleKind::Filled, 200, 10, 0, 0, kBlue, {}, {}});
    s.frames.push_back({{{0, 0, 0, 0}}, {}, {}});
    for (int f = 1; f <= 8; ++f) s.frames.push_back({{{f == 3 ? 2 : 1, 0, 0, 0}}, {}, {}});
    s.frames.push_back({{{3, 0, 0, 0}}, {}, {}});
    s.frames.push_back({{{4, 0, 0, 0}}, {}, {}});
    s.frames.push_back({{{5, 0, 0, 0}}, {}, {}});
    s.frames.push_back({{{4, 0, 0, 0}}, {}, {}});
    s.frames.push_back({{{5, 0, 0, 0}}, {}, {}});
    s.animations.push_back({{9, 1, 0, 0, 0}});
    s.palettes = {{0xFF000000u}};
    return s;
}

// Camera at 0, so world and screen pixels coincide. The test sprite fills sprite slots 4, 9, 22
// and 33, so a painter taking any of those slots draws these pieces.
class ObjectDrawingTest : public test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        root(m_sprite, m_image, m_graphics);
        Game::initPaintEffects();
        Game::stateStatics.s_sprites = om()->newObjectArray(kClass_ASprite, 40);
        m_sprite = newSprite(pieces());
        m_sprite->buildModuleCache(0, 0, -1, -1, -1, ASprite::kCacheImages);
        for (int32_t slot : {4, 9, 22, 33}) Game::stateStatics.s_sprites->elements()[slot] = m_sprite;
        Game::stateStatics.hudInstances = om()->newObjectArray(kClass_ASpriteInstance, 34);
        m_image = Image::createBlankImage(800, 480);
        m_graphics = m_image->getGraphics();
        GameMath::mathStatics.s_cameraX = GameMath::mathStatics.s_cameraY = 0;
        CObject::statics.s_playerState = PlayerState::kStand;
        Game::stateStatics.s_playMode = PlayMode::kTopView;
    }

    // An object of the given type at (x, y), painted as the yellow block covering x..x+9 by
    // y..y+9.
    CObject* shown(ObjectType type, std::map<int32_t, int32_t> values = {}, int32_t x = 100, int32_t y = 100) {
        CObject* o = object(1, type, std::move(values), 60, x, y);
        o->m_sprite->setSprite(m_sprite);
        o->m_sprite->setAnim(0);
        return o;
    }
    // stride is in bytes. Halving it gives the row length in 16-bit pixels.
    uint16_t at(int32_t x, int32_t y) const { return m_image->pixels16()[y * (m_image->stride / 2) + x]; }
    static uint16_t rgb(uint32_t c) { return gfx::argbToRgb565(c); }
    // Scans all 800 x 480 pixels. Colours are compared in RGB565.
    int32_t countOf(uint32_t c) const {
        int32_t n = 0;
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 800; ++x) n += at(x, y) == rgb(c);
        return n;
    }
    // The clip is reset first, so a clip left by an earlier paint cannot keep part of the screen
    // from being cleared to 0.
    void clear() {
        m_graphics->setClip(0, 0, 800, 480);
        m_graphics->setColor(0);
        m_graphics->fillRect(0, 0, 800, 480);
    }
    static int32_t flags() { return GameBase::statics.paintEffectFlags; }

    ASprite* m_sprite = nullptr;
    Image* m_image = nullptr;
    Graphics* m_graphics = nullptr;
};

// ---- the chain line ----

class ChainTest : public ObjectDrawingTest {
protected:
    // The player at (98, 47) plus item 0's offset (2, 3) puts the chain's anchor at (100, 50).
    void SetUp() override {
        ObjectDrawingTest::SetUp();
        root(m_player);
        // Item 0 anchors the chain 2 px right of and 3 px below the player: at (100, 50).
        Game::motionTables.s_itemOffsets = rows({shorts({2, 3})});
        Game::objects.s_currentItem = 0;
        m_player = shown(ObjectType::kPlayer, {}, 98, 47);
    }
    // The extension is fixed point with 14 fraction bits, where 100 << 14 is fully extended and 0
    // draws nothing. The screen is cleared before each chain so only that chain's pixels are seen.
    void chainTo(int32_t x, int32_t y, int32_t extension) {
        Game::mapMovement.s_chainTargetX = x;
        Game::mapMovement.s_chainTargetY = y;
        Game::playerStatics.s_traversePos = extension;
        clear();
        CObject::paintChain(m_graphics, m_player);
    }
    CObject* m_player = nullptr;
};

// 4 px links cover x 100..159 on row 51. Fully extended, the end piece is frame 3 (blue), just
// past the target at 161. Nothing is drawn before the anchor.
TEST_F(ChainTest, StraightChainsStepByTheLinkAlongTheirAxisUpToTheEndPiece) {
    chainTo(160, 50, 100 << 14);
    for (int32_t x = 100; x < 160; ++x) EXPECT_EQ(at(x, 51), rgb(kRed)) << "horizontal, x " << x;
    EXPECT_EQ(at(161, 51), rgb(kBlue)) << "fully extended: frame 3";
    EXPECT_EQ(at(99, 51), 0);

    chainTo(100, 110, 100 << 14);
    for (int32_t y = 50; y < 110; ++y) EXPECT_EQ(at(101, y), rgb(kRed)) << "vertical, y " << y;
    EXPECT_EQ(at(101, 112), rgb(kBlue));
    EXPECT_EQ(at(101, 49), 0);

    // Leftwards the links run from the end at 40 to the anchor at 100, so x 104, which a link
    // drawn from the anchor would cover, stays empty.
    chainTo(40, 50, 100 << 14);  // to the left: from the end to the anchor
    EXPECT_EQ(at(41, 51), rgb(kBlue));
    EXPECT_EQ(at(70, 51), rgb(kRed));
    EXPECT_EQ(at(104, 51), 0) << "nothing beyond the anchor";
}

// At 99 % of 60 px the end sits at 100 + 59 = 159, drawn with a green direction frame. At 50 % it
// sits at 130, so 131 is green and 140 empty.
TEST_F(ChainTest, BelowFullExtensionTheEndIsPulledBackAndShowsItsDirection) {
    chainTo(160, 50, 99 << 14);
    // 60 px at 99 %: the end at 100 + 59.
    EXPECT_EQ(at(159, 51), rgb(kGreen)) << "one of the direction frames, not frame 3";
    EXPECT_EQ(countOf(kBlue), 0);
    EXPECT_EQ(at(165, 51), 0) << "pulled back by a pixel";
    chainTo(160, 50, 50 << 14);
    EXPECT_EQ(at(131, 51), rgb(kGreen)) << "half way";
    EXPECT_EQ(at(140, 51), 0);
}

// From (100, 50) to (140, 90) the links lie on y = x - 50, so (121, 71) is red and (121, 60) is
// not. When target and anchor coincide only the 6 x 6 end piece is drawn, 36 blue pixels.
TEST_F(ChainTest, ADiagonalChainFollowsItsLineAndMeetingEndsShowTheEndPieceAlone) {
    chainTo(140, 90, 100 << 14);
    EXPECT_EQ(at(121, 71), rgb(kRed)) << "a link on the line y = x - 50";
    EXPECT_EQ(at(121, 60), 0);
    EXPECT_EQ(at(141, 91), rgb(kBlue));

    chainTo(100, 50, 100 << 14);
    EXPECT_EQ(countOf(kRed), 0) << "no link";
    EXPECT_EQ(countOf(kBlue), 36) << "the end piece alone";

    chainTo(160, 50, 0);
    EXPECT_EQ(countOf(kRed) + countOf(kBlue) + countOf(kGreen), 0) << "nothing while not extended";
}

// In this state paintWithShadow draws the chain first, then the player. The yellow block at
// 98..107 by 47..56 covers the chain's start, so (101, 51) is yellow, not red.
TEST_F(ChainTest, ThePlayerInItsChainStateDrawsTheChainBehindItself) {
    CObject::statics.s_playerState = PlayerState::kCentreOnTile;
    Game::mapMovement.s_chainTargetX = 160;
    Game::mapMovement.s_chainTargetY = 50;
    Game::playerStatics.s_traversePos = 100 << 14;
    clear();
    m_player->paintWithShadow(m_graphics);
    EXPECT_EQ(at(130, 51), rgb(kRed));
    EXPECT_EQ(at(99, 48), rgb(kYellow)) << "the player over its chain's anchor";
    EXPECT_EQ(at(101, 51), rgb(kYellow));
}

// ---- effects around the actors' and the player's paint ----

TEST_F(ObjectDrawingTest, AnActorsActionEffectIsSetOnlyWithAnEffectAndEveryBitIsClearedAfterThePaint) {
    // Kind 8, action 0 of code 12 with effect value 5 (or none).
    for (int32_t effect : {5, -1}) {
        // Action row 4, selected by the actor's param 3 = 4, holds one action with code 12 at
        // element 4 and the case's effect at element 17. Row 3 is filled with -7 so that an
        // untouched row can be told apart.
        ShortArray* action = om()->newShortArray(20);
        action->elements()[4] = 12;
        action->elements()[17] = static_cast<int16_t>(effect);
        Game::levelData.s_actionTable = rows({nullptr, nullptr, nullptr, nullptr, rows({action})});
        IntArray* row3 = Game::paintEffectRow(3);
        std::fill_n(row3->elements(), row3->length, -7);
        // The actor at (100, 120), state 1, with no markers (49 = -1).
        CObject* actor = shown(ObjectType::kActor, {{3, 4}, {14, 1}, {42, 0}, {43, -1}, {49, -1}}, 100, 120);
        actor->m_sprite->setAnim(0);
        clear();
        actor->paintByType(m_graphics);
        EXPECT_EQ(at(101, 121), rgb(kYellow)) << effect;
        if (effect >= 0) {
            // The effect animation: the instance's minus the action's offset (none) minus 58, plus 5.
            EXPECT_EQ(std::vector<int32_t>(row3->elements(), row3->elements() + 5),
                      (std::vector<int32_t>{100, 120, 33, 0 - 58 + 5, actor->m_sprite->aframe}));
        } else {
            EXPECT_EQ(row3->elements()[0], -7) << "no frame effect without an effect value";
        }
        EXPECT_EQ(Game::paintEffectRow(13)->elements()[2], 0) << "kind 4's tint takes the facing";
        // The effect bits used around the paint are all clear once it returns.
        EXPECT_EQ(flags() & (0x40 | 0x100 | 0x800 | 0x1000 | 0x2000), 0);
    }
    // Kind 8 with markers colours its paint by them; state 14 greys it; both bits go again.
    CObject* marked =
        shown(ObjectType::kActor, {{3, 8}, {14, 14}, {42, 3}, {43, -1}, {49, 11}, {50, 12}, {51, 13}, {52, 14}});
    marked->paintByType(m_graphics);
    IntArray* row11 = Game::paintEffectRow(11);
    EXPECT_EQ(std::vector<int32_t>(row11->elements(), row11->elements() + 4), (std::vector<int32_t>{11, 12, 13, 14}));
    EXPECT_EQ(flags() & (0x800 | 0x1000), 0);
}

TEST_F(ObjectDrawingTest, ThePlayersGlowAndStateEffectsAreClearedAndItsProximityIsLeftAtIt) {
    Game::objectDrawing.s_glowFrame = 2;
    Game::objectDrawing.s_playerStrength = 30;
    Game::objectDrawing.s_proximityRadius = 16;
    Game::objects.s_currentItem = 1;
    // Current item 1 picks the row {4, 0}.
    Game::playerStatics.s_upgradeOffered = rows({shorts({0, 0}), shorts({4, 0})});
    for (int32_t state : {PlayerState::kStand, PlayerState::kStunned}) {
        CObject::statics.s_playerState = state;
        CObject* player = shown(ObjectType::kPlayer, {}, 200, 150);
        clear();
        player->paintWithShadow(m_graphics);
        EXPECT_EQ(at(201, 151), rgb(kYellow)) << state;
        EXPECT_EQ(Game::paintEffectRow(8)->elements()[0], 30 * 10 / 5) << "the strength over the levels to go";
        EXPECT_EQ(Game::paintEffectRow(3)->elements()[2], 33);
        EXPECT_EQ(Game::paintEffectRow(3)->elements()[3], 2) << "the glow frame";
        EXPECT_EQ(flags() & (0x40 | 0x100 | 0x1000 | 0x2000), 0) << state;
        const int32_t* p = Game::objectDrawing.s_proximity;
        // Proximity holds the player's anchor and the radius-16 square about it: x 184..216 and y
        // 134..166.
        EXPECT_EQ(std::vector<int32_t>(p, p + 6), (std::vector<int32_t>{200, 150, 184, 216, 134, 166}));
        EXPECT_EQ(m_graphics->getClipWidth(), 800) << "the clip restored";
    }
}

// The item area starts at world x 205. With the camera at 5 that is 200 on screen, so the player's
// block at 195..204 is cut at 200, and the clip is restored afterwards.
TEST_F(ObjectDrawingTest, InTheAttackStateThePlayerIsCutToTheItemArea) {
    CObject::statics.s_playerState = PlayerState::kAttack;
    IntArray* area = Game::playerStatics.s_itemAreaRect;
    area->elements()[0] = 205, area->elements()[1] = 150, area->elements()[2] = 100, area->elements()[3] = 100;
    GameMath::mathStatics.s_cameraX = 5 << 14;
    CObject* player = shown(ObjectType::kPlayer, {}, 195, 150);  // drawn where the painters placed it: 195 on screen
    clear();
    player->paintWithShadow(m_graphics);
    EXPECT_EQ(at(199, 151), 0) << "left of the area (200 on screen)";
    EXPECT_EQ(at(201, 151), rgb(kYellow));
    EXPECT_EQ(m_graphics->getClipX(), 0);
}

// ---- the display list ----

TEST_F(ObjectDrawingTest, TheDisplayListTakesEachTypeByItsOwnTest) {
    constexpr int32_t kOff = 5000, kNear = 1000;  // off screen, and within the wider view
    const struct {
        ObjectType type;
        std::map<int32_t, int32_t> params;
        int32_t x;
        bool listed;
    } cases[] = {
        {ObjectType::kRoost, {}, 100, true},
        {ObjectType::kRoost, {}, kOff, false},
        {ObjectType::kParallaxStrip, {}, kOff, true},  // listed wherever it is
        {ObjectType::kGaugePickup, {{4, 1}}, kOff, true},
        {ObjectType::kGaugePickup, {{4, 0}}, 100, false},
        {ObjectType::kActor, {{14, 0}}, 100, true},
        {ObjectType::kActor, {{14, 7}}, 100, false},  // hidden
        {ObjectType::kActor, {{14, 0}}, kOff, false},
        {ObjectType::kActor, {{14, 11}}, kOff, true},
        {ObjectType::kActor, {{14, 5}, {15, 0}}, kOff, true},
        {ObjectType::kActor, {{14, 5}, {15, 2}}, kOff, false},
        {ObjectType::kPickup, {{4, 0}}, 100, true},
        {ObjectType::kPickup, {{4, 1}}, 100, false},
        {ObjectType::kHomingPickup, {{0, 1}}, kOff, true},
        {ObjectType::kHomingPickup, {{0, 0}}, kOff, false},
        {ObjectType::kThrowable, {{0, 1}}, 100, true},
        {ObjectType::kThrowable, {{0, 0}}, 100, false},
        {ObjectType::kThrowable, {{0, 1}}, kOff, false},
        {ObjectType::kShot, {{0, 1}}, kNear, true},
        {ObjectType::kShot, {{0, 1}}, kOff, false},
        {ObjectType::kShot, {{0, 0}}, 100, false},
        // The flyers are listed wherever they are; the particles while near the view.
        {ObjectType::kCirclingFlyer, {}, kOff, true},
        {ObjectType::kSlotFlyer, {}, kOff, true},
        {ObjectType::kParticleEmitter, {{0, 2}}, 880, true},
        {ObjectType::kParticleEmitter, {{0, 2}}, kOff, false},
        {ObjectType::kParticleEmitter, {{0, -1}}, 880, false},
        // An emitter is listed while its area is in view, and lets its particle slot go once it is not.
        {ObjectType::kEmitter, {{1, 10}, {2, 10}, {7, 2}, {10, 1}}, 100, true},
        {ObjectType::kEmitter, {{1, 10}, {2, 10}, {7, 2}, {10, 1}}, kOff, false},
    };
    GameStatics::FlowStatics& f = Game::flowStatics;
    // Four particle slot records, each reset before every case to alive (1) with a life of 500, so
    // a released emitter slot shows as life 0.
    Game::objects.s_slotRecords = om()->newObjectArray(kClass_IntArray, 4);
    for (const auto& c : cases) {
        for (int32_t i = 0; i < 4; ++i) Game::objects.s_slotRecords->elements()[i] = params(4, {{0, 1}, {3, 500}});
        f.s_displayCount = 0;
        CObject* o = shown(c.type, c.params, c.x);
        // Each case holds a single object in a list of count 1, so s_displayCount is 1 or 0.
        CObject::filterDisplayList(list({o}), 1);
        EXPECT_EQ(f.s_displayCount, c.listed ? 1 : 0) << c.type << " at " << c.x;
        if (c.type != ObjectType::kEmitter) continue;
        const int32_t life = static_cast<IntArray*>(Game::objects.s_slotRecords->elements()[2])->elements()[3];
        EXPECT_EQ(o->param(7), c.listed ? 2 : -1) << "the emitter's slot at " << c.x;
        EXPECT_EQ(life, c.listed ? 500 : 0) << "its particles' life at " << c.x;
    }
    // Type 21 reaches only the hit list, and only while what carries it is on screen.
    for (int32_t x : {100, kOff}) {
        f.s_hitListACount = 0;
        Game::objects.s_attachedObjects = list({shown(ObjectType::kRoost, {}, x)});
        CObject::filterDisplayList(list({shown(ObjectType::kHitArea, {{0, 0}, {9, 1}}, kOff)}), 1);
        EXPECT_EQ(f.s_hitListACount, x == 100 ? 1 : 0) << x;
    }
    // Only the first `count` entries, nulls skipped.
    f.s_displayCount = 0;
    // Count 2 covers the null entry and the first roost. The second roost, third in the list, is
    // never looked at.
    CObject::filterDisplayList(list({nullptr, shown(ObjectType::kRoost), shown(ObjectType::kRoost)}), 2);
    EXPECT_EQ(f.s_displayCount, 1);
}

TEST_F(ObjectDrawingTest, MarkersAreCreatedForAVisibleActorOnScreenAndReleasedOtherwise) {
    // Eight slot records to draw marker slots from. The actor starts visible (state 0) with all
    // four markers unset.
    Game::objects.s_slotRecords = om()->newObjectArray(kClass_IntArray, 8);
    CObject* actor = shown(ObjectType::kActor, {{14, 0}, {49, -1}, {50, -1}, {51, -1}, {52, -1}});
    // The first call gives the four markers slots 0..3 in params 49..52. A second call keeps them.
    CObject::updateMarkers(actor);
    for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(actor->param(49 + k), k);
    CObject::updateMarkers(actor);
    EXPECT_EQ(actor->param(52), 3) << "no second set";
    auto record = [](int32_t i) { return static_cast<IntArray*>(Game::objects.s_slotRecords->elements()[i]); };
    for (int32_t k = 0; k < 4; ++k) record(k)->elements()[3] = 500;

    // Off screen the markers are released (params back to -1), and each slot record's life is set
    // to 0.
    actor->m_sprite->x = 5000 << 14;  // off screen
    CObject::updateMarkers(actor);
    for (int32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(actor->param(49 + k), -1);
        EXPECT_EQ(record(k)->elements()[3], 0) << "its life ended";
    }
    actor->m_sprite->x = 100 << 14;
    actor->setParam(14, 5);
    CObject::updateMarkers(actor);
    EXPECT_EQ(actor->param(49), -1) << "none in state 5";
    actor->setParam(14, 0);
    CObject::updateMarkers(actor);
    ASSERT_GE(actor->param(49), 0);
    actor->setParam(14, 7);  // hidden
    CObject::updateMarkers(actor);
    EXPECT_EQ(actor->param(49), -1) << "released when not visible";
}

// ---- the HUD's framed drawings ----

TEST_F(ObjectDrawingTest, TheLetterboxBarsAreDrawnAtTheirHeight) {
    // Frame 0 and 1 are 4 and 6 px high; frame 12 the red band.
    Game::paintStatics.s_letterbox = 0;
    // With a letterbox of 0 no bar is drawn.
    clear();
    Game::paintScoreBoard(m_graphics);
    EXPECT_EQ(countOf(kRed) + countOf(kGreen) + countOf(kBlue), 0) << "no bars";
    // Top bar: frame 12's band at 58 - 4 with frame 1 above it. Bottom bar: frame 0 at 480 - 58
    // with frame 1 4 px below.
    Game::paintStatics.s_letterbox = 58;
    clear();
    Game::paintScoreBoard(m_graphics);
    EXPECT_EQ(at(150, 58 - 4), rgb(kRed)) << "frame 12 at the bars' edge less frame 0's height";
    EXPECT_EQ(at(150, 58 - 5), 0);
    EXPECT_EQ(at(2, 58 - 4 - 6), rgb(kGreen)) << "frame 1 above it";
    EXPECT_EQ(at(2, 480 - 58), rgb(kRed)) << "frame 0 at the bottom bar's edge";
    EXPECT_EQ(at(2, 480 - 58 + 4), rgb(kGreen)) << "frame 1 below it";
    // An open script menu takes the bottom bar's place: only the top bar is drawn.
    Game::layouts.s_promptValueA = 1;
    ASSERT_TRUE(Game::isMenuOpen());
    clear();
    Game::paintScoreBoard(m_graphics);
    EXPECT_EQ(at(150, 58 - 4), rgb(kRed));
    EXPECT_EQ(at(2, 480 - 58), 0);
    EXPECT_EQ(at(2, 480 - 58 + 4), 0);
}

TEST_F(ObjectDrawingTest, ABarRepeatsItsBodyDownToItsLength) {
    // Top frame 9 (10 x 10 yellow), body frame 1 (6 px green) three times, its modules on to 40 px,
    // bottom frame 3 (blue).
    clear();
    // Yellow top at 100..109, green body below, then the body's modules continue to the length,
    // and the blue bottom at 140..145, so 147 is empty. With no sprite nothing is drawn.
    Game::paintBar(m_graphics, m_sprite, 9, 3, 1, 3, 9, 1, 300, 100, 40);
    EXPECT_EQ(at(301, 101), rgb(kYellow));
    EXPECT_EQ(at(301, 113), rgb(kGreen));
    EXPECT_EQ(at(301, 137), rgb(kGreen)) << "the modules down to the length";
    EXPECT_EQ(at(301, 141), rgb(kBlue)) << "the bottom frame at the length";
    EXPECT_EQ(at(301, 147), 0);
    Game::paintBar(m_graphics, nullptr, 9, 3, 1, 3, 9, 1, 500, 100, 40);
    EXPECT_EQ(at(501, 101), 0) << "no sprite, nothing";
}

TEST_F(ObjectDrawingTest, TheGaugeStripBlinksInsideTheGaugeRectangleUntilItsLimit) {
    Game::initTimers(0);
    Game::timerStatics.gameTime = 1000;
    HudStatics& h = Game::hudStatics;
    // The strip blinks with a 100 ms period up to a limit of 2 toggles. Once the count passes the
    // limit the blink value is reset to its target.
    h.s_blinkValue = 1, h.s_blinkTarget = 2, h.s_blinkCount = 0, h.s_blinkLimit = 2, h.s_blinkPeriod = 100;
    h.s_blinkTimer = Game::timerAlloc();
    IntArray* box = om()->newIntArray(8);
    // The gauge rectangle {300, 200, 30, 25} is read from elements 4..7 of the overlay's box
    // rects.
    GameOverlay::overlayStatics.boxRects = box;
    const int32_t rect[] = {300, 200, 30, 25};
    std::copy(std::begin(rect), std::end(rect), box->elements() + 4);
    auto strip = [&](int32_t flags) {
        clear();
        Game::paintGaugeStrip(m_graphics, m_sprite, 9, 300, 200, flags);
    };
    // Flag 2 alone draws nothing. With 8 | 2 frame 9 tiles downwards, 10 px wide over 25 rows,
    // which is 250 pixels. Flag 8 alone tiles rightwards, 30 px over 10 rows, which is 300 pixels.
    strip(2);
    EXPECT_EQ(countOf(kYellow), 0) << "without flag 8 nothing";
    strip(8 | 2);
    EXPECT_EQ(countOf(kYellow), 10 * 25) << "frame 9 downwards over the rectangle's height";
    EXPECT_EQ(m_graphics->getClipHeight(), 480) << "the clip back to the screen";
    strip(8);
    EXPECT_EQ(countOf(kYellow), 30 * 10) << "rightwards over its width";
    // 100 ms on, an odd blink step shows nothing. Two more periods raise the count to 3, past the
    // limit of 2, and then the strip stays off.
    Game::timerStatics.gameTime += 100;
    strip(8);
    EXPECT_EQ(countOf(kYellow), 0) << "the period ran: an odd step shows nothing";
    Game::timerStatics.gameTime += 200;
    strip(8);
    Game::timerStatics.gameTime += 100;
    strip(8);
    EXPECT_EQ(h.s_blinkCount, 3);
    EXPECT_EQ(h.s_blinkValue, h.s_blinkTarget) << "past its limit the gauge is reset";
    strip(8);
    EXPECT_EQ(countOf(kYellow), 0);
}

// Frame 0 a 12 x 6 blue housing whose bounds start at (-3, -2); frame 1 a 4 x 3 green fill tile
// whose bounds start at (1, 1); frame 2 a 2 x 2 yellow strip tile.
formats::SpriteData gaugePieces() {
    // Module 0 blue housing, module 1 green fill tile, module 2 yellow strip tile. The offsets
    // give the frames' bounds.
    formats::SpriteData s;
    s.modules.push_back({formats::ModuleKind::Filled, 12, 6, 0, 0, kBlue, {}, {}});
    s.modules.push_back({formats::ModuleKind::Filled, 4, 3, 0, 0, kGreen, {}, {}});
    s.modules.push_back({formats::ModuleKind::Filled, 2, 2, 0, 0, kYellow, {}, {}});
    s.frames.push_back({{{0, -3, -2, 0}}, {}, {}});
    s.frames.push_back({{{1, 1, 1, 0}}, {}, {}});
    s.frames.push_back({{{2, 0, 0, 0}}, {}, {}});
    s.palettes = {{0xFF000000u}};
    return s;
}

// A gauge of 6 in 10 in the box (2, 1, 12, 6) with 1-px pads, its marks at 6 and 8, on a 16 x 8
// picture: H housing, F fill, S strip, B the framed box (red), t the translucent one (red over
// the housing), . nothing.
TEST_F(ObjectDrawingTest, AGaugeDrawsItsHousingFillBoxAndStripAsItsFlagsSay) {
    constexpr int32_t kWidth = 16, kHeight = 8;
    ASprite* gauge = newSprite(gaugePieces());
    gauge->buildModuleCache(0, 0, -1, -1, -1, ASprite::kCacheImages);
    // A 16 x 8 picture, so each case's result can be compared row by row as text.
    Image* small = Image::createBlankImage(kWidth, kHeight);
    Graphics* g = small->getGraphics();
    Game::createOverlayBuffer();
    Game::initTimers(0);
    Game::timerStatics.gameTime = 1000;
    GameOverlay::overlayStatics.gaugeSecondStart = 6;
    GameOverlay::overlayStatics.gaugeSecondEnd = 8;
    HudStatics& h = Game::hudStatics;
    // The timer is allocated while game time stands still, so the blink never toggles and the
    // strip stays drawn.
    h.s_blinkTimer = Game::timerAlloc();  // the clock stands still: the strip stays on
    const std::map<uint16_t, char> names = {
        {0, '.'}, {rgb(kBlue), 'H'}, {rgb(kGreen), 'F'}, {rgb(kYellow), 'S'}, {rgb(kRed), 'B'}};
    // Maps each pixel to a letter. Any colour not in the table, such as red mixed over the
    // housing, reads as t.
    auto picture = [&] {
        std::vector<std::string> rows;
        for (int32_t y = 0; y < kHeight; ++y) {
            std::string row;
            for (int32_t x = 0; x < kWidth; ++x) {
                const auto name = names.find(small->pixels16()[y * (small->stride / 2) + x]);
                row += name == names.end() ? 't' : name->second;
            }
            rows.push_back(row);
        }
        return rows;
    };
    // Between its 1 px pads the box's inside is 10 px wide, so 6 of 10 fills 6 columns (x 3..8). A
    // value of 15 is capped at the full 10 columns, and a maximum of 0 leaves the housing alone.
    const std::string none = "................", housing = "..HHHHHHHHHHHH..";
    const struct {
        int32_t flags, max, value;
        std::vector<std::string> rows;  // 1 to 6
    } cases[] = {
        // Filled rightwards from the left: the tile's bounds at the filled part's corner.
        {0, 10, 6, {housing, "..HFFFFFFHHHHH..", "..HFFFFFFHHHHH..", "..HFFFFFFHHHHH..", housing, housing}},
        {Game::kGaugeNoHousing, 10, 6, {none, "...FFFFFF.......", "...FFFFFF.......", "...FFFFFF.......", none, none}},
        {1, 10, 6, {housing, "..HHHHHFFFFFFH..", "..HHHHHFFFFFFH..", "..HHHHHFFFFFFH..", housing, housing}},
        // Flags 2 and 4 tile downwards: one column of tiles, from the top or from the bottom.
        {2, 10, 6, {housing, "..HFFFFHHHHHHH..", "..HFFFFHHHHHHH..", housing, housing, housing}},
        {4, 10, 6, {housing, housing, housing, "..HFFFFHHHHHHH..", "..HFFFFHHHHHHH..", housing}},
        // The box covers the rest from the other end: solid, or shaded over the housing.
        {Game::kGaugeFramedBox, 10, 6,
         {housing, "..HFFFFFFBBBBH..", "..HFFFFFFBBBBH..", "..HFFFFFFBBBBH..", "..HHHHHHHBBBBH..", housing}},
        {Game::kGaugeTranslucentBox, 10, 6,
         {housing, "..HFFFFFFttttH..", "..HFFFFFFttttH..", "..HFFFFFFttttH..", "..HHHHHHHttttH..", housing}},
        {Game::kGaugeFramedBox | 2, 10, 6,
         {housing, "..HFFFFHHHHHHH..", "..HFFFFHHHHHHH..", housing, "..HBBBBBBBBBBH..", housing}},
        {Game::kGaugeFramedBox | 4, 10, 6,
         {housing, "..HBBBBBBBBBBH..", housing, "..HFFFFHHHHHHH..", "..HFFFFHHHHHHH..", housing}},
        {Game::kGaugeTranslucentBox | 2, 10, 6,
         {housing, "..HFFFFHHHHHHH..", "..HFFFFHHHHHHH..", housing, "..HttttttttttH..", housing}},
        {Game::kGaugeTranslucentBox | 4, 10, 6,
         {housing, "..HttttttttttH..", housing, "..HFFFFHHHHHHH..", "..HFFFFHHHHHHH..", housing}},
        {Game::kGaugeFramedBox | 1, 10, 6,
         {housing, "..HBBBBFFFFFFH..", "..HBBBBFFFFFFH..", "..HBBBBFFFFFFH..", "..HBBBBHHHHHHH..", housing}},
        // Flag 8: the strip over the marks' segment, above the box too.
        {8, 10, 6, {housing, "..HFFFFFFSSHHH..", "..HFFFFFFSSHHH..", "..HFFFFFFHHHHH..", housing, housing}},
        {8 | Game::kGaugeFramedBox, 10, 6,
         {housing, "..HFFFFFFSSBBH..", "..HFFFFFFSSBBH..", "..HFFFFFFBBBBH..", "..HHHHHHHBBBBH..", housing}},
        // A value past the scale fills it; no scale, the housing alone.
        {0, 10, 15, {housing, "..HFFFFFFFFFFH..", "..HFFFFFFFFFFH..", "..HFFFFFFFFFFH..", housing, housing}},
        {Game::kGaugeFramedBox | 8, 0, 6, {housing, housing, housing, housing, housing, housing}},
    };
    for (const auto& c : cases) {
        g->setClip(0, 0, kWidth, kHeight);
        g->setColor(0);
        g->fillRect(0, 0, kWidth, kHeight);
        // The blink state is reset for every case so each draws with the same strip state.
        h.s_blinkValue = 1, h.s_blinkTarget = 2, h.s_blinkCount = 0, h.s_blinkLimit = 9, h.s_blinkPeriod = 100;
        Game::drawGauge(g, gauge, 0, 1, 2, 2, 1, 12, 6, 1, 1, c.max, c.value, 0xFF0000, 50 << 14, c.flags);
        // The case's rows 1 to 6 are wrapped in empty rows 0 and 7, which the gauge must never
        // touch.
        std::vector<std::string> expected = {none};
        expected.insert(expected.end(), c.rows.begin(), c.rows.end());
        expected.push_back(none);
        EXPECT_EQ(picture(), expected) << "flags " << c.flags << ", " << c.value << " of " << c.max;
        EXPECT_EQ(g->getClipWidth() * g->getClipHeight(), kWidth * kHeight) << "the clip back to the screen";
    }
}

}  // namespace
