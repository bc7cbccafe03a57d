// Level set-up routines: the switches of objects of types 1 and 15 with their timers, the
// per-frame cycle, the event-script tables, and the return from a dialogue to play.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject_statics.h"
#include "game/world/camera_statics.h"
#include "tests/game/cell_grid_fixture.h"
#include "tests/game/world_fixture.h"
#include "tests/runtime/io/captured_out.h"

namespace {

using namespace mrc;

// Fixture on the world fixture that resets the timers and sets the game clock to 1000 ms, so any
// timer a test starts is measured from a known, nonzero time.
class LevelSetupTest : public test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Game::initTimers(0);
        Game::timerStatics.gameTime = 1000;
    }
};

TEST_F(LevelSetupTest, SwitchingAnObjectStartsAndStopsItsTimer) {
    CObject* one = object(1, ObjectType::kProp, {{PropField::kCycle, 2}, {PropField::kTimer, -1}});
    CObject* fifteen =
        object(2, ObjectType::kDoor, {{DoorField::kSwitchable, 5}, {DoorField::kState, 0}, {DoorField::kTimer, -1}});
    CObject* plain = object(3, ObjectType::kProp, {{PropField::kCycle, 0}, {PropField::kTimer, -1}});
    Game::objects.s_type1Objects = list({one, plain});
    Game::objects.s_type15Objects = list({fifteen});
    // Switching object 0 on while its cycle is 2 drops the cycle to 1 and gives it a timer handle
    // that isTimerSet accepts.
    Game::scriptSetType1ObjectParam(0, PropField::kOn, 1);
    EXPECT_EQ(one->param(PropField::kOn), 1);
    EXPECT_EQ(one->param(PropField::kCycle), 1);
    EXPECT_NE(one->param(PropField::kTimer), -1);
    EXPECT_TRUE(Game::isTimerSet(one->param(PropField::kTimer)));
    const int32_t timer = one->param(PropField::kTimer);
    // Switching it off writes -1 back and releases the handle, so the saved handle no longer reads
    // as set.
    Game::scriptSetType1ObjectParam(0, PropField::kOn, 0);
    EXPECT_EQ(one->param(PropField::kTimer), -1);
    EXPECT_FALSE(Game::isTimerSet(timer));
    // With cycle 0 the object has no switched state: only the on value is stored and the timer
    // field keeps -1.
    Game::scriptSetType1ObjectParam(1, PropField::kOn, 1);
    EXPECT_EQ(plain->param(PropField::kTimer), -1) << "an object without a state takes the value only";
    // The type-15 switch sets the state field to 1 and leaves the switchable field at 5.
    Game::scriptSetType15ObjectParam(0, DoorField::kSwitchedOn, 1);
    EXPECT_EQ(fifteen->param(DoorField::kState), 1) << "the type-15 state field";
    EXPECT_EQ(fifteen->param(DoorField::kSwitchable), 5);
    EXPECT_NE(fifteen->param(DoorField::kTimer), -1);
    // A field outside the switch handling, such as the kind, is stored as given.
    Game::scriptSetType1ObjectParam(0, CObject::PARAM_KIND, 7);
    EXPECT_EQ(one->param(CObject::PARAM_KIND), 7);
}

TEST_F(LevelSetupTest, TheCycleScrollsType15AndTimesTheSwitchedState) {
    // Params for a door: scroll position 24 from 0, wrap limit 25 at 10, state 9 at 2, its
    // duration 10 of 2 seconds, and timer 18 free.
    IntArray* p = params(30, {{11, 0}, {24, 0}, {25, 10}, {8, 1}, {9, 2}, {10, 2}, {18, -1}});
    Game::stateStatics.s_frameTime = 1000;
    // Game state 7 with sub-state 0 stands for play, which is where state 2 moves on to 3.
    GameOverlay::overlayStatics.s_gameState = 7;
    GameOverlay::overlayStatics.s_gameSubState = 0;
    // At a frame time of 1000, each call moves params[24] by 5 in 14-bit fixed point: 0 gives 5,
    // then 10.
    CObject::updateCycleAndTimer(ObjectType::kDoor, p);
    EXPECT_EQ(p->elements()[24], 5 << 14);
    EXPECT_EQ(p->elements()[9], 3) << "state 2 goes to 3 during play";
    ASSERT_NE(p->elements()[18], -1);
    CObject::updateCycleAndTimer(ObjectType::kDoor, p);
    EXPECT_EQ(p->elements()[24], 10 << 14);
    // Two seconds later the third call passes params[25] and wraps once to -20. Params[10] seconds
    // have also gone by, so the state drops back to 1 and the timer is released.
    Game::timerStatics.gameTime += 2000;
    CObject::updateCycleAndTimer(ObjectType::kDoor, p);
    EXPECT_EQ(p->elements()[24], -20 << 14) << "wrapped once past params[25]";
    EXPECT_EQ(p->elements()[9], 1) << "after params[10] seconds";
    EXPECT_EQ(p->elements()[18], -1);
}

TEST_F(LevelSetupTest, ScriptTablesFollowTheHeader) {
    // Header: 4 scripts in field 0, 100 script bytes in field 4 and 8 in field 5. The timer table
    // gets two more entries than field 5, so 10 here.
    IntArray* header = params(6, {{0, 4}, {4, 100}, {5, 8}});
    Game::allocScriptTables(header);
    EXPECT_EQ(Game::layouts.s_scriptBytes->length, 100);
    EXPECT_EQ(Game::layouts.s_scriptOffsets->length, 4);
    EXPECT_EQ(Game::layouts.s_scriptCommandCounts->length, 4);
    EXPECT_EQ(Game::layouts.s_scriptTimers->length, 10);
    EXPECT_EQ(Game::layouts.s_scriptIndex, -1);
    EXPECT_EQ(Game::layouts.s_scriptTimer, -1);
    EXPECT_EQ(std::vector<int32_t>(header->elements(), header->elements() + 6), std::vector<int32_t>(6, 0))
        << "the header is cleared";
    // The script timer is only started by this call; allocation leaves it at -1.
    Game::restartScriptTimer();
    EXPECT_NE(Game::layouts.s_scriptTimer, -1);
}

TEST_F(LevelSetupTest, ReturningToPlayHoldsTheCameraUnlessItIsLocked) {
    struct Case {
        int32_t mode;
        int32_t expectedMode;
        bool saved;
    };
    // Camera modes 1 and 5 become 4 and store the live camera position as the saved one with step
    // 0. Mode 99 is left alone with its saved values.
    for (const Case& c : {Case{1, 4, true}, Case{5, 4, true}, Case{99, 99, false}}) {
        Game::stateStatics.s_playMode = PlayMode::kHangView;
        CObject::statics.s_moveDirection = 0x1010;
        Game::camera = CameraStatics{};
        Game::camera.s_cameraMode = c.mode;
        Game::camera.s_cameraModeStep = 7;
        Game::camera.s_savedCameraX = 11;
        Game::camera.s_savedCameraY = 12;
        GameMath::mathStatics.s_cameraX = 300 << 14;
        GameMath::mathStatics.s_cameraY = 40 << 14;
        Game::overlayStatics.s_gameState = 7;
        Game::overlayStatics.s_gameSubState = 1;
        Game::returnToPlay();
        EXPECT_EQ(Game::stateStatics.s_playMode, PlayMode::kSideView) << c.mode;
        EXPECT_EQ(CObject::statics.s_moveDirection, 0) << c.mode;
        EXPECT_EQ(Game::camera.s_cameraMode, c.expectedMode);
        EXPECT_EQ(Game::camera.s_cameraModeStep, c.saved ? 0 : 7) << c.mode;
        EXPECT_EQ(Game::camera.s_savedCameraX, c.saved ? 300 << 14 : 11) << c.mode;
        EXPECT_EQ(Game::camera.s_savedCameraY, c.saved ? 40 << 14 : 12) << c.mode;
        EXPECT_EQ(Game::overlayStatics.s_gameState, 7) << "the state stays";
        EXPECT_EQ(Game::overlayStatics.s_gameSubState, 0) << c.mode;
    }
    // Clears the camera position set by the cases so later tests start from the origin.
    GameMath::mathStatics.s_cameraX = GameMath::mathStatics.s_cameraY = 0;
}

}  // namespace

namespace mrc::test {
namespace {

class IdSlotTables : public CellGridTest {};

// Every id starts without a script; from 64 ids on the count is reported, and the tables are made
// all the same.
TEST_F(IdSlotTables, IdSlotTablesStartWithoutScripts) {
    // Index of the constant text that prefixes the id-slot report.
    constexpr int32_t kTooManyIds = 453;
    auto texts = saveConstants();
    texts[kTooManyIds] = "id slots: ";
    installConstants(texts);
    // Captures the debug output that allocIdSlotTables prints, so each case can compare its
    // report.
    CapturedOut out;
    const std::pair<int32_t, std::string> cases[] = {
        {5, ""}, {63, ""}, {64, "DBG: id slots: 64\n"}, {70, "DBG: id slots: 70\n"}};
    for (const auto& [n, report] : cases) {
        SCOPED_TRACE(n);
        Game::allocIdSlotTables(n);
        const LayoutStatics& t = Game::layouts;
        ASSERT_EQ(t.s_eventScriptOfId->length, n);
        ASSERT_EQ(t.s_eventSaveFlags->length, n);
        // An id with no script has all ones in the low 16 bits of its entry.
        for (int32_t i = 0; i < n; ++i) EXPECT_EQ(t.s_eventScriptOfId->elements()[i] & 0xFFFF, 0xFFFF);
        EXPECT_EQ(out.take(), report);
    }
}

}  // namespace
}  // namespace mrc::test
