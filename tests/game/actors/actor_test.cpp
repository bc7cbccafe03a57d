#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject_statics.h"
#include "game/world/level_data_statics.h"
#include "tests/game/cell_grid_fixture.h"

namespace {

using namespace mrc;

constexpr int32_t kState = 14, kSub = 15, kPushVx = 19, kPushVy = 20, kTargetX = 22, kTargetY = 23, kGroup = 36,
                  kEmitter = 39, kAction = 42;

class ActorTest : public test::CellGridTest {
protected:
    void SetUp() override {
        CellGridTest::SetUp();
        useLevel(std::vector<std::string>(20, std::string(20, '.')));
        Game::stateStatics.s_playMode = 0;
        Game::stateStatics.s_frameTime = 100;
        // Actor kind 0's columns: all 0 but those a test sets.
        Game::tables.s_summaryTable = om()->newShortArray(40);
        Game::tables.s_summaryIndex = om()->newShortArray(1);
        Game::objects.s_player = nullptr;
    }
    static void kindColumn(int32_t column, int16_t value) { Game::tables.s_summaryTable->elements()[column] = value; }
    static CObject* actor(std::map<int32_t, int32_t> values) {
        values.emplace(kEmitter, -1);
        values.emplace(kGroup, -1);
        values.emplace(21, -1);
        values.emplace(44, -1);
        values.emplace(47, -1);
        return object(20, 5, std::move(values), 60, 100, 100);
    }
    // A group counter record: members needed, alive, and the player flag.
    static CObject* group(int32_t needed, int32_t alive, int32_t playerFlag = 0) {
        return object(50, 29, {{4, needed}, {13, -1}, {16, playerFlag}, {17, alive}, {19, 0}, {22, -1}});
    }
};

TEST_F(ActorTest, AnEmitterFollowsWhileItsEntryIsInUse) {
    IntArray* entry = om()->newIntArray(14);
    entry->elements()[4] = 1;
    Game::objects.s_slotRecords = rows({entry});
    CObject* o = actor({{kEmitter, 0}, {kState, 7}});
    o->updateActor(nullptr, 0, nullptr, 0);
    EXPECT_EQ(entry->elements()[0], 100 << 14);
    EXPECT_EQ(entry->elements()[1], 100 << 14);
    EXPECT_EQ(o->param(kEmitter), 0);
    // Its entry released: the actor lets go of it and never moves it again.
    entry->elements()[4] = 0;
    o->m_sprite->x = 200 << 14;
    o->updateActor(nullptr, 0, nullptr, 0);
    EXPECT_EQ(o->param(kEmitter), -1);
    entry->elements()[4] = 1;
    o->updateActor(nullptr, 0, nullptr, 0);
    EXPECT_EQ(entry->elements()[0], 100 << 14);
}

TEST_F(ActorTest, APushStopsOnItsTargetOrWithoutVelocity) {
    // 512 units for 100 ms: one pixel a frame.
    struct Case {
        int32_t vx, vy, targetX;
        bool stopped;
        int32_t x, vxAfter;
    } cases[] = {
        {0, 0, 150, true, 100, 0},    // no velocity: stopped in its first frame
        {512, 0, 101, true, 100, 0},  // the new x lands exactly on the target: that axis stops
        {512, 0, 150, false, 101, 512},
        {-512, 0, 50, false, 99, -512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vx * 1000 + c.targetX);
        CObject* o = actor({{kState, 1}, {kSub, 1}, {kPushVx, c.vx}, {kPushVy, c.vy}, {kTargetX, c.targetX},
                            {kTargetY, -1}});
        EXPECT_EQ(o->pushStep(), c.stopped);
        EXPECT_EQ(o->m_sprite->x, c.x << 14);
        EXPECT_EQ(o->param(kPushVx), c.vxAfter);
        EXPECT_EQ(o->param(kTargetX), c.stopped ? -1 : c.targetX);
        EXPECT_EQ(o->param(kTargetY), -1);
    }
}

TEST_F(ActorTest, GroupsCompleteWhenEnoughMembersAreGone) {
    CObject* g = group(0, 3);
    g->setParam(22, 7);
    g->decrementGroup();
    EXPECT_EQ(g->param(17), 2);
    EXPECT_EQ(g->param(19), 1);
    EXPECT_EQ(g->param(22), -1) << "none needed: complete at the first death";
    CObject* two = group(2, 2);
    two->setParam(22, 5);
    two->decrementGroup();
    EXPECT_EQ(two->param(22), 5) << "one of two gone: not complete";
    two->decrementGroup();
    EXPECT_EQ(two->param(22), -1) << "complete: its level object is set and forgotten";
}

TEST_F(ActorTest, ADyingActorFinishesOnceItsAnimationEnds) {
    CObject* o = actor({{kState, 5}, {kSub, 0}});
    o->updateActor(nullptr, 0, nullptr, 0);
    EXPECT_EQ(o->param(kState), 5);
    EXPECT_EQ(o->param(kSub), 0) << "the animation has not ended";
    o->m_sprite->ended = 1;
    o->updateDeath();
    EXPECT_EQ(o->param(kSub), 2);
    // A member of a group leaves it and goes to state 7.
    CObject* g = group(1, 1);
    Game::objects.s_scriptObjects = list({g});
    CObject* member = actor({{kState, 5}, {kSub, 0}, {kGroup, 0}});
    member->m_sprite->ended = 1;
    member->updateDeath();
    EXPECT_EQ(member->param(kState), 7);
    EXPECT_EQ(member->param(kSub), -1);
    EXPECT_EQ(g->param(19), 1);
}

// A death that bursts (the archers' pot) launches one burst, however long its animation runs:
// the actor finishes in the frame it bursts.
TEST_F(ActorTest, ADyingActorThatBurstsLaunchesOneBurst) {
    kindColumn(27, 2);
    Game::objects.s_directionalPool = Game::createObjectPoolB(-1);
    formats::SpriteData data;
    data.modules.push_back({formats::ModuleKind::Filled, 2, 2, 0, 0, 0xFF00FF00u, {}, {}});
    data.frames.push_back({{{0, 0, 0, 0}}, {}, {}});
    data.animations.assign(80, {{0, 1}, {0, 1}, {0, 1}, {0, 1}});
    data.palettes = {{0xFF00FF00u}};
    ASprite* sprite = newSprite(data);
    for (const bool member : {false, true}) {
        SCOPED_TRACE(member ? "a group's member" : "alone");
        for (int32_t i = 0; i < Game::objects.s_directionalPool->length; ++i)
            static_cast<CObject*>(Game::objects.s_directionalPool->elements()[i])->setParam(0, 0);
        Game::objects.s_scriptObjects = list({group(1, 1)});
        CObject* o = actor({{kState, 5}, {kSub, 0}, {kGroup, member ? 0 : -1}});
        o->m_sprite->setSprite(sprite);
        o->m_sprite->setAnim(0);
        for (int32_t frame = 0; frame < 4; ++frame) o->updateActor(nullptr, 0, nullptr, 0);
        int32_t bursts = 0;
        for (int32_t i = 0; i < Game::objects.s_directionalPool->length; ++i)
            bursts += static_cast<CObject*>(Game::objects.s_directionalPool->elements()[i])->param(0) == 1;
        EXPECT_EQ(bursts, 1);
        EXPECT_EQ(o->param(kState), member ? 7 : 5);
        EXPECT_EQ(o->param(kSub), member ? -1 : 2);
    }
}

TEST_F(ActorTest, ActionsOfAnotherPlayModeAreOverAtOnce) {
    Game::levelData.s_actionTable = rows({rows({shorts({0, 0, 0, 0, 9, 0, 0})})});
    CObject* o = actor({{kState, 1}, {kAction, 0}, {40, 2}});
    EXPECT_TRUE(o->doActorAction(nullptr, 0, nullptr, 0));
    o->setParam(40, 0);
    EXPECT_FALSE(o->doActorAction(nullptr, 0, nullptr, 0)) << "its own mode waits for the animation";
}

}  // namespace
