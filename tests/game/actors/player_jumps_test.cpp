#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/directions.h"
#include "framework/core/game_input.h"
#include "framework/sprite/sprite_instance.h"
#include "game/world/map_movement_statics.h"
#include "tests/game/actors/player_fixture.h"
#include "tests/game/cell_grid_fixture.h"

namespace mrc::test {
namespace {

// The player's box: 32 x 32 pixels standing on its anchor (left = x - 16, bottom = y); box tests
// sample its left edge and 31 px on.
class PlayerJumpsTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        cs().s_boxOffsetX = 16;
        cs().s_boxOffsetY = 32;
        cs().s_boxWidth = 32;
        cs().s_boxHeight = 32;
        cs().s_state25Blocked = 0;
        Game::stateStatics.s_playMode = PlayMode::kSideView;
        Game::objects.s_playerFlags = 0x2000;  // anchors in use
        keys(0, 0);
    }

    // 40 x 12 cells, '2' (0x0002) the floor row 7: the player at (320, 224) stands on it.
    static void level(std::vector<std::string> rows = {}) {
        if (rows.empty()) {
            rows.assign(12, std::string(40, '.'));
            rows[7] = std::string(40, '2');
        }
        CellGridTest::useLevel(rows);
        Game::grids.s_currentGrid = Game::grids.s_levelGrid;
    }
    static void setCell(int32_t column, int32_t row, int32_t value) {
        auto* cells = static_cast<ShortArray*>(Game::grids.s_levelGrid->elements()[column]);
        cells->elements()[row] = static_cast<int16_t>(value);
    }
    static void keys(int32_t held, int32_t pressed) {
        GameInput::inputStatics.s_keysHeld = held;
        GameInput::inputStatics.s_keysPressed = pressed;
    }
    void place(int32_t x, int32_t y) {
        player->m_sprite->x = x << 14;
        player->m_sprite->y = y << 14;
    }
    void endAnimation() { player->m_sprite->ended = 1; }
    // A one-cell block (footprint template 0) on the floor at pixel (blockX, 192), its mark in the
    // grid, held by the player standing against it and facing it: against its left (at 320, the
    // box 288-319) facing right, or against its right facing left.
    CObject* holdABlock(int32_t blockX = 320, int32_t facing = kDirRight) {
        CObject::statics.s_layerMaps = om()->newObjectArray(kClass_ObjectArray, 1);
        CObject::statics.s_layerMaps->elements()[0] = CellGridTest::grid({"."});
        cs().s_playerCollisionMask = 0x69A;
        CObject* block = object(7, ObjectType::kPushBlock, {{2, 1}, {3, 1}, {9, 1}, {10, 1}}, 50, blockX, 192);
        Game::selectTarget(block, 0);
        place(facing == kDirRight ? blockX - 16 : blockX + 48, 224);
        cs().s_playerState = PlayerState::kStand;
        cs().s_inputDirection = facing;
        Game::grabBlock(block, player);
        cs().s_playerStateParam = 3;
        return block;
    }
    // The key pressed for a frame: whether a move of the held block starts.
    bool startMove(int32_t key) {
        keys(key, key);
        endAnimation();
        Game::updatePlayerMovement(player);
        keys(0, 0);
        return sub() != 3;
    }
    // Frames until the move ends, or the grab.
    void finishMove() {
        for (int32_t frame = 0; frame < 40 && state() == PlayerState::kGrab && sub() != 3; ++frame) {
            endAnimation();
            Game::updatePlayerMovement(player);
        }
    }
    // One move of the held block: the key pressed for a frame starts it, frames follow until it ends.
    void moveHeldBlock(int32_t key) {
        ASSERT_TRUE(startMove(key)) << "the move starts";
        finishMove();
        ASSERT_EQ(state(), PlayerState::kGrab);
        ASSERT_EQ(sub(), 3) << "the move ends";
    }
    // A room (a type-50 layer) whose own grid starts at pixel (110, 70), off the world's 32-pixel
    // grid: its cells are x 110 + 32c, y 70 + 32r, 8 x 5 of them. Its floor, row 3 (y 166-197),
    // spans columns 2-3 (x 174-237); the level around it is free. Overlapped, a second room with
    // a free grid stands over it 10 px to the right (cells x 120 + 32c); listed first, it leaves
    // the probes to the first room's grid wherever both stand, while the column snap measures in
    // both. Out of view, the camera stands far off and only the level's room list holds the rooms.
    static constexpr int32_t kRoomFloorY = 166;
    enum class Rooms { kOne, kOverlapped, kOutOfView };
    static void offGridRoom(Rooms which = Rooms::kOne) {
        level(std::vector<std::string>(12, std::string(40, '.')));
        std::vector<std::string> rows(5, std::string(8, '.'));
        rows[3][2] = rows[3][3] = '2';
        const std::vector<std::string> free(5, std::string(8, '.'));
        Game::grids.s_layerGrids = om()->newObjectArray(kClass_ObjectArray, 2);
        Game::grids.s_layerGrids->elements()[0] = CellGridTest::grid(rows);
        Game::grids.s_layerGrids->elements()[1] = CellGridTest::grid(free);
        CObject::statics.s_layerMaps = om()->newObjectArray(kClass_ObjectArray, 2);
        CObject::statics.s_layerMaps->elements()[0] = CellGridTest::grid(free);
        CObject::statics.s_layerMaps->elements()[1] = CellGridTest::grid(free);
        CObject* room = object(2, ObjectType::kTileLayer, {{16, 0}, {19, 0}, {21, 1}}, 50, 110, 70);
        CObject* over = object(3, ObjectType::kTileLayer, {{16, 1}, {19, 1}, {21, 1}}, 50, 120, 70);
        const bool overlapped = which == Rooms::kOverlapped, inView = which != Rooms::kOutOfView;
        ObjectArray* rooms = overlapped ? list({over, room}) : list({room});
        Game::objects.s_layerObjects = rooms;
        Game::flowStatics.s_frameObjects = inView ? rooms : list({});
        Game::flowStatics.s_frameObjectCount = inView ? rooms->length : 0;
        GameMath::mathStatics.s_cameraX = (inView ? 0 : 2000) << 14;
        GameMath::mathStatics.s_cameraY = 0;
    }
    // A move off the room's floor to the right (the player at x 230, the box's right edge 245) and
    // to the left (x 180, the left edge 164), in every arrangement of the rooms, and where the box
    // must end up: the same left edge in each.
    struct RoomMove {
        Rooms rooms;
        int32_t facing, x, boxLeft;
    };
    static std::vector<RoomMove> roomMoves(int32_t rightwardLeft, int32_t leftwardLeft) {
        std::vector<RoomMove> moves;
        for (Rooms r : {Rooms::kOne, Rooms::kOverlapped, Rooms::kOutOfView})
            moves.insert(moves.end(), {{r, kDirRight, 230, rightwardLeft}, {r, kDirLeft, 180, leftwardLeft}});
        return moves;
    }
    // Hanging at the traverse's centre, frames of 100 ms, a direction held: the traverse starts.
    void startTraverse(int32_t direction = kDirRight) {
        Game::stateStatics.s_frameTime = 100;
        cs().s_playerState = PlayerState::kHang;
        cs().s_playerStateParam = 1;
        ps().s_traversePos = 50 << 14;
        keys(direction, 0);
        Game::updateHang(player);
    }
    int32_t sub() const { return cs().s_playerStateParam; }
    int32_t state() const { return cs().s_playerState; }
};

// ---- airborne ----

TEST_F(PlayerJumpsTest, AJumpPassesItsSubStatesAndLandsAtItsStartHeight) {
    level();
    Game::stateStatics.s_frameTime = 33;
    cs().s_arcDistance = 192;
    cs().s_arcHeight = 128;
    Game::setPlayerState(PlayerState::kAirborne, 5, player);
    std::vector<int32_t> seen{sub()};
    int32_t top = kY;
    for (int32_t frame = 0; frame < 200 && state() == PlayerState::kAirborne; ++frame) {
        Game::moveAirborne(player);
        CObject::integrateVelocity();
        endAnimation();
        Game::updateAirborne(player);
        top = std::min(top, player->m_sprite->y >> 14);
        if (state() == PlayerState::kAirborne && sub() != seen.back()) seen.push_back(sub());
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{5, 6, 7, 8, 4}));
    EXPECT_EQ(state(), PlayerState::kStand);
    EXPECT_EQ(player->m_sprite->y, kY << 14) << "back on the floor it left";
    EXPECT_NEAR(kY - top, 128, 8) << "the jump's height";
    EXPECT_GT(player->m_sprite->x >> 14, kX + 100) << "a moving jump";
}

TEST_F(PlayerJumpsTest, NoSubStepMovesMoreThan16PixelsAndAStillPlayerTakesTheBoxTest) {
    level();
    place(kX, 100);  // in the air
    cs().s_playerState = PlayerState::kAirborne;
    Game::stateStatics.s_frameTime = 100;
    cs().s_velocityX = 0;
    cs().s_velocityY = 0;
    ps().s_playerBlocked = true;
    Game::moveAirborne(player);
    EXPECT_FALSE(ps().s_playerBlocked) << "a free box";
    EXPECT_EQ(player->m_sprite->y, 100 << 14);
    // 400 px/s for 100 ms into a wall 20 px to the right: stopped at the wall, not through it.
    setCell(12, 2, 0x0002);
    setCell(12, 3, 0x0002);
    place(340, 120);
    cs().s_velocityX = 400 << 14;
    Game::moveAirborne(player);
    EXPECT_TRUE(ps().s_playerBlocked);
    EXPECT_LE((player->m_sprite->x >> 14) + 16, 384) << "the box's right edge at the wall";
}

TEST_F(PlayerJumpsTest, TheFallAccelerationFollowsTheFrameTime) {
    level();
    place(kX, 100);
    struct Case {
        int64_t frameTime;
        int32_t accel;
    };
    // ((128 x 2000000 / (600 - t)) / (600 - t)) << 14
    for (const Case& c : {Case{33, 796 << 14}, Case{100, 1024 << 14}}) {
        Game::stateStatics.s_frameTime = c.frameTime;
        cs().s_playerState = PlayerState::kAirborne;
        cs().s_playerStateParam = 6;
        cs().s_arcHeight = 128;
        cs().s_velocityY = 0;  // the top of the rise
        Game::updateAirborne(player);
        EXPECT_EQ(sub(), 7) << c.frameTime;
        EXPECT_EQ(cs().s_accelY, c.accel) << c.frameTime;
        EXPECT_EQ(cs().s_velocityY, 0) << c.frameTime;
    }
}

TEST_F(PlayerJumpsTest, TheOppositeKeyTurnsAMovingJumpVertical) {
    level();
    place(kX, 100);
    struct Case {
        int32_t from, to;
    };
    for (const Case& c : {Case{6, 1}, Case{7, 2}, Case{8, 3}}) {
        cs().s_playerState = PlayerState::kAirborne;
        cs().s_playerStateParam = c.from;
        cs().s_inputDirection = cs().s_moveDirection = kDirRight;
        cs().s_velocityX = 1638400;
        cs().s_accelX = 100;
        cs().s_velocityY = -100;  // still rising: no sub-state step
        keys(0x1010, 0);         // the facing's key changes nothing
        Game::updateAirborne(player);
        EXPECT_EQ(sub(), c.from);
        keys(0x0408, 0);
        Game::updateAirborne(player);
        EXPECT_EQ(sub(), c.to) << c.from;
        EXPECT_EQ(cs().s_inputDirection, kDirLeft);
        EXPECT_EQ(cs().s_velocityX, 0);
        EXPECT_EQ(cs().s_accelX, 0);
    }
    // In the vertical jump the keys steer; none stops the drift; a pending script hides the keys.
    keys(0x1010, 0);
    Game::updateAirborne(player);
    EXPECT_EQ(cs().s_inputDirection, kDirRight);
    EXPECT_EQ(cs().s_velocityX, 1638400);
    EXPECT_EQ(cs().s_accelX, 983040);
    ps().s_pendingScript = 3;
    Game::updateAirborne(player);
    EXPECT_EQ(cs().s_velocityX, 0);
    EXPECT_EQ(cs().s_accelX, 0);
}

TEST_F(PlayerJumpsTest, ThePitKillsAndTheSettleHoldWaitsForAFreeBox) {
    level();
    place(kX, 100);
    cs().s_playerState = PlayerState::kAirborne;
    cs().s_playerStateParam = 8;
    cs().s_state25Blocked = 1;  // settled onto a ledge: the box still overlaps it
    setCell(10, 2, 0x0002);
    Game::updateAirborne(player);
    EXPECT_EQ(cs().s_state25Blocked, 1);
    EXPECT_EQ(state(), PlayerState::kAirborne);
    setCell(10, 2, 0x0010);  // a screen-edge cell: ignored by the hold's test
    Game::updateAirborne(player);
    EXPECT_EQ(cs().s_state25Blocked, 0);
    setCell(10, 3, 0x2020);  // the cell at the player's anchor
    Game::updateAirborne(player);
    EXPECT_EQ(state(), PlayerState::kDying);
}

TEST_F(PlayerJumpsTest, TheEdgeSlideNeedsExactlyOneSupportedCorner) {
    struct Case {
        const char* name;
        bool left, right;
        bool slides;
        int32_t facing;
    };
    const Case cases[] = {
        {"none", false, false, false, kDirDown},
        {"left", true, false, true, kDirLeft},
        {"right", false, true, true, kDirRight},
        {"both", true, true, false, kDirDown},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows(12, std::string(40, '.'));
        // The box spans x 304-335: column 9 holds its left corner, column 10 its right.
        if (c.left) rows[7][9] = '2';
        if (c.right) rows[7][10] = '2';
        level(rows);
        place(kX, kY);
        cs().s_playerState = PlayerState::kAirborne;
        cs().s_playerStateParam = 8;
        cs().s_inputDirection = cs().s_moveDirection = kDirDown;
        EXPECT_EQ(Game::tryEdgeSlide(player), c.slides) << c.name;
        EXPECT_EQ(cs().s_inputDirection, c.facing) << c.name;
        EXPECT_EQ(sub(), c.slides ? 9 : 8) << c.name;
    }
    // The edge step itself never slides again.
    EXPECT_FALSE(Game::tryEdgeSlide(player));
}

TEST_F(PlayerJumpsTest, TheEdgeStepFallsOnceTheLeadingEdgeIsOffTheLedge) {
    std::vector<std::string> rows(12, std::string(40, '.'));
    for (int32_t c = 0; c <= 10; ++c) rows[7][static_cast<std::size_t>(c)] = '2';  // the ledge ends at x 352
    level(rows);
    place(kX, kY);
    Game::startStandingJump(player, 2);
    EXPECT_EQ(state(), PlayerState::kAirborne);
    EXPECT_EQ(sub(), 9);
    Game::updateAirborne(player);
    EXPECT_EQ(sub(), 9) << "the leading edge is still on the ledge";
    place(350, kY);  // the right edge at 365, over column 11
    Game::updateAirborne(player);
    EXPECT_EQ(state(), PlayerState::kAirborne);
    EXPECT_EQ(sub(), 3) << "a fall";
    EXPECT_EQ((player->m_sprite->x >> 14) - 16, 352) << "the box wholly in the free column";
}

// Off a room's ledge the box moves into the free column of the room's own grid, which the step
// has just tested; the world's column would leave it over the ledge (224 and 160 here). Where a
// second room overlaps (its columns at 216 and 152 here), the column farthest off the ledge; out
// of view the rooms are the level's.
TEST_F(PlayerJumpsTest, TheEdgeStepSnapsToTheColumnOfTheRoomUnderIt) {
    // Rightward over column 4 (238-269), leftward over column 1 (142-173).
    for (const RoomMove& c : roomMoves(238, 142)) {
        SCOPED_TRACE(testing::Message() << int(c.rooms) << " " << c.facing);
        offGridRoom(c.rooms);
        place(200, kRoomFloorY);
        cs().s_inputDirection = cs().s_moveDirection = c.facing;
        Game::startStandingJump(player, 2);
        ASSERT_EQ(sub(), 9);
        Game::updateAirborne(player);
        EXPECT_EQ(sub(), 9) << "the leading edge is still on the ledge";
        place(c.x, kRoomFloorY);
        Game::updateAirborne(player);
        EXPECT_EQ(state(), PlayerState::kAirborne);
        EXPECT_EQ(sub(), 3) << "a fall";
        EXPECT_EQ((player->m_sprite->x >> 14) - 16, c.boxLeft);
    }
}

// Rising beside a rock edge (0x0200) a cell above the box, the jump catches the edge: the collision
// mask holds the actors' footprint bit (16) whenever the player is clear of them, which must not
// bar the grab; only bit 16 (0x10000), the off-screen mark, does.
TEST_F(PlayerJumpsTest, ARisingJumpCatchesARockEdgeAboveItsBox) {
    for (const int32_t mark : {0, 0x10000}) {
        std::vector<std::string> rows(12, std::string(40, '.'));
        rows[9] = std::string(40, '2');  // the floor far below
        rows[3][10] = 'P';               // the edge: column 10, y 96-127
        level(rows);
        place(320, 180);                 // the box 304-335 x 148-179; its front x 336, a cell up y 116
        cs().s_playerCollisionMask = 0x69A | mark;
        cs().s_inputDirection = kDirRight;
        cs().s_playerState = PlayerState::kAirborne;
        cs().s_playerStateParam = 6;
        Game::playerStatics.s_groundY = -1;
        EXPECT_EQ(CObject::testLedge(player), mark == 0) << mark;
        EXPECT_EQ(state(), mark == 0 ? PlayerState::kHang : PlayerState::kAirborne) << mark;
    }
}

// An edge step onto a ledge that ends at a wall: once the box stands against the wall the step
// lands instead of pushing at the wall in sub-state 9 for ever.
TEST_F(PlayerJumpsTest, AnEdgeStepStoppedByAWallLandsOnTheLedge) {
    std::vector<std::string> rows(12, std::string(40, '.'));
    for (std::size_t c = 0; c < 40; ++c) rows[7][c] = '2';
    rows[6][11] = '2';  // a wall at the feet, right of column 10
    level(rows);
    place(kX, kY);
    cs().s_inputDirection = cs().s_moveDirection = kDirRight;
    Game::startStandingJump(player, 2);
    ASSERT_EQ(sub(), 9);
    Game::updateAirborne(player);
    EXPECT_EQ(sub(), 9) << "the way ahead is open";
    place(336, kY);  // the box 320-351, against column 11
    Game::updateAirborne(player);
    EXPECT_EQ(state(), PlayerState::kAirborne);
    EXPECT_EQ(sub(), 4) << "the landing";
    EXPECT_EQ(cs().s_velocityX, 0);
    EXPECT_EQ(cs().s_velocityY, 0);
}

// ---- the anchor scan ----

TEST_F(PlayerJumpsTest, TheAnchorScanNeverLooksOutsideTheView) {
    level();
    setCell(25, 6, 0x1040);  // x 800-831: just right of the view at camera x 0
    place(700, kY);          // the box's right edge at 716; the window reaches 940
    cs().s_inputDirection = kDirRight;
    cs().s_playerState = PlayerState::kStand;
    EXPECT_FALSE(Game::scanForAnchor(player, kDirRight));
    EXPECT_EQ(state(), PlayerState::kStand);
    GameMath::mathStatics.s_cameraX = 100 << 14;
    Game::objects.s_playerFlags = 0;
    EXPECT_FALSE(Game::scanForAnchor(player, kDirRight)) << "anchors not in use";
    Game::objects.s_playerFlags = 0x2000;
    EXPECT_FALSE(Game::scanForAnchor(player, kDirLeft)) << "behind the player";
    ps().s_traversePos = 5;
    EXPECT_TRUE(Game::scanForAnchor(player, kDirRight));
    EXPECT_EQ(state(), PlayerState::kCentreOnTile);
    EXPECT_EQ(sub(), 0);
    EXPECT_EQ(mm().s_chainTargetX, 816);
    EXPECT_EQ(mm().s_chainTargetY, 208);
    EXPECT_EQ(ps().s_traversePos, 0);
    // The top view wants the anchor bit without 64.
    Game::stateStatics.s_playMode = PlayMode::kTopView;
    EXPECT_FALSE(Game::scanForAnchor(player, kDirRight));
}

// ---- the climb ----

TEST_F(PlayerJumpsTest, AClimbRunsItsSubStatesAndLandsInSideView) {
    level();
    place(kX, kY);
    Game::startClimb(player, kDirRight, 64, 32, true);
    EXPECT_EQ(state(), PlayerState::kClimb);
    EXPECT_EQ(sub(), 0);
    EXPECT_EQ(mm().s_moveExtentX, 64 + 16) << "the box's right edge (336) brought to 352";
    EXPECT_EQ(mm().s_climbStartY, kY);
    EXPECT_EQ(g_sounds, (std::vector<int32_t>{9}));
    endAnimation();
    Game::updateClimb(player);
    EXPECT_EQ(sub(), 2);
    EXPECT_EQ(cs().s_stepSpeed, ((80 << 14) / 700) * 1000);
    Game::updateClimb(player);
    EXPECT_EQ(sub(), 2);
    place(kX + 40, 150);  // up in the climb's arc: nothing supports the box
    mm().s_climbAxisPos = mm().s_climbStartX + (40 << 14);
    Game::updateClimb(player);
    EXPECT_EQ(sub(), 4);
    endAnimation();
    Game::updateClimb(player);
    EXPECT_EQ(sub(), 5);
    place(kX + 80, kY);
    mm().s_climbAxisPos = mm().s_climbStartX + (80 << 14);
    Game::updateClimb(player);
    EXPECT_EQ(sub(), 6) << "supported: the landing";
    endAnimation();
    Game::updateClimb(player);
    EXPECT_EQ(state(), PlayerState::kStand);
}

// A climb ends on a cell edge of the room ahead, in the room's own grid: the box (184-215 x
// 138-169) reaches 238, 174, 198 or 134 (the world's edges would be 224, 160, 192 and 128).
TEST_F(PlayerJumpsTest, AClimbEndsOnACellEdgeOfTheRoomAhead) {
    const struct {
        int32_t direction, extent;
    } cases[] = {{kDirRight, 64 + 22}, {kDirLeft, 64 + 10}, {kDirDown, 64 + 28}, {kDirUp, 64 + 4}};
    for (const auto& c : cases) {
        offGridRoom();
        place(200, 170);
        Game::startClimb(player, c.direction, 64, 32, true);
        EXPECT_EQ(mm().s_moveExtentX, c.extent) << c.direction;
    }
}

// A box already on cell edges (192-223 x 192-223) climbs its extent and no more, every way.
TEST_F(PlayerJumpsTest, AClimbFromACellEdgeKeepsItsExtent) {
    for (const int32_t direction : {kDirRight, kDirLeft, kDirDown, kDirUp}) {
        level();
        place(208, 224);
        Game::startClimb(player, direction, 64, 32, true);
        EXPECT_EQ(mm().s_moveExtentX, 64) << direction;
    }
}

TEST_F(PlayerJumpsTest, TheTopViewFinishTestsTheTargetWithoutTheSoftCells) {
    struct Case {
        int32_t targetCell;
        bool steersDown;
    };
    // 0x20F0 is left out of the target test: a 0x0020 cell does not count, a 0x0002 one does.
    for (const Case& c : {Case{0x0020, false}, Case{0x0002, true}, Case{0, false}}) {
        level();
        Game::stateStatics.s_playMode = PlayMode::kTopView;
        place(kX, 200);
        cs().s_inputDirection = cs().s_moveDirection = kDirRight;
        Game::startClimb(player, kDirRight, 64, 32, false);
        setCell(12, 5, c.targetCell);  // the target box 368-399 x 168-199
        endAnimation();
        Game::updateClimb(player);
        EXPECT_EQ(sub(), 2);
        EXPECT_EQ((cs().s_moveDirection & kDirDown) == kDirDown, c.steersDown) << c.targetCell;
    }
    // At the end with a free target: no way out of the map found, so the landing shows.
    cs().s_moveDirection = kDirRight;
    cs().s_playerStateParam = 5;
    mm().s_climbAxisPos = mm().s_climbStartX + (64 << 14);
    Game::updateClimb(player);
    EXPECT_EQ(state(), PlayerState::kClimb);
    EXPECT_EQ(sub(), 6);
}

// ---- hanging ----

TEST_F(PlayerJumpsTest, TheHangTraversesAt160PixelsASecond) {
    level();
    place(kX, kY);  // the hands on the floor row's edge
    cs().s_playerState = PlayerState::kDrop;
    endAnimation();
    Game::updateHangDrop(player);
    EXPECT_EQ(state(), PlayerState::kHang);
    EXPECT_EQ(sub(), 1);
    EXPECT_EQ(ps().s_traversePos, 50 << 14);
    keys(0x0408, 0);
    Game::updateHang(player);
    EXPECT_EQ(sub(), 7);
    EXPECT_EQ(cs().s_stepSpeed, 2621440);
    EXPECT_EQ(cs().s_inputDirection, kDirLeft);
    keys(0x1010, 0);
    Game::updateHang(player);
    EXPECT_EQ(sub(), 7);
    EXPECT_EQ(cs().s_inputDirection, kDirRight) << "turned";
    keys(0, 0);
    Game::updateHang(player);
    EXPECT_EQ(sub(), 2);
    EXPECT_EQ(cs().s_stepSpeed, 0);
    endAnimation();
    Game::updateHang(player);
    EXPECT_EQ(sub(), 1);
}

TEST_F(PlayerJumpsTest, ThePullUpChoosesByTheView) {
    struct Case {
        int32_t from;
        bool roomAbove;
        int32_t pressed;
        int32_t to;
    };
    const Case cases[] = {
        {1, true, 0x102, 8}, {1, false, 0x102, 3}, {5, true, 0x102, 9},
        {5, false, 0x102, 6}, {1, true, 0x200, 8}, {1, true, 0x80, 1},  // the jump key away from the facing
    };
    for (const Case& c : cases) {
        level();
        place(kX, 100);
        cs().s_playerState = PlayerState::kHang;
        cs().s_playerStateParam = c.from;
        cs().s_inputDirection = kDirRight;
        if (!c.roomAbove) {
            setCell(9, 2, 0x0002);  // the box (and the side box beside x) overlap it
            setCell(10, 2, 0x0002);
        }
        keys(0, c.pressed);
        Game::updateHang(player);
        EXPECT_EQ(sub(), c.to) << c.from << " " << c.roomAbove << " " << c.pressed;
    }
    // In view the pull-up ends standing; out of view it drops back once the view allows.
    level();
    cs().s_playerStateParam = 3;
    keys(0, 0);
    Game::updateHang(player);
    EXPECT_EQ(state(), PlayerState::kAirborne) << "settled onto the ground";
    cs().s_playerState = PlayerState::kHang;
    cs().s_playerStateParam = 8;
    place(kX, 100);
    setCell(10, 2, 0x0002);
    Game::updateHang(player);
    EXPECT_EQ(sub(), 3) << "left the view";
    endAnimation();
    Game::updateHang(player);
    EXPECT_EQ(state(), PlayerState::kStand);
    // In view, the pull-up from under an edge stands where the player's place is, on its top, once
    // its animation has ended.
    level();
    cs().s_playerState = PlayerState::kHang;
    cs().s_playerStateParam = 8;
    place(kX, kY);
    player->m_sprite->ended = 0;
    Game::updateHang(player);
    EXPECT_EQ(sub(), 8) << "pulling up";
    endAnimation();
    Game::updateHang(player);
    EXPECT_EQ(state(), PlayerState::kStand);
    EXPECT_EQ((player->m_sprite->y >> 14), kY);
}

// A side hang holds the edge with its feet at the foot of the edge's cell: pulled up, the player
// stands on the edge's top with a free box, not inside the edge.
TEST_F(PlayerJumpsTest, ASidePullUpStandsOnTheEdgesTop) {
    std::vector<std::string> rows(12, std::string(40, '.'));
    for (std::size_t c = 10; c < 40; ++c) rows[6][c] = '2';  // the edge's cells, x 320 on, y 192-223
    level(rows);
    place(320, 224);
    cs().s_playerState = PlayerState::kHang;
    cs().s_playerStateParam = 6;
    cs().s_inputDirection = kDirRight;
    keys(0, 0);
    endAnimation();
    Game::updateHang(player);
    EXPECT_EQ(state(), PlayerState::kStand);
    EXPECT_EQ(player->m_sprite->x >> 14, 336) << "moved onto the edge by the facing's offset";
    EXPECT_EQ(player->m_sprite->y >> 14, 192) << "standing on its top";
    EXPECT_FALSE(CObject::isBoxBlocked(player));
}

TEST_F(PlayerJumpsTest, LettingGoAwayFromTheTraverseCentreFallsSideways) {
    struct Case {
        int32_t pos;
        int32_t facing;
        int32_t extent;
        int32_t sub;
    };
    for (const Case& c : {Case{80 << 14, kDirRight, 30, 8}, Case{20 << 14, kDirLeft, 30, 8},
                          Case{50 << 14, kDirDown, 0, 3}}) {
        level();
        place(kX, 100);
        cs().s_playerState = PlayerState::kHang;
        cs().s_playerStateParam = 1;
        cs().s_inputDirection = kDirDown;
        ps().s_traversePos = c.pos;
        keys(0, 0x4004);
        Game::updateHang(player);
        EXPECT_EQ(state(), PlayerState::kAirborne);
        EXPECT_EQ(sub(), c.sub);
        EXPECT_EQ(cs().s_inputDirection, c.facing);
        EXPECT_EQ(cs().s_arcDistance, c.extent);
        EXPECT_EQ(cs().s_arcHeight, 128);
    }
}

// The traverse holds its edge (cells 8-11 of row 7, x 256-383): `s_traversePos` follows the
// player, 16 px a frame of 100 ms, and the move stops with the box's leading edge on the edge's
// last cell.
TEST_F(PlayerJumpsTest, TheTraverseFollowsItsEdgeAndStopsAtItsEnd) {
    std::vector<std::string> rows(12, std::string(40, '.'));
    for (std::size_t c = 8; c < 12; ++c) rows[7][c] = '2';
    level(rows);
    place(kX, kY);
    startTraverse();
    ASSERT_EQ(sub(), 7);
    struct Step {
        int32_t x;        // where the frame's move put the player
        int32_t afterX;   // and where the traverse leaves it
        int32_t pos;      // s_traversePos, pixels
        int32_t sub;
    };
    const Step steps[] = {{336, 336, 66, 7}, {352, 352, 82, 7}, {368, 368, 98, 7}, {384, 368, 98, 2}};
    for (const Step& st : steps) {
        place(st.x, kY);
        ps().s_stepMoved = true;
        Game::updateHang(player);
        EXPECT_EQ(player->m_sprite->x >> 14, st.afterX) << st.x;
        EXPECT_EQ(ps().s_traversePos >> 14, st.pos) << st.x;
        EXPECT_EQ(sub(), st.sub) << st.x;
    }
    EXPECT_EQ(cs().s_stepSpeed, 0) << "stopped";
    // Let go there: the fall goes off to the right by the distance travelled.
    cs().s_playerStateParam = 1;
    keys(0, 0x4004);
    Game::updateHang(player);
    EXPECT_EQ(state(), PlayerState::kAirborne);
    EXPECT_EQ(cs().s_inputDirection, kDirRight);
    EXPECT_EQ(cs().s_arcDistance, 48);
}

// The traverse along a room's edge stops with the box's leading edge on the edge's last cell of
// the room's grid (x 206-237 rightward, 174-205 leftward), not of the world's (192-223, 160-191).
// Where a second room overlaps (its cells end at 215 and begin at 184 there), the stop that keeps
// the most edge, where the edge step off it would begin; out of view the rooms are the level's.
TEST_F(PlayerJumpsTest, TheTraverseEndsOnTheLastCellOfTheRoomsEdge) {
    for (const RoomMove& c : roomMoves(206, 174)) {
        SCOPED_TRACE(testing::Message() << int(c.rooms) << " " << c.facing);
        offGridRoom(c.rooms);
        place(200, kRoomFloorY);
        startTraverse(c.facing);
        ASSERT_EQ(sub(), 7);
        place(c.x, kRoomFloorY);
        ps().s_stepMoved = true;
        Game::updateHang(player);
        EXPECT_EQ(sub(), 2);
        EXPECT_EQ((player->m_sprite->x >> 14) - 16, c.boxLeft);
    }
}

// ---- the block ----

TEST_F(PlayerJumpsTest, GrabbingABlockLinesThePlayerUpWithIt) {
    level();
    // A block of 2 x 2 cells at (400, 160).
    CObject* block = object(7, ObjectType::kPushBlock, {{2, 2}, {3, 2}}, 50, 400, 160);
    struct Case {
        int32_t facing;
        int32_t x, y;
        int32_t alignedX, alignedY;
    };
    const Case cases[] = {
        {kDirRight, 300, 300, 300, 224}, {kDirRight, 300, 100, 300, 160},
        {kDirLeft, 500, 200, 500, 200},  {kDirDown, 380, 100, 400, 100},
        {kDirUp, 480, 300, 464, 300},
    };
    for (const Case& c : cases) {
        cs().s_playerState = PlayerState::kStand;
        cs().s_inputDirection = c.facing;
        place(c.x, c.y);
        ps().s_grabEndPending = 3;
        Game::grabBlock(block, player);
        EXPECT_EQ(player->m_sprite->x >> 14, c.alignedX) << c.facing;
        EXPECT_EQ(player->m_sprite->y >> 14, c.alignedY) << c.facing;
        EXPECT_EQ(CObject::statics.s_grabbedBlock, block);
        EXPECT_EQ(ps().s_grabEndPending, 0);
        EXPECT_EQ(state(), PlayerState::kGrab);
        EXPECT_EQ(sub(), 0);
        cs().s_playerStateParam = 3;
        CObject::statics.s_grabbedBlock = nullptr;
    }
}

TEST_F(PlayerJumpsTest, TheGrabHoldsPushesAndLetsGo) {
    level();
    CObject* block = object(7, ObjectType::kPushBlock, {{2, 1}, {3, 1}, {9, 1}, {10, 1}}, 50, 336, 192);
    cs().s_inputDirection = kDirRight;
    Game::grabBlock(block, player);
    ps().s_playerBlocked = false;
    Game::updateBlockGrab(player);
    EXPECT_EQ(sub(), 0) << "still walking up to the block";
    ps().s_playerBlocked = true;
    Game::updateBlockGrab(player);
    EXPECT_EQ(sub(), 1);
    endAnimation();
    Game::updateBlockGrab(player);
    EXPECT_EQ(sub(), 3);
    // Sub-states 4 and 6 start the move at 160 px/s with sound 10.
    for (int32_t start : {4, 6}) {
        g_sounds.clear();
        cs().s_playerStateParam = start;
        endAnimation();
        Game::updateBlockGrab(player);
        EXPECT_EQ(sub(), start + 1);
        EXPECT_EQ(cs().s_stepSpeed, 2621440);
        EXPECT_EQ(g_sounds, (std::vector<int32_t>{10}));
    }
    // A direction across the facing lets go; the letting-go ends the grab.
    cs().s_playerStateParam = 3;
    keys(0x4004, 0);
    Game::updateBlockGrab(player);
    EXPECT_EQ(sub(), 2);
    keys(0, 0);
    endAnimation();
    Game::updateBlockGrab(player);
    EXPECT_EQ(state(), PlayerState::kStand);
    EXPECT_TRUE(isNull(CObject::statics.s_grabbedBlock));
    // Up in side view jumps off the block: a vertical take-off with sound 9.
    Game::grabBlock(block, player);
    cs().s_playerStateParam = 3;
    g_sounds.clear();
    keys(0, 0x102);
    Game::updateBlockGrab(player);
    EXPECT_EQ(state(), PlayerState::kAirborne);
    EXPECT_EQ(sub(), 0);
    EXPECT_EQ(cs().s_arcDistance, 0);
    EXPECT_EQ(cs().s_arcHeight, 128);
    EXPECT_EQ(g_sounds, (std::vector<int32_t>{9}));
    EXPECT_TRUE(isNull(CObject::statics.s_grabbedBlock));
    // Without a floor under the held block's player in side view, the player drops it and falls.
    keys(0, 0);
    cs().s_playerState = PlayerState::kStand;
    Game::grabBlock(block, player);
    cs().s_playerStateParam = 3;
    place(kX, 100);
    Game::updateBlockGrab(player);
    EXPECT_EQ(state(), PlayerState::kAirborne);
    EXPECT_TRUE(isNull(CObject::statics.s_grabbedBlock));
}

TEST_F(PlayerJumpsTest, ABlockRemovedDuringTheMoveEndsTheGrabWhenItStops) {
    level();
    CObject* block = object(7, ObjectType::kPushBlock, {{2, 1}, {3, 1}}, 50, 336, 192);
    struct Case {
        int32_t sub;
        int32_t pending;
        int32_t state;
        int32_t facing;
    };
    for (const Case& c : {Case{5, 0, PlayerState::kGrab, kDirRight}, Case{5, -1, PlayerState::kStand, kDirRight},
                          Case{7, 0, PlayerState::kGrab, kDirLeft}, Case{7, -1, PlayerState::kStand, kDirLeft}}) {
        cs().s_playerState = PlayerState::kStand;
        cs().s_inputDirection = kDirRight;
        place(kX, kY);
        Game::grabBlock(block, player);
        cs().s_playerStateParam = c.sub;
        ps().s_grabEndPending = c.pending;
        ps().s_playerBlocked = false;
        Game::updateBlockGrab(player);
        EXPECT_EQ(sub(), c.sub) << "the move goes on";
        EXPECT_EQ(ps().s_grabEndPending, c.pending);
        ps().s_playerBlocked = true;
        Game::updateBlockGrab(player);
        EXPECT_EQ(state(), c.state) << c.sub << " " << c.pending;
        EXPECT_EQ(ps().s_grabEndPending, 0);
        EXPECT_EQ(isNull(CObject::statics.s_grabbedBlock), c.pending != 0);
        EXPECT_EQ(cs().s_inputDirection, c.facing) << "a pull turns the player back to the block";
        if (c.state == 21) {
            EXPECT_EQ(sub(), 3);
        }
    }
}

// A pull marks the block's next cell, the one the player stands in: the player walks out of that
// mark and stops a cell back, the block beside it on the cell it marked. A push stops where the
// player meets the mark ahead. At either frame length each move takes the block one cell and its
// mark with it, so that pulls and pushes go on as long as the keys ask for them.
TEST_F(PlayerJumpsTest, EachPullOrPushTakesTheBlockOneCellAndItsMarkWithIt) {
    for (const int64_t frameTime : {33, 100}) {
        SCOPED_TRACE(frameTime);
        level();
        Game::stateStatics.s_frameTime = frameTime;
        CObject* block = holdABlock();
        const struct {
            int32_t key, blockX;
        } moves[] = {{kDirLeft, 288}, {kDirLeft, 256}, {kDirRight, 288}, {kDirRight, 320}, {kDirRight, 352}};
        for (const auto& m : moves) {
            SCOPED_TRACE(testing::Message() << m.key << " to " << m.blockX);
            ASSERT_NO_FATAL_FAILURE(moveHeldBlock(m.key));
            EXPECT_EQ(block->m_sprite->x, m.blockX << 14) << "exactly on its cell";
            EXPECT_EQ(block->m_sprite->y, 192 << 14);
            EXPECT_EQ(player->m_sprite->x + (16 << 14), m.blockX << 14) << "the player's box against the block";
            EXPECT_EQ(cs().s_inputDirection, kDirRight) << "facing the block";
            EXPECT_EQ(CellGridTest::cellsWith(Game::grids.s_levelGrid, 0x400),
                      (std::vector<std::pair<int32_t, int32_t>>{{m.blockX / 32, 6}}))
                << "the mark under the block alone";
        }
        CObject::statics.s_grabbedBlock = nullptr;
    }
}

// With another block's mark just behind the cell the pull covers, the pull still stops at one cell
// exactly: the look behind meets the mark a fraction of a pixel before the cell is covered.
TEST_F(PlayerJumpsTest, APullStopsAtItsCellWithAnotherBlockJustBehind) {
    level();
    Game::stateStatics.s_frameTime = 33;
    CObject* block = holdABlock();
    Game::selectTarget(object(8, ObjectType::kPushBlock, {{2, 1}, {3, 1}}, 50, 224, 192), 0);
    ASSERT_NO_FATAL_FAILURE(moveHeldBlock(kDirLeft));
    EXPECT_EQ(player->m_sprite->x, 272 << 14) << "exactly";
    EXPECT_EQ(block->m_sprite->x, 288 << 14);
    EXPECT_EQ(CellGridTest::cellsWith(Game::grids.s_levelGrid, 0x400),
              (std::vector<std::pair<int32_t, int32_t>>{{7, 6}, {9, 6}}));
    CObject::statics.s_grabbedBlock = nullptr;
}

// A pull walks the player back a cell, so the whole cell's width behind its box must be free, not
// only the pixel beside it: a box off the grid of the walls behind it (here wider than a cell, as
// an off-grid room can also leave it) would be walked into a wall it did not touch. Such a pull
// is refused; one that goes ends with the block on the cell it marked, the player beside it and
// out of the wall, and the push after it takes the block on a whole cell.
TEST_F(PlayerJumpsTest, APullNeedsACellsRoomBehindThePlayerAndNeverEndsInAWall) {
    const struct Case {
        const char* what;
        int32_t boxWidth;
        int32_t wallColumn;  // of row 6; -1 none
        bool pulls;
        int32_t blockX;  // after the pull
    } cases[] = {
        {"a box of a cell", 32, -1, true, 288},
        {"a box of a cell, the wall a cell behind", 32, 7, true, 288},
        {"a box of a cell, the wall just behind", 32, 8, false, 320},
        {"a box of 40 px", 40, -1, true, 288},
        {"a box of 40 px, the wall 24 px behind", 40, 7, false, 320},
        {"a box of 40 px, the wall a cell and 24 px behind", 40, 6, true, 288},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        level();
        if (c.wallColumn >= 0) setCell(c.wallColumn, 6, 0x200);
        Game::stateStatics.s_frameTime = 33;
        CObject* block = holdABlock();
        cs().s_boxWidth = c.boxWidth;
        cs().s_boxOffsetX = c.boxWidth / 2;
        place(320 - c.boxWidth / 2, 224);  // flush with the block
        EXPECT_EQ(startMove(kDirLeft), c.pulls);
        finishMove();
        ASSERT_EQ(state(), PlayerState::kGrab);
        ASSERT_EQ(sub(), 3);
        EXPECT_EQ(block->m_sprite->x, c.blockX << 14) << "on its cell";
        EXPECT_EQ(CellGridTest::cellsWith(Game::grids.s_levelGrid, 0x400),
                  (std::vector<std::pair<int32_t, int32_t>>{{c.blockX / 32, 6}}))
            << "the mark under the block";
        EXPECT_EQ(player->m_sprite->x, (c.blockX - c.boxWidth / 2) << 14) << "beside it";
        EXPECT_FALSE(Game::isRectBlocked((player->m_sprite->x >> 14) - c.boxWidth / 2, 192, c.boxWidth, 32, 0x200))
            << "out of the wall";
        ASSERT_NO_FATAL_FAILURE(moveHeldBlock(kDirRight));
        EXPECT_EQ(block->m_sprite->x, (c.blockX + 32) << 14) << "pushed on a cell";
        EXPECT_EQ(player->m_sprite->x, (c.blockX + 32 - c.boxWidth / 2) << 14);
        CObject::statics.s_grabbedBlock = nullptr;
    }
}

// A wall that comes up behind the player while it pulls (a gate, an actor's footprint) turns the
// pull back, as though it had been refused: the player stands where it began, out of the wall, the
// block on its cell with its mark, and the push that follows takes the block on a whole cell. The
// player's box is 40 px wide: flush with the block at 320 it spans 280-319.
TEST_F(PlayerJumpsTest, AWallRisingBehindAPullingPlayerTurnsThePullBack) {
    level();
    Game::stateStatics.s_frameTime = 33;
    CObject* block = holdABlock();
    cs().s_boxWidth = 40;
    cs().s_boxOffsetX = 20;
    place(300, 224);
    ASSERT_TRUE(startMove(kDirLeft));
    endAnimation();
    Game::updatePlayerMovement(player);
    ASSERT_EQ(sub(), 7) << "pulling";
    ASSERT_LT(player->m_sprite->x, 300 << 14) << "on its way";
    setCell(7, 6, 0x200);  // 224-255
    finishMove();
    ASSERT_EQ(state(), PlayerState::kGrab);
    ASSERT_EQ(sub(), 3) << "the pull ends";
    EXPECT_EQ(player->m_sprite->x, 300 << 14) << "where it began";
    EXPECT_EQ(cs().s_inputDirection, kDirRight) << "facing the block";
    EXPECT_EQ(block->m_sprite->x, 320 << 14) << "on its cell";
    EXPECT_EQ(CellGridTest::cellsWith(Game::grids.s_levelGrid, 0x400),
              (std::vector<std::pair<int32_t, int32_t>>{{10, 6}}))
        << "its mark under it";
    EXPECT_FALSE(startMove(kDirLeft)) << "the wall now in the way";
    ASSERT_NO_FATAL_FAILURE(moveHeldBlock(kDirRight));
    EXPECT_EQ(block->m_sprite->x, 352 << 14) << "pushed on a cell";
    EXPECT_EQ(player->m_sprite->x, 332 << 14);
    CObject::statics.s_grabbedBlock = nullptr;
}

// A gap in the floor one cell deep (column 9) with an actor standing in it, its head (its
// footprint) level with the floor. The player beside the gap cannot pull a block back over it:
// the actor is no floor. A player standing on the actor's head pulls the block onto the gap,
// where it drops as a pushed block does and crushes the actor, resting or hurt; the grab ends.
TEST_F(PlayerJumpsTest, APullNeverCrossesAnActorsGapAndABlockPulledOntoItDropsAndCrushes) {
    CellGridTest::packedKinds({{{31, 32}, {32, 32}, {33, 32}, {34, 32}}});
    Game::stateStatics.s_frameTime = 33;
    auto gapWithActor = [](int32_t actorState) {
        level();
        setCell(9, 7, 0);
        setCell(9, 8, 0x2);
        CObject* actor = object(20, ObjectType::kActor, {{CObject::PARAM_STATE, actorState}}, 50, 304, 240);
        Game::markObjectFootprint(actor, 0);
        Game::flowStatics.s_hitListA = list({actor});
        Game::flowStatics.s_hitListACount = 1;
        return actor;
    };
    {
        SCOPED_TRACE("beside the gap");
        gapWithActor(0);
        CObject* block = holdABlock(224, kDirLeft);
        EXPECT_FALSE(startMove(kDirRight)) << "no floor behind the player";
        EXPECT_EQ(block->m_sprite->x, 224 << 14);
        EXPECT_EQ(player->m_sprite->x, 272 << 14);
        CObject::statics.s_grabbedBlock = nullptr;
    }
    for (const int32_t actorState : {0, 4}) {
        SCOPED_TRACE(testing::Message() << "on the actor's head, the actor in state " << actorState);
        CObject* actor = gapWithActor(actorState);
        CObject* block = holdABlock(256, kDirLeft);
        ASSERT_TRUE(startMove(kDirRight));
        finishMove();
        EXPECT_EQ(state(), PlayerState::kStand) << "the grab ends";
        EXPECT_TRUE(isNull(CObject::statics.s_grabbedBlock));
        EXPECT_EQ(block->m_sprite->x, 288 << 14);
        EXPECT_EQ(block->m_sprite->y, 224 << 14) << "dropped into the gap";
        EXPECT_EQ(actor->param(CObject::PARAM_STATE), 5) << "crushed";
        EXPECT_EQ(player->m_sprite->x, 336 << 14);
    }
}

}  // namespace
}  // namespace mrc::test
