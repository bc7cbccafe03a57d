#include <gtest/gtest.h>

#include <climits>

#include <vector>

#include "framework/core/directions.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/object_action_statics.h"
#include "game/world/camera_statics.h"
#include "game/world/level_data_statics.h"
#include "tests/game/actors/player_fixture.h"

namespace mrc::test {
namespace {

class PlayerSupportTest : public PlayerTest {};

TEST_F(PlayerSupportTest, SelectingAnItemMovesTheRing) {
    Game::objects.s_playerFlags = (1 << 0) | (1 << 2) | (1 << 3);
    Game::objects.s_currentItem = 2;
    Game::selectItem(player, 3, -1, true);
    EXPECT_EQ(Game::objects.s_previousItem, 2);
    EXPECT_EQ(Game::objects.s_currentItem, 3);
    EXPECT_EQ(Game::objects.s_nextItem, 0);
    EXPECT_EQ(player->param(2), 0) << "item 3's animation set";
    // The second animation set; re-selecting the same item takes the ring's previous one.
    Game::objects.s_playerFlags |= CObject::kAbilityA;
    Game::selectItem(player, 3, -1, true);
    EXPECT_EQ(Game::objects.s_previousItem, 2);
    EXPECT_EQ(player->param(2), 4);
    // Item 4 while an interaction is held keeps its holding set.
    Game::operations.s_interactionPending[1] = true;
    Game::selectItem(player, 4, -1, true);
    EXPECT_EQ(player->param(2), 7);
}

TEST_F(PlayerSupportTest, GivingUpItemsKeepsANeighbourAndTheLastLeavesBareHands) {
    Game::objects.s_playerFlags = (1 << 1) | (1 << 2);
    Game::selectItem(player, 1, -1, true);
    cs().s_playerState = PlayerState::kWalk;
    Game::removeSelectableItem(1);
    EXPECT_EQ(Game::objects.s_currentItem, 2) << "the remaining neighbour";
    EXPECT_EQ(cs().s_playerState, PlayerState::kWalk);
    Game::removeSelectableItem(2);
    EXPECT_EQ(Game::objects.s_playerFlags, 1 << 5);
    EXPECT_EQ(Game::objects.s_currentItem, 5);
    EXPECT_EQ(Game::objects.s_nextItem, -1);
    EXPECT_EQ(player->param(2), 0);
    EXPECT_EQ(cs().s_playerState, PlayerState::kStand);
    // Bit 7 is not an item: nothing is re-selected.
    Game::objects.s_playerFlags = (1 << 7) | (1 << 2);
    cs().s_playerState = PlayerState::kWalk;
    Game::removeSelectableItem(7);
    EXPECT_EQ(Game::objects.s_playerFlags, 1 << 2);
    EXPECT_EQ(cs().s_playerState, PlayerState::kWalk);
}

TEST_F(PlayerSupportTest, SnapsOntoAnEdgeOnlyWellAboveTheGround) {
    grid(30, 30);
    cs().s_boxOffsetY = 16;
    player->m_sprite->y = (kY + 10) << 14;  // the probe row: 224 + 10 - 16 - 1 = 217, cell top 192
    for (auto [below, snapped] : {std::pair{95, false}, std::pair{96, true}}) {
        cs().s_playerState = PlayerState::kStand;
        player->m_sprite->x = kX << 14;
        player->m_sprite->y = (kY + 10) << 14;
        ps().s_groundY = 192 + below;
        EXPECT_EQ(Game::trySnapPlayerToTile(player, false), snapped) << below;
        EXPECT_EQ(cs().s_playerState, snapped ? PlayerState::kHang : PlayerState::kStand) << below;
        EXPECT_EQ(player->m_sprite->y, (snapped ? 192 : kY + 10) << 14) << below;
        EXPECT_EQ(ps().s_traversePos, 50 << 14);
    }
}

TEST_F(PlayerSupportTest, TryMoveFallsToFreeRoomAndStopsAtTheGridBottom) {
    // The box (8, 16 offsets, 16 x 16) spans columns 1 and 2; it counts as free where the row below
    // its bottom is not blocked. Rows 0 to rows - 1 of those columns are blocked.
    const auto blockRows = [](int32_t rows) {
        grid(10, 10);
        for (int32_t column : {1, 2})
            for (int32_t row = 0; row < rows; ++row)
                static_cast<ShortArray*>(Game::grids.s_levelGrid->elements()[column])->elements()[row] = 0x0002;
    };
    blockRows(0);
    CObject* o = object(3, ObjectType::kActor, {}, 50, 70, 45);
    o->tryMove(8, 16, 16, 16, 2);
    EXPECT_EQ(o->m_sprite->x, 70 << 14) << "a free box only snaps to its row";
    EXPECT_EQ(o->m_sprite->y, 32 << 14);
    blockRows(3);
    o->m_sprite->y = 45 << 14;
    o->tryMove(8, 16, 16, 16, 2);
    EXPECT_EQ(o->m_sprite->y, 96 << 14) << "down a cell at a time: 45, 77, 109, snapped";
    // Never free (cells past the grid read blocked): it stops once the box's top is past the
    // grid's 10 rows (320 px): at 365, snapped to 352.
    blockRows(10);
    o->m_sprite->y = 45 << 14;
    o->tryMove(8, 16, 16, 16, 2);
    EXPECT_EQ(o->m_sprite->y >> 14, 352);
}

// A damaged record never makes the descent run on: from far outside the map, with a box thousands
// of cells tall, it goes down a cell at a time for at most the map's rows, its position never
// wrapping round (it ran for ever); a start a cell under the largest position stays.
TEST_F(PlayerSupportTest, TryMoveGoesDownAtMostTheMapsRowsWhateverTheStartAndTheBox) {
    grid(10, 10);
    const int32_t tall = 0x7FFF << 5;
    CObject* o = object(3, ObjectType::kActor, {}, 50, -30000, -30000);
    o->tryMove(16, tall, 32, tall, 2);
    EXPECT_EQ(o->m_sprite->x >> 14, -30000);
    EXPECT_GE(o->m_sprite->y >> 14, -30000 - 32);
    EXPECT_LE(o->m_sprite->y >> 14, -30000 + 10 * 32);
    o->m_sprite->y = INT32_MAX - (31 << 14);
    o->tryMove(16, tall, 32, tall, 2);
    EXPECT_GT(o->m_sprite->y, 0) << "no wrap past the largest position";
}

TEST_F(PlayerSupportTest, TheAttackSequenceStartsAtItsFirstStep) {
    // Item 0, attack kind 1: steps 0 and 1 absent, step 2 timed.
    ObjectArray* records = rows({nullptr, shorts({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1, 2})});
    Game::levelData.s_attackRecords = rows({records});
    Game::objects.s_currentItem = 0;
    cs().s_itemSequence = 1;
    cs().s_actionPhase = 1;
    CObject::resetSequence();
    EXPECT_EQ(cs().s_playerStateParam, 2);
    EXPECT_EQ(cs().s_actionPhase, 0);
    EXPECT_EQ(ps().s_sequenceTimer, -1) << "only a timed first step starts the timer";
    records->elements()[1] = shorts({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1});
    CObject::resetSequence();
    EXPECT_EQ(cs().s_playerStateParam, 0);
    EXPECT_TRUE(Game::isTimerSet(ps().s_sequenceTimer));
}

TEST_F(PlayerSupportTest, SettlingOnTheGroundGlidesTheCameraToThePlayerAndEndsTheShake) {
    for (const int32_t mode : {1, 99}) {
        CameraStatics& c = Game::camera;
        c = CameraStatics{};
        c.s_cameraMode = mode;
        c.s_cameraFlags = 1;
        c.s_cameraShakeX = 3 << 14;
        GameMath::mathStatics.s_cameraX = 70 << 14;
        GameMath::mathStatics.s_cameraY = 20 << 14;
        cs().s_playerState = PlayerState::kHang;
        cs().s_playerStateParam = 0;
        cs().s_boxHeight = 40;
        player->m_sprite->y = kY << 14;
        Game::settlePlayerOnGround(player);
        EXPECT_EQ(cs().s_playerState, PlayerState::kAirborne);
        EXPECT_EQ(ps().s_groundY, kY + 40);
        EXPECT_EQ(c.s_cameraTarget, player);
        EXPECT_EQ(c.s_cameraTargetMode, 300) << "the move's length";
        EXPECT_EQ(c.s_transitionTime, 0);
        EXPECT_EQ(c.s_transitionX, (player->m_sprite->x >> 14) - Game::kScreenWidth / 2) << "toward the view on the player";
        EXPECT_EQ(c.s_transitionY, (player->m_sprite->y >> 14) - Game::kScreenHeight / 2);
        if (mode == 99) {
            EXPECT_EQ(c.s_cameraMode, 99) << "a locked camera keeps its mode and its shake";
            EXPECT_EQ(c.s_cameraFlags, 1);
            EXPECT_EQ(c.s_cameraShakeX, 3 << 14);
        } else {
            EXPECT_EQ(c.s_cameraMode, 0);
            EXPECT_EQ(c.s_cameraFlags, 0);
            EXPECT_EQ(c.s_cameraShakeX, 0);
        }
    }
}

// One message area (0, 0, 400 x 300; condition 1, index 0) and one zone where no pan applies
// (300, 0, 200 x 100), overlapping the area's right part.
class CameraZoneTest : public PlayerSupportTest {
protected:
    void SetUp() override {
        PlayerSupportTest::SetUp();
        Game::camera = CameraStatics{};
        Game::camera.s_cameraMode = 1;
        Game::camera.s_cameraTarget = player;
        Game::levelData.s_messages = shorts({0, 0, 400, 300, 1, 0});
        Game::levelData.s_cameraArea = nullptr;
        Game::levelData.s_cameraAreaActive = 0;
        Game::objectActions.s_cameraZones = shorts({300, 0, 200, 100});
        cs().s_boxHeight = 40;
    }
    void at(int32_t x, int32_t y) {
        player->m_sprite->x = x << 14;
        player->m_sprite->y = y << 14;
    }
    static int32_t active() { return Game::levelData.s_cameraAreaActive; }
    static std::vector<int32_t> area() {
        ShortArray* a = Game::levelData.s_cameraArea;
        return isNull(a) ? std::vector<int32_t>{} : std::vector<int32_t>(a->elements(), a->elements() + a->length);
    }
};

TEST_F(CameraZoneTest, AnAreaPansUntilThePlayerReachesAZone) {
    const struct {
        int32_t x, y;
        bool active;  // after the update
    } walk[] = {
        {350, 50, false},  // inside the area, but inside the zone too: no pan
        {450, 200, false}, // outside both
        {100, 100, true},  // the area alone: the pan starts
        {399, 299, true},  // still in the area
        {450, 200, true},  // outside the area: the pan holds until a zone
        {300, 99, false},  // the zone's corner ends it
        {299, 99, true},   // left of the zone, in the area: again
    };
    for (const auto& w : walk) {
        at(w.x, w.y);
        Game::updatePlayerCameraZone(player);
        EXPECT_EQ(active() != 0, w.active) << w.x << "," << w.y;
    }
    EXPECT_EQ(area(), (std::vector<int32_t>{0, 0, 400, 300, 1, 0}));
    // Each start and end of a pan glides the camera over a second.
    EXPECT_EQ(Game::camera.s_cameraMode, 0);
    EXPECT_EQ(Game::camera.s_cameraTargetMode, 1000);
    EXPECT_EQ(cs().s_playerState, PlayerState::kStand);
}

TEST_F(CameraZoneTest, AScriptWithdrawsAndRestoresTheAreasCondition) {
    at(100, 100);
    Game::updatePlayerCameraZone(player);
    ASSERT_EQ(active(), 1);
    Game::scriptSetCameraZoneValue(0, 0);
    EXPECT_EQ(Game::levelData.s_messages->elements()[4], 0);
    EXPECT_EQ(active(), 0) << "the condition no longer holds: the pan ends";
    Game::updatePlayerCameraZone(player);
    EXPECT_EQ(active(), 0) << "an area whose condition is not 1 asks for no pan";
    Game::scriptSetCameraZoneValue(0, 1);
    EXPECT_EQ(active(), 1) << "re-applied at once";
    Game::scriptSetCameraZoneValue(1, 0);  // no such area
    Game::scriptSetCameraZoneValue(-1, 0);
    EXPECT_EQ(active(), 1);
    EXPECT_EQ(Game::levelData.s_messages->elements()[4], 1);
}

TEST_F(CameraZoneTest, APlayerFallenBelowTheActiveAreaDies) {
    at(100, 100);
    Game::updatePlayerCameraZone(player);
    ASSERT_EQ(active(), 1);
    at(100, 340);  // the area's bottom (300) plus the box height (40): still alive
    Game::updatePlayerCameraZone(player);
    EXPECT_EQ(cs().s_playerState, PlayerState::kStand);
    at(100, 341);
    Game::updatePlayerCameraZone(player);
    EXPECT_EQ(cs().s_playerState, PlayerState::kDying);
    // Another target than the player never dies of it.
    cs().s_playerState = PlayerState::kStand;
    CObject* other = object(9, ObjectType::kActor, {}, 50, 100, 500);
    Game::updatePlayerCameraZone(other);
    EXPECT_EQ(cs().s_playerState, PlayerState::kStand);
}

// A control mode turns the player toward the vehicle's side (mode 4) or away from it (the other
// modes) as a turn does: the walk starts afresh where the player stands (step index 0, the anchor
// on the player). A partner that is no vehicle (interaction kind 1) leaves the facing alone.
TEST_F(PlayerSupportTest, AControlModeTurnsThePlayerAsATurnDoes) {
    const struct {
        int32_t side, mode, kind, facing;
    } cases[] = {{1, 4, 0, kDirLeft},
                 {1, 2, 0, kDirRight},
                 {0, 4, 0, kDirRight},
                 {0, 5, 0, kDirLeft},
                 {1, 4, 1, kDirDown}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << ", mode " << c.mode << ", kind " << c.kind);
        Game::objects.s_templates = list({object(51, ObjectType::kAnimatedPart, {{8, c.side}}, 50, kX + 64, kY)});
        cs().s_interactionKind = c.kind;
        cs().s_interactionTarget = 0;
        cs().s_inputDirection = cs().s_moveDirection = kDirDown;
        cs().s_stepIndex = 2;
        cs().s_anchorX = cs().s_anchorY = 0;
        Game::setControlMode(c.mode);
        EXPECT_EQ(cs().s_interactionMode, c.mode);
        EXPECT_EQ(cs().s_inputDirection, c.facing);
        EXPECT_EQ(cs().s_moveDirection, c.facing);
        const bool turned = c.kind == 0;
        EXPECT_EQ(cs().s_stepIndex, turned ? 0 : 2);
        EXPECT_EQ(std::vector<int32_t>({cs().s_anchorX, cs().s_anchorY}),
                  turned ? std::vector<int32_t>({kX << 14, kY << 14}) : std::vector<int32_t>({0, 0}));
    }
}

TEST_F(PlayerSupportTest, APushedVehicleAlignsItsPartOnArrivalAndWhenLetGo) {
    Game::tables.s_rangeEntries = rows({shorts({40, 0, 1}), shorts({100, 0, -1})});
    CObject* cart = object(3, ObjectType::kDoor, {}, 50, 90, 0);
    Game::objects.s_type15Objects = list({cart});
    CObject* handle = object(5, ObjectType::kMeter, {}, 50, 0, 0);
    Game::objects.s_attachedObjects = list({handle});
    // Side 1: pushing is the left key; 10 px in 1000 ms, 1 px a 100-ms frame.
    CObject* vehicle = object(4, ObjectType::kBoss,
                              {{8, 1}, {CObject::PARAM_MODE, 0}, {CObject::PARAM_FLAGS, 0}, {12, 1000}, {13, 1000},
                               {CObject::PARAM_FACING, 10}, {CObject::PARAM_ATTACHED, 0}},
                              50, 60, 30);
    cs().s_interactionMode = 4;
    GameInput::inputStatics.s_keysHeld = kDirLeft;
    vehicle->updateControlledMode();
    EXPECT_EQ(cart->m_sprite->x, 91 << 14);
    EXPECT_EQ(cs().s_stepSpeed, (10 << 14) / 1000 * 1000) << "the player keeps pace with the cart";
    EXPECT_EQ(handle->m_sprite->x, 0) << "no alignment on the way";
    // On the way the cart shows the frame of its place from the vehicle's point (40) to the base's
    // (100): 52 of 60 pixels.
    formats::SpriteData frames;
    frames.modules.push_back({formats::ModuleKind::Image, 1, 1, 0, 0, 0, {0}, {}});
    frames.animations.emplace_back();
    for (int32_t f = 0; f < 10; ++f) {
        frames.frames.push_back({{{0, 0, 0, 0}}, {}, {}});
        frames.animations[0].push_back({f, 1, 0, 0, 0});
    }
    frames.palettes = {{0xFF00FF00u}};
    cart->m_sprite->setSprite(newSprite(frames));
    cart->m_sprite->setAnim(0);
    vehicle->updateControlledMode();
    EXPECT_EQ(cart->m_sprite->x, 92 << 14);
    EXPECT_EQ(cart->m_sprite->aframe, cart->m_sprite->sprite->getAnimFrame(0, 100 * 52 / 60));
    EXPECT_GT(cart->m_sprite->aframe, 0);
    cart->m_sprite->x = 99 << 14;
    vehicle->updateControlledMode();
    EXPECT_EQ(cart->m_sprite->x, 100 << 14);
    EXPECT_EQ(cs().s_stepSpeed, 0) << "arrived";
    EXPECT_EQ(handle->m_sprite->x, 60 << 14) << "the handle aligned on the vehicle";
    EXPECT_EQ(handle->m_sprite->y, 30 << 14);
    // Letting go: mode 5, aligned again, sound 10.
    handle->m_sprite->x = 0;
    cs().s_stepSpeed = 5;
    GameInput::inputStatics.s_keysHeld = 0;
    vehicle->updateControlledMode();
    EXPECT_EQ(cs().s_interactionMode, 5);
    EXPECT_EQ(handle->m_sprite->x, 60 << 14);
    EXPECT_EQ(cs().s_stepSpeed, 0);
    EXPECT_EQ(g_sounds, std::vector<int32_t>{10});
}

TEST_F(PlayerSupportTest, APushedVehicleWithoutADurationGivesNoSpeed) {
    CObject* vehicle = object(4, ObjectType::kBoss, {{8, 1}, {12, 0}, {13, 0}, {16, 64}}, 50, 0, 0);
    cs().s_interactionMode = 4;
    GameInput::inputStatics.s_keysHeld = kDirLeft;
    cs().s_stepSpeed = 99;
    vehicle->updateControlledMode();
    EXPECT_EQ(cs().s_stepSpeed, 0);
    // Letting go: the pull back, and sound 10.
    GameInput::inputStatics.s_keysHeld = 0;
    vehicle->updateControlledMode();
    EXPECT_EQ(cs().s_interactionMode, 5);
    EXPECT_EQ(g_sounds, std::vector<int32_t>{10});
}

}  // namespace
}  // namespace mrc::test
