// The part controller's commands to its three parts, an actor's action and timed state, and the
// small state operations of level objects (stages, phases, the linked mode, the shake).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/core/directions.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/object_list_statics.h"
#include "game/objects/cobject_statics.h"
#include "game/world/camera_statics.h"
#include "game/world/level_data_statics.h"
#include "tests/game/objects/object_actions_fixture.h"
#include "tests/game/stepped_sprite.h"

namespace mrc::test {
namespace {

using Ints = std::vector<int32_t>;

constexpr int32_t kPartState = 12, kPartSub = 13;

// Objects show a 64-animation sprite; parts use animation block 0, so variant n is animation n.
class LinkedPartsTest : public ObjectActionsTest {
protected:
    void SetUp() override {
        ObjectActionsTest::SetUp();
        root(sprite);
        sprite = newSprite(steppedFrames(64, 2, 1));
        Game::levelData.s_actionTable = nullptr;
        Game::camera.s_cameraFlags = 0;
    }
    CObject* shown(int32_t id, ObjectType type, std::map<int32_t, int32_t> values = {}) {
        CObject* o = object(id, type, std::move(values), 50, 100, 100);
        o->m_sprite->setSprite(sprite);
        o->m_sprite->setAnim(63);
        return o;
    }
    // A controller (template 3) over the parts A, B, C (templates 0-2) in the given part states.
    CObject* controller(int32_t a, int32_t b, int32_t c) {
        CObject* parts[3];
        const int32_t states[3] = {a, b, c};
        for (int32_t i = 0; i < 3; ++i)
            parts[i] = shown(10 + i, ObjectType::kAnimatedPart, {{kPartState, states[i]}, {kPartSub, 9}});
        CObject* control = shown(20, ObjectType::kPartController, {{11, 0}, {12, 1}, {13, 2}, {15, 7}});
        Game::objects.s_templates = list({parts[0], parts[1], parts[2], control});
        return control;
    }
    static CObject* part(int32_t i) { return static_cast<CObject*>(Game::objects.s_templates->elements()[i]); }
    // Per part: its state, sub-state and animation.
    static Ints partsOf() {
        Ints out;
        for (int32_t i = 0; i < 3; ++i)
            for (int32_t v : {part(i)->param(kPartState), part(i)->param(kPartSub), part(i)->m_sprite->anim})
                out.push_back(v);
        return out;
    }

    ASprite* sprite = nullptr;
};

TEST_F(LinkedPartsTest, TheControllerCommandsItsPartsWhenTheNeededOneIsReady) {
    struct Case {
        const char* name;
        int32_t mode;
        Ints states;  // A, B, C before
        int32_t result;
        Ints parts;  // per part: state, sub-state, animation
        Ints controller;  // sub-state, animation
    };
    // The part animations: 2 → 7 (sub 0), 3 → variant 9, 5 → 17 (sub 0), 6 → 20 (sub 0), 7 → 19; in state 10
    // a part takes 3 as sub 1 / variant 10, 6 as 2 / 14, 7 as 3 / 13 and ignores 2 and 5.
    const Case cases[] = {
        {"0: A strikes", 0, {1, 1, 1}, 1, {2, 0, 7, 3, 9, 9, 3, 9, 9}, {2, 0}},
        {"0: A busy", 0, {2, 1, 1}, 0, {2, 9, 63, 1, 9, 63, 1, 9, 63}, {7, 63}},
        {"1: B strikes", 1, {4, 8, 4}, 1, {4, 9, 63, 2, 0, 7, 4, 9, 63}, {2, 1}},
        {"1: B busy", 1, {1, 3, 1}, 0, {1, 9, 63, 3, 9, 63, 1, 9, 63}, {7, 63}},
        {"2: C strikes", 2, {1, 1, 8}, 1, {3, 9, 9, 3, 9, 9, 2, 0, 7}, {2, 0}},
        {"2: in state 10, B braces its own way", 2, {1, 10, 1}, 1, {3, 9, 9, 10, 1, 10, 2, 0, 7}, {2, 0}},
        {"3: A recoils", 3, {1, 2, 2}, 1, {5, 0, 17, 2, 9, 63, 2, 9, 63}, {3, 3}},
        {"3: A in state 10 is left alone", 3, {10, 2, 2}, 1, {10, 9, 63, 2, 9, 63, 2, 9, 63}, {3, 3}},
        {"4: B not ready", 4, {1, 5, 1}, 0, {1, 9, 63, 5, 9, 63, 1, 9, 63}, {7, 63}},
        {"5: C recoils", 5, {5, 5, 8}, 1, {5, 9, 63, 5, 9, 63, 5, 0, 17}, {3, 3}},
        {"6: only C ready still commands all three", 6, {2, 10, 1}, 1, {6, 0, 20, 10, 2, 14, 6, 0, 20}, {1, 5}},
        {"6: none ready", 6, {2, 3, 4}, 0, {2, 9, 63, 3, 9, 63, 4, 9, 63}, {7, 63}},
        {"7: all", 7, {10, 1, 2}, 1, {10, 3, 13, 7, 9, 19, 7, 9, 19}, {4, 4}},
        {"8: nothing", 8, {1, 1, 1}, 1, {1, 9, 63, 1, 9, 63, 1, 9, 63}, {7, 63}},
        {"9: nothing", 9, {2, 2, 2}, 1, {2, 9, 63, 2, 9, 63, 2, 9, 63}, {7, 63}},
    };
    for (const Case& c : cases) {
        CObject* control = controller(c.states[0], c.states[1], c.states[2]);
        EXPECT_EQ(control->commandLinkedParts(c.mode), c.result) << c.name;
        EXPECT_EQ(partsOf(), c.parts) << c.name;
        EXPECT_EQ((Ints{control->param(15), control->m_sprite->anim}), c.controller) << c.name;
    }
    // A controller whose links name no objects cannot command.
    CObject* lone = shown(30, ObjectType::kPartController, {{11, 7}, {12, 8}, {13, 9}});
    EXPECT_EQ(lone->commandLinkedParts(6), 0);
}

TEST_F(LinkedPartsTest, AnActionStartsItsStepOrItsTimerAndTheTimedStateItsOwn) {
    // Kind 0: action 0 steps 40 pixels in the facing (code 11, element 14), action 1 is timed
    // (code 12), action 2 a plain one.
    ShortArray* step = om()->newShortArray(16);
    step->elements()[4] = 11;
    step->elements()[14] = 40;
    Game::levelData.s_actionTable = rows({rows({step, shorts({0, 0, 0, 0, 12}), shorts({0, 0, 0, 0, 3})})});
    CObject* stepping = shown(1, ObjectType::kActor, {{42, 0}, {47, -1}, {CObject::PARAM_FACING, kDirRight}});
    stepping->startAction();
    EXPECT_EQ(stepping->param(CObject::PARAM_STATE), 1);
    EXPECT_EQ((Ints{stepping->param(22), stepping->param(23)}), (Ints{140, 100})) << "its step's target";

    CObject* timed = shown(2, ObjectType::kActor, {{42, 1}, {47, -1}});
    timed->startAction();
    EXPECT_EQ((Ints{timed->param(CObject::PARAM_STATE), timed->param(CObject::PARAM_SUBSTATE)}), (Ints{1, 1}));
    const int32_t timer = timed->param(47);
    ASSERT_GE(timer, 0);
    advance(300);
    timed->startAction();
    EXPECT_EQ(timed->param(47), timer);
    EXPECT_EQ(Game::getTimerElapsed(timer), 0) << "restarted";

    CObject* plain = shown(3, ObjectType::kActor, {{42, 2}, {47, -1}});
    plain->startAction();
    EXPECT_EQ(plain->param(47), -1);

    // The timed state allocates its timer once and is not restarted while in it.
    CObject* o = shown(4, ObjectType::kActor, {{47, -1}});
    o->startTimedState();
    EXPECT_EQ(o->param(CObject::PARAM_STATE), 14);
    const int32_t own = o->param(47);
    ASSERT_GE(own, 0);
    advance(200);
    o->startTimedState();
    EXPECT_EQ(Game::getTimerElapsed(own), 200);
}

TEST_F(LinkedPartsTest, StagesCountDownAndKeepTheirPartsInStateTen) {
    controller(1, 1, 1);
    const int32_t timer = Game::timerAlloc();
    CObject* stages = shown(40, ObjectType::kBoss, {{19, 3}, {11, 0}, {17, timer}, {18, 5}});
    advance(100);
    stages->advanceStage();
    // Stage 2: the part at link offset 1 (template 1).
    EXPECT_EQ((Ints{stages->param(19), stages->param(16), stages->param(18)}), (Ints{2, 1500, 0}));
    EXPECT_EQ((Ints{part(1)->param(kPartState), part(1)->param(kPartSub), part(1)->m_sprite->anim}), (Ints{10, 0, 12}));
    EXPECT_EQ(Game::getTimerElapsed(timer), 0);
    EXPECT_EQ((Ints{CObject::statics.s_encounterStep, CObject::statics.s_encounterState}), (Ints{2, 3}));
    // Stage 1: offset 2 (template 2).
    stages->advanceStage();
    EXPECT_EQ((Ints{stages->param(19), stages->param(16)}), (Ints{1, 750}));
    EXPECT_EQ(part(2)->param(kPartState), 10);
    // The last stage only reports.
    stages->advanceStage();
    EXPECT_EQ(stages->param(19), 1);
    EXPECT_EQ((Ints{CObject::statics.s_encounterStep, CObject::statics.s_encounterState}), (Ints{0, 3}));
    // A part already in state 10 keeps its animation.
    controller(1, 10, 1);
    CObject* again = shown(41, ObjectType::kBoss, {{19, 3}, {11, 0}, {17, -1}});
    again->advanceStage();
    EXPECT_EQ(part(1)->m_sprite->anim, 63);
}

TEST_F(LinkedPartsTest, PhasesMoveOnAtTheEndsOfTheirAnimations) {
    // A switch: [15] phase, [6] ready, [7] timed, [8] delay, [9]-[12] its animations, [16] timer.
    CObject* sw =
        shown(50, ObjectType::kLever, {{15, 1}, {9, 30}, {10, 31}, {11, 32}, {12, 33}, {16, -1}, {17, 0}, {6, 0}});
    sw->updatePhaseA();
    EXPECT_EQ(sw->param(15), 1) << "waits for the animation's end";
    sw->m_sprite->ended = 1;
    sw->updatePhaseA();
    EXPECT_EQ((Ints{sw->param(15), sw->m_sprite->anim}), (Ints{2, 30}));
    // Pressed (phase 3) and ended: back to phase 0 with its timer.
    sw->setParam(15, 3);
    sw->m_sprite->ended = 1;
    sw->updatePhaseA();
    EXPECT_EQ((Ints{sw->param(15), sw->m_sprite->anim, sw->param(6), sw->param(18)}), (Ints{0, 32, 1, 0}));
    ASSERT_GE(sw->param(16), 0);
    // A change of [6] is taken into [17] on the second frame.
    sw->setParam(6, 4);
    sw->updatePhaseA();
    EXPECT_EQ((Ints{sw->param(17), sw->param(18)}), (Ints{0, 1}));
    sw->updatePhaseA();
    EXPECT_EQ(sw->param(17), 4);
    // Phase 0 with a timed delay presses itself.
    sw->setParam(7, 1);
    sw->setParam(8, 500);
    sw->updatePhaseA();
    EXPECT_EQ(sw->param(15), 0);
    advance(500);
    sw->updatePhaseA();
    EXPECT_EQ((Ints{sw->param(15), sw->m_sprite->anim}), (Ints{1, 33}));

    // A hit starts a switch's phase: a raised one plays [10] once; a resting one restarts its timer.
    CObject* hit = shown(51, ObjectType::kLever, {{15, 2}, {10, 40}, {16, -1}});
    CObject::startPhaseTimer(hit);
    EXPECT_EQ((Ints{hit->param(15), hit->m_sprite->anim, hit->m_sprite->loops}), (Ints{3, 40, 0}));
    hit->setParam(15, 0);
    CObject::startPhaseTimer(hit);
    EXPECT_GE(hit->param(16), 0);

    // A plate: [13] phase, [8]-[11] its animations.
    CObject* plate = shown(52, ObjectType::kPressurePlate, {{13, 1}, {8, 20}, {9, 21}, {10, 22}, {11, 23}});
    plate->m_sprite->ended = 1;
    plate->updatePhaseC();
    EXPECT_EQ((Ints{plate->param(13), plate->m_sprite->anim}), (Ints{2, 20}));
    plate->setParam(13, 3);
    plate->m_sprite->ended = 1;
    plate->updatePhaseC();
    EXPECT_EQ((Ints{plate->param(13), plate->m_sprite->anim, plate->param(6)}), (Ints{0, 22, 1}));
}

TEST_F(LinkedPartsTest, PhaseValuesAndTheLinkedMode) {
    CObject* o = shown(60, ObjectType::kPlatformPart, {{8, 0}});
    o->setPhase(2);
    EXPECT_EQ((Ints{o->param(15), o->m_sprite->anim}), (Ints{2, 1}));
    o->setPhase(0);
    EXPECT_EQ((Ints{o->param(15), o->m_sprite->anim}), (Ints{0, 0}));
    o->notify();
    EXPECT_EQ(o->param(15), 0) << "only phase 3 is notified";
    o->setPhase(3);
    o->notify();
    EXPECT_EQ((Ints{o->param(15), o->m_sprite->anim}), (Ints{1, 3}));
    // Value 2 in phase 2 closes unless the partner (template [7]) matches this object's place.
    controller(1, 1, 1);
    Game::objects.s_templates->elements()[3] = o;  // o is template 3
    o->setParam(7, 0);
    part(0)->setParam(CObject::PARAM_RECORD, 3);
    o->setParam(15, 2);
    o->applyValue(2);
    EXPECT_EQ(o->param(15), 2) << "the partner holds it";
    part(0)->setParam(CObject::PARAM_RECORD, 1);
    o->applyValue(2);
    EXPECT_EQ((Ints{o->param(15), o->m_sprite->anim}), (Ints{3, 2}));
    o->applyValue(5);
    EXPECT_EQ(o->param(15), 3);

    // The linked mode: a timer, the linked object's mode and animation, its emitters stopped.
    Game::objects.s_slotRecords = rows({params(14, {{3, 900}}), params(14, {{3, 800}})});
    CObject* linked = part(1);
    linked->m_sprite->setAnim(15);
    CObject* m = shown(61, ObjectType::kCirclingFlyer, {{21, 1}, {37, 1}, {38, -1}, {39, 9}});
    m->enterLinkedMode();
    EXPECT_GE(m->param(25), 0);
    EXPECT_EQ((Ints{linked->param(10), linked->m_sprite->anim}), (Ints{1, 16}));
    EXPECT_EQ(JArray::getInt(static_cast<IntArray*>(Game::objects.s_slotRecords->elements()[1]), 3), 0);
    EXPECT_EQ(JArray::getInt(static_cast<IntArray*>(Game::objects.s_slotRecords->elements()[0]), 3), 900);
    EXPECT_EQ((Ints{m->param(37), m->param(38), m->param(39)}), (Ints{-1, -1, -1}));
    m->enterLinkedMode();
    EXPECT_EQ(linked->m_sprite->anim, 14);
}

TEST_F(LinkedPartsTest, TheShakeTheArmedHitAndThePlayersValue) {
    CObject* o = shown(70, ObjectType::kBoss, {{18, 0}, {27, -1}});
    o->startShake();
    EXPECT_EQ(Game::camera.s_cameraFlags & 1, 1);
    EXPECT_EQ(o->m_sprite->loops, 0) << "its animation plays once";
    CObject::stopShake();
    EXPECT_EQ(Game::camera.s_cameraFlags & 1, 0);

    CObject* armed = shown(71, ObjectType::kCirclingFlyer, {{21, 1}, {22, 0}, {39, kDirLeft}, {41, -1}});
    armed->armLinkedHit();
    EXPECT_EQ(armed->param(22), 10);
    EXPECT_EQ(armed->param(CObject::PARAM_FACING), kDirLeft);
    const int32_t timer = armed->param(41);
    EXPECT_GE(timer, 0);
    armed->armLinkedHit();
    EXPECT_EQ(armed->param(41), timer) << "armed once";
    CObject* idle = shown(72, ObjectType::kCirclingFlyer, {{21, 0}, {41, -1}});
    idle->armLinkedHit();
    EXPECT_EQ(idle->param(22), 0);

    CObject* part85 = shown(73, ObjectType::kAnimatedPart, {{11, 2}, {12, 6}});
    part85->advanceAnimation();
    EXPECT_EQ((Ints{part85->param(5), part85->param(12), part85->m_sprite->anim}), (Ints{4, 0, 6 + 16 * 2}));

    Game::setPlayerStateValue(4, nullptr, false);
    EXPECT_EQ(CObject::statics.s_playerStateParam, 4);
}

}  // namespace
}  // namespace mrc::test
