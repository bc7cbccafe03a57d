// The level start on a small fixture level: the start script by header byte 11, the camera and the
// player made ready, play entered with or without a waiting script and the title card after it,
// the recorded event scripts replayed (bounded when a wait never ends) and the collectibles a
// saved game has taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "framework/core/directions.h"
#include "framework/core/game_timers.h"
#include "framework/sprite/sprite_instance.h"
#include "game/actors/player_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/hud_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/paint_statics.h"
#include "game/flow/prompt_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/world/camera_statics.h"
#include "game/world/level_view_statics.h"
#include "host/core/log_sinks.h"
#include "tests/game/cell_grid_fixture.h"
#include "tests/game/world/script_tables.h"
#include "tests/game/world_fixture.h"

namespace level_start_test {

using namespace mrc;

constexpr int32_t kPx = 1 << 14;

class LevelStartTest : public test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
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
        Game::stateStatics.s_playMode = PlayMode::kTopView;
        CObject::statics.s_playerState = PlayerState::kBrake;
        Game::camera.s_cameraMode = 5;
        Game::camera.s_savedCameraX = 77;
        GameMath::mathStatics.s_cameraX = 40 * kPx;
        GameMath::mathStatics.s_cameraY = 30 * kPx;
        Game::overlayStatics.s_gameState = Game::kStateLoading;
    }
    static void header(int32_t i, int32_t v) { JArray::setByte(Game::levelView.s_levelHeader, i, static_cast<int8_t>(v)); }
    // Scripts 0, 3 and 6 each set the value of the first script object (a type-22 trigger) to
    // their number, and do not wait.
    static void oneScript() {
        test::installScripts({{{113, {0, 0}}}, {}, {}, {{113, {0, 3}}}, {}, {}, {{113, {0, 6}}}});
        Game::objects.s_scriptObjects =
            list({object(9, ObjectType::kTouchTrigger, {{TouchTriggerField::kScript, -1}})});
    }
    static int32_t shown() {
        return static_cast<CObject*>(Game::objects.s_scriptObjects->elements()[0])->param(TouchTriggerField::kScript);
    }
    static CObject* player() {
        CObject* p = object(1, ObjectType::kPlayer, {}, 60, 200, 100);
        Game::objects.s_player = p;
        return p;
    }
};

TEST_F(LevelStartTest, TheStartScriptRunsOnlyWhenHeaderByte11NamesOne) {
    oneScript();
    Game::startLevel();
    EXPECT_EQ(shown(), -1);

    header(11, 0);
    Game::startLevel();
    EXPECT_EQ(shown(), 0) << "script 0 is a start script too";

    header(11, 3);
    Game::stateStatics.s_redraw = 1;
    Game::layouts.s_scriptSkipping = true;
    Game::startLevel();
    EXPECT_EQ(shown(), 3);
    EXPECT_FALSE(Game::layouts.s_scriptSkipping) << "the start script runs with the skip cleared";
    EXPECT_EQ(Game::stateStatics.s_redraw, 0);
}

// The camera starts at rest, wherever the level before left the view, and snaps onto the player
// (no transition, no saved position); the player enters the stand state afresh facing down (top
// view), its run starting where it stands.
TEST_F(LevelStartTest, TheCameraAndThePlayerAreMadeReady) {
    CObject* p = player();
    Game::startLevel();
    const CameraStatics& c = Game::camera;
    EXPECT_EQ(c.s_cameraTarget, p);
    EXPECT_EQ(c.s_cameraMode, 0);
    EXPECT_EQ(c.s_savedCameraX, 0);
    EXPECT_EQ(c.s_pendingLookObject, -1);
    EXPECT_EQ(GameMath::mathStatics.s_cameraX, 0);
    EXPECT_EQ(GameMath::mathStatics.s_cameraY, 0);
    EXPECT_EQ(c.s_transitionX, 0);
    EXPECT_EQ(c.s_transitionY, 0);
    EXPECT_EQ(c.s_cameraTargetMode, 0);
    EXPECT_EQ(CObject::statics.s_playerState, PlayerState::kStand);
    EXPECT_EQ(CObject::statics.s_inputDirection, kDirDown);
    EXPECT_EQ(CObject::statics.s_anchorX, 200 * kPx);
    EXPECT_EQ(CObject::statics.s_anchorY, 100 * kPx);
    EXPECT_TRUE(GameTimers::isTimerSet(Game::playerStatics.s_playerTimerC));
    EXPECT_FALSE(isNull(JArray::getRef(Game::stateStatics.hudInstances, 17)));
}

// The path points snap to the map's own cells, whatever room was current before, and each links
// back to the point leading to it, before the objects on them start: a spike plate on point 0 of
// a two-point shuttle stands on its snapped place and heads for point 1 turned round (1 is both
// its next and its previous point); a point leading nowhere heads its own route.
TEST_F(LevelStartTest, PathPointsSnapToTheMapAndLinkBackBeforeTheirObjectsStart) {
    using Ints = std::vector<int32_t>;
    Game::overlayStatics.currentRoom = object(90, ObjectType::kTileLayer, {}, 50, 20, 0);
    Game::allocRangeTable(3);
    Game::setRangeEntry(0, 45, 70, params(1, {{0, 1}}));
    Game::setRangeEntry(1, 100, -5, params(1, {{0, 0}}));
    Game::setRangeEntry(2, 720, 892, params(1, {{0, -1}}));
    CObject* spikes = object(91, ObjectType::kSpikes,
                            {{SpikesField::kStartPoint, 0}, {SpikesField::kRoute, 2}, {SpikesField::kWaitTimer, -1}});
    Game::objects.s_type20Objects = list({spikes});
    Game::startLevel();
    ObjectArray* points = Game::tables.s_rangeEntries;
    EXPECT_EQ(test::rowValues(points, 0), (Ints{32, 64, 1, 0, 0, 0, 1}));
    EXPECT_EQ(test::rowValues(points, 1), (Ints{96, -32, 0, 0, 0, 0, 0}));
    EXPECT_EQ(test::rowValues(points, 2), (Ints{704, 864, 2, 0, 0, 0, 2}));
    EXPECT_EQ(Ints({spikes->m_sprite->x, spikes->m_sprite->y}), Ints({32 * kPx, 64 * kPx}));
    EXPECT_EQ(Ints({spikes->param(SpikesField::kRoute), spikes->param(SpikesField::kNextPoint)}), Ints({3, 1}))
        << "backward, toward point 1";
}

// The characters' set-up at the level start: a slot flyer (88) drops the child it held, so that
// its launch makes a new one, and rewinds to animation 0; a part controller (84) rests in state 0
// on animation 2.
TEST_F(LevelStartTest, TheLevelStartSetsUpItsCharactersByType) {
    using Ints = std::vector<int32_t>;
    const struct {
        ObjectType type;
        std::map<int32_t, int32_t> before;
        Ints fields;  // the fields checked, then their values after the start
        Ints after;
        int32_t anim;
    } cases[] = {
        {ObjectType::kSlotFlyer, {{5, 3}, {12, 7}}, {5, 12}, {0, -1}, 0},
        {ObjectType::kPartController, {{14, 2}}, {14}, {0}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CObject* o = object(40, c.type, c.before);
        o->m_sprite->setAnim(5);
        Game::objects.s_templates = list({o});
        Game::startLevel();
        Ints values;
        for (int32_t i : c.fields) values.push_back(o->param(i));
        EXPECT_EQ(values, c.after);
        EXPECT_EQ(o->m_sprite->anim, c.anim);
    }
}

// Play begins in sub-state 0 and runs the pending start script; the title card follows, and its
// own return leads back to play.
TEST_F(LevelStartTest, EnteringPlayRunsThePendingStartScriptAndShowsTheTitleCard) {
    player();
    oneScript();
    Game::s_pendingStartScript = 6;
    Game::enterPlayAfterLoad();
    EXPECT_EQ(shown(), 6);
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
    oneScript();
    // The level's recorded event 0 replays script 2, which waits on the overlay's timer that
    // the manual clock never runs out.
    test::installScripts({{}, {}, {{182, {}}}, {{113, {0, 3}}}, {}, {}, {{113, {0, 6}}}});
    Game::layouts.s_eventScriptOfId = shorts({2});
    JArray::setByte(Game::flowStatics.s_levelProgress, 1 * Game::kProgressPerLevel, 0);
    HudStatics& h = Game::hudStatics;
    h.s_overlayAnimPhase = 0;
    h.s_overlayAnimTimer = Game::timerAlloc();
    h.s_overlayAnimDuration = 1000;
    Game::s_pendingStartScript = 6;
    Game::enterPlayAfterLoad();
    EXPECT_EQ(Game::layouts.s_scriptIndex, 2);
    EXPECT_EQ(Game::layouts.s_scriptLeft, 1);
    EXPECT_EQ(shown(), -1);
    EXPECT_EQ(Game::s_pendingStartScript, 6);
    Game::popState();
    EXPECT_EQ(Game::overlayStatics.s_gameState, Game::kStateGameplay);
    EXPECT_EQ(Game::overlayStatics.s_gameSubState, 1);
}

// The level's recorded events replay their scripts in order, up to the first free byte, with the
// confirm keys held and one logic step a frame; the keys and steps are back afterwards. A wait
// that never ends is cut at the bound and the replay goes on.
TEST_F(LevelStartTest, RecordedEventsReplayTheirScriptsBounded) {
    // Script 12 logs itself and waits on the overlay's timer, which the manual clock never runs
    // out; script 17 logs itself and opens a dialogue, whose pages turn only with a confirm key
    // held. Nothing paints during the replay, so the dialogue never shows its last page: it too is
    // cut at the bound.
    std::vector<test::Script> scripts(18);
    scripts[12] = {{120, {test::addLogger(scripts, 12, 4)}}, {182, {}}};
    scripts[17] = {{120, {test::addLogger(scripts, 17, 4)}}, {171, {0, 0, 0, 0, 0, 0, 0}}};
    test::installScripts(scripts);
    test::logPlayer(4);
    Game::overlayStatics.s_gameState = Game::kStateGameplay;  // played, not skipped
    Game::hudStatics.s_overlayAnimDuration = 1000;
    ShortArray* scriptOf = om()->newShortArray(8);
    for (int32_t i = 0; i < 8; ++i) scriptOf->elements()[i] = static_cast<int16_t>(i + 10);
    scriptOf->elements()[5] = -1;  // an id without a script
    Game::layouts.s_eventScriptOfId = scriptOf;
    const int32_t base = 1 * Game::kProgressPerLevel;
    for (int32_t id : {2, 5, 7}) JArray::setByte(Game::flowStatics.s_levelProgress, base + (id == 2 ? 0 : id == 5 ? 1 : 2), id);
    JArray::setByte(Game::flowStatics.s_levelProgress, base + 4, 3);  // after the end mark: not read
    Game::inputStatics.s_keysPressed = 0x40;
    ASpriteInstance::statics.logicStepsThisFrame = 4;
    host::LogCapture log;
    Game::replayLevelEventScripts();
    EXPECT_EQ(test::scriptLog(), (std::vector<int32_t>{12, 17}));
    EXPECT_TRUE(log.contains("event script 12 of event 2 still waits"));
    EXPECT_TRUE(log.contains("event script 17 of event 7 still waits"));
    EXPECT_GT(Game::prompts.s_promptPage, 100) << "script 17's pages turned under the held confirm keys";
    EXPECT_EQ(Game::layouts.s_promptState, 1);
    EXPECT_TRUE(Game::isMenuOpen());
    EXPECT_EQ(Game::inputStatics.s_keysPressed, 0x40);
    EXPECT_EQ(ASpriteInstance::statics.logicStepsThisFrame, 4);
}

// A collectible counts as taken by its bit in the level's flag-list entry, or with settings byte 6
// on unless its params[0] is 2; the others show again.
TEST_F(LevelStartTest, CollectiblesTakenByFlagBitOrBySettingSix) {
    using F = PickupField;
    CObject* byBit = object(1, ObjectType::kPickup, {{F::kFlagBit, 4}, {F::kMode, 7}});
    CObject* free = object(2, ObjectType::kPickup, {{F::kFlagBit, 5}, {F::kMode, 7}});
    CObject* kept = object(3, ObjectType::kPickup, {{F::kItemKind, 2}, {F::kFlagBit, 6}, {F::kMode, 7}});
    Game::objects.s_type69Objects = list({byBit, free, kept});
    JArray::setInt(Game::tables.s_flagList, 1, 1 << 4);
    JArray::setByte(Game::flowStatics.s_settings, 6, 0);
    Game::applyLevelProgress();
    EXPECT_EQ(byBit->param(F::kMode), 2);
    EXPECT_EQ(free->param(F::kMode), 0);
    EXPECT_EQ(kept->param(F::kMode), 0);

    JArray::setByte(Game::flowStatics.s_settings, 6, 2);
    Game::applyLevelProgress();
    EXPECT_EQ(free->param(F::kMode), 2);
    EXPECT_EQ(kept->param(F::kMode), 0);
}

// A level after another: the timer ids the last level left in the statics (the player's hurt
// pause, the chain counter's timers) name entries of the old table. Once the level's placement
// renews the table, starting the level stops none of the timers the new level's objects took, and
// the player's hurt pause and the chain's timer run on timers of their own.
TEST_F(LevelStartTest, TheLastLevelsTimerIdsStopNoTimerOfTheNext) {
    player();
    HudStatics& h = Game::hudStatics;
    for (int32_t i = 0; i < 6; ++i) GameTimers::timerAlloc();
    Game::playerStatics.s_playerTimerC = 0;
    h.s_chainTimer = 1;
    h.s_chainTimerB = 2;
    h.s_chainBannerTimer = 3;
    h.s_chainTimerC = 4;
    CObject::statics.s_comboTimer = 5;

    Game::renewLevelTimers();
    std::vector<int32_t> objectTimers;
    for (int32_t i = 0; i < 6; ++i) objectTimers.push_back(GameTimers::timerAlloc());
    Game::startLevel();
    for (int32_t t : objectTimers) EXPECT_TRUE(GameTimers::isTimerSet(t)) << "timer " << t;
    const int32_t own[] = {Game::playerStatics.s_playerTimerC, h.s_chainTimerC};
    for (int32_t t : own) {
        EXPECT_TRUE(GameTimers::isTimerSet(t)) << t;
        EXPECT_EQ(std::count(objectTimers.begin(), objectTimers.end(), t), 0) << "timer " << t << " shared";
    }
    EXPECT_EQ(h.s_chainTimer, -1);
    EXPECT_EQ(CObject::statics.s_comboTimer, -1);
}

// A level starts alike after another level and from a saved game: what the game before left in the
// player's statics (the last sub-state, the jump arc, the traverse) and the refills' schedule
// position are not carried in; the stand state is entered afresh with no sub-state, as on a
// game's first level.
TEST_F(LevelStartTest, WhatTheGameBeforeLeftIsNotCarriedIntoTheLevel) {
    player();
    CObject::Statics& s = CObject::statics;
    s.s_playerState = PlayerState::kStand;
    s.s_playerStateParam = 8;
    s.s_arcDistance = 192;
    s.s_arcHeight = 128;
    s.s_cyclicPosition = 44;
    Game::playerStatics.s_traversePos = 50 << 14;
    Game::startLevel();
    EXPECT_EQ(s.s_playerState, PlayerState::kStand);
    EXPECT_EQ(s.s_playerStateParam, -1);
    EXPECT_EQ(s.s_arcDistance, 0);
    EXPECT_EQ(s.s_arcHeight, 0);
    EXPECT_EQ(s.s_cyclicPosition, 0);
    EXPECT_EQ(Game::playerStatics.s_traversePos, 0);
}

// A level reached from another starts as one continued from a save, whose statics are the game's
// first: the view the level before left, an animation a script of it left to restore and the
// timers the timed prompt and the sliding banner held are not carried in.
TEST_F(LevelStartTest, ALevelStartsAlikeAfterAnotherLevelAndFromASave) {
    using Ints = std::vector<int32_t>;
    LayoutStatics& l = Game::layouts;
    auto start = [&](bool afterALevel) {
        player();
        GameTimers::initTimers(0);
        GameMath::mathStatics.s_cameraX = GameMath::mathStatics.s_cameraY = 0;
        l.s_savedAnim = l.s_savedAnimFrom = 0;  // as the game starts: zero-initialised
        l.s_promptPacked = 0;
        l.s_slidingBanner = params(4, {{3, -1}});
        if (afterALevel) {
            GameMath::mathStatics.s_cameraX = 1120 * kPx;
            GameMath::mathStatics.s_cameraY = 480 * kPx;
            l.s_savedAnim = 5;
            l.s_savedAnimFrom = 3;
            for (int32_t i = 0; i < 3; ++i) GameTimers::timerAlloc();
            l.s_promptPacked = 0x01000201;  // answer 1, blink timer 2, main timer 0, blink phase 1
            l.s_slidingBanner = params(4, {{0, 2}, {1, 90}, {3, 1}});  // held on timer 1
        }
        Game::renewLevelTimers();
        Game::startLevel();
        const CameraStatics& c = Game::camera;
        return Ints{GameMath::mathStatics.s_cameraX, GameMath::mathStatics.s_cameraY, c.s_transitionX, c.s_transitionY,
                    l.s_savedAnim, l.s_savedAnimFrom, (l.s_promptPacked >> 8) & 0xFF, (l.s_promptPacked >> 16) & 0xFF,
                    JArray::getInt(l.s_slidingBanner, 3)};
    };
    const Ints fromASave = start(false);
    EXPECT_EQ(fromASave, (Ints{0, 0, 0, 0, -1, -1, 255, 255, -1}));
    EXPECT_EQ(start(true), fromASave);
}

// The sliding banner held when its level ended lets go once the next level runs, and stops none
// of that level's timers (its old id names one of them).
TEST_F(LevelStartTest, TheSlidingBannerHeldAcrossLevelsStopsNoTimerOfTheNext) {
    LayoutStatics& l = Game::layouts;
    for (int32_t i = 0; i < 3; ++i) GameTimers::timerAlloc();
    l.s_slidingBanner = params(4, {{0, 2}, {1, 90}, {3, 2}});  // held on timer 2
    Game::renewLevelTimers();
    std::vector<int32_t> objectTimers;
    for (int32_t i = 0; i < 3; ++i) objectTimers.push_back(GameTimers::timerAlloc());
    Game::timerStatics.gameTime += 1000;  // past the banner's hold
    Game::updateSlidingBanner();
    EXPECT_EQ(JArray::getInt(l.s_slidingBanner, 0), 3) << "sliding out";
    for (int32_t t : objectTimers) EXPECT_TRUE(GameTimers::isTimerSet(t)) << "timer " << t;
}

// A timer static that no list names is renewed with the table all the same: being a TimerId is
// what renews it.
TEST_F(LevelStartTest, ATimerStaticNoListNamesIsRenewedToo) {
    static GameTimers::TimerId added;
    added = GameTimers::timerAlloc();
    Game::hudStatics.s_blinkTimer = GameTimers::timerAlloc();
    Game::renewLevelTimers();
    EXPECT_EQ(added, -1);
    EXPECT_EQ(Game::hudStatics.s_blinkTimer, -1);
    EXPECT_EQ(GameTimers::timerAlloc(), 0) << "a new table, every entry free";
}

}  // namespace level_start_test

namespace mrc::test {
namespace {

class LevelStartObjects : public CellGridTest {};

// An unsnapped door joins the members of the room it stands in and moves to the corner of its cell
// in that room's grid (cells counted from the room's origin); snapped doors and doors outside every
// room stay where they are.
TEST_F(LevelStartObjects, UnsnappedDoorsJoinTheirRoomOnAWholeCell) {
    CObject::statics.s_layerMembers = om()->newObjectArray(kClass_ObjectArray, 1);
    CObject::statics.s_layerMembers->elements()[0] = om()->newObjectArray(kClass_CObject, 3);
    layer->setParam(TileLayerField::kRiders, 0);
    CObject* unsnapped = object(5, ObjectType::kDoor, {{DoorField::kUnsnapped, 1}}, 20, kLayerX + 50, kLayerY + 30);
    CObject* snapped = object(6, ObjectType::kDoor, {{DoorField::kUnsnapped, 0}}, 20, kLayerX + 50, kLayerY + 30);
    CObject* outside = object(7, ObjectType::kDoor, {{DoorField::kUnsnapped, 1}}, 20, 20, 20);
    Game::updateDoors(list({unsnapped, snapped, outside}));
    EXPECT_EQ(unsnapped->m_sprite->x, (kLayerX + 32) << 14);
    EXPECT_EQ(unsnapped->m_sprite->y, kLayerY << 14);
    auto* members = static_cast<ObjectArray*>(CObject::statics.s_layerMembers->elements()[0]);
    EXPECT_EQ(members->elements()[2], unsnapped) << "the last free member slot";
    EXPECT_EQ(members->elements()[1], nullptr);
    EXPECT_EQ(snapped->m_sprite->x, (kLayerX + 50) << 14);
    EXPECT_EQ(outside->m_sprite->x, 20 << 14);
}

// A new player's gauges start full from its kind record (row params[4]) and its points empty under
// the record's own maximum; the record's box (7-10) and other values stay; element 11 is set.
TEST_F(LevelStartObjects, ANewPlayerStartsWithFullGaugesFromItsKindRecord) {
    // Kind records: row 0 empty, row 1 at offset 6 with health 100 (3) and power 60 (5).
    Game::tables.s_summaryIndex = om()->newShortArray(2);
    Game::tables.s_summaryIndex->elements()[1] = 6;
    Game::tables.s_summaryTable = om()->newShortArray(12);
    Game::tables.s_summaryTable->elements()[6 + 3] = 100;
    Game::tables.s_summaryTable->elements()[6 + 5] = 60;
    const struct {
        int32_t row, length;
        bool tables;
        std::vector<int32_t> expected;  // elements 0-20
    } cases[] = {
        {1, 33, true, {6, 0, 0, 0, 1, 0, 0, 24, 44, -2, 3, 1, 0, 100 << 14, 0, 60 << 14, 0, 100 << 14, 60 << 14, 200 << 14, 9}},
        {0, 33, true, {6, 0, 0, 0, 0, 0, 0, 24, 44, -2, 3, 1, 0, 0, 0, 0, 0, 0, 0, 200 << 14, 9}},
        {5, 33, true, {6, 0, 0, 0, 5, 0, 0, 24, 44, -2, 3, 1, 0, 0, 0, 0, 0, 0, 0, 200 << 14, 9}},   // no such row
        {1, 33, false, {6, 0, 0, 0, 1, 0, 0, 24, 44, -2, 3, 1, 0, 0, 0, 0, 0, 0, 0, 200 << 14, 9}},  // no tables
        {1, 12, true, {6, 0, 0, 0, 1, 0, 0, 24, 44, -2, 3, 1}},  // a short array: what it holds
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << " " << c.length << " " << c.tables);
        if (!c.tables) Game::tables.s_summaryTable = nullptr;
        // The record's values, some of them where the gauges go (overwritten).
        IntArray* p = params(c.length, {{0, 6}, {4, c.row}, {7, 24}, {8, 44}, {9, -2}, {10, 3}});
        for (auto [i, v] : {std::pair{13, 7}, {15, 7}, {16, 5}, {19, 200}, {20, 9}})
            if (i < c.length) p->elements()[i] = v;
        Game::initPlayerParams(p);
        Game::markParam11(p);
        EXPECT_EQ(std::vector<int32_t>(p->elements(), p->elements() + c.expected.size()), c.expected);
    }
    Game::initPlayerParams(nullptr);
    Game::markParam11(nullptr);
}

}  // namespace
}  // namespace mrc::test
