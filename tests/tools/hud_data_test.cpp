// The HUD's sample data: where its texts and sprites land, and the chain counter's places.
#include <gtest/gtest.h>

#include <string>

#include "tests/tools/archive_packs.h"
#include "tools/formats/sprite_file.h"
#include "tools/formats/text_pack.h"
#include "tools/sample_data/hud_data.h"
#include "tools/sample_data/player_data.h"
#include "tools/sample_data/prompt_data.h"
#include "tools/sample_data/sample_data.h"

namespace {

using tools_test::Entries;
using tools_test::packOf;

// Each pack entry is compared byte for byte with what the format writers produce from the same
// sample data, so a change to either the data or an encoder fails here.
TEST(HudData, TheArchiveCarriesTheHudTextsAndSpritesWhereTheLoadingListsReadThem) {
    formats::ArchiveWriter archive = sample_data::buildArchive();
    const Entries texts = packOf(archive, sample_data::kTextPack);
    ASSERT_EQ(texts.size(), 7u) << "no text group added or lost";
    EXPECT_EQ(texts[6], formats::textPack(sample_data::hudTexts())) << "group 6";
    // Packs 26, 21 and 22 are read by number. Their sizes are asserted before any entry is
    // indexed, so a shorter pack stops the test instead of reading out of range.
    const Entries chain = packOf(archive, 26), target = packOf(archive, 21), markers = packOf(archive, 22);
    ASSERT_EQ(chain.size(), 10u) << "entries 8 and 9: the location screen's sprites";
    ASSERT_EQ(target.size(), 6u);
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_EQ(chain[5], formats::spriteFile(sample_data::chainSprite())) << "sprite slot 7";
    EXPECT_EQ(target[0], formats::spriteFile(sample_data::targetSignSprite())) << "sprite slot 16";
    EXPECT_EQ(markers[0], formats::spriteFile(sample_data::itemMarkerSprite())) << "sprite slot 21";

    const Entries level = packOf(archive, sample_data::kTilePack);
    ASSERT_EQ(level.size(), 2u);
    // Tile pack entries 0 and 1 hold the player's sprite kinds in kind order. The message gives
    // slot 10 + kind, so kind 1 reports slot 11.
    for (int kind : {0, 1})
        EXPECT_EQ(level[std::size_t(kind)], formats::spriteFile(sample_data::playerSprite(kind))) << "sprite slot " << 10 + kind;
    EXPECT_GE(sample_data::playerSprite(0).modules.size(), 8u) << "the module mappings swap modules 0-7";

    const std::vector<std::string> hud = sample_data::hudTexts();
    EXPECT_NE(hud[0].find("%n"), std::string::npos) << "the chain number";
    EXPECT_NE(hud[1].find("%n"), std::string::npos) << "the points panel's number";
    // Texts 3 and 15 are not checked. Only texts 0 and 1 must contain the %n placeholder.
    for (int i : {2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}) EXPECT_FALSE(hud[std::size_t(i)].empty()) << "text " << i;
    // A pickup's messages: 16 + kind its first find (kinds 0-2), 19 + kind its fifth piece (0, 1).
    ASSERT_EQ(hud.size(), 21u);
    // Index 20 is the last one the size check of 21 allows. Kinds 0-2 give 16-18, and the
    // fifth-piece kinds give 19 and 20.
    for (int i = 16; i <= 20; ++i) EXPECT_FALSE(hud[std::size_t(i)].empty()) << "message " << i;
}

TEST(HudData, TheChainGeometryPlacesTheCounterOnScreenAndSlidesItOut) {
    const formats::SpriteData s = sample_data::chainSprite();
    ASSERT_TRUE(s.rectSection);
    ASSERT_EQ(s.frames.at(0).rects.size(), 4u);
    const auto& r = s.frames[0].rects;
    // The rects are shifted by the origin (130, 510) before they are compared with the screen
    // constants. For example, r[0].x + 130 + r[0].w must equal kChainNumberRight. The banner's
    // check uses 480 as its y origin.
    EXPECT_EQ(r[0].x + 130 + r[0].w, sample_data::kChainNumberRight) << "the number's box, right aligned";
    EXPECT_EQ(r[0].y + 510 + r[0].h, sample_data::kChainBaseline);
    EXPECT_EQ(r[1].y + 510 + r[1].h, sample_data::kChainBaseline);
    EXPECT_GT(r[1].x + 130, sample_data::kChainNumberRight) << "the label right of the number";
    EXPECT_LE(r[2].y + 480 + r[2].h, sample_data::kChainBaseline - 40) << "the banner above the counter";
    // Rect 3's width is the slide distance. A shift by that width is more than 10 larger than the
    // number's right edge.
    EXPECT_EQ(r[3].w, sample_data::kChainSlide);
    EXPECT_GT(r[3].w, sample_data::kChainNumberRight + 10) << "slid out, the number is off screen";

    const formats::SpriteData markers = sample_data::itemMarkerSprite();
    ASSERT_EQ(markers.frames.size(), 8u) << "three rings and five items";
    // Every marker frame must begin with a non-blank module.
    for (const auto& f : markers.frames) EXPECT_NE(f.modules.at(0).index, 0) << "module 0 is the blank pixel";
    const formats::SpriteData sign = sample_data::targetSignSprite();
    ASSERT_GE(sign.animations.size(), 23u) << "the HUD instances' animations 7, 8 and 22 exist";
    EXPECT_NE(sign.frames[0].modules.at(0).index, 0) << "the sign is drawn";
    // Other than the interaction marker's (0, 1), the run's dust (8-11), the goal arrow's (12-20)
    // and the prompts' page marker (2, 38), the animations of instances over sprite 16 show nothing.
    for (std::size_t a = 0; a < sign.animations.size(); ++a) {
        // Animations 0-1 and 8-20 are skipped. Animations 2 and 38 must start on frame 2, and
        // every other animation, such as 7 or 22, must start on frame 1.
        if (a <= 1 || (a >= 8 && a <= 20)) continue;
        EXPECT_EQ(sign.animations[a].at(0).frame, a == 2 || a == 38 ? 2 : 1) << "animation " << a;
    }
}

}  // namespace
