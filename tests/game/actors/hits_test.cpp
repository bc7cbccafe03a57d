#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/core/directions.h"
#include "framework/sprite/sprite_instance.h"
#include "tests/game/actors/player_fixture.h"
#include "tools/formats/sprite_file.h"

namespace mrc::test {
namespace {

class PlayerDamageTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        source = object(2, ObjectType::kActor, {}, 50, kX + 40, kY);
        root(source);
        Game::objects.s_currentItem = 1;  // no guard
        ps().s_playerTimerC = Game::timerAlloc();
        step(1001);
    }
    int32_t health() const { return player->param(PlayerField::kHealth) >> 14; }
    // A hit of `damage` whole points from the source, coming from the right.
    void hit(int32_t damage, int32_t mode, int32_t kind = 1) {
        CObject::damagePlayer(player, source, damage, kDirRight, kind, mode);
    }
    CObject* source = nullptr;
};

TEST_F(PlayerDamageTest, AHitLandsOnlyMoreThanASecondAfterTheLastHurt) {
    ps().s_playerTimerC = Game::timerAlloc();
    step(1000);
    hit(2, 0);
    EXPECT_EQ(health(), 10) << "1000 ms: too soon";
    step(1);
    hit(2, 0);
    EXPECT_EQ(health(), 8);
    EXPECT_EQ(Game::getTimerElapsed(ps().s_playerTimerC), 0) << "the hurt restarts the pause";
    hit(2, 0);
    EXPECT_EQ(health(), 8);
}

TEST_F(PlayerDamageTest, TheArmourTakesAFifthOffTheDamage) {
    Game::objects.s_playerFlags = CObject::kAbilityC;
    hit(7, 0);  // 7 - 140 / 100
    EXPECT_EQ(health(), 4);
}

TEST_F(PlayerDamageTest, AHeldItemOneIgnoresHits) {
    Game::operations.s_interactionPending[0] = true;
    hit(2, 0);
    EXPECT_EQ(health(), 10);
}

TEST_F(PlayerDamageTest, AFrontalHitOnAGuardingPlayer) {
    Game::objects.s_currentItem = 0;
    cs().s_inputDirection = kDirLeft;  // facing the hit, which comes from the right
    // Mode 0: the guard holds, nothing is taken.
    hit(3, 0);
    EXPECT_EQ(cs().s_playerState, PlayerState::kOneShotB);
    EXPECT_EQ(health(), 10);
    EXPECT_EQ(g_sounds, std::vector<int32_t>{8});
    // Mode 1: into the guard with damage 0, which then recoils as guarded (sub-state 3).
    cs().s_playerState = PlayerState::kStand;
    g_sounds.clear();
    hit(3, 1);
    EXPECT_EQ(health(), 10);
    EXPECT_EQ(cs().s_playerState, PlayerState::kRecover);
    EXPECT_EQ(cs().s_playerStateParam, 3);
    EXPECT_EQ(g_sounds, std::vector<int32_t>{8}) << "no hurt sound for nothing taken";
    // Kind 13 is never guarded; neither is a hit in the back.
    for (auto [facing, kind] : {std::pair{kDirLeft, 13}, std::pair{kDirRight, 1}}) {
        cs().s_playerState = PlayerState::kStand;
        cs().s_inputDirection = facing;
        step(1001);
        const int32_t before = health();
        hit(1, 0, kind);
        EXPECT_EQ(health(), before - 1) << kind;
    }
}

// A frontal hit is guarded standing and braking, in the recoils (the recovery and the push-out),
// the item's use, the one-shot and the guard itself (the second one-shot): nothing is taken and
// the guard sounds. Any other state takes it.
TEST_F(PlayerDamageTest, TheGuardHoldsInItsStatesOnly) {
    Game::objects.s_currentItem = 0;
    const std::vector<int32_t> guarding = {PlayerState::kStand,     PlayerState::kBrake,   PlayerState::kRecover,
                                           PlayerState::kPushedOut, PlayerState::kItemUse, PlayerState::kOneShot,
                                           PlayerState::kOneShotB};
    std::vector<int32_t> states = guarding;
    for (int32_t other : {PlayerState::kWalk, PlayerState::kRun, PlayerState::kUnused4, PlayerState::kTimedPrompt})
        states.push_back(other);
    for (const int32_t state : states) {
        SCOPED_TRACE(state);
        const bool guards = std::find(guarding.begin(), guarding.end(), state) != guarding.end();
        player->setParam(PlayerField::kHealth, 10 << 14);
        cs().s_playerState = state;
        cs().s_playerStateParam = 0;
        cs().s_inputDirection = kDirLeft;
        g_sounds.clear();
        step(1001);
        hit(3, 0);
        EXPECT_EQ(health(), guards ? 10 : 7);
        EXPECT_EQ(!g_sounds.empty() && g_sounds.front() == 8, guards);
        if (guards) {
            const bool standing = state == PlayerState::kStand || state == PlayerState::kBrake;
            EXPECT_EQ(cs().s_playerState, standing ? int32_t(PlayerState::kOneShotB) : state);
        }
    }
}

TEST_F(PlayerDamageTest, APushedBlockStoresTheDamage) {
    cs().s_playerState = PlayerState::kGrab;
    cs().s_playerStateParam = 5;
    hit(4, 0);
    EXPECT_EQ(ps().s_grabEndPending, 4);
    EXPECT_EQ(health(), 10);
    EXPECT_EQ(cs().s_playerState, PlayerState::kGrab);
}

TEST_F(PlayerDamageTest, TopViewRecoilByStateAndMode) {
    struct Case {
        int32_t state, damage, mode, kind;
        int32_t newState, newSub, health;
    };
    const Case cases[] = {
        {PlayerState::kStand, 2, 0, 1, PlayerState::kRecover, 2, 8},   // a plain hit: recovery 2
        {PlayerState::kWalk, 2, 1, 1, PlayerState::kRecover, 0, 8},    // mode 1: recovery 0
        {PlayerState::kRun, 2, 2, 1, PlayerState::kRecover, 1, 8},     // mode 2: recovery 1
        {PlayerState::kAttack, 2, 1, 6, PlayerState::kRecover, 1, 8},  // kind 6 hits as mode 2
        {PlayerState::kBrake, 2, 3, 1, PlayerState::kStunned, 0, 8},   // mode 3: stunned
        {PlayerState::kStunned, 1, 0, 1, PlayerState::kDying, 0, 9},   // a stunned player dies of any damage
        {PlayerState::kStand, 10, 0, 1, PlayerState::kDying, 0, 0},    // no health left
        {PlayerState::kClimb, 2, 0, 1, PlayerState::kClimb, 0, 10},    // climbing: nothing in the top view
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        player->setParam(PlayerField::kHealth, 10 << 14);
        cs().s_playerState = c.state;
        cs().s_playerStateParam = 0;
        step(1001);
        g_sounds.clear();
        hit(c.damage, c.mode, c.kind);
        EXPECT_EQ(cs().s_playerState, c.newState);
        if (c.newState == PlayerState::kRecover) {
            EXPECT_EQ(cs().s_playerStateParam, c.newSub);
        }
        EXPECT_EQ(health(), c.health);
        // A death sounds first (the death's own sound), then the hurt.
        const std::vector<int32_t> hurt =
            c.newState == PlayerState::kDying ? std::vector<int32_t>{1, 4} : std::vector<int32_t>{4};
        EXPECT_EQ(g_sounds, c.health < 10 ? hurt : std::vector<int32_t>{});
    }
    // Kinds 6, 11 and 13 turn the player away from the hit's direction.
    cs().s_playerState = PlayerState::kStand;
    cs().s_inputDirection = kDirUp;
    step(1001);
    hit(1, 0, 11);
    EXPECT_EQ(ps().s_savedFacing, kDirUp);
    EXPECT_EQ(cs().s_inputDirection, kDirLeft);
}

TEST_F(PlayerDamageTest, SideViewRecoilByState) {
    Game::stateStatics.s_playMode = PlayMode::kSideView;
    struct Case {
        int32_t state, damage;
        int32_t newState, recover, health;
    };
    const Case cases[] = {
        {PlayerState::kStand, 2, PlayerState::kRecover, PlayerState::kStand, 8},         // on the ground: as above
        {PlayerState::kAirborne, 2, PlayerState::kAirborne, PlayerState::kAirborne, 8},  // in the air: a fall
        {PlayerState::kClimb, 2, PlayerState::kAirborne, PlayerState::kAirborne, 8},     // off the ladder
        {PlayerState::kAirborne, 10, PlayerState::kDying, PlayerState::kStand, 0},       // no health left
        {PlayerState::kUnused5, 2, PlayerState::kUnused5, PlayerState::kStand, 10},      // other states: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        player->setParam(PlayerField::kHealth, 10 << 14);
        cs().s_playerState = c.state;
        ps().s_recoverState = PlayerState::kStand;
        step(1001);
        hit(c.damage, 0);
        EXPECT_EQ(cs().s_playerState, c.newState);
        EXPECT_EQ(ps().s_recoverState, c.recover);
        EXPECT_EQ(health(), c.health);
        if (c.newState == PlayerState::kAirborne) {
            EXPECT_EQ(cs().s_playerStateParam, 3) << "a fall";
            EXPECT_EQ(player->m_sprite->anim, 97);
        }
    }
}

// ---- the player airborne ----

TEST_F(PlayerDamageTest, AirborneFromAJumpOrAFall) {
    Game::stateStatics.s_frameTime = 100;
    for (auto [a, sub] : {std::pair{0, 3}, std::pair{192, 8}}) {
        cs().s_playerState = PlayerState::kStand;
        cs().s_velocityX = 5;
        cs().s_heldObject = object(3, ObjectType(51));
        CObject::enterPlayerState25(player, a, 128);
        EXPECT_EQ(cs().s_playerState, PlayerState::kAirborne);
        EXPECT_EQ(cs().s_playerStateParam, sub);
        EXPECT_EQ(cs().s_heldObject, nullptr);
        EXPECT_EQ(cs().s_arcDistance, a);
        EXPECT_EQ(cs().s_arcHeight, 128);
        EXPECT_EQ(cs().s_velocityY, 0);
        EXPECT_EQ(cs().s_accelY, (128 * 2000000 / 500 / 500) << 14);
        EXPECT_TRUE(Game::isTimerSet(ps().s_playerTimer));
    }
}

// ---- an actor's parameters ----

TEST_F(PlayerDamageTest, ParametersFromTheKindsColumns) {
    // Kind 8's record, column c holding 0xFF00 + c: read unsigned.
    Game::tables.s_summaryIndex = om()->newShortArray(9);
    Game::tables.s_summaryTable = om()->newShortArray(30);
    for (int32_t c = 0; c < 30; ++c) Game::tables.s_summaryTable->elements()[c] = int16_t(0xFF00 + c);
    IntArray* templ = params(20, {{3, 8}, {6, 50}, {8, 77}, {19, 4}});
    IntArray* block = Game::createFromTemplate(templ, true);
    ASSERT_EQ(block->length, 20 + 36 + 4);
    auto col = [](int32_t c) { return 0xFF00 + c; };
    EXPECT_EQ(block->elements()[19], 4) << "the template's values are kept";
    EXPECT_EQ(block->elements()[0], col(1));
    EXPECT_EQ(block->elements()[2], col(4));
    EXPECT_EQ(block->elements()[13], col(25));
    EXPECT_EQ(block->elements()[37], col(10) * 50 / 100);
    EXPECT_EQ(block->elements()[32], col(11) * block->elements()[37] / 100);
    EXPECT_EQ(block->elements()[14], 77);
    EXPECT_EQ(block->elements()[16], kDirLeft);
    EXPECT_EQ(block->elements()[36], -1);
    for (int32_t i : {21, 22, 23, 29, 39, 43, 44, 47, 48, 49, 50, 51, 52}) EXPECT_EQ(block->elements()[i], -1) << i;
    EXPECT_GE(block->elements()[28], 0);
    EXPECT_GE(block->elements()[35], 0);
    // In place: the array itself, no [36] mark; a column of 0 still gives [13] = 1.
    Game::tables.s_summaryTable->elements()[25] = 0;
    IntArray* own = params(50, {{3, 8}, {36, 9}});
    EXPECT_EQ(Game::createFromTemplate(own, false), own);
    EXPECT_EQ(own->elements()[36], 9);
    EXPECT_EQ(own->elements()[13], 1);
}

// ---- one hit ----

TEST_F(PlayerDamageTest, OneHitGoesToTheTargetsOwnReaction) {
    CObject* shooter = object(7, ObjectType::kShot, {{8, 3}});  // a shot of power 3
    constexpr int32_t kHealth = 37, kPhase = 15;
    // No group record ([36]) and no stagger timer ([35]).
    CObject* part = object(9, ObjectType::kPartController, {{kHealth, 10}, {35, -1}, {36, -1}});
    CObject* plate = object(9, ObjectType::kLever, {{kPhase, 1}});
    CObject* actor = object(9, ObjectType::kActor, {{kHealth, 10}, {35, -1}, {36, -1}});
    CObject* other = object(9, ObjectType::kTileLayer, {{kHealth, 10}, {kPhase, 1}});
    for (CObject* target : {part, plate, actor, other})
        CObject::applyHit(target, shooter, 1, 1, 0, 0, 4, 4, false);
    EXPECT_EQ(part->param(kHealth), 7) << "a part takes the hit";
    EXPECT_EQ(plate->param(kPhase), 3) << "a pressed plate starts its phase";
    EXPECT_EQ(actor->param(kHealth), 7) << "an actor takes the hit";
    EXPECT_EQ(other->param(kHealth), 10);
    EXPECT_EQ(other->param(kPhase), 1);
    // Actors do not hurt actors.
    CObject* hitter = object(9, ObjectType::kActor, {{kHealth, 10}, {35, -1}, {36, -1}});
    CObject::applyHit(hitter, object(8, ObjectType::kActor), 1, 1, 0, 0, 4, 4, true);
    EXPECT_EQ(hitter->param(kHealth), 10);
    EXPECT_EQ(hitter->param(CObject::PARAM_STATE), 0);
    // The player takes the shot's power.
    CObject::applyHit(player, shooter, 1, 0, kX + 10, kY, 4, 4, false);
    EXPECT_EQ(health(), 7);
}

TEST_F(PlayerDamageTest, AnAttackBoxHitsWhatItsEdgeTouches) {
    // The attacker's frame carries one 10 x 10 box up-left of its anchor.
    formats::SpriteData d;
    d.rectSection = true;
    d.modules.push_back({formats::ModuleKind::Filled, 4, 4, 0, 0, 0xFFFF0000u, {}, {}});
    d.frames.push_back({{{0, 0, 0, 0}}, {{-10, -10, 10, 10}}, {}});
    d.animations.push_back({{0, 1, 0, 0, 0}});
    d.palettes = {{0}};
    CObject* attacker = object(3, ObjectType::kActor, {}, 50, 0, 0);
    attacker->m_sprite->setSprite(newSprite(d));
    attacker->m_sprite->setAnim(0);
    // A 32 x 32 target at (200, 100): its box is x 200..232, y 100..132.
    CObject* plate = object(4, ObjectType::kLever, {{2, 1}, {3, 1}}, 50, 200, 100);
    ObjectArray* targets = list({nullptr, plate});
    const struct {
        int32_t x, y;  // the attacker's anchor: the box is (x - 10, y - 10, 10, 10)
        bool hit;
    } cases[] = {
        {200, 120, true},   // the box's right edge on the target's left edge
        {199, 120, false},  // one pixel short
        {242, 120, true},   // its left edge on the target's right edge
        {243, 120, false},
        {210, 100, true},   // its bottom edge on the target's top edge
        {210, 99, false},
        {210, 142, true},   // its top edge on the target's bottom edge
        {210, 143, false},
    };
    for (const auto& c : cases) {
        plate->setParam(15, 1);  // pressed: a hit starts its phase (3)
        attacker->m_sprite->x = c.x << 14;
        attacker->m_sprite->y = c.y << 14;
        CObject::applyAttackBoxes(attacker, attacker->m_sprite, targets, 1, 1, 2, true);
        EXPECT_EQ(plate->param(15), c.hit ? 3 : 1) << c.x << "," << c.y;
    }
}

}  // namespace
}  // namespace mrc::test
