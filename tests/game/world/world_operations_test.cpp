// Action records growing an object's parameters, the prompts' animation target, and the small
// steps on instances and counters.
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/core/directions.h"
#include "framework/core/game_input.h"
#include "framework/sprite/sprite_instance.h"
#include "game/actors/player_statics.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/hud_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/paint_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/particle_statics.h"
#include "game/flow/prompt_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/motion_table_statics.h"
#include "game/world/level_data_statics.h"
#include "game/world/world_operation_statics.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "runtime/core/arrays.h"
#include "runtime/lang/construct.h"
#include "tests/game/world_fixture.h"

namespace mrc::test {
namespace {

using Ints = std::vector<int32_t>;
using Image = javax_microedition_lcdui_Image;
using Graphics = javax_microedition_lcdui_Graphics;

// Animations 0 to count - 1 of two frames, each shown for one logic step.
formats::SpriteData twoFrameAnimations(int32_t count = 4) {
    formats::SpriteData s;
    s.modules.push_back({formats::ModuleKind::Image, 1, 1, 0, 0, 0, {0}, {}});
    s.frames.push_back({{{0, 0, 0, 0}}, {}, {}});
    for (int32_t i = 0; i < count; ++i) s.animations.push_back({{0, 1, 0, 0, 0}, {0, 1, 0, 0, 0}});
    s.palettes = {{0xFF00FF00u}};
    return s;
}

class WorldOperationsTest : public WorldTest {
protected:
    static Ints ints(IntArray* a) { return Ints(a->elements(), a->elements() + a->length); }
    static ByteArray* data(std::initializer_list<int32_t> values) {
        ByteArray* a = om()->newByteArray(static_cast<int32_t>(values.size()));
        int32_t i = 0;
        for (int32_t v : values) a->elements()[i++] = static_cast<int8_t>(v);
        return a;
    }
};

TEST_F(WorldOperationsTest, ActionRecordsGrowTheParametersBy17AndTheirValues) {
    struct Case {
        const char* name;
        std::vector<int32_t> bytes;
        int32_t offset, next, length, code;
        Ints values;  // from the old length + 17
    };
    const Case cases[] = {
        // '4': two values, little-endian and signed.
        {"platform", {9, '4', 2, 0x34, 0x12, 0xFE, 0xFF}, 1, 7, 45 + 17 + 2, '4', {0x1234, -2}},
        // '3': three more slots and [41] = -1.
        {"mover", {'3', 1, 5, 0}, 0, 4, 45 + 17 + 1 + 3, '3', {5, 0, 0, 0}},
        {"no values", {'4', 0}, 0, 2, 45 + 17, '4', {}},
        {"other code", {'5', 1, 5, 0}, 0, 0, 45 + 17, 0, {}},
        {"past the data", {'4', 3, 1, 0}, 0, 0, 45 + 17, 0, {}},  // 3 values announced, 1 there
        {"offset at the end", {'4'}, 0, 0, 45 + 17, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CObject* o = object(1, ObjectType::kTileLayer, {{0, 11}, {15, 52}, {20, 7}, {41, 3}, {44, 99}}, 45);
        ByteArray* bytes = om()->newByteArray(static_cast<int32_t>(c.bytes.size()));
        for (std::size_t i = 0; i < c.bytes.size(); ++i) bytes->elements()[i] = static_cast<int8_t>(c.bytes[i]);
        EXPECT_EQ(CObject::parseActionData(o, 6, bytes, c.offset), c.next);
        ASSERT_EQ(o->m_params->length, c.length);
        EXPECT_EQ(o->param(0), 11);   // kept
        EXPECT_EQ(o->param(44), 99);  // kept
        EXPECT_EQ(o->param(15), c.code);
        EXPECT_EQ(o->param(20), 6);
        EXPECT_EQ(o->param(22), 0);
        EXPECT_EQ(o->param(25), -1);
        EXPECT_EQ(o->param(30), 0);
        EXPECT_EQ(o->param(41), c.code == '3' ? -1 : 3);
        const Ints all = ints(o->m_params);
        EXPECT_EQ(Ints(all.begin() + 45 + 17, all.end()), c.values);
    }
    // No data at all: 17 more, no record.
    CObject* o = object(2, ObjectType::kTileLayer, {}, 15);
    EXPECT_EQ(CObject::parseActionData(o, 3, nullptr, 4), 4);
    EXPECT_EQ(o->m_params->length, 32);
}

TEST_F(WorldOperationsTest, ThePromptsAnimationTargetPlaysAnimationThreeOnInstanceSix) {
    Game::stateStatics.hudInstances = om()->newObjectArray(kClass_CObject, Game::kInstanceSlots);
    auto* instance = mrc::newConstructed<ASpriteInstance>(newSprite(twoFrameAnimations()), 0, 0,
                                                          static_cast<ASpriteInstance*>(nullptr));
    Game::stateStatics.hudInstances->elements()[6] = instance;
    instance->setAnim(1);
    ASpriteInstance::statics.logicStepsThisFrame = 1;
    // No target: nothing plays.
    Game::setPlayerAnimState();
    EXPECT_EQ(instance->anim, 1);
    EXPECT_EQ(instance->aframe, 0);

    CObject* player = object(1, ObjectType::kPlayer, {{6, 40}});
    CObject* a = object(2, ObjectType::kProp, {{4, 40}});
    CObject* b = object(3, ObjectType::kPropCopy, {{4, 41}});
    Game::objects.s_player = player;
    Game::objects.s_type1Objects = list({a, b});
    Game::objects.s_selectedObject = b;
    struct Case {
        int32_t id, index;
        CObject* target;
    };
    for (const Case& c : {Case{-1, 5, b}, Case{7, 1, b}, Case{7, 0, a}, Case{40, -1, player}, Case{41, -1, b},
                          Case{42, -1, nullptr}, Case{7, 2, nullptr}}) {
        instance->setAnim(0);
        Game::setPlayerAnimTarget(c.id, c.index);
        EXPECT_EQ(Game::worldOperations.s_animTarget, c.target) << c.id << " " << c.index;
        EXPECT_EQ(instance->anim, c.target == nullptr ? 0 : 3) << c.id << " " << c.index;
    }
    // Without the player's id the first type-1/3 object of that id is taken.
    player->setParam(6, 0);
    Game::setPlayerAnimTarget(40, -1);
    EXPECT_EQ(Game::worldOperations.s_animTarget, a);

    // A set target: animation 3 starts once, then advances frame by frame.
    instance->setAnim(2);
    Game::setPlayerAnimState();
    EXPECT_EQ(instance->anim, 3);
    EXPECT_EQ(instance->aframe, 0);
    Game::setPlayerAnimState();
    EXPECT_EQ(instance->aframe, 1);
    // The prompts drive it while they wait.
    Game::initTimers(0);
    Game::waitForConfirm(false);
    EXPECT_EQ(instance->anim, 3);
    EXPECT_EQ(instance->aframe, 0);  // two frames: back to the first
}

TEST_F(WorldOperationsTest, InstancesScrollFivePixelsInPlayModeZeroAndSerialsCount) {
    CObject* o = object(1, ObjectType::kActor, {}, 50, 10, 100);
    Game::scrollRight(o->m_sprite);
    EXPECT_EQ(o->m_sprite->y, 105 << 14);
    Game::scrollLeft(o->m_sprite);
    Game::scrollLeft(o->m_sprite);
    EXPECT_EQ(o->m_sprite->y, 95 << 14);
    Game::stateStatics.s_playMode = PlayMode::kSideView;
    Game::scrollRight(o->m_sprite);
    EXPECT_EQ(o->m_sprite->y, 95 << 14);
    Game::stateStatics.s_playMode = PlayMode::kTopView;
    Game::scrollRight(nullptr);

    Game::worldOperations.s_serial = 41;
    EXPECT_EQ(Game::nextSerial(), 41);
    EXPECT_EQ(Game::nextSerial(), 42);
    EXPECT_EQ(Game::worldOperations.s_serial, 43);
}

// The framed box's fade: phase 0 grows it by 20 per logic step up to the text's extent, phase 1
// waits for a tap on the screen, phase 2 shrinks it and reports the end.
TEST_F(WorldOperationsTest, TheBoxFadeGrowsHoldsUntilATapOnTheScreenAndShrinks) {
    PromptStatics& p = Game::prompts;
    int32_t& phase = Game::layouts.s_promptState;
    GameInput::Statics& in = Game::inputStatics;
    Game::stateStatics.dialogExtent = 50;
    ASpriteInstance::statics.logicStepsThisFrame = 1;
    constexpr int32_t kPaged = 2, kWhole = 4, kReveal = 8;
    struct Case {
        const char* name;
        int32_t phase, value, steps, x, y;
        bool pressed, armed;
        int32_t flags;
        bool done;
        int32_t phaseAfter, valueAfter;
        bool armedAfter;
        int32_t ticks, flagsAfter;
    };
    const Case cases[] = {
        {"grows", 0, -22, 1, 400, 240, true, false, 0, false, 0, -2, false, 0, 0},
        {"two steps", 0, 0, 2, -1000, -1000, true, false, 0, false, 0, 40, false, 0, 0},
        {"reaches the extent", 0, 40, 1, 400, 240, true, false, 0, false, 1, 50, false, 0, 0},
        {"no tap", 1, 50, 1, -1000, -1000, true, false, 0, false, 1, 50, false, 0, 0},
        {"tap right of the screen", 1, 50, 1, 800, 240, true, false, 0, false, 1, 50, false, 0, 0},
        {"tap below the screen", 1, 50, 1, 10, 480, true, false, 0, false, 1, 50, false, 0, 0},
        {"tap: closes", 1, 50, 1, 0, 479, true, false, 0, false, 2, 50, false, 0, 0},
        {"tap on a box opened whole", 1, 50, 1, 799, 0, true, false, kWhole, true, 1, 50, false, 0, kWhole},
        {"paged, first tap arms", 1, 50, 1, 400, 240, true, false, kPaged, false, 1, 50, true, 0, kPaged},
        {"paged and armed", 1, 50, 1, 400, 240, true, true, kPaged, false, 2, 50, true, 0, kPaged},
        {"page still revealing", 1, 50, 1, 400, 240, false, true, kPaged, false, 1, 50, true, 1, kPaged | kReveal},
        {"shrinks", 2, 50, 1, 400, 240, true, false, 0, false, 2, 30, false, 0, 0},
        {"closed", 2, 20, 1, -1000, -1000, true, false, 0, true, 2, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        phase = c.phase;
        p.s_promptBoxHeight = c.value;
        p.s_promptPressed = c.pressed;
        p.s_promptArmed = c.armed;
        p.s_promptFlags = c.flags;
        p.s_promptPressFrames = 0;
        in.pointerPressX = c.x;
        in.pointerPressY = c.y;
        in.keyLockFrames = 0;
        ASpriteInstance::statics.logicStepsThisFrame = c.steps;
        EXPECT_EQ(Game::updateProgressFade(), c.done);
        EXPECT_EQ(phase, c.phaseAfter);
        EXPECT_EQ(p.s_promptBoxHeight, c.valueAfter);
        EXPECT_EQ(p.s_promptArmed, c.armedAfter);
        EXPECT_EQ(p.s_promptPressFrames, c.ticks);
        EXPECT_EQ(p.s_promptFlags, c.flagsAfter);
        EXPECT_EQ(in.keyLockFrames.load(), (c.flags & kWhole) != 0 ? 1 : 0) << "keys reset for a box opened whole";
    }
    // Opening a box disarms it.
    p.s_promptArmed = true;
    Game::layoutMenuItems(0, 0, 0, 400, 240, -1, true, false, 110, 0);
    EXPECT_FALSE(p.s_promptArmed);
}

// The fade overlay: the whole screen shaded, then two boxes in the fade mode's colour hanging
// from the screen's top, centred on the player, down to the player's y + [1] - [3].
TEST_F(WorldOperationsTest, TheFadeOverlayShadesTheScreenAndColoursTwoBoxesAboveThePlayer) {
    Game::createOverlayBuffer();
    Image* image = Image::createBlankImage(800, 480);
    Graphics* g = image->getGraphics();
    auto pixel = [image](int32_t x, int32_t y) {
        IntArray* one = om()->newIntArray(1);
        image->getRGB(one, 0, 1, x, y, 1, 1);
        return uint32_t(one->elements()[0]) & 0xFFFFFFu;
    };
    // Grey within the screen's 5-6-5 precision.
    auto grey = [](uint32_t c) {
        const int32_t r = int32_t(c >> 16), gr = int32_t((c >> 8) & 0xFF), b = int32_t(c & 0xFF);
        return std::abs(r - gr) < 8 && std::abs(r - b) < 8;
    };
    Game::objects.s_player = object(1, ObjectType::kPlayer, {}, 50, 300, 200);
    GameMath::mathStatics.s_cameraX = 100 << 14;
    GameMath::mathStatics.s_cameraY = 50 << 14;
    int32_t* box = Game::worldOperations.s_fadeBox;
    box[0] = 100, box[1] = 20, box[2] = 40, box[3] = 10;  // down to screen y 150 + 10
    struct Case {
        int32_t mode;
        uint32_t colour;
    };
    for (const Case& c : {Case{0, 0xA7E89C}, Case{1, 0x9CD5E8}, Case{2, 0xFFFFFF}, Case{-1, 0xFFFFFF}}) {
        SCOPED_TRACE(c.mode);
        g->setClip(0, 0, 800, 480);
        g->setColor(0xFFFFFF);
        g->fillRect(0, 0, 800, 480);
        Game::hudStatics.s_overlayAnimPhase = c.mode;
        Game::paintFadeOverlay(g);
        const uint32_t shade = pixel(10, 10);
        EXPECT_TRUE(grey(shade)) << std::hex << shade;
        EXPECT_LT(shade & 0xFF, 0xC0u) << "shaded";
        EXPECT_EQ(pixel(799, 479), shade);
        EXPECT_EQ(pixel(200, 161), shade) << "below the boxes";
        EXPECT_EQ(pixel(149, 100), shade) << "left of the wide box";
        EXPECT_EQ(pixel(250, 100), shade) << "right of it";
        const uint32_t wide = pixel(160, 100), both = pixel(200, 0);
        EXPECT_NE(wide, shade);
        EXPECT_NE(both, wide) << "the narrow box over the wide one";
        EXPECT_EQ(pixel(200, 159), both);
        EXPECT_EQ(grey(wide), grey(c.colour)) << std::hex << wide;
    }
}

// Two ambient instances of sprite 24, stopped; those playing advance until they end.
TEST_F(WorldOperationsTest, TheAmbientOverlaysAdvanceUntilTheirAnimationEnds) {
    GameObjectStatics& g = Game::objects;
    g.s_variantFlag = true;
    Game::createOverlayAnims();
    EXPECT_TRUE(isNull(g.s_randomParticles)) << "overlays off";
    g.s_variantFlag = false;
    Game::stateStatics.s_sprites = om()->newObjectArray(kClass_CObject, 25);
    Game::stateStatics.s_sprites->elements()[24] = newSprite(twoFrameAnimations(11));  // the refill's 7-10
    g.s_randomParticleCount = 5;
    Game::createOverlayAnims();
    ASSERT_FALSE(isNull(g.s_randomParticles));
    ASSERT_EQ(g.s_randomParticles->length, 2);
    EXPECT_EQ(g.s_randomParticleCount, 0);
    auto at = [&](int32_t k) { return static_cast<ASpriteInstance*>(g.s_randomParticles->elements()[k]); };
    for (int32_t k : {0, 1}) {
        EXPECT_EQ(at(k)->anim, -1);
        EXPECT_EQ(at(k)->sprite, Game::spriteSlot(24));
    }
    // The refill starts both; each is stopped on its last frame once its two frames have played
    // (a wrap ends an animation too).
    ASpriteInstance::statics.logicStepsThisFrame = 1;
    Game::emitRandomParticles();
    ASSERT_EQ(g.s_randomParticleCount, 2);
    at(0)->setAnimLoop(1, 0);
    Game::updateOverlayAnims();
    for (int32_t k : {0, 1}) {
        EXPECT_GE(at(k)->anim, 0) << k;
        EXPECT_EQ(at(k)->aframe, 1) << k << " advanced";
    }
    EXPECT_EQ(g.s_randomParticleCount, 2);
    Game::updateOverlayAnims();
    for (int32_t k : {0, 1}) {
        EXPECT_EQ(at(k)->anim, -1) << k << " ended: stopped";
        EXPECT_EQ(at(k)->aframe, 1) << k << " on its last frame";
    }
    EXPECT_EQ(g.s_randomParticleCount, 0);
    at(1)->setAnim(2);
    const int32_t frame = at(1)->aframe;
    // Overlays off, or none counted as playing: nothing advances.
    for (bool off : {true, false}) {
        g.s_variantFlag = off;
        g.s_randomParticleCount = off ? 1 : 0;
        Game::updateOverlayAnims();
        EXPECT_EQ(at(1)->aframe, frame);
    }
}

TEST_F(WorldOperationsTest, AFiredWatchedObjectRaisesTheAllTriggeredFlag) {
    struct Case {
        const char* name;
        int32_t p0, p1, p6;
        int32_t seen;
    };
    for (const Case& c : {Case{"fired", 1, -1, 16 | 1, 1}, Case{"not enabled", 0, -1, 16, 0},
                          Case{"counting", 1, 0, 16, 0}, Case{"not watched", 1, -1, 8, 0}}) {
        SCOPED_TRACE(c.name);
        Game::worldOperations.s_alertSeen = 0;
        Game::objects.s_effectPool = list({object(1, ObjectType::kEffect, {{0, 0}, {1, 0}}),
                                           object(2, ObjectType::kEffect, {{0, c.p0}, {1, c.p1}, {6, c.p6}}), nullptr});
        Game::checkAllTriggered();
        EXPECT_EQ(Game::worldOperations.s_alertSeen, c.seen);
    }
    Game::objects.s_effectPool = nullptr;
    Game::checkAllTriggered();
}

TEST_F(WorldOperationsTest, ItemBitsSetTheirKeyFlags) {
    struct Case {
        int32_t bit, flags;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 2 | 0x2000}, Case{6, 64}, Case{7, 0x400}, Case{8, 0x800},
                          Case{9, 0x1000}, Case{10, 0}, Case{-1, 0}}) {
        Game::objects.s_playerFlags = 0x10000;
        Game::setKeyFlags(c.bit);
        EXPECT_EQ(Game::objects.s_playerFlags, 0x10000 | c.flags) << c.bit;
    }
}

// Mode 0 clears the object's sound entry and takes the value, mode 1 stops its emitter (its active
// time and its particles end) and zeroes the value; the link always ends.
TEST_F(WorldOperationsTest, ALinkStateClearsTheSoundEntryOrStopsTheEmitter) {
    struct Case {
        const char* name;
        int32_t mode, entry, value;
        int32_t p5, entryField, particleLife;
    };
    const Case cases[] = {
        {"sound entry", 0, 1, 9, 9, 0, 70},
        {"no sound entry", 0, -1, 9, 9, 5, 70},
        {"emitter", 1, 1, 9, 0, 0, -1},
        {"no emitter", 1, -1, 9, 0, 5, 70},
        {"other mode", 2, 1, 9, 4, 5, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IntArray* records[2] = {params(14, {{3, 5}}), params(14, {{3, 5}})};
        ObjectArray* table = om()->newObjectArray(kClass_IntArray, 2);
        for (int32_t i = 0; i < 2; ++i) table->elements()[i] = records[i];
        Game::objects.s_slotRecords = table;
        // One live particle for each emitter.
        Game::particles.s_particles = om()->newObjectArray(kClass_IntArray, 2 * Game::kParticleSlots);
        for (int32_t i = 0; i < 2 * Game::kParticleSlots; ++i)
            Game::particles.s_particles->elements()[i] = params(10, {{6, i % Game::kParticleSlots == 0 ? 70 : -1}});
        auto life = [](int32_t i) { return static_cast<IntArray*>(Game::particles.s_particles->elements()[i])->elements()[6]; };
        CObject* o = object(1, ObjectType::kTouchTrigger, {{5, 4}, {7, c.entry}});
        CObject::setLinkState(o, c.mode, c.value);
        EXPECT_EQ(o->param(5), c.p5);
        EXPECT_EQ(o->param(7), -1);
        EXPECT_EQ(records[1]->elements()[3], c.entryField);
        EXPECT_EQ(records[0]->elements()[3], 5);
        EXPECT_EQ(life(Game::kParticleSlots), c.particleLife);
        EXPECT_EQ(life(0), 70);
    }
    CObject::setLinkState(nullptr, 0, 1);
}


// The block moved in the grab lies against the side of the player's box (x - 10, y - 20, 30 x 40)
// that it moves toward: pushing (5) the way the player goes, pulling (7) the opposite way; a block
// of 2 x 3 cells.
TEST_F(WorldOperationsTest, TheMovedBlockLiesAgainstTheSideOfThePlayersBox) {
    CObject* player = object(1, ObjectType::kPlayer, {}, 20, 200, 300);
    const struct {
        int32_t state, dir, x, y;
    } cases[] = {
        {5, kDirRight, 200 - 10 + 30, 500}, {5, kDirLeft, 200 - 64 - 10, 500},
        {5, kDirDown, 600, 300 - 20 + 40},  {5, kDirUp, 600, 300 - 96 - 20},
        {7, kDirLeft, 200 - 10 + 30, 500},  {7, kDirUp, 600, 300 - 20 + 40},
        {6, kDirRight, 600, 500},           {5, 0x1418, 600, 500},  // another sub-state, a diagonal
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " " << c.dir);
        CObject* block = object(2, ObjectType::kLinkedPart, {{2, 2}, {3, 3}}, 20, 600, 500);
        CObject::statics.s_grabbedBlock = block;
        Game::placeMovedObjectBesidePlayer(player, 10, 20, 30, 40, c.state, c.dir);
        EXPECT_EQ(block->m_sprite->x, c.x << 14);
        EXPECT_EQ(block->m_sprite->y, c.y << 14);
    }
    CObject::statics.s_grabbedBlock = nullptr;
    Game::placeMovedObjectBesidePlayer(player, 10, 20, 30, 40, 5, kDirRight);  // no block: nothing
}

TEST_F(WorldOperationsTest, ThePlayersMotionResetKeepsTheFacing) {
    CObject::Statics& s = CObject::statics;
    s.s_inputDirection = kDirLeft;
    s.s_stepSpeed = 5 << 14;
    s.s_stepExtra = 7;
    s.s_stepIndex = 2;
    Game::playerStatics.s_savedFacing = kDirDown;
    Game::resetPlayerMotion();
    EXPECT_EQ(Game::playerStatics.s_savedFacing, kDirLeft);
    EXPECT_EQ(s.s_stepSpeed, 0);
    EXPECT_EQ(s.s_stepExtra, 0);
    EXPECT_EQ(s.s_stepIndex, 0);
    EXPECT_EQ(s.s_inputDirection, kDirLeft);
}

// The tracking table of a side-view camera rectangle (a, b, c, d) = (100, 200, 300, 64): shown; its
// kind, top and rows; the near offset and far scales for kind 0 (the rows measured from the
// target line and the selected item's anchor unless tracking is off), the far offset for kind 1.
// A table already busy (element 10) is only shown.
TEST_F(WorldOperationsTest, TheViewTrackingTableIsSetUpByKind) {
    Game::objects.s_currentItem = 1;
    Game::motionTables.s_itemOffsets = rows({shorts({0, 0}), shorts({5, -30})});
    const struct {
        int32_t mode, noTrack, busy;
        Ints expected;  // elements 0-11
    } cases[] = {
        {0, 0, 0, {400 << 14, 200, -30 + 400 - 240 - 200 + 480, 50 << 14, 0, 2456125, 2456125, 0, 0, 1, 0, 0}},
        {0, 1, 0, {400 << 14, 200, 64, 50 << 14, 0, 2456125, 2456125, 0, 0, 1, 0, 0}},
        {1, 0, 0, {400 << 14, 200, 64, 100 << 14, 0, 0, 0, 0, 0, 1, 0, 1}},
        {0, 0, 1, {400 << 14, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.noTrack << " " << c.busy);
        IntArray* t = params(17, {{0, 400 << 14}, {10, c.busy}});
        Game::paintStatics.s_sceneEffect = t;
        Game::setUpViewTracking(c.mode, c.noTrack, 100, 200, 300, 64);
        EXPECT_EQ(Ints(t->elements(), t->elements() + 12), c.expected);
    }
    Game::paintStatics.s_sceneEffect = params(5);
    Game::setUpViewTracking(0, 0, 100, 200, 300, 64);  // a short table: nothing
    EXPECT_EQ(ints(Game::paintStatics.s_sceneEffect), Ints(5, 0));
}

// The attack outline: record `entry` of the selected item placed beside the object for the facing
// (here right: x + a0, y + a1, length x breadth), and the red square on the item's anchor; both
// relative to the camera.
TEST_F(WorldOperationsTest, TheAttackOutlineShowsTheRecordAndTheAnchor) {
    Image* image = Image::createBlankImage(200, 200);
    Graphics* g = image->getGraphics();
    Game::objects.s_currentItem = 0;
    Game::motionTables.s_itemOffsets = rows({shorts({10, -20})});
    Game::levelData.s_attackRecords = rows({rows({shorts({30, -5, 40, 12})})});
    CObject::statics.s_inputDirection = kDirRight;
    CObject* o = object(1, ObjectType::kPlayer, {}, 20, 150, 160);
    // The colour at a pixel, to the screen's 5-6-5 precision.
    auto pixel = [image](int32_t x, int32_t y) {
        IntArray* one = om()->newIntArray(1);
        image->getRGB(one, 0, 1, x, y, 1, 1);
        return int32_t(uint32_t(one->elements()[0]) & 0xF8FCF8u);
    };
    g->setColor(0);
    g->fillRect(0, 0, 200, 200);
    Game::paintScriptText(g, 100, 100, o, 0, 0x00FF00, false);
    // The record's box from (150 + 30 - 100, 160 - 5 - 100) = (80, 55), 40 x 12.
    EXPECT_EQ(pixel(100, 55), 0x00FC00) << "its top";
    EXPECT_EQ(pixel(80, 61), 0x00FC00) << "its left";
    EXPECT_EQ(pixel(100, 60), 0) << "an outline only";
    EXPECT_EQ(pixel(60, 8), 0) << "no marker";
    g->setColor(0);
    g->fillRect(0, 0, 200, 200);
    Game::paintScriptText(g, 100, 100, o, -1, 0x00FF00, true);
    // The anchor (150 + 10 - 100, 160 - 20 - 100) = (60, 40): the square from (28, 8), 64 wide.
    EXPECT_EQ(pixel(60, 8), 0xF80000) << "its top";
    EXPECT_EQ(pixel(28, 40), 0xF80000) << "its left";
    EXPECT_EQ(pixel(100, 55), 0) << "no record";
    Game::paintScriptText(g, 100, 100, o, 3, 0x00FF00, false);  // no such record: nothing
    Game::paintScriptText(nullptr, 0, 0, o, 0, 0, true);
}

// A full release drops the parts' grids and tables; a retry keeps them and clears the objects'
// marks (0x418) in every grid.
TEST_F(WorldOperationsTest, TheLevelsPartsAreDroppedOrOnlyUnmarked) {
    auto grid = [](int16_t v) {
        ObjectArray* g = om()->newObjectArray(kClass_ShortArray, 2);
        for (int32_t c = 0; c < 2; ++c) {
            ShortArray* column = om()->newShortArray(2);
            column->elements()[0] = v;
            column->elements()[1] = int16_t(v | 0x8);
            g->elements()[c] = column;
        }
        return g;
    };
    ObjectArray* parts = om()->newObjectArray(kClass_ObjectArray, 3);
    parts->elements()[0] = grid(0x41F);
    parts->elements()[2] = grid(0x7000);
    Game::grids.s_layerGrids = parts;
    CObject::statics.s_layerMaps = rows({});
    Game::releaseLevelPart(false);
    auto cell = [&](int32_t part, int32_t c, int32_t r) {
        auto* g = static_cast<ObjectArray*>(parts->elements()[part]);
        return int32_t(static_cast<ShortArray*>(g->elements()[c])->elements()[r]);
    };
    EXPECT_EQ(cell(0, 0, 0), 0x7);
    EXPECT_EQ(cell(0, 1, 1), 0x7);
    EXPECT_EQ(cell(2, 0, 1), 0x7000);
    EXPECT_EQ(Game::grids.s_layerGrids, parts);
    EXPECT_NE(CObject::statics.s_layerMaps, nullptr);
    Game::releaseLevelPart(true);
    EXPECT_EQ(Game::grids.s_layerGrids, nullptr);
    EXPECT_EQ(CObject::statics.s_layerMaps, nullptr);
    Game::releaseLevelPart(false);  // nothing left: nothing
}

}  // namespace
}  // namespace mrc::test
