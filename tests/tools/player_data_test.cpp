#include <gtest/gtest.h>

#include "tools/formats/sprite_file.h"
#include "tools/sample_data/player_data.h"

namespace {

using sample_data::PlayerPose;

TEST(PlayerFigure, EveryAnimationShowsFramesOfTheFigureInItsDirection) {
    for (int kind : {0, 1}) {
        const formats::SpriteData s = sample_data::playerSprite(kind);
        ASSERT_EQ(s.frames.size(), std::size_t(PlayerPose::Count) * 4);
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
    for (std::size_t f = 0; f < s.frames.size(); ++f) {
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

}  // namespace
