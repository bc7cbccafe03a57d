#include <gtest/gtest.h>

#include <random>

#include "framework/core/directions.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/flow_statics.h"
#include "tests/game/cell_grid_fixture.h"

namespace mrc::test {
namespace {

using CellGrids = CellGridTest;

TEST_F(CellGrids, PointProbesChooseTheOwningGrid) {
    struct Case {
        int32_t x, y, mask;
        bool blocked, blockedInside;
        int32_t value, left, top;
    };
    const Case cases[] = {
        {-1, 5, 0, true, false, 2, -32, 0},       // left of the level: the edge is a wall, any mask
        {0, 5, 2, true, true, 2, 0, 0},           // column 0
        {32, 5, 2, false, false, 0, 32, 0},
        {319, 255, 0x2000, true, true, 0x2000, 288, 224},
        {320, 0, 0, true, false, 2, 320, 0},      // right of the level
        {5, -1, 0, true, false, 2, 0, -32},
        {140, 100, 0x0200, true, true, 0x0200, 128, 96},  // 0x0200: never the layer's, though it stands there
        {170, 140, 0x0020, true, true, 0x0020, 164, 134}, // the layer's own cell, from its origin
        {110, 80, 0x0004, true, true, 0x0004, 100, 70},
        {195, 165, 0x0020, true, true, 0x0020, 164, 134}, // the layer's last pixel
        {196, 166, 0xFFFF, false, false, 0, 192, 160},    // past its area: the level's cell
        {99, 100, 0xFFFF, false, false, 0, 96, 96},       // left of its origin: the level's
        {500, 100, 0xFFFF, true, false, 2, 480, 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(Game::isBlockedAt(c.x, c.y, c.mask), c.blocked);
        EXPECT_EQ(Game::isBlockedAtB(c.x, c.y, c.mask), c.blockedInside);
        EXPECT_EQ(Game::cellValueAt(c.x, c.y), c.value);
        EXPECT_EQ(Game::cellLeftOf(c.x, c.y), c.left);
        EXPECT_EQ(Game::cellTopOf(c.x, c.y), c.top);
    }
}

TEST_F(CellGrids, LevelCellsWithLevelBitsAndTheOutsideNeverTakeALayersCell) {
    // Layers of cells with every bit over level cells 0x0002 and 0x0200, left of the level and
    // over a plain cell.
    blockCellAt(0, 0);
    blockCellAt(128, 96);
    blockCellAt(-40, 10);
    blockCellAt(32, 32);
    EXPECT_EQ(Game::cellValueAt(0, 0), 0x0002);
    EXPECT_EQ(Game::cellValueAt(140, 100), 0x0200);
    EXPECT_FALSE(Game::isBlockedAtB(-30, 20, 0xFFFF));
    EXPECT_EQ(Game::cellValueAt(40, 40), -1);  // every bit of the 16-bit word
    EXPECT_EQ(Game::cellValueAt(170, 140), 0x0020);  // the standard layer's own cell
}

TEST_F(CellGrids, SelectionSearchesTheViewListInsideTheViewAndAllLayersOutside) {
    // The view holds nothing: inside it the layer is not found.
    Game::flowStatics.s_frameObjectCount = 0;
    EXPECT_EQ(Game::cellValueAt(170, 140), 0);
    // Outside the view the level's layer list is searched.
    Game::mathStatics.s_cameraX = 400 << 14;
    EXPECT_EQ(Game::cellValueAt(170, 140), 0x0020);
}

TEST_F(CellGrids, ProbesLeaveTheSelectionAsTheyFoundIt) {
    std::mt19937 random(20261210);
    std::uniform_int_distribution<int32_t> coordinate(-80, 400);
    ObjectArray* layerGrid = static_cast<ObjectArray*>(Game::grids.s_layerGrids->elements()[0]);
    for (int i = 0; i < 1000; ++i) {
        CObject* before = (random() & 1) ? layer : nullptr;
        Game::setCurrentRoom(before);
        const int32_t x = coordinate(random), y = coordinate(random);
        switch (i % 5) {
            case 0: Game::isBlockedAt(x, y, 0xFFFF); break;
            case 1: Game::isBlockedAtB(x, y, 0xFFFF); break;
            case 2: Game::cellValueAt(x, y); break;
            case 3: Game::cellLeftOf(x, y); break;
            default: Game::cellTopOf(x, y); break;
        }
        ASSERT_EQ(Game::overlayStatics.currentRoom, before) << x << ", " << y;
        ASSERT_EQ(Game::grids.s_currentGrid, before ? layerGrid : Game::grids.s_levelGrid);
    }
}

TEST_F(CellGrids, CellTestsOfTheCurrentGrid) {
    // Level grid current: outside is a wall for testTableBit and 2 for the value.
    EXPECT_TRUE(Game::testTableBit(-1, 0, 0));
    EXPECT_FALSE(Game::testTableBitInside(-1, 0, 0xFFFF));
    EXPECT_EQ(Game::getTableCell(10, 0), 2);
    EXPECT_EQ(Game::getTableCell(0, 7), 0x2000);
    // A layer current: outside is clear and 0.
    Game::setCurrentRoom(layer);
    EXPECT_FALSE(Game::testTableBit(3, 0, 0xFFFF));
    EXPECT_EQ(Game::getTableCell(0, -1), 0);
    EXPECT_EQ(Game::getTableCell(2, 2), 0x0020);
    // Anything but a type-50 object selects the level grid.
    Game::setCurrentRoom(object(2, ObjectType::kActor));
    EXPECT_EQ(Game::overlayStatics.currentRoom, nullptr);
    EXPECT_EQ(Game::grids.s_currentGrid, Game::grids.s_levelGrid);
}

TEST_F(CellGrids, SegmentsAreSampledEvery16PixelsAlongTheLongerAxis) {
    struct Case {
        int32_t x0, y0, x1, y1;
        std::vector<std::pair<int32_t, int32_t>> samples;
    };
    const Case cases[] = {
        {0, 40, 15, 55, {}},                                  // too short on both axes: no probe
        {0, 40, 40, 40, {{0, 40}, {16, 40}, {32, 40}}},       // the far end only on a multiple of 16
        {40, 40, 0, 40, {{0, 40}, {16, 40}, {32, 40}}},       // walked from the left end
        {0, 40, 32, 40, {{0, 40}, {16, 40}, {32, 40}}},
        {0, 40, 40, 60, {{0, 40}, {16, 48}, {32, 56}}},
        {0, 40, 20, 80, {{0, 40}, {8, 56}, {16, 72}}},
        {10, 100, 10, 40, {{10, 40}, {10, 56}, {10, 72}, {10, 88}}},  // vertical: on its column
    };
    // Each sample meets a blocked cell whose area starts on it; one starting a pixel past the last
    // sample (the far end included when it is not one) is never met.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1);
        EXPECT_FALSE(Game::isSegmentBlocked(c.x0, c.y0, c.x1, c.y1, 0x0002));
        for (auto [x, y] : c.samples) {
            standardLevel();
            blockCellAt(x, y);
            EXPECT_TRUE(Game::isSegmentBlocked(c.x0, c.y0, c.x1, c.y1, 0x0002)) << x << "," << y;
        }
        if (c.samples.empty()) continue;
        standardLevel();
        const bool vertical = c.x0 == c.x1;
        blockCellAt(c.samples.back().first + (vertical ? 0 : 1), c.samples.back().second + (vertical ? 1 : 0));
        EXPECT_FALSE(Game::isSegmentBlocked(c.x0, c.y0, c.x1, c.y1, 0x0002));
        standardLevel();
    }
    // A short segment over a blocked cell is still clear; longer ones find it.
    EXPECT_FALSE(Game::isSegmentBlocked(0, 0, 15, 15, 0x0002));
    EXPECT_TRUE(Game::isSegmentBlocked(20, 100, 20, 0, 0x0002));
    EXPECT_TRUE(Game::isSegmentBlocked(100, 0, 40, 40, 0x0002));
}

TEST_F(CellGrids, RowScansSampleTheEdgeAndCombineBySetting) {
    // The samples of a row: (0, 40), (31, 40), (63, 40), each met by a blocked cell holding it
    // alone; nothing at 64 and beyond.
    EXPECT_FALSE(Game::scanRowBlocked(0, 40, 64, 0, kDirUp, 0x0002, false));
    for (int32_t left : {-31, 1, 33}) {
        standardLevel();
        blockCellAt(left, 40);
        EXPECT_TRUE(Game::scanRowBlocked(0, 40, 64, 0, kDirUp, 0x0002, false)) << left;
    }
    standardLevel();
    blockCellAt(64, 40);
    EXPECT_FALSE(Game::scanRowBlocked(0, 40, 64, 0, kDirUp, 0x0002, false));
    // A column 30 to the right of x 40: (70, 40) and (70, 71), not (70, 72).
    for (auto [y, blocked] : {std::pair{40 - 31, true}, std::pair{71, true}, std::pair{72, false}}) {
        standardLevel();
        blockCellAt(70, y);
        EXPECT_EQ(Game::scanRowBlocked(40, 40, 40, 30, kDirRight, 0x0002, false), blocked) << y;
    }
    standardLevel();

    struct Case {
        int32_t x, y, length, offset, direction, mask;
        bool all, blocked;
    };
    const Case cases[] = {
        {0, 0, 64, 0, kDirUp, 0x0002, false, true},        // (0, 0) blocks
        {0, 0, 64, 0, kDirUp, 0x0002, true, false},        // (63, 0) is clear
        {0, 216, 96, 8, kDirDown, 0x2000, true, true},     // the whole floor
        {0, 0, 64, 0, kDirLeft, 0x0002, false, true},      // a column: (0, 0), (0, 31), (0, 63)
        {32, 0, 64, 0, kDirLeft, 0x0002, false, false},
        {0, 0, 0, 0, kDirUp, 0xFFFF, true, true},          // no samples: the setting
        {0, 0, -5, 0, kDirUp, 0xFFFF, false, false},
        {0, 0, 64, 0, 0, 0xFFFF, true, false},                   // no direction
        {0, 0, 64, 0, 0x0020, 0xFFFF, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " len " << c.length << " dir " << c.direction
                                        << " all " << c.all);
        EXPECT_EQ(Game::scanRowBlocked(c.x, c.y, c.length, c.offset, c.direction, c.mask, c.all), c.blocked);
    }
}

TEST_F(CellGrids, PixelAreasIncludeTheirEdges) {
    EXPECT_FALSE(Game::isPixelAreaBlocked(32, 0, 31, 10, 0x0002));
    EXPECT_TRUE(Game::isPixelAreaBlocked(32, 0, 32, 10, 0x0002));  // x + w = 64: column 2
    EXPECT_FALSE(Game::isPixelAreaBlocked(32, 0, 0, 0, 0x0002));
    EXPECT_TRUE(Game::isPixelAreaBlocked(31, 0, 0, 0, 0x0002));
    EXPECT_TRUE(Game::isPixelAreaBlocked(40, 200, 0, 24, 0x2000));  // y + h = 224: the floor
    EXPECT_FALSE(Game::isPixelAreaBlocked(40, 200, 0, 23, 0x2000));
    EXPECT_FALSE(Game::isPixelAreaBlocked(0, 0, -1, 5, 0xFFFF));
    EXPECT_FALSE(Game::isPixelAreaBlocked(0, 0, 5, -1, 0xFFFF));
}

using Cells = std::vector<std::pair<int32_t, int32_t>>;

TEST_F(CellGrids, FootprintsOfType5ObjectsGoToTheLevelGridAndTheRoomThere) {
    packedKinds({{{30, -8}, {31, 40}, {32, 20}, {33, 50}, {34, 60}}});
    // Centred box 180..219 x 132..151: level cells (5, 4) and (6, 4); in the room at (100, 70) it
    // covers 80..119 x 62..81, its cells (2, 1) and (2, 2) (column 3 lies beyond its grid).
    Game::markObjectFootprint(object(3, ObjectType::kActor, {{44, -1}}, 50, 200, 150), 0);
    EXPECT_EQ(cellsWith(Game::grids.s_levelGrid, 0x10), (Cells{{5, 4}, {6, 4}}));
    EXPECT_EQ(cellsWith(roomGrid(), 0x10), (Cells{{2, 1}, {2, 2}}));
    // A dying object is refused while set...
    CObject* dying = object(6, ObjectType::kActor, {{44, -1}, {CObject::PARAM_STATE, 5}}, 50, 200, 250);
    Game::markObjectFootprint(dying, 0);
    Game::markObjectFootprint(object(7, ObjectType(6), {{44, -1}}, 50, 200, 250), 0);
    Game::markObjectFootprint(nullptr, 1);
    EXPECT_EQ(cellsWith(Game::grids.s_levelGrid, 0x10), (Cells{{5, 4}, {6, 4}}));
    // ...and the standing box 175..224 x 90..149 clears every cell it covers, in the room too.
    Game::markObjectFootprint(object(4, ObjectType::kActor, {{44, -1}, {ActorField::kMoveMode, 1}}, 50, 200, 150), 1);
    EXPECT_TRUE(cellsWith(Game::grids.s_levelGrid, 0x10).empty());
    EXPECT_TRUE(cellsWith(roomGrid(), 0x10).empty());
}

TEST_F(CellGrids, MarkerBitsByTypeAndResetMarksEveryObject) {
    struct Case {
        ObjectType type;
        int32_t p17, mask;
    };
    for (const Case& c : {Case{ObjectType::kPushBlock, 0, 0x0400}, Case{ObjectType::kDoor, 1, 0x0040},
                          Case{ObjectType::kDoor, 2, 0x0080}, Case{ObjectType::kDoor, 3, 0x0008},
                          Case{ObjectType::kHook, 0, 0x1000}, Case{ObjectType::kPressurePlate, 0, 0x0800},
                          Case{ObjectType::kActor, 0, 0x0008}, Case{ObjectType::kLinkedPart, 1, 0x0008}})
        EXPECT_EQ(Game::targetMaskForObject(object(1, c.type, {{17, c.p17}})), c.mask) << c.type;
    // Each object marks its cells and snaps to its cell, unless it is a type-15 object with params[14].
    CObject* gate = object(1, ObjectType::kPushBlock, {{2, 2}, {3, 1}}, 50, 10, 20);
    CObject* pinned = object(2, ObjectType::kDoor, {{2, 1}, {3, 1}, {14, 1}}, 50, 70, 40);
    Game::resetObjects(list({gate, pinned}));
    EXPECT_EQ(cellsWith(Game::grids.s_levelGrid, 0x0400), (Cells{{0, 0}, {1, 0}}));
    EXPECT_EQ(cellsWith(Game::grids.s_levelGrid, 0x0008), (Cells{{2, 1}}));
    EXPECT_EQ(gate->m_sprite->x, 0);
    EXPECT_EQ(gate->m_sprite->y, 0);
    EXPECT_EQ(pinned->m_sprite->x, 70 << 14);
}

}  // namespace
}  // namespace mrc::test
