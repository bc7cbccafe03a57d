// The art of the world painting pass's interface instances: the spot's three animations in the
// interface sprite, the run's dust in sprite 16 and the player's shadow in pack 8.
#include <gtest/gtest.h>

#include "tests/tools/archive_packs.h"
#include "tools/sample_data/hud_data.h"
#include "tools/sample_data/interface_data.h"
#include "tools/sample_data/sample_data.h"
#include "tools/sample_data/world_pass_data.h"

namespace {

using formats::SpriteData;

// Whether frame f of the sprite draws anything: a module other than a 1 x 1 blank pixel.
bool draws(const SpriteData& s, int f) {
    // Uses at() for both lookups, so a frame or module index outside the sprite throws instead of
    // reading past the end. A frame with no modules counts as drawing nothing.
    for (const auto& m : s.frames.at(std::size_t(f)).modules) {
        const formats::SpriteModule& module = s.modules.at(std::size_t(m.index));
        if (module.width > 1 || module.height > 1) return true;
    }
    return false;
}

// Pairs each opening frame with its mirror in the closing. For example, an opening of frames a, b,
// c passes only if the closing is c, b, a.
TEST(WorldPassData, TheSpotOpensPulsesAndClosesRoundThePlayer) {
    const SpriteData s = sample_data::interfaceSprite();
    ASSERT_GT(s.animations.size(), std::size_t(sample_data::kSpotCloseAnim));
    const auto& open = s.animations[sample_data::kSpotOpenAnim];
    const auto& shown = s.animations[sample_data::kSpotShownAnim];
    const auto& close = s.animations[sample_data::kSpotCloseAnim];
    // At least two frames make it an animation rather than a still. Equal sizes keep
    // close[close.size() - 1 - k] in range for every k.
    ASSERT_GE(open.size(), 2u);
    ASSERT_EQ(open.size(), close.size());
    for (std::size_t k = 0; k < open.size(); ++k) {
        EXPECT_TRUE(draws(s, open[k].frame)) << k;
        EXPECT_EQ(open[k].frame, close[close.size() - 1 - k].frame) << "the close plays the opening backwards";
    }
    EXPECT_EQ(shown.front().frame, open.back().frame) << "shown at its full size";
    EXPECT_EQ(shown.size(), 2u);
    // The HUD's own animations stay where they were.
    EXPECT_EQ(s.animations[19].at(0).frame, 99);
}

TEST(WorldPassData, DustRisesBehindTheRunnerInEachFacing) {
    const SpriteData s = sample_data::targetSignSprite();
    ASSERT_GE(s.animations.size(), std::size_t(sample_data::kFirstDustAnim + 4));
    // Up, down, left, right: the puffs' places lie opposite the facing.
    const int sign[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    // Row d of sign points away from the facing, so a puff placed behind the runner gives a
    // positive dot product below.
    for (int d = 0; d < 4; ++d) {
        const auto& anim = s.animations[std::size_t(sample_data::kFirstDustAnim + d)];
        ASSERT_EQ(anim.size(), 3u) << d;
        for (const auto& frame : anim) {
            ASSERT_TRUE(draws(s, frame.frame)) << d;
            // Only the first module of each frame is measured, and its centre stands for the whole
            // puff.
            const auto& m = s.frames[std::size_t(frame.frame)].modules.front();
            const formats::SpriteModule& module = s.modules[std::size_t(m.index)];
            // The centre uses integer halves. A module 5 wide at x = -2 gives cx = -2 + 2 = 0,
            // which counts for neither left nor right.
            const int cx = m.x + module.width / 2;
            const int cy = m.y + module.height / 2;
            // For example, facing up (d = 0, sign {0, 1}) needs cy > 0. A module at y = 4 and 6
            // high gives cy = 7, so the check passes.
            EXPECT_GT(cx * sign[d][0] + cy * sign[d][1], 0) << "facing " << d;
        }
    }
}

TEST(WorldPassData, TheShadowIsATranslucentEllipseInPackEight) {
    const SpriteData s = sample_data::shadowSprite();
    // The count is exact, so the shadow's animation must be the sprite's last.
    ASSERT_EQ(s.animations.size(), std::size_t(sample_data::kShadowAnim + 1));
    EXPECT_FALSE(draws(s, s.animations[0].at(0).frame));
    const int f = s.animations[sample_data::kShadowAnim].at(0).frame;
    ASSERT_TRUE(draws(s, f));
    // Palette 0 entry 1 is the ellipse's colour. The shift keeps the top byte of 0xAARRGGBB, its
    // alpha.
    const uint32_t colour = s.palettes.at(0).at(1);
    EXPECT_GT(colour >> 24, 0u);
    EXPECT_LT(colour >> 24, 0xFFu) << "translucent";
    const formats::SpriteModule& ellipse = s.modules.at(std::size_t(s.frames[std::size_t(f)].modules.at(0).index));
    EXPECT_EQ(ellipse.indices.front(), 0) << "a corner lies outside";
    // This is the pixel at the module's centre, row height/2 and column width/2. An 8 x 6 module
    // gives 3 * 8 + 4 = 28.
    EXPECT_EQ(ellipse.indices[std::size_t(ellipse.height / 2 * ellipse.width + ellipse.width / 2)], 1);

    // The built archive must hold this sprite's serialised bytes, unchanged, at the shadow's pack
    // and entry.
    formats::ArchiveWriter archive = sample_data::buildArchive();
    const tools_test::Entries pack = tools_test::packOf(archive, sample_data::kShadowPack);
    ASSERT_GT(pack.size(), std::size_t(sample_data::kShadowEntry));
    EXPECT_EQ(pack[std::size_t(sample_data::kShadowEntry)], formats::spriteFile(s));
}

}  // namespace
