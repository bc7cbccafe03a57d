// The frame step and the state machine: frame time and logic steps, the history ring, the rule
// for the effect timers of gameplay, state ticks, the resume step by state and the overlay target.
#include <gtest/gtest.h>

#include <vector>

#include "framework/sprite/sprite_instance.h"
#include "game/flow/flow_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/interaction_statics.h"
#include "game/objects/level_setup_statics.h"
#include "game/flow/state_statics.h"
#include "host/core/clock.h"
#include "host/core/log_sinks.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "tests/game/game_fixture.h"

namespace {

using namespace mrc;
// The fixture puts every test in this state, and some tests put their own update or paint into its
// slot of the state tables.
constexpr int32_t kProbe = 9;  // a state of no screen

class StateMachineTest : public test::GameTest {
protected:
    // Each test starts with a new Game in state kProbe, sub-step 0.
    void SetUp() override {
        GameTest::SetUp();
        root(game);
        game = newGame();
        state(kProbe, 0);
    }
    Game* game = nullptr;
};

// A logic step is 62 ms of frame time, traced from the cases: 250 ms is clamped to 100, one step
// is taken and 38 ms is carried; 31 then 31 gives 0 steps, then 62 gives one step with nothing
// carried.
TEST_F(StateMachineTest, FrameTimeIsClampedAndCarriedIntoLogicSteps) {
    const struct {
        std::vector<uint32_t> frames;  // ms between frames
        int64_t lastTime;
        int32_t lastSteps, carried;
    } cases[] = {
        {{250}, 100, 1, 38},      // a long frame counts as 100 ms
        {{100}, 100, 1, 38},      // exactly 100 stays
        {{31, 31}, 31, 1, 0},     // no step, then one
        {{30}, 30, 0, 30},
        {{62, 62, 62}, 62, 1, 0},
        {{124}, 100, 1, 38},
    };
    for (const auto& c : cases) {
        // The clock, the last frame's ticks and the accumulator are reset for each case, so no
        // case carries time into the next.
        clock.set(10000);
        st.lastFrameTicks = 10000;
        ASpriteInstance::statics.logicStepAccumulator = 0;
        for (uint32_t ms : c.frames) {
            clock.advance(ms);
            game->runFrame();
        }
        EXPECT_EQ(st.s_frameTime, c.lastTime) << c.frames.size() << " frames from " << c.frames[0];
        EXPECT_EQ(ASpriteInstance::statics.logicStepsThisFrame, c.lastSteps) << c.frames[0];
        EXPECT_EQ(ASpriteInstance::statics.logicStepAccumulator, c.carried) << c.frames[0];
        // The frame keeps its start time, taken from the clock after the last advance.
        EXPECT_EQ(st.frameStartTicks, int64_t(clock.now()));
    }
}

// The clock reads 1000 ms earlier than the last frame, so the frame counts as zero time.
TEST_F(StateMachineTest, AClockThatGoesBackGivesAFrameOfNothing) {
    clock.set(5000);
    st.lastFrameTicks = 6000;
    ASpriteInstance::statics.logicStepAccumulator = 10;
    game->runFrame();
    EXPECT_EQ(st.s_frameTime, 0);
    EXPECT_EQ(ASpriteInstance::statics.logicStepsThisFrame, 0);
    // The 10 ms already carried stays untouched, since no time was added to it.
    EXPECT_EQ(ASpriteInstance::statics.logicStepAccumulator, 10);
}

// The ring has ten slots: the index steps 1 to 9, then wraps to 0. Each setState first moves the
// index on and then writes the state it leaves, with the state in the low byte and the sub-step
// shifted left by 8.
TEST_F(StateMachineTest, HistoryRingKeepsTheLastTenStatesLeft) {
    ov.stateHistoryIndex = 0;
    std::vector<int32_t> indexes;
    for (int32_t i = 1; i <= 11; ++i) {
        Game::setState(i, i + 100);  // leaves state i - 1 with sub-step i + 99
        indexes.push_back(ov.stateHistoryIndex);
    }
    // The first call writes kProbe's state at slot 1. The eleventh call writes over that slot,
    // with state 10 and sub-step 110.
    EXPECT_EQ(indexes, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1}));
    auto entry = [&](int32_t i) { return uint16_t(ov.stateHistory->elements()[i]); };
    EXPECT_EQ(entry(1), uint16_t(10 | (110 << 8))) << "the eleventh change overwrote the oldest entry";
    EXPECT_EQ(entry(0), uint16_t(9 | (109 << 8)));
    EXPECT_EQ(entry(2), uint16_t(1 | (101 << 8)));
    // popState walks back and leaves s_redraw and ticks alone.
    st.s_redraw = 0;
    st.stateTicks = 7;
    // popState restores the entry at the current index (slot 1: 10.110) and then steps the index
    // back to 0.
    Game::popState();
    EXPECT_EQ(ov.s_gameState, 10);
    EXPECT_EQ(ov.s_gameSubState, 110);
    EXPECT_EQ(ov.stateHistoryIndex, 0);
    EXPECT_EQ(st.s_redraw, 0);
    EXPECT_EQ(st.stateTicks, 7);
    // pushState writes as setState does, without a change.
    Game::pushState();
    // pushState moves the index on and writes the current 10.110 there, with no state change.
    EXPECT_EQ(ov.stateHistoryIndex, 1);
    EXPECT_EQ(entry(1), uint16_t(10 | (110 << 8)));
    EXPECT_EQ(ov.s_gameState, 10);
}

// Entering state 7 with sub-step 2 or 5 pauses the timers. Entering state 7 with another sub-step,
// from a current sub-step of 2 or 5 in any state, resumes them.
TEST_F(StateMachineTest, EffectTimersOfGameplayPauseInSubStepsTwoAndFive) {
    const struct {
        int32_t fromState, fromSub, toState, toSub;
        bool pauses, resumes;
    } cases[] = {
        {14, 0, 7, 2, true, false}, {14, 0, 7, 5, true, false}, {7, 2, 7, 0, false, true}, {7, 2, 7, 5, true, false},
        {7, 0, 7, 1, false, false},  {4, 5, 7, 0, false, true},  // the current sub-step alone decides
        {7, 2, 4, 1, false, false},  // leaving gameplay touches nothing
    };
    // A type-23 object of the level with its timer: paused before the change when it is to resume.
    auto elapsedAfter = [this](const auto& c) {
        // The timer is held in parameter 7 of an object placed alone in s_scriptObjects.
        CObject* timed = CObject::create(1, ObjectType::kTimerTrigger, 0, 0,
                                         ApplicationImpl::getApplication()->objectManager->newIntArray(20));
        ObjectArray* list = ApplicationImpl::getApplication()->objectManager->newObjectArray(kClass_CObject, 1);
        list->elements()[0] = timed;
        Game::objects.s_scriptObjects = list;
        const int32_t timer = Game::timerAlloc();
        timed->m_params->elements()[7] = timer;
        timed->m_params->elements()[9] = -1;
        // Game time is refreshed around the restart, so the timer has 10 ms elapsed before the
        // change.
        Game::updateGameTime();
        Game::restartTimer(timer);
        clock.advance(10);
        Game::updateGameTime();
        // A timer that is to resume is paused first; otherwise it would also show 20 ms if it had
        // never been resumed.
        if (c.resumes) Game::pauseTimer(timer);
        state(c.fromState, c.fromSub);
        Game::setState(c.toState, c.toSub);
        // The second 10 ms counts only if the timer runs after the change: a paused timer gives
        // 10, a running one gives 20.
        clock.advance(10);
        Game::updateGameTime();
        return Game::getTimerElapsed(timer);
    };
    for (const auto& c : cases)
        EXPECT_EQ(elapsedAfter(c), c.pauses ? 10 : c.resumes ? 20 : 20)
            << c.fromState << "." << c.fromSub << " -> " << c.toState << "." << c.toSub;
}

// Going into state 7 keeps the tick count (40), from state 14 or from 7 itself. Any other target
// resets it to 0, even 3 to 3. Every change asks for a redraw.
TEST_F(StateMachineTest, TicksRestartExceptOnEnteringGameplay) {
    const struct {
        int32_t from, to;
        int32_t ticks;
    } cases[] = {{14, 7, 40}, {7, 7, 40}, {14, 2, 0}, {3, 3, 0}, {7, 4, 0}};
    for (const auto& c : cases) {
        state(c.from, 0);
        st.stateTicks = 40;
        st.s_redraw = 0;
        Game::setState(c.to, 0);
        EXPECT_EQ(st.stateTicks, c.ticks) << c.from << " -> " << c.to;
        EXPECT_EQ(st.s_redraw, 1);
    }
    // Forms of setState.
    state(5, 3);
    // setSubstate keeps state 5 and only replaces the sub-step.
    Game::setSubstate(4);
    EXPECT_EQ(ov.s_gameState, 5);
    EXPECT_EQ(ov.s_gameSubState, 4);
    // setStateOnly sets the state and resets the sub-step to 0.
    Game::setStateOnly(6);
    EXPECT_EQ(ov.s_gameSubState, 0);
}

// Ticks advance by the frame's logic steps: 100 ms gives one 62 ms step, so each state ends at 1.
TEST_F(StateMachineTest, StatesWithoutAScreenCountTicksAndPaintNothing) {
    clock.set(1000);
    st.lastFrameTicks = 1000;
    auto* image = javax_microedition_lcdui_Image::createBlankImage(8, 8);
    // The canvas draws into the image, so any paint by these states would change its pixels.
    QXLib::canvasStatics.currentGraphics = image->getGraphics();
    for (int32_t s : {8, 9, 21, 50}) {
        state(s, 0);
        st.stateTicks = 0;
        ASpriteInstance::statics.logicStepAccumulator = 0;
        clock.advance(100);
        std::vector<uint16_t> before = pixelsOf(image);
        game->runFrame();
        EXPECT_EQ(st.stateTicks, 1) << s;
        EXPECT_EQ(pixelsOf(image), before) << s;
    }
}

// Every state of the state table has its update and paint. States 8 and 9 do not exist and 99
// paints nothing; no state outside the table has either.
TEST_F(StateMachineTest, EveryStateHasTheUpdateAndPaintOfTheStateTable) {
    // The tables are filled for states 0-7, 10-20 and quit. Quit has an update but no paint.
    Game::initStateTables();
    auto inTable = [](int32_t s) { return (s >= 0 && s <= 7) || (s >= 10 && s <= 20) || s == Game::kStateQuit; };
    for (int32_t s = 0; s < Game::kStateSlots; ++s) {
        EXPECT_EQ(Game::stateUpdates[s] != nullptr, inTable(s)) << "update of state " << s;
        EXPECT_EQ(Game::statePaints[s] != nullptr, inTable(s) && s != Game::kStateQuit) << "paint of state " << s;
    }
    // State 6 builds the level's plan: for a restart, the script {18, 13} and preset script 9.
    state(6, 0);
    // Set-up kind 4 is the restart case. It is put back to 0 right after the update, so the later
    // steps of this test do not see it.
    Game::levelSetup.s_levelSetupKind = 4;
    st.s_loadScript = nullptr;
    Game::stateUpdates[6](game);
    Game::levelSetup.s_levelSetupKind = 0;
    ASSERT_FALSE(isNull(st.s_loadScript));
    auto* tail = static_cast<ObjectArray*>(JArray::getRef(ov.eventActions, 9));
    // The plan is the {18, 13} entry followed by every entry of preset 9 in eventActions, if that
    // preset exists.
    ASSERT_EQ(st.s_loadScript->length, 1 + (isNull(tail) ? 0 : tail->length));
    auto* first = static_cast<IntArray*>(st.s_loadScript->elements()[0]);
    EXPECT_EQ(std::vector<int32_t>(first->elements(), first->elements() + first->length), (std::vector<int32_t>{18, 13}));
    // State 5 places the current level (without a level pack, an empty one) and drops the highlight.
    state(5, 0);
    // A value other than -1 makes the update's reset of the highlight visible.
    Game::interaction.s_indicatorPointX = 3;
    Game::stateUpdates[5](game);
    EXPECT_EQ(Game::interaction.s_indicatorPointX, -1);
    EXPECT_FALSE(isNull(Game::objects.s_projectiles));
    // Gameplay's update reads the frame's keys: the pause key opens the pause menu.
    state(Game::kStateGameplay, 0);
    // The key bit is cleared after the update, so the later steps of this test do not see a
    // pressed pause key.
    Game::inputStatics.s_keysPressed = 0x40000;
    Game::stateUpdates[Game::kStateGameplay](game);
    Game::inputStatics.s_keysPressed = 0;
    EXPECT_EQ(Game::overlayStatics.s_gameState, Game::kStateMenu);
    EXPECT_EQ(Game::overlayStatics.s_gameSubState, 1);
    // Level set-up and its plan both show the background buffer.
    Game::initResources();
    st.s_bufferGraphics->setColor(0x3366CC);
    st.s_bufferGraphics->fillRect(0, 0, 800, 480);
    // The buffer is the map's ring, larger than the screen: its top-left 800 x 480 is the picture.
    auto* picture = javax_microedition_lcdui_Image::createBlankImage(800, 480);
    // Anchor 20 is TOP | LEFT in the lcdui Graphics constants, so the buffer's origin lands at 0,
    // 0.
    picture->getGraphics()->drawImage(st.s_bufferImage, 0, 0, 20);
    for (int32_t s : {5, 6}) {
        auto* screen = javax_microedition_lcdui_Image::createBlankImage(800, 480);
        Game::statePaints[s](game, screen->getGraphics());
        EXPECT_EQ(pixelsOf(screen), pixelsOf(picture)) << s;
    }
}

// The 130 ms frame is clamped to 100, which gives one step. The update moves to state 7, which
// keeps the count, so the step is still added: 5 + 1.
TEST_F(StateMachineTest, AStateThatChangesStateStillCountsTheFramesSteps) {
    clock.set(1000);
    st.lastFrameTicks = 1000 - 130;
    ASpriteInstance::statics.logicStepAccumulator = 0;
    Game::stateUpdates[kProbe] = [](Game*) { Game::setState(7, 0); };
    st.stateTicks = 5;
    game->runFrame();
    EXPECT_EQ(ov.s_gameState, 7);
    EXPECT_EQ(st.stateTicks, 5 + 1) << "gameplay keeps the count and the update's steps are added";
}

// A pending resume is handled in updateState. The flag, the pressed keys and the key lock are all
// cleared and a redraw is asked for. Timers resume only in some states, and gameplay opens the
// pause menu instead (state 4, sub-step 1, menu 1).
TEST_F(StateMachineTest, ResumeStepByState) {
    const struct {
        int32_t state, sub;
        bool timersResumed;
        int pauseMenus;
    } cases[] = {
        {7, 0, false, 1},  // gameplay: the pause menu, timers stay paused
        {2, 0, true, 0},   // loading
        {10, 0, false, 0}, // sub-menu: nothing
        {3, 1, true, 0},
        {4, 3, false, 0},
    };
    for (const auto& c : cases) {
        state(c.state, c.sub);
        test::g_pendingCalls.clear();
        GameTimers::initTimers(0);
        GameTimers::timerStatics.gameTime = 100000;
        const int32_t timer = GameTimers::timerAlloc();
        GameTimers::timerStatics.gameTime = 100500;
        GameTimers::pauseTimer(timer);
        // Non-zero keys and a key lock make their clearing visible.
        in.s_keysPressed = 0x820;
        in.keyLockFrames = 3;
        st.s_redraw = 0;
        GameStatics::flowStatics.pendingResume = 1;
        game->updateState();
        EXPECT_EQ(GameStatics::flowStatics.pendingResume.load(), 0);
        EXPECT_EQ(in.s_keysPressed, 0);
        EXPECT_EQ(in.keyLockFrames.load(), 0);
        EXPECT_EQ(st.s_redraw, 1);
        EXPECT_EQ(!GameTimers::isTimerBelowMinusTwo(timer), c.timersResumed) << c.state;
        EXPECT_EQ(ov.s_gameState == 4 && ov.s_gameSubState == 1 && Game::layouts.s_menu == 1, c.pauseMenus == 1)
            << c.state;
    }
    // Menus that return to their first item.
    for (int32_t menu : {14, 6, 2, 3, 4, 5, 8, 1, 0}) {
        state(4, menu);
        Game::layouts.s_menu = menu;
        Game::layouts.s_menuCursor = 3;
        Game::layouts.s_menuPhase = 1;
        GameStatics::flowStatics.pendingResume = 1;
        game->updateState();
        const bool expected = menu != 1 && menu != 0;
        EXPECT_EQ(Game::layouts.s_menuCursor, expected ? 4 : 3) << menu;
    }
}

// overlayOnce sends one frame's paint into the overlay graphics and shows the overlay image on the
// screen. The flag is then cleared, so the next frame paints on the canvas.
TEST_F(StateMachineTest, OverlayOnceRoutesOneFrameThroughTheOverlayImage) {
    clock.set(1000);
    auto* screen = javax_microedition_lcdui_Image::createBlankImage(16, 16);
    auto* overlay = javax_microedition_lcdui_Image::createBlankImage(16, 16);
    QXLib::canvasStatics.currentGraphics = screen->getGraphics();
    st.overlayImage = overlay;
    st.overlayGraphics = overlay->getGraphics();
    // The variable is static because the paint is a lambda with no captures, which it must be to
    // fit the table's function pointer.
    static javax_microedition_lcdui_Graphics* target;
    Game::statePaints[kProbe] = [](Game*, javax_microedition_lcdui_Graphics* g) {
        target = g;
        g->setColor(0xFF0000);
        g->fillRect(0, 0, 4, 4);
    };
    st.overlayOnce = 1;
    game->runFrame();
    EXPECT_EQ(target, st.overlayGraphics);
    // pixelsOf gives 16-bit RGB565 pixels, in which the red 0xFF0000 fill reads 0xF800.
    EXPECT_EQ(pixelsOf(screen)[0], 0xF800) << "the overlay image was shown";
    EXPECT_EQ(st.overlayOnce, 0);
    game->runFrame();
    EXPECT_EQ(target, QXLib::canvasStatics.currentGraphics) << "the next frame paints directly";
    // The state tables are static, so the probe's paint is taken out again here.
    Game::statePaints[kProbe] = nullptr;
}

// A change is logged only while tracing is on. The line holds the old and new state.sub-step, the
// new state's name and the frame number, so the second change is not logged.
TEST_F(StateMachineTest, StateChangesAreTracedWithTheirFrameWhenAsked) {
    host::LogCapture log;
    host::setTraceStates(true);
    state(1, 3);
    st.frameNumber = 41;
    Game::setState(2, 0);
    host::setTraceStates(false);
    Game::setState(3, 1);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"state 1.3 -> 2.0 (loading) at frame 41"}));
}

// State 0 resets every timer, loads the HUD images and moves to start-up, sub-step 1, all in one
// update.
TEST_F(StateMachineTest, BootLoadsTheControlImagesAndEntersStartUp) {
    state(0, 0);
    GameTimers::initTimers(0);
    const int32_t timer = GameTimers::timerAlloc();
    game->updateState();
    EXPECT_EQ(ov.s_gameState, Game::kStateStartup);
    EXPECT_EQ(ov.s_gameSubState, 1);
    EXPECT_FALSE(GameTimers::isTimerSet(timer)) << "every timer was reset";
    EXPECT_FALSE(isNull(st.hudImages));
}

}  // namespace
