#include "game/objects/object_types.h"

#include <gtest/gtest.h>

#include "game/objects/cobject.h"
#include "game/objects/object_fields.h"
#include "tests/game/world_fixture.h"

namespace {

class ObjectTypesTest : public mrc::test::WorldTest {};

// Every type with a row finds it, the level's types and the pools' alike; every other number, and
// the type no level places, takes the row of no type: nothing placed, animated and painted plainly.
TEST_F(ObjectTypesTest, EachTypeFindsItsRowAndEveryOtherNumberTheRowOfNoType) {
    using enum ObjectType;
    for (ObjectType type : kObjectTypes) {
        if (type == kUnplacedHoldable) continue;
        const ObjectTypeRow& row = objectType(type);
        EXPECT_EQ(row.type, type);
        EXPECT_NE(row.update, nullptr) << type;
        EXPECT_NE(row.paint, nullptr) << type;
    }
    for (int32_t code : {-7, -1, 2, 4, 35, 40, 71, 89, 299, 304, 307, 1000}) {
        const ObjectTypeRow& row = objectType(ObjectType(code));
        EXPECT_EQ(row.type, kNone) << code;
        EXPECT_EQ(row.place, nullptr) << code;
        EXPECT_EQ(row.traits, 0u) << code;
        EXPECT_EQ(row.record.length, 0) << code;
        EXPECT_NE(row.update, nullptr) << code;
        EXPECT_NE(row.paint, nullptr) << code;
    }
}

// A complete record ends at the last value its readers take from it: a shorter row completes a
// short record too short, and the fields the placement appends land on values the record's readers
// take (the plate group's count and pressed flag among them). The characters' records end where
// their factories' own fields begin.
TEST_F(ObjectTypesTest, EachRecordIsAsLongAsTheValuesItsReadersTake) {
    using enum ObjectType;
    const struct {
        ObjectType type;
        int32_t last;  // the last value read from the record
    } rows[] = {
        {kPlayer, PlayerField::kSideBoxWidth},
        {kProp, PropField::kPalette},
        {kActor, ActorField::kCollectible},
        {kLinkedPart, PartField::kPalette},
        {kMeter, PartField::kPalette},
        {kParallaxStrip, StripField::kPalette},
        {kPushBlock, PushBlockField::kTemplateSlot},
        {kDoor, DoorField::kMarker},
        {kGaugePickup, GaugePickupField::kMode},
        {kHook, PartField::kPalette},
        {kEmitter, EmitterField::kValue},
        {kSpikes, SpikesField::kArrived},
        {kHitArea, HitAreaField::kDrawnWithCompanion},
        {kTouchTrigger, TouchTriggerField::kSettleRuns},
        {kTimerTrigger, TimerTriggerField::kMessage},
        {kExit, ExitField::kOption},
        {kMoverCountTrigger, CountTriggerField::kNeeded},
        {kConditionTrigger, ConditionTriggerField::kValue},
        {kInteractZone, InteractZoneField::kCameraHeight},
        {kAmbushSquad, AmbushSquadField::kPlayerOneShot},
        {kCheckpoint, CheckpointField::kReachedAnim},
        {kSquadTrigger, SquadTriggerField::kDisabled},
        {kPlateGroup, PlateGroupField::kPressed},
        {kArea, AreaField::kValue},
        {kFollowerCountTrigger, CountTriggerField::kNeeded},
        {kTileLayer, TileLayerField::kCrumbleTimer},
        {kDelayedTrigger, DelayedTriggerField::kTimer},
        {kLever, LeverField::kSettleFrames},
        {kPressurePlate, PressurePlateField::kPhase},
        {kCellStamp, CellStampField::kCellHeight},
        {kStampedRegion, CellStampField::kCellHeight},
        {kBoss, BossField::kLeapSpeed},
        {kRoost, RoostField::kMark},
        {kPartController, PartControllerField::kHealth},
        {kCirclingFlyer, CirclingFlyerField::kLaunched},
        {kBarrier, BarrierField::kMode},
    };
    for (const auto& r : rows) EXPECT_EQ(objectType(r.type).record.length, r.last + 1) << r.type;
}

// The hittable types, and what each caller's tests spare besides: an actor that cannot be
// interacted with (removed, state 5), a hit area that is off (params[9] 0).
TEST_F(ObjectTypesTest, HitsReachTheHittableTypesByTheTestsAsked) {
    using enum ObjectType;
    const struct {
        ObjectType type;
        int32_t state, param9;
        bool any, actorTest, areaTest;
    } cases[] = {
        {kPlayer, 0, 0, true, true, true}, {kActor, 0, 0, true, true, true},
        {kActor, 5, 0, true, false, true}, {kHitArea, 0, 1, true, true, true},
        {kHitArea, 0, 0, true, true, false}, {kLever, 0, 0, true, true, true},
        {kPartController, 0, 0, true, true, true}, {kBarrier, 0, 0, true, true, true},
        {kPressurePlate, 0, 1, false, false, false}, {kDoor, 0, 1, false, false, false},
        {kAnimatedPart, 0, 1, false, false, false}, {kShot, 0, 1, false, false, false},
    };
    for (const auto& c : cases) {
        CObject* o = object(1, c.type, {{CObject::PARAM_STATE, c.state}, {9, c.param9}});
        SCOPED_TRACE(testing::Message() << "type " << c.type << " state " << c.state << " [9] " << c.param9);
        EXPECT_EQ(hitsReach(o, kAnyHittable), c.any);
        EXPECT_EQ(hitsReach(o, kActorCanInteract), c.actorTest);
        EXPECT_EQ(hitsReach(o, kHitAreaActive), c.areaTest);
        EXPECT_EQ(hitsReach(o, kActorCanInteract | kHitAreaActive), c.actorTest && c.areaTest);
    }
}

}  // namespace
