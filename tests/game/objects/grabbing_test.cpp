/*
 * These tests exercise grabbing and holding a level object, from choosing the target to letting it
 * go. tryGrabObject scans a list for one object the player can grab. enterHoldState and
 * leaveHoldState raise and clear the level alarm, the popup and the paint filter. updateTimedMode
 * fills the swing level, and updateInMode4 keeps the held object or drops it. SetUp fills the
 * shared kind rows, aux records and grab-box tables, then places the player. Every test changes
 * global statics, so a later step only relies on what the test itself set or restored.
 */
#include <gtest/gtest.h>


#include "framework/core/directions.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/hud_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/motion_table_statics.h"
#include "game/world/level_data_statics.h"
#include "game/world/map_movement_statics.h"
#include "tests/game/objects/object_actions_fixture.h"

namespace mrc::test {
namespace {

// Row 0 can be grabbed (aux record 1, held with aux record 0); row 1 cannot (field 29 is -1).
// Both rows' grab boxes: record 0 (-16, -40, 32 x 40), record 1 for play mode 2 (-16, -120, 32 x 80).
// The player stands at (160, 160) with a 40 x 60 box: the grab window is x 108-212, y 68-192.
class Grabbing : public ObjectActionsTest {
protected:
    void SetUp() override {
        ObjectActionsTest::SetUp();
        // Rooted before the allocations below, so the player placed into this field at the end of
        // SetUp is kept alive.
        root(player);
        packedKinds({{{12, 0}, {29, 1}}, {{12, 0}, {29, -1}}});
        // In aux record 0, element 9 is the animation the hold test expects (5) and element 11 the
        // mode 2 that puts the held object beside the player.
        ShortArray* aux0 = shorts({0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 2});
        ShortArray* aux1 = shorts({0, 0, 0, 0, 0, 0, 0, 0, 0, 20, 0, 0});
        // Prompt headers are indexed by aux record number, so field 29 of a kind row and the hold
        // record both select an entry here.
        Game::levelData.s_promptHeaders = om()->newObjectArray(kClass_ShortArray, 2);
        Game::levelData.s_promptHeaders->elements()[0] = aux0;
        Game::levelData.s_promptHeaders->elements()[1] = aux1;
        Game::motionTables.s_kindBoxes = om()->newObjectArray(kClass_ObjectArray, 2);
        for (int32_t row = 0; row < 2; ++row) {
            // Both rows get identical boxes, so whether a row can be grabbed depends only on its
            // field 29.
            ObjectArray* records = om()->newObjectArray(kClass_ShortArray, 2);
            Game::motionTables.s_kindBoxes->elements()[row] = records;
            records->elements()[0] = shorts({-16, -40, 32, 40});
            records->elements()[1] = shorts({-16, -120, 32, 80});
        }
        // Placed only after the tables exist; the class comment's 40 x 60 box and window assume
        // this position.
        player = placePlayer(160, 160);
        // Bit 0x100 must be set for any grab: with the flags at 0 the first test gets 0 even with
        // a valid target in the list.
        Game::objects.s_playerFlags = 0x100;
        Game::stateStatics.s_playMode = PlayMode::kTopView;
        // Facing right is what makes `behind`, left of the player at x 150, fail the facing test.
        CObject::statics.s_inputDirection = kDirRight;
        // Cleared so every test starts with nothing held; a successful grab stores its object
        // here.
        CObject::statics.s_effectObject = nullptr;
    }
    // Copies the values into a new ShortArray in list order; the arrays built here become the aux
    // records and grab boxes.
    static ShortArray* shorts(std::initializer_list<int16_t> values) {
        ShortArray* a = om()->newShortArray(static_cast<int32_t>(values.size()));
        int32_t i = 0;
        for (int16_t v : values) a->elements()[i++] = v;
        return a;
    }
    // The player at (160, 160) faces right toward objects whose box centre (20 pixels above their
    // position) lies at least as far right as up.
    CObject* grabbable(int32_t id, int32_t row, int32_t x, int32_t y) {
        // Param 3 picks the kind row. Param 38 starts at 3 and drops by one on each release: 3 to
        // 2 in round 0 and 2 to 1 in round 1 of the hold test.
        return object(id, ObjectType::kActor, {{3, row}, {38, 3}}, 50, x, y);
    }

    CObject* player = nullptr;
};

// Each candidate but `edge` fails exactly one check: facing, hold record, window, free state. Only
// `edge` passes them all.
TEST_F(Grabbing, OnlyAFacedFreeObjectWithAHoldRecordInTheWindowIsGrabbed) {
    CObject* behind = grabbable(1, 0, 150, 160);  // not faced
    CObject* noHold = grabbable(2, 1, 185, 160);
    CObject* far = grabbable(3, 0, 229, 160);  // its box starts at 213
    CObject* busy = grabbable(4, 0, 180, 160);
    busy->setParam(CObject::PARAM_STATE, 7);
    CObject* edge = grabbable(5, 0, 228, 160);  // its box starts at 212, the window's edge
    ObjectArray* objects = list({behind, noHold, far, busy, edge});

    Game::objects.s_playerFlags = 0;
    // With all five candidates counted but the flag bit clear, the result is still 0.
    EXPECT_EQ(CObject::tryGrabObject(player, objects, 5), 0);
    Game::objects.s_playerFlags = 0x100;
    // The count limits how many list entries are scanned. At 0 nothing is looked at, and at 4
    // `edge`, the last entry, is never reached.
    EXPECT_EQ(CObject::tryGrabObject(player, objects, 0), 0);
    EXPECT_EQ(CObject::tryGrabObject(player, objects, 4), 0);  // all but the last fail a test
    EXPECT_EQ(CObject::statics.s_effectObject, nullptr);
    EXPECT_EQ(CObject::statics.s_alarmAll, 0);

    // Set to 9 so the assertions below show that a grab resets all three to 0.
    CObject::statics.s_stepIndex = CObject::statics.s_stepSpeed = CObject::statics.s_stepExtra = 9;
    EXPECT_EQ(CObject::tryGrabObject(player, objects, 5), 1);
    EXPECT_EQ(CObject::statics.s_effectObject, edge);
    EXPECT_EQ(CObject::statics.s_alarmAll, 1) << "the grab alarms the level";
    // Sprite positions are 14-bit fixed point; shifting by 14 gives pixels, so `edge` moves from x
    // 228 to 161.
    EXPECT_EQ(std::vector<int32_t>({edge->param(14), edge->param(15), edge->param(16), edge->m_sprite->x >> 14,
                                    edge->m_sprite->y >> 14}),
              std::vector<int32_t>({2, 0, kDirRight, 161, 160}));
    EXPECT_EQ(std::vector<int32_t>({CObject::statics.s_stepIndex, CObject::statics.s_stepSpeed,
                                    CObject::statics.s_stepExtra}),
              std::vector<int32_t>({0, 0, 0}));
}

TEST_F(Grabbing, PlayModeTwoUsesTheSecondBox) {
    CObject* low = grabbable(1, 0, 200, 240);  // box y 220-260 in record 0, 160-240 in record 1
    ObjectArray* objects = list({low});
    // Record 0's box (y 220-260) lies below the window's bottom at 192, so nothing is grabbed.
    EXPECT_EQ(CObject::tryGrabObject(player, objects, 1), 0);
    Game::stateStatics.s_playMode = PlayMode::kSideView;
    // Side view switches to record 1, whose box (y 160-240) overlaps the window.
    EXPECT_EQ(CObject::tryGrabObject(player, objects, 1), 1);
}

TEST_F(Grabbing, TheHoldRaisesTheFilterAndTheReleaseFadesIt) {
    Game::createRecordTable();
    Game::initPaintEffects();
    for (ObjectArray** table : {&CObject::statics.s_kindTables, &CObject::statics.s_kindHitTables}) {
        *table = om()->newObjectArray(kClass_ObjectArray, 1);
        (*table)->elements()[0] = om()->newObjectArray(kClass_CObject, 4);
    }
    // Starts one below the cap, so round 0 raises it to 250 and round 1 shows it stays there.
    Game::stateStatics.savedCounters->elements()[4] = static_cast<int8_t>(249);
    Game::hudStatics.s_chainTimerC = Game::timerAlloc();
    CObject::statics.s_comboTimer = Game::timerAlloc();
    // Lets time pass first, so the zero elapsed time at the combo-timer check proves the hold
    // restarted that timer.
    advance(300);
    CObject* held = grabbable(1, 0, 200, 160);
    CObject* bystander = grabbable(2, 0, 400, 160);
    Game::objects.s_type5Objects = list({held, bystander});
    // Returns the alert flag (param 17) and the state, the two values the hold changes on every
    // actor.
    auto alerted = [](CObject* o) { return std::vector<int32_t>{o->param(17), o->param(CObject::PARAM_STATE)}; };

    // A second round checks that a release leaves everything ready for another hold.
    for (int round = 0; round < 2; ++round) {
        CObject::statics.s_effectObject = held;
        // Both are set nonzero so the checks after the hold can show that entering it clears them.
        CObject::statics.s_playerStateParam = 3;
        CObject::statics.s_effectIndex = 5;
        Game::enterHoldState(player);
        EXPECT_EQ(Game::stateStatics.savedCounters->elements()[4] & 0xFF, 250);  // stops at 250
        // Every actor alerted; those free to react recoil from the player.
        EXPECT_EQ(CObject::statics.s_alarmAll, 1);
        EXPECT_EQ(alerted(held), (std::vector<int32_t>{1, 2}));
        EXPECT_EQ(alerted(bystander), (std::vector<int32_t>{1, 3}));
        // Held by aux record 0: put beside the player (mode 2), alerted, sub-state 1, animation 5.
        EXPECT_EQ(std::vector<int32_t>({held->param(CObject::PARAM_SUBSTATE), held->m_sprite->anim,
                                        held->m_sprite->x >> 14, held->m_sprite->y >> 14}),
                  std::vector<int32_t>({1, 5, 196, 160}));  // the slot right of the box (140-180)
        EXPECT_EQ(CObject::statics.s_popupIndex, 0);
        auto* popup = static_cast<IntArray*>(Game::layouts.s_popups->elements()[0]);
        EXPECT_EQ(std::vector<int32_t>({popup->elements()[0], popup->elements()[1], popup->elements()[2],
                                        popup->elements()[20]}),
                  std::vector<int32_t>({4, 1, 1, 1}));
        EXPECT_EQ(Game::getTimerElapsed(CObject::statics.s_comboTimer), 0);  // restarted
        EXPECT_EQ(CObject::statics.s_playerStateParam, 0);
        EXPECT_EQ(CObject::statics.s_effectIndex, 0);
        EXPECT_NE(GameBase::statics.paintEffectFlags & 128, 0);
        EXPECT_NE(Game::stateStatics.overlayFlags & 128, 0);
        IntArray* filter = Game::paintEffectRow(4);
        EXPECT_EQ(std::vector<int32_t>(filter->elements(), filter->elements() + 4),
                  std::vector<int32_t>({0, 100, 0, 0}));
        EXPECT_EQ(held->param(46), 1);
        EXPECT_TRUE(Game::isTimerBelowMinusTwo(Game::hudStatics.s_chainTimerC));  // paused

        // Time passes while holding, before the release resumes the chain timer.
        advance(100);
        Game::leaveHoldState();
        EXPECT_EQ(CObject::statics.s_alarmAll, 0) << "every actor calmed";
        EXPECT_EQ(alerted(held), (std::vector<int32_t>{0, 0}));
        EXPECT_EQ(bystander->param(17), 0);
        EXPECT_EQ(held->param(38), 2 - round);
        EXPECT_EQ(popup->elements()[0], 0);
        EXPECT_EQ(CObject::statics.s_popupIndex, -1);
        EXPECT_EQ(CObject::statics.s_effectObject, nullptr);
        EXPECT_EQ(filter->elements()[3], 2);  // fading out; the bits go when it has
        EXPECT_NE(GameBase::statics.paintEffectFlags & 128, 0);
        EXPECT_TRUE(Game::isTimerSet(Game::hudStatics.s_chainTimerC));
        EXPECT_FALSE(Game::isTimerBelowMinusTwo(Game::hudStatics.s_chainTimerC));
        // The fade is ended by hand, and clearing flag 128 removes the overlay bit, so round 1
        // starts as round 0 did.
        filter->elements()[3] = 3;  // the fade ends
        Game::clearFlag(128);
        EXPECT_EQ(Game::stateStatics.overlayFlags & 128, 0);
    }
}

TEST_F(Grabbing, TheSwingFillsBy600Or300PerSecond) {
    struct Case {
        int32_t playMode;
        int frames;  // until full at 100 ms a frame
        bool arc;    // an arc starts at the player, its speed from the arc's length
        int32_t stepSpeed;
        int32_t extent;  // the arc's length, or the extent as it was (kPriorExtent)
    };
    // The target 72 pixels right of the player: an arc of 72 + 128 pixels.
    const int32_t arcSpeed = ((200 << 14) / 500) * 1000;
    constexpr int32_t kPriorExtent = 37;
    for (const Case& c : {Case{2, 2, true, arcSpeed, 200}, Case{1, 4, true, arcSpeed, 200},
                          Case{0, 4, false, 0x320000, kPriorExtent}}) {
        Game::stateStatics.s_playMode = c.playMode;
        CObject::statics.s_swingLevel = 0;
        CObject::statics.s_stepSpeed = 0;
        CObject::statics.s_playerStateParam = 7;
        MapMovementStatics& m = Game::mapMovement;
        // Set to -1 so the check after the loop can tell whether an arc was started at the
        // player's x.
        m.s_climbStartX = -1;
        m.s_moveExtentX = kPriorExtent;
        m.s_chainTargetX = (player->m_sprite->x >> 14) + 72;
        frame(100);
        for (int f = 1; f < c.frames; ++f) {
            Game::updateTimedMode(player);
            // At 100 ms a frame, mode 2 adds 60 and other modes add 30. Mode 2 reads 60 and then
            // is capped at 100 on frame 2; others read 30, 60, 90 and reach 100 on frame 4.
            EXPECT_EQ(CObject::statics.s_swingLevel, (f * (c.playMode == 2 ? 60 : 30)) << 14);
            EXPECT_EQ(CObject::statics.s_playerStateParam, 7);
        }
        Game::updateTimedMode(player);
        EXPECT_EQ(CObject::statics.s_swingLevel, 100 << 14) << c.playMode;
        EXPECT_EQ(CObject::statics.s_playerStateParam, 1);
        EXPECT_EQ(m.s_climbStartX, c.arc ? player->m_sprite->x : -1) << c.playMode;
        EXPECT_EQ(m.s_moveExtentX, c.extent) << c.playMode;
        EXPECT_EQ(CObject::statics.s_stepSpeed, c.stepSpeed) << c.playMode;
        // Reset so the next case starts from a known extent.
        m.s_moveExtentX = 0;
    }
}

TEST_F(Grabbing, SubStateFourHoldsTheEndedAnimationElseTheObjectIsLetGo) {
    CObject* held = grabbable(1, 0, 200, 160);
    Game::objects.s_type5Objects = list({held});
    CObject::statics.s_alarmAll = 1;
    held->setParam(17, 1);
    CObject::statics.s_effectObject = held;
    CObject::statics.s_playerStateParam = 4;
    player->m_sprite->ended = 1;
    // While the player's animation has ended, sub-state 4 keeps the object held and the alarm up.
    CObject::updateInMode4(player);
    EXPECT_EQ(CObject::statics.s_effectObject, held);
    EXPECT_EQ(CObject::statics.s_alarmAll, 1);

    player->m_sprite->ended = 0;
    // Once the animation is running again, the object is let go: it gets event 10, is calmed, and
    // the held object and alarm are cleared.
    CObject::updateInMode4(player);
    EXPECT_EQ(held->param(CObject::PARAM_STATE), 9) << "event 10";
    EXPECT_EQ(held->param(17), 0) << "calmed";
    EXPECT_EQ(CObject::statics.s_alarmAll, 0);
    EXPECT_EQ(CObject::statics.s_effectObject, nullptr);
}

}  // namespace
}  // namespace mrc::test
