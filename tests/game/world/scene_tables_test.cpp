// The tagged scene streams: tables shaped by their widest entries, filled in stream order, and
// malformed streams (orphans, entries running past the end) read as far as they hold.
#include <gtest/gtest.h>

#include "game/actors/player_statics.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/particle_statics.h"
#include "game/objects/interaction_statics.h"
#include "game/objects/motion_table_statics.h"
#include "game/world/level_data_statics.h"
#include "host/core/log_sinks.h"
#include "runtime/lang/string.h"
#include "tests/game/world/level_data_stream.h"
#include "tests/game/world_fixture.h"
#include "tools/formats/archive_file.h"
#include "tools/formats/pack_file.h"

namespace {

using mrc::test::LevelStream;
using mrc::test::lengthOf;
using mrc::test::rowValues;
using mrc::test::valuesOf;
using Ints = std::vector<int32_t>;

// Each test starts from a default-constructed Game::levelData, after the world fixture's own
// setup; the other tables these tests read are not reset here, and each test sets the ones it
// checks.
class SceneTablesTest : public mrc::test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Game::levelData = LevelDataStatics{};
    }
    // A reference to Game::levelData itself, so the reset in SetUp and every parser's writes show
    // through it.
    LevelDataStatics& s = Game::levelData;
};

TEST_F(SceneTablesTest, StreamAFillsEachKindsTablesShapedByTheWidestEntries) {
    LevelStream a;
    // '%' opens group 0, and its values go to the summary table at offset 0.
    a.u8('%').values({1, 2});
    // The '+' pair becomes the current group's scene pair; group 1 gets none, so its row stays {0,
    // 0}.
    a.u8('+').pair(5, 6);
    a.u8(')').pair(10, 11).values({12, 13});
    // Unknown tag bytes between entries are stepped over without ending the walk.
    a.u8('(').u8(',').u8('z');  // ignored bytes
    a.u8(')').pair(20, 21).values({22});
    a.u8('*').pair(30, 31).values({32});
    a.u8('-').pair(40, 41).values({-7, 3});
    // '\'' opens the second group as well: its 9 follows at offset 2, giving summary {1, 2, 9} and
    // index {0, 2}, one start offset per group.
    a.u8('\'').values({9});
    a.u8('-').pair(80, 81).values({4, -5});  // a negative second value keeps its sign
    a.u8(')').pair(50, 51).values({52, 53, 54});  // wider than the first group's
    a.u8('*').pair(60, 61).values({62, 63});
    // An entry with no values is still a row: {70, 71} zero-padded to the group's width.
    a.u8('*').pair(70, 71).values({});
    Game::parseSceneData(a.array());

    EXPECT_EQ(valuesOf(Game::tables.s_summaryTable), (Ints{1, 2, 9}));
    EXPECT_EQ(valuesOf(Game::tables.s_summaryIndex), (Ints{0, 2}));
    EXPECT_EQ(rowValues(s.s_scenePairs, 0), (Ints{5, 6}));
    EXPECT_EQ(rowValues(s.s_scenePairs, 1), (Ints{0, 0}));
    ObjectArray* boxes = Game::motionTables.s_kindBoxes;
    ASSERT_EQ(lengthOf(boxes), 2);
    EXPECT_EQ(lengthOf(JArray::getRef(boxes, 0)), 2);
    // Box rows are 5 wide because the widest ')' entry holds a pair and three values (50..54);
    // shorter ones are zero-padded.
    EXPECT_EQ(rowValues(boxes, 0, 0), (Ints{10, 11, 12, 13, 0}));
    EXPECT_EQ(rowValues(boxes, 0, 1), (Ints{20, 21, 22, 0, 0}));
    // Group 1 holds one box but gets as many rows as group 0 (2), so its spare row is all zeros.
    EXPECT_EQ(rowValues(boxes, 1, 0), (Ints{50, 51, 52, 53, 54}));
    EXPECT_EQ(rowValues(boxes, 1, 1), (Ints{0, 0, 0, 0, 0}));
    // Unlike the boxes, action rows are as wide as their own group's widest entry: 3 in group 0, 4
    // in group 1.
    EXPECT_EQ(rowValues(s.s_actionTable, 0, 0), (Ints{30, 31, 32}));
    EXPECT_EQ(lengthOf(JArray::getRef(s.s_actionTable, 1)), 2);
    EXPECT_EQ(rowValues(s.s_actionTable, 1, 0), (Ints{60, 61, 62, 63}));
    EXPECT_EQ(rowValues(s.s_actionTable, 1, 1), (Ints{70, 71, 0, 0}));
    // Worked: values (-7, 3) give [2] = -7, [3] = -3, [4] = 0, [5] = -7. Values (4, -5) give -4,
    // -5, 0, 4. The first two values come back as minus their magnitudes, and [5] keeps the first
    // value as written.
    EXPECT_EQ(rowValues(s.s_hitEffectTable, 0), (Ints{40, 41, -7, -3, 0, -7}));
    EXPECT_EQ(rowValues(s.s_hitEffectTable, 1), (Ints{80, 81, -4, -5, 0, 4}));
}

TEST_F(SceneTablesTest, EmptyAndMalformedStreamsKeepWhatTheyHold) {
    // Each of the five parsers, given an empty stream, leaves its tables as zero-length arrays
    // rather than unset ones.
    for (auto parse : {Game::parseSceneData, Game::parseSceneDataB, Game::parseSceneDataC, Game::parseParticleTypes,
                       Game::parsePaintEntries})
        parse(LevelStream{}.array());
    EXPECT_EQ(lengthOf(Game::tables.s_summaryTable), 0);
    EXPECT_EQ(lengthOf(s.s_actionTable), 0);
    EXPECT_EQ(lengthOf(Game::motionTables.s_kindBoxes), 0);
    EXPECT_EQ(lengthOf(s.s_attackRecords), 0);
    EXPECT_EQ(lengthOf(s.s_promptSteps), 0);
    EXPECT_EQ(lengthOf(s.s_particleTypes), 0);
    EXPECT_EQ(lengthOf(s.s_paintEntries), 0);

    // Entries before the first group are skipped; an entry running past the end ends the stream.
    LevelStream a;
    // A box and an action entry before any '%' are skipped, so group 0 ends up with no action
    // rows.
    a.u8(')').pair(1, 2).values({3});
    a.u8('*').pair(1, 2).values({3});
    a.u8('%').values({4});
    a.u8(')').pair(5, 6).values({7});
    // The cut entry is dropped whole, so it neither adds a row nor widens the box rows: group 0
    // keeps one row, 3 wide.
    a.u8(')').pair(8, 9).u8(3).s16(1);  // three values promised, one there
    Game::parseSceneData(a.array());
    EXPECT_EQ(valuesOf(Game::tables.s_summaryTable), (Ints{4}));
    ASSERT_EQ(lengthOf(JArray::getRef(Game::motionTables.s_kindBoxes, 0)), 1);
    EXPECT_EQ(rowValues(Game::motionTables.s_kindBoxes, 0, 0), (Ints{5, 6, 7}));
    EXPECT_EQ(lengthOf(JArray::getRef(s.s_actionTable, 0)), 0);

    // A paint entry cut short keeps the rows before it.
    Game::parsePaintEntries(LevelStream{}.values({1, 2}).u8(4).s16(1).array());
    ASSERT_EQ(lengthOf(s.s_paintEntries), 1);
    // The kept row is 4 long: its two values plus two trailing zeros.
    EXPECT_EQ(rowValues(s.s_paintEntries, 0), (Ints{1, 2, 0, 0}));
}

// A stream cut short inside an entry of the level pack: each parser walks it twice (to count, then
// to fill) but tells of it once, naming the pack entry it was read from; outside a pack, the line
// names the parser alone.
TEST_F(SceneTablesTest, AStreamCutShortIsToldOnceNamingItsPackEntry) {
    // One parser with the stream it gets; line is the expected message text after the "Game::"
    // prefix.
    struct Case {
        void (*parse)(ByteArray*);
        LevelStream stream;
        const char* line;  // after "Game::"
    };
    const Case cases[] = {
        {Game::parsePaintEntries, LevelStream{}.values({1, 2}).u8(4).s16(1),
         "parsePaintEntries: entry 0 of /lvl: the group at byte 5 runs past the stream's 8 bytes"},
        {Game::parseSceneDataB, LevelStream{}.u8(',').pair(1, 2).u8('*').pair(3, 4).u8(2).s16(5),
         "parseSceneDataB: entry 1 of /lvl: the entry of tag 42 at byte 5 runs past the stream's 13 bytes"},
        {Game::parseSceneData, LevelStream{}.u8('%').values({4}).u8(')').pair(5, 6).u8(3).s16(1),
         "parseSceneData: entry 2 of /lvl: the entry of tag 41 at byte 4 runs past the stream's 12 bytes"},
        {Game::parseSceneDataC, LevelStream{}.u8('.').values({1}).u8('/').u8(2),
         "parseSceneDataC: entry 3 of /lvl: the entry of tag 47 at byte 4 runs past the stream's 6 bytes"},
        {Game::parseParticleTypes, LevelStream{}.u8('0').values({1}).u8('1'),
         "parseParticleTypes: entry 4 of /lvl: the entry of tag 49 at byte 4 runs past the stream's 5 bytes"},
    };
    // Pack entries are added in case order, so case n is read back from entry n of "/lvl".
    formats::PackWriter pack;
    for (const Case& c : cases) pack.add(c.stream.bytes);
    formats::ArchiveWriter archive;
    archive.add("lvl", pack.build());
    // The archive is saved under the fixture's data directory with the archive file name, where
    // loadResourceFile("/lvl") looks for it.
    std::filesystem::create_directories(m_root.path() / "data");
    ASSERT_TRUE(archive.save(m_root.path() / "data" / formats::kArchiveFileName));

    host::LogCapture log;
    Game::loadResourceFile(mrc::newString("/lvl"));
    // n numbers the pack entries in the order they were added.
    for (int32_t n = 0; const Case& c : cases) {
        SCOPED_TRACE(c.line);
        log.clear();
        c.parse(Game::readPackEntry(n++));
        // One line only, although the parser walks the cut stream twice.
        ASSERT_EQ(log.lines().size(), 1u) << testing::PrintToString(log.lines());
        EXPECT_NE(log.lines()[0].find(std::string("Game::") + c.line + ": the rest is skipped"), std::string::npos)
            << log.lines()[0];
    }
    // Once the pack is closed, parsing the same bytes directly still logs one line, but without "
    // of /lvl".
    Game::closePack();
    for (const Case& c : cases) {
        log.clear();
        c.parse(c.stream.array());
        ASSERT_EQ(log.lines().size(), 1u) << testing::PrintToString(log.lines());
        EXPECT_EQ(log.lines()[0].find(" of /lvl"), std::string::npos) << log.lines()[0];
    }
}

// A pair cut short by the stream's end (0 to 3 bytes of its 4) is no entry: it ends the walk like
// any entry that runs past the end, rather than being read as a whole one that keeps the pair
// before it. A whole pair that ends the stream is read.
TEST_F(SceneTablesTest, APairCutShortByTheEndEndsTheWalk) {
    // The encoded whole pair (7, 8); the loop appends its first `left` bytes, and only left = 4
    // makes a whole pair.
    const std::vector<uint8_t> last = LevelStream{}.pair(7, 8).bytes;
    for (int32_t left : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(left);
        const bool whole = left == 4;
        LevelStream a;
        // Stream a ends on '+' inside group 5, so the tail is that group's pair; stream b ends on
        // ',', so the tail would be a second item.
        a.u8('%').values({4}).u8('+').pair(1, 2).u8('%').values({5}).u8('+');
        LevelStream b;
        b.u8(',').pair(3, 4).u8(',');
        a.bytes.insert(a.bytes.end(), last.begin(), last.begin() + left);
        b.bytes.insert(b.bytes.end(), last.begin(), last.begin() + left);
        Game::parseSceneData(a.array());
        EXPECT_EQ(valuesOf(Game::tables.s_summaryTable), (Ints{4, 5}));
        EXPECT_EQ(rowValues(s.s_scenePairs, 0), (Ints{1, 2}));
        // Any cut pair leaves group 5's pair row at zeros, while the earlier pair (1, 2) is kept.
        EXPECT_EQ(rowValues(s.s_scenePairs, 1), whole ? (Ints{7, 8}) : (Ints{0, 0})) << "group 5's pair";
        Game::parseSceneDataB(b.array());
        ASSERT_EQ(lengthOf(Game::playerStatics.s_upgradeOffered), whole ? 2 : 1) << "items";
        EXPECT_EQ(rowValues(Game::playerStatics.s_upgradeOffered, 0), (Ints{3, 4}));
        if (whole) {
            EXPECT_EQ(rowValues(Game::playerStatics.s_upgradeOffered, 1), (Ints{7, 8}));
        }
    }
}

TEST_F(SceneTablesTest, StreamBGroupsItemsWithAttacksAnchorsAndOffers) {
    LevelStream b;
    // A '+' pair before any ',' item is skipped.
    b.u8('+').pair(-1, -1);  // before any item: skipped
    b.u8(',').pair(3, 4);
    // The item's offsets; item 1 gets no '+', so its row stays {0, 0}.
    b.u8('+').pair(7, 8);
    b.u8('*').pair(1, 2).values({3, 4});
    b.u8('*').pair(5, 6).values({7, 8});
    b.u8(',').pair(9, 10);
    b.u8('*').pair(11, 12).values({13});
    Game::parseSceneDataB(b.array());
    EXPECT_EQ(rowValues(Game::playerStatics.s_upgradeOffered, 0), (Ints{3, 4}));
    EXPECT_EQ(rowValues(Game::playerStatics.s_upgradeOffered, 1), (Ints{9, 10}));
    EXPECT_EQ(rowValues(Game::motionTables.s_itemOffsets, 0), (Ints{7, 8}));
    EXPECT_EQ(rowValues(Game::motionTables.s_itemOffsets, 1), (Ints{0, 0}));
    // Rows as many as the item with most attacks, as wide as the widest attack.
    EXPECT_EQ(rowValues(s.s_attackRecords, 0, 1), (Ints{5, 6, 7, 8}));
    // Item 1's single three-value attack is zero-padded, and its second row stays all zeros.
    EXPECT_EQ(rowValues(s.s_attackRecords, 1, 0), (Ints{11, 12, 13, 0}));
    EXPECT_EQ(rowValues(s.s_attackRecords, 1, 1), (Ints{0, 0, 0, 0}));
}

TEST_F(SceneTablesTest, StreamCTurnsStepDirectionsIntoKeyCodes) {
    LevelStream c;
    c.u8('.').values({1, 2});
    // Seven steps whose third value runs through 0..5 and then -1; the first two values are kept
    // as read.
    for (int d : {0, 1, 2, 3, 4, 5, -1}) c.u8('/').values({100, 200, d});
    c.u8('/').values({7, 8});  // no element 2
    // A prompt with no steps has a null step list, unlike the last prompt, which gets an empty
    // one.
    c.u8('.').values({3});     // a prompt without steps
    c.u8('.').values({4, 5, 6});
    Game::parseSceneDataC(c.array());
    // Headers are padded to the widest header's 3 values.
    EXPECT_EQ(rowValues(s.s_promptHeaders, 0), (Ints{1, 2, 0}));
    EXPECT_EQ(rowValues(s.s_promptHeaders, 2), (Ints{4, 5, 6}));
    // The expected third value of each step, taken in the order of the loop above.
    const Ints codes = {0x820, 258, 16388, 1032, 4112, 5, -1};
    for (int32_t j = 0; j < 7; ++j) EXPECT_EQ(rowValues(s.s_promptSteps, 0, j), (Ints{100, 200, codes[j]})) << j;
    EXPECT_EQ(rowValues(s.s_promptSteps, 0, 7), (Ints{7, 8}));
    EXPECT_TRUE(isNull(JArray::getRef(s.s_promptSteps, 1)));
    EXPECT_EQ(lengthOf(JArray::getRef(s.s_promptSteps, 2)), 0) << "the last prompt always has its list";
}

TEST_F(SceneTablesTest, StreamDRescalesPercentagesTowardZero) {
    LevelStream d;
    // A '1' entry before any '0' type is skipped.
    d.u8('1').values({1, 1, 1, 1});  // before any type: skipped
    d.u8('0').values({1, 2});
    d.u8('1').values({0, 0, 3, 150, -3, 150});
    d.u8('0').values({3});
    d.u8('1').values({9, 9, 7, 50});  // no [4] and [5]
    d.u8('0').values({4});
    Game::parseParticleTypes(d.array());
    EXPECT_EQ(rowValues(Game::particles.s_emitterKinds, 0), (Ints{1, 2}));
    EXPECT_EQ(rowValues(Game::particles.s_emitterKinds, 1), (Ints{3, 0}));
    // Worked: [3] becomes [2] * [3] / 100 with the remainder dropped: 3 * 150 / 100 = 4.5 gives 4,
    // and -3 * 150 / 100 = -4.5 gives -4.
    EXPECT_EQ(rowValues(s.s_particleTypes, 0), (Ints{0, 0, 3, 4, -3, -4}));
    // 7 * 50 / 100 = 3.5 gives 3; the missing [4] and [5] stay 0.
    EXPECT_EQ(rowValues(s.s_particleTypes, 1), (Ints{9, 9, 7, 3, 0, 0}));
    // The last type has no '1' entry, so its row is all zeros.
    EXPECT_EQ(rowValues(s.s_particleTypes, 2), (Ints{0, 0, 0, 0, 0, 0}));
}

TEST_F(SceneTablesTest, PaintEntriesStartTheirTwoStateValuesAtZero) {
    LevelStream p;
    p.values({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    p.values({21, 22});
    p.values({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});  // two extra values the state overwrites
    Game::parsePaintEntries(p.array());
    // Every row is 18 long, as set by the widest entry of 16 values.
    ASSERT_EQ(lengthOf(s.s_paintEntries), 3);
    // Positions 14 and onward are zero in every row, even where the entry supplied 15 and 16.
    EXPECT_EQ(rowValues(s.s_paintEntries, 0), (Ints{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 0, 0, 0}));
    EXPECT_EQ(rowValues(s.s_paintEntries, 1), (Ints{21, 22, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(rowValues(s.s_paintEntries, 2), (Ints{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 0, 0, 0}));
}

TEST_F(SceneTablesTest, GroupListsTakeNoMoreMembersThanTheyWereSizedFor) {
    InteractionStatics& i = Game::interaction;
    i.s_groupCounts = om()->newIntArray(20);
    i.s_groupCounts->elements()[1] = 2;
    Game::interaction.s_highestGroup = 1;
    // One list for each group up to s_highestGroup, sized by its count; the counts are then reset
    // to 0 and count the appended members.
    Game::allocGroupByteArrays();
    ASSERT_EQ(lengthOf(i.s_groupMembers), 2);
    EXPECT_EQ(i.s_groupCounts->elements()[1], 0);
    // The third member, 9, is dropped because group 1 was sized for 2, and its count stops at 2.
    for (int32_t v : {7, 8, 9}) Game::appendGroupByte(1, v);
    // Group 0 was sized 0, so it takes nothing; group 25 has no list, so appending to it changes
    // nothing.
    Game::appendGroupByte(0, 5);   // sized 0
    Game::appendGroupByte(25, 5);  // no such group
    auto* members = static_cast<ByteArray*>(JArray::getRef(i.s_groupMembers, 1));
    EXPECT_EQ(members->elements()[0], 7);
    EXPECT_EQ(members->elements()[1], 8);
    EXPECT_EQ(i.s_groupCounts->elements()[1], 2);
    EXPECT_EQ(i.s_groupCounts->elements()[0], 0);
}

TEST_F(SceneTablesTest, RangeRecordsLinkTheirHeadsAndSnapToTheMapCells) {
    Game::allocRangeTable(3);
    // Seven shorts per record: both coordinates are rewritten, and [2] and [6] carry the head
    // links.
    const int16_t records[3][7] = {{45, 70, -1, 0, 0, 0, -1}, {9, -5, 0, 0, 0, 0, -1}, {100, 100, 2, 0, 0, 0, 5}};
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t e = 0; e < 7; ++e)
            JArray::setShort(static_cast<JArray*>(JArray::getRef(Game::tables.s_rangeEntries, r)), e, records[r][e]);
    CObject* origin = object(1, ObjectType::kTileLayer, {}, 20, 10, 0);
    // currentRoom is the origin only for the duration of alignRangeRecords and is set back to null
    // right after.
    Game::overlayStatics.currentRoom = origin;
    Game::alignRangeRecords();
    Game::overlayStatics.currentRoom = nullptr;
    // Both coordinates snap by the origin's x. Record 0 heads itself (its first is 0), 1 joins it,
    // 2 keeps its head's 5.
    EXPECT_EQ(rowValues(Game::tables.s_rangeEntries, 0), (Ints{42, 42, 0, 0, 0, 0, 0}));
    EXPECT_EQ(rowValues(Game::tables.s_rangeEntries, 1), (Ints{-22, -22, 0, 0, 0, 0, -1}));
    EXPECT_EQ(rowValues(Game::tables.s_rangeEntries, 2), (Ints{74, 74, 2, 0, 0, 0, 5}));
}

}  // namespace
