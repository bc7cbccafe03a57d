#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tools/formats/sprite_file.h"
#include "tools/sample_data/player_data.h"

namespace {

using sample_data::PlayerPose;

TEST(PlayerFigure, EveryAnimationShowsFramesOfTheFigureInItsDirection) {
    for (int kind : {0, 1}) {
        const formats::SpriteData s = sample_data::playerSprite(kind);
        ASSERT_EQ(s.frames.size(), std::size_t(sample_data::kPlayerFigureFrames + 2 * sample_data::kBladeSweepSteps));
        ASSERT_GE(s.animations.size(), 700u) << "the items' sprite numbers run past 660";
        for (std::size_t n = 0; n < s.animations.size(); ++n) {
            ASSERT_FALSE(s.animations[n].empty()) << n;
            for (const auto& f : s.animations[n]) ASSERT_LT(std::size_t(f.frame), s.frames.size()) << n;
        }
        // The module mappings swap modules 2m and 2m + 1: the pairs look alike.
        for (int m = 0; m < 8; m += 2) {
            EXPECT_EQ(s.modules[std::size_t(m)].width, s.modules[std::size_t(m + 1)].width);
            EXPECT_EQ(s.modules[std::size_t(m)].colour, s.modules[std::size_t(m + 1)].colour);
        }
    }
}

TEST(PlayerFigure, OnlyStrikesCarryAHitBoxInFrontOfTheFigure) {
    const formats::SpriteData s = sample_data::playerSprite(0);
    for (std::size_t f = 0; f < std::size_t(sample_data::kPlayerFigureFrames); ++f) {
        const bool strike = f / 4 == std::size_t(PlayerPose::Strike);
        ASSERT_EQ(s.frames[f].rects.size(), strike ? 1u : 0u) << f;
    }
    const auto box = [&](int direction) { return s.frames[std::size_t(PlayerPose::Strike) * 4 + std::size_t(direction)].rects[0]; };
    EXPECT_LT(box(0).y + box(0).h, -64) << "up: above the head";
    EXPECT_GT(box(1).y + box(1).h, 0) << "down: below the feet";
    EXPECT_LT(box(2).x + box(2).w, 0) << "left";
    EXPECT_GT(box(3).x, 0) << "right";
    // The attack combos' middle step strikes, the states' animations show their poses.
    for (int base : {26, 38, 50, 78, 90})
        for (int d = 0; d < 4; ++d) {
            const auto& anim = s.animations[std::size_t(base + 4 + d)];
            bool strikes = false;
            for (const auto& f : anim) strikes |= f.frame == int(PlayerPose::Strike) * 4 + d;
            EXPECT_TRUE(strikes) << base << " " << d;
        }
    EXPECT_EQ(sample_data::playerAnimationPose(5), PlayerPose::WalkA);
    EXPECT_EQ(sample_data::playerAnimationPose(189), PlayerPose::DeathA);
    EXPECT_EQ(sample_data::playerAnimationPose(143), PlayerPose::PushA);
}

// The blade's sweep (both sprites): each step's frame carries the sweep's reach round the figure,
// the glow under it none; neither shows a frame of the figure.
TEST(PlayerFigure, TheBladesSweepCarriesItsReachAndItsGlowNone) {
    for (int kind : {0, 1}) {
        const formats::SpriteData s = sample_data::playerSprite(kind);
        const auto& sweep = s.animations[std::size_t(sample_data::kBladeSweepAnim)];
        const auto& glow = s.animations[std::size_t(sample_data::kBladeGlowAnim)];
        ASSERT_EQ(sweep.size(), std::size_t(sample_data::kBladeSweepSteps)) << kind;
        ASSERT_EQ(glow.size(), std::size_t(sample_data::kBladeSweepSteps)) << kind;
        for (const auto& f : sweep) {
            ASSERT_GE(f.frame, sample_data::kPlayerFigureFrames);
            const auto& rects = s.frames[std::size_t(f.frame)].rects;
            ASSERT_EQ(rects.size(), 1u);
            EXPECT_EQ(rects[0].x, sample_data::kBladeReachX);
            EXPECT_EQ(rects[0].y, sample_data::kBladeReachY);
            EXPECT_EQ(rects[0].w, sample_data::kBladeReachW);
            EXPECT_EQ(rects[0].h, sample_data::kBladeReachH);
            // Round the figure: both sides of it, from over its head to below its feet.
            EXPECT_LT(rects[0].x + rects[0].w / 2, 8);
            EXPECT_LT(rects[0].y, -70);
            EXPECT_GT(rects[0].y + rects[0].h, 0);
        }
        for (const auto& f : glow) {
            ASSERT_GE(f.frame, sample_data::kPlayerFigureFrames);
            EXPECT_TRUE(s.frames[std::size_t(f.frame)].rects.empty());
        }
    }
}

// Every item's combo number, moved by the item's offset into the items' sprite, strikes in its
// direction, while sprite 60 keeps the death and stunned poses at the numbers item 3's combos take.
TEST(PlayerFigure, EachItemsCombosStrikeInTheItemsSpriteAndTheDeathPosesStayInTheCommonOne) {
    const formats::SpriteData items = sample_data::playerSprite(1), common = sample_data::playerSprite(0);
    const auto strikesIn = [](const formats::SpriteData& s, int n, int d) {
        for (const auto& f : s.animations[std::size_t(n)])
            if (f.frame == int(PlayerPose::Strike) * 4 + d) return true;
        return false;
    };
    const struct {
        int item, offset;
    } cases[] = {{0, 0}, {1, 264}, {2, 0}, {3, 146}, {4, 402}};
    for (const auto& c : cases)
        for (int base : {26, 38, 50, 62, 78, 90, 102})
            for (int d = 0; d < 4; ++d)
                EXPECT_TRUE(strikesIn(items, c.offset + base + 4 + d, d)) << "item " << c.item << " base " << base << " " << d;
    for (int n : {187, 191, 196, 200, 204})
        EXPECT_EQ(common.animations[std::size_t(n)].front().frame / 4, int(PlayerPose::DeathA)) << n;
    EXPECT_EQ(common.animations[216].front().frame / 4, int(PlayerPose::Hurt)) << "stunned";
}

// The mounted aim: mounting, aiming and loosing in each direction without a hit box, and the sweep
// a frame per direction of the list (up, left, down, right), three turns.
TEST(PlayerFigure, TheMountedAimSweepsThroughTheDirectionListWithoutHitBoxes) {
    const formats::SpriteData s = sample_data::playerSprite(0);
    for (int base : {sample_data::kPlayerMountAnim, sample_data::kPlayerAimAnim, sample_data::kPlayerLooseAnim})
        for (int d = 0; d < 4; ++d)
            for (const auto& f : s.animations[std::size_t(base + d)]) {
                EXPECT_EQ(f.frame % 4, d) << base;
                EXPECT_TRUE(s.frames[std::size_t(f.frame)].rects.empty()) << base;
            }
    const auto& sweep = s.animations[std::size_t(sample_data::kPlayerSweepAnim)];
    ASSERT_EQ(sweep.size(), std::size_t(sample_data::kPlayerSweepFrames));
    const int figure[4] = {0, 2, 1, 3};
    for (std::size_t k = 0; k < sweep.size(); ++k) EXPECT_EQ(sweep[k].frame % 4, figure[k % 4]) << k;
}

// The attack records: the orb's charged swing is two plain swings (its bolt at the second's end)
// and only the orb has the bolt's record; every other item's kind 1 ends on a held swing.
TEST(PlayerAttacks, OnlyTheOrbsSwingLoosesABoltWithARecordOfItsOwn) {
    using sample_data::playerAttackRecord;
    for (int item = 0; item < 5; ++item) {
        const bool orb = item == sample_data::kOrbItem;
        EXPECT_EQ(sample_data::playerAttackKinds(item), orb ? sample_data::kBoltAttackKind + 1 : sample_data::kBoltAttackKind)
            << item;
        for (int kind = 0; kind < sample_data::playerAttackKinds(item); ++kind)
            ASSERT_EQ(playerAttackRecord(item, kind).size(), 19u) << item << " " << kind;
        const std::vector<int> swing = playerAttackRecord(item, 1);
        EXPECT_EQ((std::vector<int>{swing[11], swing[12], swing[13]}), (orb ? std::vector<int>{0, 0, -1} : std::vector<int>{0, 2, 0}))
            << item;
        EXPECT_EQ(playerAttackRecord(item, 0)[5], 6 + 2 * item) << "later items hit harder";
    }
    EXPECT_GT(playerAttackRecord(sample_data::kOrbItem, sample_data::kBoltAttackKind)[5], 0) << "the bolt's damage";
}

// The bolts: each flight animation lies along its direction with its head that way, centred over
// the place, and the strike shows as long as the flight's animation runs (the time it is kept).
TEST(PlayerBolts, EachFlightLiesAlongItsDirectionAndItsStrikeLastsAsLong) {
    const formats::SpriteData s = sample_data::playerBoltSprite();
    ASSERT_EQ(s.animations.size(), std::size_t(sample_data::kPlayerBoltAnims));
    const auto duration = [&](int anim) {
        int t = 0;
        for (const auto& f : s.animations[std::size_t(anim)]) t += f.time;
        return t;
    };
    for (int d = 0; d < 4; ++d) {
        const auto& flight = s.animations[std::size_t(sample_data::kPlayerBoltAnim + d)];
        ASSERT_FALSE(flight.empty());
        int left = 1000, top = 1000, right = -1000, bottom = -1000;
        double coreX = 0, coreY = 0;  // the bright core's middle
        int cores = 0;
        for (const auto& m : s.frames[std::size_t(flight.front().frame)].modules) {
            const auto& module = s.modules[std::size_t(m.index)];
            left = std::min(left, int(m.x));
            top = std::min(top, int(m.y));
            right = std::max(right, m.x + module.width);
            bottom = std::max(bottom, m.y + module.height);
            if (module.colour != sample_data::kPlayerBoltColour) continue;
            coreX += m.x + module.width / 2.0;
            coreY += m.y + module.height / 2.0;
            ++cores;
        }
        ASSERT_GT(cores, 0) << d;
        const bool vertical = d < 2;
        EXPECT_EQ(vertical, bottom - top > right - left) << d;
        EXPECT_NEAR((left + right) / 2.0, 0, 2) << d;
        EXPECT_NEAR((top + bottom) / 2.0, -20, 2) << d;
        // The head: the core lies toward the direction of flight.
        const double ahead[4] = {-(coreY / cores + 20), coreY / cores + 20, -coreX / cores, coreX / cores};
        EXPECT_GT(ahead[d], 0) << d;
        EXPECT_EQ(duration(sample_data::kPlayerBoltImpactAnim + d), duration(sample_data::kPlayerBoltAnim + d)) << d;
    }
}

}  // namespace
