#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/core/game_overlay.h"
#include "framework/core/game_timers.h"
#include "game/actors/trigger_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/save_statics.h"
#include "game/world/camera_statics.h"
#include "tests/game/actors/player_fixture.h"
#include "tests/game/world/script_tables.h"
#include "tests/runtime/io/captured_out.h"

namespace mrc::test {
namespace {

// The event scripts' running number as the interpreter leaves it when a script starts; -1 none.
int32_t& runningScript() { return Game::layouts.s_scriptIndex; }

// Trigger records at (100, 100) updated through the object dispatch, the player moved between
// frames. Script 6 waits on a command (it has no level entries); the others run straight through.
class TriggerTest : public PlayerTest {
protected:
    static constexpr int32_t kRx = 100, kRy = 100, kWaiting = 6, kScripts = 10, kRan = 10;

    void SetUp() override {
        PlayerTest::SetUp();
        root(m_record);
        std::map<int, std::string> texts = saveConstants();
        texts[162] = "watch list B: nothing to count";
        texts[163] = "room list: nothing to count";
        installConstants(texts);
        // Script 6 waits (177); each other script n writes n into the player's parameter kRan and ends.
        std::vector<Script> scripts;
        for (int32_t n = 0; n < kScripts; ++n)
            scripts.push_back(n == kWaiting ? Script{{177, {}}} : Script{{123, {kRan, n}}});
        installScripts(scripts);
        runningScript() = -1;
        ps().s_pendingScript = -1;
        Game::overlayStatics.s_gameState = 7;
        Game::overlayStatics.s_gameSubState = 0;
    }

    CObject* record(ObjectType type, std::map<int32_t, int32_t> values) {
        values.emplace(0, 1);
        m_record = object(40, type, std::move(values), 40, kRx, kRy);
        return m_record;
    }
    void at(int32_t x, int32_t y) {
        player->m_sprite->x = x << 14;
        player->m_sprite->y = y << 14;
    }
    // The script started by one update (-1 none).
    // The script the update started: the one left waiting, or the one that ran through.
    int32_t update(CObject* o) {
        runningScript() = -1;
        player->setParam(kRan, -1);
        o->update();
        return runningScript() >= 0 ? runningScript() : player->param(kRan);
    }
    static int32_t p(CObject* o, int32_t i) { return o->param(i); }

    CObject* m_record = nullptr;
};

// Player positions: far outside, inside the 50 x 50 square at (100, 100).
constexpr int32_t kOut[2] = {0, 0}, kIn[2] = {120, 120};

TEST_F(TriggerTest, ATouchTriggerFiresOnEntryOnlyAndSpendsItsUses) {
    const struct {
        int32_t uses;
        std::vector<int32_t> fired;  // per frame: out, in, in, out, in
        int32_t enabledAfter;
    } cases[] = {{0, {-1, 2, -1, -1, 2}, 1}, {1, {-1, 2, -1, -1, -1}, 0}, {2, {-1, 2, -1, -1, 2}, 0}};
    for (const auto& c : cases) {
        CObject* o = record(ObjectType::kTouchTrigger, {{2, 50}, {3, 50}, {4, c.uses}, {5, 2}});
        std::vector<int32_t> fired;
        for (const int32_t* pos : {kOut, kIn, kIn, kOut, kIn}) {
            at(pos[0], pos[1]);
            fired.push_back(update(o));
        }
        EXPECT_EQ(fired, c.fired) << c.uses;
        EXPECT_EQ(p(o, 0), c.enabledAfter) << c.uses;
        EXPECT_EQ(p(o, 1), 1) << "inside is kept";
    }
}

TEST_F(TriggerTest, ATouchTriggerReachedAirborneKeepsItsScriptForTheLanding) {
    const struct {
        int32_t playerState, script;
        int32_t ran, pending;
    } cases[] = {
        {PlayerState::kAirborne, kWaiting, -1, kWaiting},  // airborne, a script with no level entries: deferred
        {PlayerState::kStand, kWaiting, kWaiting, -1},     // standing: runs now
        {PlayerState::kAirborne, 2, 2, -1},                // a script with level entries runs at once
    };
    for (const auto& c : cases) {
        cs().s_playerState = c.playerState;
        ps().s_pendingScript = -1;
        CObject* o = record(ObjectType::kTouchTrigger, {{2, 50}, {3, 50}, {5, c.script}});
        at(kIn[0], kIn[1]);
        EXPECT_EQ(update(o), c.ran) << c.playerState << " " << c.script;
        EXPECT_EQ(ps().s_pendingScript, c.pending) << c.playerState << " " << c.script;
    }
    // A script already waiting for the landing: an entry fires nothing.
    ps().s_pendingScript = 3;
    CObject* o = record(ObjectType::kTouchTrigger, {{2, 50}, {3, 50}, {5, 2}});
    EXPECT_EQ(update(o), -1);
    EXPECT_EQ(ps().s_pendingScript, 3);
}

TEST_F(TriggerTest, ATouchTriggersMarkerBlinksEvery120Ms) {
    const int32_t timer = Game::timerAlloc();
    CObject* o = record(ObjectType::kTouchTrigger, {{2, 50}, {3, 50}, {5, 2}, {7, 1}, {11, timer}});
    std::vector<int32_t> phases;
    for (uint32_t ms : {60u, 60u, 60u, 60u}) {
        step(ms);
        o->update();
        phases.push_back(p(o, 12));
    }
    EXPECT_EQ(phases, (std::vector<int32_t>{0, 1, 1, 0}));
}

TEST_F(TriggerTest, ATimerTriggerFiresOnceItsDelayHasRunInSubStateZero) {
    const struct {
        int32_t script, subState;
        int32_t fired, enabledAfter;
    } cases[] = {{3, 0, 3, 0}, {-1, 0, -1, 0}, {3, 1, -1, 1}};
    for (const auto& c : cases) {
        Game::overlayStatics.s_gameSubState = c.subState;
        Game::triggers.s_timerTriggerSeen = 0;
        // Its set-up takes a paused timer and a delay of element 1 seconds; here a running one.
        CObject* o = record(ObjectType::kTimerTrigger, {{1, 0}, {3, c.script}, {9, -1}});
        Game::stopTimer(p(o, 7));
        o->setParam(7, Game::timerAlloc());
        o->setParam(8, 500);
        step(499);
        EXPECT_EQ(update(o), -1);
        EXPECT_EQ(p(o, 0), 1);
        step(1);
        EXPECT_EQ(update(o), c.fired) << c.script << " " << c.subState;
        EXPECT_EQ(p(o, 0), c.enabledAfter);
        EXPECT_EQ(Game::triggers.s_timerTriggerSeen, 1);
        if (c.enabledAfter == 0) {
            EXPECT_EQ(p(o, 7), -1) << "its timer is given back";
        }
    }
}

TEST_F(TriggerTest, AnEnterLeaveTriggerFiresItsTwoScriptsAtTheEdges) {
    const struct {
        int32_t uses;
        std::vector<int32_t> fired;  // out, in, in, out, out, in
    } cases[] = {{0, {-1, 5, -1, 7, -1, 5}}, {1, {-1, 5, -1, -1, -1, -1}}, {2, {-1, 5, -1, 7, -1, -1}}};
    for (const auto& c : cases) {
        CObject* o = record(ObjectType::kEnterLeaveTrigger, {{2, 50}, {3, 50}, {4, c.uses}, {5, 5}, {7, 7}});
        std::vector<int32_t> fired;
        for (const int32_t* pos : {kOut, kIn, kIn, kOut, kOut, kIn}) {
            at(pos[0], pos[1]);
            fired.push_back(update(o));
        }
        EXPECT_EQ(fired, c.fired) << c.uses;
    }
}

TEST_F(TriggerTest, APressurePlateFiresOnAndOffAsItsCountCrossesTheThreshold) {
    const struct {
        int32_t oneShot;
        std::vector<int32_t> counts, fired;
    } cases[] = {
        {0, {2, 2, 1, 0, 3}, {4, -1, 8, -1, 4}},
        {1, {2, 0, 2}, {4, -1, -1}},  // disabled after its on script
    };
    for (const auto& c : cases) {
        CObject* o = record(ObjectType::kPlateGroup, {{1, 4}, {6, 2}, {7, c.oneShot}, {8, 8}});
        std::vector<int32_t> fired;
        for (int32_t count : c.counts) {
            o->setParam(10, count);
            const bool live = p(o, 0) == 1;
            fired.push_back(update(o));
            EXPECT_EQ(p(o, 10), live ? 0 : count) << "a live plate clears the frame's count";
        }
        EXPECT_EQ(fired, c.fired) << c.oneShot;
    }
}

TEST_F(TriggerTest, APressurePlateIsFrozenWhileThePlayerPullsOrPushes) {
    const struct {
        int32_t state, param;
        int32_t fired;
    } cases[] = {{PlayerState::kGrab, 5, -1}, {PlayerState::kGrab, 7, -1}, {PlayerState::kGrab, 3, 4},
                 {PlayerState::kStand, 5, 4}};
    for (const auto& c : cases) {
        cs().s_playerState = c.state;
        cs().s_playerStateParam = c.param;
        CObject* o = record(ObjectType::kPlateGroup, {{1, 4}, {6, 2}, {8, 8}, {10, 2}});
        EXPECT_EQ(update(o), c.fired) << c.state << "." << c.param;
        EXPECT_EQ(p(o, 10), 0);
        EXPECT_EQ(p(o, 11), c.fired >= 0 ? 1 : 0);
    }
}

// Type 25 watches element 23 of the room objects (the movers' path point), type 36 element 11 of
// the type-20 objects (the path followers'); 25 fires before it switches off, 36 after.
TEST_F(TriggerTest, CountTriggersFireWhenEnoughWatchedObjectsShowTheValue) {
    const struct {
        ObjectType type;
        int32_t index, needed;
        bool fires;
    } cases[] = {
        {ObjectType::kMoverCountTrigger, -1, 2, true},    {ObjectType::kMoverCountTrigger, -1, 3, false},
        {ObjectType::kMoverCountTrigger, 1, 0, true},     {ObjectType::kMoverCountTrigger, 2, 0, false},
        {ObjectType::kFollowerCountTrigger, -1, 2, true}, {ObjectType::kFollowerCountTrigger, -1, 3, false},
        {ObjectType::kFollowerCountTrigger, 0, 0, true},  {ObjectType::kFollowerCountTrigger, 2, 0, false},
    };
    for (const auto& c : cases) {
        const int32_t watched = c.type == ObjectType::kMoverCountTrigger ? 23 : 11;
        ObjectArray* objects =
            list({object(1, ObjectType::kTileLayer, {{watched, 4}}), object(2, ObjectType::kTileLayer, {{watched, 4}}),
                  object(3, ObjectType::kTileLayer, {{watched, 1}})});
        Game::objects.s_layerObjects = c.type == ObjectType::kMoverCountTrigger ? objects : nullptr;
        Game::objects.s_type20Objects = c.type == ObjectType::kFollowerCountTrigger ? objects : nullptr;
        CObject* o = record(c.type, {{1, 9}, {3, c.index}, {4, 4}, {5, c.needed}});
        EXPECT_EQ(update(o), c.fires ? 9 : -1) << c.type << " " << c.index << " " << c.needed;
        EXPECT_EQ(p(o, 0), c.fires ? 0 : 1);
    }
}

TEST_F(TriggerTest, ACountTriggerWithNothingToCountTracesEveryFrame) {
    CapturedOut out;
    CObject* a = record(ObjectType::kMoverCountTrigger, {{1, 9}, {3, -1}, {4, 4}, {5, 0}});
    EXPECT_EQ(update(a), -1);
    EXPECT_EQ(update(a), -1);
    CObject* b = record(ObjectType::kFollowerCountTrigger, {{1, 9}, {3, -1}, {4, 4}, {5, 0}});
    EXPECT_EQ(update(b), -1);
    EXPECT_EQ(out.text(),
              "DBG: room list: nothing to count\nDBG: room list: nothing to count\n"
              "DBG: watch list B: nothing to count\n");
    EXPECT_EQ(p(a, 0), 1);
}

TEST_F(TriggerTest, AConditionTriggerWithoutAConditionFiresOnEveryFrameOfSubStateZero) {
    const struct {
        int32_t subState;
        std::vector<int32_t> fired;
    } cases[] = {{0, {3, 3, 3}}, {1, {-1, -1, -1}}};
    for (const auto& c : cases) {
        Game::overlayStatics.s_gameSubState = c.subState;
        CObject* o = record(ObjectType::kConditionTrigger, {{1, 3}, {3, 0}});
        std::vector<int32_t> fired;
        for (int i = 0; i < 3; ++i) fired.push_back(update(o));
        EXPECT_EQ(fired, c.fired) << c.subState;
        EXPECT_EQ(p(o, 0), 1) << "it stays switched on";
    }
}

TEST_F(TriggerTest, AnIdTriggerFiresOnceItsGroupIsDone) {
    const struct {
        int32_t disabledFlag, counted;
        int32_t fired;
    } cases[] = {{0, 2, 3}, {0, 1, -1}, {1, 2, -1}};
    for (const auto& c : cases) {
        // The group's type-29 counter: c.counted of 2 counted.
        Game::objects.s_scriptObjects = list({object(40, ObjectType::kAmbushSquad, {{4, 2}, {19, c.counted}})});
        CObject* o = record(ObjectType::kSquadTrigger, {{1, 3}, {4, c.disabledFlag}});
        EXPECT_EQ(update(o), c.fired) << c.disabledFlag << " " << c.counted;
        EXPECT_EQ(p(o, 0), c.fired >= 0 ? 0 : 1);
    }
}

TEST_F(TriggerTest, AnExitWithoutAScriptEndsTheLevelWhereItLeads) {
    CObject* o = record(ObjectType::kExit, {{4, 3}, {5, 10}, {6, 10}, {7, 40}, {8, 40}, {12, -1}, {13, 2}, {14, -1}});
    at(kOut[0], kOut[1]);
    o->update();
    EXPECT_EQ(Game::overlayStatics.s_gameState, 7);
    at(kIn[0], kIn[1]);
    o->update();
    EXPECT_EQ(Game::saves.s_nextLevel, 3);
    EXPECT_EQ(Game::triggers.s_exitEntryPoint, 2);
    EXPECT_EQ(Game::overlayStatics.s_gameState, 15) << "the level summary";
    EXPECT_EQ(p(o, 1), 1);
}

TEST_F(TriggerTest, AnExitWithAScriptRunsItWithTheActionOfItsOption) {
    // The waiting script stays current, so its end action is still there to read.
    for (auto [option, action] : {std::pair{-1, 1}, std::pair{4, 2}}) {
        SCOPED_TRACE(option);
        CObject* o = record(ObjectType::kExit,
                            {{4, 3}, {5, 10}, {6, 10}, {7, 40}, {8, 40}, {12, kWaiting}, {13, 2}, {14, option}});
        Game::layouts.s_scriptEndAction = 0;
        at(kOut[0], kOut[1]);
        o->update();
        at(kIn[0], kIn[1]);
        EXPECT_EQ(update(o), kWaiting);
        EXPECT_EQ(Game::layouts.s_scriptEndAction, action);
        EXPECT_EQ(Game::saves.s_nextLevel, 3);
    }
}

TEST_F(TriggerTest, AnInteractionZoneTakesThePlayerInOnlyWhenItsBoxIsWhollyInside) {
    Game::stateStatics.s_playMode = PlayMode::kTopViewTransfer;  // no hints or popups in this view
    CObject::Statics& s = cs();
    s.s_boxOffsetX = 10, s.s_boxOffsetY = 20, s.s_boxWidth = 20, s.s_boxHeight = 40;
    const struct {
        int32_t x, y;
        int32_t inside;
    } cases[] = {
        {130, 140, 1},  // box 120..140 x 120..160 in the zone 100..160 x 100..180
        {110, 120, 1},  // touching the left and top edges
        {150, 160, 1},  // touching the right and bottom edges
        {105, 140, 0},  // its left part sticks out
        {130, 170, 0},  // its bottom part sticks out
        {0, 0, 0},
    };
    for (const auto& c : cases) {
        CObject* o = record(ObjectType::kInteractZone, {{2, 60}, {3, 80}, {4, 0}});
        at(c.x, c.y);
        o->update();
        EXPECT_EQ(p(o, 1), c.inside) << c.x << "," << c.y;
    }
}

// A talk zone (element 4 not 0) opens its words on the keys of its view: in the side view up and
// the three action keys (0x382), in the top view down (0x4004); the side view's popup puts play
// in view 3, the top view's in view 1. A hanging player is not talked to.
TEST_F(TriggerTest, ATalkZoneOpensOnTheKeysOfItsView) {
    CObject::Statics& s = cs();
    s.s_boxOffsetX = 10, s.s_boxOffsetY = 20, s.s_boxWidth = 20, s.s_boxHeight = 40;
    const struct {
        int32_t view, keys, playerState;
        int32_t viewAfter;
    } cases[] = {
        {2, 0x80, PlayerState::kStand, 3},   {2, 0x200, PlayerState::kStand, 3},
        {2, 0x100, PlayerState::kStand, 3},  {2, 0x2, PlayerState::kStand, 3},
        {2, 0x4000, PlayerState::kStand, 2}, {2, 0x1000, PlayerState::kStand, 2},
        {2, 0x80, PlayerState::kHang, 2},    {0, 0x4000, PlayerState::kStand, 1},
        {0, 0x4, PlayerState::kStand, 1},    {0, 0x80, PlayerState::kStand, 0},
        {0, 0x100, PlayerState::kStand, 0},  {0, 0x4000, PlayerState::kClimb, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "view " << c.view << " keys 0x" << std::hex << c.keys << std::dec
                                        << " state " << c.playerState);
        Game::stateStatics.s_playMode = c.view;
        Game::overlayStatics.s_gameSubState = 0;
        s.s_playerState = c.playerState;
        CObject* o = record(ObjectType::kInteractZone, {{2, 60}, {3, 80}, {4, 1}});
        at(130, 140);
        Game::inputStatics.s_keysPressed = 0;
        o->update();
        ASSERT_EQ(Game::stateStatics.s_playMode, c.view) << "no key: nothing opens";
        Game::inputStatics.s_keysPressed = c.keys;
        o->update();
        Game::inputStatics.s_keysPressed = 0;
        EXPECT_EQ(Game::stateStatics.s_playMode, c.viewAfter);
        EXPECT_EQ(Game::overlayStatics.s_gameSubState, c.viewAfter == c.view ? 0 : 4);
    }
}

// A read zone (element 4 is 0) in the top view opens on up or the first action key (0x102), and
// only from its second frame, once the camera rests.
TEST_F(TriggerTest, AReadZoneOpensOnUpOrTheFirstActionKey) {
    CObject::Statics& s = cs();
    s.s_boxOffsetX = 10, s.s_boxOffsetY = 20, s.s_boxWidth = 20, s.s_boxHeight = 40;
    Game::camera.s_cameraMode = 99;  // locked: no wait for the camera to come back
    Game::camera.s_lookAheadX = Game::camera.s_lookAheadY = 0;
    for (const auto& [keys, viewAfter] : {std::pair{0x100, 1}, std::pair{0x2, 1}, std::pair{0x80, 0},
                                          std::pair{0x4000, 0}, std::pair{0x200, 0}}) {
        SCOPED_TRACE(keys);
        Game::stateStatics.s_playMode = PlayMode::kTopView;
        Game::overlayStatics.s_gameSubState = 0;
        CObject* o = record(ObjectType::kInteractZone, {{2, 60}, {3, 80}, {4, 0}});
        at(130, 140);
        Game::inputStatics.s_keysPressed = keys;
        o->update();
        EXPECT_EQ(Game::stateStatics.s_playMode, PlayMode::kTopView) << "the frame it is entered shows the hint only";
        o->update();
        Game::inputStatics.s_keysPressed = 0;
        EXPECT_EQ(Game::stateStatics.s_playMode, viewAfter);
    }
}

TEST_F(TriggerTest, ARecordSwitchedOffDoesNothing) {
    CObject* o = record(ObjectType::kEnterLeaveTrigger, {{0, 2}, {2, 50}, {3, 50}, {5, 5}});
    at(kIn[0], kIn[1]);
    EXPECT_EQ(update(o), -1);
    EXPECT_EQ(p(o, 1), 0);
}

}  // namespace
}  // namespace mrc::test
