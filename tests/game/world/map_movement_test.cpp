// Boxes against hand-drawn cell grids, and the player's arc, approach and limit moves.
#include <gtest/gtest.h>

#include "framework/core/directions.h"
#include "game/objects/cobject_statics.h"
#include "game/world/map_movement_statics.h"
#include "tests/game/cell_grid_fixture.h"

namespace mrc::test {
namespace {

using MapMovementTest = CellGridTest;

int32_t movedX(CObject* o) { return o->m_sprite->x >> 14; }
int32_t movedY(CObject* o) { return o->m_sprite->y >> 14; }

TEST_F(MapMovementTest, AFreeBoxIsDecidedByEachOfItsFourProbes) {
    // The box: 64 x 32 pixels from (64, 64), cells (2..3, 2); the row below is row 3.
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> cells;
        bool free;
    };
    const Case cases[] = {
        {"the whole row below blocked", {{2, 3}, {3, 3}}, false},
        {"nothing below", {{1, 2}, {4, 2}}, true},
        {"bottom-left free and the column left blocked", {{3, 3}, {1, 2}}, false},
        {"bottom-right blocked", {{3, 3}}, true},
        {"bottom-left blocked, the column right free", {{2, 3}}, true},
        {"bottom-left blocked, the column right blocked", {{2, 3}, {4, 2}}, false},
    };
    for (const Case& c : cases) {
        useLevel(levelWith(c.cells));
        CObject* o = object(1, ObjectType::kActor, {}, 50, 64, 64);
        EXPECT_EQ(CObject::canMoveTo(o, 0, 0, 64, 32, 0x0002), c.free) << c.name;
        // Bit 0x10000 of the flags is not a cell bit.
        EXPECT_EQ(CObject::canMoveTo(o, 0, 0, 64, 32, 0x10002), c.free) << c.name;
        EXPECT_TRUE(CObject::canMoveTo(o, 0, 0, 64, 32, 0x0004)) << c.name;
    }
    // The box's offsets are taken from the object's position.
    useLevel(levelWith({{2, 3}, {3, 3}}));
    EXPECT_FALSE(CObject::canMoveTo(object(1, ObjectType::kActor, {}, 50, 96, 80), 32, 16, 64, 32, 0x0002));
    EXPECT_TRUE(CObject::canMoveTo(object(1, ObjectType::kActor, {}, 50, 96, 80), 32, 48, 64, 32, 0x0002));
}

TEST_F(MapMovementTest, GroundProbesCompareTheCellsOnBothSidesOfTheEdge) {
    // A cell's height is the top two bits of its flags (-2..1). Each probe's pair of cells has its
    // own difference, so the answer shows which cells were read; cell (3, 3) is shared, at 0.
    useLevel(empty());
    const auto setHeight = [](int32_t column, int32_t row, int32_t height) {
        auto* cells = static_cast<ShortArray*>(Game::grids.s_levelGrid->elements()[column]);
        cells->elements()[row] = static_cast<int16_t>(cells->elements()[row] | (height & 3) << 14);
    };
    setHeight(4, 3, 1);
    setHeight(1, 3, -1);
    setHeight(2, 3, 1);
    setHeight(3, 0, 1);
    setHeight(3, 1, -2);
    setHeight(3, 4, -1);
    // x 100, y 100, box 40 x 60 with offsets 12 and 60: left 88, right edge 128, top 40, bottom 100.
    struct Case {
        int32_t dir, expected;
    };
    for (const Case& c : {Case{kDirRight, 1},  // columns 4 (159) and 3 (127), row 3
                          Case{kDirLeft, -2},  // columns 1 (56) and 2 (88), row 3
                          Case{kDirUp, 3},     // rows 0 (8) and 1 (40), column 3
                          Case{kDirDown, -1},  // rows 4 (131) and 3 (99), column 3
                          Case{0, 0}, Case{kDirRight | kDirDown, 0}})
        EXPECT_EQ(CObject::groundProbe(100, 100, c.dir, 40, 12, 60, 60), c.expected) << c.dir;
}

TEST_F(MapMovementTest, APushOutKeepsTheNearerAxisAndHorizontalOnATie) {
    // A 32 x 32 box that moved right and down into the cells (3, 2) and (2, 3).
    struct Case {
        int32_t x, y, code;
        int32_t endX, endY, result;
    };
    const Case cases[] = {
        {65, 65, 0x408 | 0x102, 64, 65, 0x102},   // one pixel on each axis: horizontal
        {66, 65, 0x408 | 0x102, 66, 64, 0x408},   // the vertical pixel is nearer
        {65, 67, 0x408 | 0x102, 64, 67, 0x102},   // the horizontal pixel is nearer
        {65, 65, 0x102, 65, 64, 0},               // one axis only: it moves
        {64, 64, 0x408 | 0x102, 64, 64, 0x102},   // nothing to push: horizontal is kept
    };
    for (const Case& c : cases) {
        useLevel(levelWith({{3, 2}, {2, 3}}));
        CObject* o = object(1, ObjectType::kActor, {}, 50, c.x, c.y);
        EXPECT_EQ(CObject::clampMoveToBlocked(o, 0, 0, 32, 32, c.code, 0x0002, 0), c.result) << c.x << "," << c.y;
        EXPECT_EQ(movedX(o), c.endX) << c.x << "," << c.y;
        EXPECT_EQ(movedY(o), c.endY) << c.x << "," << c.y;
    }
    // A cell blocked just ahead of the push: the move is not made and 0x200000 is reported.
    useLevel(levelWith({{1, 2}}));
    CObject* o = object(1, ObjectType::kActor, {}, 50, 64, 64);
    EXPECT_EQ(CObject::clampMoveToBlocked(o, 0, 0, 32, 32, 0x408, 0x0002, 1), 0x200000 | 0x408);
    EXPECT_EQ(CObject::clampMoveToBlocked(o, 0, 0, 32, 32, 0x408, 0x0002, 0), 0);  // unchecked: settled
    EXPECT_EQ(movedX(o), 64);
    // Ahead upward (row 1 above the box) and downward (row 3 below it).
    useLevel(levelWith({{2, 1}}));
    EXPECT_EQ(CObject::clampMoveToBlocked(o, 0, 0, 32, 32, 0x4004, 0x0002, 1) & 0x200000, 0);
    EXPECT_EQ(CObject::clampMoveToBlocked(o, 0, 0, 32, 32, 0x102, 0x0002, 1) & 0x200000, 0x200000);
}

TEST_F(MapMovementTest, MovesWithCollisionPushBackAgainstTheirDirection) {
    // Moving right into the wall at column 3: pushed back to its left side, nothing ahead.
    useLevel(levelWith({{3, 2}}));
    CObject* o = object(1, ObjectType::kActor, {}, 50, 70, 64);
    EXPECT_EQ(o->moveWithCollision(0, 0, 32, 32, 0x1010, 0x0002, 1), 0);
    EXPECT_EQ(movedX(o), 64);
    // Wedged: its right edge in the wall, the cell left of it blocked too.
    useLevel(levelWith({{3, 2}, {1, 2}}));
    o = object(1, ObjectType::kActor, {}, 50, 64, 64);
    EXPECT_EQ(o->moveWithCollision(0, 0, 33, 32, 0x1010, 0x0002, 1), 0x200000);
    EXPECT_EQ(movedX(o), 64);
    // Diagonal: both axes settle in two rounds.
    useLevel(levelWith({{3, 2}, {2, 3}, {3, 3}}));
    o = object(1, ObjectType::kActor, {}, 50, 66, 65);
    EXPECT_EQ(o->moveWithCollision(0, 0, 32, 32, 0x1010 | 0x4004, 0x0002, 0), 0);
    EXPECT_EQ(movedX(o), 64);
    EXPECT_EQ(movedY(o), 64);
}

class ArcTest : public MapMovementTest {
protected:
    static constexpr int32_t kStartX = 1000, kStartY = 600;
    void SetUp() override {
        MapMovementTest::SetUp();
        root(player);
        player = object(1, ObjectType::kPlayer, {}, 50, kStartX, kStartY);
        CObject::statics.s_moveDirection = 0;
    }
    void arc(int32_t extentX, int32_t extentY) {
        MapMovementStatics& m = Game::mapMovement;
        m.s_climbStartX = m.s_climbAxisPos = kStartX << 14;
        m.s_arcStartY = kStartY << 14;
        m.s_moveExtentX = extentX;
        m.s_moveExtentY = extentY;
    }
    CObject* player = nullptr;
};

TEST_F(ArcTest, TheArcPeaksInTheMiddleAndEndsOnTheStartLine) {
    arc(256, 64);
    // At u = -128 (the start) the player is on the start line; one step of 128 puts it at the top.
    EXPECT_EQ(Game::movePlayer(player, 0x1010, 0, 0), 0x1010 | 0x102);
    EXPECT_EQ(player->m_sprite->y, kStartY << 14);
    EXPECT_EQ(Game::movePlayer(player, 0x1010, 128 << 14, 0), 0x1010 | 0x102);
    EXPECT_EQ(movedX(player), kStartX + 128);
    EXPECT_EQ(movedY(player), kStartY - 64);
    // One pixel past the middle it falls.
    EXPECT_EQ(Game::movePlayer(player, 0x1010, 1 << 14, 0) & 0x4106, 0x4004);
    // The step is cut at the arc's end (u = +128), back on the start line.
    EXPECT_EQ(Game::movePlayer(player, 0x1010, 500 << 14, 0), 0x1010 | 0x4004);
    EXPECT_EQ(movedX(player), kStartX + 256);
    EXPECT_EQ(player->m_sprite->y, kStartY << 14);
    EXPECT_EQ(Game::mapMovement.s_climbAxisPos, (kStartX + 256) << 14);

    // Left mirrors it.
    player->m_sprite->x = kStartX << 14;
    arc(256, 64);
    Game::movePlayer(player, 0x408, 128 << 14, 0);
    EXPECT_EQ(movedX(player), kStartX - 128);
    EXPECT_EQ(movedY(player), kStartY - 64);

    // Falling (0x4004 in the move direction): x stays, the arc goes on, and the player falls.
    player->m_sprite->x = kStartX << 14;
    arc(256, 64);
    CObject::statics.s_moveDirection = 0x4004 | 0x1010;
    EXPECT_EQ(Game::movePlayer(player, 0x1010, 128 << 14, 0), 0x1010 | 0x4004);
    EXPECT_EQ(movedX(player), kStartX);
    EXPECT_EQ(movedY(player), kStartY - 64);

    // Vertical masks move the player and the axis straight.
    arc(256, 64);
    player->m_sprite->y = kStartY << 14;
    EXPECT_EQ(Game::movePlayer(player, 0x102, 5 << 14, 0x20), 0x20 | 0x102);
    EXPECT_EQ(movedY(player), kStartY - 5);
    EXPECT_EQ(Game::mapMovement.s_climbAxisPos, (kStartX - 5) << 14);
}

TEST_F(ArcTest, LongArcsStayOnTheirCurvePastTheThirtyTwoBitBound) {
    struct Case {
        int32_t extentX, extentY, u, rise;  // rise in fixed point above the start line
    };
    const Case cases[] = {
        {256, 64, 0, 64 << 14},
        {256, 64, 128, 0},
        {256, 64, -128, 0},
        {400, 192, 189, 336621},       // an anchor jump: 192 x 189 = 36288 passes 32768
        {400, 300, 150, 2150400},      // 131.25 pixels, far beyond the bound
        {400, 170, 192, (170 << 14) - ((((int64_t{4} * 170 * 192) << 14) / 160000) * 192)},  // just below it
    };
    for (const Case& c : cases) {
        arc(c.extentX, c.extentY);
        // Step to the arc's start plus extent x / 2 + u.
        Game::movePlayer(player, 0x1010, (c.extentX / 2 + c.u) << 14, 0);
        EXPECT_EQ((kStartY << 14) - player->m_sprite->y, c.rise) << c.extentY << " x " << c.u;
        // Turned over, the same curve below the start line.
        player->m_sprite->x = kStartX << 14;
        arc(c.extentX, c.extentY);
        Game::clampPlayerMove(player, 0x1010, (c.extentX / 2 + c.u) << 14, 0);
        EXPECT_EQ(player->m_sprite->y - (kStartY << 14), c.rise) << c.extentY << " x " << c.u;
        player->m_sprite->x = kStartX << 14;
    }
    // The turned-over arc reports the other vertical direction and never goes above the line.
    arc(256, 64);
    EXPECT_EQ(Game::clampPlayerMove(player, 0x1010, 64 << 14, 0), 0x1010 | 0x4004);
    EXPECT_EQ(Game::clampPlayerMove(player, 0x1010, 128 << 14, 0), 0x1010 | 0x102);
    EXPECT_EQ(Game::clampPlayerMove(player, 0x102, 128 << 14, 7), 7);  // no vertical branch
}

TEST_F(ArcTest, AnArcStartsAtTheObjectAndSetsTheSpeed) {
    Game::mapMovement.s_chainTargetX = kStartX - 300;
    Game::mapMovement.s_chainTargetY = kStartY - 40;
    player->m_sprite->x += 5;  // the fraction stays in the start
    Game::initCameraFromObject(player);
    const MapMovementStatics& m = Game::mapMovement;
    EXPECT_EQ(m.s_climbStartX, (kStartX << 14) + 5);
    EXPECT_EQ(m.s_climbAxisPos, (kStartX << 14) + 5);
    EXPECT_EQ(m.s_arcStartY, kStartY << 14);
    EXPECT_EQ(m.s_moveExtentX, 428);
    EXPECT_EQ(m.s_moveExtentY, 152);
    EXPECT_EQ(CObject::statics.s_stepSpeed, ((428 << 14) / 500) * 1000);

    Game::setDelayFromValue(0, 500);
    EXPECT_EQ(CObject::statics.s_stepSpeed, ((192 << 14) / 700) * 1000);
    Game::setDelayFromValue(0, 100);
    EXPECT_EQ(CObject::statics.s_stepSpeed, 2340000);
}

TEST_F(ArcTest, TheApproachEndsExactlyBehindTheTarget) {
    auto& s = CObject::statics;
    s.s_boxWidth = 40;
    s.s_boxHeight = 60;
    s.s_boxOffsetX = 20;
    s.s_boxOffsetY = 60;
    Game::mapMovement.s_chainTargetX = kStartX + 100;
    Game::mapMovement.s_chainTargetY = kStartY;
    // Right: the goal is 20 - 40 + 1100 - 16 = 1064, 64 pixels away.
    EXPECT_EQ(Game::clampPlayerMoveAlt(player, 0x1010, 16 << 14, 0), 0x1010);
    EXPECT_EQ(movedX(player), kStartX + 16);
    EXPECT_EQ(movedY(player), kStartY);
    EXPECT_EQ(Game::clampPlayerMoveAlt(player, 0x1010, 100 << 14, 0), 0x1010);
    EXPECT_EQ(movedX(player), 1064);
    EXPECT_EQ(Game::clampPlayerMoveAlt(player, 0x1010, 100 << 14, 0), 0);  // there: no step
    // Left and up: the goal is (20 + 1100 + 16, 60 + 600 + 16), the step split by the offsets.
    player->m_sprite->x = kStartX << 14;
    player->m_sprite->y = kStartY << 14;
    EXPECT_EQ(Game::clampPlayerMoveAlt(player, 0x408 | 0x102, 212 << 14, 0), 0x1010 | 0x4004);
    EXPECT_EQ(movedX(player), 1136);
    EXPECT_EQ(movedY(player), 676);
}

TEST_F(ArcTest, TheLimitPointPassesOnlyThirtyTwoPixelsOnAndResetsToOnePixelPast) {
    struct Case {
        int32_t mask, x, y;
        bool passes;
        int32_t endX, endY;
    };
    CObject::statics.s_anchorX = 500 << 14;
    CObject::statics.s_anchorY = 300 << 14;
    const Case cases[] = {
        {0x1010, 532, 300, true, 501, 300}, {0x1010, 531, 300, false, 531, 300},
        {0x408, 468, 300, true, 499, 300},  {0x408, 469, 300, false, 469, 300},
        {0x4004, 500, 332, true, 500, 301}, {0x4004, 500, 331, false, 500, 331},
        {0x102, 500, 268, true, 500, 299},  {0x102, 500, 269, false, 500, 269},
        {0x1010 | 0x4004, 600, 400, false, 600, 400},
    };
    for (const Case& c : cases) {
        CObject* o = object(1, ObjectType::kPlayer, {}, 50, c.x, c.y);
        EXPECT_EQ(Game::canMoveInDirection(o, c.mask), c.passes) << c.mask << " " << c.x << "," << c.y;
        EXPECT_EQ(o->m_sprite->x, c.endX << 14);
        EXPECT_EQ(o->m_sprite->y, c.endY << 14);
    }
}

TEST_F(ArcTest, TheBorderProbeLiesInFrontOfThePlayersBox) {
    auto& s = CObject::statics;
    s.s_boxWidth = 40;
    s.s_boxHeight = 60;
    s.s_boxOffsetX = 20;
    s.s_boxOffsetY = 60;
    CObject* o = object(1, ObjectType::kPlayer, {}, 50, 200, 300);  // box 180..219, 240..299
    struct Case {
        int32_t mask, px, py;  // the probe point
    };
    for (const Case& c : {Case{0x408, 164, 270}, Case{0x1010, 236, 270}, Case{0x102, 200, 224},
                          Case{0x4004, 200, 316}}) {
        EXPECT_TRUE(Game::computeBorderDistance(o, c.mask, 16, c.px, c.py, 1, 1)) << c.mask;
        EXPECT_FALSE(Game::computeBorderDistance(o, c.mask, 16, c.px + 1, c.py, 1, 1)) << c.mask;
        EXPECT_FALSE(Game::computeBorderDistance(o, c.mask, 16, c.px, c.py + 1, 5, 5)) << c.mask;
        EXPECT_TRUE(Game::computeBorderDistance(o, c.mask, 16, c.px - 4, c.py - 4, 5, 5)) << c.mask;
        EXPECT_FALSE(Game::computeBorderDistance(o, c.mask, 16, c.px - 5, c.py, 5, 5)) << c.mask;
    }
    EXPECT_FALSE(Game::computeBorderDistance(o, 0x408 | 0x102, 16, 0, 0, 1000, 1000));
}

}  // namespace
}  // namespace mrc::test
