// Shots in flight against the map, the level limits, the player and the hit list; throwables
// lifted, thrown and broken.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "framework/core/directions.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/objects/motion_table_statics.h"
#include "game/world/level_data_statics.h"
#include "tests/game/actors/player_fixture.h"
#include "tools/formats/sprite_file.h"

namespace mrc::test {
namespace {

// Six animations of one 8 x 8 frame; animation 5 is the breaking one, its frame carries a hit box.
formats::SpriteData shotSprite() {
    formats::SpriteData d;
    d.rectSection = true;
    d.modules.push_back({formats::ModuleKind::Filled, 8, 8, 0, 0, 0xFFFF0000u, {}, {}});
    d.frames.push_back({{{0, 0, 0, 0}}, {}, {}});
    d.frames.push_back({{{0, 0, 0, 0}}, {{-4, -4, 16, 16}}, {}});
    for (int32_t a = 0; a < 5; ++a) d.animations.push_back({{0, 1, 0, 0, 0}});
    d.animations.push_back({{1, 1, 0, 0, 0}});
    d.palettes = {{0}};
    return d;
}

class ShotsTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        root(sprite, owner);
        grid(40, 30);
        // The player's box: 20 x 40 pixels up-left of its anchor, in both views.
        Game::motionTables.s_kindBoxes = rows({rows({shorts({-10, -40, 20, 40}), shorts({-10, -40, 20, 40})})});
        sprite = newSprite(shotSprite());
        owner = object(3, ObjectType::kActor, {}, 50, 0, 0);
        Game::objects.s_type5Objects = list({owner});
        Game::flowStatics.s_hitListACount = 0;
        ps().s_playerTimerC = Game::timerAlloc();
        step(1001);
    }
    // A shot at pixel (x, y) flying (vx, vy) raw units per ms, aimed at nothing, no owner.
    CObject* shot(int32_t x, int32_t y, int32_t vx, int32_t vy, std::map<int32_t, int32_t> more = {}) {
        std::map<int32_t, int32_t> values = {{0, 1},  {3, vx}, {4, vy},  {6, 99}, {7, 99}, {8, 2},
                                             {12, -1}, {13, -1}, {14, 0}, {15, -1}, {16, -1}};
        for (const auto& [i, v] : more) values[i] = v;
        return shownObject(sprite, 9, ObjectType::kShot, x, y, values, 19);
    }
    static void wall(int32_t column, int32_t row, int16_t bits) {
        static_cast<ShortArray*>(Game::grids.s_levelGrid->elements()[column])->elements()[row] = bits;
    }
    int32_t health() const { return player->param(PlayerField::kHealth) >> 14; }
    // The game's direction table: 256 x cos, angle 0 right, 90 down.
    static void useDirectionTable() {
        ShortArray* cosines = om()->newShortArray(181);
        for (int32_t a = 0; a <= 180; ++a)
            cosines->elements()[a] = static_cast<int16_t>(std::lround(256 * std::cos(a * std::numbers::pi / 180)));
        Game::mathStatics.angleTable = cosines;
    }
    static std::vector<int32_t> position(CObject* o) { return {o->m_sprite->x >> 14, o->m_sprite->y >> 14}; }

    ASprite* sprite = nullptr;
    CObject* owner = nullptr;
};

TEST_F(ShotsTest, AShotFliesByItsVelocityTimesTheFrame) {
    CObject* s = shot(100, 100, 1 << 10, -(1 << 9));  // 1/16 and -1/32 pixel per ms
    s->update();
    EXPECT_EQ(s->param(0), 1);
    EXPECT_EQ(position(s), (std::vector<int32_t>{106, 96})) << "100 ms: 6.25 and -3.125 pixels";
    EXPECT_EQ(s->m_sprite->x, (100 << 14) + 100 * (1 << 10));
}

TEST_F(ShotsTest, LeavingTheViewEndsTheShotThroughItsImpact) {
    CObject* s = shot(1300, 100, 1 << 14, 0, {{13, 0}});
    s->updateProjectile();
    EXPECT_EQ(s->param(0), 0);
    EXPECT_EQ(s->m_sprite->sprite, nullptr) << "no longer drawn";
    EXPECT_EQ(position(owner), (std::vector<int32_t>{1300, 100})) << "the owner is told where it ended";
    EXPECT_EQ(s->m_sprite->x >> 14, 1300) << "not moved";
    // An ended shot does nothing more.
    s->m_sprite->x = 100 << 14;
    s->updateProjectile();
    EXPECT_EQ(s->m_sprite->x >> 14, 100);
}

TEST_F(ShotsTest, TheMapStopsAShotThatCollidesWithIt) {
    wall(3, 3, 0x0002);  // pixels 96..127
    // Without the map flag it flies through; with it, it ends there.
    CObject* through = shot(100, 100, 1 << 10, 0);
    through->updateProjectile();
    EXPECT_EQ(through->param(0), 1);
    CObject* stopped = shot(100, 100, 1 << 10, 0, {{14, 1}});
    stopped->updateProjectile();
    EXPECT_EQ(stopped->param(0), 0);
    EXPECT_EQ(position(stopped), (std::vector<int32_t>{100, 100})) << "no back-off in the top view";
    // Flag 2 lets it pass exactly one test.
    CObject* once = shot(100, 100, 1 << 10, 0, {{14, 3}});
    once->updateProjectile();
    EXPECT_EQ(once->param(0), 1);
    EXPECT_EQ(once->param(14), 1);
    once->updateProjectile();
    EXPECT_EQ(once->param(0), 0) << "the second test stops it";
}

TEST_F(ShotsTest, AnOwnedShotInTheTopViewAlsoStopsOnDeepCells) {
    wall(3, 3, 0x0040);
    CObject* plain = shot(100, 100, 0, 0, {{14, 1}});
    plain->updateProjectile();
    EXPECT_EQ(plain->param(0), 1) << "mask 2 only";
    CObject* owned = shot(100, 100, 0, 0, {{14, 1}, {13, 0}});
    owned->updateProjectile();
    EXPECT_EQ(owned->param(0), 0) << "mask 66";
    // The side view tests the owned shot against walls only.
    Game::stateStatics.s_playMode = PlayMode::kSideView;
    CObject* side = shot(100, 100, 0, 0, {{14, 1}, {13, 0}});
    side->updateProjectile();
    EXPECT_EQ(side->param(0), 1);
}

// A cell that blocks walkers only (a ledge, 512; the player's and the actors' masks hold it) is
// no wall to a shot, owned or not, in either view.
TEST_F(ShotsTest, ALedgeCellIsNoWallToAShot) {
    wall(3, 3, 0x0200);
    for (int32_t mode : {0, 2}) {
        Game::stateStatics.s_playMode = mode;
        for (int32_t owner : {-1, 0}) {
            CObject* s = shot(100, 100, 1 << 10, 0, {{14, 1}, {13, owner}});
            s->updateProjectile();
            EXPECT_EQ(s->param(0), 1) << "view " << mode << ", owner " << owner;
        }
    }
}

TEST_F(ShotsTest, ATopViewShotOverFourDeepCellsComesDown) {
    for (int32_t row = 3; row < 6; ++row) wall(3, row, 0x0040);
    CObject* s = shot(100, 100, 0, 0);
    s->updateProjectile();
    EXPECT_EQ(s->param(0), 1) << "three deep cells below it";
    wall(3, 6, 0x0040);
    s->updateProjectile();
    EXPECT_EQ(s->param(0), 0) << "four";
    // The side view has no such rule.
    Game::stateStatics.s_playMode = PlayMode::kSideView;
    CObject* side = shot(100, 100, 0, 0);
    side->updateProjectile();
    EXPECT_EQ(side->param(0), 1);
}

TEST_F(ShotsTest, ASideViewShotBacksOffToTheCellItHit) {
    Game::stateStatics.s_playMode = PlayMode::kSideView;
    wall(3, 3, 0x0002);  // the cell 96..127 x 96..127
    const struct {
        int32_t vx, vy;
        std::vector<int32_t> at;
    } cases[] = {
        {1 << 10, 0, {80, 100}},     // right: 16 before the cell's left edge
        {-(1 << 10), 0, {144, 100}}, // left: 48 past it
        {0, 1 << 10, {100, 64}},     // down: a cell above its top
        {0, -(1 << 10), {100, 96}},  // up: onto its top
        {1 << 9, 1 << 10, {100, 64}},  // mostly down
    };
    for (const auto& c : cases) {
        CObject* s = shot(100, 100, c.vx, c.vy, {{14, 1}});
        s->updateProjectile();
        EXPECT_EQ(s->param(0), 0);
        EXPECT_EQ(position(s), c.at) << c.vx << "," << c.vy;
    }
}

TEST_F(ShotsTest, TheLevelLimitsEndAShotOrKeepItOffObjects) {
    CObject* low = shot(100, 100, 0, 0, {{15, 99}});
    low->updateProjectile();
    EXPECT_EQ(low->param(0), 0) << "below the lower limit";
    CObject* level = shot(100, 100, 0, 0, {{15, 100}});
    level->updateProjectile();
    EXPECT_EQ(level->param(0), 1) << "on it";
    // Above the upper limit it passes through objects.
    CObject* barrier = object(4, ObjectType::kLever, {{2, 1}, {3, 1}, {14, 1}}, 50, 96, 96);
    Game::flowStatics.s_hitListA->elements()[0] = barrier;
    Game::flowStatics.s_hitListACount = 1;
    CObject* high = shot(100, 100, 0, 0, {{16, 101}, {6, 62}});
    high->updateProjectile();
    EXPECT_EQ(high->param(0), 1);
    high->setParam(16, 100);
    high->updateProjectile();
    EXPECT_EQ(high->param(0), 0) << "at the limit it meets the barrier";
}

TEST_F(ShotsTest, AShotAimedAtThePlayerEndsOnItAtAnyStrength) {
    // The player's box is 310..330 x 184..224.
    struct Case {
        std::map<int32_t, int32_t> values;
        int32_t health;
        int32_t active;
    };
    const Case cases[] = {
        {{{6, 0}}, 8, 0},            // strength 0: the hurt still lands, the shot ends
        {{{6, 0}, {14, 4}}, 8, 0},   // strong
        {{{6, 5}}, 10, 1},           // aimed at type 5: flies past the player
    };
    for (const Case& c : cases) {
        player->setParam(PlayerField::kHealth, 10 << 14);
        cs().s_playerState = PlayerState::kStand;
        step(1001);
        CObject* s = shot(326, 200, 0, 0, c.values);
        s->updateProjectile();
        EXPECT_EQ(health(), c.health);
        EXPECT_EQ(s->param(0), c.active);
    }
}

// On the game's direction table (256 x cos, the one every other reader of it shares: angle 0
// right, 90 down), a shot fired by direction code flies that way frame by frame and strikes the
// player standing that way, 60 pixels off; a shot fired the other way never reaches it.
TEST_F(ShotsTest, AShotFiredEachWayFliesThatWayAndStrikesWhatStandsThere) {
    useDirectionTable();
    constexpr int32_t kFromX = 300, kFromY = 300;
    const struct {
        int32_t direction, away, dx, dy;
    } cases[] = {{kDirUp, kDirDown, 0, -1},
                 {kDirDown, kDirUp, 0, 1},
                 {kDirLeft, kDirRight, -1, 0},
                 {kDirRight, kDirLeft, 1, 0}};
    for (const auto& c : cases) {
        for (const bool toward : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.direction << (toward ? " toward the player" : " away from it"));
            // The player's box (20 x 40 up-left of its anchor) 60 pixels off, across the shot's line.
            player->m_sprite->setPosition(kFromX + 60 * c.dx, kFromY + 60 * c.dy + (c.dy == 0 ? 20 : 0));
            player->setParam(PlayerField::kHealth, 10 << 14);
            cs().s_playerState = PlayerState::kStand;
            step(1001);
            Game::objects.s_projectiles = Game::createObjectPool20();
            const int32_t slot = Game::launchProjectileAngled(sprite, 0, kFromX, kFromY, 0, 0, 2, 0, false,
                                                              toward ? c.direction : c.away, 99, 0, 150, -1, false, 0, 0);
            ASSERT_EQ(slot, 0);
            auto* s = static_cast<CObject*>(Game::objects.s_projectiles->elements()[0]);
            s->update();
            const int32_t step = (toward ? 1 : -1) * 256 * 150 * 64 / 1000 * 100;  // 100 ms at 150: 15 pixels
            EXPECT_EQ(std::vector<int32_t>({s->m_sprite->x, s->m_sprite->y}),
                      std::vector<int32_t>({(kFromX << 14) + step * c.dx, (kFromY << 14) + step * c.dy}));
            for (int32_t frame = 0; frame < 8 && s->param(0) == 1; ++frame) s->update();
            EXPECT_EQ(health() < 10, toward);
            EXPECT_EQ(s->param(0) == 0, toward) << "ended on the player";
        }
    }
}

TEST_F(ShotsTest, AnActorsShotIsAimedAtThePlayerAndThePlayersAtTheActors) {
    Game::objects.s_projectiles = Game::createObjectPool20();
    auto launched = [](int32_t slot) { return static_cast<CObject*>(Game::objects.s_projectiles->elements()[slot]); };
    // An actor standing on the player shoots: its shot is aimed at the player (type 0), meets it
    // and ends there.
    owner->m_sprite->setSprite(sprite);
    owner->m_sprite->x = player->m_sprite->x;
    owner->m_sprite->y = player->m_sprite->y;
    CObject::shootAtNearest(owner, list({player}), 9, 1);
    CObject* shot = launched(0);
    ASSERT_EQ(shot->param(0), 1);
    EXPECT_EQ(shot->param(6), 0) << "aimed at the player";
    shot->updateProjectile();
    EXPECT_EQ(shot->param(0), 0) << "ended on the player";
    // The player's shots are aimed at the actors (type 5).
    CObject::shootAtNearest(player, list({owner}), 9, 1);
    EXPECT_EQ(launched(0)->param(6), 5);
}

TEST_F(ShotsTest, TheHitListStopsAShotUnlessItFliesThroughTheType) {
    // A linked hit area (type 21) of 1 x 1 cells on its carrier at (96, 96), 5 hit points.
    CObject* carrier = object(5, ObjectType::kParallaxStrip, {}, 20, 96, 96);
    Game::objects.s_attachedObjects = list({carrier});
    auto area = [&](int32_t hp) {
        return object(6, ObjectType::kHitArea, {{0, 0}, {2, 1}, {3, 1}, {9, hp}, {15, -1}}, 50, 96, 96);
    };
    struct Case {
        std::map<int32_t, int32_t> values;
        int32_t hp;  // the area's hit points
        int32_t hpAfter, active;
    };
    const Case cases[] = {
        {{}, 5, 3, 0},                // hit for the shot's power 2, and stopped
        {{{7, 21}}, 5, 3, 1},         // flies through type 21 after hitting it
        {{{14, 8}}, 5, 5, 1},         // flag 8: no objects at all
        {{}, 0, 0, 1},                // a spent area is not met
        {{{16, 101}}, 5, 5, 1},       // above the upper limit
    };
    for (const Case& c : cases) {
        CObject* target = area(c.hp);
        Game::flowStatics.s_hitListA->elements()[0] = nullptr;
        Game::flowStatics.s_hitListA->elements()[1] = target;
        Game::flowStatics.s_hitListACount = 2;
        CObject* s = shot(100, 100, 0, 0, c.values);
        s->updateProjectile();
        EXPECT_EQ(target->param(9), c.hpAfter);
        EXPECT_EQ(s->param(0), c.active);
    }
}

TEST_F(ShotsTest, TheOrbsSwingLoosesABoltTheWayThePlayerFacesWithTheBoltRecordsDamage) {
    Game::objects.s_projectiles = Game::createObjectPool20();
    // Sprite 34 holds the player's bolts (12-15) and their strikes (16-19).
    formats::SpriteData bolts = shotSprite();
    bolts.animations.resize(20, {{0, 1, 0, 0, 0}});
    ASprite* boltSprite = newSprite(bolts);
    Game::stateStatics.s_sprites = om()->newObjectArray(kClass_ASprite, 60);
    Game::stateStatics.s_sprites->elements()[34] = boltSprite;
    // The orb (item 3): its records of kinds 0-9, the bolt's (9) with damage 7.
    ObjectArray* orb = om()->newObjectArray(kClass_ShortArray, 10);
    for (int32_t k = 0; k < 10; ++k) orb->elements()[k] = shorts({8, -60, 40, 50, 0, int16_t(k == 9 ? 7 : 1), 1});
    Game::levelData.s_attackRecords = rows({rows({}), rows({}), rows({}), orb});
    Game::objects.s_currentItem = 3;
    // With nobody struck before (an empty list) the bolt flies the way the player faces: 400 px/s
    // along the direction table (256 x cos), head first.
    useDirectionTable();
    constexpr int32_t kStep = 256 * 400 * 64 / 1000;
    const struct {
        int32_t facing, stepX, stepY, index;
    } cases[] = {{kDirUp, 0, -kStep, 0},
                 {kDirDown, 0, kStep, 1},
                 {kDirLeft, -kStep, 0, 2},
                 {kDirRight, kStep, 0, 3}};
    for (const auto& c : cases) {
        cs().s_inputDirection = c.facing;
        CObject::actOnList(player, list({}), 1, 0, 0);
        auto* bolt = static_cast<CObject*>(Game::objects.s_projectiles->elements()[0]);
        ASSERT_EQ(bolt->param(ShotField::kActive), 1) << c.facing;
        EXPECT_EQ(bolt->m_sprite->sprite, boltSprite);
        EXPECT_EQ(bolt->m_sprite->anim, 12 + c.index) << c.facing;
        EXPECT_EQ(bolt->param(ShotField::kImpactAnim), 16 + c.index) << c.facing;
        EXPECT_EQ(bolt->param(ShotField::kStepX), c.stepX) << c.facing;
        EXPECT_EQ(bolt->param(ShotField::kStepY), c.stepY) << c.facing;
        EXPECT_EQ(bolt->param(ShotField::kDamage), 7) << "the bolt record's damage";
        EXPECT_EQ(bolt->param(6), 5) << "aimed at the actors";
        EXPECT_EQ(position(bolt), (std::vector<int32_t>{kX, kY})) << "from the player's place";
        bolt->setParam(ShotField::kActive, 0);
    }
}

// With nobody in its list an actor fires the way it faces, at 150 px/s, its own sprite's shot
// animation (58 on) and no strike animation.
TEST_F(ShotsTest, AnActorWithNoTargetFiresTheWayItFacesAtItsShotSpeed) {
    Game::objects.s_projectiles = Game::createObjectPool20();
    useDirectionTable();
    formats::SpriteData withShots = shotSprite();
    withShots.animations.resize(62, {{0, 1, 0, 0, 0}});
    ASprite* shooterSprite = newSprite(withShots);
    owner->m_sprite->setSprite(shooterSprite);
    owner->m_sprite->setPosition(300, 300);
    constexpr int32_t kStep = 256 * 150 * 64 / 1000;
    const struct {
        int32_t facing, stepX, stepY, index;
    } cases[] = {{kDirUp, 0, -kStep, 0}, {kDirDown, 0, kStep, 1}, {kDirLeft, -kStep, 0, 2}, {kDirRight, kStep, 0, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.facing);
        owner->setParam(CObject::PARAM_FACING, c.facing);
        CObject::shootAtNearest(owner, list({}), 9, 0);
        auto* s = static_cast<CObject*>(Game::objects.s_projectiles->elements()[0]);
        ASSERT_EQ(s->param(ShotField::kActive), 1);
        EXPECT_EQ(s->m_sprite->sprite, shooterSprite);
        EXPECT_EQ(s->m_sprite->anim, 58 + c.index);
        EXPECT_EQ(s->param(ShotField::kImpactAnim), -1);
        EXPECT_EQ((std::vector<int32_t>{s->param(ShotField::kStepX), s->param(ShotField::kStepY)}),
                  (std::vector<int32_t>{c.stepX, c.stepY}));
        EXPECT_EQ(position(s), (std::vector<int32_t>{300, 300})) << "from the shooter's place";
        s->setParam(ShotField::kActive, 0);
    }
}

// ---- throwables ----

class ThrowablesTest : public ShotsTest {
protected:
    void SetUp() override {
        ShotsTest::SetUp();
        root(pot);
        Game::overlayStatics.s_gameState = Game::kStateGameplay;
        Game::overlayStatics.s_gameSubState = 0;
        CObject::statics.s_layerMembers = om()->newObjectArray(kClass_ObjectArray, 1);
        CObject::statics.s_layerMembers->elements()[0] = om()->newObjectArray(kClass_CObject, 25);
        // A pot beside the player: flight animations 1-4, breaking 5, notifying rider list 0.
        pot = shownObject(sprite, 12, ObjectType::kThrowable, kX + 8, kY - 10,
                          {{0, 1}, {1, 1}, {2, 5}, {3, 0}, {11, 0}}, 13);
        riders()->elements()[4] = pot;
        player->m_sprite->setSprite(sprite);
    }
    static ObjectArray* riders() { return static_cast<ObjectArray*>(CObject::statics.s_layerMembers->elements()[0]); }
    // Resting again beside the player, on foot.
    void rest() {
        pot->setParam(0, 1);
        pot->setParam(3, 0);
        pot->m_sprite->setPosition(kX + 8, kY - 10);
        cs().s_playerState = PlayerState::kStand;
        player->m_sprite->ended = 0;
    }
    // Lifted and thrown: the lift's animation played out, then one frame.
    void throwIt(int32_t facing) {
        cs().s_inputDirection = facing;
        pot->updateThrowable();
        ASSERT_EQ(pot->param(3), 2);
        player->m_sprite->ended = 1;
        pot->updateThrowable();
        ASSERT_EQ(pot->param(3), 3);
    }
    CObject* pot = nullptr;
};

TEST_F(ThrowablesTest, ThePlayerLiftsAndThrowsInItsFacing) {
    cs().s_inputDirection = kDirLeft;
    pot->update();
    EXPECT_EQ(pot->param(3), 2);
    EXPECT_EQ(cs().s_playerState, PlayerState::kScriptedAnim);
    EXPECT_EQ(player->m_sprite->anim, 179);
    EXPECT_EQ(pot->m_sprite->anim, 1 + 2);
    // It waits for the lift's animation.
    pot->updateThrowable();
    EXPECT_EQ(pot->param(3), 2);
    player->m_sprite->ended = 1;
    cs().s_inputDirection = kDirDown;
    pot->updateThrowable();
    EXPECT_EQ(pot->param(3), 3);
    EXPECT_EQ(player->m_sprite->anim, 183);
    EXPECT_EQ(pot->param(7), kDirDown);
    EXPECT_EQ(pot->param(9), 3112);
    EXPECT_EQ(pot->m_sprite->anim, 1 + 1);
    EXPECT_EQ(pot->param(4), kX + 8);
    EXPECT_EQ(pot->param(5), kY - 10);
    EXPECT_EQ(riders()->elements()[4], nullptr) << "its record was told";
    // The throw's animation played out: the player stands again.
    player->m_sprite->ended = 1;
    pot->updateThrowable();
    EXPECT_EQ(cs().s_playerState, PlayerState::kStand);
    EXPECT_EQ(pot->param(3), 3);
}

TEST_F(ThrowablesTest, ARestingPotOnlyLiftsForAPlayerOnFoot) {
    cs().s_playerState = PlayerState::kAttack;
    pot->updateThrowable();
    EXPECT_EQ(pot->param(3), 0);
    cs().s_playerState = PlayerState::kStand;
    pot->m_sprite->x = (kX + 40) << 14;  // beyond the player's box
    pot->updateThrowable();
    EXPECT_EQ(pot->param(3), 0);
    // A lift of a pot that is not resting does nothing.
    pot->setParam(3, 1);
    pot->liftThrowable(player);
    EXPECT_EQ(cs().s_playerState, PlayerState::kStand);
}

TEST_F(ThrowablesTest, ATopViewThrowFallsOnceItsSpeedIsSpent) {
    // 3112 less 3 per ms falls below 327 past 928 1/3 ms of flight.
    for (auto [frame, falls] : {std::pair{1, 929}, std::pair{16, 944}}) {
        rest();
        throwIt(kDirRight);
        Game::stateStatics.s_frameTime = frame;
        int32_t flown = 0;
        while (pot->param(3) == 3 && flown < 2000) {
            pot->updateThrowable();
            flown += frame;
        }
        EXPECT_EQ(flown, falls) << frame << "-ms frames";
        EXPECT_EQ(pot->param(3), 1);
        EXPECT_EQ(pot->m_sprite->anim, 5);
        Game::stateStatics.s_frameTime = 100;
    }
    EXPECT_EQ(g_sounds, (std::vector<int32_t>{7, 7}));
}

TEST_F(ThrowablesTest, ASideViewThrowArcsOnlyWhenHorizontal) {
    Game::stateStatics.s_playMode = PlayMode::kSideView;
    // 316 ms at 3112: 60 pixels out, the top of a horizontal throw's arc.
    const struct {
        int32_t facing, dx, dy;
    } cases[] = {
        {kDirRight, 60, -45}, {kDirLeft, -60, -45}, {kDirUp, 0, -60}, {kDirDown, 0, 60}};
    for (const auto& c : cases) {
        rest();
        throwIt(c.facing);
        const int32_t lx = pot->param(4), ly = pot->param(5);
        Game::stateStatics.s_frameTime = 316;
        pot->updateThrowable();
        EXPECT_EQ(position(pot), (std::vector<int32_t>{lx + c.dx, ly + c.dy})) << c.facing;
        EXPECT_EQ(pot->param(9), 3112) << "no drag in the side view";
    }
}

TEST_F(ThrowablesTest, ASideViewThrowFallsBelowItsStartAndBreaksOnTheMap) {
    Game::stateStatics.s_playMode = PlayMode::kSideView;
    throwIt(kDirRight);
    const int32_t lx = pot->param(4), ly = pot->param(5);
    Game::stateStatics.s_frameTime = 686;  // to d = 130
    pot->updateThrowable();
    EXPECT_EQ(position(pot), (std::vector<int32_t>{lx + 130, ly + 16}));
    EXPECT_EQ(pot->param(3), 3);
    for (int32_t row = 0; row < 30; ++row) wall((lx + 160) / 32, row, 0x0002);
    Game::stateStatics.s_frameTime = 100;
    while (pot->param(3) == 3 && pot->param(6) < (300 << 14)) pot->updateThrowable();
    EXPECT_EQ(pot->param(3), 1);
    EXPECT_EQ(cs().s_playerState, PlayerState::kStand) << "the thrower stands again";
}

TEST_F(ThrowablesTest, ABrokenPotIsGoneWhenItsAnimationEnds) {
    // A pot left resting breaks by itself when its animation ends.
    ASpriteInstance::statics.logicStepsThisFrame = 1;
    cs().s_playerState = PlayerState::kAttack;
    pot->updateThrowable();
    EXPECT_EQ(pot->param(3), 1);
    EXPECT_EQ(pot->m_sprite->anim, 5);
    EXPECT_EQ(g_sounds, std::vector<int32_t>{7});
    EXPECT_EQ(pot->param(0), 1);
    pot->updateThrowable();
    EXPECT_EQ(pot->param(0), 0);
    EXPECT_EQ(riders()->elements()[4], nullptr);
    ASpriteInstance::statics.logicStepsThisFrame = 0;
    // Disabled, it does nothing.
    pot->setParam(3, 0);
    pot->updateThrowable();
    EXPECT_EQ(pot->param(3), 0);
}

}  // namespace
}  // namespace mrc::test
