#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/directions.h"
#include "framework/core/game_input.h"
#include "framework/core/qxlib.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/layout_statics.h"
#include "game/world/map_movement_statics.h"
#include "host/core/clock.h"
#include "tests/game/actors/player_fixture.h"
#include "tests/game/stepped_sprite.h"
#include "tests/game/cell_grid_fixture.h"

namespace mrc::test {
namespace {

constexpr int32_t kPx = 1 << 14;
// Key bits: the arrows through the game keys 2 (up), 4 (left), 6 (right), 8 (down).
constexpr int32_t kUp = 0x102, kDown = 0x4004, kLeft = 0x408, kRight = 0x1010, kFire = 0x820;

// The player on a level of cells ('2' blocks, 'S' a pit or water cell, '.' free) with a box of
// one cell whose bottom middle is at its position (the map probes sample a box every 32 px), walking gears of 2, 3 and 5 cells, and the frame's keys.
class PlayerMovementTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        CObject::Statics& s = cs();
        s.s_boxWidth = s.s_boxHeight = kCell;
        s.s_boxOffsetX = 16;
        s.s_boxOffsetY = kCell;
        s.s_playerCollisionMask = 2;
        const int32_t tiles[3] = {2, 3, 5};
        for (int32_t g = 0; g < 3; ++g) s.s_stepTiles->elements()[g] = tiles[g];
        for (int32_t g = 0; g < 4; ++g) s.s_stepSpeeds->elements()[g] = 80;
        level(std::vector<std::string>(8, std::string(40, '.')));
        keys(0, 0);
    }
    static void level(const std::vector<std::string>& rows) { CellGridTest::useLevel(rows); }
    // A tap of fire (0x20) pressed and let go just now, no key held.
    static void fireTap() {
        keys(0, 0);
        GameInput::Statics& k = GameInput::inputStatics;
        k.lastPressMask = 0x20;
        k.lastPressTime = host::tickCount64();
        QXLib::keyStatics.keysReleasedSnapshot = 0x20;
    }
    static void keys(int32_t held, int32_t pressed) {
        GameInput::Statics& k = GameInput::inputStatics;
        k.s_keysHeld = held | pressed;
        k.s_keysPressed = pressed;
        k.keysRepeat = k.keysDoublePressed = 0;
    }
    // The player's box on cell (column, row).
    void placeInCell(int32_t column, int32_t row) { placeAt(column * kCell + 16, row * kCell + kCell); }
    void placeAt(int32_t x, int32_t y) {
        player->m_sprite->x = x * kPx;
        player->m_sprite->y = y * kPx;
    }
    void frames(int32_t n) {
        for (int32_t i = 0; i < n; ++i) Game::updatePlayerMovement(player);
    }
    void putIn(int32_t state, int32_t direction, int32_t speed) {
        cs().s_playerState = state;
        cs().s_playerStateParam = 0;
        cs().s_inputDirection = cs().s_moveDirection = direction;
        cs().s_stepSpeed = speed << 14;
        cs().s_stepIndex = 0;
        cs().s_anchorX = x();
        cs().s_anchorY = y();
    }
    int32_t x() const { return player->m_sprite->x; }
    int32_t y() const { return player->m_sprite->y; }
};

TEST_F(PlayerMovementTest, ADiagonalMoves724Of1024OfTheDistanceOnEachAxis) {
    placeInCell(10, 4);
    putIn(PlayerState::kWalk, 20500, 100);  // down-right at 100 px/s: 10 px in the frame of 100 ms
    keys(kDown | kRight, 0);
    const int32_t x0 = x(), y0 = y();
    frames(1);
    EXPECT_EQ(x() - x0, (10 * kPx) * 724 / 1024);
    EXPECT_EQ(y() - y0, (10 * kPx) * 724 / 1024);
    EXPECT_EQ(cs().s_playerState, PlayerState::kWalk);
}

// 200 px in one frame would carry the box over a one-cell wall; in steps of 16 px it stops there.
TEST_F(PlayerMovementTest, NoSubStepMovesMoreThan16Pixels) {
    auto rows = std::vector<std::string>(8, std::string(40, '.'));
    for (auto& r : rows) r[6] = '2';
    level(rows);
    placeAt(100, 100);
    putIn(PlayerState::kWalk, kDirRight, 2000);
    keys(kRight, 0);
    frames(1);
    EXPECT_EQ(x() >> 14, 6 * kCell - 16) << "the box's right edge stops on the wall";
    EXPECT_TRUE(ps().s_playerBlocked);
}

// The map's edges stop a walk in either view, whether the player's record sizes the view's box
// (one cell, two high in the side view) or leaves it at 0, which reads as one cell.
TEST_F(PlayerMovementTest, TheMapsEdgesStopThePlayerInEitherView) {
    auto rows = std::vector<std::string>(8, std::string(40, '.'));
    rows[7] = std::string(40, '2');  // the side view's floor
    level(rows);
    for (const int32_t view : {0, 2}) {
        for (const int32_t size : {1, 0}) {
            SCOPED_TRACE(testing::Message() << "view " << view << " box values " << size);
            Game::stateStatics.s_playMode = view;
            for (int32_t i : {7, 8, 10}) player->setParam(i, size);
            player->setParam(9, size * 2);
            CObject::setPlayerBox(player, view == 2);
            const int32_t halfWidth = cs().s_boxWidth / 2, feet = view == 2 ? 7 * kCell : 5 * kCell;
            EXPECT_EQ(cs().s_boxWidth, kCell);
            for (const auto& [direction, from] : {std::pair{kLeft, 3 * kCell}, std::pair{kRight, 37 * kCell}}) {
                placeAt(from, feet);
                putIn(PlayerState::kWalk, direction, 2000);
                keys(direction, 0);
                frames(40);
                EXPECT_EQ(x() >> 14, direction == kLeft ? halfWidth : 40 * kCell - halfWidth) << "the map's edge";
                EXPECT_EQ(y() >> 14, feet);
            }
            if (view != 0) continue;
            placeAt(5 * kCell, 2 * kCell);
            putIn(PlayerState::kWalk, kUp, 2000);
            keys(kUp, 0);
            frames(40);
            EXPECT_EQ(y() >> 14, cs().s_boxHeight / 2) << "the top edge";
        }
    }
    keys(0, 0);
}

TEST_F(PlayerMovementTest, GearsShiftAt2And3And5CellsFromTheStart) {
    placeAt(100, 100);
    cs().s_inputDirection = cs().s_moveDirection = kDirRight;
    keys(kRight, kRight);
    frames(1);  // the stand state starts the walk
    ASSERT_EQ(cs().s_playerState, PlayerState::kWalk);
    keys(kRight, 0);
    std::vector<std::pair<int32_t, int32_t>> shifts;  // distance from the start, new gear
    int32_t gear = cs().s_stepIndex;
    while (x() < (100 + 200) * kPx) {
        frames(1);  // 8 px a frame
        if (cs().s_stepIndex != gear) shifts.emplace_back((x() >> 14) - 100, gear = cs().s_stepIndex);
    }
    EXPECT_EQ(shifts, (std::vector<std::pair<int32_t, int32_t>>{{64, 1}, {96, 2}, {160, 3}}));
    EXPECT_EQ(cs().s_playerState, PlayerState::kRun) << "gear 2 runs";
}

TEST_F(PlayerMovementTest, ABlockedWalkKeepsResettingTheRunStart) {
    auto rows = std::vector<std::string>(8, std::string(40, '.'));
    for (auto& r : rows) r[5] = '2';
    level(rows);
    placeAt(5 * kCell - 16, 100);  // the box touches the wall
    putIn(PlayerState::kWalk, kDirRight, 80);
    keys(kRight, 0);
    for (int32_t i = 0; i < 30; ++i) {
        frames(1);
        EXPECT_TRUE(ps().s_playerBlocked);
        EXPECT_EQ(cs().s_anchorX, x());
        EXPECT_EQ(cs().s_stepIndex, 0);
        EXPECT_EQ(cs().s_playerState, PlayerState::kWalk);
    }
    EXPECT_EQ(x() >> 14, 5 * kCell - 16);
}

TEST_F(PlayerMovementTest, ThePushOutNeverCountsAsBlocked) {
    level(std::vector<std::string>(8, std::string(40, '2')));
    placeAt(100, 100);
    putIn(PlayerState::kPushedOut, kDirRight, 80);
    cs().s_playerStateParam = 64;
    cs().s_anchorX = x();
    cs().s_anchorY = y();
    frames(3);
    EXPECT_FALSE(ps().s_playerBlocked);
    EXPECT_EQ(x() >> 14, 124) << "moved through the cells without being pushed back";
}

TEST_F(PlayerMovementTest, BrakingLosesSpeedDownTo0ThenStands) {
    placeAt(100, 100);
    putIn(PlayerState::kBrake, kDirRight, 200);
    std::vector<int32_t> speeds;
    while (cs().s_playerState == PlayerState::kBrake && speeds.size() < 10) {
        frames(1);
        speeds.push_back(cs().s_stepSpeed >> 14);
    }
    EXPECT_EQ(speeds, (std::vector<int32_t>{136, 72, 8, 0}));
    EXPECT_EQ(cs().s_playerState, PlayerState::kStand);
    EXPECT_EQ(x() >> 14, 141) << "20 + 13.6 + 7.2 + 0.8 px";
}

// The player stuck in the middle cell of a walled 5 x 5 level with the free cells given.
TEST_F(PlayerMovementTest, PushOutFindsTheFirstFreeDirectionAndWalksThere) {
    struct Case {
        std::vector<std::string> rows;
        int32_t facing, distance;
    };
    const Case cases[] = {
        {{"22222", "22.22", "22222", "22222", "22222"}, kDirUp, 32},
        {{"22222", "22222", "22222", "22.22", "22222"}, kDirDown, 32},
        {{"22222", "22222", "2.222", "22222", "22222"}, kDirLeft, 32},
        {{"22222", "22222", "222.2", "22222", "22222"}, kDirRight, 32},
        {{"22222", "22.22", "222.2", "22.22", "22222"}, kDirUp, 32},  // up is tried first
        {{"22222", "22222", "22222", "22222", "22.22"}, kDirDown, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows[1] + "/" + c.rows[2] + "/" + c.rows[3] + "/" + c.rows[4]);
        level(c.rows);
        placeInCell(2, 2);
        putIn(PlayerState::kStand, kDirRight, 0);
        const int32_t x0 = x(), y0 = y();
        ASSERT_TRUE(Game::startPlayerPushOut(player));
        EXPECT_EQ(cs().s_playerState, PlayerState::kPushedOut);
        EXPECT_EQ(cs().s_inputDirection, c.facing);
        EXPECT_EQ(cs().s_playerStateParam, c.distance);
        for (int32_t i = 0; i < 20 && cs().s_playerState == PlayerState::kPushedOut; ++i) frames(1);
        EXPECT_EQ(cs().s_playerState, PlayerState::kStand);
        const int32_t dx = c.facing == kDirLeft ? -c.distance : c.facing == kDirRight ? c.distance : 0;
        const int32_t dy = c.facing == kDirUp ? -c.distance : c.facing == kDirDown ? c.distance : 0;
        EXPECT_EQ(x(), x0 + dx * kPx);
        EXPECT_EQ(y(), y0 + dy * kPx);
    }
}

// A level without a free place: the search ends once every direction has left the grid.
TEST_F(PlayerMovementTest, PushOutFailsWithoutAFreePlaceInTheGrid) {
    level(std::vector<std::string>(5, "22222"));
    placeInCell(2, 2);
    putIn(PlayerState::kStand, kDirRight, 0);
    EXPECT_FALSE(Game::startPlayerPushOut(player));
    EXPECT_EQ(cs().s_playerState, PlayerState::kStand);
    EXPECT_EQ(cs().s_inputDirection, kDirRight);
    // The fall check then shows the landing sub-state instead.
    cs().s_playerState = PlayerState::kClimb;
    Game::checkPlayerFall(player, true);
    EXPECT_EQ(cs().s_playerState, PlayerState::kClimb);
    EXPECT_EQ(cs().s_playerStateParam, 6);
}

TEST_F(PlayerMovementTest, APitUnderThePushOutKills) {
    // The box leaves its cell to the right; its position (the bottom middle) crosses the pit.
    level({"22222", "22222", "22.22", "22S22", "22222"});
    placeInCell(1, 2);
    putIn(PlayerState::kStand, kDirRight, 0);
    ASSERT_TRUE(Game::startPlayerPushOut(player));
    ASSERT_EQ(cs().s_inputDirection, kDirRight);
    frames(3);
    EXPECT_EQ(cs().s_playerState, PlayerState::kDying);
    EXPECT_EQ(player->param(PlayerField::kPaintedAbove), 1) << "the player died";
    EXPECT_EQ(Game::overlayStatics.s_gameState, 12) << "the death screen";
}

// Dropped in the top view (a crumbling bridge gives way under it), the player lands in its first
// frame: into the pit under it, or onto the floor; it never stays falling.
TEST_F(PlayerMovementTest, ATopViewFallEndsAtOnceInThePitOrOnTheFloor) {
    Game::stateStatics.s_playMode = PlayMode::kTopView;
    for (const bool overThePit : {true, false}) {
        SCOPED_TRACE(overThePit ? "over the pit" : "over the floor");
        level({".....", ".SSS.", "....."});
        placeAt((overThePit ? 2 : 0) * kCell + 16, kCell + 16);  // its position inside row 1
        putIn(PlayerState::kStand, kDirDown, 0);
        Game::setPlayerStateKeepParam(PlayerState::kAirborne, player);
        ASSERT_EQ(cs().s_playerState, PlayerState::kAirborne);
        frames(1);
        EXPECT_EQ(cs().s_playerState, overThePit ? PlayerState::kDying : PlayerState::kStand);
        EXPECT_EQ(player->param(PlayerField::kPaintedAbove), overThePit ? 1 : 0);
        player->setParam(PlayerField::kPaintedAbove, 0);
    }
}

TEST_F(PlayerMovementTest, TheGroundInputTakesTheFirstThatApplies) {
    CObject* device = object(70, ObjectType::kBoss, {{9, 10}}, 30, kX, kY);
    Game::objects.s_templates = list({device});
    struct Case {
        const char* name;
        int32_t held, pressed, item;
        bool fireRecently, nearDevice;
        int32_t result, state;
    };
    const Case cases[] = {
        {"fire held by a device operates it", kFire | kLeft, 0, 0, true, true, Game::kInputOther, PlayerState::kDevice},
        {"fire held without a device: the direction", kFire | kLeft, 0, 0, false, false, Game::kInputDirection,
         PlayerState::kStand},
        {"a direction turns the player", kUp, 0, 0, false, false, Game::kInputDirection, PlayerState::kStand},
        {"a recent fire press attacks", 0, 0, 0, true, false, Game::kInputOther, PlayerState::kAttack},
        {"the item key starts the item's special", 0x40, 0, 0x40, false, false, Game::kInputOther,
         PlayerState::kSpecial},
        {"nothing", 0, 0, 0, false, false, Game::kInputNone, PlayerState::kStand},
    };
    player->setParam(PlayerField::kPower, 11 << 14);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        takePendingCalls();
        putIn(PlayerState::kStand, kDirRight, 0);
        cs().s_interactionMode = 0;
        player->m_sprite->x = (kX + (c.nearDevice ? 5 : 100)) * kPx;
        keys(c.held, c.pressed);
        GameInput::Statics& k = GameInput::inputStatics;
        k.keysRepeat = c.item;
        k.keyReleasedFlag = c.item != 0;
        k.s_lastKeyCode = '1';
        k.lastPressMask = c.fireRecently ? 0x20 : 0;
        k.lastPressTime = host::tickCount64();
        QXLib::keyStatics.keysReleasedSnapshot = c.fireRecently ? 0x20 : 0;
        EXPECT_EQ(Game::playerGroundInput(player, true), c.result);
        EXPECT_EQ(cs().s_playerState, c.state);
        if (c.held == kUp) {
            EXPECT_EQ(cs().s_inputDirection, kDirUp);
        }
    }
}

// Keys as a keyboard player presses them, through the frame's key steps at a fixed frame step:
// fire pressed after a quiet spell, held for a real press's length and let go grabs the block
// ahead at any frame rate; the item key (0), and fire held past a tap's window, start the special.
TEST_F(PlayerMovementTest, AKeyboardPressGrabsAtAnyFrameRateAndAHoldStartsTheSpecial) {
    CObject* block = object(71, ObjectType::kPushBlock, {{2, 1}, {3, 1}}, 30, kX + 40, kY);
    struct Case {
        int32_t code;
        uint32_t frameMs, heldMs;
        int32_t state;
    };
    std::vector<Case> cases;
    for (uint32_t frameMs : {5u, 16u, 33u}) {
        for (uint32_t heldMs : {50u, 100u, 200u, 300u}) cases.push_back({-5, frameMs, heldMs, PlayerState::kGrab});
        cases.push_back({'5', frameMs, 100, PlayerState::kGrab});
        cases.push_back({'0', frameMs, 100, PlayerState::kSpecial});
        cases.push_back({-5, frameMs, 700, PlayerState::kSpecial});
    }
    player->setParam(PlayerField::kPower, 11 << 14);
    QXLib::initKeyTable();
    GameInput::Statics& k = GameInput::inputStatics;
    for (const Case& c : cases) {
        SCOPED_TRACE("key " + std::to_string(c.code) + " held " + std::to_string(c.heldMs) + " ms at frames of " +
                     std::to_string(c.frameMs) + " ms");
        putIn(PlayerState::kStand, kDirRight, 0);
        cs().s_interactionMode = 0;
        Game::objects.s_selectedObject = c.code == '0' ? nullptr : block;
        QXLib::resetKeys(0);
        k.keyReleasedFlag = 1;
        auto frame = [&] {
            step(c.frameMs);
            QXLib::snapshotKeys();
            QXLib::computeKeyMasks(nullptr);
            if (cs().s_playerState == PlayerState::kStand) Game::playerGroundInput(player, true);
        };
        for (uint32_t t = 0; t < 2000; t += c.frameMs) frame();  // no key down for two seconds
        QXLib::keyPressed(nullptr, c.code);
        k.s_lastKeyCode = c.code;
        for (uint32_t t = 0; t < c.heldMs; t += c.frameMs) frame();
        QXLib::keyReleased(c.code);
        for (int32_t f = 0; f < 3; ++f) frame();
        EXPECT_EQ(cs().s_playerState, c.state);
        cs().s_playerState = PlayerState::kStand;
    }
    Game::objects.s_selectedObject = nullptr;
}

// Charging: entered with a key held, the player waits a second, swings over 400 ms and waits
// again while the key stays down; let go, it climbs the step ahead.
TEST_F(PlayerMovementTest, TheChargeWaitsASecondSwingsAndClimbsWhenLetGo) {
    putIn(PlayerState::kStand, kDirRight, 0);
    keys(kRight, 0);
    Game::setPlayerState(PlayerState::kCharge, 0, player);
    ASSERT_EQ(cs().s_playerState, PlayerState::kCharge);
    EXPECT_EQ(cs().s_playerStateParam, 1) << "the charge opens on its wait";
    const struct {
        uint32_t ms;
        int32_t held, state, sub;
    } steps[] = {{500, kRight, PlayerState::kCharge, 1},
                 {600, kRight, PlayerState::kCharge, 2},
                 {200, kRight, PlayerState::kCharge, 2},
                 {250, kRight, PlayerState::kCharge, 1},
                 {100, 0, PlayerState::kClimb, 0}};
    for (const auto& st : steps) {
        step(st.ms);
        keys(st.held, 0);
        Game::updatePlayerCharge(player);
        EXPECT_EQ(cs().s_playerState, st.state) << st.ms;
        EXPECT_EQ(cs().s_playerStateParam, st.sub) << st.ms;
    }
}

// The swing (sub-state 2) shows its animation at the time run while a key is held, and runs it
// back from its end (the frame at 400 ms less the time run) once the key is let go.
TEST_F(PlayerMovementTest, TheChargesSwingRunsForwardWithAKeyHeldAndBackWithout) {
    ASprite* frames = newSprite(steppedFrames(1, 8, 1));  // eight frames of a 62-ms logic step
    for (auto [held, frame] : {std::pair{kRight, 1}, std::pair{0, 4}}) {
        SCOPED_TRACE(held);
        putIn(PlayerState::kStand, kDirRight, 0);
        keys(kRight, 0);
        Game::setPlayerState(PlayerState::kCharge, 0, player);
        player->m_sprite->setSprite(frames);
        player->m_sprite->setAnim(0);
        step(1000);
        Game::updatePlayerCharge(player);
        ASSERT_EQ(cs().s_playerStateParam, 2);
        EXPECT_EQ(player->m_sprite->aframe, 6) << "the swing opens on its frame at 400 ms";
        step(100);
        keys(held, 0);
        Game::updatePlayerCharge(player);
        EXPECT_EQ(player->m_sprite->aframe, frame) << "100 ms into the swing";
    }
}

// A fire tap with an object ahead acts on it by its type: a block (13) is grabbed, a pick-up (16)
// is taken, any other runs the event script its parameter 6 names.
TEST_F(PlayerMovementTest, AFireTapActsOnTheTargetAheadByItsType) {
    LayoutStatics& l = Game::layouts;
    l.s_scriptOffsets = om()->newIntArray(4);
    l.s_scriptCommandCounts = om()->newByteArray(4);
    struct Case {
        ObjectType type;
        int32_t state;
        bool taken;
        int32_t script;
    };
    const Case cases[] = {{ObjectType::kPushBlock, PlayerState::kGrab, false, -1},
                          {ObjectType::kGaugePickup, PlayerState::kStand, true, -1},
                          {ObjectType::kActor, PlayerState::kStand, false, 3},
                          {ObjectType::kUnplacedHoldable, PlayerState::kStand, false, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        putIn(PlayerState::kStand, kDirRight, 0);
        cs().s_interactionMode = 0;
        CObject* target = object(72, c.type, {{2, -1}, {3, 1}, {6, 3}, {10, 0}}, 30, kX + 40, kY);
        Game::objects.s_selectedObject = target;
        l.s_scriptIndex = -1;
        fireTap();
        EXPECT_EQ(Game::playerGroundInput(player, true), Game::kInputOther);
        EXPECT_EQ(cs().s_playerState, c.state);
        EXPECT_EQ(target->param(10) == 1 && target->param(3) == -1, c.taken);
        EXPECT_EQ(l.s_scriptIndex, c.script);
        cs().s_playerState = PlayerState::kStand;
    }
    QXLib::keyStatics.keysReleasedSnapshot = 0;
    Game::objects.s_selectedObject = nullptr;
}

// The short ground states end at the end of their animation: the one-shots stand, the recovery goes
// on into the state it names; before that end they stay. A scripted frame puts the player in the
// scripted animation.
TEST_F(PlayerMovementTest, OneShotsAndTheRecoveryEndWithTheirAnimationAndAScriptedFrameShows) {
    struct Case {
        int32_t state, recoverTo;
        void (*handler)(CObject*);
        int32_t after;
    };
    const Case cases[] = {
        {PlayerState::kOneShot, PlayerState::kStand, Game::endOneShot, PlayerState::kStand},
        {PlayerState::kOneShotB, PlayerState::kStand, Game::endOneShot, PlayerState::kStand},
        {PlayerState::kRecover, PlayerState::kWalk, Game::updatePlayerRecover, PlayerState::kWalk},
        {PlayerState::kRecover, PlayerState::kStand, Game::updatePlayerRecover, PlayerState::kStand}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + " -> " + std::to_string(c.after));
        putIn(c.state, kDirRight, 0);
        ps().s_recoverState = c.recoverTo;
        player->m_sprite->ended = 0;
        c.handler(player);
        EXPECT_EQ(cs().s_playerState, c.state) << "the animation still plays";
        player->m_sprite->ended = 1;
        c.handler(player);
        EXPECT_EQ(cs().s_playerState, c.after);
    }
    putIn(PlayerState::kStand, kDirRight, 0);
    Game::showScriptedPlayerFrame(player, 0);
    EXPECT_EQ(cs().s_playerState, PlayerState::kScriptedAnim);
}

TEST_F(PlayerMovementTest, FireAtAChargeColumnPaysOutWhatItGathered) {
    // The column pays kind 1, counted from the player's gauge (150: 10 pick-ups when full).
    player->setParam(19, 150 << 14);
    constexpr int32_t kPool = 12;
    const auto emptyPool = [] {
        Game::objects.s_tileObjects = om()->newObjectArray(kClass_CObject, kPool);
        for (int32_t i = 0; i < kPool; ++i)
            Game::objects.s_tileObjects->elements()[i] = object(200 + i, ObjectType::kHomingPickup, {}, 50, 0, 0);
        Game::objects.s_slotRecords = om()->newObjectArray(kClass_IntArray, kPool);
    };
    const auto drops = [] {
        int32_t n = 0;
        for (int32_t i = 0; i < kPool; ++i)
            n += static_cast<CObject*>(Game::objects.s_tileObjects->elements()[i])->param(0) == 1;
        return n;
    };
    struct Case {
        const char* name;
        int32_t state, drops;
    };
    for (const Case& c : {Case{"full", 2, 10}, Case{"idle", 0, 0}}) {
        SCOPED_TRACE(c.name);
        emptyPool();
        CObject* column = object(90, ObjectType::kDelayedTrigger,
                                 {{8, 2000}, {9, 1}, {10, 3}, {11, 4}, {14, c.state}, {15, -1}}, 50, kX + 40, kY);
        Game::objects.s_selectedObject = column;
        putIn(PlayerState::kStand, kDirRight, 0);
        fireTap();
        EXPECT_EQ(Game::playerGroundInput(player, true), Game::kInputOther);
        EXPECT_EQ(drops(), c.drops);
        EXPECT_EQ(column->param(14), 0) << "back to idle";
    }
    Game::objects.s_selectedObject = nullptr;
}

TEST_F(PlayerMovementTest, TheJumpKeysTakeOff) {
    Game::stateStatics.s_playMode = PlayMode::kSideView;
    struct Case {
        int32_t pressed, facingBefore;
        bool jumps;
        int32_t sub, facing, extent;
    };
    const Case cases[] = {
        {0x200, kDirLeft, true, 5, kDirRight, 192},
        {18, kDirRight, true, 5, kDirRight, 192},
        {0x80, kDirRight, true, 5, kDirLeft, 192},
        {10, kDirLeft, true, 5, kDirLeft, 192},
        {0x280, kDirLeft, true, 5, kDirRight, 192},  // jump-right goes first
        {kUp, kDirLeft, true, 0, kDirLeft, 0},
        {kRight, kDirLeft, false, 0, kDirLeft, 0},
        {0, kDirRight, false, 0, kDirRight, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressed);
        putIn(PlayerState::kStand, c.facingBefore, 0);
        cs().s_velocityX = cs().s_accelY = 7;
        cs().s_arcDistance = -1;
        g_sounds.clear();
        keys(0, c.pressed);
        EXPECT_EQ(Game::playerJumpTest(player), c.jumps);
        EXPECT_EQ(cs().s_playerState, c.jumps ? PlayerState::kAirborne : PlayerState::kStand);
        EXPECT_EQ(cs().s_inputDirection, c.facing);
        if (!c.jumps) continue;
        EXPECT_EQ(cs().s_playerStateParam, c.sub);
        EXPECT_EQ(cs().s_arcDistance, c.extent);
        EXPECT_EQ(cs().s_arcHeight, 128);
        EXPECT_EQ(cs().s_velocityX | cs().s_accelY, 0);
        EXPECT_EQ(g_sounds, std::vector<int32_t>{9});
    }
}

// The ground handlers of both views, each case from one frame's keys: the top view (0) stands,
// walks and runs on open ground; the side view (2) on the floor row 7 (the player at its start
// stands on it) or, "air", with nothing under it.
TEST_F(PlayerMovementTest, TheGroundHandlersOfBothViewsFollowTheKeysAndTheGround) {
    struct Case {
        const char* name;
        int32_t mode, state;
        void (*handler)(CObject*);
        bool floor;
        int32_t held, pressed, after, facing, sub;
    };
    const int32_t kR = kDirRight, kL = kDirLeft;
    const int32_t kStand = PlayerState::kStand, kWalk = PlayerState::kWalk, kRun = PlayerState::kRun,
                  kAirborne = PlayerState::kAirborne;
    const Case cases[] = {
        {"stand, top view, no key", 0, kStand, Game::standMode0, true, 0, 0, kStand, kR, -1},
        {"stand, top view, a new press walks", 0, kStand, Game::standMode0, true, 0, kRight, kWalk, kR, -1},
        {"stand, top view, another way turns and walks", 0, kStand, Game::standMode0, true, kLeft, 0, kWalk, kL, -1},
        {"stand, side view, on the floor", 2, kStand, Game::standMode2, true, 0, 0, kStand, kR, -1},
        {"stand, side view, in the air falls", 2, kStand, Game::standMode2, false, 0, 0, kAirborne, kR, -1},
        {"stand, side view, walks on the floor", 2, kStand, Game::standMode2, true, kRight, 0, kWalk, kR, -1},
        {"stand, side view, up jumps on the spot", 2, kStand, Game::standMode2, true, 0, kUp, kAirborne, kR, 0},
        {"walk, top view, no key stands", 0, kWalk, Game::walkMode0, true, 0, 0, kStand, kR, -1},
        {"walk, top view, goes on", 0, kWalk, Game::walkMode0, true, kRight, 0, kWalk, kR, -1},
        {"walk, side view, no key stands", 2, kWalk, Game::walkMode2, true, 0, 0, kStand, kR, -1},
        {"walk, side view, goes on", 2, kWalk, Game::walkMode2, true, kRight, 0, kWalk, kR, -1},
        {"walk, side view, off the edge", 2, kWalk, Game::walkMode2, false, kRight, 0, kAirborne, kR, -1},
        {"walk, side view, jump-right", 2, kWalk, Game::walkMode2, true, kRight, 0x200, kAirborne, kR, 5},
        {"run, top view, goes on", 0, kRun, Game::runMode0, true, kRight, 0, kRun, kR, -1},
        {"run, side view, goes on", 2, kRun, Game::runMode2, true, kRight, 0, kRun, kR, -1},
        {"run, side view, off the edge leaps", 2, kRun, Game::runMode2, false, kRight, 0, kAirborne, kR, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game::stateStatics.s_playMode = c.mode;
        auto rows = std::vector<std::string>(8, std::string(40, '.'));
        if (c.floor && c.mode == 2) rows[7] = std::string(40, '2');
        level(rows);
        placeAt(kX, kY);
        putIn(c.state, kR, 80);
        ps().s_idleTimer = -1;
        ps().s_playerBlocked = false;
        keys(c.held, c.pressed);
        c.handler(player);
        EXPECT_EQ(cs().s_playerState, c.after);
        EXPECT_EQ(cs().s_inputDirection, c.facing);
        if (c.sub >= 0) {
            EXPECT_EQ(cs().s_playerStateParam, c.sub);
        }
    }
    Game::stateStatics.s_playMode = PlayMode::kTopView;
}

// A run's change of direction: blocked, the player stands with a fresh idle wait; the facing's own
// way runs on; no way, or another way while the run's timer runs, brakes; another way while that
// timer is paused starts moving in it.
TEST_F(PlayerMovementTest, ARunsChangeOfDirectionStandsRunsOnBrakesOrTurns) {
    struct Case {
        const char* name;
        bool blocked;
        int32_t direction;
        bool paused;
        int32_t after, facing;
    };
    const Case cases[] = {
        {"blocked", true, kDirRight, false, PlayerState::kStand, kDirRight},
        {"the same way", false, kDirRight, false, PlayerState::kRun, kDirRight},
        {"no way", false, 0, false, PlayerState::kBrake, kDirRight},
        {"another way", false, kDirUp, false, PlayerState::kBrake, kDirRight},
        {"another way, the timer paused", false, kDirUp, true, PlayerState::kWalk, kDirUp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        placeAt(kX, kY);
        putIn(PlayerState::kRun, kDirRight, 80);
        GameTimers::stopTimer(ps().s_playerTimer);
        ps().s_playerTimer = GameTimers::timerAlloc();
        ps().s_idleTimer = -1;
        ps().s_playerBlocked = c.blocked;
        step(10);
        if (c.paused) GameTimers::pauseTimer(ps().s_playerTimer);
        Game::changePlayerDirection(player, c.direction);
        EXPECT_EQ(cs().s_playerState, c.after);
        EXPECT_EQ(cs().s_inputDirection, c.facing);
        EXPECT_EQ(ps().s_idleTimer >= 0, c.blocked) << "the idle wait";
        if (ps().s_idleTimer >= 0) GameTimers::stopTimer(ps().s_idleTimer);
    }
}

// Centring on a tile, sub-state 1: in the top view the player stands once the approach no longer
// moves it (or dies over a pit); in the side view down drops it into a leap.
TEST_F(PlayerMovementTest, CentringEndsOnArrivalInTheTopViewAndDropsOnDownInTheSideView) {
    struct Case {
        const char* name;
        int32_t mode;
        bool moved, pit;
        int32_t pressed, after;
    };
    const Case cases[] = {
        {"top view, still approaching", 0, true, false, 0, PlayerState::kCentreOnTile},
        {"top view, arrived", 0, false, false, 0, PlayerState::kStand},
        {"top view, arrived over a pit", 0, false, true, 0, PlayerState::kDying},
        {"side view, down", 2, false, false, kDown, PlayerState::kAirborne},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game::stateStatics.s_playMode = c.mode;
        level({".....", c.pit ? ".SSS." : ".....", "....."});
        placeAt(2 * kCell + 16, kCell + 16);
        putIn(PlayerState::kCentreOnTile, kDirRight, 0);
        cs().s_playerStateParam = 1;
        Game::mapMovement.s_climbAxisPos = Game::mapMovement.s_climbStartX = player->m_sprite->x;
        Game::mapMovement.s_moveExtentX = 128;
        ps().s_stepMoved = c.moved;
        player->setParam(PlayerField::kPaintedAbove, 0);
        keys(0, c.pressed);
        Game::updatePlayerCentring(player);
        EXPECT_EQ(cs().s_playerState, c.after);
    }
    Game::stateStatics.s_playMode = PlayMode::kTopView;
}

// The handler of each state in each play mode that the attacks serve, seen through its effect:
// an ended attack, a device let go and a special without the item key stand; states the
// fallback handler ignores stay (the jumps', climbs' and hangs' handlers are tested with their own
// effects). The top view's charge in no sub-state of its own stands, while the side view leaves it
// to the fallback, which ignores it; the use of an item without an action of its own (the third)
// goes on in the top view and falls from under the player in the side view, through the fallback
// in both. Every other state with a handler of its own in a view shows it by a step the fallback
// never takes, the player in the air of an empty level: standing, a one-shot or a walk falls or
// steps off in the side view; a held direction walks from a stand; a walk without one stands, a
// run brakes; a climb, a hang, a drop, a grab and a take-off go on at the end of their
// animations, and so does the side view's centring at the end of its wait; the recovery ends on
// its own, or falls in the side view; a push-out of no distance, the top view's centring approach
// and the aiming of nothing stand. Braking, the fallback's own, stands at
// no speed.
TEST_F(PlayerMovementTest, TheTablesServeTheirStatesAndFallBackOnTheSharedHandler) {
    struct Case {
        int32_t mode, state, after;
        int32_t sub = 0, held = 0;
        bool ended = false;     // the animation has ended
        int32_t afterSub = -1;  // -1: any
    };
    using PS = PlayerState;
    const Case cases[] = {
        {0, PS::kAttack, PS::kStand},     {2, PS::kAttack, PS::kStand},
        {0, PS::kHang, PS::kHang},        {2, PS::kPushedOut, PS::kPushedOut},
        {0, PS::kDrop, PS::kDrop},        {0, PS::kDevice, PS::kStand},
        {0, PS::kAirborne, PS::kStand},   {0, PS::kSpecial, PS::kStand},
        {0, PS::kCharge, PS::kStand},     {2, PS::kCharge, PS::kCharge},
        {0, PS::kItemUse, PS::kItemUse},  {2, PS::kItemUse, PS::kAirborne},
        {0, PS::kStand, PS::kWalk, 0, kRight},
        {2, PS::kStand, PS::kAirborne, 0, 0, false, 3},
        {0, PS::kWalk, PS::kStand},
        {2, PS::kWalk, PS::kAirborne, 0, 0, false, 9},
        {0, PS::kRun, PS::kBrake},
        {2, PS::kRun, PS::kAirborne, 0, 0, false, 5},
        {0, PS::kClimb, PS::kClimb, 0, 0, true, 2},
        {2, PS::kClimb, PS::kClimb, 0, 0, true, 2},
        {2, PS::kHang, PS::kHang, 0, 0, true, 1},
        {0, PS::kRecover, PS::kStand, 0, 0, true},
        {2, PS::kRecover, PS::kAirborne},
        {0, PS::kPushedOut, PS::kStand},
        {2, PS::kDrop, PS::kHang, 0, 0, true, 1},
        {0, PS::kOneShot, PS::kStand, 0, 0, true},
        {2, PS::kOneShot, PS::kAirborne},
        {2, PS::kDevice, PS::kStand},
        {0, PS::kGrab, PS::kGrab, 1, 0, true, 3},
        {2, PS::kGrab, PS::kGrab, 1, 0, true, 3},
        {0, PS::kCentreOnTile, PS::kStand, 1},
        {2, PS::kCentreOnTile, PS::kCentreOnTile, 0, 0, false, 1},
        {0, PS::kOneShotB, PS::kStand, 0, 0, true},
        {2, PS::kOneShotB, PS::kAirborne},
        {0, PS::kAim, PS::kStand},
        {2, PS::kAim, PS::kStand},
        {2, PS::kAirborne, PS::kAirborne, 0, 0, true, 1},
        {0, PS::kBrake, PS::kStand},
    };
    Game::objects.s_currentItem = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.state) + "." + std::to_string(c.sub));
        Game::stateStatics.s_playMode = c.mode;
        placeAt(100, 100);
        putIn(c.state, kDirRight, 0);
        cs().s_playerStateParam = c.sub;
        cs().s_itemSequence = -1;  // the attack has ended
        cs().s_interactionKind = 0;
        cs().s_interactionMode = 3;  // the device is let go
        cs().s_swingLevel = 50 << 14;  // half way: the side view's centring wait ends in the frame
        keys(c.held, 0);
        player->m_sprite->ended = c.ended ? 1 : 0;
        frames(1);
        EXPECT_EQ(cs().s_playerState, c.after);
        if (c.afterSub >= 0) {
            EXPECT_EQ(cs().s_playerStateParam, c.afterSub);
        }
    }
    Game::stateStatics.s_playMode = PlayMode::kTopViewTransfer;
    putIn(PlayerState::kSpecial, kDirRight, 0);
    frames(1);
    EXPECT_EQ(cs().s_playerState, PlayerState::kSpecial) << "play mode 1 has no table";
}

}  // namespace
}  // namespace mrc::test
