#include <gtest/gtest.h>

#include "framework/core/directions.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject_statics.h"
#include "tests/game/cell_grid_fixture.h"

namespace mrc::test {
namespace {

// The player's box is 40 x 60 with its feet at the position; the player stands at (60, 124),
// so its box is x 40-79, y 64-123: columns 1-2, rows 2-3.
class PlayerBox : public CellGridTest {
protected:
    void SetUp() override {
        CellGridTest::SetUp();
        root(player);
        CObject::statics.s_playerCollisionMask = 0x0002;
        player = placePlayer(60, 124);
    }
    int32_t playerX() const { return player->m_sprite->x >> 14; }

    CObject* player = nullptr;
};

using Points = std::vector<std::pair<int32_t, int32_t>>;

TEST_F(PlayerBox, RectanglesProbeTheirLastColumnAndRow) {
    // A blocked cell ending on the rectangle's last pixel is met; one starting a pixel right of or
    // below it is not.
    struct Case {
        int32_t w, h;
    };
    for (const Case& c : {Case{40, 40}, Case{33, 1}, Case{32, 32}, Case{1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const int32_t lastX = c.w - 1, lastY = 40 + c.h - 1;
        useLevel(empty());
        EXPECT_FALSE(Game::isRectBlocked(0, 40, c.w, c.h, 0x0002));
        const struct {
            int32_t x, y;
            bool met;
        } cells[] = {{lastX - 31, lastY - 31, true}, {lastX + 1, 40, false}, {0, lastY + 1, false}};
        for (const auto& cell : cells) {
            useLevel(empty());
            blockCellAt(cell.x, cell.y);
            EXPECT_EQ(Game::isRectBlocked(0, 40, c.w, c.h, 0x0002), cell.met) << cell.x << "," << cell.y;
        }
    }
    useLevel(empty());
    blockCellAt(0, 40);
    EXPECT_FALSE(Game::isRectBlocked(0, 40, 40, 0, 0x0002));  // no height: nothing probed
    useLevel(levelWith({{1, 2}}));
    EXPECT_TRUE(Game::isRectBlocked(0, 40, 40, 40, 0x0002));   // (39, 79): column 1, row 2
    EXPECT_FALSE(Game::isRectBlocked(0, 40, 32, 24, 0x0002));
}

TEST_F(PlayerBox, BoxTestsPlaceThePlayersBox) {
    // Rows are sampled at 64 and 95: both in row 2; a 60-pixel box starting on a cell edge
    // never samples its second row.
    useLevel(levelWith({{2, 3}}));
    EXPECT_FALSE(CObject::isBoxBlocked(player));
    useLevel(levelWith({{2, 2}}));
    EXPECT_TRUE(CObject::isBoxBlocked(player));         // x 40 + 31 = 71: column 2
    EXPECT_FALSE(CObject::isBoxBlockedMask(player, 0x0004));
    EXPECT_TRUE(CObject::isBoxBlockedAt(60, 124));
    EXPECT_FALSE(CObject::isBoxBlockedAt(60, 92));      // rows 1-2
    EXPECT_FALSE(CObject::isBoxBlockedAtMask(60, 124, 0x2000));
    EXPECT_FALSE(CObject::isBoxBlocked(nullptr));
    useLevel(levelWith({{1, 3}}, 'S'));
    EXPECT_TRUE(Game::isTileMaskAt(object(2, ObjectType::kActor, {}, 50, 40, 100)));
    EXPECT_FALSE(Game::isTileMaskAt(object(2, ObjectType::kActor, {}, 50, 40, 130)));
}

TEST_F(PlayerBox, LeadingEdgesByDirection) {
    struct Case {
        int32_t direction;
        Points points;
    };
    const Case cases[] = {
        {kDirLeft, {{8, 64}, {8, 95}}},
        {kDirRight, {{111, 64}, {111, 95}}},
        {kDirUp, {{40, 32}, {71, 32}}},
        {kDirDown, {{40, 155}, {71, 155}}},
        {kDirLeft | kDirUp, {{8, 64}, {8, 95}}},  // left is tested first
        {0x0020, {}},
    };
    // Each probe meets a blocked cell holding it; a cell a pixel inside the edge is not met.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        EXPECT_FALSE(CObject::collidesInDirection(player, c.direction, 0x0002, 32, false));
        for (auto [x, y] : c.points) {
            useLevel(empty());
            blockCellAt(x, y);
            EXPECT_TRUE(CObject::collidesInDirection(player, c.direction, 0x0002, 32, false)) << x << "," << y;
        }
        if (c.points.empty()) continue;
        const auto [x, y] = c.points.back();
        const bool horizontal = c.points.front().first == x;
        const bool far = horizontal ? x > 40 : y > 64;  // right or down: the inside is before the edge
        useLevel(empty());
        blockCellAt(horizontal ? (far ? x - 32 : x + 1) : x - 31, horizontal ? y - 31 : (far ? y - 32 : y + 1));
        EXPECT_FALSE(CObject::collidesInDirection(player, c.direction, 0x0002, 32, false));
    }
    useLevel(empty());
    blockCellAt(40, 64);
    EXPECT_FALSE(CObject::collidesInDirection(player, 0x0020, 0x0002, 32, false));  // no direction
}

TEST_F(PlayerBox, DirectionalHitsMeasureTheBorderDistanceOnlyAgainstHeavyCells) {
    // 16 pixels right of the box, at half its height: (96, 94).
    CObject* near = object(2, ObjectType::kActor, {{2, 2}, {3, 1}}, 50, 90, 80);
    CObject* far = object(3, ObjectType::kActor, {{2, 2}, {3, 1}}, 50, 97, 80);
    EXPECT_EQ(CObject::hitTestDirectional(near, player, kDirRight), 0);
    useLevel(levelWith({{3, 2}}, 'H'));
    EXPECT_EQ(CObject::hitTestDirectional(near, player, kDirRight), 1);
    EXPECT_EQ(CObject::hitTestDirectional(far, player, kDirRight), 0);
    EXPECT_EQ(CObject::hitTestDirectional(near, player, 0x0020), 0);
}

TEST_F(PlayerBox, HeldObjectProbesLookBeyondTheBox) {
    // Nothing held: nothing is blocked, nothing leaves.
    blockCellAt(40, 32);
    EXPECT_FALSE(Game::isPlayerBlockedInDirection(kDirUp, 1, 0xFFFF));
    EXPECT_FALSE(CObject::probeCellForHeld(kDirRight, 2));
    // The cell one cell beyond the box, and the box two cells on: its leading edge (its corners
    // without a direction) against the held object's 64 x 64 area at `held`.
    struct Case {
        int32_t direction;
        std::pair<int32_t, int32_t> cell, held, away;  // away: the area moved a pixel off the edge
    };
    const Case cases[] = {
        {kDirUp, {40, 32}, {40, -63}, {40, -64}},     // the box at (40, 0): edge y 0
        {kDirLeft, {8, 64}, {-24, 64}, {-23, 64}},     // at (-24, 64): edge x -24
        {kDirRight, {111, 64}, {80, 64}, {79, 64}},    // at (104, 64): edge x 143
        {kDirDown, {40, 155}, {40, 124}, {40, 123}},   // at (40, 128): edge y 187
        {0, {40, 64}, {40, 64}, {41, 64}},                   // in place: corners (40, 64), (79, 123)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        useLevel(empty());
        CObject* held = blockCellAt(c.held.first, c.held.second, ObjectType::kLinkedPart);
        CObject::statics.s_layerMaps->elements()[held->param(16)] = grid({"..", ".."});
        useLevel(empty());  // the held object is not in the lists
        CObject::statics.s_heldObject = held;
        EXPECT_FALSE(Game::isPlayerBlockedInDirection(c.direction, 1, 0x0002));
        EXPECT_FALSE(CObject::probeCellForHeld(c.direction, 2));
        held->m_sprite->x = c.away.first << 14;
        held->m_sprite->y = c.away.second << 14;
        EXPECT_TRUE(CObject::probeCellForHeld(c.direction, 2));
        blockCellAt(c.cell.first, c.cell.second);
        EXPECT_TRUE(Game::isPlayerBlockedInDirection(c.direction, 1, 0x0002));
    }
    CObject::statics.s_heldObject = nullptr;
}

TEST_F(PlayerBox, ShiftedProbesMarkTheNextCellAndKeepThePosition) {
    // A one-cell crate in cell (3, 3): its mark moves to the cell 32 pixels on.
    CObject* crate = object(4, ObjectType::kLinkedPart, {{2, 1}, {3, 1}}, 50, 100, 100);
    struct Case {
        int32_t direction, column, row;
    };
    for (const Case& c : {Case{kDirRight, 4, 3}, Case{kDirLeft, 2, 3}, Case{kDirDown, 3, 4},
                          Case{kDirUp, 3, 2}, Case{0, 3, 3}}) {
        useLevel(empty());
        Game::selectTarget(crate, 0);
        CObject::probeBoxShifted(crate, c.direction);
        EXPECT_EQ(cellsWith(Game::grids.s_levelGrid, 0x0008), (Points{{c.column, c.row}})) << c.direction;
        EXPECT_EQ(crate->m_sprite->x, 100 << 14);
        EXPECT_EQ(crate->m_sprite->y, 100 << 14);
    }
}

TEST_F(PlayerBox, EdgesBelowAndAboveNeedTheLedgeBitInEveryColumn) {
    struct Case {
        std::vector<std::pair<int, int>> ledges, walls;
        int32_t width, direction;
        bool ignoreLevelMask, clear;
    };
    const Case cases[] = {
        {{{1, 4}, {2, 4}}, {}, 40, kDirDown, true, true},
        {{{1, 4}}, {}, 40, kDirDown, true, false},       // x 71: column 2 has no ledge
        {{{1, 4}}, {}, 40, kDirDown, false, true},       // ...but it is not blocked either
        {{{1, 4}}, {{2, 4}}, 40, kDirDown, false, false},
        {{{1, 4}}, {}, 31, kDirDown, true, true},        // one column only
        {{{1, 4}}, {}, 32, kDirDown, true, false},       // x 71 again
        {{}, {}, 0, kDirDown, true, true},               // no column at all
        {{{1, 1}, {2, 1}}, {}, 40, kDirUp, true, true},  // 16 above the box: row 1
        {{{1, 4}, {2, 4}}, {}, 40, kDirUp, true, false},
        {{{1, 4}, {2, 4}}, {}, 40, kDirLeft, true, false},
    };
    for (const Case& c : cases) {
        auto rows = levelWith(c.ledges, 'L');
        for (auto [column, row] : c.walls) rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = '2';
        useLevel(rows);
        CObject::statics.s_boxWidth = c.width;
        EXPECT_EQ(CObject::isEdgeClear(player, c.direction, c.ignoreLevelMask), c.clear)
            << c.width << " dir " << c.direction << " ignore " << c.ignoreLevelMask;
    }
}

TEST_F(PlayerBox, SnappingBeyondALedgeEnd) {
    useLevel(levelWith({{1, 4}}, 'L'));
    player->setParam(CObject::PARAM_FACING, kDirRight);
    EXPECT_EQ(CObject::snapBeyondEdge(player), 64);
    EXPECT_EQ(playerX(), 64 - 40 + 20);  // the box's right edge on x 64
    player->m_sprite->x = 60 << 14;
    player->setParam(CObject::PARAM_FACING, kDirLeft);
    EXPECT_EQ(CObject::snapBeyondEdge(player), 64);
    EXPECT_EQ(playerX(), 64 + 32 + 20);  // the box's left edge on x 96
    // The ledge runs past the box: nothing moves.
    useLevel(levelWith({{1, 4}, {2, 4}, {3, 4}}, 'L'));
    player->m_sprite->x = 60 << 14;
    EXPECT_EQ(CObject::snapBeyondEdge(player), -1);
    EXPECT_EQ(playerX(), 60);
    CObject::statics.s_boxWidth = -1;
    EXPECT_EQ(CObject::snapBeyondEdge(player), -1);
}

TEST_F(PlayerBox, StandingAfterAStepIgnoresBit16AndTestsTheSideInState5) {
    CObject::statics.s_playerCollisionMask = 0x0012;
    useLevel(levelWith({{1, 2}}, 'M'));  // bit 16 only, inside the box
    EXPECT_TRUE(CObject::canStandAfterStep(player, 4, kDirRight));
    EXPECT_EQ(CObject::statics.s_playerCollisionMask, 0x0012);
    useLevel(levelWith({{0, 2}}));  // left of the box
    EXPECT_TRUE(CObject::canStandAfterStep(player, 4, kDirLeft));
    EXPECT_TRUE(CObject::canStandAfterStep(player, 5, kDirRight));   // x 60-99
    EXPECT_FALSE(CObject::canStandAfterStep(player, 5, kDirLeft));   // x 20-59
    useLevel(levelWith({{2, 2}}));
    EXPECT_FALSE(CObject::canStandAfterStep(player, 4, kDirRight));
    EXPECT_EQ(CObject::statics.s_playerCollisionMask, 0x0012);
}

TEST_F(PlayerBox, CornersAddTheSideStepTowardsTheFreeCorner) {
    struct Case {
        int32_t request;
        std::vector<std::pair<int, int>> blocked;
        int32_t added;
    };
    const Case cases[] = {
        {kDirRight, {{2, 3}}, kDirUp},  // (80, 64) free, (80, 123) blocked
        {kDirRight, {{2, 2}}, kDirDown},
        {kDirRight, {{2, 2}, {2, 3}}, 0},
        {kDirRight, {}, 0},
        {kDirLeft, {{1, 3}}, kDirUp},   // x 39: column 1
        {kDirLeft, {{1, 2}}, kDirDown},
        {kDirUp, {{2, 1}}, kDirLeft},   // (40, 63) free, (79, 63) blocked
        {kDirUp, {{1, 1}}, kDirRight},
        {kDirDown, {{2, 3}}, kDirLeft},  // y 124: row 3
        {kDirDown, {{1, 3}}, kDirRight},
        // Diagonal requests are not slid.
        {kDirRight | kDirUp, {{2, 3}}, 0},
        {kDirDown | kDirLeft, {{1, 3}}, 0},
    };
    for (const Case& c : cases) {
        useLevel(levelWith(c.blocked));
        CObject::statics.s_moveDirection = c.request;
        CObject::slideAroundCorner(player);
        EXPECT_EQ(CObject::statics.s_moveDirection, c.request | c.added) << c.request;
    }
}

TEST_F(PlayerBox, SnappingToTheEdgeOfTheCellAhead) {
    // No room at the probed points: the level grid's cell edges (x 48 -> 32, x 72 -> 64).
    CObject::snapToCellEdge(player, kDirRight);
    EXPECT_EQ(playerX(), 32 + 32 - 40 + 20);
    player->m_sprite->x = 60 << 14;
    CObject::snapToCellEdge(player, kDirLeft);
    EXPECT_EQ(playerX(), 64 + 20);
}

TEST_F(PlayerBox, RunsOfCellsInTheLevelEndAtItsWall) {
    struct Case {
        const char* row;
        int32_t (*find)(int32_t, int32_t);
        int32_t x, result;
    };
    const Case cases[] = {
        {"G.........", Game::findBlockedCellLeft, 100, 0},   // column 0: 0, not 32
        {"..G.......", Game::findBlockedCellLeft, 200, 96},
        {"..........", Game::findBlockedCellLeft, 40, 0},    // the wall at column -1
        {"..2.......", Game::findBlockedCellLeft, 200, 96},
        {"..B.......", Game::findBlockedCellLeft, 200, 96},  // 0x40 is in 0x42
        {"......G...", Game::findBlockedCellRight, 100, 192},
        {"..........", Game::findBlockedCellRight, 200, 320},
    };
    for (const Case& c : cases) {
        useLevel({c.row});
        EXPECT_EQ(c.find(c.x, 10), c.result) << c.row << " from " << c.x;
    }
    // In play mode the mask is 2.
    Game::stateStatics.s_playMode = PlayMode::kTopViewTransfer;
    useLevel({"..B....."});
    EXPECT_EQ(Game::findBlockedCellLeft(200, 10), 0);
    useLevel({"..2....."});
    EXPECT_EQ(Game::findBlockedCellLeft(200, 10), 96);
    Game::stateStatics.s_playMode = PlayMode::kTopView;

    // Vertical runs over one column.
    useLevel({".", "B", "B", "B", "B", "B", ".", "2"});
    EXPECT_EQ(Game::findBlockedRunAbove(10, 230), 64);  // five in a row: rows 5 to 1
    EXPECT_EQ(Game::findBlockedCellBelow(10, 10), 224);
    useLevel({".", "B", "B", ".", "B", "B", ".", "."});
    // Rows 5, 4, free 3 resets, 2, 1, free 0 resets, then the wall counts: -26 ... -154.
    EXPECT_EQ(Game::findBlockedRunAbove(10, 230), (-154 / 32 + 1) * 32);
    EXPECT_EQ(Game::findBlockedCellBelow(10, 10), 256);
}

TEST_F(PlayerBox, RunsInALayerGridEndAtItsBorder) {
    standardLevel();
    // Inside the layer's area beyond its grid every cell is clear: the run ends at the grid.
    Game::setCurrentRoom(layer);
    EXPECT_EQ(Game::findBlockedCellRight(150, 140), kLayerX + 96);
    EXPECT_EQ(Game::findBlockedCellLeft(150, 140), kLayerX);
    EXPECT_EQ(Game::findBlockedCellBelow(150, 80), kLayerY + 96);
    EXPECT_EQ(Game::findBlockedRunAbove(180, 150), kLayerY);
    EXPECT_EQ(Game::overlayStatics.currentRoom, layer);
    // With the level current the same runs go on to the level's wall.
    Game::setCurrentRoom(nullptr);
    EXPECT_EQ(Game::findBlockedCellRight(150, 140), 320);
}

}  // namespace
}  // namespace mrc::test
