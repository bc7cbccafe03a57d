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

TEST_F(CellGrids, FlagRectanglesCoverEveryCellTheyTouchAndNoMore) {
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

TEST_F(CellGrids, TargetsMarkTheLevelGridAndRestoreTheSelection) {
    Game::setCurrentRoom(layer);
    CObject* block = object(2, ObjectType::kHook, {{2, 2}, {3, 2}}, 50, 150, 100);  // cell (4, 3), 2 x 2 cells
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
    CObject* sign = object(3, ObjectType::kGaugePickup, {{2, 1}, {3, 1}}, 50, 40, 40);
    Game::selectTarget(sign, 1);
    EXPECT_TRUE(cellsWith(Game::grids.s_levelGrid, 0x0008).empty());
    EXPECT_EQ(sign->m_sprite->x, 32 << 14);
    CObject* edge = object(4, ObjectType::kLinkedPart, {{2, 3}, {3, 3}}, 50, 300, 240);
    Game::selectTarget(edge, 0);
    EXPECT_EQ(cellsWith(Game::grids.s_levelGrid, 0x0008), (Cells{{9, 7}}));
}

TEST_F(CellGrids, AFootprintFarLargerThanTheGridMarksTheGridsCellsOnly) {
    // From cell (-2, -1), 2^31 - 1 cells each way: every cell of the 10 x 8 grid and no other work
    // (cell by cell, the footprint would take years).
    Game::setCurrentRoom(layer);
    CObject* huge = object(2, ObjectType::kHook, {{2, 0x7FFFFFFF}, {3, 0x7FFFFFFF}}, 50, -64, -32);
    Game::selectTarget(huge, 0);
    EXPECT_EQ(cellsWith(Game::grids.s_levelGrid, 0x1000).size(), 80U);
    Game::clearTarget(huge);
    EXPECT_TRUE(cellsWith(Game::grids.s_levelGrid, 0x1000).empty());
    // Clipped on the far sides only: from cell (8, 6), 5 x 5 cells give the corner's 2 x 2.
    CObject* corner = object(3, ObjectType::kHook, {{2, 5}, {3, 5}}, 50, 8 * 32, 6 * 32);
    Game::selectTarget(corner, 0);
    EXPECT_EQ(cellsWith(Game::grids.s_levelGrid, 0x1000), (Cells{{8, 6}, {8, 7}, {9, 6}, {9, 7}}));
    EXPECT_EQ(Game::overlayStatics.currentRoom, layer);
}

TEST_F(CellGrids, CellEdgesAtAPointAreMeasuredInTheRoomsThere) {
    // A second room at (110, 60) over the first one at (100, 70).
    CObject* second = object(2, ObjectType::kTileLayer, {{19, 0}, {21, 1}}, 50, 110, 60);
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

TEST_F(CellGrids, TheCellColumnAtAPointIsTheCellEdgeOfTheRoomsThere) {
    CObject* second = object(2, ObjectType::kTileLayer, {{19, 0}, {21, 1}}, 50, 110, 60);
    Game::objects.s_layerObjects = list({layer, second});
    Game::flowStatics.s_frameObjects = list({layer, second});
    Game::flowStatics.s_frameObjectCount = 2;
    EXPECT_EQ(Game::snapXToCellColumn(150, 100, 0), 142);
    EXPECT_EQ(Game::snapXToCellColumn(150, 100, 1), 132);
    EXPECT_EQ(Game::snapXToCellColumn(300, 230, 1), 288) << "no room there: the level grid";
}

TEST_F(CellGrids, ARectangleIsInsideTheGridInUseWhenEveryCellItCoversIs) {
    // The level grid is 10 x 8 cells (320 x 256 px); the room at (100, 70) has 3 x 3 cells.
    const struct {
        CObject* room;
        int32_t x, y, w, h;
        bool inside;
    } cases[] = {
        {nullptr, 0, 0, 320, 256, true},  {nullptr, 1, 0, 320, 1, false}, {nullptr, -1, 0, 4, 4, false},
        {nullptr, 0, 250, 10, 6, true},   {nullptr, 0, 250, 10, 7, false}, {nullptr, 0, 0, 0, 5, false},
        {layer, 100, 70, 96, 96, true},   {layer, 99, 70, 8, 8, false},    {layer, 150, 120, 46, 46, true},
        {layer, 150, 120, 47, 46, false},
    };
    for (const auto& c : cases) {
        Game::setCurrentRoom(c.room);
        EXPECT_EQ(Game::isRectInsideTargetGrid(c.x, c.y, c.w, c.h), c.inside)
            << (c.room ? "room " : "level ") << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
}

// The leading edge of a box (offset subtracted) in each direction probes one cell for 0x0100;
// outside the grid there is nothing.
TEST_F(CellGrids, TheLeadingEdgeProbeLooksAtTheCellAheadOnly) {
    useLevel(empty());
    static_cast<ShortArray*>(Game::grids.s_levelGrid->elements()[3])->elements()[2] = 0x0100;  // cell (3, 2)
    // The box: 20 x 30 with offset (10, 30), at (100, 80).
    const struct {
        int32_t x, direction;
        bool blocked;
    } cases[] = {
        {100, kDirUp, false},    // (100, 50): cell (3, 1)
        {100, kDirLeft, false},  // (90, 80): cell (2, 2)
        {100, kDirRight, true},  // (109, 80)
        {100, kDirDown, true},   // (100, 79)
        {100, 0, true},                // no direction: the point itself
        {-5, 0, false},                // left of the grid
        {106, kDirLeft, true},   // (96, 80)
        {118, kDirRight, true},  // (127, 80): the cell's last pixel
    };
    for (const auto& c : cases)
        EXPECT_EQ(Game::offsetByDirection(c.x, 80, c.direction, 20, 30, 10, 30), c.blocked) << c.x << " " << c.direction;
}

// Stamps write their value into bits 14-15 of every cell they cover (edges included, clipped to
// the grid), keeping the flags below; the regions' sprites lose their data afterwards.
TEST_F(CellGrids, StampsWriteTheirCellHeights) {
    useLevel(levelWith({{1, 2}}, 'F'));
    auto cell = [](int32_t c, int32_t r) {
        return static_cast<uint16_t>(static_cast<ShortArray*>(Game::grids.s_levelGrid->elements()[c])->elements()[r]);
    };
    // Height 1 under the stamp of height -1, height -2 under the stamp of height 1: each with a bit
    // the new height lacks.
    static_cast<ShortArray*>(Game::grids.s_levelGrid->elements()[2])->elements()[2] = int16_t(0x4000);
    static_cast<ShortArray*>(Game::grids.s_levelGrid->elements()[0])->elements()[6] = int16_t(0x8000);
    // 40 x 32 at (30, 64): columns 0-2 of row 2, value -1 (0xC000).
    Game::objects.s_type66Objects = list({object(1, ObjectType::kCellStamp, {{0, 40}, {1, 32}, {2, -1}}, 50, 30, 64)});
    // 64 x 64 at (-40, 200): columns 0-0 (the rest outside), rows 6-7, value 1; with a sprite.
    CObject* region = object(2, ObjectType::kStampedRegion, {{0, 64}, {1, 64}, {2, 1}}, 50, -40, 200);
    ASprite* sprite = newObject<ASprite>();
    sprite->palettes = om()->newObjectArray(kClass_IntArray, 1);
    region->m_sprite->sprite = sprite;
    Game::objects.s_type67Objects = list({region});
    Game::stampType66Cells();
    Game::stampType67Cells();
    EXPECT_EQ(cell(0, 2), 0xC000);
    EXPECT_EQ(cell(1, 2), 0xC000 | 0x2000) << "the flags stay";
    EXPECT_EQ(cell(2, 2), 0xC000) << "a higher cell is lowered";
    EXPECT_EQ(cell(3, 2), 0);
    EXPECT_EQ(cell(0, 6), 0x4000) << "the old height is replaced";
    EXPECT_EQ(cell(0, 7), 0x4000);
    EXPECT_EQ(cell(1, 7), 0);
    EXPECT_EQ(cellsWith(Game::grids.s_levelGrid, 0xC000).size(), 5U);
    EXPECT_TRUE(isNull(sprite->palettes)) << "released";
}

}  // namespace
}  // namespace mrc::test
