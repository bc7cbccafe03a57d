// The frame of state 7: which lists and pools each sub-state updates and in what order, walks
// that see a list grow or the game state change, the key handling and its skip flag, the map
// layer refresh's layer count, and the transfer sequence's phases.
//
// The objects' own per-type updates are recorded at their entry (the dispatcher's seam): each
// object is named by its id.
#include <gtest/gtest.h>

#include <vector>

#include "framework/core/game_timers.h"
#include "framework/sprite/sprite_instance.h"
#include "framework/tiles/game_tiles.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/object_operation_statics.h"
#include "game/flow/paint_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/pending.h"
#include "game/world/camera_statics.h"
#include "game/world/level_view_statics.h"
#include "tests/game/world_fixture.h"

namespace gameplay_passes_test {

using namespace mrc;

constexpr int32_t kPx = 1 << 14;
std::vector<int32_t> g_updated;
void (*g_onUpdate)(CObject* o) = nullptr;

class GameplayPassesTest : public test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        g_updated.clear();
        g_onUpdate = nullptr;
        pendingSeams().update = [](CObject* o) {
            g_updated.push_back(o->m_id);
            if (g_onUpdate != nullptr) g_onUpdate(o);
        };
        GameObjectStatics& g = Game::objects;
        g = GameObjectStatics{};
        Game::stateStatics.hudInstances = om()->newObjectArray(kClass_ASpriteInstance, Game::kInstanceSlots);
        Game::levelView.s_levelHeader = om()->newByteArray(15);
        setHeader(100, 100);
        Game::paintStatics.s_sceneEffect = om()->newIntArray(17);
        Game::camera = CameraStatics{};
        Game::camera.s_pendingLookObject = -1;
        Game::stateStatics.s_playMode = 0;
        Game::stateStatics.s_frameTime = 100;
        CObject::statics.s_playerState = 0;
        CObject::statics.s_heldObject = nullptr;
        Game::flowStatics.s_frameActiveCount = 0;
        Game::inputStatics.s_keysPressed = Game::inputStatics.keysRepeat = 0;
        GameTimers::initTimers(0);
        g.s_player = object(1, 0);
        enter(0);
    }
    static void enter(int32_t sub) {
        Game::overlayStatics.s_gameState = Game::kStateGameplay;
        Game::overlayStatics.s_gameSubState = sub;
    }
    static void setHeader(int32_t fx, int32_t fy) {
        JArray::setByte(Game::levelView.s_levelHeader, 6, static_cast<int8_t>(fx));
        JArray::setByte(Game::levelView.s_levelHeader, 7, static_cast<int8_t>(fy));
    }
    // One object of each list and pool, its id telling which.
    void fillEveryList() {
        GameObjectStatics& g = Game::objects;
        g.s_projectiles = list({object(20, 300)});
        g.s_directionalPool = list({object(21, 305)});
        g.s_tileObjects = list({object(22, 301)});
        g.s_tableObjects = list({object(23, 306)});
        g.s_effectPool = list({object(24, 302)});
        g.s_attachedObjects = list({object(25, 10)});
        g.s_type18Objects = list({object(26, 18)});
        g.s_type15Objects = list({object(27, 15)});
        g.s_type16Objects = list({object(28, 16)});
        g.s_type1Objects = list({object(29, 1)});
        g.s_type61Objects = list({object(30, 61)});
        g.s_type69Objects = list({object(31, 69)});
        g.s_layerObjects = list({object(32, 50)});
        g.s_type62Objects = list({object(33, 62)});
        g.s_type20Objects = list({object(34, 20)});
        g.s_templates = list({object(35, 82)});
        g.s_scriptObjects = list({object(36, 22, {{14, 1}}), object(37, 23)});
        ObjectArray* active = om()->newObjectArray(kClass_CObject, 60);
        active->elements()[0] = object(40, 5, {{14, 11}});
        active->elements()[1] = object(41, 5, {{14, 0}});
        active->elements()[2] = object(42, 2);
        Game::flowStatics.s_frameActiveObjects = active;
        Game::flowStatics.s_frameActiveCount = 3;
    }
};

// The general lists (player, pools, level lists, rooms) in their order, then what the sub-state
// adds, then the characters (unless only the player runs) and the generic objects (in 0 and 5).
TEST_F(GameplayPassesTest, EachSubStateUpdatesItsListsInOrder) {
    const std::vector<int32_t> general = {1, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
    const std::vector<int32_t> characters = {34, 35};
    auto join = [](std::initializer_list<std::vector<int32_t>> parts) {
        std::vector<int32_t> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    struct Case {
        int32_t sub;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {0, join({general, {40, 41, 42, 33}, characters, {36, 37}})},
        {1, join({general, characters})},
        {2, {1, 31}},                      // the player and the type-69 objects only
        {3, join({general, characters})},  // frozen: no pass of its own
        {4, join({general, {40, 41}, characters})},  // the frame's actors (type 5)
        {5, {1, 40, 34, 36}},  // player, settling actors, hazards; generic type 22 with a state
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sub);
        fillEveryList();
        Game::objects.s_currentItem = 4;  // sub-state 5 stays for the test's one frame
        Game::operations.s_meterHold = 99;  // sub-state 4's sequence idles
        enter(c.sub);
        g_updated.clear();
        Game::updateGameplay(1);
        EXPECT_EQ(g_updated, c.expected);
        EXPECT_EQ(Game::overlayStatics.s_gameState, Game::kStateGameplay);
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

// A list replaced by a longer one while it is walked is walked to its new end; null entries and a
// missing list are skipped.
TEST_F(GameplayPassesTest, AListThatGrowsDuringItsWalkIsWalkedToItsNewEnd) {
    // The object to come waits in a list that no pass walks (and the collector sees).
    Game::objects.s_kind0Objects = list({object(51, 18)});
    Game::objects.s_type18Objects = list({object(50, 18), nullptr});
    g_onUpdate = [](CObject* o) {
        if (o->m_id != 50) return;
        ObjectArray* longer = om()->newObjectArray(kClass_CObject, 3);
        longer->elements()[0] = Game::objects.s_type18Objects->elements()[0];
        longer->elements()[2] = Game::objects.s_kind0Objects->elements()[0];
        Game::objects.s_type18Objects = longer;
    };
    Game::updateAllObjectLists();
    EXPECT_EQ(g_updated, (std::vector<int32_t>{1, 50, 51}));
}

// An object that changes the game state stops its walk at once: the rest of the frame's passes
// do not run either.
TEST_F(GameplayPassesTest, AStateChangeInsideTheGenericPassStopsIt) {
    Game::objects.s_scriptObjects = list({object(60, 29), object(61, 29), object(62, 29)});
    Game::objects.s_templates = list({object(70, 82)});
    g_onUpdate = [](CObject* o) {
        if (o->m_id == 61) Game::setState(12, 0);
    };
    Game::updateGameplay(1);
    EXPECT_EQ(g_updated, (std::vector<int32_t>{1, 70, 60, 61}));
    EXPECT_EQ(Game::overlayStatics.s_gameState, 12);

    // A sub-state other than 0 and 5 stops it too.
    g_updated.clear();
    enter(0);
    g_onUpdate = [](CObject* o) {
        if (o->m_id == 60) Game::setSubstate(3);
    };
    Game::updateGenericObjects();
    EXPECT_EQ(g_updated, (std::vector<int32_t>{60}));
}

TEST_F(GameplayPassesTest, TheSkipKeysFlagLeavesThePauseKeyUnread) {
    Game::inputStatics.s_keysPressed = 0x40000;
    Game::updateGameplay(1);
    EXPECT_EQ(Game::overlayStatics.s_gameState, Game::kStateGameplay);
    Game::updateGameplay(0);
    EXPECT_EQ(Game::overlayStatics.s_gameState, Game::kStateMenu);
    EXPECT_EQ(Game::overlayStatics.s_gameSubState, 1);  // the pause menu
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
        m_player = Game::objects.s_player;
        enter(4);
    }
    int32_t& phase() { return Game::operations.s_meterHold; }
    static void track(int32_t i, int32_t v) { JArray::setInt(Game::paintStatics.s_sceneEffect, i, v); }
    static int32_t track(int32_t i) { return JArray::getInt(Game::paintStatics.s_sceneEffect, i); }
    CObject* m_player = nullptr;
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
        EXPECT_EQ(CObject::statics.s_inputDirection, CObject::kRight);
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
        {1, 100 * kPx, 1, 2, 1, CObject::kRight},
        {0, 50 * kPx, 5, 0, 1, CObject::kDown},
        {0, 50 * kPx, 99, 0, 99, CObject::kDown},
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

// Phase 1: up while hanging in the side view starts the hang (play mode 3, the offset at 100 px)
// and returns to phase 0; down settles the player and returns to play.
TEST_F(TransferTest, PhaseOneTakesUpAndDown) {
    phase() = 1;
    Game::stateStatics.s_playMode = 2;
    Game::inputStatics.s_keysPressed = 0x100;
    Game::updateTransferSequence();
    EXPECT_EQ(Game::stateStatics.s_playMode, 3);
    EXPECT_EQ(track(3), 100 * kPx);
    EXPECT_EQ(phase(), 0);

    phase() = 1;
    Game::camera.s_cameraMode = 1;
    Game::inputStatics.s_keysPressed = 0x4000;
    Game::updateTransferSequence();
    EXPECT_EQ(Game::stateStatics.s_playMode, 2);
    EXPECT_EQ(Game::camera.s_cameraMode, 4);
}

}  // namespace gameplay_passes_test
