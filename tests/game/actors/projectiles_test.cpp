/*
 * Tests the projectile launchers: the direction-coded and aimed launchers, the random launcher's
 * height levels and the shooter's own launch. Each test sets up a fresh pool of twenty shots and
 * reads back one slot. It compares the flight parameters with values built from the launch
 * arguments. With the fixture's table, trig lookups stay integers that T() can predict. So
 * headings, steps, animation indices, owner and flags can each be checked exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/core/directions.h"
#include "framework/core/game_math.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/object_list_statics.h"
#include "game/objects/motion_table_statics.h"
#include "tests/game/cell_grid_fixture.h"

namespace mrc::test {
namespace {

using Ints = std::vector<int32_t>;

// The projectile pool, and angles read through a table whose entry a is a: T(a) = a up to 180,
// 360 - a above.
class ProjectilesTest : public CellGridTest {
protected:
    // Every test starts in top-view play with an empty pool; the degree table makes each lookup in
    // expected() computable with T.
    void SetUp() override {
        CellGridTest::SetUp();
        useDegreeAngleTable();
        Game::objects.s_projectiles = Game::createObjectPool20();
        Game::stateStatics.s_playMode = PlayMode::kTopView;
    }
    // Folds any angle into 0..180 the way the table is read. For example, 270 gives 90, -90
    // becomes 270 and then 90, and 360 gives 0.
    static int32_t T(int32_t a) {
        a %= 360;
        if (a < 0) a += 360;
        return a <= 180 ? a : 360 - a;
    }
    static CObject* shot(int32_t slot) { return static_cast<CObject*>(Game::objects.s_projectiles->elements()[slot]); }
    // The flight fields of a shot: directions, steps, range, power, 7, 8, 11, impact, owner, flags,
    // levels, 17, 18.
    static Ints flight(CObject* s) {
        Ints v;
        // Parameters 0, 9 and 10 are skipped, so the 16 values line up one for one with the list
        // expected() returns.
        for (int32_t i : {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16, 17, 18}) v.push_back(s->param(i));
        return v;
    }
    static Ints expected(int32_t a0, int32_t a, int32_t speed, int32_t power, int32_t arg7, int32_t arg8, int32_t arg11,
                         int32_t impact, int32_t owner, int32_t flags, int32_t levelA, int32_t levelB, int32_t arg17,
                         int32_t arg18) {
        // Precedence makes this ((-T) * 30) >> 8, which floors. With a0 = 90 that is -2700 >> 8 =
        // -11, and T(0) makes the y heading 0. Steps with a = 90 at speed 400 are -(90 * 400 * 64
        // / 1000) = -2304. The range is always 500000.
        return {-T(a0) * 30 >> 8, -T(90 - a0) * 30 >> 8, -(T(a) * speed * 64 / 1000), -(T(90 - a) * speed * 64 / 1000),
                500000, power, arg7, arg8, arg11, impact, owner, flags, levelA, levelB, arg17, arg18};
    }
};

TEST_F(ProjectilesTest, AShotFliesAtItsDirectionsAngleWithTheHorizontalBitsWinning) {
    struct Case {
        int32_t direction, angle, index;
    };
    // Horizontal bits decide when both are set, and a code of 0 lands on the left case with angle
    // 0 and index 2.
    const Case cases[] = {
        {kDirUp, 90, 0},   {kDirDown, 270, 1}, {kDirLeft, 0, 2}, {kDirRight, 180, 3},
        {0x102 | 0x408, 0, 2},  // up-left: as plain left
        {0x4004 | 0x1010, 180, 3}, {0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        Game::objects.s_projectiles = Game::createObjectPool20();
        // No target and aiming off, so the direction alone picks the angle; 30 and 40 are the base
        // flight and impact animations, offset by the direction's index.
        const int32_t slot =
            Game::launchProjectileAngled(nullptr, 30, 12, 34, 0, 0, 8, 5, false, c.direction, 7, 11, 400, 40, true, 17, 18);
        ASSERT_EQ(slot, 0);
        CObject* s = shot(0);
        // Parameter 0 reads 1 for a shot in flight.
        EXPECT_EQ(s->param(0), 1);
        EXPECT_EQ(flight(s), expected(c.angle, c.angle, 400, 5, 7, 8, 11, 40 + c.index, -1, 1, -1, -1, 17, 18));
        // Sprite coordinates carry 14 fraction bits, so pixel 12 is stored as 12 << 14.
        EXPECT_EQ(Ints({s->m_sprite->anim, s->m_sprite->x, s->m_sprite->y}), Ints({30 + c.index, 12 << 14, 34 << 14}));
    }
    // Without an impact animation it stays -1; without the flag no flags.
    const int32_t slot = Game::launchProjectileAngled(nullptr, 30, 0, 0, 0, 0, 0, 0, false, kDirRight, 0, 0, 0, -1,
                                                      false, 0, 0);
    EXPECT_EQ(Ints({shot(slot)->param(12), shot(slot)->param(14)}), Ints({-1, 0}));
}

TEST_F(ProjectilesTest, AnAimedShotTakesTheAngleToItsTargetAndItsQuarter) {
    // Offsets (shooter minus target) at 224, 225 and 226 degrees, found through the game's own angle.
    for (const auto& [degrees, index] : {std::pair{224, 3}, std::pair{225, 2}, std::pair{226, 1}, std::pair{45, 0},
                                         std::pair{44, 2}, std::pair{315, 2}, std::pair{314, 1}}) {
        SCOPED_TRACE(degrees);
        int32_t dx = 0, dy = 0;
        bool found = false;
        // Scans a 601 by 601 square for the first offset whose whole-degree angle matches. The
        // case then rests on degreesFromRatio's own rounding near the 45-degree boundaries.
        for (int32_t y = -300; y <= 300 && !found; ++y)
            for (int32_t x = -300; x <= 300 && !found; ++x)
                if ((x != 0 || y != 0) && GameMath::degreesFromRatio(x, y) >> 14 == degrees) dx = x, dy = y, found = true;
        ASSERT_TRUE(found);
        Game::objects.s_projectiles = Game::createObjectPool20();
        // The target is the shooter minus the offset, so shooter minus target is exactly (dx, dy).
        Game::launchProjectileAngled(nullptr, 30, 500, 500, 500 - dx, 500 - dy, 0, 0, true, kDirUp, 0, 0, 150, 40,
                                     false, 0, 0);
        CObject* s = shot(0);
        // The index changes at the boundaries: 225 and 315 give 2 and 45 gives 0, while one degree
        // off gives 3, 1 or 2.
        EXPECT_EQ(flight(s), expected(90, degrees, 150, 0, 0, 0, 0, 40 + index, -1, 0, -1, -1, 0, 0))
            << "the directions from the unaimed angle, the steps from the aimed one";
        EXPECT_EQ(s->m_sprite->anim, 30 + index);
    }
}

// With the game's table (256 cos d), a shot's velocity points at its target whichever way it lies,
// and an unaimed shot flies the way its direction code names.
TEST_F(ProjectilesTest, ShotsFlyAtTheirTargetsAndTheirNamedDirections) {
    // 181 entries, one per whole degree, each 256 cos d rounded; d = 60 gives 128.
    ShortArray* cosines = om()->newShortArray(181);
    for (int32_t d = 0; d <= 180; ++d)
        cosines->elements()[d] = static_cast<int16_t>(std::lround(256 * std::cos(d * 3.14159265358979 / 180)));
    Game::mathStatics.angleTable = cosines;
    const auto sign = [](int32_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; };
    // All eight neighbours at 200 pixels, so every sign combination of the step is checked.
    for (int32_t dx = -1; dx <= 1; ++dx)
        for (int32_t dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) continue;
            SCOPED_TRACE(std::to_string(dx) + "," + std::to_string(dy));
            Game::objects.s_projectiles = Game::createObjectPool20();
            Game::launchProjectileAngled(nullptr, 30, 500, 500, 500 + 200 * dx, 500 + 200 * dy, 0, 0, true, 0, 0, 0,
                                         150, -1, false, 0, 0);
            // Only signs are compared, since the rounded table makes the magnitudes inexact.
            EXPECT_EQ(Ints({sign(shot(0)->param(ShotField::kStepX)), sign(shot(0)->param(ShotField::kStepY))}),
                      Ints({dx, dy}));
        }
    const struct {
        int32_t direction, dx, dy, index;
    } named[] = {{kDirUp, 0, -1, 0}, {kDirDown, 0, 1, 1}, {kDirLeft, -1, 0, 2}, {kDirRight, 1, 0, 3}};
    for (const auto& c : named) {
        SCOPED_TRACE(c.direction);
        Game::objects.s_projectiles = Game::createObjectPool20();
        Game::launchProjectileAngled(nullptr, 30, 500, 500, 0, 0, 0, 0, false, c.direction, 0, 0, 150, -1, false, 0, 0);
        EXPECT_EQ(Ints({sign(shot(0)->param(ShotField::kStepX)), sign(shot(0)->param(ShotField::kStepY)),
                        shot(0)->m_sprite->anim}),
                  Ints({c.dx, c.dy, 30 + c.index}));
        // Its heading is the way it flies.
        EXPECT_EQ(Ints({shot(0)->param(ShotField::kHeadingX), shot(0)->param(ShotField::kHeadingY)}),
                  Ints({30 * c.dx, 30 * c.dy}));
    }
}

TEST_F(ProjectilesTest, TheRandomLauncherDrawsTwoLevelsOnlyInTopViewPlay) {
    struct Case {
        int32_t playMode, ty;
        bool flag, withoutLevels;
        int32_t draws, flags;
    };
    // With ty 190 the drop h is 90, so levelA = 130 + v0 % 60, in 130..189, and levelB = 100 + v1
    // % (levelA - 100), below levelA.
    const Case cases[] = {
        {0, 190, false, false, 2, 6},       // levels between y 100 and 190
        {0, 102, false, false, 2, 6},       // a drop of 2: both drawn, no room for levels
        {0, 90, true, false, 2, 6},         // upwards: no levels either
        {0, 190, true, true, 0, 6 | 8},     // no levels asked: no draws
        {2, 190, true, false, 0, 1 | 6},    // side view: the flag counts, nothing drawn
        {3, 190, false, true, 0, 6 | 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.playMode) + " to " + std::to_string(c.ty));
        Game::stateStatics.s_playMode = c.playMode;
        Game::objects.s_projectiles = Game::createObjectPool20();
        Game::mathStatics.s_randomSeed = 4321;
        // Replays the game's generator: seed * 1664525 + 1013904223 modulo 2^32, each draw being
        // the top 16 bits.
        uint32_t seed = 4321u;
        Ints values;
        for (int32_t i = 0; i < c.draws; ++i) {
            seed = seed * 1664525u + 1013904223u;
            values.push_back(static_cast<int32_t>(seed >> 16));
        }
        int32_t levelA = -1, levelB = -1;
        const int32_t h = c.ty - 100;
        // Below a drop of 3, h / 3 is 0 and v0 % 1 is 0, so levelA would be 100 and the second
        // modulo would have no range. The launcher still makes both draws there.
        if (c.draws == 2 && h >= 3) {
            levelA = 100 + h / 3 + values[0] % (2 * h / 3);
            levelB = 100 + values[1] % (levelA - 100);
        }
        EXPECT_EQ(Game::launchProjectileAngledRandom(nullptr, 12, 60, 100, 60, c.ty, 16, 9, true, 0, 1, 3, 400, 16,
                                                     c.flag, c.withoutLevels),
                  0);
        // The seed reached proves how many draws the launcher made.
        EXPECT_EQ(Game::mathStatics.s_randomSeed, static_cast<int32_t>(seed));
        // The angle is taken from shooter minus target, which is (0, -90) for ty 190.
        const int32_t a = GameMath::degreesFromRatio(0, 100 - c.ty) >> 14;
        // The impact parameter is read back from the shot itself, so it is not checked here.
        EXPECT_EQ(flight(shot(0)), expected(0, a, 400, 9, 1, 16, 3, shot(0)->param(12), -1, c.flags, levelA, levelB, 0, 0));
        if (h >= 3 && c.draws == 2) {
            EXPECT_GE(levelA, 100 + h / 3);
            EXPECT_LT(levelB, levelA);
        }
    }
}

TEST_F(ProjectilesTest, TheTwentyFirstShotOfAFrameFindsNoSlot) {
    // Shots fill the slots in order 0 to 19.
    for (int32_t i = 0; i < 20; ++i)
        EXPECT_EQ(Game::launchProjectileAngled(nullptr, 0, i, 0, 0, 0, 0, 0, false, 0, 0, 0, 100, -1, false, 0, 0), i);
    const std::vector<int32_t> last = paramsOf(shot(19));
    const int32_t seed = Game::mathStatics.s_randomSeed;
    // With every slot taken, both launchers return -1 and leave the last shot as it was.
    EXPECT_EQ(Game::launchProjectileAngled(nullptr, 0, 99, 0, 0, 0, 0, 7, false, 0, 0, 0, 100, -1, false, 0, 0), -1);
    EXPECT_EQ(Game::launchProjectileAngledRandom(nullptr, 0, 99, 0, 0, 90, 0, 7, false, 0, 0, 0, 100, -1, false, false),
              -1);
    EXPECT_EQ(paramsOf(shot(19)), last);
    EXPECT_EQ(Game::mathStatics.s_randomSeed, seed) << "nothing drawn";
}

TEST_F(ProjectilesTest, AShooterFiresFromItsBoxEdgeAndOwnsTheShot) {
    // Kind 1: box 0 is 20 x 30, box 1 (side view) 40 x 50; kind columns 3 and 4 are 77 and 66.
    ObjectArray* boxes = om()->newObjectArray(kClass_ShortArray, 2);
    boxes->elements()[0] = shorts({-10, -30, 20, 30});
    boxes->elements()[1] = shorts({-20, -50, 40, 50});
    Game::motionTables.s_kindBoxes = rows({nullptr, boxes});
    packedKinds({{}, {{3, 77}, {4, 66}}});
    CObject* other = object(7, ObjectType::kActor);
    // The shooter is second in the type-5 list, so the shot's owner is 1, its position there and
    // not its id 42.
    CObject* shooter = object(42, ObjectType::kActor, {{CObject::PARAM_KIND, 1}}, 50, 200, 100);
    Game::objects.s_type5Objects = list({other, shooter});
    struct Case {
        int32_t playMode, direction, x, y, a0;
    };
    // Left and right move x by the box's half-width of 10. Up in side view starts from the taller
    // box 1, at 74 instead of 84. Direction 0 leaves the shot on the shooter.
    const Case cases[] = {
        {0, kDirUp, 200, 84, 90},   {0, kDirDown, 200, 114, 270}, {0, kDirLeft, 190, 100, 0},
        {0, kDirRight, 210, 100, 180}, {2, kDirUp, 200, 74, 90},  {0, 0, 200, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.playMode) + " " + std::to_string(c.direction));
        Game::stateStatics.s_playMode = c.playMode;
        Game::objects.s_projectiles = Game::createObjectPool20();
        shooter->shootInDirection(50, 8, c.direction);
        CObject* s = shot(0);
        EXPECT_EQ(Ints({s->m_sprite->x >> 14, s->m_sprite->y >> 14}), Ints({c.x, c.y}));
        // Arguments 17 and 18 come from kind columns 4 (66) and 3 (77). Speed 150 and power 5 are
        // the values shootInDirection launches with.
        EXPECT_EQ(flight(s), expected(c.a0, c.a0, 150, 5, 0, 8, 0, -1, 1, 1, -1, -1, 66, 77));
    }
    // A shooter outside the type-5 list owns no shot.
    Game::objects.s_type5Objects = list({other});
    Game::objects.s_projectiles = Game::createObjectPool20();
    shooter->shootInDirection(50, 8, kDirUp);
    EXPECT_EQ(shot(0)->param(ShotField::kOwner), -1);
}

}  // namespace
}  // namespace mrc::test
