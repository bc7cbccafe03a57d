// Draw-order keys, ids resolved to indices after loading, the direction of moving objects, the
// facing test of a group, the refill counters and object sounds.
#include <gtest/gtest.h>

#include "game/flow/game_table_statics.h"
#include "game/flow/hud_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject_statics.h"
#include "game/pending.h"
#include "tests/game/world_fixture.h"

namespace mrc::test {
namespace {

using WorldQueriesTest = WorldTest;

TEST_F(WorldQueriesTest, DrawOrderKeysGoByRowThenColumnWithTheUpperLayerLast) {
    EXPECT_EQ(object(1, 69, {{4, 0}}, 50, 10, 2)->getDrawOrderKey(), 522);
    EXPECT_EQ(object(2, 69, {{4, 1}}, 50, 10, 2)->getDrawOrderKey(), 522 + 123680);
    EXPECT_EQ(object(3, 69, {{4, 2}}, 50, 10, 2)->getDrawOrderKey(), 522);
    // The player's key is its tile, one row on toward its facing while it hangs (state 12).
    CObject* player = object(4, 0, {}, 50, 10, 2);
    auto& s = CObject::statics;
    struct Case {
        int32_t state, facing, key;
    };
    for (const Case& c : {Case{0, CObject::kUp, 522}, Case{12, CObject::kUp, 778}, Case{12, CObject::kDown, 266},
                          Case{12, CObject::kLeft, 522}}) {
        s.s_playerState = c.state;
        s.s_inputDirection = c.facing;
        EXPECT_EQ(player->getFacingTile(), c.key) << c.state << " " << c.facing;
    }
    s.s_playerState = 0;
}

TEST_F(WorldQueriesTest, IdsBecomeListIndicesAndOnlyPositiveIdsAreLookedUp) {
    Game::objects.s_type20Objects = list({object(5, 20), object(8, 20)});
    Game::objects.s_layerObjects = list({object(8, 50), object(9, 50), object(5, 50)});
    struct Case {
        int32_t id, entry, room;
    };
    for (const Case& c : {Case{8, 1, 0}, Case{5, 0, 2}, Case{9, -1, 1}, Case{4, -1, -1}, Case{0, 0, 0},
                          Case{-3, -3, -3}}) {
        IntArray* a = params(4, {{3, c.id}});
        CObject::resolveEntryIdParam(a);
        EXPECT_EQ(a->elements()[3], c.entry) << c.id;
        IntArray* b = params(4, {{3, c.id}});
        CObject::resolveObjectIdParam(b);
        EXPECT_EQ(b->elements()[3], c.room) << c.id;
    }
}

TEST_F(WorldQueriesTest, MovingObjectsGoAlongTheirLargerVelocityAxis) {
    struct Case {
        int32_t enabled, flags, vx, vy, mode, otherFacing, code;
    };
    const Case cases[] = {
        {1, 0, 5, 3, 0, 0, CObject::kRight},     {1, 0, -5, 3, 0, 0, CObject::kLeft},
        {1, 0, 3, -3, 0, 0, CObject::kRight},    // a tie is horizontal
        {1, 0, 0, 0, 0, 0, CObject::kRight},     {1, 0, 2, -3, 0, 0, CObject::kUp},
        {1, 0, 2, 3, 0, 0, CObject::kDown},      {1, 4, 2, 3, 0, 0, CObject::kDown},  // flag 4 counts in mode 2
        {1, 4, 2, 3, 2, CObject::kRight, CObject::kLeft},
        {1, 4, -9, 3, 2, CObject::kLeft, CObject::kRight},
        {0, 0, 5, 3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Game::stateStatics.s_playMode = c.mode;
        CObject* shot = object(1, 300, {{0, c.enabled}, {3, c.vx}, {4, c.vy}, {14, c.flags}});
        CObject* other = object(2, 5, {{CObject::PARAM_FACING, c.otherFacing}});
        EXPECT_EQ(CObject::getMoveDirectionCode(shot, other), c.code) << c.vx << "," << c.vy << " mode " << c.mode;
    }
    Game::stateStatics.s_playMode = 0;
}

TEST_F(WorldQueriesTest, TheFacingTestTakesTheDirectionFromTheObjectToAnInteractableOther) {
    // o at (100, 100); the others around it (the direction of the larger offset, ties going down or
    // right as the player's pointing does).
    CObject* o = object(1, 0, {}, 50, 100, 100);
    struct Case {
        int32_t x, y, state, facing;
        bool faced;
    };
    const Case cases[] = {
        {200, 100, 0, CObject::kRight, true}, {200, 100, 0, CObject::kLeft, false},
        {20, 110, 0, CObject::kLeft, true},   {110, 20, 0, CObject::kUp, true},
        {90, 180, 0, CObject::kDown, true},   {90, 180, 0, CObject::kUp, false},
        {200, 100, 5, CObject::kRight, false},  // state 5: cannot be interacted with
        {200, 100, 7, CObject::kRight, false},  // state 7: not visible
    };
    for (const Case& c : cases) {
        CObject::statics.s_inputDirection = c.facing;
        CObject* other = object(2, 7, {{CObject::PARAM_STATE, c.state}}, 50, c.x, c.y);
        EXPECT_EQ(CObject::isFacing(o, other), c.faced) << c.x << "," << c.y << " facing " << c.facing;
    }
    EXPECT_FALSE(CObject::isFacing(o, nullptr));
}

TEST_F(WorldQueriesTest, AGroupMemberOfTheTypeIsFoundOnlyWhenFaced) {
    CObject* a = object(2, 7, {}, 50, 20, 100);   // left of o
    CObject* b = object(3, 8, {}, 50, 200, 100);  // right of o
    ObjectArray* row = list({a, nullptr, b});
    CObject::statics.s_kindTables = om()->newObjectArray(kClass_ObjectArray, 2);
    CObject::statics.s_kindTables->elements()[1] = row;
    CObject* o = object(1, 5, {{CObject::PARAM_SUBKIND, 1}}, 50, 100, 100);
    CObject::statics.s_inputDirection = CObject::kRight;
    EXPECT_TRUE(CObject::getNextFrameIndex(o, 8));
    EXPECT_FALSE(CObject::getNextFrameIndex(o, 7));
    CObject::statics.s_inputDirection = CObject::kLeft;
    EXPECT_TRUE(CObject::getNextFrameIndex(o, 7));
    EXPECT_FALSE(CObject::getNextFrameIndex(object(4, 5, {{CObject::PARAM_SUBKIND, 0}}), 7));  // an empty row
}

TEST_F(WorldQueriesTest, CountersGrowByTheAmountAtItsRatePerSecondUnlessAScriptHoldsTheObject) {
    HudStatics& h = Game::hudStatics;
    h.s_refillPending[1] = 3;
    Game::addToCounter(1, -250);
    EXPECT_EQ(h.s_refillPending[1], 3 + (250 << 14));
    EXPECT_EQ(h.s_refillRate[1], -4096);  // (-250 << 14) / 1000
    Game::addToCounter(2, 7);
    EXPECT_EQ(h.s_refillRate[2], 114);  // 114.688 truncated
    Game::addToCounter(3, 7);           // no such counter
    // A script holding the selected object keeps the counters.
    Game::objects.s_selectedObject = object(9, 1, {{11, 3}});
    Game::objects.s_selectedObjectFlag = 1;
    Game::addToCounter(0, 100);
    EXPECT_EQ(h.s_refillPending[0], 0);
    Game::objects.s_selectedObjectFlag = 0;
    Game::addToCounter(0, 100);
    EXPECT_EQ(h.s_refillPending[0], 100 << 14);
}

TEST_F(WorldQueriesTest, ObjectSoundsSetTheirEntryOnlyForRecordsOfKindOne) {
    Game::objects.s_slotRecords = om()->newObjectArray(kClass_IntArray, 3);
    Game::objects.s_slotRecords->elements()[2] = params(14);
    auto entry = [] { return static_cast<IntArray*>(Game::objects.s_slotRecords->elements()[2])->elements()[13]; };
    Game::startObjectSound(nullptr, nullptr, params(5, {{0, 2}, {3, 2}, {4, 77}}));
    EXPECT_EQ(entry(), 0);
    Game::startObjectSound(nullptr, nullptr, params(5, {{0, 1}, {3, 2}, {4, 77}}));
    EXPECT_EQ(entry(), 77);
}

TEST_F(WorldQueriesTest, RangeFactorsScaleTheSpeedOfThePathPointForKindsTwoAndThree) {
    Game::tables.s_rangeEntries = om()->newObjectArray(kClass_ShortArray, 2);
    for (int32_t i = 0; i < 2; ++i) Game::tables.s_rangeEntries->elements()[i] = om()->newShortArray(7);
    static_cast<ShortArray*>(Game::tables.s_rangeEntries->elements()[1])->elements()[4] = -12;
    for (int32_t kind : {0, 1, 2, 3, 4}) {
        CObject* o = object(1, 50, {{21, kind}, {23, 1}, {26, 300}});
        EXPECT_EQ(CObject::getRangeFactor(o), kind == 2 || kind == 3 ? -3600 : 0) << kind;
    }
}

}  // namespace
}  // namespace mrc::test
