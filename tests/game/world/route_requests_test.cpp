// Route requests over hand-made level grids: the window around the start, the clamped target, the
// points kept from the start on, the live-route limit and its release; and an actor's reaction to
// the player's distance against its group's rings.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/core/directions.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/object_operation_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/path_finding.h"
#include "game/objects/path_finding_statics.h"
#include "tests/game/world_fixture.h"

namespace mrc::test {
namespace {

using Cells = std::vector<std::pair<int32_t, int32_t>>;

constexpr int32_t kWall = 0x8;      // a blocking bit
constexpr int32_t kHarmless = 0x1;  // a bit that blocks nothing

class RouteRequestsTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        QXLibPathFinding::clinit();
        Game::initPathFinding();
    }

    // A level grid of `columns` x `rows` cells, every cell holding `fill`.
    static void map(int32_t columns, int32_t rows, int32_t fill = kHarmless) {
        ObjectArray* grid = om()->newObjectArray(kClass_ShortArray, columns);
        Game::grids.s_levelGrid = grid;
        for (int32_t c = 0; c < columns; ++c) {
            ShortArray* column = om()->newShortArray(rows);
            for (int32_t r = 0; r < rows; ++r) column->elements()[r] = static_cast<int16_t>(fill);
            Game::grids.s_levelGrid->elements()[c] = column;
        }
    }
    static void cell(int32_t c, int32_t r, int32_t v) {
        static_cast<ShortArray*>(Game::grids.s_levelGrid->elements()[c])->elements()[r] = static_cast<int16_t>(v);
    }
    // The centre pixel of a map cell.
    static int32_t px(int32_t cell) { return cell * 32 + 16; }
    static int32_t length(int32_t slot) { return Game::objects.s_routeLength->elements()[slot]; }
    static Cells points(int32_t slot) {
        Cells out;
        for (int32_t j = 0; j < length(slot); ++j)
            out.emplace_back(Game::grids.s_routeX->elements()[slot * 25 + j] & 0xFF,
                             Game::grids.s_routeY->elements()[slot * 25 + j] & 0xFF);
        return out;
    }
    static int32_t live() { return Game::pathFinding.s_routeRequests; }
};

// Ten routes live at once: the eleventh is refused though slots are free, and taken once a route
// is given back, by the slot release or by the object's timers' release.
TEST_F(RouteRequestsTest, AtMostTenRoutesLiveAndAReleaseMakesRoom) {
    map(60, 40);
    for (int32_t k = 0; k < 10; ++k) EXPECT_EQ(Game::requestRoute(px(1), px(1), kDirRight, px(5), px(1)), k);
    EXPECT_EQ(live(), 10);
    EXPECT_EQ(Game::objects.s_freeRoutes, 10);
    EXPECT_EQ(Game::requestRoute(px(1), px(1), kDirRight, px(5), px(1)), -1);

    Game::clearByteAt(3);
    EXPECT_EQ(live(), 9);
    EXPECT_EQ(Game::requestRoute(px(1), px(1), kDirRight, px(5), px(1)), 3);
    EXPECT_EQ(Game::requestRoute(px(1), px(1), kDirRight, px(5), px(1)), -1);

    CObject* walker = object(1, ObjectType::kActor, {{28, -1}, {29, -1}, {35, -1}, {47, -1}, {48, 7}});
    walker->releaseTimers();
    EXPECT_EQ(walker->param(48), -1);
    EXPECT_EQ(live(), 9);
    EXPECT_EQ(Game::requestRoute(px(1), px(1), kDirRight, px(5), px(1)), 7);

    // Giving back a free slot frees no live count.
    Game::clearByteAt(15);
    EXPECT_EQ(live(), 10);
}

// With every slot taken (by routes of the level data) the request says so in the free count.
TEST_F(RouteRequestsTest, NoFreeSlotRefusesAndCountsNone) {
    map(60, 40);
    for (int32_t s = 0; s < 20; ++s) Game::objects.s_routeLength->elements()[s] = 3;
    EXPECT_EQ(Game::requestRoute(px(1), px(1), 0, px(5), px(1)), -1);
    EXPECT_EQ(Game::objects.s_freeRoutes, 0);
    EXPECT_EQ(live(), 0);
    // And with the free count at 0 nothing is searched.
    Game::objects.s_routeLength->elements()[4] = 0;
    EXPECT_EQ(Game::requestRoute(px(1), px(1), 0, px(5), px(1)), -1);
}

// A start near the map's right edge: the window ends at the map's last column (c0 = 10); a target
// far beyond it is clamped to the window's border cell, which is freed though it is a wall.
TEST_F(RouteRequestsTest, ATargetOutsideTheWindowIsClampedToItsBorder) {
    map(60, 40);
    cell(59, 0, kWall);
    const int32_t slot = Game::requestRoute(px(45), px(0), kDirRight, 5000, -700);
    ASSERT_EQ(slot, 0);
    Cells expected;
    for (int32_t c = 45; c <= 59; ++c) expected.emplace_back(c, 0);
    EXPECT_EQ(points(slot), expected);
    EXPECT_EQ(Game::grids.s_routePoint->elements()[slot], 0);
    EXPECT_EQ(Game::objects.s_freeRoutes, 19);
    EXPECT_EQ(live(), 1);
}

// A corridor of 40 cells: the route keeps the 25 points from the start on, in map cells.
TEST_F(RouteRequestsTest, ALongPathKeepsItsFirstTwentyFivePointsFromTheStart) {
    map(70, 40, kWall | kHarmless);
    for (int32_t c = 0; c < 70; ++c) cell(c, 5, 0);
    Game::objects.s_routeLength->elements()[0] = 1;  // slot 0 held by the level
    const int32_t slot = Game::requestRoute(px(2), px(5), kDirLeft, px(41), px(5));
    ASSERT_EQ(slot, 1);
    EXPECT_EQ(length(slot), 25);
    Cells expected;
    for (int32_t c = 2; c < 27; ++c) expected.emplace_back(c, 5);
    EXPECT_EQ(points(slot), expected);
}

// Cells beyond the map block: in a map smaller than the window the route stays inside it; a wall
// the route cannot pass gives no route and takes nothing.
TEST_F(RouteRequestsTest, CellsBeyondTheMapAndWallsBlock) {
    map(6, 3);
    for (int32_t c = 2; c <= 4; ++c)
        for (int32_t r = 0; r < 2; ++r) cell(c, r, kWall);
    const int32_t slot = Game::requestRoute(px(1), px(0), kDirDown, px(5), px(0));
    ASSERT_EQ(slot, 0);
    EXPECT_EQ(points(slot), (Cells{{1, 0}, {1, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {5, 1}, {5, 0}}));

    cell(3, 2, kWall);
    EXPECT_EQ(Game::requestRoute(px(1), px(0), kDirDown, px(5), px(0)), -1);
    EXPECT_EQ(live(), 1);
    EXPECT_EQ(Game::objects.s_freeRoutes, 19);
}

// A start past any edge of the map lies outside the window: refused without reading outside it.
TEST_F(RouteRequestsTest, AStartOutsideTheWindowIsRefused) {
    map(60, 40);
    const std::pair<int32_t, int32_t> starts[] = {{-100, px(3)}, {px(3), -40}, {px(70), px(3)}, {px(3), px(45)}};
    for (auto [x, y] : starts) {
        SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
        EXPECT_EQ(Game::requestRoute(x, y, kDirUp, px(4), px(4)), -1);
    }
    EXPECT_EQ(live(), 0);
    EXPECT_EQ(Game::objects.s_freeRoutes, 20);
    // Without the route tables (no level set up) nothing is asked.
    Game::releasePathFinder();
    EXPECT_EQ(Game::requestRoute(px(3), px(3), 0, px(4), px(4)), -1);
}

// ---- the reaction to the player's range -----------------------------------------------------------

// An object without a route turns toward the point and asks for one; with it, it walks the route's
// cells one after another and lets the route go at its end.
TEST_F(RouteRequestsTest, AnObjectWalksARouteTowardAPointAndReleasesItAtTheEnd) {
    map(10, 5);
    Game::stateStatics.s_frameTime = 100;
    // Kind 0's speed (value 20 of its record): 100 px/s.
    Game::tables.s_summaryIndex = om()->newShortArray(1);
    Game::tables.s_summaryTable = om()->newShortArray(37);
    Game::tables.s_summaryTable->elements()[20] = 100;
    IntArray* params = om()->newIntArray(50);
    params->elements()[48] = -1;
    CObject* o = CObject::create(1, ObjectType::kActor, px(1), px(1), params);
    o->followPathStep(px(5) << 14, px(1) << 14);
    const int32_t slot = o->param(48);
    ASSERT_GE(slot, 0) << "a route asked for";
    EXPECT_EQ(o->m_sprite->x, px(1) << 14) << "no step yet";
    EXPECT_GT(o->param(19), 0) << "turned toward the point";
    EXPECT_EQ(points(slot), (Cells{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}));
    int32_t steps = 0;
    while (o->param(48) >= 0 && steps < 100) {
        o->followPathStep(px(5) << 14, px(1) << 14);
        ++steps;
    }
    EXPECT_EQ(o->param(48), -1) << "the route let go at its end";
    EXPECT_EQ(live(), 0);
    EXPECT_EQ(o->m_sprite->x >> 14 >> 5, 5) << "in the point's cell";
    EXPECT_EQ(o->m_sprite->y >> 14 >> 5, 1);
}

class PlayerRangeTest : public WorldTest {
protected:
    static constexpr uint32_t kSeed = 777;

    void SetUp() override {
        WorldTest::SetUp();
        Game::objects.s_player = object(0, ObjectType::kPlayer, {}, 50, 100, 100);
        // Group 1's rings: 10, 20 and 30 pixels wide.
        Game::operations.s_areaBytesA = om()->newObjectArray(kClass_ByteArray, 2);
        Game::operations.s_areaBytesA->elements()[1] = bytes({10, 20, 30});
        Game::stateStatics.s_frameTime = 0;  // the steps keep the object where it is
        GameMath::mathStatics.s_randomSeed = kSeed;
    }
    // An actor at (50, 100) pixels in ring 1 (inner 10, outer 30) with its state and speed.
    CObject* actor(int32_t state, int32_t speed = 40, int32_t ownDirection = 0) {
        return object(2, ObjectType::kActor, {{18, 0x10000 | state}, {21, 1}, {30, speed}, {40, ownDirection}}, 50, 50,
                      100);
    }
    static int32_t playerX() { return Game::objects.s_player->m_sprite->x; }
};

TEST_F(PlayerRangeTest, TheRingsChooseBetweenBackingOffCirclingAndApproaching) {
    struct Case {
        const char* name;
        int32_t d2, state, vx;  // vx: sign of the velocity toward the player; 0 circling
    };
    const Case cases[] = {
        {"inside the inner radius", 99, 1, -1},
        {"on the inner radius", 100, 2, 0},
        {"inside the outer radius", 899, 2, 0},
        {"on the outer radius", 900, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameMath::mathStatics.s_randomSeed = kSeed;
        CObject* o = actor(0);
        Game::reactToPlayerRange(1, o, c.d2);
        EXPECT_EQ(o->param(18), 0x10000 | c.state) << "the high bits stay";
        if (c.vx != 0) {
            EXPECT_EQ(o->param(19) > 0 ? 1 : -1, c.vx);
            EXPECT_EQ(GameMath::mathStatics.s_randomSeed, static_cast<int32_t>(kSeed));
            continue;
        }
        // Circling: the player becomes the target, and one draw's bit 16 may turn the direction.
        uint32_t seed = kSeed * 1664525u + 1013904223u;
        EXPECT_EQ(o->param(30), (seed >> 16) & 1 ? -40 : 40);
        EXPECT_EQ(o->param(22), playerX());
        EXPECT_EQ(o->param(23), Game::objects.s_player->m_sprite->y);
    }
}

TEST_F(PlayerRangeTest, ACirclerOfTheSameTargetOrOwnDirectionDrawsNothing) {
    // Already circling this very position: only the circling goes on.
    CObject* o = actor(2);
    o->setParam(22, playerX());
    o->setParam(23, Game::objects.s_player->m_sprite->y);
    Game::reactToPlayerRange(1, o, 5);
    EXPECT_EQ(o->param(18), 0x10002);
    EXPECT_EQ(o->param(30), 40);
    EXPECT_EQ(GameMath::mathStatics.s_randomSeed, static_cast<int32_t>(kSeed));

    // An object with its own direction keeps its speed's sign in the ring.
    o = actor(0, 40, 1);
    Game::reactToPlayerRange(1, o, 400);
    EXPECT_EQ(o->param(18), 0x10002);
    EXPECT_EQ(o->param(30), 40);
    EXPECT_EQ(GameMath::mathStatics.s_randomSeed, static_cast<int32_t>(kSeed));

    // A group without rings: every distance is beyond them.
    o = actor(0);
    Game::reactToPlayerRange(0, o, 0);
    EXPECT_EQ(o->param(18), 0x10001);
    Game::reactToPlayerRange(1, nullptr, 0);
}

}  // namespace
}  // namespace mrc::test
