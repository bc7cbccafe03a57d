// The per-frame update of an object by its type: which behaviour it reaches, whether the dispatcher
// steps its animation (one logic step moves the frame clock of an animation by one), in which
// order, and the player's switch that skips one step; the set-up of the character types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/sprite/sprite_instance.h"
#include "framework/core/game_overlay.h"
#include "framework/core/game_timers.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject_statics.h"
#include "tests/game/stepped_sprite.h"
#include "tests/game/world_fixture.h"

namespace {

using namespace mrc;

class UpdateDispatchTest : public test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        root(m_sprite);
        ASpriteInstance::statics.logicStepsThisFrame = 1;
        // Two animations of two frames, each frame shown for five logic steps.
        m_sprite = newSprite(test::steppedFrames(2, 2, 5));
    }
    void TearDown() override {
        ASpriteInstance::statics.logicStepsThisFrame = 0;
        WorldTest::TearDown();
    }
    // An object of the type running animation 0 from its start.
    CObject* animated(ObjectType type, std::map<int32_t, int32_t> values = {}) {
        CObject* o = object(7, type, std::move(values), 80, 40, 24);
        o->m_sprite->setSprite(m_sprite);
        o->m_sprite->setAnim(0);
        return o;
    }
    static bool stepped(CObject* o) { return o->m_sprite->time != 0; }

    ASprite* m_sprite = nullptr;
};

TEST_F(UpdateDispatchTest, EachTypeReachesItsBehaviourAndIsAnimatedOnlyWhereTheTableSays) {
    const struct {
        ObjectType type;
        bool animated;
    } cases[] = {
        // Animated only, among them the neighbours of types with behaviours.
        {ObjectType(2), true},
        {ObjectType::kZoneArea, true},
        {ObjectType(35), true},
        {ObjectType::kParticleEmitter, true},
        {ObjectType(304), true},
        {ObjectType(89), true},
        {ObjectType(299), true},
        {ObjectType(307), true},
        {ObjectType::kNone, true},
        // Behaviours that animate the object themselves, or never.
        {ObjectType::kActor, true},         // the actor animates itself (a hidden one, state 7, does nothing more)
        {ObjectType::kMeter, false},        // the meter's frame follows a percentage
        {ObjectType::kGaugePickup, false},  // a touch trigger animates itself only while enabled
        {ObjectType::kTouchTrigger, false},
        {ObjectType::kInteractZone, false},
        {ObjectType::kAmbushSquad, false},
        {ObjectType::kPlateGroup, false},
        {ObjectType::kFollowerCountTrigger, false},  // records switched off
        {ObjectType::kTileLayer, false},             // a mover at rest (mode 0)
        // Group-counted: animated, then the switch's or the plate's phases (tested with the linked parts).
        {ObjectType::kLever, true},
        {ObjectType::kPressurePlate, true},
        {ObjectType::kPickup, true},      // a pickup waiting for the player animates
        {ObjectType::kShot, false},       // a shot not in flight
        {ObjectType::kThrowable, false},  // a throwable switched off
        {ObjectType::kHitEffect, false},  // plays once only while switched on
        // The character types.
        // (Their behaviours' own effects: TheCharacterBehavioursActOnTheirObjects.)
        {ObjectType::kBoss, true},  // phase 0: only the stretch frame
        {ObjectType::kPlatformPart, true},
        {ObjectType::kRoost, true},
        {ObjectType::kScriptedCharacter, false},
        {ObjectType::kPartController, true},
        {ObjectType::kAnimatedPart, true},
        {ObjectType::kCirclingFlyer, true},  // AI mode 0: only the launch sequence
        {ObjectType::kBarrier, true},        // its barrier mode 0 does nothing
        {ObjectType::kSlotFlyer, true},
        // Timed records.
        {ObjectType::kProp, true},
        {ObjectType::kDoor, true},  // its move onto a linked entry: below
    };
    for (const auto& c : cases) {
        CObject* o = animated(c.type);
        if (c.type == ObjectType::kActor) o->setParam(CObject::PARAM_STATE, 7);
        o->update();
        EXPECT_EQ(stepped(o), c.animated) << c.type;
        EXPECT_EQ(o->m_sprite->time, c.animated ? 1 : 0) << c.type << ": one step a frame, never two";
    }
}

// The small per-type behaviours, seen through what each does to its object: the attached
// emitter (18) moves its effect entry, the delayed trigger (61) arms, the pick-up (301) flies, the
// short-lived visual (302) off screen goes, the hazard (20) follows its path, the area record (34)
// sets the zone value.
TEST_F(UpdateDispatchTest, TheSmallBehavioursReachTheirUpdates) {
    GameTimers::initTimers(0);
    ShortArray* angles = om()->newShortArray(181);
    for (int32_t i = 0; i <= 180; ++i) angles->elements()[i] = static_cast<int16_t>(i == 90 ? 256 : 0);
    Game::mathStatics.angleTable = angles;
    Game::stateStatics.s_frameTime = 10;
    ObjectArray* entries = om()->newObjectArray(kClass_IntArray, 1);
    Game::objects.s_slotRecords = entries;
    entries->elements()[0] = om()->newIntArray(14);
    CObject* emitter =
        animated(ObjectType::kEmitter, {{CObject::PARAM_MODE, 1}, {5, 1}, {7, 0}, {3, 5}, {8, 3 << 14}, {9, 4 << 14}});
    emitter->update();
    EXPECT_EQ(JArray::getInt(static_cast<IntArray*>(JArray::getRef(entries, 0)), 0), 3 << 14);
    EXPECT_EQ(JArray::getInt(static_cast<IntArray*>(JArray::getRef(entries, 0)), 1), 4 << 14);
    CObject* delayed = animated(ObjectType::kDelayedTrigger, {{7, 1}, {CObject::PARAM_SUBSTATE, -1}});
    delayed->update();
    EXPECT_EQ(delayed->param(CObject::PARAM_STATE), 1);
    EXPECT_GE(delayed->param(CObject::PARAM_SUBSTATE), 0) << "its timer";
    CObject* pickup = animated(ObjectType::kHomingPickup, {{0, 1}, {3, 0}, {6, 200 << 14}, {7, 90}});
    pickup->update();
    EXPECT_EQ(pickup->m_sprite->x, (40 << 14) + 200 * 64 * 256 / 1000 * 10);
    CObject* visual = animated(ObjectType::kEffect, {{0, 1}, {1, -1}, {5, -1}});
    visual->m_sprite->x = 5000 << 14;
    visual->update();
    EXPECT_EQ(visual->param(0), 0);
    // The hazard's path step without a path point leaves it in place (followers: the waypoint tests).
    CObject* hazard = animated(ObjectType::kSpikes);
    const int32_t hazardX = hazard->m_sprite->x;
    hazard->update();
    EXPECT_EQ(hazard->m_sprite->x, hazardX);
    EXPECT_TRUE(stepped(hazard));
    Game::objects.s_player = object(1, ObjectType::kPlayer, {}, 60, 40, 24);
    Game::objects.s_zoneValue = 0;
    animated(ObjectType::kArea, {{3, 1}, {4, 10}, {5, 10}, {7, 2}, {11, 6}})->update();
    EXPECT_EQ(Game::objects.s_zoneValue, 6);
    Game::objects.s_player = nullptr;
    Game::mathStatics.angleTable = nullptr;
}

// A live trigger record gets its update with the object's position in pixels: a pressure plate
// clears the frame's count, an exit under the player takes it to the level's end.
TEST_F(UpdateDispatchTest, TriggerRecordsReachTheirUpdate) {
    CObject* plate = animated(ObjectType::kPlateGroup, {{0, 1}, {1, -1}, {8, -1}, {10, 5}});
    plate->update();
    EXPECT_EQ(plate->param(10), 0);
    EXPECT_FALSE(stepped(plate));
    CObject* player = object(1, ObjectType::kPlayer, {}, 60, 70, 40);
    Game::objects.s_player = player;
    Game::overlayStatics.s_gameState = 7;
    // The exit's rectangle (x + 20, y + 10, 20 x 20) at (40, 24) holds the player at (70, 40).
    CObject* exit =
        animated(ObjectType::kExit, {{0, 1}, {4, 2}, {5, 20}, {6, 10}, {7, 20}, {8, 20}, {12, -1}, {14, -1}});
    exit->update();
    EXPECT_EQ(exit->param(1), 1);
    EXPECT_EQ(Game::overlayStatics.s_gameState, 15);
    Game::objects.s_player = nullptr;
}

TEST_F(UpdateDispatchTest, SwitchedOnRecordsAnimateThroughTheirOwnUpdates) {
    CObject* once = animated(ObjectType::kHitEffect, {{0, 1}});
    once->update();
    EXPECT_TRUE(stepped(once)) << "a record playing once, while it plays";
    CObject* trigger = animated(ObjectType::kGaugePickup, {{4, 1}});
    trigger->update();
    EXPECT_TRUE(stepped(trigger)) << "an enabled touch trigger";
    // A platform part keeps its frame in phases 1 and 3 and still runs its behaviour: in phase 1
    // (its following mode) it moves its platform, from point 1 (x 100) toward point 0 (x 0).
    Game::tables.s_rangeEntries = rows({shorts({0, 0, 1}), shorts({100, 0, 1})});
    Game::stateStatics.s_frameTime = 100;
    for (int32_t phase : {0, 1, 2, 3}) {
        CObject* platform = animated(ObjectType::kDoor);
        platform->m_sprite->setPosition(100, 0);
        Game::objects.s_type15Objects = list({platform});
        CObject* part = animated(ObjectType::kPlatformPart, {{CObject::PARAM_SUBSTATE, phase}, {14, 1000}, {16, 10}});
        part->update();
        EXPECT_EQ(stepped(part), phase != 1 && phase != 3) << phase;
        EXPECT_EQ(platform->m_sprite->x >> 14, phase == 1 ? 99 : 100) << phase;
    }
}

TEST_F(UpdateDispatchTest, ATimedRecordWithALinkedEntryMovesThenTicksThenAnimates) {
    Game::stateStatics.s_frameTime = 200;
    // Linked to entry 1 of the type-1 objects (params[22] the index, [23] the list).
    CObject* entry = animated(ObjectType::kProp);
    entry->m_sprite->setPosition(300, 200);
    Game::objects.s_type1Objects = list({nullptr, entry});
    CObject* o = animated(ObjectType::kDoor, {{11, 0}, {22, 1}, {23, 1}, {24, 0}, {25, 100}});
    o->update();
    EXPECT_EQ(o->m_sprite->x, 300 << 14);
    EXPECT_EQ(o->m_sprite->y, 200 << 14);
    EXPECT_EQ(o->param(24), (5 << 14) / 5) << "a fifth of a second of the cycle's five per second";
    EXPECT_TRUE(stepped(o));
}

TEST_F(UpdateDispatchTest, OnePlayerUpdateSkipsItsStepAfterThePlayerCodeSetTheFrame) {
    CObject* player = animated(ObjectType::kPlayer);
    player->update();
    EXPECT_EQ(player->m_sprite->time, 1);
    EXPECT_TRUE(CObject::statics.s_playerAnimArmed);
    CObject::setFrameByPercent(player->m_sprite, 50);  // the player code sets the frame itself
    ASSERT_FALSE(CObject::statics.s_playerAnimArmed);
    player->update();
    EXPECT_EQ(player->m_sprite->time, 1) << "the frame set stays for this update";
    EXPECT_TRUE(CObject::statics.s_playerAnimArmed);
    player->update();
    EXPECT_EQ(player->m_sprite->time, 2) << "and only for this one";
}

TEST_F(UpdateDispatchTest, TheCharacterTablesLeaveOtherTypesAlone) {
    const ObjectType types[] = {
        ObjectType(79),
        ObjectType::kBoss,          // its reset: below
        ObjectType::kPlatformPart,  // its template index: below
        ObjectType::kRoost,
        ObjectType::kScriptedCharacter,  // its pending reset: below
        ObjectType::kPartController,     // its state reset: below
        ObjectType::kAnimatedPart,       // its animation block's state 0 (below)
        ObjectType::kCirclingFlyer,
        ObjectType::kBarrier,    // its footprint, stamped here (tested with the footprints)
        ObjectType::kSlotFlyer,  // params[5] cleared and its first animation restarted (tested with the waypoint
                                 // movers)
        ObjectType(89),
    };
    for (ObjectType type : types) {
        CObject* o = animated(type, {{8, 0}, {9, 0}});
        o->setUpCharacter();
        EXPECT_FALSE(stepped(o)) << type;
    }
    // 81 looks up its template (none: -1), 84 returns to state 0.
    CObject* part = animated(ObjectType::kPlatformPart, {{CObject::PARAM_LINK_ID, 99}, {CObject::PARAM_SUBSTATE, 4}});
    part->setUpCharacter();
    EXPECT_EQ(part->param(CObject::PARAM_LINK_ID), -1);
    EXPECT_EQ(part->param(CObject::PARAM_SUBSTATE), 0);
    CObject* controller = animated(ObjectType::kPartController, {{CObject::PARAM_STATE, 3}});
    controller->setUpCharacter();
    EXPECT_EQ(controller->param(CObject::PARAM_STATE), 0);
    // The set-ups' own effects.
    CObject* boss = animated(ObjectType::kBoss, {{26, 0}, {27, 2}});
    boss->setUpCharacter();
    EXPECT_EQ(boss->param(26), 3) << "both attacks";
    EXPECT_EQ(boss->param(27), -1) << "on no part";
    CObject* scripted = animated(ObjectType::kScriptedCharacter, {{72, 5}});
    scripted->setUpCharacter();
    EXPECT_EQ(scripted->param(72), -1);
    EXPECT_EQ(CObject::statics.s_encounterState, 4);
    CObject* flyer = animated(ObjectType::kCirclingFlyer, {{18, 2}, {27, 0}});
    flyer->setUpCharacter();
    EXPECT_EQ(flyer->param(18), 0);
    EXPECT_EQ(flyer->param(27), 9) << "the restart";
    for (ObjectType type : {ObjectType::kActor, ObjectType(79), ObjectType(89)}) {
        CObject* o = animated(type);
        o->updateCharacter();
        EXPECT_FALSE(stepped(o)) << type;
    }
    // Type 85 takes its animation two past its block and rests (part state 0).
    CObject* animatedPart = animated(ObjectType::kAnimatedPart, {{11, 3}, {12, 6}});
    animatedPart->setUpCharacter();
    EXPECT_EQ((std::vector<int32_t>{animatedPart->param(5), animatedPart->param(12)}), (std::vector<int32_t>{5, 0}));
}

TEST_F(UpdateDispatchTest, TheCharacterBehavioursActOnTheirObjects) {
    Game::stateStatics.s_frameTime = 100;
    GameTimers::initTimers(0);
    GameTimers::updateGameTime();
    // The boss rising from below its ground line: 20 px in 100 ms.
    CObject* boss = animated(ObjectType::kBoss, {{9, 11}, {34, 50}});
    boss->m_sprite->setPosition(40, 80);
    boss->update();
    EXPECT_EQ(boss->m_sprite->y >> 14, 60);
    // The scripted character steps its movers: its step goes from 0 to 1.
    CObject* scripted = animated(ObjectType::kScriptedCharacter, {{71, 1}, {72, -1}});
    scripted->update();
    EXPECT_EQ(scripted->param(70), 1);
    // The part controller without health dies.
    CObject* controller = animated(ObjectType::kPartController, {{14, 1}, {15, 1}, {20, 0}});
    Game::objects.s_templates = list({controller});  // its three parts (all itself) hide
    controller->update();
    EXPECT_EQ(controller->param(14), 2);
    EXPECT_EQ(controller->m_sprite->anim, 58);
    // The animated part's first one-shot ends with its animation (ten steps).
    CObject* part = animated(ObjectType::kAnimatedPart, {{12, 2}, {13, 0}});
    for (int32_t i = 0; i < 10; ++i) part->update();
    EXPECT_EQ(part->param(13), 1);
    // The circling flyer's timed chase ends in a waypoint run after 2000 ms.
    CObject* flyer = animated(ObjectType::kCirclingFlyer, {{18, 2}, {25, -1}, {28, -1}});
    Game::objects.s_templates = list({flyer});
    flyer->setParam(25, GameTimers::timerAlloc());
    clock.advance(2000);
    GameTimers::updateGameTime();
    flyer->update();
    EXPECT_EQ(flyer->param(18), 2) << "the waypoint run, with no slot row, ends at once (AI mode 2)";
    // The slot flyer, switched on, follows its slot's pattern (4: the straight run).
    IntArray* row = om()->newIntArray(3);
    row->elements()[0] = 4;
    CObject::statics.s_slotTriples = rows({row});
    CObject::segments.s_segmentIndex = 0;
    CObject* slot = animated(ObjectType::kSlotFlyer, {{5, 1}, {6, 0}, {22, 1 << 14}, {23, 0}});  // heading right
    Game::stateStatics.s_frameTime = 10;
    CObject::segments.s_segmentTo[0] = 400;
    CObject::segments.s_segmentTo[1] = 24;
    const int32_t x0 = slot->m_sprite->x;
    slot->update();
    EXPECT_GT(slot->m_sprite->x, x0) << "the straight run toward the segment's end";
    CObject::statics.s_slotTriples = nullptr;
    Game::objects.s_templates = nullptr;
}

}  // namespace
