#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/game_timers.h"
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

constexpr int32_t kState = 14, kSub = 15, kAlerted = 17, kPushVx = 19, kPushVy = 20, kTargetX = 22, kTargetY = 23,
                  kAiParam = 30, kGroup = 36, kEmitter = 39, kMoveMode = 40, kAction = 42, kNotify = 44, kTimer = 47;

class ActorTest : public test::CellGridTest {
protected:
    void SetUp() override {
        CellGridTest::SetUp();
        useLevel(std::vector<std::string>(20, std::string(20, '.')));
        Game::stateStatics.s_playMode = PlayMode::kTopView;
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
        return object(20, ObjectType::kActor, std::move(values), 60, 100, 100);
    }
    // A sprite of 80 animations of one frame: each ends after one frame's update.
    ASprite* shortSprite() {
        formats::SpriteData data;
        data.modules.push_back({formats::ModuleKind::Filled, 2, 2, 0, 0, 0xFF00FF00u, {}, {}});
        data.frames.push_back({{{0, 0, 0, 0}}, {}, {}});
        data.animations.assign(80, {{0, 1}, {0, 1}, {0, 1}, {0, 1}});
        data.palettes = {{0xFF00FF00u}};
        return newSprite(data);
    }
    // The actor updated `frames` times (once by default) with an animation that ends in each update (or never,
    // without a sprite: its instance then never reports an end).
    CObject* updated(std::map<int32_t, int32_t> values, bool ending, int32_t frames = 1) {
        CObject* o = actor(std::move(values));
        if (ending) {
            o->m_sprite->setSprite(shortSprite());
            o->m_sprite->setAnim(0);
        }
        for (int32_t i = 0; i < frames; ++i) update(o);
        return o;
    }
    // One update, its animation stepped through all its four frames.
    static void update(CObject* o) {
        ASpriteInstance::statics.logicStepsThisFrame = 4;
        o->updateActor(nullptr, 0, nullptr, 0);
        ASpriteInstance::statics.logicStepsThisFrame = 0;
    }
    // A group counter record: members needed, alive, and the player flag.
    static CObject* group(int32_t needed, int32_t alive, int32_t playerFlag = 0) {
        return object(50, ObjectType::kAmbushSquad,
                      {{4, needed}, {13, -1}, {16, playerFlag}, {17, alive}, {19, 0}, {22, -1}});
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
    ASprite* sprite = shortSprite();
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

// A death of kind 1 drops one pick-up of the kind's item (column 3) where the actor fell: a burst
// that flies to the player. Two that fall on one spot stay two pick-ups.
TEST_F(ActorTest, ADeathOfKindOneDropsOnePickUpOfItsItem) {
    kindColumn(27, 1);
    kindColumn(3, 2);
    constexpr int32_t kPool = 4;
    Game::objects.s_tileObjects = om()->newObjectArray(kClass_CObject, kPool);
    for (int32_t i = 0; i < kPool; ++i)
        Game::objects.s_tileObjects->elements()[i] = object(200 + i, ObjectType::kHomingPickup, {}, 50, 0, 0);
    Game::objects.s_slotRecords = om()->newObjectArray(kClass_IntArray, kPool);
    auto dropped = [] {
        std::vector<std::vector<int32_t>> out;
        for (int32_t i = 0; i < kPool; ++i) {
            auto* o = static_cast<CObject*>(Game::objects.s_tileObjects->elements()[i]);
            if (o->param(0) == 1) out.push_back({o->m_sprite->x >> 14, o->m_sprite->y >> 14, o->param(4), o->param(5)});
        }
        return out;
    };
    for (int32_t n = 1; n <= 2; ++n) {
        CObject* o = actor({{kState, 5}, {kSub, 0}, {9, 3}});
        o->m_sprite->ended = 1;
        o->updateDeath();
        EXPECT_EQ(o->param(kSub), 2);
        // At the actor's place, of item kind 2, in its burst phase (0).
        EXPECT_EQ(dropped(), std::vector<std::vector<int32_t>>(n, {100, 100, 2, 0})) << n;
    }
    // A full pool drops nothing and the death still finishes.
    for (int32_t i = 0; i < kPool; ++i) static_cast<CObject*>(Game::objects.s_tileObjects->elements()[i])->setParam(0, 1);
    CObject* o = actor({{kState, 5}, {kSub, 0}});
    o->m_sprite->ended = 1;
    o->updateDeath();
    EXPECT_EQ(o->param(kSub), 2);
}

// Only a death of kind 1 drops a pick-up, and only where no area of the level's area list (type
// 70) takes the actor in: one over an area, or of another death kind, leaves none.
TEST_F(ActorTest, ADeathDropsAPickUpOnlyOfKindOneAndOutsideTheAreas) {
    kindColumn(3, 2);
    Game::objects.s_directionalPool = Game::createObjectPoolB(-1);
    Game::objects.s_slotRecords = om()->newObjectArray(kClass_IntArray, 4);
    ASprite* sprite = shortSprite();
    const struct {
        int16_t kind;
        int32_t areaX;  // an area of 40 x 40 pixels there (the actor stands at 100, 100)
        bool drops;
    } cases[] = {{1, 300, true}, {1, 80, false}, {0, 300, false}, {2, 300, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", area at " << c.areaX);
        kindColumn(27, c.kind);
        Game::objects.s_tileObjects = list({object(200, ObjectType::kHomingPickup, {}, 50, 0, 0)});
        IntArray* area = om()->newIntArray(4);
        for (int32_t i = 0; i < 4; ++i) area->elements()[i] = i == 0 ? c.areaX : i == 1 ? 80 : 40;
        Game::objects.s_type70Objects = rows({area});
        CObject* o = actor({{kState, 5}, {kSub, 0}});
        o->m_sprite->setSprite(sprite);
        o->m_sprite->setAnim(0);
        o->m_sprite->ended = 1;
        o->updateDeath();
        EXPECT_EQ(static_cast<CObject*>(Game::objects.s_tileObjects->elements()[0])->param(0) == 1, c.drops);
    }
}

// Holding against the player (action 12): while the player is not touched, its clock is taken
// and then started afresh every frame; the action is over only when its animation ends.
TEST_F(ActorTest, AHoldRestartsItsClockWhileThePlayerIsAway) {
    GameTimers::initTimers(0);
    GameTimers::updateGameTime();
    ShortArray* r = om()->newShortArray(8);
    r->elements()[4] = 12;
    r->elements()[7] = 500;
    Game::levelData.s_actionTable = rows({rows({r})});
    CObject* o = actor({{kState, 1}, {kAction, 0}});
    EXPECT_FALSE(o->doActorAction(nullptr, 0, nullptr, 0));
    const int32_t timer = o->param(kTimer);
    ASSERT_GE(timer, 0) << "its clock taken";
    clock.advance(700);
    GameTimers::updateGameTime();
    ASSERT_EQ(GameTimers::getTimerElapsed(timer), 700);
    EXPECT_FALSE(o->doActorAction(nullptr, 0, nullptr, 0));
    EXPECT_EQ(o->param(kTimer), timer) << "the same clock";
    EXPECT_EQ(GameTimers::getTimerElapsed(timer), 0) << "started afresh";
    o->m_sprite->setSprite(shortSprite());
    o->m_sprite->setAnim(0);
    o->m_sprite->ended = 1;
    EXPECT_TRUE(o->doActorAction(nullptr, 0, nullptr, 0)) << "its animation has ended";
}

TEST_F(ActorTest, ActionsOfAnotherPlayModeAreOverAtOnce) {
    Game::levelData.s_actionTable = rows({rows({shorts({0, 0, 0, 0, 9, 0, 0})})});
    CObject* o = actor({{kState, 1}, {kAction, 0}, {40, 2}});
    EXPECT_TRUE(o->doActorAction(nullptr, 0, nullptr, 0));
    o->setParam(40, 0);
    EXPECT_FALSE(o->doActorAction(nullptr, 0, nullptr, 0)) << "its own mode waits for the animation";
}

// The states that wait for their animation: event 7 takes them back to rest (state 0), or on to
// the next phase; without an end they stay.
TEST_F(ActorTest, WaitingStatesLeaveWhenTheirAnimationEnds) {
    kindColumn(20, 33);
    kindColumn(35, 1);  // a hurt actor does not attack (no target list here either)
    const struct {
        int32_t state, sub, moveMode;
        bool ending;
        int32_t stateAfter, subAfter;
        bool targetsCleared;
    } cases[] = {
        {3, 0, 0, true, 0, 0, true},     // moving under the AI: event 7, the targets and AI reset
        {3, 0, 0, false, 3, 0, false},   // ... not before its animation ends
        {15, 0, 0, true, 5, 0, true},    // launched: event 4, it dies
        {15, 0, 1, true, 15, 0, false},  // a mode with no fall test: never left here
        {4, 0, 0, true, 0, 0, false},    // hurt
        {4, 0, 0, false, 4, 0, false},
        {6, 0, 0, true, 6, 1, false},    // two phases: sub-state 1 first
        {6, 0, 0, false, 6, 0, false},
        {8, 0, 0, true, 0, 0, false},
        {9, 0, 0, true, 0, 0, false},
        {9, 0, 0, false, 9, 0, false},
        {11, 1, 0, true, 11, 1, false},  // sub-state 1 of state 11: nothing runs
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " mode " << c.moveMode << (c.ending ? " ending" : ""));
        CObject* o = updated({{kState, c.state}, {kSub, c.sub}, {kMoveMode, c.moveMode}, {kTargetX, 7},
                              {kTargetY, 8}, {kAiParam, 5}},
                             c.ending);
        EXPECT_EQ(o->param(kState), c.stateAfter);
        if (c.stateAfter != 5) {
            EXPECT_EQ(o->param(kSub), c.subAfter);
        }
        EXPECT_EQ(o->param(kTargetX), c.targetsCleared ? -1 : 7);
        EXPECT_EQ(o->param(kTargetY), c.targetsCleared ? -1 : 8);
        EXPECT_EQ(o->param(kAiParam), c.targetsCleared ? 33 : 5);
    }
    // Two phases: the second end raises event 7.
    CObject* o = updated({{kState, 6}, {kSub, 0}}, true);
    ASSERT_EQ(o->param(kSub), 1);
    update(o);
    EXPECT_EQ(o->param(kState), 0);
}

// The timed wait lasts ten seconds, a fifth longer for each level of the second upgrade kind.
TEST_F(ActorTest, TheTimedWaitLastsTenSecondsAndItsUpgradeLengthensIt) {
    GameTimers::initTimers(0);
    GameTimers::updateGameTime();
    Game::initSlots3440();
    for (const int32_t level : {0, 1, 3}) {
        SCOPED_TRACE(level);
        Game::setUpgradeShort(2, 0, level);
        Game::setUpgradeShort(2, 1, level);
        const int32_t wait = 10000 + level * 2000;
        CObject* o = actor({{kState, 14}, {kSub, 0}});
        o->setParam(kTimer, GameTimers::timerAlloc());
        clock.advance(static_cast<uint32_t>(wait));
        GameTimers::updateGameTime();
        o->updateActor(nullptr, 0, nullptr, 0);
        EXPECT_EQ(o->param(kState), 14) << "exactly its time: still waiting";
        clock.advance(1);
        GameTimers::updateGameTime();
        o->updateActor(nullptr, 0, nullptr, 0);
        EXPECT_EQ(o->param(kState), 0);
        EXPECT_EQ(o->param(kTimer), -1);
    }
    // An alerted actor goes on alert (state 2) instead.
    CObject* o = actor({{kState, 14}, {kSub, 0}, {kAlerted, 1}});
    Game::setUpgradeShort(2, 0, 0);
    Game::setUpgradeShort(2, 1, 0);
    o->setParam(kTimer, GameTimers::timerAlloc());
    clock.advance(10001);
    GameTimers::updateGameTime();
    o->updateActor(nullptr, 0, nullptr, 0);
    EXPECT_EQ(o->param(kState), 2);
}

// After the state's work: an actor that stops counting (state 11) lets its record go once; an
// acting actor whose action record carries a value from element 17 marks the objects changed.
TEST_F(ActorTest, AFallenActorLetsItsRecordGoAndAMarkedActionChangesTheObjects) {
    // (In the second movement mode no area check runs that could let the record go instead.)
    for (const auto& [state, notifyAfter] : {std::pair{11, -1}, std::pair{9, 3}}) {
        CObject* o = actor({{kState, state}, {kSub, 1}, {kNotify, 3}, {kMoveMode, 2}});
        o->updateActor(nullptr, 0, nullptr, 0);
        EXPECT_EQ(o->param(kNotify), notifyAfter) << state;
    }
    for (const auto& [element17, changed] : {std::pair{-1, 0}, std::pair{0, 1}, std::pair{4, 1}}) {
        std::vector<int16_t> record(18, 0);
        record[4] = 9;  // waits for its animation, which never ends here
        record[17] = static_cast<int16_t>(element17);
        ShortArray* r = om()->newShortArray(18);
        for (int32_t i = 0; i < 18; ++i) r->elements()[i] = record[i];
        Game::levelData.s_actionTable = rows({rows({r})});
        CObject::statics.s_objectsChanged = 0;
        CObject* o = actor({{kState, 1}, {kAction, 0}});
        o->updateActor(nullptr, 0, nullptr, 0);
        EXPECT_EQ(o->param(kState), 1);
        EXPECT_EQ(CObject::statics.s_objectsChanged, changed) << element17;
    }
}

}  // namespace
