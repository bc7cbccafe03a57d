// Object operations over a level: placing around target links and footprints, the scene effect's
// target line, steering on a hit, pick-ups, the meter, the progress step, the event script's
// reset and the pending interaction; and the full modifier table's trace.
#include <gtest/gtest.h>

#include "framework/core/game_math.h"
#include "framework/core/game_timers.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/object_operation_statics.h"
#include "game/flow/paint_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/level_setup_statics.h"
#include "game/objects/object_fields.h"
#include "game/world/cinematic_statics.h"
#include "host/core/log_sinks.h"
#include "tests/game/cell_grid_fixture.h"
#include "tests/game/game_fixture.h"
#include "tests/game/stepped_sprite.h"
#include "tests/runtime/io/captured_out.h"

namespace mrc::test {
namespace {

class ObjectSteeringTest : public CellGridTest {
protected:
    void SetUp() override {
        CellGridTest::SetUp();
        Game::initObjectOperations();
    }
    static int32_t line() { return JArray::getInt(Game::paintStatics.s_sceneEffect, 0); }
};

TEST_F(ObjectSteeringTest, PlacingMovesTargetMarksAndFootprintsAlongWithTheObject) {
    packedKinds({{{30, -8}, {31, 40}, {32, 20}}});
    using Cells = std::vector<std::pair<int32_t, int32_t>>;
    const struct {
        ObjectType type;
        int32_t bits;
        Cells before, after;
    } cases[] = {
        // One-cell marks: cell (6, 4) moves to (9, 7).
        {ObjectType::kLinkedPart, 0x0008, {{6, 4}}, {{9, 7}}},
        {ObjectType::kDoor, 0x0008, {{6, 4}}, {{9, 7}}},
        // Type-5 footprints: 180..219 x 132..151 moves to 280..319 x 232..251.
        {ObjectType::kActor, 0x0010, {{5, 4}, {6, 4}}, {{8, 7}, {9, 7}}},
        {ObjectType(7), 0x0018, {}, {}},
    };
    for (const auto& c : cases) {
        standardLevel();
        CObject* o = object(1, c.type, {{44, -1}, {2, 1}, {3, 1}}, 50, 200, 150);
        if (c.type == ObjectType::kActor) Game::markObjectFootprint(o, 0);
        else if (c.type != ObjectType(7)) Game::selectTarget(o, 0);
        EXPECT_EQ(cellsWith(Game::grids.s_levelGrid, c.bits), c.before) << "type " << c.type;
        Game::placeObject(o, 300 << 14, 250 << 14);
        EXPECT_EQ(cellsWith(Game::grids.s_levelGrid, c.bits), c.after) << "type " << c.type;
        EXPECT_EQ(o->m_sprite->x, 300 << 14) << "type " << c.type;
        EXPECT_EQ(o->m_sprite->y, 250 << 14) << "type " << c.type;
    }
}

TEST_F(ObjectSteeringTest, TargetLineByModeAndAxis) {
    CObject* player = placePlayer(100, 200);  // cell (3, 6)
    player->setParam(7, 3);
    player->setParam(9, 2);
    // Up from the player's row to the first cell with a bit of 0x69A: row 2.
    useLevel(levelWith({{3, 2}}));
    Game::trackObject(0, true, 0, 0, false);
    EXPECT_EQ(line(), (32 * 2 + 32 * 2) << 14);
    // Nothing above: the walk ends at row -1.
    useLevel(empty());
    Game::trackObject(0, true, 0, 0, false);
    EXPECT_EQ(line(), (-32 + 64) << 14);
    // Inside a room the rows count from the room's top (the room's cells carry no bit of the mask).
    standardLevel();
    player->m_sprite->x = 140 << 14;
    player->m_sprite->y = 150 << 14;
    Game::setCurrentRoom(layer);
    Game::trackObject(0, true, 0, 0, false);
    EXPECT_EQ(line(), (kLayerY - 32 + 64) << 14);
    Game::setCurrentRoom(nullptr);

    Game::trackObject(0, false, 40, 1000, false);
    EXPECT_EQ(line(), (40 + 16 * 3 + 1) << 14);
    Game::trackObject(1, true, 40, 7, false);
    EXPECT_EQ(line(), (40 + 7) << 14);
    Game::trackObject(2, false, 40, 7, false);
    EXPECT_EQ(line(), (40 + 32 * 2 + 7) << 14);
}

TEST_F(ObjectSteeringTest, AHitSteersByTheFlagsAndStepsAtTheKindsSpeed) {
    packedKinds({{{20, 1000}}});
    ASpriteInstance::statics.logicStepsThisFrame = 1;
    Game::stateStatics.s_frameTime = 100;
    // Along x only: the direction from params[40]'s branch, y velocity 0.
    CObject* a = object(1, ObjectType(7), {{3, 0}, {40, 1}}, 50, 100, 100);
    Game::hitObject(a, 50 << 14, 300 << 14, 0);
    EXPECT_EQ(a->param(19), -(1 << 14));
    EXPECT_EQ(a->param(20), 0);
    // Flags bit 0 turns it away from the point.
    CObject* b = object(2, ObjectType(7), {{3, 0}, {40, 1}}, 50, 100, 100);
    Game::hitObject(b, 50 << 14, 300 << 14, 1);
    EXPECT_EQ(b->param(19), 1 << 14);
    // Otherwise towards the point on both axes, then a step along the velocity.
    CObject* c = object(3, ObjectType(7), {{3, 0}}, 50, 100, 100);
    Game::hitObject(c, 100 << 14, 300 << 14, 0);
    EXPECT_EQ(c->param(19), 0);
    EXPECT_GT(c->param(20), 0);
    EXPECT_GT(c->m_sprite->y, 100 << 14);
    CObject* d = object(4, ObjectType(7), {{3, 0}}, 50, 100, 100);
    Game::hitObject(d, 100 << 14, 300 << 14, 1);
    EXPECT_LT(d->param(20), 0) << "the flags, not a speed, reach the steering";
}

TEST_F(ObjectSteeringTest, ClearingAHitDropsTheTargetOrOrbits) {
    CObject* a = object(1, ObjectType(7), {{40, 1}, {22, 5}, {23, 6}}, 50, 100, 100);
    Game::clearHit(a, 1, 2, 0, 0);
    EXPECT_EQ(a->param(22), -1);
    EXPECT_EQ(a->param(23), -1);
    CObject* b = object(2, ObjectType(7), {{27, 10}}, 50, 100, 100);
    Game::clearHit(b, 300 << 14, 200 << 14, 100, 4);
    EXPECT_EQ(b->param(22), 300 << 14) << "the orbit takes the new centre";
    EXPECT_EQ(b->param(23), 200 << 14);
}

TEST_F(ObjectSteeringTest, APickupCountsAnimatesAndFillsTheGauges) {
    CObject* player = placePlayer(100, 100);
    ShortArray* record = om()->newShortArray(16);
    record->elements()[3] = 4;
    record->elements()[9] = 1;
    record->elements()[10] = 0;
    record->elements()[11] = 2;
    record->elements()[14] = 6;
    Game::levelSetup.s_typeRecords = om()->newObjectArray(kClass_ShortArray, 2);
    Game::levelSetup.s_typeRecords->elements()[1] = record;
    CObject* pickup = object(5, ObjectType::kGaugePickup, {{2, 1}, {3, 9}}, 50, 100, 100);
    player->setParam(17, 100 << 14);  // the maxima of gauges 0 and 2
    player->setParam(18, 100 << 14);
    Game::collectPickup(pickup);
    EXPECT_EQ(record->elements()[14], 7);
    EXPECT_EQ(pickup->m_sprite->anim, 5);
    EXPECT_EQ(pickup->param(3), -1);
    EXPECT_EQ(pickup->param(10), 1);
    EXPECT_EQ(Game::operations.s_lastPickup, pickup);
    EXPECT_EQ(player->param(13), 1 << 14) << "gauge 0";
    EXPECT_EQ(player->param(15), 2 << 14) << "gauge 2";

    // Without a record it is still taken, with nothing to add.
    CObject* bare = object(6, ObjectType::kGaugePickup, {{2, -1}, {3, 9}}, 50, 100, 100);
    Game::collectPickup(bare);
    EXPECT_EQ(bare->param(3), -1);
    EXPECT_EQ(bare->param(10), 1);
    EXPECT_EQ(Game::operations.s_lastPickup, bare);
}

TEST_F(ObjectSteeringTest, TheProgressStepWandersEverySevenThirds) {
    CObject* o = object(1, ObjectType(7), {}, 50, 0, 0);
    Game::objects.s_projectiles = nullptr;  // the launches find no slot: only the wander's own draw
    GameMath::mathStatics.s_randomSeed = 11;
    for (int32_t distance : {3, 21, 24, 45}) {
        o->setParam(14, distance << 14);
        CObject::updateProgressStep(o);
    }
    EXPECT_EQ(Game::operations.s_progressStep, 15);
    EXPECT_EQ(Game::operations.s_lastProgressStep, 15);
    uint32_t seed = 11;
    for (int32_t i = 0; i < 2; ++i) seed = seed * 1664525u + 1013904223u;
    EXPECT_EQ(static_cast<uint32_t>(GameMath::mathStatics.s_randomSeed), seed) << "a wander at steps 7 and 15";
}

TEST_F(ObjectSteeringTest, ResettingTheScriptFreesItsTimerAndSelection) {
    Game::initTimers(0);
    LayoutStatics& l = Game::layouts;
    l.s_scriptTimer = Game::timerAlloc();
    l.s_scriptIndex = 3;
    const int32_t timer = l.s_scriptTimer;
    // Track 2 waits for the player: selecting a type-1 object releases it, other types hold none.
    CinematicStatics& c = Game::cinematics;
    c.s_cineTrackCount = 3;
    c.s_cineTrackFlags = om()->newIntArray(3);
    c.s_cineTrackActor = om()->newIntArray(3);
    c.s_cineTrackActor->elements()[2] = -1;  // no actor to animate
    constexpr int32_t kWaits = 0x4;
    c.s_cineTrackFlags->elements()[2] = kWaits;
    Game::objects.s_selectedObject = object(2, ObjectType(7), {{16, 2}});
    Game::checkSelectedObject();
    EXPECT_EQ(c.s_cineTrackFlags->elements()[2], kWaits) << "only types 1 and 3 hold a track";
    Game::objects.s_selectedObject = object(1, ObjectType::kProp, {{16, 2}});
    Game::checkSelectedObject();
    EXPECT_EQ(c.s_cineTrackFlags->elements()[2], 0);
    Game::resetScriptState();
    EXPECT_EQ(l.s_scriptTimer, -1);
    EXPECT_EQ(l.s_scriptIndex, -1);
    EXPECT_FALSE(Game::isTimerSet(timer));
    EXPECT_EQ(Game::objects.s_selectedObject, nullptr);
}

// Item 4's throw keeps its effect's slot in the effect pool: the reset lets that effect go.
TEST_F(ObjectSteeringTest, ResettingTheInteractionLetsTheThrownEffectGo) {
    ObjectOperationStatics& s = Game::operations;
    Game::objects.s_effectPool = list({object(1, ObjectType::kEffect), object(2, ObjectType::kEffect)});
    CObject* thrown = static_cast<CObject*>(Game::objects.s_effectPool->elements()[1]);
    const struct {
        int32_t item, detach, state;
        int selects, detaches, newState;
    } cases[] = {{4, 1, 7, 1, 1, 0}, {4, -1, 7, 1, 0, 3}, {2, 1, 7, 0, 0, 3}};
    for (const auto& c : cases) {
        g_pendingCalls.clear();
        thrown->setParam(EffectField::kActive, 1);
        s.s_interactionPending[0] = s.s_interactionPending[1] = true;
        s.s_interactionObject = object(3, ObjectType(7));
        s.s_detachIndex = c.detach;
        Game::objects.s_currentItem = c.item;
        Game::objects.s_previousItem = 99;  // re-selecting item 4 recomputes its neighbours
        GameOverlay::overlayStatics.s_gameState = c.state;
        GameOverlay::overlayStatics.s_gameSubState = 3;
        Game::resetInteraction(Game::objects.s_player);
        EXPECT_FALSE(s.s_interactionPending[0] || s.s_interactionPending[1]);
        EXPECT_EQ(s.s_interactionObject, nullptr);
        EXPECT_EQ(Game::objects.s_previousItem, c.selects ? CObject::previousEnabledItem(4) : 99)
            << c.item << " " << c.detach;
        EXPECT_EQ(Game::objects.s_currentItem, c.item);
        EXPECT_EQ(thrown->param(EffectField::kActive), c.detaches ? 0 : 1) << c.item << " " << c.detach;
        EXPECT_EQ(GameOverlay::overlayStatics.s_gameSubState, c.newState) << c.item << " " << c.detach;
        if (c.item == 4) {
            EXPECT_EQ(s.s_detachIndex, -1);
        }
    }
}

// The throw's slot k names an effect, never entry k of the attached list: with a part there, or no
// entry k at all (the courtyard), the effect ends with its timers, the part keeps its values and
// picture, and no exception is left pending or taken and logged on the way.
TEST_F(ObjectSteeringTest, ResettingTheInteractionEndsTheThrownEffectNotThePartAtItsSlot) {
    ObjectOperationStatics& s = Game::operations;
    ASprite* sprite = newSprite(test::steppedFrames(1, 4, 1));
    constexpr int32_t kSlot = 2;
    for (bool partAtSlot : {true, false}) {
        SCOPED_TRACE(partAtSlot ? "a part at the slot's index" : "no entry at the slot's index");
        host::LogCapture log;
        Game::initTimers(0);
        const int32_t startTimer = Game::timerAlloc(), lifeTimer = Game::timerAlloc();
        CObject* effect = shownObject(sprite, 3, ObjectType::kEffect, 100, 100,
                                      {{EffectField::kActive, 1},
                                       {EffectField::kStartTimer, startTimer},
                                       {EffectField::kLayered, 1},
                                       {EffectField::kLifeTimer, lifeTimer}});
        Game::objects.s_effectPool = list({object(1, ObjectType::kEffect), object(2, ObjectType::kEffect), effect});
        CObject* part = shownObject(sprite, 12, ObjectType::kLinkedPart, 200, 100, {{0, 1}, {1, 5}, {3, 1}, {5, 7}});
        Game::objects.s_attachedObjects =
            partAtSlot ? list({object(10, ObjectType::kLinkedPart), object(11, ObjectType::kLinkedPart), part})
                       : list({object(10, ObjectType::kLinkedPart)});
        const std::vector<int32_t> partValues = paramsOf(part);
        s.s_detachIndex = kSlot;
        Game::objects.s_currentItem = 4;
        GameOverlay::overlayStatics.s_gameState = 7;
        app()->clearPendingException();

        Game::resetInteraction(Game::objects.s_player);

        EXPECT_TRUE(isNull(app()->getPendingException())) << "nothing pending";
        EXPECT_FALSE(log.contains("Exception")) << "nothing raised, taken and logged";
        app()->clearPendingException();
        EXPECT_EQ(effect->param(EffectField::kActive), 0);
        EXPECT_EQ(effect->param(EffectField::kLayered), 0);
        EXPECT_TRUE(isNull(effect->m_sprite->sprite));
        EXPECT_FALSE(Game::isTimerSet(startTimer));
        EXPECT_FALSE(Game::isTimerSet(lifeTimer));
        EXPECT_EQ(paramsOf(part), partValues);
        EXPECT_EQ(part->m_sprite->sprite, sprite);
        EXPECT_EQ(s.s_detachIndex, -1);
    }
}

// The reset ends the throw's effect only while its slot still holds it: once the slot was handed to
// another effect (the thrown one ended by itself, or a full pool took its entry over), that other
// effect lives on.
TEST_F(ObjectSteeringTest, ResettingTheInteractionLeavesAnotherEffectInTheThrowsSlot) {
    ObjectOperationStatics& s = Game::operations;
    ASprite* sprite = newSprite(test::steppedFrames(1, 4, 1));
    CObject* thrower = shownObject(sprite, 5, ObjectType::kActor, 100, 100);
    enum class Slot { Kept, EndedAndHandedOn, TakenOver };
    for (Slot c : {Slot::Kept, Slot::EndedAndHandedOn, Slot::TakenOver}) {
        SCOPED_TRACE(static_cast<int>(c));
        const bool handedOn = c != Slot::Kept;
        Game::initTimers(0);
        Game::objects.s_effectPool = list({object(1, ObjectType::kEffect), object(2, ObjectType::kEffect)});
        Game::objects.s_pool15Next = 0;
        s.s_detachIndex = Game::launchAnimatedFromInstance(thrower->m_sprite, 0, 0, 0);
        ASSERT_EQ(s.s_detachIndex, 0);
        CObject* slot = static_cast<CObject*>(Game::objects.s_effectPool->elements()[0]);
        if (c == Slot::EndedAndHandedOn) CObject::detach(slot);  // the thrown effect ended
        auto launch = [&] { return Game::launchProjectile(sprite, 0, 0, 0, -1, 0, 1, -1, 0, -1, 0, 1); };
        if (c == Slot::TakenOver) {
            EXPECT_EQ(launch(), 1) << "the free entry";
        }
        if (handedOn) {
            EXPECT_EQ(launch(), 0) << "the throw's entry";
        }
        Game::objects.s_currentItem = 4;
        GameOverlay::overlayStatics.s_gameState = 7;
        Game::resetInteraction(Game::objects.s_player);
        EXPECT_EQ(slot->param(EffectField::kActive), handedOn ? 1 : 0);
        EXPECT_EQ(slot->m_sprite->sprite, handedOn ? sprite : nullptr);
        EXPECT_EQ(s.s_detachIndex, -1);
    }
}

TEST_F(ObjectSteeringTest, AFullModifierTableTracesItsText) {
    installConstants({{452, "modifier table full"}});
    CapturedOut captured;
    Game::initTimers(0);
    Game::initTimedModifiers();
    ObjectOperationStatics& s = Game::operations;
    s.s_interactionLoad = om()->newObjectArray(kClass_ByteArray, 1);
    JArray::setRef(s.s_interactionLoad, 0, om()->newByteArray(2));
    for (int32_t i = 0; i <= Game::kTimedModifierRecords; ++i) Game::addTimedModifier(0, 1, 1);
    const std::string printed = captured.text();
    EXPECT_NE(printed.find("modifier table full"), std::string::npos) << printed;
    EXPECT_EQ(JArray::getByte(static_cast<ByteArray*>(JArray::getRef(s.s_interactionLoad, 0)), 1), -1)
        << "the 31st amount is given back";
}

}  // namespace
}  // namespace mrc::test
