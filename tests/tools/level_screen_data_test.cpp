// The level screens' layouts in the sample archive, and the labels and story they show.
#include <gtest/gtest.h>

#include <algorithm>

#include "tools/formats/pack_file.h"
#include "tools/formats/sprite_file.h"
#include "tools/formats/text_pack.h"
#include "tools/sample_data/barracks_data.h"
#include "tools/sample_data/barracks_guards.h"
#include "tools/sample_data/interface_data.h"
#include "tools/sample_data/object_paint_data.h"
#include "tools/sample_data/prompt_data.h"
#include "tools/sample_data/sample_data.h"
#include "tests/tools/archive_packs.h"

namespace {

using tools_test::Entries;
using tools_test::packOf;

// Records of a definition set: kind, p, x, y, value count, values.
int recordCount(const std::vector<uint8_t>& set) {
    int n = 0;
    for (std::size_t at = 0; at + 8 <= set.size(); at += 8 + 2 * std::size_t(set[at + 7])) ++n;
    return n;
}

TEST(LevelScreenData, TheSummaryPageAndTitleCardLayoutsHoldTheirElements) {
    formats::ArchiveWriter archive = sample_data::buildArchive();
    const Entries sets = packOf(archive, sample_data::kDefinitionsPack);
    ASSERT_EQ(sets.size(), 31u);
    EXPECT_EQ(recordCount(sets[25]), 34) << "the summary, elements 0-33";
    EXPECT_EQ(recordCount(sets[30]), 27) << "the information page, elements 0-22, and its four locations";
    EXPECT_EQ(recordCount(sets[26]), 5) << "the loading screen's prompt and the story's";
    const std::vector<std::string> labels = sample_data::menuLabels();
    for (int id : {59, 87, 88, 89, 90, 91, 92, 93, 94, 95, 100, 101, 102}) EXPECT_FALSE(labels[std::size_t(id)].empty()) << id;
    EXPECT_FALSE(sample_data::loadingTips()[21].empty());
}

// The elements of a definition set: kind, x, y and values.
struct Element {
    int kind = 0, x = 0, y = 0;
    std::vector<int> values;
};
std::vector<Element> elementsOf(const std::vector<uint8_t>& set) {
    auto s16 = [&](std::size_t at) { return int(int16_t(set[at] | set[at + 1] << 8)); };
    std::vector<Element> out;
    for (std::size_t at = 0; at + 8 <= set.size(); at += 8 + 2 * std::size_t(set[at + 7])) {
        Element e{set[at], s16(at + 3), s16(at + 5), {}};
        for (std::size_t v = 0; v < set[at + 7]; ++v) e.values.push_back(s16(at + 8 + 2 * v));
        out.push_back(e);
    }
    return out;
}

// The top and bottom of a frame's modules, relative to its origin.
std::pair<int, int> frameSpan(const formats::SpriteData& s, int frame) {
    int top = 0, bottom = 0;
    bool any = false;
    for (const formats::SpriteFrameModule& m : s.frames.at(std::size_t(frame)).modules) {
        const int h = s.modules.at(std::size_t(m.index)).height;
        top = any ? std::min(top, int(m.y)) : m.y;
        bottom = any ? std::max(bottom, m.y + h) : m.y + h;
        any = true;
    }
    return {top, bottom};
}

// Without the level's name line the summary's prompt (33) moves up by half the banner's (8)
// height: it must stay clear of the best chain line (14), which it once covered, and with the
// name line it must end inside the panel (0).
TEST(LevelScreenData, TheSummaryPromptClearsTheBestChainAndStaysInThePanel) {
    formats::ArchiveWriter archive = sample_data::buildArchive();
    const std::vector<Element> e = elementsOf(packOf(archive, sample_data::kDefinitionsPack).at(25));
    ASSERT_EQ(e.size(), 34u);
    const formats::SpriteData interface = sample_data::interfaceSprite();
    const auto [bannerTop, bannerBottom] = frameSpan(interface, e[8].values[1]);
    const int panelBottom = e[0].y + frameSpan(interface, e[0].values[1]).second;
    const Element &chain = e[14], &prompt = e[33];
    EXPECT_GE(prompt.y - (bannerBottom - bannerTop) / 2, chain.y + chain.values[1]) << "moved up, below the best chain";
    EXPECT_LE(prompt.y + prompt.values[1], panelBottom) << "in its place, inside the panel";
}

// A found kind's icon (frame 29 of its figure: the guards', the crossbow's) stands on its
// column's top (20 + row): it must stay under the "Found" line (12), which the middle column's icon
// once covered, and its count above the completion line (25).
TEST(LevelScreenData, TheSummarysKindIconsStayUnderTheFoundLine) {
    formats::ArchiveWriter archive = sample_data::buildArchive();
    const std::vector<Element> e = elementsOf(packOf(archive, sample_data::kDefinitionsPack).at(25));
    ASSERT_EQ(e.size(), 34u);
    const Element& found = e[12];
    std::vector<formats::SpriteData> figures;
    for (int kind = sample_data::kSwordsman; kind <= sample_data::kRecruit; ++kind) figures.push_back(sample_data::guardSprite(kind));
    figures.push_back(sample_data::altarSprite());
    for (std::size_t k = 0; k < figures.size(); ++k) {
        const auto [iconTop, iconBottom] = frameSpan(figures[k], sample_data::kKindIconFrame);
        EXPECT_LE(iconBottom, 0) << "figure " << k << " stands on its origin";
        for (int row = 0; row < 5; ++row) {
            const Element& column = e[std::size_t(20 + row)];
            EXPECT_GE(column.y + iconTop, found.y + found.values[1]) << "figure " << k << ", row " << row;
            EXPECT_LE(column.y + column.values[1], e[25].y) << "row " << row;
        }
    }
}

// The crossbow's figure is the altar's sprite, whose icon is a picture of its own: no animation
// (the lever's, the crossbow's own) shows it.
TEST(LevelScreenData, TheCrossbowsKindIconIsItsOwn) {
    const formats::SpriteData s = sample_data::altarSprite();
    ASSERT_GT(s.frames.size(), std::size_t(sample_data::kKindIconFrame));
    EXPECT_FALSE(s.frames[sample_data::kKindIconFrame].modules.empty());
    for (std::size_t a = 0; a < s.animations.size(); ++a)
        for (const formats::SpriteAnimFrame& f : s.animations[a]) EXPECT_NE(f.frame, sample_data::kKindIconFrame) << "animation " << a;
}

// The loading screen's level title (element 3 of layout 16) once stood on its blinking prompt
// (4): the title's box ends above the prompt's.
TEST(LevelScreenData, TheLoadingTitleStandsAboveItsPrompt) {
    formats::ArchiveWriter archive = sample_data::buildArchive();
    const std::vector<Element> e = elementsOf(packOf(archive, sample_data::kDefinitionsPack).at(26));
    ASSERT_EQ(e.size(), 5u);
    const Element &title = e[3], &prompt = e[4];
    EXPECT_LE(title.y + title.values[1], prompt.y);
}

// The map page (layout 20) once showed twelve marks for the four levels and its white texts on
// the light page: one mark per location now, and a dark band under the title (19), the question
// (21) and the prompt (20).
TEST(LevelScreenData, TheMapPageMarksEachLevelOnceAndItsTextsStandOnBands) {
    formats::ArchiveWriter archive = sample_data::buildArchive();
    const std::vector<Element> e = elementsOf(packOf(archive, sample_data::kDefinitionsPack).at(30));
    ASSERT_EQ(e.size(), 27u);
    constexpr int kMark = 31, kBands[] = {84, 94};
    const auto buffered = [](const Element& el) { return el.kind == 0 && el.values[3] == 1 && el.values[4] == 1; };
    int marks = 0, locations = 0;
    for (const Element& el : e) {
        if (el.kind == 11) ++locations;
        if (!buffered(el) || el.values[1] != kMark) continue;
        ++marks;
        const bool atALocation = std::any_of(e.begin(), e.end(), [&](const Element& l) {
            return l.kind == 11 && l.x == el.x && l.y == el.y;
        });
        EXPECT_TRUE(atALocation) << "a mark at " << el.x << ", " << el.y;
    }
    EXPECT_EQ(locations, 4);
    EXPECT_EQ(marks, locations);
    const formats::SpriteData interface = sample_data::interfaceSprite();
    for (int text : {19, 21, 20}) {
        const int middle = e[std::size_t(text)].y + e[std::size_t(text)].values[1] / 2;
        const bool onABand = std::any_of(e.begin(), e.end(), [&](const Element& el) {
            if (!buffered(el) || std::find(std::begin(kBands), std::end(kBands), el.values[1]) == std::end(kBands))
                return false;
            const auto [top, bottom] = frameSpan(interface, el.values[1]);
            return el.y + top < middle && middle < el.y + bottom;
        });
        EXPECT_TRUE(onABand) << "text element " << text;
    }
}

// The summary's flask and crystal columns (27, 28) share one text, "%n of %n": the summary's own
// picture (29, buffered like the panel) names them, each name on its column's row, starting
// before the column's box and clear of the counts centred in it (about 40 px each side).
TEST(LevelScreenData, TheSummarysFlaskAndCrystalColumnsAreNamed) {
    formats::ArchiveWriter archive = sample_data::buildArchive();
    const std::vector<Element> e = elementsOf(packOf(archive, sample_data::kDefinitionsPack).at(25));
    ASSERT_EQ(e.size(), 34u);
    const Element& names = e[29];
    ASSERT_EQ(names.kind, 0);
    EXPECT_EQ(names.values[1], sample_data::kSummaryColumnNamesFrame);
    EXPECT_EQ(names.values[3], 1) << "shown";
    EXPECT_EQ(names.values[4], 1) << "painted into the summary's picture";
    const formats::SpriteData interface = sample_data::interfaceSprite();
    for (int column : {27, 28}) {
        const Element& box = e[std::size_t(column)];
        bool named = false;
        for (const formats::SpriteFrameModule& m : interface.frames.at(std::size_t(names.values[1])).modules) {
            const int left = names.x + m.x, y = names.y + m.y;
            if (y < box.y || y >= box.y + box.values[1] || left < box.x - 130 || left >= box.x + box.values[0]) continue;
            named |= left < box.x;
            EXPECT_LE(left + interface.modules.at(std::size_t(m.index)).width, box.x + box.values[0] / 2 - 40)
                << "column " << column;
        }
        EXPECT_TRUE(named) << "column " << column;
    }
}

// The summary's prompt line (text 89) shows saved counters 3 and 4: the timed key prompts won and
// those begun (each prompt's set-up counts one), so it reads as the one count of the other.
TEST(LevelScreenData, TheSummarysPromptLineReadsThePromptsWonOfThoseBegun) {
    EXPECT_EQ(sample_data::menuLabels()[89], "Key prompts won: %n of %n");
}

// The upgrades page's rows are texts 48 + item: the barracks' altar shows item 1 as a blade and
// item 3 as an orb, and the page names them so.
TEST(LevelScreenData, TheUpgradesPageNamesTheItemsAsTheAltarShowsThem) {
    const std::vector<std::string> labels = sample_data::menuLabels();
    EXPECT_EQ(labels[48 + 1], "Blade");
    EXPECT_EQ(labels[48 + 3], "Orb");
}

}  // namespace
