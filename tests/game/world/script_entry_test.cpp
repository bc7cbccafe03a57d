// The scripted walk of the player: in side view to an x position, in top view along its route.
#include <gtest/gtest.h>

#include "framework/core/directions.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "tests/game/world_fixture.h"

namespace script_entry_test {

using namespace mrc;

class ScriptEntryTest : public test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Game::objects = GameObjectStatics{};
        Game::stateStatics.s_frameTime = 100;
        CObject::statics.s_playerState = PlayerState::kWalk;
    }
};

// In side view the walk ends (stand state) once the target x lies in the player's 32-pixel
// column; until then the player moves by its velocity at 280/1000 of it per millisecond.
TEST_F(ScriptEntryTest, ASideViewWalkEndsInTheTargetsColumn) {
    Game::stateStatics.s_playMode = PlayMode::kSideView;
    struct Case {
        int32_t x, target;
        bool ends;
    };
    for (const Case& c : {Case{100, 120, true}, Case{100, 96, true}, Case{100, 128, false}, Case{100, 95, false}}) {
        SCOPED_TRACE(c.target);
        CObject* p = object(1, ObjectType::kPlayer, {{21, c.target}, {22, 1 << 14}}, 30, c.x, 200);
        Game::objects.s_player = p;
        CObject::statics.s_playerState = PlayerState::kWalk;
        EXPECT_EQ(Game::walkPlayerAlongRoute(p), c.ends);
        EXPECT_EQ(CObject::statics.s_playerState, c.ends ? PlayerState::kStand : PlayerState::kWalk);
        EXPECT_EQ(p->m_sprite->x, c.ends ? c.x << 14 : (c.x << 14) + (1 << 14) * 100 * 280 / 1000);
        EXPECT_EQ(p->m_sprite->y, 200 << 14);
    }
}

// In top view a player without a route stands at once.
TEST_F(ScriptEntryTest, ATopViewWalkWithoutARouteEndsAtOnce) {
    Game::stateStatics.s_playMode = PlayMode::kTopView;
    CObject* p = object(1, ObjectType::kPlayer, {{21, -1}}, 30, 100, 100);
    Game::objects.s_player = p;
    EXPECT_TRUE(Game::walkPlayerAlongRoute(p));
    EXPECT_EQ(CObject::statics.s_playerState, PlayerState::kStand);
}

// In top view the player walks its route point by point (cell centres) and stands on the last
// one, the route released; each point reached turns it toward the next, the point it walks to (not
// one further on: at the first point that would be down-right, toward the third).
TEST_F(ScriptEntryTest, ATopViewWalkFollowsItsRouteToTheLastPointAndReleasesIt) {
    Game::stateStatics.s_playMode = PlayMode::kTopView;
    Game::stateStatics.s_frameTime = 20;
    Game::initPathFinding();
    // Slot 2: cells (3, 3), (6, 3), (6, 5).
    constexpr int32_t kSlot = 2, kSlots = 20;
    const int32_t cells[3][2] = {{3, 3}, {6, 3}, {6, 5}};
    for (int32_t i = 0; i < 3; ++i) {
        JArray::setByte(Game::grids.s_routeX, kSlot * Game::kRoutePoints + i, cells[i][0]);
        JArray::setByte(Game::grids.s_routeY, kSlot * Game::kRoutePoints + i, cells[i][1]);
    }
    JArray::setByte(Game::objects.s_routeLength, kSlot, 3);
    Game::objects.s_freeRoutes = kSlots - 1;
    CObject* p = object(1, ObjectType::kPlayer, {{21, kSlot}}, 30, 3 * 32 + 16, 3 * 32 + 16);
    Game::objects.s_player = p;
    CObject::statics.s_inputDirection = kDirDown;
    // On the first point: toward the second, to the right.
    EXPECT_FALSE(Game::walkPlayerAlongRoute(p));
    EXPECT_EQ(CObject::statics.s_inputDirection, kDirRight);
    int32_t calls = 1;
    bool turnedDown = false;
    while (!Game::walkPlayerAlongRoute(p) && calls < 500) {
        ++calls;
        turnedDown = turnedDown || (CObject::statics.s_inputDirection & kDirDown) == kDirDown;
        ASSERT_EQ(CObject::statics.s_playerState, PlayerState::kWalk) << "walking, call " << calls;
    }
    ASSERT_LT(calls, 500) << "the walk never ended";
    EXPECT_TRUE(turnedDown) << "the second point turns the player toward the third";
    EXPECT_EQ((p->m_sprite->x >> 14) / 32, 6);
    EXPECT_EQ((p->m_sprite->y >> 14) / 32, 5);
    EXPECT_EQ(CObject::statics.s_playerState, PlayerState::kStand);
    EXPECT_EQ(p->param(21), -1);
    EXPECT_EQ(JArray::getByte(Game::objects.s_routeLength, kSlot), 0) << "the route is released";
    EXPECT_EQ(Game::objects.s_freeRoutes, kSlots);
}

}  // namespace script_entry_test
