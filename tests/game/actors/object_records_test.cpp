// Placed records and their timers, footprints stamped into the world grid, the edge tests of
// movers, riders, the movers in view and the drop pacing tables.
#include <gtest/gtest.h>

#include "framework/core/directions.h"
#include "framework/core/game_math.h"
#include "framework/core/game_timers.h"
#include "game/flow/flow_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject_statics.h"
#include "tests/game/objects/object_actions_fixture.h"

namespace mrc::test {
namespace {

class ObjectRecordsTest : public ObjectActionsTest {
protected:
    // A footprint of `columns` x `rows` cells as footprint 0.
    static void footprint(int32_t columns, int32_t rows) {
        CObject::statics.s_layerMaps = om()->newObjectArray(kClass_ObjectArray, 1);
        ObjectArray* map = om()->newObjectArray(kClass_ShortArray, columns);
        CObject::statics.s_layerMaps->elements()[0] = map;
        for (int32_t c = 0; c < columns; ++c) map->elements()[c] = om()->newShortArray(rows);
    }
    static int32_t cell(int32_t c, int32_t r) {
        auto* cells = static_cast<ShortArray*>(Game::grids.s_levelGrid->elements()[c]);
        return cells->elements()[r];
    }
    static std::vector<std::pair<int32_t, int32_t>> occupied() {
        std::vector<std::pair<int32_t, int32_t>> out;
        ObjectArray* grid = Game::grids.s_levelGrid;
        for (int32_t c = 0; c < grid->length; ++c)
            for (int32_t r = 0; r < static_cast<ShortArray*>(grid->elements()[c])->length; ++r)
                if (cell(c, r) & 0x0008) out.push_back({c, r});
        return out;
    }
};

using Cells = std::vector<std::pair<int32_t, int32_t>>;

TEST_F(ObjectRecordsTest, ExtendedRecordsKeepTheirValuesAndGetATimer) {
    IntArray* record = params(17, {{0, 5}, {7, 1}, {11, -1}, {16, 9}});
    IntArray* extended = Game::extendObjectRecord(record);
    ASSERT_EQ(extended->length, 24);
    EXPECT_EQ(extended->elements()[0], 5);
    EXPECT_EQ(extended->elements()[16], 9);
    EXPECT_EQ(extended->elements()[22], -1);
    const int32_t timer = extended->elements()[21];
    EXPECT_GE(timer, 0);
    EXPECT_NE(Game::extendObjectRecord(record)->elements()[21], timer);  // each record its own

    // A record with record[7] 1 gets a running timer at its start, and its count goes to 0.
    record = params(17, {{7, 1}, {11, -1}, {12, 4}});
    Game::startRecordTimer(record);
    EXPECT_GE(record->elements()[11], 0);
    EXPECT_EQ(record->elements()[12], 0);
    advance(40);
    EXPECT_EQ(Game::getTimerElapsed(record->elements()[11]), 40);
    Game::startRecordTimer(record);  // restarted, the same slot
    EXPECT_EQ(Game::getTimerElapsed(record->elements()[11]), 0);
    IntArray* idle = params(17, {{7, 0}, {11, -1}, {12, 4}});
    Game::startRecordTimer(idle);
    EXPECT_EQ(idle->elements()[11], -1);
    EXPECT_EQ(idle->elements()[12], 4);
}

TEST_F(ObjectRecordsTest, OnlyType23ObjectsPauseTheirTimersOutsidePlay) {
    CObject* timed = object(1, ObjectType::kTimerTrigger);
    CObject* other = object(2, ObjectType::kTouchTrigger);
    for (CObject* o : {timed, other}) {
        o->m_params->elements()[7] = Game::timerAlloc();
        o->m_params->elements()[9] = -1;
    }
    Game::restartTimer(timed->param(7));
    Game::restartTimer(other->param(7));
    ObjectArray* objects = list({timed, other});
    advance(10);
    Game::pauseTimersOfType23Objects(objects);
    advance(30);
    EXPECT_EQ(Game::getTimerElapsed(timed->param(7)), 10);
    EXPECT_EQ(Game::getTimerElapsed(other->param(7)), 40);
    Game::resumeTimersOfType23Objects(objects);
    advance(20);
    EXPECT_EQ(Game::getTimerElapsed(timed->param(7)), 30);
    EXPECT_EQ(Game::getTimerElapsed(other->param(7)), 60);
}

TEST_F(ObjectRecordsTest, AFootprintMarksTheCellsAboveItsAnchorInsideTheWorldGrid) {
    struct Case {
        int32_t x, y, wide, high;
        Cells cells;
    };
    const Case cases[] = {
        {100, 130, 2, 2, {{3, 2}, {3, 3}, {4, 2}, {4, 3}}},  // anchor cell (3, 4)
        {100, 130, 2, 0, {}},                                 // no rows: nothing
        {100, 130, 0, 3, {}},
        {300, 40, 3, 2, {{9, 0}}},                            // cut at the right and top edges
        {-10, 70, 2, 1, {{0, 1}}},                            // left of the origin: cell -1 and 0
    };
    for (const Case& c : cases) {
        useLevel(empty());
        CObject* o = object(1, ObjectType::kBarrier, {{8, c.wide}, {9, c.high}, {10, 5}}, 50, c.x, c.y);
        o->stampFootprint();
        EXPECT_EQ(occupied(), c.cells) << c.x << "," << c.y << " " << c.wide << " x " << c.high;
        EXPECT_EQ(o->param(10), 0);
        EXPECT_EQ(o->param(11), 1);
    }
    // Other bits stay; the grid in use is the world's afterwards unless a room was current.
    useLevel(levelWith({{3, 3}}, 'F'));
    CObject* o = object(1, ObjectType::kBarrier, {{8, 1}, {9, 1}}, 50, 100, 130);
    o->stampFootprint();
    EXPECT_EQ(cell(3, 3), 0x2008);
    EXPECT_EQ(Game::grids.s_currentGrid, Game::grids.s_levelGrid);
    standardLevel();
    Game::setCurrentRoom(layer);
    o->stampFootprint();
    EXPECT_EQ(Game::overlayStatics.currentRoom, layer);
    EXPECT_EQ(cell(3, 3), 0x0008);  // the standard level's cell, stamped in the world grid
}

TEST_F(ObjectRecordsTest, EdgeTestsLookBeyondTheFootprintAndOverGapsInSideView) {
    footprint(2, 1);  // 64 x 32
    struct Case {
        int32_t dir, mode;
        Cells level;
        bool blocked;
    };
    // The mover at (96, 64): cells (3..4, 2).
    const Case cases[] = {
        {kDirRight, 0, {{5, 2}}, true},  {kDirRight, 0, {}, false},
        {kDirRight, 2, {}, true},        // a gap below the front in side view
        {kDirRight, 2, {{5, 3}}, false}, // ground below the front
        {kDirLeft, 0, {{2, 2}}, true},   {kDirLeft, 0, {{5, 2}}, false},
        {kDirLeft, 2, {{2, 3}}, false},  {kDirLeft, 2, {{5, 3}}, true},
        {kDirDown, 0, {{4, 3}}, true},   {kDirDown, 2, {}, false},
        {kDirUp, 0, {{3, 1}}, true},     {kDirUp, 0, {{3, 3}}, false},
        {0, 0, {}, true},
    };
    for (const Case& c : cases) {
        useLevel(levelWith(c.level));
        Game::stateStatics.s_playMode = c.mode;
        CObject* o = object(1, ObjectType::kTileLayer, {{16, 0}}, 50, 96, 64);
        EXPECT_EQ(o->isBlockedFor(c.dir, 0x0002), c.blocked) << c.dir << " mode " << c.mode;
    }
    Game::stateStatics.s_playMode = PlayMode::kTopView;
}

TEST_F(ObjectRecordsTest, RidersMoveFromOneMoversListToTheNext) {
    CObject::statics.s_layerMembers = om()->newObjectArray(kClass_ObjectArray, 2);
    for (int32_t i = 0; i < 2; ++i)
        CObject::statics.s_layerMembers->elements()[i] = om()->newObjectArray(kClass_CObject, 25);
    CObject* first = object(1, ObjectType::kTileLayer, {{20, 0}});
    CObject* second = object(2, ObjectType::kTileLayer, {{20, 1}});
    Game::objects.s_layerObjects = list({first, second});
    CObject* rider = object(3, ObjectType::kActor, {{10, -1}});
    auto members = [](int32_t n) {
        auto* l = static_cast<ObjectArray*>(CObject::statics.s_layerMembers->elements()[n]);
        int32_t count = 0;
        for (int32_t i = 0; i < l->length; ++i) count += l->elements()[i] != nullptr ? 1 : 0;
        return count;
    };
    rider->attachToMover(first);
    EXPECT_EQ(rider->param(10), 0);
    EXPECT_EQ(members(0), 1);
    rider->attachToMover(second);
    EXPECT_EQ(rider->param(10), 1);
    EXPECT_EQ(members(0), 0);
    EXPECT_EQ(members(1), 1);
    rider->attachToMover(nullptr);
    EXPECT_EQ(rider->param(10), -1);
    EXPECT_EQ(members(1), 0);
}

TEST_F(ObjectRecordsTest, MoversWhoseFootprintMeetsTheViewAreListed) {
    auto& f = Game::flowStatics;
    f.s_displayList = om()->newObjectArray(kClass_CObject, 10);
    f.s_displayCount = 0;
    f.s_frameObjects = om()->newObjectArray(kClass_CObject, 20);
    f.s_frameObjectCount = 0;
    footprint(2, 2);  // 64 x 64
    Game::mathStatics.s_cameraX = 100 << 14;
    Game::mathStatics.s_cameraY = 50 << 14;
    // Movers that paint (params[21] set) are filed in the display list and the frame's objects.
    ObjectArray* movers =
        list({object(1, ObjectType::kTileLayer, {{16, 0}, {21, 1}}, 50, 36, 50),    // right edge on the view's left
              object(2, ObjectType::kTileLayer, {{16, 0}, {21, 1}}, 50, 35, 50),    // one pixel short
              object(3, ObjectType::kTileLayer, {{16, 0}, {21, 1}}, 50, 900, 530),  // corner on the view's corner
              object(4, ObjectType::kTileLayer, {{16, 0}, {21, 1}}, 50, 901, 100),
              object(5, ObjectType::kTileLayer, {{16, 0}, {21, 1}}, 50, 400, -14)});  // bottom edge on the top
    Game::addVisibleMovers(movers);
    auto ids = [](ObjectArray* list, int32_t count) {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < count; ++i) out.push_back(static_cast<CObject*>(list->elements()[i])->m_id);
        return out;
    };
    EXPECT_EQ(ids(f.s_displayList, f.s_displayCount), (std::vector<int32_t>{1, 3, 5}));
    EXPECT_EQ(ids(f.s_frameObjects, f.s_frameObjectCount), (std::vector<int32_t>{1, 3, 5}));
}

TEST_F(ObjectRecordsTest, DropPacingSpendsAtTheLimitAndGivesBackThreeOn) {
    auto& s = CObject::statics;
    auto table = [&](int32_t k) { return static_cast<ByteArray*>(s.s_cyclicTables->elements()[k]); };
    s.s_cyclicPosition = 43;
    for (int32_t k = 0; k < 3; ++k) {
        for (int32_t i = 0; i < 45; ++i) table(k)->elements()[i] = 0;
        s.s_cyclicCounters->elements()[k] = 0;
    }
    // Kind 0 (limit 40, step 20): the first position at or under the limit is the start, 43.
    Game::collectItem(0);
    EXPECT_EQ(table(0)->elements()[43], 20);
    EXPECT_EQ(table(0)->elements()[1], -20);  // (43 + 3) mod 45
    // Kind 1 steps by 5; the running sum passes 20 at 43 with a counter of 18, so position 44 takes it.
    s.s_cyclicCounters->elements()[1] = 18;
    table(1)->elements()[44] = -10;
    Game::collectItem(1);
    EXPECT_EQ(table(1)->elements()[44], -5);
    EXPECT_EQ(table(1)->elements()[2], -5);
    // Kind 3 has no table: it scans and writes nothing.
    std::vector<int8_t> before;
    for (int32_t k = 0; k < 3; ++k)
        for (int32_t i = 0; i < 45; ++i) before.push_back(table(k)->elements()[i]);
    Game::collectItem(3);
    Game::collectItem(-1);
    std::vector<int8_t> after;
    for (int32_t k = 0; k < 3; ++k)
        for (int32_t i = 0; i < 45; ++i) after.push_back(table(k)->elements()[i]);
    EXPECT_EQ(after, before);
}

TEST_F(ObjectRecordsTest, APlaceIsFreeNearTheAnchorAboveAFreeCellWithAFreeBox) {
    packedKinds({{{31, 20}, {32, 20}, {33, 20}, {34, 20}}});  // a 20 x 20 box standing on the anchor
    useLevel(empty());
    CObject* o = object(1, ObjectType::kActor, {{3, 0}, {40, 1}}, 50, 100, 100);  // square 84..116, 84..116
    IntArray* rect = params(4, {{2, 10}, {3, 10}});
    EXPECT_TRUE(CObject::isAreaPlaceFree(rect, 74, 74, o));    // corners touch
    EXPECT_FALSE(CObject::isAreaPlaceFree(rect, 73, 74, o));
    EXPECT_TRUE(CObject::isAreaPlaceFree(rect, 116, 116, o));
    EXPECT_FALSE(CObject::isAreaPlaceFree(rect, 117, 116, o));
    EXPECT_TRUE(o->isBoxFree());
    useLevel(levelWith({{3, 3}}));  // the cell above the anchor (100, 99), in the box too
    EXPECT_FALSE(CObject::isAreaPlaceFree(rect, 100, 100, o));
    EXPECT_FALSE(o->isBoxFree());
}

}  // namespace
}  // namespace mrc::test
