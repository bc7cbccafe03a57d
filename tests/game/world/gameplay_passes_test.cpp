// The frame of state 7: which lists and pools each sub-state updates and in what order, walks
// that see a list grow or the game state change, the key handling and its skip flag, the map
// layer refresh's layer count, and the transfer sequence's phases.
//
// The objects are seen through what their own updates do: each runs a four-frame animation, one
// frame a logic step, so an object updated once this frame shows frame 1. A type-1 timed record
// switched on and waiting (state field 2) takes the next free timer when it is updated in play, so
// the timers the records hold tell the order of their updates.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/directions.h"
#include "framework/core/game_timers.h"
#include "framework/sprite/sprite_instance.h"
#include "framework/tiles/game_tiles.h"
#include "game/actors/player_statics.h"
#include "game/actors/trigger_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/object_operation_statics.h"
#include "game/flow/paint_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/world/camera_statics.h"
#include "game/world/level_data_statics.h"
#include "game/world/level_view_statics.h"
#include "tests/game/cell_grid_fixture.h"
#include "tests/game/stepped_sprite.h"
#include "tests/game/world/script_tables.h"
#include "tests/game/world_fixture.h"

namespace gameplay_passes_test {

using namespace mrc;
using Names = std::vector<std::string>;

constexpr int32_t kPx = 1 << 14;
// A type-1 record's switch, state field and timer.
constexpr int32_t kSwitch = 8, kStateField = 11, kTimer = 18;

Names join(std::initializer_list<Names> parts) {
    Names all;
    for (const Names& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

class GameplayPassesTest : public test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        root(m_sprite, m_player, m_effect);
        ASpriteInstance::statics.logicStepsThisFrame = 1;
        m_sprite = newSprite(test::steppedFrames(1, 4, 1));
        GameObjectStatics& g = Game::objects;
        g = GameObjectStatics{};
        Game::stateStatics.hudInstances = om()->newObjectArray(kClass_ASpriteInstance, Game::kInstanceSlots);
        Game::levelView.s_levelHeader = om()->newByteArray(15);
        setHeader(100, 100);
        Game::paintStatics.s_sceneEffect = om()->newIntArray(17);
        Game::camera = CameraStatics{};
        Game::camera.s_pendingLookObject = -1;
        Game::stateStatics.s_playMode = PlayMode::kTopView;
        Game::stateStatics.s_frameTime = 100;
        CObject::statics.s_playerState = PlayerState::kStand;
        CObject::statics.s_heldObject = nullptr;
        CObject::statics.s_playerAnimArmed = true;
        Game::flowStatics.s_frameActiveCount = 0;
        Game::inputStatics.s_keysPressed = Game::inputStatics.keysRepeat = 0;
        GameTimers::initTimers(0);
        g.s_player = m_player = animated(1, ObjectType::kPlayer);
        enter(0);
    }
    void TearDown() override {
        ASpriteInstance::statics.logicStepsThisFrame = 0;
        WorldTest::TearDown();
    }
    static void enter(int32_t sub) {
        Game::overlayStatics.s_gameState = Game::kStateGameplay;
        Game::overlayStatics.s_gameSubState = sub;
    }
    static void setHeader(int32_t fx, int32_t fy) {
        JArray::setByte(Game::levelView.s_levelHeader, 6, static_cast<int8_t>(fx));
        JArray::setByte(Game::levelView.s_levelHeader, 7, static_cast<int8_t>(fy));
    }
    // An object of the type showing the first of the four frames.
    CObject* animated(int32_t id, ObjectType type, std::map<int32_t, int32_t> values = {}) {
        return shownObject(m_sprite, id, type, 0, 0, std::move(values));
    }
    // A live trigger record away from the player that shows its updates without starting a
    // script: a type 22 forgets that the player was inside (element 1), a type 23 (a 100-second
    // delay, no script) marks that a timer trigger ran.
    CObject* trigger(int32_t id, ObjectType type, int32_t state) {
        CObject* o = animated(id, type, {{0, 1}, {1, 100}, {3, -1}, {CObject::PARAM_STATE, state}});
        o->m_sprite->x = o->m_sprite->y = 500 * kPx;
        m_triggers.push_back(keep(o));
        Game::triggers.s_timerTriggerSeen = 0;
        return o;
    }
    // The actors updated this frame: an actor's update steps its own animation.
    int actorsUpdated() const {
        int n = 0;
        for (CObject* o : m_actors) n += frame(o) == 1;
        return n;
    }
    // The triggers updated this frame.
    int triggersUpdated() const {
        int n = Game::triggers.s_timerTriggerSeen;
        for (CObject* o : m_triggers) n += o->m_type == ObjectType::kTouchTrigger && o->param(1) == 0;
        return n;
    }
    // How many times the object's animation stepped.
    static int32_t frame(CObject* o) { return o->m_sprite->aframe; }
    // A timed record switched on and waiting: it takes a timer when updated in play.
    CObject* ticker(const std::string& name) {
        CObject* o = animated(100 + static_cast<int32_t>(m_watched.size()), ObjectType::kProp,
                              {{kSwitch, 1}, {kStateField, 2}, {kTimer, -1}});
        return watch(name, o);
    }
    CObject* watch(const std::string& name, CObject* o) {
        m_watched.emplace_back(name, keep(o));
        return o;
    }

    // One timed record in each list and pool, named after it; in the frame's active objects two
    // actors (one settling, state 11) besides the record; among the generic objects a type-22
    // trigger whose script has started and a type-23 one; in the effect pool a type-302 effect.
    void fillEveryList() {
        GameObjectStatics& g = Game::objects;
        m_watched.clear();
        m_triggers.clear();
        m_actors.clear();
        watch("player", m_player)->m_sprite->setAnim(0);
        g.s_projectiles = list({ticker("projectiles")});
        g.s_directionalPool = list({ticker("directional")});
        g.s_tileObjects = list({ticker("tiles")});
        g.s_tableObjects = list({ticker("table")});
        g.s_effectPool = list({ticker("effects"), watch("effect 302", offScreenEffect())});
        m_effect = static_cast<CObject*>(g.s_effectPool->elements()[1]);
        g.s_attachedObjects = list({ticker("attached")});
        g.s_type18Objects = list({ticker("type18")});
        g.s_type15Objects = list({ticker("type15")});
        g.s_type16Objects = list({ticker("type16")});
        g.s_type1Objects = list({ticker("type1")});
        g.s_type61Objects = list({ticker("type61")});
        g.s_type69Objects = list({ticker("type69")});
        g.s_layerObjects = list({ticker("layers")});
        g.s_type62Objects = list({ticker("type62")});
        g.s_type20Objects = list({ticker("type20")});
        g.s_templates = list({ticker("templates")});
        g.s_scriptObjects = list(
            {trigger(36, ObjectType::kTouchTrigger, 1), trigger(37, ObjectType::kTimerTrigger, 0), ticker("generic")});
        ObjectArray* active = om()->newObjectArray(kClass_CObject, 60);
        m_actors = {keep(animated(40, ObjectType::kActor, {{CObject::PARAM_STATE, 11}})),
                    keep(animated(41, ObjectType::kActor, {{CObject::PARAM_STATE, 0}}))};
        active->elements()[0] = m_actors[0];
        active->elements()[1] = m_actors[1];
        active->elements()[2] = ticker("active");
        Game::flowStatics.s_frameActiveObjects = active;
        Game::flowStatics.s_frameActiveCount = 3;
    }
    // Live and off screen: its own update detaches it (element 0 becomes 0).
    CObject* offScreenEffect() {
        CObject* o = animated(24, ObjectType::kEffect, {{0, 1}, {1, -1}, {5, -1}});
        o->m_sprite->x = 5000 * kPx;
        return o;
    }
    // The watched objects updated this frame (each once).
    std::set<std::string> advanced() const {
        std::set<std::string> names;
        for (const auto& [name, o] : m_watched) {
            EXPECT_LE(frame(o), 1) << name << " updated more than once";
            if (frame(o) == 1) names.insert(name);
        }
        return names;
    }
    // The timed records that took a timer, in the order they took them.
    Names timedOrder() const {
        std::vector<std::pair<int32_t, std::string>> timed;
        for (const auto& [name, o] : m_watched)
            if (o->m_type == ObjectType::kProp && o->param(kTimer) >= 0) timed.emplace_back(o->param(kTimer), name);
        std::sort(timed.begin(), timed.end());
        Names names;
        for (const auto& t : timed) names.push_back(t.second);
        return names;
    }

    ASprite* m_sprite = nullptr;
    CObject* m_player = nullptr;
    CObject* m_effect = nullptr;
    // Their objects kept (keep), also where an update takes one out of its list.
    std::vector<std::pair<std::string, CObject*>> m_watched;
    std::vector<CObject*> m_triggers;
    std::vector<CObject*> m_actors;
};

// The general lists (player, pools, level lists, rooms) in their order, then what the sub-state
// adds, then the characters (unless only the player runs) and the generic objects (in 0 and 5).
TEST_F(GameplayPassesTest, EachSubStateUpdatesItsListsInOrder) {
    const Names general = {"projectiles", "directional", "tiles",  "table",  "effects", "attached", "type18",
                           "type15",      "type16",      "type1",  "type61", "type69",  "layers"};
    const Names characters = {"type20", "templates"};
    struct Case {
        int32_t sub;
        Names advanced;
        int actors, triggers;  // updates of the type-5 actors and of the generic triggers
        bool effectUpdated;    // the type-302 effect's own update (its animation waits for it)
    };
    const Case cases[] = {
        {0, join({{"player"}, general, {"active", "type62"}, characters, {"generic"}}), 2, 2, true},
        {1, join({{"player"}, general, characters}), 0, 0, true},
        {2, {"player", "type69"}, 0, 0, false},          // the player and the type-69 objects only
        {3, join({{"player"}, general, characters}), 0, 0, true},  // frozen: no pass of its own
        {4, join({{"player"}, general, characters}), 2, 0, true},  // of the frame's objects, the actors
        // The player, the settling actor, the effects' animations, the hazards; of the generic
        // objects the started type-22 trigger only.
        {5, {"player", "effect 302", "type20"}, 1, 1, false},
    };
    // Sub-state 1 is a script waiting on a command that ends only in a skip.
    test::installScripts({{{181, {}}}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sub);
        Game::makeScriptCurrent(0);
        fillEveryList();
        Game::objects.s_currentItem = 4;  // sub-state 5 stays for the test's one frame
        Game::operations.s_meterHold = 99;  // sub-state 4's sequence idles
        enter(c.sub);
        test::g_pendingCalls.clear();
        Game::updateGameplay(1);
        EXPECT_EQ(advanced(), std::set<std::string>(c.advanced.begin(), c.advanced.end()));
        EXPECT_EQ(actorsUpdated(), c.actors);
        EXPECT_EQ(triggersUpdated(), c.triggers);
        EXPECT_EQ(m_effect->param(0), c.effectUpdated ? 0 : 1);
        EXPECT_EQ(Game::overlayStatics.s_gameState, Game::kStateGameplay);
        if (c.sub == 0) {
            // In play the records take their timers as they are updated: the frame's order.
            Names timed = c.advanced;
            timed.erase(timed.begin());  // the player holds no timer
            EXPECT_EQ(timedOrder(), timed);
        }
    }
}

// Of the frame's actors the settle frame updates those settling (state 11 or 5); of the generic
// objects the type-22 triggers whose script has started (a state).
TEST_F(GameplayPassesTest, TheSettleFrameUpdatesSettlingActorsAndStartedTriggersOnly) {
    struct Case {
        ObjectType type;
        int32_t state;
        bool updated;
    };
    const Case cases[] = {{ObjectType::kActor, 11, true},       {ObjectType::kActor, 5, true},
                          {ObjectType::kActor, 0, false},       {ObjectType::kActor, 3, false},
                          {ObjectType::kTouchTrigger, 1, true}, {ObjectType::kTouchTrigger, 0, false},
                          {ObjectType::kTimerTrigger, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(typeCode(c.type) * 100 + c.state);
        m_triggers.clear();
        CObject* o = c.type == ObjectType::kActor ? animated(40, c.type, {{CObject::PARAM_STATE, c.state}})
                                                  : trigger(40, c.type, c.state);
        m_actors = {keep(o)};
        ObjectArray* active = list({o});
        Game::flowStatics.s_frameActiveObjects = c.type == ObjectType::kActor ? active : nullptr;
        Game::flowStatics.s_frameActiveCount = c.type == ObjectType::kActor ? 1 : 0;
        Game::objects.s_scriptObjects = c.type == ObjectType::kActor ? nullptr : active;
        Game::objects.s_currentItem = 4;
        enter(5);
        test::g_pendingCalls.clear();
        Game::updateGameplay(1);
        EXPECT_EQ(c.type == ObjectType::kActor ? actorsUpdated() : triggersUpdated(), c.updated ? 1 : 0);
    }
}

TEST_F(GameplayPassesTest, TheSettleFrameEndsUnlessItemFourIsSelected) {
    for (int32_t item : {0, 4}) {
        Game::objects.s_currentItem = item;
        enter(5);
        Game::updateGameplay(1);
        EXPECT_EQ(Game::overlayStatics.s_gameSubState, item == 4 ? 5 : 0) << item;
    }
}

// Null entries and a missing list are skipped; the walk reaches every object after them.
TEST_F(GameplayPassesTest, NullEntriesAndAMissingListAreSkipped) {
    CObject* last = animated(51, ObjectType(2));
    Game::objects.s_kind0Objects = nullptr;
    Game::objects.s_type18Objects = list({nullptr, animated(50, ObjectType(2)), nullptr, last});
    Game::updateAllObjectLists();
    EXPECT_EQ(frame(m_player), 1);
    EXPECT_EQ(frame(last), 1);
}

// An object that changes the game state stops its walk at once: the rest of the frame's passes
// do not run either.
TEST_F(GameplayPassesTest, AStateChangeInsideTheGenericPassStopsIt) {
    // An exit under the player (no exit script) leaves play for the level summary.
    CObject* before = animated(60, ObjectType::kZoneArea);
    CObject* after = animated(62, ObjectType::kZoneArea);
    CObject* character = animated(70, ObjectType::kRoost);
    CObject* exit = animated(61, ObjectType::kExit, {{0, 1}, {4, 1}, {7, 10}, {8, 10}, {12, -1}, {14, -1}});
    Game::objects.s_scriptObjects = list({before, exit, after});
    Game::objects.s_templates = list({character});
    Game::updateGameplay(1);
    EXPECT_EQ(frame(m_player), 1);
    EXPECT_EQ(frame(character), 1);
    EXPECT_EQ(frame(before), 1);
    EXPECT_EQ(exit->param(1), 1) << "the exit was updated";
    EXPECT_EQ(frame(after), 0);
    EXPECT_EQ(Game::overlayStatics.s_gameState, 15);

    // A sub-state other than 0 and 5 stops it too: an exit whose script waits a frame (sub-state 1).
    enter(0);
    test::installScripts({{}, {{179, {}}, {131, {1}}}});
    CObject* later = animated(64, ObjectType::kZoneArea);
    CObject* scripted = animated(63, ObjectType::kExit, {{0, 1}, {4, 1}, {7, 10}, {8, 10}, {12, 1}, {14, -1}});
    Game::objects.s_scriptObjects = list({scripted, later});
    Game::updateGenericObjects();
    EXPECT_EQ(Game::overlayStatics.s_gameSubState, 1) << "the exit's script waits";
    EXPECT_EQ(frame(later), 0);
}

TEST_F(GameplayPassesTest, TheSkipKeysFlagLeavesThePauseKeyUnread) {
    Game::inputStatics.s_keysPressed = 0x40000;
    Game::updateGameplay(1);
    EXPECT_EQ(Game::overlayStatics.s_gameState, Game::kStateGameplay);
    Game::updateGameplay(0);
    EXPECT_EQ(Game::overlayStatics.s_gameState, Game::kStateMenu);
    EXPECT_EQ(Game::overlayStatics.s_gameSubState, 1);  // the pause menu
}

// The back key (the item-2 hold let go, once the prompt's animation has ended) and the menu key
// (the submenu) are read only without the skip-keys flag.
TEST_F(GameplayPassesTest, TheSkipKeysFlagLeavesTheBackAndMenuKeysUnread) {
    auto* prompt = animated(90, ObjectType::kProp)->m_sprite;
    prompt->ended = 1;
    JArray::setRef(Game::stateStatics.hudInstances, 11, prompt);
    for (int32_t key : {0x80000, 0x20000}) {
        SCOPED_TRACE(key);
        for (int32_t skip : {1, 0}) {
            enter(0);
            Game::playerStatics.s_itemBusy = true;
            Game::operations.s_interactionObject = animated(91, ObjectType::kActor);
            Game::inputStatics.s_keysPressed = key;
            Game::updateGameplay(skip);
            const bool read = key == 0x80000 ? !Game::playerStatics.s_itemBusy
                                             : Game::overlayStatics.s_gameState == Game::kStateSubmenu;
            EXPECT_EQ(read, skip == 0) << "skip " << skip;
        }
    }
}

// Map layer 0 is refreshed at the camera's position scaled by the header's scroll factors
// (truncated toward zero); the second layer takes part (its palette from header byte 10) only
// while both factors are 100, and the layer count is as it was after the frame.
TEST_F(GameplayPassesTest, TheMapRefreshScrollsLayerZeroAndNarrowsTheLayersOnlyForParallax) {
    ObjectArray* sprites = om()->newObjectArray(kClass_ASprite, 2);
    Game::stateStatics.s_sprites = sprites;
    for (int32_t i = 0; i < 2; ++i) {
        ASprite* s = mrc::newObject<ASprite>();
        s->paletteCount = 2;
        sprites->elements()[i] = s;
    }
    ByteArray* layerSprites = om()->newByteArray(2);
    layerSprites->elements()[1] = 1;
    GameTiles::tileStatics.mapLayerSprite = layerSprites;
    GameTiles::tileStatics.mapLayerCount = 2;
    JArray::setByte(Game::levelView.s_levelHeader, 10, 1);
    GameMath::mathStatics.s_cameraX = -3 * kPx;
    GameMath::mathStatics.s_cameraY = 301 * kPx;
    struct Case {
        int32_t fx, fy, originX, originY;
        bool secondLayer;
    };
    for (const Case& c : {Case{100, 100, -3, 301, true}, Case{50, 100, -1, 301, false}, Case{100, 30, -3, 90, false}}) {
        SCOPED_TRACE(c.fx * 1000 + c.fy);
        setHeader(c.fx, c.fy);
        ASprite* second = static_cast<ASprite*>(sprites->elements()[1]);
        second->setPalette(0);
        GameTiles::tileStatics.bgOriginX = -1;
        Game::updateGameplay(1);
        EXPECT_EQ(GameTiles::tileStatics.bgOriginX, c.originX);
        EXPECT_EQ(GameTiles::tileStatics.bgOriginY, c.originY);
        EXPECT_EQ(second->getPalette(), c.secondLayer ? 1 : 0);
        EXPECT_EQ(GameTiles::tileStatics.mapLayerCount, 2);
    }
}

class TransferTest : public GameplayPassesTest {
protected:
    void SetUp() override {
        GameplayPassesTest::SetUp();
        enter(4);
    }
    int32_t& phase() { return Game::operations.s_meterHold; }
    static void track(int32_t i, int32_t v) { JArray::setInt(Game::paintStatics.s_sceneEffect, i, v); }
    static int32_t track(int32_t i) { return JArray::getInt(Game::paintStatics.s_sceneEffect, i); }
};

// The climb (phase 2) rises at 170 px/s to the target line, then hangs on: facing right, one
// phase on, the camera holding where it is unless it is locked.
TEST_F(TransferTest, TheClimbSnapsToTheTargetAndHoldsTheCameraUnlessLocked) {
    for (int32_t mode : {1, 99}) {
        SCOPED_TRACE(mode);
        Game::camera.s_cameraMode = mode;
        GameMath::mathStatics.s_cameraX = 123 * kPx;
        phase() = 2;
        enter(4);
        track(0, 100 * kPx);
        m_player->m_sprite->y = 130 * kPx;
        Game::updateTransferSequence();  // 100 ms: 17 px
        EXPECT_EQ(m_player->m_sprite->y, 113 * kPx);
        EXPECT_EQ(phase(), 2);
        Game::updateTransferSequence();
        EXPECT_EQ(phase(), 1);
        EXPECT_EQ(CObject::statics.s_inputDirection, kDirRight);
        EXPECT_EQ(Game::camera.s_cameraMode, mode == 99 ? 99 : 4);
        if (mode != 99) {
            EXPECT_EQ(Game::camera.s_savedCameraX, 123 * kPx);
        }
    }
}

// Phase 3 waits for the camera's hold, then goes back to phase 0.
TEST_F(TransferTest, PhaseThreeWaitsForTheCameraHold) {
    phase() = 3;
    Game::camera.s_cameraMode = 5;
    Game::updateTransferSequence();
    EXPECT_EQ(phase(), 3);
    Game::camera.s_cameraMode = 4;
    Game::updateTransferSequence();
    EXPECT_EQ(phase(), 0);
}

// Phase 0's move: the offset runs at 230 px/s to its bound; into the side view with the flag
// (play mode 1), back to the top view without it, where the camera follows the player again
// unless it is locked.
TEST_F(TransferTest, TheMoveStepEndsInTheViewOfItsDirection) {
    struct Case {
        int32_t playMode, start, camera;
        int32_t endMode, endCamera, facing;
    };
    const Case cases[] = {
        {1, 100 * kPx, 1, 2, 1, kDirRight},
        {0, 50 * kPx, 5, 0, 1, kDirDown},
        {0, 50 * kPx, 99, 0, 99, kDirDown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playMode * 1000 + c.camera);
        enter(4);
        phase() = 0;
        Game::stateStatics.s_playMode = c.playMode;
        Game::camera.s_cameraMode = c.camera;
        track(11, 0);
        track(3, c.start);
        track(5, 150 * kPx);
        track(0, m_player->m_sprite->y);
        Game::updateTransferSequence();
        EXPECT_EQ(track(3), c.playMode == 1 ? 77 * kPx : 73 * kPx);  // 23 px in 100 ms
        EXPECT_EQ(Game::overlayStatics.s_gameSubState, 4);
        Game::updateTransferSequence();
        Game::updateTransferSequence();
        EXPECT_EQ(track(3), c.playMode == 1 ? 50 * kPx : 100 * kPx);
        EXPECT_EQ(track(6), c.playMode == 1 ? 150 * kPx : 100 * kPx);
        EXPECT_EQ(Game::stateStatics.s_playMode, c.endMode);
        EXPECT_EQ(Game::overlayStatics.s_gameSubState, 0);
        EXPECT_EQ(CObject::statics.s_inputDirection, c.facing);
        EXPECT_EQ(Game::camera.s_cameraMode, c.endCamera);
    }
}

// A side hang holds its edge with the box over the edge's cell. Carried into the top view there
// (the move step, or the way back down), the box stands in the wall: the player walks out to the
// nearest free place in the grid, a cell to the right, instead of standing in it, where a move's
// push back would carry it on through the wall and off the map. A box that arrives free stands.
TEST_F(TransferTest, AtTheTopViewAPlayerInAWallWalksOutToTheNearestFreeCell) {
    struct Case {
        bool back;   // the way back down (the return step) instead of the move step
        int32_t x;   // the player's x; the wall is column 0, its cells 0-31
    };
    const Case cases[] = {{false, 32}, {false, 48}, {true, 32}, {true, 48}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.back ? "the return step" : "the move step") << ", x " << c.x);
        mrc::test::CellGridTest::useLevel(std::vector<std::string>(8, "2........."));
        enter(4);
        phase() = 0;
        Game::stateStatics.s_playMode = c.back ? PlayMode::kSideView : PlayMode::kTopView;
        Game::camera.s_cameraMode = 1;
        CObject::statics.s_playerState = PlayerState::kHang;
        CObject::statics.s_playerStateParam = 4;
        CObject::setPlayerBox(m_player, true);
        m_player->m_sprite->x = c.x * kPx;
        // The box's top in row 2 in the top view.
        m_player->m_sprite->y = (c.back ? 128 : 80) * kPx;
        track(11, c.back ? 1 : 0);
        track(3, c.back ? 10 * kPx : 50 * kPx);
        track(5, 150 * kPx);
        track(0, m_player->m_sprite->y);
        for (int32_t i = 0; i < 3 && Game::overlayStatics.s_gameSubState == 4; ++i) Game::updateTransferSequence();
        ASSERT_EQ(Game::stateStatics.s_playMode, PlayMode::kTopView);
        ASSERT_EQ(Game::overlayStatics.s_gameSubState, 0);
        const int32_t x = m_player->m_sprite->x >> 14, y = m_player->m_sprite->y >> 14;
        ASSERT_EQ(y, 80);
        if (c.x == 48) {
            EXPECT_EQ(CObject::statics.s_playerState, PlayerState::kStand) << "free: it stands";
            continue;
        }
        EXPECT_EQ(CObject::statics.s_playerState, PlayerState::kPushedOut) << "in the wall: the push out";
        EXPECT_EQ(CObject::statics.s_playerStateParam, kCell) << "a cell";
        EXPECT_EQ(CObject::statics.s_inputDirection, kDirRight);
        EXPECT_TRUE(CObject::isBoxBlockedAt(x, y));
        EXPECT_FALSE(CObject::isBoxBlockedAt(x + kCell, y)) << "the cell it walks to is free";
    }
}

// The move pans the camera onto an area that reaches from the player up to a target line far
// above it, so that the camera area's floor (its bottom and the box's height) does not drop the
// player out of the level on the way up.
TEST_F(TransferTest, TheMoveKeepsThePlayerInsideTheCameraAreaOnItsWayUpToTheLine) {
    phase() = 0;
    Game::stateStatics.s_playMode = PlayMode::kHangView;
    Game::camera.s_cameraMode = 1;
    track(11, 0);
    track(3, 50 * kPx);
    track(5, 150 * kPx);
    track(0, 100 * kPx);
    m_player->m_sprite->y = 500 * kPx;
    CObject::statics.s_playerState = PlayerState::kStand;
    Game::updateTransferSequence();  // 100 ms: 17 px up
    ASSERT_EQ(m_player->m_sprite->y, 483 * kPx);
    ShortArray* area = Game::levelData.s_cameraArea;
    ASSERT_FALSE(isNull(area));
    EXPECT_EQ(JArray::getShort(area, 1), 100);
    EXPECT_EQ(JArray::getShort(area, 3), 384);
    Game::updatePlayerCameraZone(m_player);
    EXPECT_NE(CObject::statics.s_playerState, PlayerState::kDying) << "the player fell out of the level";
}

// Phase 1: up while hanging in the side view starts the hang (play mode 3, the offset at 100 px)
// and returns to phase 0; down settles the player and returns to play.
TEST_F(TransferTest, PhaseOneTakesUpAndDown) {
    phase() = 1;
    Game::stateStatics.s_playMode = PlayMode::kSideView;
    Game::inputStatics.s_keysPressed = 0x100;
    Game::updateTransferSequence();
    EXPECT_EQ(Game::stateStatics.s_playMode, PlayMode::kHangView);
    EXPECT_EQ(track(3), 100 * kPx);
    EXPECT_EQ(phase(), 0);

    phase() = 1;
    Game::camera.s_cameraMode = 1;
    Game::inputStatics.s_keysPressed = 0x4000;
    Game::updateTransferSequence();
    EXPECT_EQ(Game::stateStatics.s_playMode, PlayMode::kSideView);
    EXPECT_EQ(Game::camera.s_cameraMode, 4);
}

}  // namespace gameplay_passes_test
