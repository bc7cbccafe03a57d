// The object painters' sample data: where its sprites land, and the pictures' shapes the painters
// rely on (the arrow's frame size, every edge animation drawn, the marks' frames, the template sides).
#include <gtest/gtest.h>

#include "game/flow/object_list_statics.h"
#include "tests/tools/archive_packs.h"
#include "tools/formats/definitions_file.h"
#include "tools/formats/sprite_file.h"
#include "tools/sample_data/barracks_data.h"
#include "tools/sample_data/barracks_shots.h"
#include "tools/sample_data/courtyard_data.h"
#include "tools/sample_data/hud_data.h"
#include "tools/sample_data/lair_data.h"
#include "tools/sample_data/object_paint_data.h"
#include "tools/sample_data/sample_data.h"

namespace {

using tools_test::Entries;
using tools_test::packOf;
using namespace sample_data;

// Builds the whole sample archive and compares pack entries byte for byte with the files that each
// sprite or layout builder writes on its own. A change to a builder or to an entry index fails
// here. The streamed texts name the sprite slots these entries fill.
TEST(ObjectPaintData, TheArchiveCarriesTheSpritesWhereTheLoadingListsAndTheObjectSpriteIdsReadThem) {
    formats::ArchiveWriter archive = buildArchive();
    const Entries interface = packOf(archive, kInterfacePack);
    // The interface pack must hold exactly six entries. Entry 0 is the target sign, and
    // kRegionEntry and kEffectEntry pick out two of the others.
    ASSERT_EQ(interface.size(), 6u);
    EXPECT_EQ(interface[0], formats::spriteFile(targetSignSprite())) << "sprite slot 16";
    EXPECT_EQ(interface[std::size_t(kRegionEntry)], formats::spriteFile(regionSprite())) << "sprite slot 22";
    EXPECT_EQ(interface[std::size_t(kEffectEntry)], formats::spriteFile(effectSprite())) << "sprite slot 35";
    const Entries objects = packOf(archive, kObjectSpritePack);
    // The size check guards indexes up to kEncounterSpriteEntry only; the pack may hold more
    // entries after it.
    ASSERT_GT(objects.size(), std::size_t(kEncounterSpriteEntry))
        << "sprite ids 30 and on, the courtyard's, the boss's and the levels' own after them";
    // The first kObjectSpriteCount entries follow the ObjectSprite order, so entry k is
    // objectSprite(ObjectSprite(k)).
    for (int k = 0; k < kObjectSpriteCount; ++k)
        EXPECT_EQ(objects[std::size_t(k)], formats::spriteFile(objectSprite(ObjectSprite(k)))) << "object sprite " << k;
    EXPECT_EQ(objects[std::size_t(kCourtyardSpriteEntry)], formats::spriteFile(courtyardSprite()));
    EXPECT_EQ(objects[std::size_t(kBossSpriteEntry)], formats::spriteFile(bossSprite()));
    EXPECT_EQ(objects[std::size_t(kEncounterSpriteEntry)], formats::spriteFile(encounterSprite()));
    EXPECT_EQ(objects[std::size_t(kYardEntry)], formats::spriteFile(yardSprite()));
    // The particle graphics (sprites 24-30, loading list 3): graphic 0, the torches' sparks, shows.
    const Entries particles = packOf(archive, kParticlePack);
    ASSERT_GT(particles.size(), std::size_t(kSparkEntry));
    EXPECT_EQ(particles[std::size_t(kSparkEntry)], formats::spriteFile(sparksWithHitSparks())) << "sprite slot 24";
    EXPECT_EQ(objects[std::size_t(kAltarEntry)], formats::spriteFile(altarSprite()));
    const Entries definitions = packOf(archive, kDefinitionsPack);
    // Entry 16 is read, so the definitions pack needs at least 17 entries.
    ASSERT_GT(definitions.size(), 16u);
    // Entry 16 must hold the HUD layout with the arrow area, not the plain hudLayout().
    EXPECT_EQ(definitions[16], formats::definitionSet(hudLayoutWithArrowArea())) << "layout 6";
}

TEST(ObjectPaintData, TheArrowAndTheMarkersDrawEveryAnimationTheyShow) {
    const formats::SpriteData s = targetSignSprite();
    ASSERT_GT(s.frames.size(), std::size_t(kArrowFrame));
    EXPECT_FALSE(s.frames[kArrowFrame].modules.empty()) << "the arrow's size is measured on frame 68";
    ASSERT_GT(s.animations.size(), std::size_t(kOnGoalAnim));
    // Covers the use and look markers, animations 12 to 19 and the on-goal animation. Every frame
    // they show must be in range, must have modules, and must start with a module other than
    // module 0.
    for (int a : {kUseMarkerAnim, kLookMarkerAnim, 12, 13, 14, 15, 16, 17, 18, 19, kOnGoalAnim})
        for (const auto& f : s.animations[std::size_t(a)]) {
            ASSERT_LT(std::size_t(f.frame), s.frames.size()) << "animation " << a;
            const auto& modules = s.frames[std::size_t(f.frame)].modules;
            ASSERT_FALSE(modules.empty()) << "animation " << a;
            EXPECT_NE(modules[0].index, 0) << "animation " << a << " shows more than the blank pixel";
        }
    // Animations 12 and 13 open on neighbouring frames: if 12 starts on frame 40, 13 must start on
    // 41.
    EXPECT_EQ(s.animations[12].at(0).frame + 1, s.animations[13].at(0).frame) << "one picture per edge";
    // Frame 0 is the target sign, and it must still start with a module other than module 0.
    EXPECT_NE(s.frames[0].modules.at(0).index, 0) << "the target sign is kept";

    const std::vector<formats::DefinitionRecord> layout = hudLayoutWithArrowArea();
    ASSERT_GT(layout.size(), 12u);
    // Record 11 is an area of kind 2. Its x plus its first value and its y plus its second value
    // must fall exactly kArrowAreaInset short of the 800 by 480 screen's right and bottom edges.
    // With an inset n, the right edge is 800 - n.
    EXPECT_EQ(layout[11].kind, 2);
    EXPECT_EQ(layout[11].x + layout[11].values.at(0), 800 - kArrowAreaInset) << "the arrow stays on screen";
    EXPECT_EQ(layout[11].y + layout[11].values.at(1), 480 - kArrowAreaInset);
    // The top less 16 must be at least 54, so the area's y is 70 or more.
    EXPECT_GE(layout[11].y - 16, 54) << "an arrow at the top stays below the pause button";
    // Only record 12's values are compared with the plain layout.
    EXPECT_EQ(layout[12].values, hudLayout()[12].values) << "the popups' place is kept";
}

TEST(ObjectPaintData, TheKindSpritesHaveTheFramesAndAnimationsTheirPaintersIndex) {
    const formats::SpriteData region = regionSprite(), effects = effectSprite();
    EXPECT_EQ(region.frames.size(), std::size_t(kRegionFrames)) << "type 5 of kinds 0-3 in four facings";
    ASSERT_EQ(effects.animations.size(), std::size_t(kEffectAnims));
    // Every effect animation needs at least two frames.
    for (const auto& a : effects.animations) EXPECT_GT(a.size(), 1u) << "a burst plays through before it ends";

    const formats::SpriteData charge = objectSprite(kChargeSprite);
    EXPECT_EQ(charge.animations.at(0).size(), std::size_t(kChargeFrames));
    const formats::SpriteData tablet = objectSprite(kPromptObjectSprite);
    // Exactly kFirstMarkFrame + kMarkFrames frames, so the mark frames are the sprite's last ones.
    // The tablet must also have exactly 39 animations.
    ASSERT_EQ(tablet.frames.size(), std::size_t(kFirstMarkFrame + kMarkFrames));
    ASSERT_EQ(tablet.animations.size(), 39u);
    // The opening frame of each of animations 36 to 38 carries exactly two rectangles.
    for (int a = 36; a <= 38; ++a)
        EXPECT_EQ(tablet.frames.at(std::size_t(tablet.animations[std::size_t(a)].at(0).frame)).rects.size(), 2u)
            << "animation " << a << ": two marked places";
    for (int k = 0; k < kMarkFrames; ++k) EXPECT_FALSE(tablet.frames[std::size_t(kFirstMarkFrame + k)].modules.empty());
    const formats::SpriteData gate = objectSprite(kTemplateSprite);
    // kTemplateSideAnim must be the second-to-last animation, and it has two frames.
    ASSERT_EQ(gate.animations.size(), std::size_t(kTemplateSideAnim + 2));
    EXPECT_EQ(gate.animations[kTemplateSideAnim].size(), 2u);
    EXPECT_EQ(gate.frames[0].rects.size(), 2u) << "the top beam, then the lock's place";
    // The pool sprite carries three palettes and the tile layer sprite two.
    EXPECT_EQ(objectSprite(kPoolSprite).palettes.size(), 3u);
    EXPECT_EQ(objectSprite(kTileLayerSprite).palettes.size(), 2u);
}

}  // namespace
