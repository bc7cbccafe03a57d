// The boss (type 80): its phase changes and their actions, the leaps and where they land, the
// approach band, the attack choice, the grab and the struggle, the stomp's reach, the finishing
// sequence and the event-script commands.
#include <gtest/gtest.h>

#include <map>

#include "framework/core/directions.h"
#include "framework/core/game_input.h"
#include "framework/core/game_overlay.h"
#include "framework/sprite/sprite_instance.h"
#include "game/actors/boss.h"
#include "game/flow/layout_statics.h"
#include "game/objects/interaction_statics.h"
#include "game/objects/level_setup_statics.h"
#include "game/objects/motion_table_statics.h"
#include "game/world/camera_statics.h"
#include "tests/game/actors/player_fixture.h"
#include "tools/formats/sprite_file.h"

namespace mrc::test {
namespace {

using namespace boss;

constexpr int32_t kGround = 300;  // the boss's ground line, pixels

// 100 animations of four frames; animation 1 shows a frame without boxes, 2 two stacked modules,
// every other one a 40 x 40 body (module and box) standing on the anchor, centred on it.
formats::SpriteData bossSprite() {
    formats::SpriteData d;
    d.rectSection = true;
    d.modules.push_back({formats::ModuleKind::Filled, 40, 40, 0, 0, 0xFFFF0000u, {}, {}});
    d.frames.push_back({{{0, -20, -40, 0}}, {{-20, -40, 40, 40}, {-20, -40, 40, 40}}, {}});
    d.frames.push_back({{{0, -20, -40, 0}}, {}, {}});
    d.frames.push_back({{{0, -20, 0, 0}, {0, -20, -40, 0}}, {}, {}});  // two modules, the second on top
    for (int32_t a = 0; a < 100; ++a) {
        const int32_t f = a == 1 || a == 2 ? a : 0;
        d.animations.push_back({{f, 1, 0, 0, 0}, {f, 1, 0, 0, 0}, {f, 1, 0, 0, 0}, {f, 1, 0, 0, 0}});
    }
    d.palettes = {{0}};
    return d;
}

class BossTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        root(sprite, boss);
        Game::createRecordTable();
        sprite = newSprite(bossSprite());
        boss = shownObject(
            sprite, 80, ObjectType::kBoss, 600, kGround,
            {{BossField::kGroundY, kGround}, {BossField::kCurrentPart, -1}, {BossField::kDeferredScript, -1}}, 60);
        Game::objects.s_templates = list({boss});
        // The player's box: 20 x 40 standing on its anchor.
        Game::motionTables.s_kindBoxes = rows({rows({shorts({-10, -40, 20, 40}), shorts({-10, -40, 20, 40})})});
        player->m_sprite->setPosition(kX, kGround);
        player->setParam(PlayerField::kHealth, 100 << 14);
        player->setParam(PlayerField::kHealthMax, 100 << 14);
        ps().s_playerTimerC = Game::timerAlloc();
        step(1001);
        Game::objects.s_currentItem = 1;  // no guard
        // A free level whose row under the ground line is a ledge: the player stands on it.
        grid(40, 20);
        for (int32_t c = 0; c < 40; ++c) groundCell(c) = kLedge;
        cs().s_boxOffsetX = 10;
        cs().s_boxOffsetY = 40;
        cs().s_boxWidth = 20;
        cs().s_boxHeight = 40;
    }
    static constexpr int16_t kLedge = 512;
    static int16_t& groundCell(int32_t column) {
        auto* c = static_cast<ShortArray*>(JArray::getRef(Game::grids.s_levelGrid, column));
        return c->elements()[(kGround + 16) / 32];
    }
    void TearDown() override {
        Game::levelSetup.s_eventFlagCount = 0;
        GameInput::inputStatics.s_keysPressed = 0;
        cs().s_finishStep = cs().s_bossFlags = cs().s_grabActive = 0;
        Game::camera.s_cameraFlags = 0;
        Game::interaction.s_cameraTargetOffsetX = 0;
        PlayerTest::TearDown();
    }
    int32_t phase() const { return boss->param(BossField::kPhase); }
    int32_t x() const { return boss->m_sprite->x >> 14; }
    int32_t health() const { return player->param(PlayerField::kHealth) >> 14; }
    // A platform part (type 81) over pixel x, showing a frame with boxes or without.
    CObject* part(int32_t x, bool boxes) {
        CObject* p = shownObject(sprite, 81, ObjectType::kPlatformPart, x, kGround, {}, 60);
        p->m_sprite->setAnim(boxes ? 0 : 1);
        return p;
    }
    // Runs the boss's update until its phase leaves `from` (at most `frames` frames).
    void runWhile(int32_t from, int32_t frames = 100) {
        for (int32_t i = 0; i < frames && phase() == from; ++i) boss->updateKind80();
    }
    void endAnimation() { boss->m_sprite->ended = 1; }

    ASprite* sprite = nullptr;
    CObject* boss = nullptr;
};

// ---- phase changes ----

TEST_F(BossTest, LeavingAPhaseAndEnteringOneRunTheirActions) {
    // Leaving the leaps, the approach and the patrol puts the boss back on its ground line.
    for (int32_t from : {1, 2, 8, 11}) {
        boss->setParam(BossField::kPhase, from);
        boss->m_sprite->y = (kGround - 50) << 14;
        boss->setPhase80(3);
        EXPECT_EQ(boss->m_sprite->y >> 14, kGround) << from;
        EXPECT_EQ(phase(), 3);
    }
    for (int32_t from : {3, 4, 5, 9}) {
        boss->setParam(BossField::kPhase, from);
        boss->m_sprite->y = (kGround - 50) << 14;
        boss->setPhase80(3);
        EXPECT_EQ(boss->m_sprite->y >> 14, kGround - 50) << from;
    }
    // Leaving the stomp stops the camera's shake.
    Game::camera.s_cameraFlags = 3;
    boss->setParam(BossField::kPhase, 7);
    boss->setPhase80(3);
    EXPECT_EQ(Game::camera.s_cameraFlags, 2);
    // Entering 10 shows animation 76 and ends the control mode; 9 the linked check's animation.
    cs().s_interactionMode = 4;
    boss->setPhase80(10);
    EXPECT_EQ(boss->m_sprite->anim, 76);
    EXPECT_EQ(cs().s_interactionMode, 0);
    boss->setPhase80(9);
    EXPECT_EQ(boss->m_sprite->anim, 99) << "no template: the second of the two";
    // Entering the leap measures it (its height from the instance); entering the stomp shakes.
    boss->setParam(34, -1);
    boss->setPhase80(1);
    EXPECT_EQ(boss->param(34), boss->m_sprite->y >> 14);
    Game::camera.s_cameraFlags = 0;
    boss->setPhase80(7);
    EXPECT_EQ(Game::camera.s_cameraFlags & 1, 1) << "the camera shakes";
}

TEST_F(BossTest, ThePreFinishOnTheGroundStaggersWithoutAPart) {
    boss->setParam(BossField::kCurrentPart, -1);
    boss->setPhase80(9);
    EXPECT_EQ(boss->m_sprite->anim, 99);
    EXPECT_EQ(app()->getPendingException(), nullptr);
    endAnimation();
    boss->updateKind80();
    EXPECT_EQ(phase(), 10);
    EXPECT_EQ(boss->m_sprite->anim, 76);
}

TEST_F(BossTest, LeavingTheGrabLetsThePlayerGo) {
    boss->setParam(BossField::kPhase, 6);
    boss->setParam(BossField::kStruggleTimer, Game::timerAlloc());
    cs().s_grabActive = 1;
    cs().s_playerState = PlayerState::kScriptedAnim;
    boss->setPhase80(3);
    EXPECT_EQ(cs().s_grabActive, 0);
    EXPECT_EQ(boss->param(BossField::kStruggleTimer), -1);
    EXPECT_EQ(cs().s_playerState, PlayerState::kStand);
}

// ---- leaps ----

TEST_F(BossTest, ALeapLandsExactlyOnItsTargetAtGroundHeight) {
    for (int32_t target : {200, 900, 601}) {
        boss->m_sprite->setPosition(600, kGround);
        boss->setParam(BossField::kPhase, 3);
        boss->leapToX(target, 500, 2, -1);
        ASSERT_EQ(phase(), 1) << target;
        EXPECT_EQ(boss->param(BossField::kLeapTargetX), target) << "the body's centre is on the anchor";
        runWhile(1);
        EXPECT_EQ(phase(), 2) << target;
        EXPECT_EQ(boss->m_sprite->x, target << 14) << target;
        EXPECT_EQ(boss->m_sprite->y, kGround << 14) << target;
    }
}

TEST_F(BossTest, TheLeapArcDipsBelowTheGroundLineMidway) {
    boss->setParam(BossField::kPhase, 1);
    boss->setParam(BossField::kLeapTargetX, 1000);
    boss->setParam(BossField::kLeapSpeed, (100 << 14) / 100);  // 100 px per 100-ms frame
    boss->setParam(BossField::kLeapStartX, 600);
    boss->setParam(BossField::kLeapWidth, 400);
    boss->m_sprite->setPosition(800, kGround);
    boss->updateKind80();
    EXPECT_EQ(x(), 900);
    EXPECT_EQ(boss->m_sprite->y >> 14, kGround + 30) << "(400 - 200) x 200 x 120 / 400^2";
}

TEST_F(BossTest, RisingReachesTheGroundAndLeaps) {
    boss->setParam(BossField::kPhase, 11);
    boss->m_sprite->setPosition(600, kGround + 30);
    boss->updateKind80();
    EXPECT_EQ(boss->m_sprite->y >> 14, kGround + 10) << "200 px a second";
    EXPECT_EQ(phase(), 11);
    boss->updateKind80();
    EXPECT_EQ(boss->m_sprite->y >> 14, kGround);
    EXPECT_EQ(phase(), 1);
}

TEST_F(BossTest, ALandingOnAPartWithoutBoxesStomps) {
    const struct {
        int32_t landing;
        bool boxes;
        int32_t expected;
    } cases[] = {{4, false, 7}, {5, false, 7}, {4, true, 4}, {5, true, 5}, {2, false, 2}, {8, false, 8}};
    for (const auto& c : cases) {
        Game::objects.s_templates = list({boss, part(800, c.boxes)});
        boss->m_sprite->setPosition(600, kGround);
        boss->setParam(BossField::kPhase, 3);
        boss->leapToX(800, 200, c.landing, -1);
        runWhile(1);
        EXPECT_EQ(phase(), c.expected) << c.landing << " " << c.boxes;
    }
}

TEST_F(BossTest, ALeapWithoutDurationLandsAtOnce) {
    for (int32_t duration : {0, -5}) {
        boss->m_sprite->setPosition(600, kGround);
        boss->setParam(BossField::kPhase, 3);
        boss->leapToX(700, duration, 2, -1);
        EXPECT_EQ(phase(), 2) << duration;
        EXPECT_EQ(x(), 700) << duration;
    }
    // A leap too short for any speed lands where the boss stands.
    boss->m_sprite->setPosition(600, kGround);
    boss->setParam(BossField::kPhase, 3);
    boss->leapToXAvoiding(600, 500, 7);
    EXPECT_EQ(phase(), 7);
    EXPECT_EQ(x(), 600);
}

// ---- approach and attack ----

TEST_F(BossTest, TheApproachStopsTenPixelsShortOfItsRange) {
    Game::mathStatics.s_cameraX = 100 << 14;  // wanted: 500
    boss->setParam(BossField::kPhase, 2);
    boss->setParam(BossField::kAttackTimer, -1);
    const struct {
        int32_t from, after;
    } cases[] = {{700, 660}, {515, 510}, {505, 505}, {490, 490}, {300, 340}, {489, 490}};
    for (const auto& c : cases) {
        boss->m_sprite->setPosition(c.from, kGround);
        boss->updateKind80();
        EXPECT_EQ(x(), c.after) << c.from;
    }
}

TEST_F(BossTest, TheAttackChoiceDrawsChargeAndStompNinetyOneToNine) {
    boss->setParam(BossField::kAttackMask, 3);
    boss->setParam(BossField::kAttackTimer, Game::timerAlloc());
    GameMath::mathStatics.s_randomSeed = 12345;
    int32_t charges = 0, stomps = 0, draws90 = 0;
    for (int32_t i = 0; i < 1000; ++i) {
        step(3000);
        boss->m_sprite->setPosition(600, kGround);
        boss->setParam(BossField::kPhase, 2);
        // The draw the choice will make: 0-90 charge (91 of 100), 91-99 stomp.
        const int32_t seed = GameMath::mathStatics.s_randomSeed;
        const int32_t r = GameMath::random() % 100;
        GameMath::mathStatics.s_randomSeed = seed;
        draws90 += r == 90;
        boss->bossChooseAttack();
        EXPECT_EQ(phase(), r <= 90 ? 1 : 7) << "draw " << r;
        if (phase() == 1) ++charges;
        else if (phase() == 7) ++stomps;
    }
    EXPECT_EQ(charges + stomps, 1000);
    EXPECT_GT(draws90, 0) << "the seed draws the edge of the two shares";
    // Off the ledge the stomp is no candidate: every draw charges.
    for (int32_t c = 0; c < 40; ++c) groundCell(c) = 0;
    charges = 0;
    for (int32_t i = 0; i < 100; ++i) {
        step(3000);
        boss->setParam(BossField::kPhase, 2);
        boss->bossChooseAttack();
        if (phase() == 1) ++charges;
    }
    EXPECT_EQ(charges, 100);
    // The timer holds the next choice back for 3000 ms.
    boss->setParam(BossField::kPhase, 2);
    step(2999);
    boss->bossChooseAttack();
    EXPECT_EQ(phase(), 2);
}

TEST_F(BossTest, TheChargeIsChosenOnlyInTheStatesOfItsMask) {
    boss->setParam(BossField::kAttackMask, 1);  // the charge only
    boss->setParam(BossField::kAttackTimer, Game::timerAlloc());
    for (int32_t state = PlayerState::kStand; state <= PlayerState::kStunned; ++state) {
        step(3000);
        cs().s_playerState = state;
        boss->m_sprite->setPosition(600, kGround);
        boss->setParam(BossField::kPhase, 2);
        boss->bossChooseAttack();
        EXPECT_EQ(phase() == 1, ((kChargeStates >> state) & 1) != 0) << state;
    }
    // Off the ground line (more than 5 pixels above it) the player is out of the charge's reach;
    // off the ledge, of the stomp's.
    cs().s_playerState = PlayerState::kStand;
    player->m_sprite->setPosition(kX, kGround - 6);
    step(3000);
    boss->setParam(BossField::kPhase, 2);
    boss->bossChooseAttack();
    EXPECT_EQ(phase(), 2);
}

// ---- grab and struggle ----

TEST_F(BossTest, AGrabTakesThePlayerOnlyOnContact) {
    // No contact: the landing, phase 3 and the smash's sound.
    boss->setParam(BossField::kPhase, 5);
    boss->setParam(BossField::kAnimBase, 0);
    endAnimation();
    boss->bossGrab();
    EXPECT_EQ(phase(), 3);
    EXPECT_EQ(boss->m_sprite->anim, 36);
    EXPECT_EQ(g_sounds, std::vector<int32_t>{kSmashSound});
    // Contact: the struggle.
    player->m_sprite->setPosition(610, kGround);
    boss->setParam(BossField::kPhase, 5);
    endAnimation();
    boss->bossGrab();
    EXPECT_EQ(phase(), 6);
    EXPECT_EQ(boss->m_sprite->anim, 28);
    EXPECT_EQ(cs().s_playerState, PlayerState::kScriptedAnim);
    EXPECT_EQ(cs().s_grabActive, 1);
    EXPECT_TRUE(Game::isTimerSet(boss->param(BossField::kStruggleTimer)));
    EXPECT_GE(boss->param(BossField::kStruggleMessage), 0);
    // Contact while the player is in a state outside the mask (a jump, 5): no grab.
    boss->setParam(BossField::kPhase, 5);
    cs().s_playerState = PlayerState::kUnused5;
    endAnimation();
    boss->bossGrab();
    EXPECT_EQ(phase(), 3);
}

TEST_F(BossTest, AGrabLeavesAPlayerStandingOnTheGroundWhereItStands) {
    // The side view's mask reads the ledge and the solid rock under the player's feet as blocking;
    // a ledge is ground also to a mask without the ledge bit.
    const struct {
        int32_t mask;
        int16_t ground;
    } cases[] = {{0x69A, kLedge}, {0x69A, 0x80}, {0x69A, kLedge | 0x80}, {0x49A, kLedge}};
    for (const auto& [mask, ground] : cases) {
        cs().s_playerCollisionMask = mask;
        for (int32_t c = 0; c < 40; ++c) groundCell(c) = ground;
        player->m_sprite->setPosition(610, kGround);
        cs().s_playerState = PlayerState::kStand;
        boss->setParam(BossField::kPhase, 5);
        endAnimation();
        boss->bossGrab();
        ASSERT_EQ(phase(), 6) << ground;
        EXPECT_EQ(player->m_sprite->y, kGround << 14) << ground << ": not pushed through the floor";
        boss->setPhase80(3);
    }
}

TEST_F(BossTest, FifteenUpPressesBreakTheGrab) {
    player->m_sprite->setPosition(610, kGround);
    boss->setParam(BossField::kPhase, 5);
    endAnimation();
    boss->bossGrab();
    ASSERT_EQ(phase(), 6);
    for (int32_t press = 1; press <= 15; ++press) {
        GameInput::inputStatics.s_keysPressed = press % 3 == 0 ? 0x100 : 2;  // both up bits count
        boss->updateKind80();
        if (press < 15) {
            ASSERT_EQ(phase(), 6) << press;
        }
        GameInput::inputStatics.s_keysPressed = 0x10;  // another key counts nothing
        boss->updateKind80();
    }
    EXPECT_EQ(phase(), 3);
    EXPECT_EQ(boss->m_sprite->anim, 32) << "the release";
    EXPECT_EQ(cs().s_playerState, PlayerState::kStand);
    EXPECT_EQ(health(), 100);
    EXPECT_EQ(cs().s_grabActive, 0);
}

TEST_F(BossTest, AGrabHeldForThreeSecondsCostsFiftyHealth) {
    player->m_sprite->setPosition(610, kGround);
    boss->setParam(BossField::kPhase, 5);
    endAnimation();
    boss->bossGrab();
    step(2999);
    boss->updateKind80();
    EXPECT_EQ(phase(), 6);
    step(1);
    boss->updateKind80();
    EXPECT_EQ(phase(), 3);
    EXPECT_EQ(health(), 50);
    EXPECT_EQ(x(), 600) << "back where it stood";
    EXPECT_EQ(boss->m_sprite->anim, 36) << "the landing";
}

// ---- stomp, smash, recovery ----

TEST_F(BossTest, TheStompKnocksDownAPlayerWithin800Pixels) {
    const struct {
        int32_t bossX, state, expected;
        int32_t targetOffset = 0;  // pixels: the camera target's offset moves the reach with it
    } cases[] = {{800, PlayerState::kStand, PlayerState::kHang},
                 {900, PlayerState::kStand, PlayerState::kStand},
                 {800, PlayerState::kUnused5, PlayerState::kUnused5},
                 {800, PlayerState::kRecover, PlayerState::kHang},
                 {-100, PlayerState::kStand, PlayerState::kHang},
                 {900, PlayerState::kStand, PlayerState::kHang, 100},
                 {800, PlayerState::kStand, PlayerState::kStand, -1}};
    // The player at a ledge's edge: the ledge under its feet, open space beside it.
    for (int32_t c = 0; c < 40; ++c) groundCell(c) = c == (kX - 10) / 32 ? kLedge : 0;
    for (const auto& c : cases) {
        Game::mathStatics.s_cameraX = 0;
        Game::interaction.s_cameraTargetOffsetX = c.targetOffset << 14;
        boss->m_sprite->setPosition(c.bossX, kGround);
        cs().s_playerState = c.state;
        cs().s_playerStateParam = 0;
        boss->setParam(BossField::kPhase, 7);
        cs().s_bossFlags = 1;
        endAnimation();
        boss->bossStomp();
        EXPECT_EQ(phase(), 3) << c.bossX;
        EXPECT_EQ(cs().s_playerState, c.expected) << c.bossX << " " << c.state;
        EXPECT_EQ(cs().s_bossFlags, 0);
    }
}

// The stomp's knock-down is a hang: at a ledge's real edge only. A floor marked ledge all along (no
// open space beside the feet) and plain solid floor leave a standing player standing.
TEST_F(BossTest, TheStompHangsAPlayerOnlyAtALedgesEdge) {
    constexpr int16_t kSolid = 0x80;
    cs().s_playerCollisionMask = 0x69A;  // the side view's: ledge and solid cells block
    const int32_t column = (kX - 10) / 32;  // the one column under the player's 20-px box
    const struct {
        const char* ground;
        int16_t under, beside;
        int32_t expected;
    } cases[] = {{"a ledge's edge, open beside", kLedge, 0, PlayerState::kHang},
                 {"a floor that is ledge all along", kLedge | kSolid, kLedge | kSolid, PlayerState::kStand},
                 {"solid floor", kSolid, kSolid, PlayerState::kStand}};
    for (const auto& c : cases) {
        for (int32_t col = 0; col < 40; ++col) groundCell(col) = col == column ? c.under : c.beside;
        Game::mathStatics.s_cameraX = 0;
        boss->m_sprite->setPosition(800, kGround);
        cs().s_playerState = PlayerState::kStand;
        cs().s_playerStateParam = 0;
        boss->setParam(BossField::kPhase, 7);
        endAnimation();
        boss->bossStomp();
        EXPECT_EQ(phase(), 3) << c.ground;
        EXPECT_EQ(cs().s_playerState, c.expected) << c.ground;
        EXPECT_EQ(player->m_sprite->y, kGround << 14) << c.ground;
    }
}

TEST_F(BossTest, TheSmashHitsAndScattersDebrisFromItsSource) {
    Game::objects.s_slotRecords = om()->newObjectArray(kClass_IntArray, 4);
    CObject* source = shownObject(sprite, 9, ObjectType::kLinkedPart, 700, kGround, {}, 30);
    source->m_sprite->setAnim(2);
    Game::objects.s_attachedObjects = list({source});
    boss->setParam(BossField::kBodyPart, 0);
    boss->setParam(BossField::kPhase, 4);
    boss->bossSmash();
    EXPECT_EQ(phase(), 4) << "its animation still runs";
    // A script waiting on command 181 under its cursor gets the game back to sub-state 0.
    ByteArray* code = om()->newByteArray(2);
    code->elements()[0] = static_cast<int8_t>(181);
    Game::layouts.s_scriptBytes = code;
    Game::layouts.s_scriptIndex = 0;
    Game::layouts.s_scriptPos = 0;
    Game::overlayStatics.s_gameSubState = 1;
    g_pendingCalls.clear();
    endAnimation();
    boss->bossSmash();
    Game::layouts.s_scriptIndex = -1;
    EXPECT_EQ(phase(), 3);
    EXPECT_EQ(boss->m_sprite->anim, 20);
    EXPECT_EQ(g_sounds, std::vector<int32_t>{kSmashSound});
    EXPECT_EQ(Game::overlayStatics.s_gameSubState, 0);
    // Debris (kind 5) at each module of the source's last frame: the top one with animation 210.
    const struct {
        int32_t y, anim;
    } debris[] = {{kGround, 300}, {kGround - 40, 210}};
    for (int32_t i = 0; i < 2; ++i) {
        auto* e = static_cast<IntArray*>(JArray::getRef(Game::objects.s_slotRecords, i));
        ASSERT_FALSE(isNull(e)) << i;
        EXPECT_EQ(e->elements()[0], (700 - 20) << 14) << i;
        EXPECT_EQ(e->elements()[1], debris[i].y << 14) << i;
        EXPECT_EQ(e->elements()[5], 5) << i;
        EXPECT_EQ(e->elements()[10], debris[i].anim) << i;
    }
}

TEST_F(BossTest, TheRecoveryLeapsBackToTheMiddleOfTheView) {
    Game::mathStatics.s_cameraX = 100 << 14;
    boss->setParam(BossField::kPhase, 3);
    boss->bossRecover();
    EXPECT_EQ(phase(), 3) << "its animation still runs";
    endAnimation();
    boss->bossRecover();
    EXPECT_EQ(phase(), 1);
    EXPECT_EQ(boss->param(BossField::kLeapTargetX), 500);
    EXPECT_EQ(boss->param(BossField::kLandingPhase), 2);
}

// ---- the finishing sequence ----

TEST_F(BossTest, TheFinishFailsOutsideTheDialogue) {
    boss->setParam(BossField::kPhase, 10);
    for (int32_t step : {1, 2, 3, 4}) {
        cs().s_finishStep = step;
        cs().s_playerState = PlayerState::kStand;
        cs().s_bossFlags = 0;
        boss->m_sprite->setAnim(90);
        boss->updateKind80();
        EXPECT_EQ(boss->m_sprite->anim, 85) << step;
        EXPECT_EQ(cs().s_bossFlags, 1) << step;
    }
}

TEST_F(BossTest, TheFinishStepsFollowTheKeysAndTheControlModes) {
    boss->setParam(BossField::kPhase, 10);
    boss->setParam(BossField::kStruggleTimer, Game::timerAlloc());
    cs().s_playerState = PlayerState::kDevice;
    cs().s_interactionKind = 1;
    // Step 1 waits in the dialogue.
    cs().s_finishStep = 1;
    boss->m_sprite->setAnim(90);
    boss->updateKind80();
    EXPECT_EQ(boss->m_sprite->anim, 90);
    // Step 2: five right presses take the animation back one, down to 88.
    cs().s_finishStep = 2;
    for (int32_t press = 0; press < 10; ++press) {
        GameInput::inputStatics.s_keysPressed = kDirRight;
        boss->updateKind80();
    }
    EXPECT_EQ(boss->m_sprite->anim, 88);
    // At 88: animation 79, control mode 4.
    GameInput::inputStatics.s_keysPressed = 0;
    boss->updateKind80();
    EXPECT_EQ(boss->m_sprite->anim, 79);
    EXPECT_EQ(cs().s_interactionMode, 4);
    // Step 4: two down presses advance a frame; at the last frame but one, animation 81.
    cs().s_finishStep = 4;
    for (int32_t press = 0; press < 4; ++press) {
        GameInput::inputStatics.s_keysPressed = kDirDown;
        boss->updateKind80();
    }
    EXPECT_EQ(boss->m_sprite->aframe, 2);
    GameInput::inputStatics.s_keysPressed = 0;
    boss->updateKind80();
    EXPECT_EQ(boss->m_sprite->anim, 81);
    EXPECT_EQ(cs().s_interactionMode, 5);
    // Step 6: at the animation's end, animation 76 and no step.
    cs().s_finishStep = 6;
    cs().s_bossFlags = 1;
    endAnimation();
    boss->bossFinish();
    EXPECT_EQ(boss->m_sprite->anim, 76);
    EXPECT_EQ(cs().s_finishStep, 0);
    EXPECT_EQ(cs().s_bossFlags, 0);
}

TEST_F(BossTest, TheFinishFailsAfterSevenSeconds) {
    boss->setParam(BossField::kPhase, 10);
    boss->setParam(BossField::kStruggleTimer, Game::timerAlloc());
    cs().s_playerState = PlayerState::kDevice;
    cs().s_finishStep = 3;
    boss->m_sprite->setAnim(95);
    step(6999);
    boss->updateKind80();
    EXPECT_EQ(boss->m_sprite->anim, 95);
    step(1);
    boss->updateKind80();
    EXPECT_EQ(boss->m_sprite->anim, 85);
    EXPECT_EQ(cs().s_interactionMode, 6);
}

// The collapse (animation 81) ends the last step: the finish's seven seconds running out in the
// same frame do not turn it into a failed finish.
TEST_F(BossTest, TheCollapseAtTheSevenSecondMarkIsNoFailedFinish) {
    boss->setParam(BossField::kPhase, 10);
    boss->setParam(BossField::kStruggleTimer, Game::timerAlloc());
    cs().s_playerState = PlayerState::kDevice;
    cs().s_finishStep = 4;
    boss->m_sprite->setAnim(79);
    boss->m_sprite->aframe = 2;  // the last frame but one of its four
    step(7000);
    boss->updateKind80();
    EXPECT_EQ(boss->m_sprite->anim, 81);
    EXPECT_EQ(cs().s_interactionMode, 5);
    EXPECT_EQ(cs().s_bossFlags & 1, 0) << "no failed finish";
}

TEST_F(BossTest, TheControlModeIsTheFinishStepWhileTheBossIsThePartner) {
    cs().s_interactionTarget = 0;  // the boss, among the templates
    Game::setControlMode(3);
    EXPECT_EQ(cs().s_finishStep, 3);
    Game::objects.s_templates = list({part(100, true)});
    Game::setControlMode(4);
    EXPECT_EQ(cs().s_finishStep, 3) << "another partner";
}

// ---- set-up ----

TEST_F(BossTest, TheLevelStartResetsTheBoss) {
    CObject* linked = object(5, ObjectType::kLinkedPart, {}, 30, 50, 50);
    Game::objects.s_attachedObjects = list({linked});
    boss->setParam(23, 0);
    boss->setParam(BossField::kAttackMask, 0);
    boss->setParam(BossField::kCurrentPart, 1);
    boss->resetForLevelStart();
    EXPECT_EQ(phase(), 0);
    EXPECT_EQ(boss->param(BossField::kDeferredScript), -1);
    EXPECT_EQ(boss->param(BossField::kAttackMask), 3);
    EXPECT_EQ(boss->param(BossField::kCurrentPart), -1);
    EXPECT_EQ(boss->m_sprite->anim, 1);
    EXPECT_TRUE(Game::isTimerSet(boss->param(BossField::kAttackTimer)));
    EXPECT_TRUE(Game::isTimerSet(boss->param(BossField::kAimTimer)));
    EXPECT_EQ(linked->m_sprite->x, -100 << 14);
    EXPECT_EQ(linked->m_sprite->y, -100 << 14);
}

// ---- script commands ----

class BossScriptTest : public BossTest {
protected:
    void SetUp() override {
        BossTest::SetUp();
        // Path points 0 (x 700) and 1 (x 300).
        Game::tables.s_rangeEntries = rows({shorts({700, kGround, 0, 0, 0}), shorts({300, kGround, 1, 0, 0})});
    }
    // Command `command` on template 0 with the operands a4 .. a12 at the script's start.
    void run(int32_t opcode, int32_t command, std::initializer_list<int16_t> operands, bool immediate = false) {
        ByteArray* code = om()->newByteArray(14);
        Game::layouts.s_scriptBytes = code;
        Game::writeShortLE(code, 0, command);
        Game::writeShortLE(code, 2, 0);
        int32_t at = 4;
        for (int16_t v : operands) at = Game::writeShortLE(code, at, v);
        Game::scriptApplyTemplateOpcode(0, opcode, 0, immediate);
    }
};

TEST_F(BossScriptTest, CommandsSetThePhaseLeapAndChooseAttacks) {
    run(165, 0, {8});
    EXPECT_EQ(phase(), 8);
    run(165, 3, {1});
    EXPECT_EQ(boss->param(BossField::kAttackMask), 1);
    // Command 1 leaps to point 0 with its kind; command 2 passes -1.
    boss->setParam(BossField::kPhase, 2);
    run(165, 1, {0, 500, 42, -1, 0});
    EXPECT_EQ(phase(), 1);
    EXPECT_EQ(boss->param(BossField::kLeapTargetX), 700);
    EXPECT_EQ(boss->param(BossField::kDeferredScript), 42);
    EXPECT_EQ(boss->param(BossField::kLandingPhase), 4);
    boss->setParam(BossField::kPhase, 2);
    run(181, 2, {1, 500, 42, -1, 0});
    EXPECT_EQ(boss->param(BossField::kLeapTargetX), 300);
    EXPECT_EQ(boss->param(BossField::kDeferredScript), -1);
    // Immediate: on the point at once, approaching.
    run(165, 1, {1, 500, 42, -1, 0}, true);
    EXPECT_EQ(phase(), 2);
    EXPECT_EQ(x(), 300);
}

TEST_F(BossScriptTest, BusyPhasesIgnoreCommandsThatWouldLeap) {
    // Phases 9 and 10 ignore every command.
    for (int32_t busy : {9, 10}) {
        boss->setParam(BossField::kPhase, busy);
        run(165, 0, {2});
        run(165, 1, {0, 500, 1, -1, 1});
        EXPECT_EQ(phase(), busy);
    }
    // Phases 4-7 ignore a leap that is not forced, not a forced one.
    boss->setParam(BossField::kPhase, 5);
    run(165, 1, {0, 500, 1, -1, 0});
    EXPECT_EQ(phase(), 5);
    run(165, 1, {0, 500, 1, -1, 1});
    EXPECT_EQ(phase(), 1);
    // Commands above 3 do nothing.
    boss->setParam(BossField::kPhase, 2);
    run(165, 4, {7});
    EXPECT_EQ(phase(), 2);
}

TEST_F(BossScriptTest, APointOverABarePartTurnsTheLeapOnThePlayer) {
    Game::objects.s_templates = list({boss, part(700, false)});
    boss->setParam(BossField::kPhase, 2);
    run(165, 1, {0, 500, 9, -1, 0});
    EXPECT_EQ(boss->param(BossField::kDeferredScript), 9);
    EXPECT_EQ(boss->param(BossField::kLeapTargetX), kX) << "toward the player";
    EXPECT_EQ(boss->param(BossField::kLandingPhase), 7);
}

TEST_F(BossScriptTest, OtherObjectCommandsReachTheirTargets) {
    // 166 hands its word to the target: value 1 opens an object in phase 0.
    boss->setParam(15, 0);
    run(166, 0, {1});
    EXPECT_EQ(boss->param(15), 1);
    // 169 with operand 0 sets AI mode 1 (a waypoint run) on an object whose mode is 0.
    boss->setParam(18, 0);
    run(169, 0, {});
    EXPECT_EQ(boss->param(18), 1);
    // Opcodes outside 165-169 and 181 do nothing; a target index outside the list neither.
    boss->setParam(BossField::kPhase, 2);
    run(170, 0, {8});
    EXPECT_EQ(phase(), 2);
    ByteArray* code = Game::layouts.s_scriptBytes;
    Game::writeShortLE(code, 2, 5);
    Game::scriptApplyTemplateOpcode(0, 165, 0, false);
    EXPECT_EQ(phase(), 2);
}

}  // namespace
}  // namespace mrc::test
