#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "framework/core/game_overlay.h"
#include "framework/core/game_timers.h"
#include "game/flow/flow_statics.h"
#include "game/flow/hud_gauge_statics.h"
#include "game/flow/hud_statics.h"
#include "game/objects/interaction_statics.h"
#include "game/world/camera_statics.h"
#include "tests/game/actors/player_fixture.h"

namespace mrc::test {
namespace {

// The HUD panel between its shown x (0) and its hidden x (-100), nothing going on in the level.
class ScreenOperationsTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        HudGaugeStatics& g = Game::hudGauges;
        g.s_hudPanelShown = 0;
        g.s_hudPanelHidden = -100;
        g.s_hudPanelPos = 0;
        g.s_hudPanelTimer = Game::timerAlloc();
        Game::hudStatics.s_hudPanelMotion = 0;
        Game::flowStatics.s_hitListACount = 0;
        Game::flowStatics.s_type20Count = 0;
        Game::objects.s_templates = nullptr;
    }
    // The panel's x after each of `frames` gameplay steps.
    static std::vector<int32_t> positions(int frames) {
        std::vector<int32_t> xs;
        for (int i = 0; i < frames; ++i) {
            Game::updateGameplayStep();
            xs.push_back(Game::hudGauges.s_hudPanelPos);
        }
        return xs;
    }
    static int32_t motion() { return Game::hudStatics.s_hudPanelMotion; }
};

TEST_F(ScreenOperationsTest, AfterThreeQuietSecondsTheHudPanelDropsAwayByDoublingSteps) {
    step(2999);
    EXPECT_EQ(positions(1), std::vector<int32_t>{0});
    EXPECT_EQ(motion(), 0);
    step(1);
    EXPECT_EQ(positions(4), (std::vector<int32_t>{-1, -3, -7, -15}));
    EXPECT_EQ(motion(), 1);
    EXPECT_EQ(positions(3), (std::vector<int32_t>{-31, -63, -100})) << "never past the hidden x";
    EXPECT_EQ(motion(), -1);
    EXPECT_EQ(positions(1), std::vector<int32_t>{-100});
}

TEST_F(ScreenOperationsTest, APanelThreePixelsBelowItsPlaceArrivesOnTheThirdFrame) {
    Game::hudGauges.s_hudPanelPos = -3;
    Game::hudStatics.s_hudPanelMotion = -1;
    EXPECT_EQ(positions(4), (std::vector<int32_t>{-2, -1, 0, 0}));
    EXPECT_EQ(motion(), 0);
    // From further away: a quarter of the way first.
    Game::hudGauges.s_hudPanelPos = -40;
    EXPECT_EQ(positions(2), (std::vector<int32_t>{-30, -23}));
}

TEST_F(ScreenOperationsTest, ActivityInTheLevelKeepsTheHudPanelShown) {
    const struct {
        int32_t hitListA, type20;
    } cases[] = {{1, 0}, {0, 1}};
    for (const auto& c : cases) {
        Game::flowStatics.s_hitListACount = c.hitListA;
        Game::flowStatics.s_type20Count = c.type20;
        for (int i = 0; i < 4; ++i) {
            step(1000);
            Game::updateGameplayStep();
        }
        EXPECT_EQ(Game::hudGauges.s_hudPanelPos, 0) << c.hitListA << c.type20;
        EXPECT_EQ(motion(), 0);
    }
}

TEST_F(ScreenOperationsTest, AHudPanelWithoutATimerTakesANewOne) {
    Game::hudGauges.s_hudPanelTimer = -1;
    Game::updateGameplayStep();
    EXPECT_TRUE(GameTimers::isTimerSet(Game::hudGauges.s_hudPanelTimer));
}

TEST_F(ScreenOperationsTest, EnteringThePromotionScreenKeepsTheStateItLeavesInAWrappingRing) {
    GameOverlay::OverlayStatics& o = Game::overlayStatics;
    o.stateHistoryIndex = 0;
    for (int32_t i = 0; i < 10; ++i) {
        o.s_gameState = 7;
        o.s_gameSubState = i % 3;
        Game::enterState();
        EXPECT_EQ(o.s_gameState, 19);
    }
    EXPECT_EQ(o.stateHistoryIndex, 0) << "the tenth entry wraps to the start";
    EXPECT_EQ(JArray::getShort(o.stateHistory, 0), 7 | (9 % 3) << 8);
    EXPECT_EQ(JArray::getShort(o.stateHistory, 1), 7);
    EXPECT_EQ(JArray::getShort(o.stateHistory, 9), 7 | (8 % 3) << 8);
}

TEST_F(ScreenOperationsTest, TheCameraTargetChangesOnlyForAnObject) {
    CameraStatics& c = Game::camera;
    // Target, mode, step, transition length, time and start.
    auto fields = [&c] {
        return std::make_tuple(c.s_cameraTarget, c.s_cameraMode, c.s_cameraModeStep, c.s_cameraTargetMode,
                               c.s_transitionTime, c.s_transitionX, c.s_transitionY);
    };
    c.s_cameraTarget = player;
    c.s_cameraMode = c.s_cameraModeStep = 1;
    c.s_cameraTargetMode = 250;
    c.s_transitionTime = 30;
    c.s_transitionX = c.s_transitionY = 7;
    const auto before = fields();
    Game::setCameraTarget(nullptr, 500, 0, 0);
    EXPECT_EQ(fields(), before);

    GameMath::mathStatics.s_cameraX = 40 << 14;
    GameMath::mathStatics.s_cameraY = 30 << 14;
    for (int32_t locked : {0, 1}) {
        c.s_cameraMode = locked ? 99 : 1;
        c.s_cameraModeStep = 1;
        CObject* other = object(9, 5, {}, 50, 200, 100);
        Game::setCameraTarget(other, 500, 0, 0);
        EXPECT_EQ(fields(), std::make_tuple(other, locked ? 99 : 0, locked ? 1 : 0, 500, 0, 40, 30)) << locked;
        c.s_cameraTarget = nullptr;
    }
}

TEST_F(ScreenOperationsTest, TextPanelModesOpenCloseAndSlideOut) {
    int32_t* v = Game::hudStatics.s_sidePanel;
    Game::hudStatics.s_panelLimits[0] = Game::hudStatics.s_panelLimits[1] = 0;
    Game::openTextPanel(0, 11, 12, 13, 4, 5);
    EXPECT_EQ(std::vector<int32_t>(v, v + 6), (std::vector<int32_t>{1, 11, 12, 13, 4, 5}));
    EXPECT_EQ(v[7], 800 << 14) << "it enters from the right";
    EXPECT_EQ(Game::hudStatics.s_panelLimits[0], 99);
    EXPECT_EQ(Game::hudStatics.s_panelLimits[1], 99);
    Game::openTextPanel(2, 0, 0, 0, 0, 0);
    EXPECT_EQ(v[0], 3) << "closing";
    EXPECT_EQ(v[1], 11) << "its contents stay while it slides out";
    Game::openTextPanel(1, 0, 0, 0, 0, 0);
    EXPECT_EQ(v[0], 0);
}

TEST_F(ScreenOperationsTest, TheScriptsFocusSelectionSetsOrClearsTheGoal) {
    InteractionStatics& s = Game::interaction;
    CObject* actor = object(33, 5);
    Game::objects.s_type5Objects = list({object(32, 5), actor});
    s.s_indicatorPointX = s.s_indicatorPointY = 5;
    s.s_focusC = 5;
    Game::scriptSelectFocusEntry(2, 33, 1);
    EXPECT_EQ(s.s_indicatorTarget, actor);
    EXPECT_EQ(s.s_indicatorPointX, -1);
    EXPECT_EQ(s.s_indicatorPointY, -1);
    EXPECT_EQ(s.s_focusC, -1);
    s.s_indicatorPointX = s.s_indicatorPointY = 5;
    Game::scriptSelectFocusEntry(2, 33, 0);
    EXPECT_EQ(s.s_indicatorTarget, nullptr);
    EXPECT_EQ(s.s_indicatorPointX, -1);
    EXPECT_EQ(s.s_indicatorPointY, -1);
}

}  // namespace
}  // namespace mrc::test
