// The camera: the look-ahead and its limits, the follow rules and their speeds, the transitions
// of modes 0 and 5, the locked mode, the map clamp and the shake, and the camera zones, with the
// frame time set by each test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "framework/core/directions.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/flow/object_action_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/world/camera_statics.h"
#include "game/world/level_view_statics.h"
#include "tests/game/world_fixture.h"

namespace {

using namespace mrc;

constexpr int32_t kPx = 1 << 14;

class CameraTest : public test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        root(m_player);
        Game::camera = CameraStatics{};
        Game::camera.s_pendingLookObject = -1;
        GameMath::mathStatics.s_cameraX = GameMath::mathStatics.s_cameraY = 0;
        CObject::statics.s_playerState = PlayerState::kStand;
        CObject::statics.s_itemSequence = -1;
        CObject::statics.s_heldObject = nullptr;
        Game::stateStatics.s_playMode = PlayMode::kTopView;
        mapSize(4000, 4000);
        m_player = object(1, ObjectType::kPlayer);
        Game::camera.s_cameraTarget = m_player;
    }
    // A one-layer map of w x h pixels (whole cells of 32), its columns one shared column of cells.
    static void mapSize(int32_t w, int32_t h) {
        ObjectArray* layers = om()->newObjectArray(kClass_ObjectArray, 1);
        Game::levelView.s_mapLayers = layers;
        ObjectArray* columns = om()->newObjectArray(kClass_ShortArray, w / 32);
        layers->elements()[0] = columns;
        ShortArray* cells = om()->newShortArray(h / 32);
        for (int32_t x = 0; x < columns->length; ++x) columns->elements()[x] = cells;
        Game::overlayStatics.currentRoom = nullptr;
        ASSERT_EQ(Game::getMapWidthPixels(), w);
        ASSERT_EQ(Game::getMapHeightPixels(), h);
    }
    void frameTime(int32_t ms) { Game::stateStatics.s_frameTime = ms; }
    void targetAt(int32_t x, int32_t y) {
        m_player->m_sprite->x = x * kPx;
        m_player->m_sprite->y = y * kPx;
    }
    // The tracking position (and camera) centred on the target.
    void followCentred() {
        Game::camera.s_followX = m_player->m_sprite->x - 400 * kPx;
        Game::camera.s_followY = m_player->m_sprite->y - 240 * kPx;
        GameMath::mathStatics.s_cameraX = Game::camera.s_followX;
        GameMath::mathStatics.s_cameraY = Game::camera.s_followY;
    }
    // A held object that looks in `side` (0 up, 1 down, 2 left, 3 right).
    void lookTo(int32_t side) { CObject::statics.s_heldObject = object(2, ObjectType::kActor, {{7, side}}); }
    static int32_t camX() { return GameMath::mathStatics.s_cameraX; }
    static int32_t camY() { return GameMath::mathStatics.s_cameraY; }

    CObject* m_player = nullptr;
};

TEST_F(CameraTest, TheLookAheadLeadsTheViewUpToItsLimits) {
    const struct {
        int32_t side, ms;
        int32_t lookX, lookY;
    } cases[] = {
        {2, 1000, 0x1E0000, 0},       // 219 px/s for a second: capped at 120 px
        {2, 500, 1794048, 0},         // 109.5 px
        {3, 1000, -0x1E0000, 0},      // right leads the other way
        {0, 1000, 0, 0x120000},       // 131 px/s up: capped at 72 px
        {1, 100, 0, -214630},         // 13.1 px down
    };
    for (const auto& c : cases) {
        Game::camera.s_cameraMode = 1;
        Game::camera.s_lookAheadX = Game::camera.s_lookAheadY = 0;
        targetAt(2000, 2000);
        followCentred();
        lookTo(c.side);
        frameTime(c.ms);
        Game::updateCamera();
        EXPECT_EQ(Game::camera.s_cameraMode, 1) << c.side;
        EXPECT_EQ(Game::camera.s_lookAheadX, c.lookX) << c.side << " " << c.ms;
        EXPECT_EQ(Game::camera.s_lookAheadY, c.lookY) << c.side << " " << c.ms;
        EXPECT_EQ(camX(), 1600 * kPx - c.lookX) << c.side;
        EXPECT_EQ(camY(), 1760 * kPx - c.lookY) << c.side;
    }
    // Without a look source the look-ahead eases back at the same speeds.
    CObject::statics.s_heldObject = nullptr;
    Game::camera.s_lookAheadX = 0x1E0000;
    Game::camera.s_lookAheadY = -0x10000;
    frameTime(100);
    Game::updateCamera();
    EXPECT_EQ(Game::camera.s_lookAheadX, 0x1E0000 - 358809);
    EXPECT_EQ(Game::camera.s_lookAheadY, 0);
}

TEST_F(CameraTest, TheCentreFollowIsLimitedBySpeedOrCatchUp) {
    const struct {
        int32_t mode, state, speedX;
        int32_t ms;
        int32_t stepX;
        int32_t speedAfter;
    } cases[] = {
        {3, PlayerState::kStand, 0, 50, 458752, 0},       // the follow speed: 28 px in 50 ms
        {2, PlayerState::kHang, 0, 50, 458752, 0},        // a hanging player is followed at the follow speed too
        {2, PlayerState::kStand, 1000, 50, 50000, 1000},  // the catch-up speed per millisecond
        {2, PlayerState::kStand, 0, 50, 0, 0},            // no catch-up speed: no move
    };
    for (const auto& c : cases) {
        Game::camera.s_cameraMode = c.mode;
        CObject::statics.s_playerState = c.state;
        Game::camera.s_camSpeedX = c.speedX;
        targetAt(2000, 2000);
        followCentred();
        targetAt(2500, 2000);
        frameTime(c.ms);
        const int32_t before = Game::camera.s_followX;
        Game::cameraFollowTarget();
        EXPECT_EQ(Game::camera.s_followX - before, c.stepX) << c.mode << " " << c.state;
        EXPECT_EQ(camX(), Game::camera.s_followX);
        EXPECT_EQ(Game::camera.s_camSpeedX, c.speedAfter);
        EXPECT_EQ(Game::camera.s_camSpeedY, 0) << "an axis within its limit drops its catch-up speed";
    }
    // The catch-up speeds cover the distance in about 200 ms; unforced only while both are 0.
    Game::camera.s_camSpeedX = Game::camera.s_camSpeedY = 0;
    targetAt(2000, 2000);
    followCentred();
    targetAt(2200, 1900);
    Game::updateAutoScroll(false);
    EXPECT_EQ(Game::camera.s_camSpeedX, 200 * kPx / 200);
    EXPECT_EQ(Game::camera.s_camSpeedY, 100 * kPx / 200);
    targetAt(2400, 2000);
    Game::updateAutoScroll(false);
    EXPECT_EQ(Game::camera.s_camSpeedX, 200 * kPx / 200);
    Game::updateAutoScroll(true);
    EXPECT_EQ(Game::camera.s_camSpeedX, 400 * kPx / 200);
}

TEST_F(CameraTest, ATargetAtTheViewCentreIsOnTargetAndStays) {
    targetAt(1234, 987);
    for (int32_t mode : {0, 1, 2, 3, 4, 5}) {
        Game::camera.s_cameraMode = mode;
        followCentred();
        frameTime(50);
        Game::cameraFollowTarget();
        Game::cameraLookAhead();
        EXPECT_EQ(Game::camera.s_followX, (1234 - 400) * kPx) << mode;
        EXPECT_EQ(Game::camera.s_followY, (987 - 240) * kPx) << mode;
        EXPECT_EQ(Game::isCameraOnTarget(), mode >= 1 && mode <= 3) << mode;
    }
    Game::camera.s_cameraMode = 1;
    Game::camera.s_followX += 1;
    EXPECT_FALSE(Game::isCameraOnTarget());
}

TEST_F(CameraTest, TheLookAheadFollowKeepsTheTargetInItsDeadZoneAndLatches) {
    Game::camera.s_cameraMode = 1;
    targetAt(2000, 2000);
    followCentred();
    frameTime(50);
    // 133 px across: a target 100 px right stays in the zone.
    targetAt(2100, 2000);
    Game::cameraLookAhead();
    EXPECT_EQ(Game::camera.s_followX, 1600 * kPx);
    EXPECT_EQ(Game::camera.s_cameraModeStep, 0);
    // 200 px right: the view follows to the zone's edge and latches the direction.
    targetAt(2200, 2000);
    Game::cameraLookAhead();
    EXPECT_EQ(Game::camera.s_followX, 1600 * kPx + 200 * kPx - 0x214000);
    EXPECT_EQ(Game::camera.s_cameraModeStep, 1);
    EXPECT_EQ(Game::camera.s_camLatchedDir, 0x1010);
    // Latched, the view keeps moving right at the follow speed.
    const int32_t before = Game::camera.s_followX;
    Game::cameraLookAhead();
    EXPECT_GE(Game::camera.s_followX, before + 458752);
    // Turning the other way past the zone releases the latch.
    targetAt((Game::camera.s_followX >> 14) + 400 - 200, 2000);
    Game::cameraLookAhead();
    EXPECT_EQ(Game::camera.s_cameraModeStep, 0);
    EXPECT_EQ(Game::camera.s_camLatchedDir, 0);
    // Side view: the vertical axis sits on the target.
    Game::stateStatics.s_playMode = PlayMode::kSideView;
    targetAt(2000, 3000);
    Game::cameraLookAhead();
    EXPECT_EQ(Game::camera.s_followY, (3000 - 240) * kPx);
}

TEST_F(CameraTest, ClimbingSidewaysHoldsTheViewVerticallyByTheFacingNotTheInput) {
    // The climb holds the vertical follow while the player faces left or right; the requested
    // direction (which may differ, or be a diagonal) plays no part.
    const struct {
        int32_t facing, requested;
        bool follows;
    } cases[] = {
        {kDirLeft, kDirUp, false},
        {kDirRight, kDirDown, false},
        {kDirUp, kDirLeft, true},
        {kDirDown, kDirRight, true},
    };
    for (const auto& c : cases) {
        Game::camera = CameraStatics{};
        Game::camera.s_pendingLookObject = -1;
        Game::camera.s_cameraMode = 1;
        Game::camera.s_cameraTarget = m_player;
        CObject::statics.s_playerState = PlayerState::kClimb;
        CObject::statics.s_inputDirection = c.facing;
        CObject::statics.s_moveDirection = c.requested;
        targetAt(2000, 2000);
        followCentred();
        frameTime(50);
        targetAt(2000, 2200);  // 200 px down: past the 80 px dead zone
        Game::cameraLookAhead();
        EXPECT_EQ(Game::camera.s_followY, c.follows ? 1760 * kPx + 200 * kPx - 0x140000 : 1760 * kPx)
            << "facing " << c.facing << ", requested " << c.requested;
    }
}

TEST_F(CameraTest, TransitionsEndInTheirModes) {
    // Mode 5 heads for a point and ends holding the reached position; a transition without time
    // left snaps.
    Game::camera.s_cameraMode = 5;
    Game::camera.s_cameraPointX = 1000;
    Game::camera.s_cameraPointY = 800;
    Game::camera.s_transitionTime = 0;
    Game::camera.s_cameraTargetMode = 0;
    frameTime(50);
    Game::updateCamera();
    EXPECT_EQ(Game::camera.s_cameraMode, 4);
    EXPECT_EQ(camX(), 600 * kPx);
    EXPECT_EQ(camY(), 560 * kPx);
    EXPECT_EQ(Game::camera.s_savedCameraX, 600 * kPx);
    EXPECT_EQ(Game::camera.s_savedCameraY, 560 * kPx);

    // Mode 0 glides to the target over 300 ms in three frames, then follows (mode 1).
    GameMath::mathStatics.s_cameraX = 100 * kPx;
    GameMath::mathStatics.s_cameraY = 100 * kPx;
    Game::camera.s_lookAheadX = Game::camera.s_lookAheadY = 0;
    Game::camera.s_cameraMode = 0;
    Game::camera.s_transitionTime = 0;
    Game::camera.s_cameraTargetMode = 300;
    targetAt(1000, 640);  // the view's base: (600, 400)
    Game::camera.s_transitionX = 600;
    Game::camera.s_transitionY = 400;
    frameTime(100);
    const int32_t expectedX[] = {266, 433, 600};
    for (int32_t frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(Game::camera.s_cameraMode, 0) << frame;
        Game::updateCamera();
        EXPECT_NEAR(camX() >> 14, expectedX[frame], 1) << frame;
    }
    EXPECT_EQ(Game::camera.s_cameraMode, 1);
    EXPECT_EQ(Game::camera.s_cameraModeStep, 0);
    EXPECT_EQ(camX(), 600 * kPx);
    EXPECT_EQ(camY(), 400 * kPx);
}

// A smooth move asked for by the play screen runs as the camera's transition: it lasts its time.
TEST_F(CameraTest, AMoveToAnObjectGlidesForItsWholeTime) {
    GameMath::mathStatics.s_cameraX = 100 * kPx;
    GameMath::mathStatics.s_cameraY = 100 * kPx;
    Game::camera.s_cameraMode = 1;
    Game::camera.s_transitionTime = 500;  // an earlier transition, long over
    Game::camera.s_cameraTargetMode = 0;
    targetAt(1000, 640);  // the view's base: (600, 400)
    Game::moveCameraTo(m_player, 300);
    frameTime(100);
    const int32_t expectedX[] = {266, 433};
    for (int32_t frame = 0; frame < 2; ++frame) {
        Game::updateCamera();
        EXPECT_EQ(Game::camera.s_cameraMode, 0) << "still gliding after " << (frame + 1) * 100 << " ms";
        EXPECT_NEAR(camX() >> 14, expectedX[frame], 1) << "a third of the way each 100 ms";
    }
    Game::updateCamera();
    EXPECT_EQ(Game::camera.s_cameraMode, 1) << "over after 300 ms: following";
    EXPECT_EQ(camX(), 600 * kPx);
}

TEST_F(CameraTest, ALockedCameraNeverChangesMode) {
    Game::camera.s_cameraMode = 99;
    Game::camera.s_savedCameraX = 300 * kPx;
    Game::camera.s_savedCameraY = 200 * kPx;
    GameMath::mathStatics.s_cameraX = 50 * kPx;
    lookTo(2);  // a look source would enter mode 2
    CObject::statics.s_playerState = PlayerState::kHang;
    frameTime(50);
    Game::updateCamera();
    EXPECT_EQ(Game::camera.s_cameraMode, 99);
    EXPECT_EQ(camX(), 50 * kPx) << "without the shake bit nothing moves";
    Game::camera.s_cameraFlags = 1;
    GameMath::mathStatics.s_randomSeed = 7;
    Game::updateCamera();
    EXPECT_EQ(Game::camera.s_cameraMode, 99);
    EXPECT_NEAR(camX() >> 14, 300, 8);
    EXPECT_NEAR(camY() >> 14, 200, 8);
    EXPECT_TRUE(camX() != 300 * kPx || camY() != 200 * kPx) << "shaken";
}

TEST_F(CameraTest, TheClampKeepsTheViewOnTheMapUnlessTheMapIsSmaller) {
    const struct {
        int32_t mapW, mapH, x, y;
        int32_t clampedX, clampedY;
    } cases[] = {
        {4000, 4000, -50, -1, 0, 0},
        {4000, 4000, 3500, 3800, 3200, 3520},
        {704, 4000, 50, 10, -96, 10},   // the lower bound first: a narrow map leaves it negative
        {704, 416, -30, -30, -96, -64},
    };
    for (const auto& c : cases) {
        mapSize(c.mapW, c.mapH);
        GameMath::mathStatics.s_cameraX = c.x * kPx;
        GameMath::mathStatics.s_cameraY = c.y * kPx;
        Game::clampCamera();
        EXPECT_EQ(camX(), c.clampedX * kPx) << c.mapW << " " << c.x;
        EXPECT_EQ(camY(), c.clampedY * kPx) << c.mapH << " " << c.y;
    }
}

TEST_F(CameraTest, TheShakeStaysInsideALargeMapAndRepeatsFromItsSeed) {
    mapSize(1600, 960);
    auto run = [] {
        GameMath::mathStatics.s_randomSeed = 12345;
        std::vector<int32_t> positions;
        const int32_t starts[][2] = {{0, 0}, {800, 480}, {400, 240}};
        for (const auto& s : starts) {
            for (int32_t k = 0; k < 200; ++k) {
                GameMath::mathStatics.s_cameraX = s[0] * kPx;
                GameMath::mathStatics.s_cameraY = s[1] * kPx;
                Game::shakeCamera();
                EXPECT_GE(camX(), 0);
                EXPECT_GE(camY(), 0);
                EXPECT_LE(camX(), 800 * kPx);
                EXPECT_LE(camY(), 480 * kPx);
                EXPECT_LE(std::abs((camX() >> 14) - s[0]), 8);
                positions.push_back(camX());
                positions.push_back(camY());
            }
        }
        return positions;
    };
    const std::vector<int32_t> first = run();
    EXPECT_EQ(run(), first);
    // In the middle a jolt reaches both ends of -8..7.
    const auto [lo, hi] = std::minmax_element(first.begin() + 800, first.end());
    EXPECT_EQ(*lo >> 14, 240 - 8);
    EXPECT_EQ(*hi >> 14, 400 + 7);
}

TEST_F(CameraTest, CameraZonesAreHalfOpen) {
    EXPECT_FALSE(Game::findCameraZoneAt(10, 20)) << "no table";
    Game::objectActions.s_cameraZones = om()->newShortArray(0);
    EXPECT_FALSE(Game::findCameraZoneAt(10, 20)) << "an empty table";
    ShortArray* zones = om()->newShortArray(8);
    const int16_t values[] = {10, 20, 30, 40, 100, 100, 5, 5};
    std::copy(std::begin(values), std::end(values), zones->elements());
    Game::objectActions.s_cameraZones = zones;
    const struct {
        int32_t x, y;
        bool inside;
    } cases[] = {{10, 20, true}, {39, 59, true}, {40, 20, false}, {10, 60, false}, {9, 30, false},
                 {104, 104, true}, {105, 100, false}, {50, 70, false}};
    for (const auto& c : cases) EXPECT_EQ(Game::findCameraZoneAt(c.x, c.y), c.inside) << c.x << "," << c.y;
}

}  // namespace
