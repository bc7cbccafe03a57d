// The level start on a small fixture level: the start script by header byte 11, the camera and the
// player made ready, play entered with or without a waiting script and the title card after it,
// the recorded event scripts replayed (bounded when a wait never ends) and the collectibles a
// saved game has taken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/game_timers.h"
#include "framework/sprite/sprite_instance.h"
#include "game/actors/player_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/paint_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/pending.h"
#include "game/world/camera_statics.h"
#include "game/world/level_view_statics.h"
#include "tests/game/world_fixture.h"

namespace level_start_test {

using namespace mrc;

constexpr int32_t kPx = 1 << 14;
std::vector<std::pair<int32_t, bool>> g_scripts;  // the scripts run, with their clear-skip flag
int32_t g_stepsLeft = 0;                           // the steps until the running script ends; -1 never

class LevelStartTest : public test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        g_scripts.clear();
        g_stepsLeft = 0;
        pendingSeams().runEventScript = [](int32_t n, bool clearSkip) {
            g_scripts.emplace_back(n, clearSkip);
            return g_stepsLeft == 0;
        };
        pendingSeams().stepEventScript = [] {
            if (g_stepsLeft < 0) return false;
            return --g_stepsLeft <= 0;
        };
        GameTimers::initTimers(0);
        Game::objects = GameObjectStatics{};
        Game::objects.s_levelTimer = -1;  // none held, as the game starts
        Game::stateStatics.hudInstances = om()->newObjectArray(kClass_ASpriteInstance, Game::kInstanceSlots);
        Game::stateStatics.s_currentLevel = 1;
        Game::levelView.s_levelHeader = om()->newByteArray(15);
        header(11, -1);
        Game::paintStatics.s_sceneEffect = om()->newIntArray(17);
        Game::flowStatics.s_levelProgress = om()->newByteArray(Game::kLevelProgressLength);
        for (int32_t i = 0; i < Game::kLevelProgressLength; ++i) JArray::setByte(Game::flowStatics.s_levelProgress, i, -1);
        Game::layouts.s_scriptLeft = 0;
        Game::s_pendingStartScript = -1;
        Game::stateStatics.s_playMode = 0;
        CObject::statics.s_playerState = 3;
        Game::camera.s_cameraMode = 5;
        Game::camera.s_savedCameraX = 77;
        GameMath::mathStatics.s_cameraX = 40 * kPx;
        GameMath::mathStatics.s_cameraY = 30 * kPx;
        Game::overlayStatics.s_gameState = Game::kStateLoading;
    }
    static void header(int32_t i, int32_t v) { JArray::setByte(Game::levelView.s_levelHeader, i, static_cast<int8_t>(v)); }
    // Event script 3 has one command (opcode 110, no operands): it does not stop the player.
    static void oneScript() {
        LayoutStatics& l = Game::layouts;
        l.s_scriptOffsets = om()->newIntArray(4);
        l.s_scriptCommandCounts = om()->newByteArray(4);
        l.s_scriptBytes = om()->newByteArray(2);
        JArray::setByte(l.s_scriptCommandCounts, 3, 1);
        JArray::setByte(l.s_scriptBytes, 0, 110);
    }
    static CObject* player() {
        CObject* p = object(1, 0, {}, 60, 200, 100);
        Game::objects.s_player = p;
        return p;
    }
};

TEST_F(LevelStartTest, TheStartScriptRunsOnlyWhenHeaderByte11NamesOne) {
    oneScript();
    Game::startLevel();
    EXPECT_TRUE(g_scripts.empty());

    header(11, 3);
    Game::stateStatics.s_redraw = 1;
    Game::startLevel();
    EXPECT_EQ(g_scripts, (std::vector<std::pair<int32_t, bool>>{{3, true}}));
    EXPECT_EQ(Game::stateStatics.s_redraw, 0);
}

// The camera starts on the player from where it stands (no transition, no saved position); the
// player enters the stand state afresh facing down (top view), its run starting where it stands.
TEST_F(LevelStartTest, TheCameraAndThePlayerAreMadeReady) {
    CObject* p = player();
    Game::startLevel();
    const CameraStatics& c = Game::camera;
    EXPECT_EQ(c.s_cameraTarget, p);
    EXPECT_EQ(c.s_cameraMode, 0);
    EXPECT_EQ(c.s_savedCameraX, 0);
    EXPECT_EQ(c.s_pendingLookObject, -1);
    EXPECT_EQ(c.s_transitionX, 40);
    EXPECT_EQ(c.s_transitionY, 30);
    EXPECT_EQ(c.s_cameraTargetMode, 0);
    EXPECT_EQ(CObject::statics.s_playerState, 0);
    EXPECT_EQ(CObject::statics.s_inputDirection, CObject::kDown);
    EXPECT_EQ(CObject::statics.s_anchorX, 200 * kPx);
    EXPECT_EQ(CObject::statics.s_anchorY, 100 * kPx);
    EXPECT_TRUE(GameTimers::isTimerSet(Game::playerStatics.s_playerTimerC));
    EXPECT_FALSE(isNull(JArray::getRef(Game::stateStatics.hudInstances, 17)));
}

// Play begins in sub-state 0 and runs the pending start script; the title card follows, and its
// own return leads back to play.
TEST_F(LevelStartTest, EnteringPlayRunsThePendingStartScriptAndShowsTheTitleCard) {
    player();
    Game::s_pendingStartScript = 6;
    Game::enterPlayAfterLoad();
    EXPECT_EQ(g_scripts, (std::vector<std::pair<int32_t, bool>>{{6, true}}));
    EXPECT_EQ(Game::s_pendingStartScript, -1);
    EXPECT_EQ(Game::overlayStatics.s_gameState, Game::kStateLevelIntro);
    // The card fades the play in over a second of the level timer, then (without a title to
    // show) play goes on.
    Game::timerStatics.gameTime += 999;
    Game::updateLevelIntro();
    EXPECT_EQ(Game::overlayStatics.s_gameState, Game::kStateLevelIntro);
    Game::timerStatics.gameTime += 1;
    Game::updateLevelIntro();
    EXPECT_EQ(Game::overlayStatics.s_gameState, Game::kStateGameplay);
    EXPECT_EQ(Game::overlayStatics.s_gameSubState, 0);
}

TEST_F(LevelStartTest, AWaitingScriptEntersSubStateOneAndKeepsThePendingScript) {
    player();
    Game::s_pendingStartScript = 6;
    Game::layouts.s_scriptLeft = 2;
    Game::enterPlayAfterLoad();
    EXPECT_TRUE(g_scripts.empty());
    EXPECT_EQ(Game::s_pendingStartScript, 6);
    Game::popState();
    EXPECT_EQ(Game::overlayStatics.s_gameState, Game::kStateGameplay);
    EXPECT_EQ(Game::overlayStatics.s_gameSubState, 1);
}

// The level's recorded events replay their scripts in order, up to the first free byte, with the
// confirm keys held and one logic step a frame; the keys and steps are back afterwards. A wait
// that never ends is cut at the bound and the replay goes on.
TEST_F(LevelStartTest, RecordedEventsReplayTheirScriptsBounded) {
    ShortArray* scriptOf = om()->newShortArray(8);
    for (int32_t i = 0; i < 8; ++i) scriptOf->elements()[i] = static_cast<int16_t>(i + 10);
    scriptOf->elements()[5] = -1;  // an id without a script
    Game::layouts.s_eventScriptOfId = scriptOf;
    const int32_t base = 1 * Game::kProgressPerLevel;
    for (int32_t id : {2, 5, 7}) JArray::setByte(Game::flowStatics.s_levelProgress, base + (id == 2 ? 0 : id == 5 ? 1 : 2), id);
    JArray::setByte(Game::flowStatics.s_levelProgress, base + 4, 3);  // after the end mark: not read
    static int32_t s_keysSeen;
    s_keysSeen = 0;
    pendingSeams().runEventScript = [](int32_t n, bool clearSkip) {
        g_scripts.emplace_back(n, clearSkip);
        s_keysSeen = Game::inputStatics.s_keysPressed;
        g_stepsLeft = n == 12 ? -1 : 3;  // script 12 waits for ever
        return false;
    };
    Game::inputStatics.s_keysPressed = 0x40;
    ASpriteInstance::statics.logicStepsThisFrame = 4;
    Game::replayLevelEventScripts();
    EXPECT_EQ(g_scripts, (std::vector<std::pair<int32_t, bool>>{{12, true}, {17, true}}));
    EXPECT_EQ(s_keysSeen, Game::kConfirmMask);
    EXPECT_EQ(g_stepsLeft, 0);  // script 17 stepped to its end
    EXPECT_EQ(Game::inputStatics.s_keysPressed, 0x40);
    EXPECT_EQ(ASpriteInstance::statics.logicStepsThisFrame, 4);
}

// A collectible counts as taken by its bit in the level's flag-list entry, or with settings byte 6
// on unless its params[0] is 2; the others show again.
TEST_F(LevelStartTest, CollectiblesTakenByFlagBitOrBySettingSix) {
    CObject* byBit = object(1, 69, {{3, 4}, {4, 7}});
    CObject* free = object(2, 69, {{3, 5}, {4, 7}});
    CObject* kept = object(3, 69, {{0, 2}, {3, 6}, {4, 7}});
    Game::objects.s_type69Objects = list({byBit, free, kept});
    JArray::setInt(Game::tables.s_flagList, 1, 1 << 4);
    JArray::setByte(Game::flowStatics.s_settings, 6, 0);
    Game::applyLevelProgress();
    EXPECT_EQ(byBit->param(4), 2);
    EXPECT_EQ(free->param(4), 0);
    EXPECT_EQ(kept->param(4), 0);

    JArray::setByte(Game::flowStatics.s_settings, 6, 2);
    Game::applyLevelProgress();
    EXPECT_EQ(free->param(4), 2);
    EXPECT_EQ(kept->param(4), 0);
}

}  // namespace level_start_test
