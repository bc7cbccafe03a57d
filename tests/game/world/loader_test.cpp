// The level loader over a real data archive: the forward-only pack rule, break points and
// sub-scripts, the commands that load texts, glyphs, sprites and instances, release lists, state
// changes and the tap point.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "game/objects/cobject_statics.h"
#include "game/flow/state_statics.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "host/core/log_sinks.h"
#include "host/fs/paths.h"
#include "platform/io/files.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "runtime/core/data_faults.h"
#include "runtime/core/static_class.h"
#include "tests/runtime/io/captured_out.h"
#include "tests/runtime/lang/constants_support.h"
#include "tests/game/archive_game_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/formats/archive_file.h"
#include "tools/formats/byte_writer.h"
#include "tools/formats/constants_file.h"
#include "tools/formats/pack_file.h"
#include "tools/formats/png_file.h"
#include "tools/formats/sprite_file.h"
#include "tools/formats/text_pack.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject_statics.h"

namespace {

using namespace mrc;
using Script = std::vector<std::vector<int32_t>>;

// A sprite of one 2 x 2 image module, frames 0 and 1 showing it, one animation of two frames.
formats::SpriteData smallSprite(uint32_t colour) {
    formats::SpriteData s;
    s.modules.push_back({formats::ModuleKind::Image, 2, 2, 0, 0, 0, {0, 0, 0, 0}, {}});
    s.frames.push_back({{{0, 0, 0, 0}}, {}, {}});
    s.frames.push_back({{{0, 2, 0, 0}}, {}, {}});
    s.animations.push_back({{0, 1, 0, 0, 0}, {1, 1, 0, 0, 0}});
    s.palettes = {{colour | 0xFF000000u}};
    return s;
}

std::vector<uint8_t> entryBytes(int tag, std::size_t size) {
    std::vector<uint8_t> b(size);
    for (std::size_t i = 0; i < size; ++i) b[i] = uint8_t(tag * 16 + i);
    return b;
}

class LoaderTest : public test::ArchiveGameTest {
protected:
    LoaderTest() : ArchiveGameTest("veltrano-loader") {}

    // Pack i is "/pk/p<i>": pack 0 texts, pack 1 twelve plain entries, pack 2 sprites.
    void saveData() override {
        std::vector<std::string> constants = packConstants();
        formats::ArchiveWriter archive;
        archive.add("constants.bin", formats::writeConstantsFile(constants));
        formats::PackWriter texts;
        texts.add(formats::textPack({"zero", "one"}));
        texts.add(formats::textPack({"Hello", "there", "!"}));
        texts.add({0xFF, 0xFF, 0, 0, 1, 0, 0, 0});  // a count beyond its bytes
        archive.add("pk/p0", texts.build());
        formats::PackWriter plain;
        for (int i = 0; i < 12; ++i) plain.add(entryBytes(i, 3 + i));
        archive.add("pk/p1", plain.build());
        formats::PackWriter sprites;
        sprites.add(formats::spriteFile(smallSprite(0xFF0000)));
        sprites.add(formats::spriteFile(smallSprite(0x00FF00)));
        formats::SpriteData three = smallSprite(0x0000FF);  // animations of 3, 1 and 2 frames
        three.animations = {{{0, 1, 0, 0, 0}, {1, 1, 0, 0, 0}, {0, 1, 0, 0, 0}},
                            {{1, 1, 0, 0, 0}},
                            {{0, 1, 0, 0, 0}, {1, 1, 0, 0, 0}}};
        sprites.add(formats::spriteFile(three));
        archive.add("pk/p2", sprites.build());
        // The map: layer 0 of 4 x 4 cells, layer 1 whose header claims 5 x 4 over 4 x 4 cells, layer 2
        // of 4 x 4; every cell animation 0.
        formats::PackWriter map;
        const std::vector<uint8_t> cells(32, 0);
        for (const std::vector<uint8_t>& size :
             {std::vector<uint8_t>{4, 4}, std::vector<uint8_t>{5, 4}, std::vector<uint8_t>{4, 4}}) {
            map.add(cells);
            map.add(size);
        }
        archive.add("pk/p17", map.build());
        // The cell types of layers 0 (animation 0 a wall) and 1 (plain), each after its tile sprite.
        if (m_withGridPack) {
            formats::PackWriter types;
            for (uint8_t type : {12, 0}) {
                types.add(formats::spriteFile(smallSprite(0xFF0000)));
                types.add({type});
            }
            archive.add("pk/p18", types.build());
        }
        ASSERT_TRUE(archive.save(m_root / "data" / "data.bar"));
    }

    void start(const Script& commands) { Game::startSequence(script(commands), false, 0, 100); }
    static std::vector<uint8_t> bytesOf(ByteArray* b) {
        if (isNull(b)) return {};
        auto* p = reinterpret_cast<const uint8_t*>(b->elements());
        return {p, p + b->length};
    }
    static Object* openPackName() { return GameBase::statics.packName; }

    bool m_withGridPack = false;  // pack 18 too, the cell types
};

TEST_F(LoaderTest, APackIsOpenedAgainOnlyForAnEntryNotAheadOfTheLastOneRead) {
    start({{1, 1, 3}, {1, 1, 5}, {1, 1, 9}, {1, 1, 4}, {1, 1, 4}, {1, 1, 11}});
    const struct {
        int32_t entry;
        bool reopened;
    } steps[] = {{3, true}, {5, false}, {9, false}, {4, true}, {4, true}, {11, false}};
    for (const auto& s : steps) {
        Object* before = openPackName();
        Game::loadStep();
        EXPECT_EQ(openPackName() != before, s.reopened) << "entry " << s.entry;
        EXPECT_EQ(bytesOf(Game::textStatics.glyphTable), entryBytes(s.entry, std::size_t(3 + s.entry))) << s.entry;
        EXPECT_EQ(GameStatics::flowStatics.s_loadPack, 1);
        EXPECT_EQ(GameStatics::flowStatics.s_loadPackEntry, s.entry);
    }
    EXPECT_EQ(Game::loadStep(), Game::kLoadFinished);
    EXPECT_EQ(GameStatics::flowStatics.s_loadPack, -1);
    EXPECT_EQ(openPackName(), nullptr) << "the finished script closed the pack";
}

TEST_F(LoaderTest, BreakPointsAtTheMiddleAndBeforeTheTapPoint) {
    const struct {
        Script commands;
        std::vector<int32_t> statuses;
    } cases[] = {
        {{{10}, {10}, {10}, {10}}, {0, 0, 4, 0, 1}},
        {{{10}, {10}, {10}, {10}, {10}}, {0, 0, 4, 0, 0, 1}},
        {{{10}, {10}, {10}, {10}, {10}, {10}, {18, 16}}, {0, 0, 0, 4, 0, 4}},
        {{{10}}, {4, 1}},
    };
    for (const auto& c : cases) {
        start(c.commands);
        std::vector<int32_t> statuses;
        for (std::size_t i = 0; i < c.statuses.size(); ++i) statuses.push_back(Game::loadStep());
        EXPECT_EQ(statuses, c.statuses) << c.commands.size() << " commands";
    }
}

TEST_F(LoaderTest, ASubScriptRunsWholeInOneStepAndDoesNotNest) {
    preset(19, script({{1, 1, 2}, {14, 18}, {1, 1, 6}}));
    preset(18, script({{6, 12, 0}}));
    start({{14, 19}, {1, 1, 7}});
    state(2, 0);
    EXPECT_EQ(Game::loadStep(), 0) << "a three-command sub-script has no break point of its own";
    EXPECT_EQ(bytesOf(Game::textStatics.glyphTable), entryBytes(6, 9)) << "the sub-script ran to its end";
    EXPECT_EQ(ov.s_gameState, 2) << "the nested command 14 did nothing";
    EXPECT_EQ(st.s_loadIndex, 1) << "the outer script resumes after the command 14";
    EXPECT_EQ(Game::loadStep(), Game::kLoadBreak) << "index 1 of 2 is the middle";
    EXPECT_EQ(bytesOf(Game::textStatics.glyphTable), entryBytes(7, 10));
    // A one-command sub-script always breaks.
    preset(17, script({{10}}));
    start({{14, 17}, {10}, {10}, {10}});
    EXPECT_EQ(Game::loadStep(), Game::kLoadBreak);
    EXPECT_EQ(st.s_loadIndex, 1);
}

// The run ends on an entry the game cannot go on without: the rest of the sub-script that met it,
// and of the frame, reads nothing more.
TEST_F(LoaderTest, NothingMoreIsReadAfterADataStop) {
    preset(19, script({{1, 1, 2}, {1, 1, 6}}));
    start({{14, 19}, {1, 1, 7}});
    mrc::stopOnDataFault("Game::test", "entry 2 of /pk/p1", "damaged");
    EXPECT_EQ(Game::loadStep(), Game::kLoadBreak);
    EXPECT_EQ(bytesOf(Game::textStatics.glyphTable), entryBytes(2, 5)) << "the command running as it stopped ends";
}

TEST_F(LoaderTest, ASubScriptThatDoesNotExistIsSkippedAndTheOuterScriptGoesOn) {
    preset(16, nullptr);
    for (int32_t missing : {16, 40, -1}) {
        SCOPED_TRACE(missing);
        start({{14, missing}, {1, 1, 7}});
        host::LogCapture log;
        EXPECT_EQ(Game::loadStep(), 0);
        EXPECT_TRUE(log.contains("sub-script " + std::to_string(missing) + " does not exist"));
        ASSERT_FALSE(isNull(st.s_loadScript)) << "the outer script is kept";
        EXPECT_EQ(st.s_loadIndex, 1);
        Game::loadStep();
        EXPECT_EQ(bytesOf(Game::textStatics.glyphTable), entryBytes(7, 10)) << "its next command ran";
    }
}

TEST_F(LoaderTest, StateChangeEndsTheScriptAndClosesThePack) {
    for (int32_t sub : {4, -1}) {
        state(1, 2);
        start({{1, 1, 0}, {6, 3, sub}, {1, 1, 1}});
        Game::loadStep();
        const int32_t index = ov.stateHistoryIndex;
        EXPECT_NE(Game::loadStep() & 7, 0) << "the state changed: " << Game::loadStep();
        EXPECT_EQ(ov.s_gameState, 3);
        EXPECT_EQ(ov.s_gameSubState, sub == -1 ? 0 : sub);
        EXPECT_NE(ov.stateHistoryIndex, index) << "the history is written also with sub-state -1";
        EXPECT_TRUE(isNull(st.s_loadScript));
        EXPECT_EQ(GameStatics::flowStatics.s_loadPack, -1);
        EXPECT_EQ(Game::loadStep(), Game::kLoadFinished);
        EXPECT_EQ(bytesOf(Game::textStatics.glyphTable), entryBytes(0, 3)) << "nothing ran after the change";
    }
}

// A slot's sprite names the entry it was last read from, or was to be when that entry is missing:
// the faults met in it later name the entry at fault, not the one it held before.
TEST_F(LoaderTest, ASpriteNamesTheEntryItWasLastReadFrom) {
    start({{3, 2, 0, 5, -1, 2}});
    while ((Game::loadStep() & Game::kLoadFinished) == 0) {
    }
    auto* sprite = static_cast<ASprite*>(st.s_sprites->elements()[5]);
    ASSERT_FALSE(isNull(sprite));
    EXPECT_EQ(Game::spriteEntry(sprite), "entry 0 of /pk/p2");
    host::LogCapture log;
    start({{3, 2, 99, 5, -1, 2}});
    while ((Game::loadStep() & Game::kLoadFinished) == 0) {
    }
    EXPECT_EQ(st.s_sprites->elements()[5], sprite);
    EXPECT_EQ(Game::spriteEntry(sprite), "entry 99 of /pk/p2");
    EXPECT_TRUE(log.contains("Game::loadSprite: entry 99 of /pk/p2: pack 2 has no entry 99"))
        << testing::PrintToString(log.lines());
    sprite->unload();
    EXPECT_EQ(Game::spriteEntry(sprite), "");
}

TEST_F(LoaderTest, TextTablesSpritesAndInstancesLoadAndReleaseByList) {
    start({{0, 4, 1}, {3, 2, 0, 5, -1, 2}, {3, 2, 1, 6, 0, 10}, {2, 2, 1, 0, 0, 2}, {4, 3, 5, 400, 240, -1},
           {4, 4, 6, 10, 20, 3}});
    while ((Game::loadStep() & Game::kLoadFinished) == 0) {
    }
    // Text table 4: its strings through the text engine's table.
    EXPECT_EQ(Game::getTextLength(4, 0, Game::getTextStart(4, 0)), 5);
    EXPECT_EQ(Game::getTextStart(4, 2), 10);
    auto sprite = [&](ObjectArray* a, int i) { return static_cast<ASprite*>(a->elements()[i]); };
    ASSERT_FALSE(isNull(sprite(st.s_sprites, 5)));
    ASSERT_FALSE(isNull(sprite(st.s_sprites, 6)));
    EXPECT_TRUE(isNull(sprite(st.s_sprites, 5)->pixelData)) << "loaded without flag 8: raw data dropped";
    EXPECT_FALSE(isNull(sprite(st.s_sprites, 6)->pixelData)) << "flag 8 keeps it";
    EXPECT_EQ(sprite(st.fonts, 0)->getLineSpacing(), 4);
    auto instance = [&](int i) { return static_cast<ASpriteInstance*>(st.hudInstances->elements()[i]); };
    ASSERT_FALSE(isNull(instance(3)));
    EXPECT_EQ(instance(3)->sprite, sprite(st.s_sprites, 5));
    EXPECT_EQ(instance(3)->getX(), 400);
    EXPECT_EQ(instance(4)->parent, instance(3));
    // The list's own release: texts, sprites and instances it loaded.
    preset(19, script({{0, 4, 1}, {3, 2, 0, 5, -1, 2}, {2, 2, 1, 0, 0, 2}, {4, 3, 5, 400, 240, -1}, {1, 1, 1}}));
    Game::runEventActions(19);
    EXPECT_EQ(Game::getTextStart(4, 0), -1);
    EXPECT_TRUE(isNull(sprite(st.s_sprites, 5)));
    EXPECT_FALSE(isNull(sprite(st.s_sprites, 6))) << "not in the list";
    EXPECT_TRUE(isNull(sprite(st.fonts, 0)));
    EXPECT_TRUE(isNull(instance(3)));
    EXPECT_FALSE(isNull(instance(4)));
}

TEST_F(LoaderTest, ASpriteWithoutItsRawDataIsReadAgain) {
    ObjectArray* sprites = st.s_sprites;
    ASprite* first = Game::getSprite(2, 7, 0, -1, 2, sprites);
    Object* opened = openPackName();
    ASprite* again = Game::getSprite(2, 7, 0, -1, 2, sprites);
    EXPECT_EQ(again, first) << "the same sprite object is reloaded";
    EXPECT_NE(openPackName(), opened) << "entry 0 is not ahead of the last read: the pack opened again";
    ASprite* kept = Game::getSprite(2, 8, 1, -1, 10, sprites);
    opened = openPackName();
    Game::getSprite(2, 8, 1, -1, 10, sprites);
    EXPECT_EQ(openPackName(), opened) << "a sprite that kept its data is loaded: nothing is read";
    EXPECT_TRUE(kept->hasCachedPalette(0));
}

TEST_F(LoaderTest, ASpriteAlreadyLoadedDoesNotMoveTheReadMarkBack) {
    // Entry 0 kept with its data, entry 2 read, entry 0 asked again (nothing read), then entry 1:
    // the pack reads forwards only, so entry 1 must open it again to be read.
    ObjectArray* sprites = st.s_sprites;
    Game::getSprite(2, 7, 0, -1, 10, sprites);
    Game::getSprite(2, 8, 2, -1, 2, sprites);
    Game::getSprite(2, 7, 0, -1, 10, sprites);
    EXPECT_EQ(GameStatics::flowStatics.s_loadPackEntry, 2) << "nothing was read: the mark stays";
    ASprite* one = Game::getSprite(2, 9, 1, -1, 2, sprites);
    ASSERT_FALSE(isNull(one));
    EXPECT_EQ(one->paletteCount, 1);
    EXPECT_TRUE(one->hasCachedPalette(0)) << "entry 1 was read";
    EXPECT_EQ(GameStatics::flowStatics.s_loadPackEntry, 1);
}

TEST_F(LoaderTest, AnimationFrameCountsComeFromASpriteLoadedAndReleasedForThem) {
    IntArray* counts = Game::loadAnimFrameCounts(2, 2);
    ASSERT_NE(counts, nullptr);
    EXPECT_EQ(std::vector<int32_t>(counts->elements(), counts->elements() + counts->length),
              (std::vector<int32_t>{3, 1, 2}));
    EXPECT_EQ(openPackName(), nullptr);  // read with its own pack, closed again
    counts = Game::loadAnimFrameCounts(2, 0);
    ASSERT_NE(counts, nullptr);
    EXPECT_EQ(counts->length, 1);
    EXPECT_EQ(counts->elements()[0], 2);
}

TEST_F(LoaderTest, ASpriteLoadedWithItsOwnPackLeavesNoPackOpen) {
    ASprite* sprite = Game::loadSprite(nullptr, 2, 1, -1, ASprite::kCacheImages, true);
    ASSERT_NE(sprite, nullptr);
    EXPECT_GT(sprite->moduleCount, 0);
    EXPECT_TRUE(sprite->hasCachedPalette(0));
    EXPECT_EQ(openPackName(), nullptr);
    EXPECT_EQ(GameStatics::flowStatics.s_loadPack, -1);
    // The loader's next read of that pack (in a script that was running) opens it again.
    st.s_loadScript = script({{1, 2, 0}});
    st.s_loadIndex = 0;
    Game::loadStep();
    EXPECT_EQ(bytesOf(Game::textStatics.glyphTable).size(), formats::spriteFile(smallSprite(0xFF0000)).size());
}

TEST_F(LoaderTest, TextPacksThatDoNotHoldTheirTablesLoadNothing) {
    const struct {
        std::vector<uint8_t> bytes;
        bool loads;
    } cases[] = {
        {formats::textPack({"ab", "c"}), true},
        {{1, 0, 0, 0, 2, 0, 0, 0, 'x'}, false},      // the text ends early
        {{0xFF, 0xFF, 0, 0, 1, 0, 0, 0}, false},     // a count beyond the bytes
        {{0, 0, 0, 0}, false},                       // no strings
        {{1, 0}, false},
        // Ends 10, 4 over a 4-byte text: string 1 would have a length of -6.
        {{2, 0, 0, 0, 10, 0, 0, 0, 4, 0, 0, 0, 'a', 'b', 'c', 'd'}, false},
        {{3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 'a', 'b'}, true},  // an empty string between
    };
    for (const auto& c : cases) {
        Game::unloadTextTable(6);
        Game::loadTextPack(6, bytes(c.bytes));
        EXPECT_EQ(Game::getTextStart(6, 0) >= 0, c.loads) << c.bytes.size();
    }
    // A pack cut anywhere before its last text byte loads nothing; whole, it loads.
    const std::vector<uint8_t> whole = formats::textPack({"first", "", "third"});
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
        Game::unloadTextTable(6);
        Game::loadTextPack(6, bytes({whole.begin(), whole.begin() + std::ptrdiff_t(cut)}));
        EXPECT_EQ(Game::getTextStart(6, 2), cut == whole.size() ? 5 : -1) << "cut at " << cut;
    }
    // Ends past 65,535 would wrap to another string's letters: 65,536 text bytes are refused,
    // 65,535 load.
    for (const uint32_t total : {65535u, 65536u}) {
        formats::ByteWriter w;
        w.writeI32LE(2).writeI32LE(3).writeI32LE(static_cast<int32_t>(total));
        std::vector<uint8_t> pack = w.take();
        pack.resize(pack.size() + total, 'z');
        Game::unloadTextTable(6);
        host::LogCapture log;
        Game::loadTextPack(6, bytes(pack));
        EXPECT_EQ(Game::getTextStart(6, 1), total == 65535u ? 3 : -1) << total;
        EXPECT_EQ(Game::getTextLength(6, 1, 3), total == 65535u ? 65532 : -1) << total;
        EXPECT_EQ(log.contains("more than 16-bit ends reach"), total == 65536u);
    }
}

// The loader has the text pack's entry open: a pack that does not hold its table is said naming it.
TEST_F(LoaderTest, ATextPackThatDoesNotHoldItsTableIsSaidNamingItsEntry) {
    start({{0, 6, 2}});
    host::LogCapture log;
    Game::loadStep();
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Game::loadTextPack: entry 2 of /pk/p0: slot 6: a table of 65535 "
                                                     "ends outside its 8 bytes"}));
    EXPECT_EQ(Game::getTextStart(6, 0), -1);
    // A string the game asks for later names the pack's entry too, whatever is read by then.
    log.clear();
    const mrc::DataEntryScope other("entry 0 of /pk/p1");
    EXPECT_EQ(GameText::countTextPages(nullptr, nullptr, 6, 7, 0, 100, 100), 0);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Game: entry 2 of /pk/p0: no string 7 in text pack 6"}));
}

// A fault of the map's layers names the size header's entry and its cells' (either may be the
// damaged one), whichever order the command gives the layers in. The ground's (layer 0) stops the run, the level having no map: the last case (a
// run stops once), and the one of the test below.
TEST_F(LoaderTest, AMapLayersFaultNamesItsSizeHeadersEntry) {
    const struct {
        Script script;
        const char* line;
    } cases[] = {
        {{{11, 0, 1}},
         "Game::buildMapLayers: entry 3 of /pk/p17 (its cells: entry 2 of /pk/p17): map layer 1 claims 5 x 4 cells in "
         "32 bytes"},
        {{{11, 1, 0}},
         "veltrano: data.bar cannot be used: Game::buildMapLayers: entry 3 of /pk/p17 (its cells: entry 2 of /pk/p17): "
         "map layer 0 claims 5 x 4 cells in 32 bytes, 40 needed: the level has no map"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        start(c.script);
        host::LogCapture log(/*echo=*/true);
        testing::internal::CaptureStderr();
        Game::loadStep();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.rfind(c.line, 0), 0u) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

// An entry a command reads that the pack lacks, or a pack the data lacks, is said once per run,
// naming it: the level loads again and again.
TEST_F(LoaderTest, AMissingEntryOrPackIsSaidOnceNamingIt) {
    const struct {
        Script script;
        std::vector<std::string> lines;
    } cases[] = {
        {{{11, 5, -1}}, {"Game::loadStep: entry 10 of /pk/p17: the tile map of layer 5 is missing: the map is left as it was"}},
        {{{11, 0, 5}},
         {"Game::loadStep: entry 10 of /pk/p17: the tile maps of layers 0 and 5 are missing: the map is left as it was"}},
        {{{11, 5, 0}},
         {"Game::loadStep: entry 10 of /pk/p17: the tile maps of layers 5 and 0 are missing: the map is left as it was"}},
        {{{11, 0, -1}, {12, 0, 5}},  // the fixture has no pack 18
         {"Game::loadResourceFile: /pk/p18: there is no such resource",
          "Game::loadStep: entry 1 of /pk/p18: the cell types of layers 0 and 5 are missing: the grid is left as it was"}},
        {{{1, 0, 99}}, {"Game::loadStep: entry 99 of /pk/p0: pack 0 has no glyph entry 99: the glyphs stay"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.back());
        mrc::forgetDataFaults();
        host::LogCapture log(/*echo=*/true);
        testing::internal::CaptureStderr();
        for (int i = 0; i < 2; ++i) {
            start(c.script);
            while (!isNull(st.s_loadScript) && st.s_loadIndex < st.s_loadScript->length) Game::loadStep();
        }
        std::string expected;
        for (const std::string& line : c.lines) expected += line + "\n";
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, expected);
    }
}

TEST_F(LoaderTest, AMapOfOneLayerShortOfItsHeaderStopsTheRunNamingIt) {
    start({{11, 1, -1}});
    testing::internal::CaptureStderr();
    Game::loadStep();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "veltrano: data.bar cannot be used: Game::buildShortTable3: entry 3 of /pk/p17 (its cells: entry 2 of "
              "/pk/p17): map layer 0 claims 5 x 4 cells in 32 bytes, 40 needed: the level has no map\n");
}

// A map layer whose cells are all walls by its types leaves the level no cell to stand on: the run
// stops, naming the layer's size header, cells and types, whichever order the commands give the
// layers in (one case a run: a run stops once).
struct RoomScript {
    const char* name;
    Script script;
    const char* stop;  // null: none
    const char* gridEntries = "";  // a grid built whole names what it was built from
};

const RoomScript kRoomScripts[] = {
    {"OneLayer", {{11, 0, -1}, {12, 0, -1}},
     "veltrano: data.bar cannot be used: Game::checkMapHasRoom: entry 1 of /pk/p17 (its cells: entry 0 of /pk/p17) "
     "(its cell types: entry 1 of /pk/p18): each of map layer 0's 4 x 4 cells is a wall, barrier or ledge: the level "
     "has no cell to stand on\n"},
    {"UpperLayer", {{11, 0, 2}, {12, 1, 0}},
     "veltrano: data.bar cannot be used: Game::checkMapHasRoom: entry 5 of /pk/p17 (its cells: entry 4 of /pk/p17) "
     "(its cell types: entry 1 of /pk/p18): each of map layer 1's 4 x 4 cells is a wall, barrier or ledge: the level "
     "has no cell to stand on\n"},
    {"GroundGivenSecond", {{11, 2, 0}, {12, 0, 1}},
     "veltrano: data.bar cannot be used: Game::checkMapHasRoom: entry 5 of /pk/p17 (its cells: entry 4 of /pk/p17) "
     "(its cell types: entry 1 of /pk/p18): each of map layer 0's 4 x 4 cells is a wall, barrier or ledge: the level "
     "has no cell to stand on\n"},
    {"PlainCells", {{11, 2, 0}, {12, 1, 1}}, nullptr,
     "entry 5 of /pk/p17 (its cells: entry 4 of /pk/p17) (its cell types: entry 3 of /pk/p18) and entry 1 of /pk/p17 "
     "(its cells: entry 0 of /pk/p17) (its cell types: entry 3 of /pk/p18)"},
};

void PrintTo(const RoomScript& c, std::ostream* out) { *out << c.name; }

class LoaderRoomTest : public LoaderTest, public ::testing::WithParamInterface<RoomScript> {
protected:
    LoaderRoomTest() { m_withGridPack = true; }
};

TEST_P(LoaderRoomTest, AMapLayerOfOnlyWallsStopsTheRunNamingItsEntries) {
    const RoomScript& c = GetParam();
    start(c.script);
    testing::internal::CaptureStderr();
    while (!isNull(st.s_loadScript) && st.s_loadIndex < st.s_loadScript->length) Game::loadStep();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.stop ? c.stop : "");
    EXPECT_EQ(mrc::dataStopped(), c.stop != nullptr);
    EXPECT_EQ(lengthOf(Game::grids.s_levelGrid), 4) << "the grid is built either way";
    if (!c.stop) {
        EXPECT_STREQ(Game::grids.s_levelGridEntries, c.gridEntries);
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, LoaderRoomTest, ::testing::ValuesIn(kRoomScripts),
                         [](const ::testing::TestParamInfo<RoomScript>& info) { return std::string(info.param.name); });

TEST_F(LoaderTest, TheTapPointWaitsForTheConfirmKey) {
    state(2, 0);
    Game::Graphics* screen = javax_microedition_lcdui_Image::createBlankImage(800, 480)->getGraphics();
    st.graphics = screen;
    start({{10}, {18, 16}, {10}});
    EXPECT_EQ(Game::loadStep(), Game::kLoadBreak);
    st.s_redraw = 0;
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(Game::loadStep() & Game::kLoadWaitKey, Game::kLoadWaitKey);
        EXPECT_EQ(st.s_loadIndex, 1) << "the same step runs again";
        EXPECT_EQ(st.loadActive, 0);
        EXPECT_EQ(st.loadWaitTap, 1);
        EXPECT_EQ(st.s_redraw, frame == 0 ? 1 : 0) << "the prompt is painted on the first wait only";
        st.s_redraw = 0;
    }
    in.s_keysPressed = Game::kConfirmMask & 0x800;
    EXPECT_EQ(Game::loadStep() & Game::kLoadWaitKey, Game::kLoadWaitKey);
    EXPECT_EQ(st.s_loadIndex, 2);
    EXPECT_EQ(in.keyLockFrames.load(), 1) << "the keys were reset";
}

// A sprite loaded for a kind (slot -1: entries 2k and 2k + 1 of its pack) goes to the group of
// the kind's key, where the layer painter and command 16 look it up; an absent key loads nothing.
TEST_F(LoaderTest, AKindSpriteGoesToItsKindsGroup) {
    auto& c = CObject::statics;
    c.s_layerGroupKeys = om()->newByteArray(2);
    c.s_layerGroupKeys->elements()[0] = 4;
    c.s_layerGroupKeys->elements()[1] = 0;
    c.s_layerGroupValues = om()->newObjectArray(kClass_Object, 2);
    start({{3, 2, 1, -1, -1, 2}});
    Game::loadStep();
    auto* sprite = static_cast<ASprite*>(CObject::lookupKeyedValue(0));
    ASSERT_FALSE(isNull(sprite));
    EXPECT_EQ(c.s_layerGroupValues->elements()[1], sprite) << "group 1 holds key 0";
    EXPECT_TRUE(sprite->hasCachedPalette(0));
    EXPECT_TRUE(isNull(c.s_layerGroupValues->elements()[0]));
    c.s_layerGroupKeys->elements()[1] = 3;  // key 0 is no group's
    c.s_layerGroupValues->elements()[1] = nullptr;
    start({{3, 2, 1, -1, -1, 2}});
    Game::loadStep();
    EXPECT_TRUE(isNull(c.s_layerGroupValues->elements()[0]));
    EXPECT_TRUE(isNull(c.s_layerGroupValues->elements()[1]));
    c.s_layerGroupKeys = nullptr;
    c.s_layerGroupValues = nullptr;
}

// The seven control images over an archive that lacks the fourth: the images before it stay,
// the failure is printed, and each later call loads only what is still missing, so once the
// name leads to an image the rest arrive and the first three are not read again.
class DataStreamsTest : public test::ArchiveGameTest {
protected:
    DataStreamsTest() : ArchiveGameTest("veltrano-data-streams") {}

    static std::vector<std::string> constants(const std::string& fourth) {
        std::vector<std::string> c = packConstants();
        for (int i = 0; i < Game::kControlImageCount; ++i)
            c[std::size_t(Game::kControlImagesText + i)] = "/ui/c" + std::to_string(i) + ".png";
        c[std::size_t(Game::kControlImagesText + 3)] = fourth;
        c[Game::kControlImageFailText] = "control images failed";
        return c;
    }
    void saveData() override {
        formats::ArchiveWriter archive;
        archive.add("constants.bin", formats::writeConstantsFile(constants("/ui/c3.png")));
        const std::vector<uint8_t> png = formats::pngFile(2, 2, std::vector<uint32_t>(4, 0xFF00FF00u));
        for (int i = 0; i < Game::kControlImageCount; ++i)
            if (i != 3) archive.add("ui/c" + std::to_string(i) + ".png", png);
        archive.add("ui/spare.png", png);
        ASSERT_TRUE(archive.save(m_root / "data" / "data.bar"));
    }
    void SetUp() override {
        ArchiveGameTest::SetUp();
        captured.emplace();
        Game::stateStatics.hudImages = nullptr;
    }
    static Object* image(int32_t i) { return Game::stateStatics.hudImages->elements()[i]; }
    std::optional<test::CapturedOut> captured;
};

TEST_F(DataStreamsTest, AMissingImageEndsTheLoadAndTheNextCallsTryAgainFromIt) {
    Game::openDataStreams();
    ASSERT_FALSE(isNull(Game::stateStatics.hudImages));
    ASSERT_EQ(Game::stateStatics.hudImages->length, Game::kControlImageCount);
    Object* first[3] = {image(0), image(1), image(2)};
    for (int32_t i = 0; i < Game::kControlImageCount; ++i) EXPECT_EQ(isNull(image(i)), i >= 3) << i;
    EXPECT_EQ(captured->text(), "control images failed\n");

    Game::openDataStreams();
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(image(i), first[i]) << "kept, not read again";
    for (int32_t i = 3; i < Game::kControlImageCount; ++i) EXPECT_TRUE(isNull(image(i))) << i;
    EXPECT_EQ(captured->text(), "control images failed\ncontrol images failed\n");

    ASSERT_TRUE(test::loadConstantsFile(formats::writeConstantsFile(constants("/ui/spare.png"))));
    Game::openDataStreams();
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(image(i), first[i]);
    for (int32_t i = 3; i < Game::kControlImageCount; ++i) EXPECT_FALSE(isNull(image(i))) << i;
    EXPECT_EQ(captured->text(), "control images failed\ncontrol images failed\n") << "no failure this time";
    Object* all[7];
    for (int32_t i = 0; i < Game::kControlImageCount; ++i) all[i] = image(i);
    Game::openDataStreams();
    for (int32_t i = 0; i < Game::kControlImageCount; ++i) EXPECT_EQ(image(i), all[i]) << "a second call loads nothing";
}

}  // namespace
