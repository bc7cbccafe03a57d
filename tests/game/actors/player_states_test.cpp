/*
 * Tests how Game::setPlayerState runs each state's leave and enter actions, and how
 * Game::updatePlayerGear shifts and slows the player's gear. PlayerStatesTest::putIn puts the
 * player in a known state first: a running gear and two live timers. Each test then makes a state
 * change and reads the result from the shared character statics (cs()) and player statics (ps()).
 * PlayerGearTest loads a table of four gear speeds and moves the sprite away from the point where
 * the walk was anchored. Positions and speeds are in 14-bit fixed point, so `n << 14` means n
 * pixels or n px/s.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/core/directions.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/state_statics.h"
#include "host/core/log_sinks.h"
#include "tests/game/actors/player_fixture.h"

namespace mrc::test {
namespace {

// Starts each transition from a known state, so a test can see which gear fields and timers the
// change cleared.
class PlayerStatesTest : public PlayerTest {
protected:
    // The player in `state` with sub-state `sub`, a running gear and its own timers set.
    void putIn(int32_t state, int32_t sub) {
        cs().s_playerState = state;
        cs().s_playerStateParam = sub;
        // The gear fields are all non-zero so that a leave or enter action that resets the speed
        // shows in speedReset.
        cs().s_stepIndex = 2;
        cs().s_stepSpeed = 280 << 14;
        cs().s_stepExtra = 5;
        // Fresh timers, so a test can tell a kept timer (same handle, still set) from one that was
        // freed or replaced.
        ps().s_playerTimer = Game::timerAlloc();
        ps().s_idleTimer = Game::timerAlloc();
    }
    // True only when all three gear fields that putIn made non-zero are back at zero.
    bool speedReset() const { return cs().s_stepIndex == 0 && cs().s_stepSpeed == 0 && cs().s_stepExtra == 0; }
};

// Asking for the current state again is no change: the sub-state stays 2 rather than 7, and no
// leave action touches the speed.
TEST_F(PlayerStatesTest, TheSameStateAgainChangesNothing) {
    putIn(PlayerState::kRecover, 2);
    Game::setPlayerState(PlayerState::kRecover, 7, player);
    EXPECT_EQ(cs().s_playerStateParam, 2);
    EXPECT_EQ(cs().s_stepSpeed, 280 << 14);
}

// Each row leaves `from` for `to` with sub-state 4. It records whether the gear, the player timer
// and the idle timer survive that state's leave action.
TEST_F(PlayerStatesTest, LeaveActions) {
    struct Case {
        int32_t from, sub, to;
        bool speedKept, timerKept, idleKept;
    };
    const Case cases[] = {
        {PlayerState::kStand, 0, PlayerState::kSpecial, true, true, false},  // the stand state lets its idle timer go
        {PlayerState::kWalk, 0, PlayerState::kRun, true, true, true},        // a walk into a run keeps both
        {PlayerState::kWalk, 0, PlayerState::kSpecial, false, false, true},  // any other state resets both
        {PlayerState::kRun, 0, PlayerState::kBrake, true, true, true},       // braking starts from the run's speed
        {PlayerState::kRun, 0, PlayerState::kSpecial, false, true, true},
        {PlayerState::kBrake, 0, PlayerState::kSpecial, false, true, true},
        {PlayerState::kAttack, 0, PlayerState::kSpecial, false, true, true},
        {PlayerState::kRecover, 0, PlayerState::kSpecial, false, true, true},
        {PlayerState::kCharge, 0, PlayerState::kSpecial, true, false, true},
        {PlayerState::kItemUse, 0, PlayerState::kSpecial, false, true, true},
        {PlayerState::kDevice, 0, PlayerState::kSpecial, false, true, true},
        {PlayerState::kGrab, 3, PlayerState::kSpecial, true, true, true},
        {PlayerState::kStunned, 0, PlayerState::kSpecial, true, false, true},
        {PlayerState::kClimb, 0, PlayerState::kSpecial, true, true, true},   // no leave action
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        putIn(c.from, c.sub);
        // kRecover's leave action copies this direction into s_savedFacing, checked below.
        cs().s_inputDirection = kDirUp;
        const int32_t timer = ps().s_playerTimer;
        Game::setPlayerState(c.to, 4, player);
        EXPECT_EQ(cs().s_playerState, c.to);
        EXPECT_EQ(cs().s_playerStateParam, 4);
        EXPECT_EQ(!speedReset(), c.speedKept);
        // Kept means the same handle that is still set. A freed timer or a newly allocated one
        // both count as not kept.
        EXPECT_EQ(ps().s_playerTimer == timer && Game::isTimerSet(timer), c.timerKept);
        // A released idle timer reads negative. Only the stand row releases it.
        EXPECT_EQ(ps().s_idleTimer >= 0, c.idleKept);
        if (c.from == PlayerState::kRecover) {
            EXPECT_EQ(ps().s_savedFacing, kDirUp);
        }
    }
}

// Sub-states 4 to 7 of kGrab refuse the change, leaving both state and sub-state as they were.
// Sub-states 0 to 3 and 8 let it through.
TEST_F(PlayerStatesTest, APushedBlockHoldsThePlayerUntilItStops) {
    for (int32_t sub = 0; sub <= 8; ++sub) {
        putIn(PlayerState::kGrab, sub);
        Game::setPlayerState(PlayerState::kStand, 1, player);
        const bool refused = sub >= 4 && sub <= 7;
        EXPECT_EQ(cs().s_playerState, refused ? PlayerState::kGrab : PlayerState::kStand) << sub;
        EXPECT_EQ(cs().s_playerStateParam, refused ? sub : 1) << sub;
    }
}

// Leaving kAirborne zeroes the motion and forgets the ground it was falling toward.
TEST_F(PlayerStatesTest, LeavingTheAirClearsItsMotion) {
    putIn(PlayerState::kAirborne, 3);
    cs().s_velocityX = cs().s_velocityY = cs().s_accelX = cs().s_accelY = 9;
    ps().s_groundY = 40;
    ps().s_groundObject = object(2, ObjectType(51));
    Game::setPlayerState(PlayerState::kStand, 0, player);
    // The OR is zero only if all four fields are zero.
    EXPECT_EQ(cs().s_velocityX | cs().s_velocityY | cs().s_accelX | cs().s_accelY, 0);
    EXPECT_EQ(ps().s_groundY, -1);
    EXPECT_EQ(ps().s_groundObject, nullptr);
    EXPECT_EQ(ps().s_playerTimer, -1);
}

TEST_F(PlayerStatesTest, EnterActions) {
    // Entry 0 of the gear table is 120, so a row expecting 120 << 14 shows that its enter action
    // loaded the speed from the table.
    CObject::statics.s_stepSpeeds->elements()[0] = 120;
    struct Case {
        int32_t from, to, sub;  // the sub-state after entering (the request is 9)
        std::function<void()> check;
    };
    auto anchorAtPlayer = [this] {
        EXPECT_EQ(cs().s_anchorX, player->m_sprite->x);
        EXPECT_EQ(cs().s_anchorY, player->m_sprite->y);
    };
    const Case cases[] = {
        {PlayerState::kSpecial, PlayerState::kStand, 9, [this] { EXPECT_TRUE(speedReset()); }},
        {PlayerState::kSpecial, PlayerState::kOneShotB, 9, [this] { EXPECT_TRUE(speedReset()); }},
        {PlayerState::kBrake, PlayerState::kWalk, 9,
         [] { EXPECT_EQ(cs().s_stepSpeed, 120 << 14); EXPECT_EQ(cs().s_anchorX, 7); }},
        {PlayerState::kSpecial, PlayerState::kWalk, 9,
         [&] { EXPECT_EQ(cs().s_stepSpeed, 280 << 14); anchorAtPlayer(); }},
        {PlayerState::kSpecial, PlayerState::kPushedOut, 9,
         [] { EXPECT_EQ(cs().s_stepIndex, 0); EXPECT_EQ(cs().s_stepSpeed, 120 << 14); }},
        {PlayerState::kSpecial, PlayerState::kDrop, 0, [] {}},
        // opens on its wait
        {PlayerState::kSpecial, PlayerState::kCharge, 1,
         [] { EXPECT_TRUE(Game::isTimerSet(ps().s_playerTimer)); }},
        {PlayerState::kSpecial, PlayerState::kAim, 0, [] {}},
        {PlayerState::kSpecial, PlayerState::kOneShot, 9, [this] { EXPECT_TRUE(speedReset()); }},
        {PlayerState::kSpecial, PlayerState::kAirborne, 9,
         [] { EXPECT_TRUE(Game::isTimerSet(ps().s_playerTimer)); }},
        {PlayerState::kSpecial, PlayerState::kStunned, 9,
         [] { EXPECT_TRUE(Game::isTimerSet(ps().s_playerTimer)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        putIn(c.from, 0);
        // The timer is cleared first, so a row that finds it set proves that its enter action
        // started it.
        ps().s_playerTimer = -1;
        // The anchor starts at 7. The walk entered from kBrake leaves it there, while the walk
        // entered from kSpecial moves it onto the player.
        cs().s_anchorX = cs().s_anchorY = 7;
        // Brake leaves a small gear behind. Entering the walk from it replaces the speed with 120
        // << 14, where from kSpecial the walk keeps putIn's 280 << 14.
        if (c.from == PlayerState::kBrake) cs().s_stepIndex = 1, cs().s_stepSpeed = 5;
        Game::setPlayerState(c.to, 9, player);
        EXPECT_EQ(cs().s_playerState, c.to);
        EXPECT_EQ(cs().s_playerStateParam, c.sub);
        c.check();
    }
}

// HUD instance 10 is the run effect. Its animation is 8, 9, 10 or 11 for facing up, down, left or
// right.
TEST_F(PlayerStatesTest, TheRunEffectShowsTheFacing) {
    ASpriteInstance* effect = newObject<ASpriteInstance>();
    effect->init(nullptr, 0, 0, nullptr);
    Game::stateStatics.hudInstances->elements()[10] = effect;
    const std::pair<int32_t, int32_t> facings[] = {
        {kDirUp, 8}, {kDirDown, 9}, {kDirLeft, 10}, {kDirRight, 11}};
    for (const auto& [facing, anim] : facings) {
        putIn(PlayerState::kWalk, 0);
        cs().s_inputDirection = facing;
        Game::setPlayerState(PlayerState::kRun, 0, player);
        EXPECT_EQ(effect->anim, anim) << facing;
        EXPECT_TRUE(Game::isTimerSet(ps().s_playerTimer));
        // The animation is cleared, so the next check proves that entering kBrake set it again
        // from the same facing.
        effect->anim = -1;
        Game::setPlayerState(PlayerState::kBrake, 0, player);
        EXPECT_EQ(effect->anim, anim) << facing;
    }
}

TEST_F(PlayerStatesTest, DeathKeepsTheSubStateTheDeathSet) {
    // The death sets its own first phase; the request's sub-state never overwrites it.
    for (int32_t sub : {0, 5, 90, -1}) {
        // Every requested sub-state, including 0 and -1, ends as 90, and the game flow switches to
        // its death state.
        putIn(PlayerState::kWalk, 0);
        Game::setPlayerState(PlayerState::kDying, sub, player);
        EXPECT_EQ(cs().s_playerState, PlayerState::kDying);
        EXPECT_EQ(cs().s_playerStateParam, 90) << sub;
        EXPECT_EQ(GameOverlay::overlayStatics.s_gameState, Game::kStateDeath) << sub;
    }
}

// States past the table's last have no name: only a script's state command sets one.
constexpr int32_t kPastTheTable = PlayerState::kStunned + 1, kFarPastTheTable = PlayerState::kStunned + 4;

TEST_F(PlayerStatesTest, StatesAbove26AreStoredWithoutActions) {
    putIn(PlayerState::kWalk, 0);
    // The state and sub-state are stored as given. The speed check shows the walk's leave action,
    // which would reset the gear, never ran.
    Game::setPlayerState(kFarPastTheTable, 3, player);
    EXPECT_EQ(cs().s_playerState, kFarPastTheTable);
    EXPECT_EQ(cs().s_playerStateParam, 3);
    EXPECT_EQ(cs().s_stepSpeed, 280 << 14) << "the walk was not left through its action";
    Game::setPlayerState(kPastTheTable, 0, player);
    EXPECT_EQ(cs().s_playerState, kPastTheTable);
}

// With --trace-states each change is logged with the frame; the same state again and a refused
// leave are no change.
TEST_F(PlayerStatesTest, ChangesAreTracedWithTheirFrameWhenAsked) {
    // Collects the lines written to the log while it lives.
    host::LogCapture log;
    host::setTraceStates(true);
    putIn(PlayerState::kWalk, 2);
    // This frame number appears in the one logged line.
    Game::stateStatics.frameNumber = 57;
    Game::setPlayerState(kFarPastTheTable, 3, player);
    // Same state again: not logged.
    Game::setPlayerState(kFarPastTheTable, 4, player);
    putIn(PlayerState::kGrab, 5);
    // kGrab in sub-state 5 refuses the change: not logged.
    Game::setPlayerState(PlayerState::kStand, 0, player);
    host::setTraceStates(false);
    // Tracing is off again, so this real change is not logged either.
    Game::setPlayerState(kFarPastTheTable, 1, player);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"player state 1.2 -> 30.3 at frame 57"}));
}

// ---- gears ----

class PlayerGearTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        IntArray* speeds = cs().s_stepSpeeds;
        // Gears 0 to 3 run at 100, 200, 300 and 400 px/s.
        for (int32_t g = 0; g < 4; ++g) speeds->elements()[g] = 100 * (g + 1);
    }
    // Moves the player to pixel column x and lets the gear react to the new distance from the
    // anchor.
    void walkTo(int32_t x) {
        player->m_sprite->x = x << 14;
        Game::updatePlayerGear();
    }
};

// Going by the thresholds in the table, a cell is 32 px. The gear rises at 64, 96 and 160 px from
// the anchor, and reaching gear 2 turns the walk into a run. Past 160 px it stays at gear 3.
TEST_F(PlayerGearTest, ShiftsAt2And3And5CellsFromWhereTheRunBegan) {
    Game::setPlayerState(PlayerState::kWalk, 0, player);
    // Entering the walk anchors it at the player's x.
    ASSERT_EQ(cs().s_anchorX, kX << 14);
    struct Case {
        int32_t dx, gear, state;
    };
    for (const Case& c : {Case{63, 0, PlayerState::kWalk}, Case{64, 1, PlayerState::kWalk},
                          Case{95, 1, PlayerState::kWalk}, Case{96, 2, PlayerState::kRun},
                          Case{159, 2, PlayerState::kRun}, Case{160, 3, PlayerState::kRun},
                          Case{1000, 3, PlayerState::kRun}}) {
        walkTo(kX + c.dx);
        EXPECT_EQ(cs().s_stepIndex, c.gear) << c.dx;
        EXPECT_EQ(cs().s_stepSpeed, (100 * (c.gear + 1)) << 14) << c.dx;
        EXPECT_EQ(cs().s_playerState, c.state) << c.dx;
    }
    // Backwards and vertically count the same.
    Game::setPlayerState(PlayerState::kStand, 0, player);
    Game::setPlayerState(PlayerState::kWalk, 0, player);
    // 64 px upward, with x unchanged, still reaches gear 1.
    player->m_sprite->y -= 64 << 14;
    Game::updatePlayerGear();
    EXPECT_EQ(cs().s_stepIndex, 1);
}

TEST_F(PlayerGearTest, BrakingLosesSpeedAndAGearAFrame) {
    cs().s_playerState = PlayerState::kBrake;
    cs().s_stepIndex = 3;
    cs().s_stepSpeed = 400 << 14;
    // 640 px/s^2 over 100 ms: 64 px/s a frame.
    const int32_t expected[][2] = {{336, 2}, {272, 1}, {208, 1}, {144, 0}, {80, 0}, {16, 0}, {0, 0}};
    // Each update takes 64 px/s off: 400 goes to 336, 272 and on to 16. The next step would go
    // below zero, so the speed stops at 0. The gear column is what the table maps each speed to.
    for (const auto& [speed, gear] : expected) {
        Game::updatePlayerGear();
        EXPECT_EQ(cs().s_stepSpeed, speed << 14);
        EXPECT_EQ(cs().s_stepIndex, gear);
    }
}

TEST_F(PlayerGearTest, AttackAndRecoveryDecelerate) {
    cs().s_playerState = PlayerState::kAttack;
    cs().s_stepSpeed = 150 << 14;
    cs().s_stepExtra = 1000 << 14;
    // Attack takes 100 px/s a frame: 150 goes to 50, then to 0 rather than -50.
    Game::updatePlayerGear();
    EXPECT_EQ(cs().s_stepSpeed, 50 << 14);
    Game::updatePlayerGear();
    EXPECT_EQ(cs().s_stepSpeed, 0);
    for (int32_t sub : {0, 1, 2, 3}) {
        cs().s_playerState = PlayerState::kRecover;
        cs().s_playerStateParam = sub;
        cs().s_stepSpeed = 60 << 14;
        Game::updatePlayerGear();
        // Recovery sub-state 2 keeps its speed. The others lose (512 << 14) / 10 = 838860 in
        // integer division, about 51.2 px/s, which leaves 60 px/s slightly under 9 px/s rather
        // than zero.
        EXPECT_EQ(cs().s_stepSpeed, sub == 2 ? 60 << 14 : (60 << 14) - (512 << 14) / 10) << sub;
    }
    cs().s_playerState = PlayerState::kDevice;
    for (int32_t mode : {3, 4}) {
        cs().s_interactionMode = mode;
        cs().s_stepSpeed = 60 << 14;
        Game::updatePlayerGear();
        // In kDevice, interaction mode 3 stops the player and mode 4 keeps the speed.
        EXPECT_EQ(cs().s_stepSpeed, mode == 4 ? 60 << 14 : 0);
    }
}

}  // namespace
}  // namespace mrc::test
