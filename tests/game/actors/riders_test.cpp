#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/sprite/sprite_instance.h"
#include "tests/game/actors/player_fixture.h"

namespace mrc::test {
namespace {

class RidersTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        root(follower);
        // Points: x, y, next, wait, factor, -, previous. 0 -> 1 -> 2 is a line; 3 is its own end;
        // 4 waits 500 ms on the way to 5.
        Game::tables.s_rangeEntries = rows({shorts({0, 0, 1, 0, 0, 0, -1}), shorts({100, 0, 2, 0, 0, 0, 0}),
                                            shorts({200, 0, -1, 0, 250, 0, 1}), shorts({300, 0, 3, 0, 0, 0, 2}),
                                            shorts({400, 0, 5, 500, 0, 0, 3}), shorts({500, 0, 6, 0, 0, 0, 4})});
        follower = object(5, ObjectType::kDelayedTrigger, {{10, 2}, {13, -1}}, 50, 100, 0);
    }
    CObject* follower = nullptr;
};

TEST_F(RidersTest, PathStepsGoOnTurnAtAnEndAndStopAtALoop) {
    struct Case {
        int32_t mode, point;
        int32_t newMode, target;
    };
    const Case cases[] = {
        {2, 1, 2, 2},  // forward: on to the next point
        {3, 1, 3, 0},  // backward: back to the previous one
        {2, 2, 3, 1},  // forward past the last point: the route turns
        {3, 0, 2, 1},  // backward past the first: turns too
        {2, 3, 1, 3},  // a point that leads to itself ends the route
        {1, 1, 1, -7}, // stopped: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " at " + std::to_string(c.point));
        follower->setParam(10, c.mode);
        follower->setParam(12, -7);
        follower->stepPathSegment(c.point);
        EXPECT_EQ(follower->param(11), c.point);
        EXPECT_EQ(follower->param(10), c.newMode);
        EXPECT_EQ(follower->param(12), c.target);
    }
}

TEST_F(RidersTest, APointWithAWaitHoldsThenGoesOn) {
    follower->setParam(10, 2);
    follower->stepPathSegment(4);
    EXPECT_EQ(follower->param(10), 4);
    EXPECT_EQ(follower->param(12), 5);
    const int32_t timer = follower->param(13);
    ASSERT_GE(timer, 0);
    step(499);
    follower->stepPathSegment(4);
    EXPECT_EQ(follower->param(10), 4) << "still waiting";
    step(1);
    follower->stepPathSegment(4);
    EXPECT_EQ(follower->param(10), 2) << "on toward the next point";
    EXPECT_EQ(follower->param(13), -1);
    EXPECT_FALSE(Game::isTimerSet(timer));
}

class MoverRidersTest : public RidersTest {
protected:
    void SetUp() override {
        RidersTest::SetUp();
        root(riders, mover, actor);
        CObject::statics.s_layerMembers = om()->newObjectArray(kClass_ObjectArray, 1);
        riders = om()->newObjectArray(kClass_CObject, 25);
        CObject::statics.s_layerMembers->elements()[0] = riders;
        mover = object(7, ObjectType::kTileLayer, {{20, 0}, {23, 2}}, 50, kX, kY + 16);
        actor = object(8, ObjectType::kActor);
        riders->elements()[3] = player;
        riders->elements()[9] = actor;
        CObject::statics.s_heldObject = mover;
    }
    // The actor rider's state and sub-state.
    std::vector<int32_t> actorState() const {
        return {actor->param(CObject::PARAM_STATE), actor->param(CObject::PARAM_SUBSTATE)};
    }
    ObjectArray* riders = nullptr;
    CObject* mover = nullptr;
    CObject* actor = nullptr;
};

TEST_F(MoverRidersTest, ADroppingMoverDropsItsRiders) {
    // Top view: the player falls whatever the point; the actor gets event 13.
    mover->dropRiders();
    EXPECT_EQ(cs().s_playerState, PlayerState::kAirborne);
    EXPECT_EQ(actorState(), (std::vector<int32_t>{11, 1})) << "the actor falls (event 13)";
    // Side view: only a point whose factor is above 200 (point 2: 250) throws the player off.
    Game::stateStatics.s_playMode = PlayMode::kSideView;
    for (auto [point, falls] : {std::pair{1, false}, std::pair{2, true}}) {
        cs().s_playerState = PlayerState::kStand;
        CObject::statics.s_heldObject = mover;
        mover->setParam(23, point);
        mover->dropRiders();
        EXPECT_EQ(cs().s_playerState, falls ? PlayerState::kAirborne : PlayerState::kStand) << point;
        if (falls) {
            EXPECT_EQ(ps().s_groundObject, mover) << "still carried";
            EXPECT_EQ(ps().s_groundY, kY);
            EXPECT_EQ(CObject::statics.s_heldObject, nullptr);
        }
    }
}

TEST_F(MoverRidersTest, AResetMoverReleasesAndForgetsItsRiders) {
    Game::stateStatics.s_playMode = PlayMode::kSideView;
    mover->releaseRiders();
    EXPECT_EQ(cs().s_playerState, PlayerState::kAirborne) << "side view: the player falls";
    EXPECT_EQ(cs().s_heldObject, nullptr);
    EXPECT_EQ(actorState(), (std::vector<int32_t>{11, 0})) << "the actor falls (event 12)";
    for (int32_t i = 0; i < riders->length; ++i) EXPECT_EQ(riders->elements()[i], nullptr) << i;
    // Top view: a player on free ground stands, one over a wall cell dies.
    Game::stateStatics.s_playMode = PlayMode::kTopView;
    grid(20, 20);
    static_cast<ShortArray*>(Game::grids.s_levelGrid->elements()[kX / 32])->elements()[kY / 32] = int16_t(0x2000);
    for (auto [x, state] : {std::pair{kX + 64, PlayerState::kStand}, std::pair{kX, PlayerState::kDying}}) {
        cs().s_playerState = PlayerState::kBrake;
        player->m_sprite->x = x << 14;
        riders->elements()[0] = player;
        mover->releaseRiders();
        EXPECT_EQ(cs().s_playerState, state) << x;
    }
}

}  // namespace
}  // namespace mrc::test
