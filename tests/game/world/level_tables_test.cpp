// The level's per-frame tables: emitters placed in the first free entry, the id slot tables, and
// the marks objects leave in the level grid and in the grid of the room standing there.
#include <gtest/gtest.h>

#include <vector>

#include "framework/sprite/sprite_instance.h"
#include "game/flow/particle_statics.h"
#include "game/flow/layout_statics.h"
#include "tests/game/cell_grid_fixture.h"

namespace mrc::test {
namespace {

using Cells = std::vector<std::pair<int32_t, int32_t>>;

class LevelTables : public CellGridTest {
protected:
    // An emitter table of `n` entries with their pool objects, and one emitter kind: default angle 45,
    // interval 300 ms, active time 2000 ms.
    void emitterTable(int32_t n) {
        GameObjectStatics& g = Game::objects;
        g.s_slotRecords = om()->newObjectArray(kClass_IntArray, n);
        g.s_slotOwners = om()->newObjectArray(kClass_CObject, n);
        g.s_emitterPool = om()->newObjectArray(kClass_CObject, n);
        for (int32_t i = 0; i < n; ++i) {
            g.s_slotRecords->elements()[i] = om()->newIntArray(14);
            g.s_emitterPool->elements()[i] = object(300 + i, 303, {{0, -1}});
        }
        ShortArray* kind = om()->newShortArray(10);
        kind->elements()[0] = 45;
        kind->elements()[7] = 300;
        kind->elements()[9] = 2000;
        Game::particles.s_emitterKinds = om()->newObjectArray(kClass_ShortArray, 1);
        Game::particles.s_emitterKinds->elements()[0] = kind;
    }
    static std::vector<int32_t> entry(int32_t i) {
        auto* e = static_cast<IntArray*>(Game::objects.s_slotRecords->elements()[i]);
        return {e->elements(), e->elements() + e->length};
    }
    static CObject* emitterObject(int32_t i) { return static_cast<CObject*>(Game::objects.s_emitterPool->elements()[i]); }
};

TEST_F(LevelTables, EmittersTakeTheFirstFreeEntry) {
    emitterTable(3);
    CObject* owner = object(7, 18);
    JArray::setInt(static_cast<IntArray*>(Game::objects.s_slotRecords->elements()[0]), 4, 1);  // in use
    const int32_t at = Game::placeNewObject(100 << 14, 50 << 14, 0, owner, 90, 1, 2, 3, 4, 8 << 14, -(4 << 14));
    ASSERT_EQ(at, 1);
    EXPECT_EQ(entry(1), (std::vector<int32_t>{108 << 14, 46 << 14, 300, 2000, 1, 0, 1, 2, 3, 4, 90, 8 << 14,
                                              -(4 << 14), 0}));
    EXPECT_EQ(Game::objects.s_slotOwners->elements()[1], owner);
    EXPECT_EQ(emitterObject(1)->param(0), 1);
    EXPECT_EQ(emitterObject(1)->m_sprite->x, 108 << 14);
    EXPECT_EQ(emitterObject(1)->m_sprite->y, 46 << 14);
    // Without an angle the kind's default applies.
    EXPECT_EQ(Game::placeNewObject(0, 0, 0, nullptr, -1, 0, 0, 0, 0, 0, 0), 2);
    EXPECT_EQ(entry(2)[10], 45);
}

TEST_F(LevelTables, AFullOrMissingEmitterTableRefusesAndChangesNothing) {
    emitterTable(2);
    for (int32_t i = 0; i < 2; ++i) JArray::setInt(static_cast<IntArray*>(Game::objects.s_slotRecords->elements()[i]), 4, 1);
    const std::vector<int32_t> before = entry(1);
    EXPECT_EQ(Game::placeNewObject(1, 2, 0, nullptr, 10, 0, 0, 0, 0, 0, 0), -1);
    EXPECT_EQ(entry(1), before);
    EXPECT_EQ(emitterObject(1)->param(0), -1);
    Game::objects.s_slotRecords = nullptr;
    EXPECT_EQ(Game::placeNewObject(1, 2, 0, nullptr, 10, 0, 0, 0, 0, 0, 0), -1);
}

TEST_F(LevelTables, IdSlotTablesStartWithoutScripts) {
    for (int32_t n : {5, 64}) {
        Game::allocIdSlotTables(n);
        const LayoutStatics& t = Game::layouts;
        ASSERT_EQ(t.s_eventScriptOfId->length, n);
        ASSERT_EQ(t.s_eventSaveFlags->length, n);  // 64 is reported, and allocated all the same
        for (int32_t i = 0; i < n; ++i) EXPECT_EQ(t.s_eventScriptOfId->elements()[i] & 0xFFFF, 0xFFFF);
    }
}

TEST_F(LevelTables, FlagRectanglesCoverEveryCellTheyTouchAndNoMore) {
    struct Case {
        int32_t x, y, w, h;
        Cells level, room;
    };
    // The room at (100, 70) holds points in x 68..227, y 38..197 (the fixture's query).
    const Case cases[] = {
        // Ends exactly on a cell border: 0..31 x 0..31 is one cell.
        {0, 0, 32, 32, {{0, 0}}, {}},
        // One pixel more reaches the next column.
        {0, 0, 33, 32, {{0, 0}, {1, 0}}, {}},
        // Partial edge cells count; the room's cells are those of the same points.
        {110, 80, 30, 10, {{3, 2}, {4, 2}}, {{0, 0}, {1, 0}}},
        // Outside the level: clipped; empty rectangles touch nothing.
        {-40, -40, 50, 50, {{0, 0}}, {}},
        {64, 64, 0, 10, {}, {}},
    };
    for (const Case& c : cases) {
        standardLevel();
        Game::setGridFlagsInRect(c.x, c.y, c.w, c.h, 0x0100, 0);
        EXPECT_EQ(cellsWith(Game::grids.s_levelGrid, 0x0100), c.level) << c.x << "," << c.y;
        EXPECT_EQ(cellsWith(roomGrid(), 0x0100), c.room) << c.x << "," << c.y;
        Game::setGridFlagsInRect(c.x, c.y, c.w, c.h, 0x0100, 1);
        EXPECT_TRUE(cellsWith(Game::grids.s_levelGrid, 0x0100).empty());
        EXPECT_TRUE(cellsWith(roomGrid(), 0x0100).empty());
    }
    // Clearing leaves the other bits of a cell: the floor row keeps 0x2000.
    Game::setGridFlagsInRect(0, 224, 320, 32, 0x2100, 0);
    Game::setGridFlagsInRect(0, 224, 320, 32, 0x0100, 1);
    EXPECT_EQ(cellsWith(Game::grids.s_levelGrid, 0x2000).size(), 10U);
}

TEST_F(LevelTables, TargetsMarkTheLevelGridAndRestoreTheSelection) {
    Game::setCurrentRoom(layer);
    CObject* block = object(2, 17, {{2, 2}, {3, 2}}, 50, 150, 100);  // cell (4, 3), 2 x 2 cells
    Game::selectTarget(block, 0);
    EXPECT_EQ(cellsWith(Game::grids.s_levelGrid, 0x1000), (Cells{{4, 3}, {4, 4}, {5, 3}, {5, 4}}));
    EXPECT_TRUE(cellsWith(roomGrid(), 0x1000).empty());
    EXPECT_EQ(Game::overlayStatics.currentRoom, layer);
    EXPECT_EQ(Game::grids.s_currentGrid, roomGrid());
    EXPECT_EQ(block->m_sprite->x, 150 << 14);  // no snap asked
    Game::clearTarget(block);
    EXPECT_TRUE(cellsWith(Game::grids.s_levelGrid, 0x1000).empty());
    EXPECT_EQ(cellsWith(Game::grids.s_levelGrid, 0x0200), (Cells{{4, 3}}));  // the level's own bit stays
    EXPECT_EQ(Game::overlayStatics.currentRoom, layer);
    // Type 16 marks nothing but still snaps; cells outside the grid are skipped.
    CObject* sign = object(3, 16, {{2, 1}, {3, 1}}, 50, 40, 40);
    Game::selectTarget(sign, 1);
    EXPECT_TRUE(cellsWith(Game::grids.s_levelGrid, 0x0008).empty());
    EXPECT_EQ(sign->m_sprite->x, 32 << 14);
    CObject* edge = object(4, 10, {{2, 3}, {3, 3}}, 50, 300, 240);
    Game::selectTarget(edge, 0);
    EXPECT_EQ(cellsWith(Game::grids.s_levelGrid, 0x0008), (Cells{{9, 7}}));
}

TEST_F(LevelTables, CellEdgesAtAPointAreMeasuredInTheRoomsThere) {
    // A second room at (110, 60) over the first one at (100, 70).
    CObject* second = object(2, Game::kLayerType, {{19, 0}, {21, 1}}, 50, 110, 60);
    Game::objects.s_layerObjects = list({layer, second});
    Game::flowStatics.s_frameObjects = list({layer, second});
    Game::flowStatics.s_frameObjectCount = 2;
    // At (150, 100): column edges 132 (first room) and 142 (second); row edges 70 and 92.
    EXPECT_EQ(Game::findOnScreenObject(150, 100, 0, 0, 0), 142);
    EXPECT_EQ(Game::findOnScreenObject(150, 100, 0, 1, 0), 132);
    EXPECT_EQ(Game::findOnScreenObject(150, 100, 0, 0, 1), 92);
    EXPECT_EQ(Game::findOnScreenObject(150, 100, 0, 1, 1), 70);
    // Outside every room: the level grid's edge.
    EXPECT_EQ(Game::findOnScreenObject(300, 230, 0, 0, 0), 288);
    // Out of view the rooms come from the level's room list: here none.
    Game::objects.s_layerObjects = list({});
    EXPECT_EQ(Game::findOnScreenObject(900, 100, 0, 0, 0), 896);
    EXPECT_EQ(Game::overlayStatics.currentRoom, nullptr);
}

}  // namespace
}  // namespace mrc::test
