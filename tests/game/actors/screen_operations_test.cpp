/*
 * Tests screen-level operations driven by the game's statics. These cover the HUD panel sliding
 * with gameplay steps, and entering the promotion screen, which records state history, saves the
 * first time and stops sounds. They also cover camera retargeting, text panels, script focus and
 * the script menu with its speaker voices. The rest cover statistics reset and record-store
 * clearing. Each test sets the fields it reads, then calls one entry point and checks the fields
 * that entry point changes.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "framework/core/game_overlay.h"
#include "framework/core/game_timers.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/hud_gauge_statics.h"
#include "game/flow/hud_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/prompt_statics.h"
#include "game/flow/save_statics.h"
#include "game/objects/interaction_statics.h"
#include "game/world/camera_statics.h"
#include "host/core/log_sinks.h"
#include "platform/rms/record_store.h"
#include "runtime/core/static_class.h"
#include "tests/game/actors/player_fixture.h"
#include "tests/runtime/lang/text_support.h"

namespace mrc::test {
namespace {

// The HUD panel between its shown x (0) and its hidden x (-100), nothing going on in the level.
class ScreenOperationsTest : public PlayerTest {
protected:
    // Zero hit-list and type-20 counts make the level quiet, so the panel's idle timer alone
    // decides when it hides.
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
            // Each call is one gameplay frame; the panel position is sampled after it.
            Game::updateGameplayStep();
            xs.push_back(Game::hudGauges.s_hudPanelPos);
        }
        return xs;
    }
    static int32_t motion() { return Game::hudStatics.s_hudPanelMotion; }
};

TEST_F(ScreenOperationsTest, AfterThreeQuietSecondsTheHudPanelDropsAwayByDoublingSteps) {
    // 2999 ms of quiet leaves the panel shown; the slide starts on the step that reaches 3000.
    step(2999);
    EXPECT_EQ(positions(1), std::vector<int32_t>{0});
    EXPECT_EQ(motion(), 0);
    step(1);
    // The distance moved doubles each frame (1, 2, 4, 8), and motion reads 1 while leaving.
    EXPECT_EQ(positions(4), (std::vector<int32_t>{-1, -3, -7, -15}));
    EXPECT_EQ(motion(), 1);
    // The next step would reach -127, so the position is clamped to -100, and motion becomes -1 on
    // arrival.
    EXPECT_EQ(positions(3), (std::vector<int32_t>{-31, -63, -100})) << "never past the hidden x";
    EXPECT_EQ(motion(), -1);
    EXPECT_EQ(positions(1), std::vector<int32_t>{-100});
}

TEST_F(ScreenOperationsTest, APanelThreePixelsBelowItsPlaceArrivesOnTheThirdFrame) {
    // A quarter of 3 is 0, yet the panel still moves one pixel per frame.
    Game::hudGauges.s_hudPanelPos = -3;
    Game::hudStatics.s_hudPanelMotion = -1;
    EXPECT_EQ(positions(4), (std::vector<int32_t>{-2, -1, 0, 0}));
    EXPECT_EQ(motion(), 0);
    // From further away: a quarter of the way first.
    Game::hudGauges.s_hudPanelPos = -40;
    // 40 / 4 = 10 gives -30, then 30 / 4 = 7 in integer division gives -23.
    EXPECT_EQ(positions(2), (std::vector<int32_t>{-30, -23}));
}

TEST_F(ScreenOperationsTest, ActivityInTheLevelKeepsTheHudPanelShown) {
    const struct {
        int32_t hitListA, type20;
    } cases[] = {{1, 0}, {0, 1}};
    for (const auto& c : cases) {
        // Either count alone being nonzero keeps the panel at its shown x for four quiet seconds.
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
    // -1 marks a panel with no timer.
    Game::hudGauges.s_hudPanelTimer = -1;
    Game::updateGameplayStep();
    EXPECT_TRUE(GameTimers::isTimerSet(Game::hudGauges.s_hudPanelTimer));
}

TEST_F(ScreenOperationsTest, EnteringThePromotionScreenKeepsTheStateItLeavesInAWrappingRing) {
    GameOverlay::OverlayStatics& o = Game::overlayStatics;
    o.stateHistoryIndex = 0;
    // Each entry moves the index on before writing, so entry 0 lands in slot 1, entry 8 in slot 9
    // and entry 9 in slot 0.
    for (int32_t i = 0; i < 10; ++i) {
        o.s_gameState = 7;
        o.s_gameSubState = i % 3;
        Game::enterState();
        EXPECT_EQ(o.s_gameState, 19);
    }
    EXPECT_EQ(o.stateHistoryIndex, 0) << "the tenth entry wraps to the start";
    // << binds tighter than |, so each slot holds state | substate << 8; entry 9 has substate 0,
    // giving 7.
    EXPECT_EQ(JArray::getShort(o.stateHistory, 0), 7 | (9 % 3) << 8);
    EXPECT_EQ(JArray::getShort(o.stateHistory, 1), 7);
    EXPECT_EQ(JArray::getShort(o.stateHistory, 9), 7 | (8 % 3) << 8);
}

// The first entry into the promotion screen writes the first save record; later entries do not.
TEST_F(ScreenOperationsTest, TheFirstEntryIntoThePromotionScreenWritesTheFirstSaveRecord) {
    // With promoShown 0 this is the first entry; the record is written even with s_saveEnabled
    // false.
    Game::stateStatics.s_promoShown = 0;
    Game::saves.s_settingsRecord = nullptr;
    Game::saves.s_saveEnabled = false;
    Game::stateStatics.s_currentLevel = 2;
    Game::enterState();
    EXPECT_EQ(Game::stateStatics.s_promoShown, 1);
    ASSERT_FALSE(isNull(Game::saves.s_settingsRecord));
    // Byte 1 of the record holds the current level at the time it was written.
    EXPECT_EQ(JArray::getByte(Game::saves.s_settingsRecord, 1), 2) << "the record as the game stands";
    Game::stateStatics.s_currentLevel = 3;
    Game::enterState();
    EXPECT_EQ(JArray::getByte(Game::saves.s_settingsRecord, 1), 2) << "written the first time only";
}

// Entering the promotion screen stops the game's sounds (the manager's pause-all) and drops a
// pending entry, each time.
TEST_F(ScreenOperationsTest, EnteringThePromotionScreenStopsTheSoundsAndDropsAPendingEntry) {
    // Counts calls to forEachSound, which the sound manager's pause-all goes through.
    struct CountedStop : RecordedSound {
        void forEachSound() override { ++stops; }
        int32_t stops = 0;
    };
    auto* sound = newObject<CountedStop>(kClass_WM_JSound);
    sound->init();
    Game::flowStatics.sound = sound;
    // promoShown 1 keeps the first-entry save out of this test.
    Game::stateStatics.s_promoShown = 1;
    for (int32_t entry = 1; entry <= 2; ++entry) {
        Game::stateStatics.s_promoPending = 1;
        Game::enterState();
        EXPECT_EQ(sound->stops, entry);
        EXPECT_EQ(Game::stateStatics.s_promoPending, 0);
        EXPECT_EQ(GameOverlay::overlayStatics.s_gameState, 19);
    }
}

TEST_F(ScreenOperationsTest, TheCameraTargetChangesOnlyForAnObject) {
    CameraStatics& c = Game::camera;
    // Target, mode, step, transition length, time and start.
    auto fields = [&] {
        return std::make_tuple(c.s_cameraTarget, c.s_cameraMode, c.s_cameraModeStep, c.s_cameraTargetMode,
                               c.s_transitionTime, c.s_transitionX, c.s_transitionY);
    };
    c.s_cameraTarget = player;
    c.s_cameraMode = c.s_cameraModeStep = 1;
    c.s_cameraTargetMode = 250;
    c.s_transitionTime = 30;
    c.s_transitionX = c.s_transitionY = 7;
    const auto before = fields();
    // A null target leaves every field as it was.
    Game::setCameraTarget(nullptr, 500, 0, 0);
    EXPECT_EQ(fields(), before);

    // Camera coordinates carry 14 fraction bits; the transition start is stored in whole pixels,
    // 40 and 30.
    GameMath::mathStatics.s_cameraX = 40 << 14;
    GameMath::mathStatics.s_cameraY = 30 << 14;
    for (int32_t locked : {0, 1}) {
        // Mode 99 is kept across a retarget, along with its step; any other mode drops to 0.
        c.s_cameraMode = locked ? 99 : 1;
        c.s_cameraModeStep = 1;
        CObject* other = object(9, ObjectType::kActor, {}, 50, 200, 100);
        Game::setCameraTarget(other, 500, 0, 0);
        // The length argument (500) goes to the target-mode field, and the transition time
        // restarts at 0.
        EXPECT_EQ(fields(), std::make_tuple(other, locked ? 99 : 0, locked ? 1 : 0, 500, 0, 40, 30)) << locked;
        c.s_cameraTarget = nullptr;
    }
}

TEST_F(ScreenOperationsTest, TextPanelModesOpenCloseAndSlideOut) {
    int32_t* v = Game::hudStatics.s_sidePanel;
    Game::hudStatics.s_panelLimits[0] = Game::hudStatics.s_panelLimits[1] = 0;
    // Mode 0 opens the panel: its state becomes 1 and the five arguments follow it.
    Game::openTextPanel(0, 11, 12, 13, 4, 5);
    EXPECT_EQ(std::vector<int32_t>(v, v + 6), (std::vector<int32_t>{1, 11, 12, 13, 4, 5}));
    EXPECT_EQ(v[7], 800 << 14) << "it enters from the right";
    // Opening raises both panel limits from 0 to 99.
    EXPECT_EQ(Game::hudStatics.s_panelLimits[0], 99);
    EXPECT_EQ(Game::hudStatics.s_panelLimits[1], 99);
    // Mode 2 closes the panel: its state becomes 3 while the contents stay for the slide-out.
    Game::openTextPanel(2, 0, 0, 0, 0, 0);
    EXPECT_EQ(v[0], 3) << "closing";
    EXPECT_EQ(v[1], 11) << "its contents stay while it slides out";
    // Mode 1 clears the state to 0 at once.
    Game::openTextPanel(1, 0, 0, 0, 0, 0);
    EXPECT_EQ(v[0], 0);
}

TEST_F(ScreenOperationsTest, TheScriptsFocusSelectionSetsOrClearsTheGoal) {
    InteractionStatics& s = Game::interaction;
    CObject* actor = object(33, ObjectType::kActor);
    Game::objects.s_type5Objects = list({object(32, ObjectType::kActor), actor});
    // Presetting 5 shows that each selection clears the point and focusC.
    s.s_indicatorPointX = s.s_indicatorPointY = 5;
    s.s_focusC = 5;
    // 33 is the actor's id and is looked up in the type-5 list.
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

// The script menu is the prompt's bottom panel: the arguments fill the prompt, and the speaker's
// row of the level's speaker table (its element 2, the voice) sets the reveal step or shakes it.
TEST_F(ScreenOperationsTest, TheScriptMenuOpensThePromptPanelInItsSpeakersVoice) {
    PromptStatics& p = Game::prompts;
    auto* font = newObject<ASprite>();
    font->setLineSpacing(9);
    Game::stateStatics.fonts = om()->newObjectArray(kClass_ASprite, 2);
    Game::stateStatics.fonts->elements()[1] = font;
    auto* marker = newObject<ASpriteInstance>();
    Game::stateStatics.hudInstances->elements()[2] = marker;
    // Speakers 0-4: a row without a voice, then voices 0 (plain), 1 (slow), 2 (fast), 3 (shaky).
    IntArray* speakers[] = {params(2), params(3), params(3, {{2, 1}}), params(3, {{2, 2}}), params(3, {{2, 3}})};
    Game::objects.s_speakers = om()->newObjectArray(kClass_IntArray, 5);
    for (int32_t i = 0; i < 5; ++i) Game::objects.s_speakers->elements()[i] = speakers[i];
    const struct {
        int32_t speaker, step, flags;
        bool timer;
    } cases[] = {{0, 2, 0, false}, {1, 2, 0, false}, {2, 1, 0, false}, {3, 4, 0, false}, {4, 2, 16, true},
                 {7, 2, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speaker);
        // Presets that opening must reset, so every field the prompt reads is shown to start
        // afresh.
        p.s_promptTimer = -1;
        p.s_promptFlags = 8;
        p.s_promptPage = 3;
        p.s_promptPressed = p.s_promptLastPage = true;
        p.s_promptPaged = false;
        Game::layouts.s_promptState = 2;
        Game::layouts.s_promptValueA = 0;
        marker->setPosition(0, 0);
        Game::openMenu(Game::stateStatics.fonts, 1, 3, 40, 41, 42, c.speaker);
        EXPECT_EQ(std::make_tuple(p.s_promptFonts, p.s_promptFont, p.s_promptPalette, p.s_promptTextGroup,
                                  p.s_promptTextId, p.s_promptTextArg, p.s_promptSpeaker),
                  std::make_tuple(Game::stateStatics.fonts, 1, 3, 40, 41, 42, c.speaker));
        EXPECT_EQ(p.s_promptLineStep, c.step);
        EXPECT_EQ(p.s_promptFlags, c.flags);
        EXPECT_EQ(p.s_promptTimer != -1, c.timer);
        EXPECT_EQ(Game::layouts.s_promptState, 0) << "opening";
        EXPECT_EQ(p.s_promptPage, 0);
        EXPECT_FALSE(p.s_promptPressed);
        EXPECT_FALSE(p.s_promptLastPage);
        EXPECT_TRUE(p.s_promptPaged);
        // The prompt is 48 high, and the font's line spacing drops from 9 to 4.
        EXPECT_EQ(p.s_promptHeight, 48);
        EXPECT_EQ(font->getLineSpacing(), 4);
        // The page marker: without the edge sprite the band below the text is 0 high.
        EXPECT_EQ(marker->anim, 2);
        EXPECT_EQ(marker->getX(), 800);
        // The marker sits one pixel above the prompt: 462 - 48 - 1 = 413.
        EXPECT_EQ(marker->getY(), 462 - 48 - 1);
        EXPECT_TRUE(Game::isMenuOpen());
    }
}

// The menu is open until its prompt ends; a shaky voice takes no key for its first 300 ms.
TEST_F(ScreenOperationsTest, TheScriptMenuIsOpenUntilItsPromptEnds) {
    Game::objects.s_speakers = rows({params(3), params(3, {{2, 3}})});
    for (int32_t speaker : {0, 1}) {
        SCOPED_TRACE(speaker);
        Game::openMenu(Game::stateStatics.fonts, 0, 1, 5, 6, 0, speaker);
        // At 299 ms the shaky voice still holds the prompt in state 0; the plain voice has already
        // reached 1.
        step(299);
        EXPECT_FALSE(Game::waitForConfirm(false));
        EXPECT_EQ(Game::layouts.s_promptState, speaker == 1 ? 0 : 1);
        step(1);
        EXPECT_FALSE(Game::waitForConfirm(false));
        EXPECT_EQ(Game::layouts.s_promptState, 1);
        EXPECT_TRUE(Game::isMenuOpen());
        // A confirmation ends the prompt, and with it the menu.
        EXPECT_TRUE(Game::waitForConfirm(true));
        EXPECT_FALSE(Game::isMenuOpen());
    }
}

// The statistics start afresh and the fresh game-state record is what the store holds.
TEST_F(ScreenOperationsTest, ResettingTheStatisticsWritesAFreshGameStateRecord) {
    Game::initSaveData();
    Game::initList40();
    Game::initSlots3440();
    // Nonzero flag word, counter and upgrade values are saved first, so the reset must overwrite
    // them in the store.
    JArray::setInt(Game::tables.s_flagList, 3, 0x55);
    Game::tables.s_counterB = 7;
    Game::setUpgradeShort(2, 1, 9);
    Game::saveGameState(true);
    ASSERT_EQ(JArray::getInt(Game::tables.s_flagList, 3), 0x55);

    Game::resetStatistics();
    EXPECT_EQ(JArray::getInt(Game::tables.s_flagList, 3), 0);
    EXPECT_EQ(Game::tables.s_counterB, 0);
    EXPECT_EQ(Game::getUpgradeShort(2, 1), 0);
    ByteArray* stored = Game::loadSaveData(5);
    ASSERT_FALSE(isNull(stored));
    // Each flag word takes two bytes, so word 3 starts at byte 6.
    EXPECT_EQ(JArray::getByte(stored, 3 * 2), 0) << "flag word 3";
    EXPECT_EQ(JArray::getByte(stored, 81), 0) << "counter B";
}

// Clearing a store deletes every record it holds, also past a gap; a store that does not exist
// is traced and not made.
TEST_F(ScreenOperationsTest, ClearingARecordStoreDeletesAllItsRecords) {
    using Store = javax_microedition_rms_RecordStore;
    String* name = ApplicationImpl::getApplication()->staticClass->getStringConstant(Game::kStoreNameConstant);
    Game::initSaveData();
    Store* s = Store::openRecordStore(name, false);
    ASSERT_FALSE(isNull(s));
    ASSERT_EQ(s->getNumRecords(), 5);
    // Deleting record 2 leaves a gap that clearing must reach past.
    s->deleteRecord(2);
    s->closeRecordStore();

    Game::clearRecordStore(name);
    s = Store::openRecordStore(name, false);
    ASSERT_FALSE(isNull(s));
    EXPECT_EQ(s->getNumRecords(), 0);
    // Reading a deleted id leaves a pending exception, which is cleared afterwards.
    for (int32_t id = 1; id <= 5; ++id) EXPECT_TRUE(isNull(s->getRecord(id))) << id;
    ApplicationImpl::getApplication()->clearPendingException();
    s->closeRecordStore();

    host::LogCapture log;
    // A store that does not exist is only logged; no exception is left behind and no store is
    // created.
    Game::clearRecordStore(str(u"Elsewhere"));
    EXPECT_TRUE(log.contains("Game::clearRecordStore: open failed"));
    EXPECT_EQ(ApplicationImpl::getApplication()->getPendingException(), nullptr);
    EXPECT_TRUE(isNull(Store::openRecordStore(str(u"Elsewhere"), false)));
    ApplicationImpl::getApplication()->clearPendingException();
}

}  // namespace
}  // namespace mrc::test
