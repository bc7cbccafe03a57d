// The event handler of fighting objects over its whole state table, the damage an actor takes from a
// hit (one hit per kind per swing, staggering, launching, dying), recoil speeds, kills and the
// level-wide alarms.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/core/directions.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/actors/object_drawing_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/objects/cobject_statics.h"
#include "game/world/level_data_statics.h"
#include "tests/game/objects/object_actions_fixture.h"
#include "tests/game/stepped_sprite.h"

namespace mrc::test {
namespace {

using Ints = std::vector<int32_t>;

constexpr int32_t kState = CObject::PARAM_STATE, kSub = CObject::PARAM_SUBSTATE, kFacing = CObject::PARAM_FACING;
constexpr int32_t kRecoilFactor = 13, kAlerted = 17, kDamping = 27, kSpeed = 30, kFlags = 31;
constexpr int32_t kStaggerLimit = 33, kStaggerDamage = 34, kStaggerTimer = 35, kGroup = 36, kHealth = 37;
constexpr int32_t kTimer = 47;
constexpr int32_t kUnselected = 63;  // an animation the state selection never picks
constexpr int32_t kStateSpeed = 70;  // template field 20
constexpr int32_t kWindowMs = 500;   // template field 15

// Kind 0 ignores hits while acting; kind 1 (template field 35 = 1) reacts. Actors are type 5 with
// a 64-animation sprite whose animations last 2000 ms (32 logic steps).
class ObjectEventsTest : public ObjectActionsTest {
protected:
    void SetUp() override {
        ObjectActionsTest::SetUp();
        root(sprite, still, player);
        packedKinds({{{15, kWindowMs}, {20, kStateSpeed}}, {{15, kWindowMs}, {20, kStateSpeed}, {35, 1}}});
        sprite = newSprite(steppedFrames(64, 2, 16));
        still = newSprite(steppedFrames(64, 1, 0));
        player = placePlayer(300, 200);
        Game::objects.s_type5Objects = nullptr;
        Game::objects.s_type21Objects = nullptr;
        Game::levelData.s_actionTable = Game::levelData.s_attackRecords = nullptr;
        CObject::statics.s_alarmAll = 0;
    }
    // An actor of the kind at (100, 200) facing right: health 20, flags 1, speed 5, no timers,
    // no group and no direction marker.
    CObject* actor(int32_t kind = 0, std::map<int32_t, int32_t> values = {}) {
        std::map<int32_t, int32_t> v = {{CObject::PARAM_KIND, kind}, {kFacing, kDirRight}, {kFlags, 1},
                                        {kHealth, 20}, {kSpeed, 5}, {28, -1}, {29, -1}, {kStaggerTimer, -1},
                                        {kGroup, -1}, {39, -1}, {43, -1}, {kTimer, -1}, {48, -1}};
        for (const auto& [i, x] : values) v[i] = x;
        CObject* o = object(20, ObjectType::kActor, v, 50, 100, 200);
        o->m_sprite->setSprite(sprite);
        o->m_sprite->setAnim(kUnselected);
        return o;
    }
    static Ints stateOf(CObject* o) { return {o->param(kState), o->param(kSub)}; }

    ASprite* sprite = nullptr;
    ASprite* still = nullptr;
    CObject* player = nullptr;
};

TEST_F(ObjectEventsTest, EveryStateReactsToItsEventsAndTheAnimationIsReselected) {
    constexpr int32_t F = 0x10 | 2;  // a hit of kind 6 and one of kind 0 taken; the flags reset makes 1
    constexpr int32_t S = 5;         // the speed before
    struct Case {
        int32_t state, sub, alerted, kind, event;
        int32_t toState, toSub, flags, speed;
    };
    const Case cases[] = {
        // Resting.
        {0, 3, 0, 0, 0, 2, 0, F, S}, {0, 3, 0, 0, 2, 4, 3, F, S}, {0, 3, 0, 0, 3, 3, 3, F, S},
        {0, 3, 0, 0, 4, 5, 0, F, S}, {0, 3, 0, 0, 5, 1, 1, F, S}, {0, 3, 0, 0, 8, 6, 0, F, S},
        {0, 3, 0, 0, 10, 9, 3, F, S}, {0, 3, 0, 0, 11, 10, 3, F, S}, {0, 3, 0, 0, 12, 11, 0, F, kStateSpeed},
        {0, 3, 0, 0, 13, 11, 1, F, kStateSpeed}, {0, 3, 0, 0, 14, 12, 0, F, kStateSpeed},
        {0, 3, 0, 0, 16, 14, 3, F, S}, {0, 3, 0, 0, 17, 15, 3, F, S}, {0, 3, 0, 0, 1, 0, 3, F, S},
        {0, 3, 0, 0, 7, 0, 3, F, S}, {0, 3, 0, 0, 9, 0, 3, F, S},
        // Acting: a kind that ignores hits only has its flags reset.
        {1, 3, 0, 0, 0, 2, 0, F, S}, {1, 3, 0, 0, 2, 1, 3, 1, S}, {1, 3, 0, 0, 3, 1, 3, 1, S},
        {1, 3, 0, 1, 2, 4, 3, F, S}, {1, 3, 0, 1, 3, 3, 3, F, S}, {1, 3, 0, 0, 4, 5, 0, F, S},
        {1, 3, 0, 0, 6, 0, 0, F, S}, {1, 3, 0, 0, 8, 6, 0, F, S}, {1, 3, 0, 0, 10, 9, 3, F, S},
        {1, 3, 0, 0, 11, 10, 3, F, S}, {1, 3, 0, 0, 12, 11, 0, F, kStateSpeed}, {1, 3, 0, 0, 16, 14, 3, F, S},
        {1, 3, 0, 0, 17, 15, 3, F, S}, {1, 3, 0, 0, 5, 1, 3, F, S}, {1, 3, 0, 0, 1, 1, 3, F, S},
        // Alerted.
        {2, 3, 1, 0, 1, 0, 0, F, S}, {2, 3, 1, 0, 2, 4, 3, F, S}, {2, 3, 1, 0, 3, 3, 3, F, S},
        {2, 3, 1, 0, 4, 5, 0, F, S}, {2, 3, 1, 0, 8, 6, 0, F, S}, {2, 3, 1, 0, 10, 9, 3, F, S},
        {2, 3, 1, 0, 11, 10, 3, F, S}, {2, 3, 1, 0, 13, 11, 1, F, kStateSpeed}, {2, 3, 1, 0, 15, 13, 3, F, S},
        {2, 3, 1, 0, 16, 14, 3, F, S}, {2, 3, 1, 0, 17, 15, 3, F, S}, {2, 3, 1, 0, 0, 2, 3, F, S},
        {2, 3, 1, 0, 5, 2, 3, F, S},
        // Recoiling.
        {3, 3, 0, 0, 0, 2, 0, 1, kStateSpeed}, {3, 3, 0, 0, 4, 5, 0, 1, kStateSpeed}, {3, 3, 0, 0, 7, 0, 0, 1, S},
        {3, 3, 1, 0, 7, 2, 3, 1, S}, {3, 3, 0, 0, 8, 6, 0, 1, S}, {3, 3, 0, 0, 12, 11, 0, 1, kStateSpeed},
        {3, 3, 0, 0, 16, 14, 3, 1, kStateSpeed}, {3, 3, 0, 0, 2, 3, 3, F, S},
        // Hurt: no death from event 4, no speed taken.
        {4, 3, 0, 0, 0, 2, 0, 1, S}, {4, 3, 0, 0, 4, 4, 3, F, S}, {4, 3, 0, 0, 7, 0, 0, 1, S},
        {4, 3, 1, 0, 7, 2, 3, 1, S}, {4, 3, 0, 0, 8, 6, 0, 1, S}, {4, 3, 0, 0, 13, 11, 1, 1, kStateSpeed},
        {4, 3, 0, 0, 16, 14, 3, 1, S},
        // Dying: only the renewal of sub-state 2 (below); staggered; the reaction states.
        {5, 1, 0, 0, 9, 5, 1, F, S}, {5, 2, 0, 0, 4, 5, 2, F, S}, {6, 3, 0, 0, 7, 0, 0, 1, S},
        {6, 3, 1, 0, 7, 2, 3, 1, S}, {6, 3, 0, 0, 4, 6, 3, F, S}, {7, 3, 0, 0, 7, 7, 3, F, S},
        {8, 3, 0, 0, 7, 0, 0, F, S}, {9, 3, 0, 0, 7, 0, 0, F, S}, {10, 3, 0, 0, 7, 0, 0, F, S},
        {10, 3, 0, 0, 4, 10, 3, F, S},
        // Falling, scripted, footprinted, timed, launched; beyond the table.
        {11, 3, 0, 0, 4, 5, 0, F, S}, {11, 3, 0, 0, 7, 0, 0, F, S}, {11, 3, 0, 0, 12, 11, 0, F, S},
        {11, 3, 0, 0, 13, 11, 3, F, S}, {12, 3, 0, 0, 5, 1, 1, F, S}, {12, 3, 0, 0, 7, 0, 0, F, S},
        {13, 3, 0, 0, 4, 5, 0, F, S}, {13, 3, 0, 0, 7, 13, 3, F, S}, {14, 3, 0, 0, 4, 5, 0, F, S},
        {14, 3, 0, 0, 7, 0, 0, F, S}, {14, 3, 1, 0, 7, 2, 3, F, S}, {15, 3, 0, 0, 4, 5, 0, 1, kStateSpeed},
        {15, 3, 0, 0, 7, 15, 3, F, S}, {16, 3, 0, 0, 4, 16, 3, F, S}, {-1, 3, 0, 0, 4, -1, 3, F, S},
    };
    for (const Case& c : cases) {
        const std::string where = std::to_string(c.state) + "/" + std::to_string(c.sub) + " event " +
                                  std::to_string(c.event) + (c.alerted ? " alerted" : "") + " kind " +
                                  std::to_string(c.kind);
        CObject* o = actor(c.kind, {{kState, c.state}, {kSub, c.sub}, {kAlerted, c.alerted}, {kFlags, F}});
        EXPECT_FALSE(CObject::onEvent(c.event, o)) << where;
        EXPECT_EQ(stateOf(o), (Ints{c.toState, c.toSub})) << where;
        EXPECT_EQ(o->param(kFlags), c.flags) << where;
        EXPECT_EQ(o->param(kSpeed), c.speed) << where;
        EXPECT_NE(o->m_sprite->anim, kUnselected) << where << ": the animation is selected again";
    }
}

TEST_F(ObjectEventsTest, RenewalReplacesTheBlockOnlyWhenDyingInSubStateTwoOrHidden) {
    for (const Ints& stateSub : {Ints{5, 2}, Ints{7, 0}}) {
        CObject* o = actor(0, {{kState, stateSub[0]}, {kSub, stateSub[1]}, {kStaggerTimer, Game::timerAlloc()}});
        const int32_t oldTimer = o->param(kStaggerTimer);
        EXPECT_TRUE(CObject::onEvent(9, o)) << stateSub[0];
        EXPECT_EQ(o->param(kState), 8);
        EXPECT_EQ(o->param(kFlags), 1) << "a fresh block";
        EXPECT_EQ(o->param(kSpeed), kStateSpeed);
        EXPECT_GE(o->param(kStaggerTimer), 0) << "a timer of its own";
        EXPECT_NE(o->param(kStaggerTimer), oldTimer) << "the old block's timer was let go and not shared";
    }
    CObject* dying = actor(0, {{kState, 5}, {kSub, 0}});
    EXPECT_FALSE(CObject::onEvent(9, dying));
    EXPECT_EQ(stateOf(dying), (Ints{5, 0}));
}

TEST_F(ObjectEventsTest, ATimedActionKeepsItsTimerUntilItsActionIsLeft) {
    // Kind 0's action 0 is timed (code 12), action 1 a plain one.
    Game::levelData.s_actionTable = rows({rows({shorts({0, 0, 0, 0, 12}), shorts({0, 0, 0, 0, 3})})});
    CObject* o = actor();
    EXPECT_FALSE(CObject::onEvent(5, o));
    EXPECT_EQ(stateOf(o), (Ints{1, 1}));
    const int32_t timer = o->param(kTimer);
    ASSERT_GE(timer, 0);
    EXPECT_TRUE(Game::isTimerSet(timer));
    CObject::onEvent(6, o);  // back to rest: the action's timer stops
    EXPECT_EQ(o->param(kTimer), -1);
    EXPECT_FALSE(Game::isTimerSet(timer));
    // Event 16 while acting stops it and starts the timed state's own.
    CObject::onEvent(5, o);
    CObject::onEvent(16, o);
    EXPECT_EQ(o->param(kState), 14);
    EXPECT_GE(o->param(kTimer), 0);
    EXPECT_TRUE(Game::isTimerSet(o->param(kTimer)));
    // A plain action leaves the timer alone.
    CObject* plain = actor(0, {{42, 1}, {kTimer, Game::timerAlloc()}});
    const int32_t kept = plain->param(kTimer);
    CObject::onEvent(5, plain);
    CObject::onEvent(6, plain);
    EXPECT_EQ(plain->param(kTimer), kept);
}

TEST_F(ObjectEventsTest, EachHitKindCountsOncePerSwing) {
    // Acting kind 0: a hit only resets the flags of hits of kinds 6, 11, 13 (bit 16) and 9, 10 (8).
    CObject* o = actor(0, {{kState, 1}});
    struct Step {
        int32_t kind, health, flags;
    };
    const Step steps[] = {
        {0, 17, 2},      // bit 2, bit 1 cleared
        {0, 17, 2},      // the same kind again: nothing
        {5, 17, 2},      // kind 5 shares bit 2
        {3, 14, 6},      // another kind: bit 4
        {6, 11, 1},      // kind 6 counts too; its bit 16 has the flags reset to 1
        {0, 8, 2},       // and kind 0 counts again
    };
    for (const Step& s : steps) {
        CObject::takeHit(o, 3, player, s.kind, 0, kDirLeft);
        EXPECT_EQ(o->param(kHealth), s.health) << s.kind;
        EXPECT_EQ(o->param(kFlags), s.flags) << s.kind;
        EXPECT_EQ(o->param(kState), 1) << s.kind;
    }
    // Its own hit and the hits of an object with its id do nothing.
    CObject::takeHit(o, 3, o, 9, 0, 0);
    EXPECT_EQ(o->param(kHealth), 8);
}

TEST_F(ObjectEventsTest, OnlyRestingActingAlertedAndTimedObjectsTakeDamage) {
    for (int32_t state = 0; state <= 15; ++state) {
        CObject* o = actor(0, {{kState, state}});
        CObject::takeHit(o, 3, player, 0, 0, kDirLeft);
        const bool takes = state == 0 || state == 1 || state == 2 || state == 14;
        EXPECT_EQ(o->param(kHealth), takes ? (state == 14 ? 0 : 17) : 20) << state;
        if (!takes) {
            EXPECT_EQ(o->param(kState), state) << state;
        }
    }
    // A hit on a rest hurts (state 4) and, from the player, counts and charges its gauge.
    CObject* o = actor(0);
    player->setParam(18, 100 << 14);
    CObject::takeHit(o, 10, player, 0, 0, kDirLeft);
    EXPECT_EQ(o->param(kState), 4);
    EXPECT_EQ(player->param(15), 1 << 14) << "a tenth of the damage";
    // The timed state dies from any damage.
    CObject* timed = actor(0, {{kState, 14}});
    CObject::takeHit(timed, 1, player, 0, 0, kDirLeft);
    EXPECT_EQ(stateOf(timed), (Ints{5, 0}));
}

TEST_F(ObjectEventsTest, DamageGatheredWithinTheWindowStaggers) {
    struct Case {
        const char* name;
        int32_t limit, mode, gapMs;
        Ints state;  // after the second hit
        int32_t gathered;
    };
    const Case cases[] = {
        {"above the limit within the window", 5, 0, 0, {6, 0}, 0},
        {"a new window", 5, 0, kWindowMs, {1, 3}, 3},
        {"limit 0 never staggers", 0, 0, 0, {1, 3}, 6},
        {"limit 0: a mode-2 hit hurts", 0, 2, kWindowMs, {1, 3}, 3},
        {"mode 2 staggers at once, turned", 100, 2, kWindowMs, {6, 0}, 0},
    };
    for (const Case& c : cases) {
        CObject* o = actor(0, {{kState, 1}, {kSub, 3}, {kStaggerLimit, c.limit}, {kStaggerTimer, Game::timerAlloc()}});
        CObject::takeHit(o, 3, player, 0, 0, kDirLeft);
        EXPECT_EQ(stateOf(o), (Ints{1, 3})) << c.name;
        advance(c.gapMs);
        CObject::takeHit(o, 3, player, 6, c.mode, kDirLeft);
        EXPECT_EQ(stateOf(o), c.state) << c.name;
        EXPECT_EQ(o->param(kStaggerDamage), c.gathered) << c.name;
        if (c.mode == 2 && c.limit > 0) {
            EXPECT_EQ(o->param(kFacing), kDirRight) << c.name;
        }
    }
}

TEST_F(ObjectEventsTest, TheLastHitKillsOrLaunchesAndAKillOnAHurtObjectOnlyMarksIt) {
    CObject* dies = actor(0, {{kHealth, 2}});
    CObject::takeHit(dies, 3, player, 0, 0, kDirLeft);
    EXPECT_EQ(stateOf(dies), (Ints{5, 0}));
    // Launched 50 pixels over the 2000-ms animation: ((819200 / 2000) * 1000) >> 14.
    CObject* flies = actor(0, {{kHealth, 2}, {kFlags, 0x401}});
    CObject::takeHit(flies, 3, player, 0, 0, kDirLeft);
    EXPECT_EQ(flies->param(kState), 15);
    EXPECT_EQ(flies->param(kSpeed), ((819200 / 2000) * 1000) >> 14);
    EXPECT_EQ((Ints{flies->param(22), flies->param(23)}), (Ints{300 << 14, 200 << 14})) << "toward the attacker";

    CObject* hurt = actor(0, {{kState, 4}, {kSub, 0}});
    CObject::kill(hurt, -1);
    EXPECT_EQ(hurt->param(kHealth), -1);
    EXPECT_EQ(stateOf(hurt), (Ints{4, 3}));
    CObject* resting = actor(0);
    CObject::kill(resting, 7);
    EXPECT_EQ(stateOf(resting), (Ints{5, 3}));
    EXPECT_EQ(resting->m_sprite->anim, 3 + 7) << "facing right, offset 7";
    // The object actions: 1 and 2 hit with kind 1, 3 kills, others nothing.
    struct Case {
        int32_t action, health, state;
    };
    for (const Case& c : {Case{1, 16, 4}, Case{2, 16, 4}, Case{3, -1, 5}, Case{4, 20, 0}}) {
        CObject* o = actor(0);
        Game::dispatchObjectAction(player, o, c.action, 4, -1);
        EXPECT_EQ((Ints{o->param(kHealth), o->param(kState)}), (Ints{c.health, c.state})) << c.action;
    }
}

TEST_F(ObjectEventsTest, AHitSelectsItsGroupsRecord) {
    Game::createRecordTable();
    CObject* group = object(30, ObjectType::kAmbushSquad, {{22, 4}});
    Game::objects.s_scriptObjects = list({object(31, ObjectType::kAmbushSquad, {{22, 2}}), group});
    CObject* o = actor(0, {{kGroup, 1}});
    CObject::takeHit(o, 3, player, 0, 0, kDirLeft);
    EXPECT_EQ(Game::layouts.s_currentPopup, 4);
}

TEST_F(ObjectEventsTest, RecoilCoversItsDistanceDuringTheAnimation) {
    // Item 2's attack 0 pushes by its element 18.
    Game::objects.s_currentItem = 2;
    ShortArray* attack = om()->newShortArray(20);
    Game::levelData.s_attackRecords = rows({nullptr, nullptr, rows({attack})});
    auto speedFor = [](int32_t distance) { return (((distance << 14) / 2000) * 1000) >> 14; };
    // The damping r is params[27], where the move toward the attacker keeps its distance in pixels
    // (unless it lies beyond 5724 pixels): the nearer the attacker, the farther the recoil.
    struct Case {
        const char* name;
        int32_t push, strength, attackKind, factor, damping;
        ObjectType attacker;
        int32_t distance;
        int32_t speed;
    };
    const Case cases[] = {
        // k = (p + 100) x (s + 100) x 40 / (factor x 10000), p and s at most 100.
        {"both capped", 150, 300, 0, 1, 90, ObjectType::kPlayer, 0, speedFor(160 + 10)},
        {"no attack: no push", 150, 0, -1, 1, 90, ObjectType::kPlayer, 0, speedFor(40 + 10)},
        {"damped by 50", 100, 100, 0, 1, 90, ObjectType::kPlayer, 50, speedFor(160 - 8000 / 170 + 10)},
        {"damping k + 10: 10 px", 100, 100, 0, 1, 0, ObjectType::kPlayer, 170, speedFor(10)},
        {"damping above: 10 px", 100, 100, 0, 1, 0, ObjectType::kPlayer, 300, speedFor(10)},
        {"far away: the level's damping", 100, 100, 0, 1, 50, ObjectType::kPlayer, 6000,
         speedFor(160 - 8000 / 170 + 10)},
        {"a factor of 0: the speed stays", 100, 100, 0, 0, 0, ObjectType::kPlayer, 0, 5},
        {"not the player: k = 40", 100, 100, 0, 0, 0, ObjectType::kActor, 0, speedFor(50)},
    };
    for (const Case& c : cases) {
        attack->elements()[18] = static_cast<int16_t>(c.push);
        Game::objectDrawing.s_playerStrength = c.strength;
        CObject::statics.s_itemSequence = c.attackKind;
        CObject* attacker = c.attacker == ObjectType::kPlayer ? player : object(40, c.attacker, {}, 50, 300, 200);
        CObject* o = actor(0, {{kRecoilFactor, c.factor}, {kDamping, c.damping}});
        o->m_sprite->x = (300 - c.distance) << 14;
        CObject::recoilFrom(o, attacker);
        EXPECT_EQ(o->param(kState), 3) << c.name;
        EXPECT_EQ(o->param(kSpeed), c.speed) << c.name;
        EXPECT_EQ((Ints{o->param(22), o->param(23)}), (Ints{300 << 14, 200 << 14})) << c.name;
    }
    // An animation without time keeps the speed; an alerted object already moving does not recoil;
    // no attacker, nothing.
    CObject* o = actor(0, {{kRecoilFactor, 1}});
    o->m_sprite->setSprite(still);
    CObject::recoilFrom(o, player);
    EXPECT_EQ((Ints{o->param(kState), o->param(kSpeed)}), (Ints{3, 5}));
    CObject* chasing = actor(0, {{kState, 2}, {kSub, 1}});
    CObject::recoilFrom(chasing, player);
    EXPECT_EQ(stateOf(chasing), (Ints{2, 1}));
    CObject* alone = actor(0);
    CObject::recoilFrom(alone, nullptr);
    CObject::launchFrom(alone, nullptr);
    EXPECT_EQ(stateOf(alone), (Ints{0, 0}));
}

TEST_F(ObjectEventsTest, AlarmsAlertAndCalmTheLevelsActors) {
    CObject* quiet = actor(0);
    CObject* reacting = actor(1);
    CObject* chasing = actor(0, {{kState, 2}, {kSub, 1}});
    Game::objects.s_type5Objects = list({quiet, nullptr, reacting, chasing});
    CObject* gate = object(50, ObjectType::kHitArea, {{1, 0}});
    Game::objects.s_type21Objects = list({gate});
    // A restricted alert reaches only a kind that reacts while acting.
    CObject::alert(quiet, true);
    CObject::alert(reacting, true);
    EXPECT_EQ((Ints{quiet->param(kAlerted), quiet->param(kState)}), (Ints{0, 0}));
    EXPECT_EQ((Ints{reacting->param(kAlerted), reacting->param(kState)}), (Ints{1, 2}));

    Game::resetAllObjects();
    EXPECT_EQ(CObject::statics.s_alarmAll, 1);
    EXPECT_EQ((Ints{quiet->param(kAlerted), quiet->param(kState)}), (Ints{1, 2}));
    Game::runOnActiveObjects(player);
    EXPECT_EQ(quiet->param(kState), 3) << "recoils from the player";
    EXPECT_EQ(stateOf(chasing), (Ints{2, 1})) << "already on its way";

    quiet->setParam(kFlags, 0x10 | 4 | 2);
    Game::updateAllObjectsB();
    EXPECT_EQ(CObject::statics.s_alarmAll, 0);
    EXPECT_EQ(quiet->param(kAlerted), 0);
    EXPECT_EQ(quiet->param(kFlags), 0x10 | 1) << "calm clears bits 2 and 4 and sets 1";
    EXPECT_EQ(reacting->param(kAlerted), 0);
    EXPECT_EQ(stateOf(chasing), (Ints{0, 0})) << "alerted: calmed back to rest";
    EXPECT_EQ(gate->param(1), 1);
    // Without lists nothing but the flag.
    Game::objects.s_type5Objects = Game::objects.s_type21Objects = nullptr;
    Game::resetAllObjects();
    Game::updateAllObjectsB();
    Game::runOnActiveObjects(player);
    EXPECT_EQ(CObject::statics.s_alarmAll, 0);
    // A signal with an animation: event 10 and that animation offset.
    CObject* signalled = actor(0);
    CObject::signalWithAnim(signalled, 2);
    EXPECT_EQ(signalled->param(kState), 9);
    EXPECT_EQ(signalled->m_sprite->anim, 3 + 2);
}

}  // namespace
}  // namespace mrc::test
