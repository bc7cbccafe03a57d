// The level's record tables: rows written inside their tables only, message look-ups, the region
// snap, the camera-area clamp, the counting of tagged record runs and the call stack's pop.
#include <gtest/gtest.h>

#include "game/flow/game_table_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_action_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/objects/object_fields.h"
#include "game/world/cinematic_statics.h"
#include "game/world/level_data_statics.h"
#include "host/core/log_sinks.h"
#include "tests/game/world/level_data_stream.h"
#include "tests/game/world_fixture.h"

namespace {

using mrc::test::LevelStream;
using mrc::test::rowValues;
using mrc::test::valuesOf;
using Ints = std::vector<int32_t>;

// Builds a managed IntArray holding the given values in order; an empty list gives a zero-length
// array, which the setters below treat as "no extra values".
IntArray* intArray(std::initializer_list<int32_t> v) {
    IntArray* a = om()->newIntArray(int32_t(v.size()));
    std::copy(v.begin(), v.end(), a->elements());
    return a;
}

class LevelRecordsTest : public mrc::test::WorldTest {
protected:
    // The base fixture runs first, then the level statics are replaced by a default-constructed
    // set, so tables set up by one test do not carry over into the next.
    void SetUp() override {
        WorldTest::SetUp();
        Game::levelData = LevelDataStatics{};
    }
};

TEST_F(LevelRecordsTest, MessagesAreFoundByIdUntilTheirIdsBecomeRowIndices) {
    LevelDataStatics& s = Game::levelData;
    // Three rows of six shorts. The expected values show the row layout: the two leading
    // arguments, up to three values from the array (the fourth value, 99, is dropped and missing
    // ones stay 0), then the id in the last field.
    s.s_messages = om()->newShortArray(3 * 6);
    Game::setMessageEntry(0, 10, 20, intArray({1, 2, 1, 99}), 500);
    Game::setMessageEntry(1, 30, 40, intArray({3}), 600);
    Game::setMessageEntry(2, 50, 60, intArray({}), 500);
    // Row 3 starts at short 18, which is past the 18-short table, so nothing is written and the
    // table below shows only rows 0 to 2.
    Game::setMessageEntry(3, 1, 1, intArray({1}), 700);  // past the table
    EXPECT_EQ(valuesOf(s.s_messages), (Ints{10, 20, 1, 2, 1, 500, 30, 40, 3, 0, 0, 600, 50, 60, 0, 0, 0, 500}));
    // Rows 0 and 2 both carry id 500; the search returns 0, the first match.
    EXPECT_EQ(Game::findMessageEntryById(500), 0);
    EXPECT_EQ(Game::findMessageEntryById(600), 1);
    EXPECT_EQ(Game::findMessageEntryById(700), -1);
    // Row 0's first array value is 1 and row 1's is 3, and row 3 lies outside the table, so only
    // row 0 passes.
    EXPECT_TRUE(Game::isMessageConditionOne(0));
    EXPECT_FALSE(Game::isMessageConditionOne(1));
    EXPECT_FALSE(Game::isMessageConditionOne(3));
    // After the reset, each row's id equals its row index, so searching for id 2 finds row 2.
    Game::resetMessageIds();
    EXPECT_EQ(Game::findMessageEntryById(2), 2);
    s.s_messages = nullptr;
    // With no message table, the reset still returns, and any search reports -1.
    Game::resetMessageIds();
    EXPECT_EQ(Game::findMessageEntryById(0), -1);
}

TEST_F(LevelRecordsTest, RegionsSnapToCellsAndRangesAlwaysEndInMinusOne) {
    // Two rows; the third call below names row 2, which was never allocated, and must leave both
    // rows untouched.
    Game::allocRegionTable(2);
    Game::setRegionRect(0, 70, 33, intArray({40, 70}));
    Game::setRegionRect(1, -40, 0, intArray({31, 32}));
    Game::setRegionRect(2, 0, 0, intArray({1, 1}));  // no such row
    // Traced: the position 70 becomes 64 and 33 becomes 32, the cells being 32 wide; the sizes 40
    // and 70 become 63 and 95, which are the last pixels of the next cells up.
    EXPECT_EQ(rowValues(Game::levelData.s_regions, 0), (Ints{64, 32, 63, 95}));
    // -40 becomes -32, so negative positions move toward zero. Size 31 stays 31, while 32 becomes
    // 63, so a size that is already a multiple of 32 still moves up a whole cell.
    EXPECT_EQ(rowValues(Game::levelData.s_regions, 1), (Ints{-32, 0, 31, 63}));

    Game::allocRangeTable(2);
    Game::setRangeEntry(0, 5, 6, intArray({1, 2, 3, 4, 5, 6}));
    Game::setRangeEntry(1, 7, 8, intArray({9}));
    Game::setRangeEntry(2, 7, 8, intArray({9}));
    // Each range row is its two leading values, then at most four array values (5 and 6 are
    // dropped), then a closing -1. The call for row 2 writes nothing.
    EXPECT_EQ(rowValues(Game::tables.s_rangeEntries, 0), (Ints{5, 6, 1, 2, 3, 4, -1}));
    // A single array value leaves the three remaining slots at 0; the -1 is present even then.
    EXPECT_EQ(rowValues(Game::tables.s_rangeEntries, 1), (Ints{7, 8, 9, 0, 0, 0, -1}));

}

// The loader allocates four shorts a zone: each record's row is its rectangle, the record's further
// values are not kept, and every zone stays where the camera looks for it.
TEST_F(LevelRecordsTest, CameraZoneRowsAreTheRectanglesTheCameraSearches) {
    Game::objectActions.s_cameraZones = om()->newShortArray(3 * kCameraZoneFields);
    Game::setCameraZoneRect(0, 1, 2, intArray({3, 4, 5, 6, 7}));
    Game::setCameraZoneRect(1, 100, 200, intArray({50, 40}));
    Game::setCameraZoneRect(2, 300, 0, intArray({20}));  // no height: the row keeps 0
    Game::setCameraZoneRect(3, 9, 9, intArray({9, 9}));   // no such row
    // Four shorts a row: x, y, width, height. Zone 0 drops the extra 5, 6 and 7, and row 3 is past
    // the table.
    EXPECT_EQ(valuesOf(Game::objectActions.s_cameraZones), (Ints{1, 2, 3, 4, 100, 200, 50, 40, 300, 0, 20, 0}));
    // Zone 0 spans x 1 to 3 and y 2 to 5 (x 1 plus width 3, y 2 plus height 4), so the point (3,
    // 5) is inside.
    EXPECT_TRUE(Game::findCameraZoneAt(3, 5));
    // Zone 1 covers x 100 to 149 and y 200 to 239. The far edge x = 150 is already outside, so the
    // right edge is excluded.
    EXPECT_TRUE(Game::findCameraZoneAt(149, 239));
    EXPECT_FALSE(Game::findCameraZoneAt(150, 239));
    EXPECT_FALSE(Game::findCameraZoneAt(305, 0)) << "a zone without height holds no point";
}

TEST_F(LevelRecordsTest, TheCameraAreaCentresASmallAreaAndClampsALargeOne) {
    LevelDataStatics& s = Game::levelData;
    // Six shorts are allocated, but only the first four (x, y, width, height) are written in the
    // loop.
    s.s_cameraArea = om()->newShortArray(6);
    s.s_viewInsets = intArray({0, 0, 0, 80});  // the view: 800 x 400
    struct Case {
        int16_t x, y, w, h;
        // The camera statics hold fixed-point values with 14 fraction bits, so the cases are
        // shifted in and out by 14.
        int32_t cameraX, cameraY;  // pixels, before
        int32_t expectedX, expectedY;
    };
    const Case cases[] = {
        {100, 50, 600, 300, 0, 0, 0, 0},            // smaller: centred (-100 + 100, -50 + 50)
        {0, 0, 2000, 1000, 1500, -20, 1200, 0},     // larger: kept inside
        {0, 0, 2000, 1000, 300, 200, 300, 200},     // inside already
        {0, 0, 800, 400, 77, 77, 0, 0},             // as large: centred
    };
    // Each case is run with the area active and checked; then the area is switched off and a
    // further clamp must leave the camera where it is.
    for (const Case& c : cases) {
        const int16_t area[4] = {c.x, c.y, c.w, c.h};
        for (int32_t i = 0; i < 4; ++i) JArray::setShort(s.s_cameraArea, i, area[i]);
        Game::mathStatics.s_cameraX = c.cameraX << 14;
        Game::mathStatics.s_cameraY = c.cameraY << 14;
        s.s_cameraAreaActive = 1;
        Game::clampCameraToArea();
        EXPECT_EQ(Game::mathStatics.s_cameraX >> 14, c.expectedX) << c.w;
        EXPECT_EQ(Game::mathStatics.s_cameraY >> 14, c.expectedY) << c.w;
        s.s_cameraAreaActive = 0;
        Game::mathStatics.s_cameraX = 5 << 14;
        Game::clampCameraToArea();
        EXPECT_EQ(Game::mathStatics.s_cameraX, 5 << 14) << "inactive";
    }
}

TEST_F(LevelRecordsTest, TaggedRunsAreCountedUpToTheirFirstOtherByte) {
    // Byte 0 lies before the start offset of 1 passed below, so the count begins with the first
    // 101 record.
    LevelStream d;
    d.u8(0);                                      // before the start
    d.u8(101).s16(300).u8(2).u8(1).u8(9);         // a flag record of 2 bytes, first 1
    d.u8(150).u8(2).s16(1).s16(2);                // 2 values: room 6
    d.u8(101).s16(301).u8(1).u8(0);               // first byte 0
    d.u8(120).u8(0);                              // room 2
    d.u8(7).u8(101);                              // the run ends at 7
    IntArray* counters = om()->newIntArray(6);
    // The run's records take 6, 6, 5 and 2 bytes, from offset 1 to offset 20, where byte 7 is not
    // a known tag; the return value is that offset.
    EXPECT_EQ(Game::countLevelDataRecords(d.array(), 1, counters, true), 20);
    // The counters are added to, not reset, as the second call shows. Each call adds 8 to index 4,
    // the rooms 6 + 2, and 1 to index 5, for the one flag record whose first byte is 1.
    EXPECT_EQ(Ints(counters->elements(), counters->elements() + 6), (Ints{2, 2, 0, 0, 8, 1}));
    // The last argument decides whether a count of 2 goes to index 1 (true) or to index 2 (false);
    // index 0 gains 2 either way.
    EXPECT_EQ(Game::countLevelDataRecords(d.array(), 1, counters, false), 20);
    EXPECT_EQ(Ints(counters->elements(), counters->elements() + 6), (Ints{4, 2, 2, 0, 16, 2}));

    // A script's end tag (102-109) ends the run past its length byte, as the record reader stops there.
    LevelStream e;
    // The room of a 150 record is 2 bytes plus 2 per value: 2 + 2 * 1 = 4 for the first record
    // here. The 104 tag at offset 4 and its length byte take the run to 6, so its three values and
    // the 150 record after them are not counted.
    e.u8(150).u8(1).s16(5).u8(104).u8(3).s16(1).s16(2).s16(3).u8(150).u8(0);
    IntArray* fresh = om()->newIntArray(6);
    EXPECT_EQ(Game::countLevelDataRecords(e.array(), 0, fresh, true), 6);
    EXPECT_EQ(fresh->elements()[4], 4);
    // A run cut short stops at the end of the data.
    EXPECT_EQ(Game::countLevelDataRecords(LevelStream{}.u8(150).u8(9).s16(1).array(), 0, fresh, true), 4);
}

TEST_F(LevelRecordsTest, ReturningPopsEveryFrameWithNothingLeft) {
    LevelDataStatics& s = Game::levelData;
    LayoutStatics& l = Game::layouts;
    l.s_scriptTimers = om()->newLongArray(10);
    // Packs a call frame into one 64-bit timer slot: script index in the low 16 bits, commands
    // left in the next 16, script position in the high 32.
    auto frame = [](int32_t script, int32_t left, int32_t pos) {
        return int64_t(uint32_t(script | left << 16)) | int64_t(pos) << 32;
    };
    l.s_scriptTimers->elements()[0] = frame(4, 3, 120);
    l.s_scriptTimers->elements()[1] = frame(9, 0, 300);  // a call as the last command
    // Depth 1 points at frame 1, the top of the stack.
    s.s_scriptCallDepth = 1;
    l.s_scriptLeft = 0;
    // Frame 1 has no commands left, so popping it is followed by popping frame 0 as well. Frame 0
    // has 3 left, so the popping stops after it is restored, and the depth ends at -1.
    Game::scriptReturn();
    EXPECT_EQ(s.s_scriptCallDepth, -1);
    EXPECT_EQ(l.s_scriptIndex, 4);
    EXPECT_EQ(l.s_scriptLeft, 3);
    EXPECT_EQ(l.s_scriptPos, 120);
    // With 3 commands left, the return pops nothing and the restored position stays.
    Game::scriptReturn();  // commands left: nothing popped
    EXPECT_EQ(l.s_scriptPos, 120);
}

TEST_F(LevelRecordsTest, LinkPassesTurnKeysAndIdsIntoIndices) {
    // Each key row pairs an id with an index: id 100 becomes 7 and id 200 becomes 8.
    ObjectArray* keys = om()->newObjectArray(mrc::kClass_IntArray, 2);
    keys->elements()[0] = intArray({100, 7});
    keys->elements()[1] = intArray({200, 8});
    Game::allocRangeTable(1);
    Game::setRangeEntry(0, 0, 0, intArray({200}));
    Game::levelData.s_paintEntries = om()->newObjectArray(mrc::kClass_ShortArray, 1);
    ShortArray* paint = om()->newShortArray(8);
    Game::levelData.s_paintEntries->elements()[0] = paint;
    paint->elements()[4] = 100;
    // Paint elements 4 and 7 are linked: 100 is found in the keys, 5 is not. The other elements
    // keep 0.
    paint->elements()[7] = 5;
    GameObjectStatics& g = Game::objects;
    using Layer = TileLayerField;
    using Part = PlatformPartField;
    using Count = CountTriggerField;
    g.s_layerObjects = list({object(1, ObjectType::kTileLayer, {{Layer::kStartPoint, 100}}),
                             object(11, ObjectType::kTileLayer, {{Layer::kStartPoint, 0}}),
                             object(12, ObjectType::kTileLayer, {{Layer::kStartPoint, -1}}),
                             object(Game::kFirstChildId, ObjectType::kTileLayer, {{Layer::kStartPoint, 0}})});
    g.s_type20Objects = list({object(2, ObjectType::kSpikes, {{SpikesField::kStartPoint, 200}})});
    g.s_templates = list({object(3, ObjectType::kPlatformPart, {{Part::kOwnPoint, 100}, {Part::kBoss, 100}}),
                          object(4, ObjectType::kBoss, {{BossField::kLeapSpeed, 100}, {BossField::kFinishPoint, 200}})});
    g.s_scriptObjects = list({object(5, ObjectType::kMoverCountTrigger, {{Count::kPoint, 200}}),
                              object(6, ObjectType::kFollowerCountTrigger, {{Count::kPoint, 1}}),
                              object(7, ObjectType::kExit, {{ExitField::kDestination, 100}})});
    // Collects the log lines written during the link passes so the messages can be checked.
    host::LogCapture log;
    Game::resolveLayerIndices(keys);
    // The index pass runs before the link pass, the order a loader would use.
    Game::resolveLayerLinks(keys);
    auto param = [](ObjectArray* list, int32_t i, int32_t p) {
        return static_cast<CObject*>(list->elements()[i])->param(p);
    };
    // The range entry's first array value, in row position 2, held 200 and now holds its index, 8.
    EXPECT_EQ(rowValues(Game::tables.s_rangeEntries, 0)[2], 8);
    // The unknown id 5 becomes -1, not 0.
    EXPECT_EQ(valuesOf(paint), (Ints{0, 0, 0, 0, 7, 0, 0, -1}));
    EXPECT_EQ(param(g.s_layerObjects, 0, Layer::kStartPoint), 7);
    // A mover naming a point the level has not (id 0 here) does not move, and says so; one naming
    // none (-1), and a character's place, are quiet.
    EXPECT_EQ(param(g.s_layerObjects, 1, Layer::kStartPoint), -1);
    EXPECT_EQ(param(g.s_layerObjects, 2, Layer::kStartPoint), -1);
    EXPECT_EQ(param(g.s_layerObjects, 3, Layer::kStartPoint), -1);
    EXPECT_TRUE(log.contains("mover 11 starts on point 0, which the level has not"));
    EXPECT_FALSE(log.contains("mover 12"));
    EXPECT_FALSE(log.contains("mover " + std::to_string(Game::kFirstChildId)));
    EXPECT_EQ(param(g.s_type20Objects, 0, SpikesField::kStartPoint), 8);
    EXPECT_EQ(param(g.s_templates, 0, Part::kOwnPoint), 7);
    EXPECT_EQ(param(g.s_templates, 0, Part::kBoss), 100) << "type 81 links by its own point only";
    EXPECT_EQ(param(g.s_templates, 1, BossField::kFinishPoint), 8);
    EXPECT_EQ(param(g.s_scriptObjects, 0, Count::kPoint), 8);
    EXPECT_EQ(param(g.s_scriptObjects, 1, Count::kPoint), -1);
    // The exit's destination keeps its id 100; these passes do not touch it.
    EXPECT_EQ(param(g.s_scriptObjects, 2, ExitField::kDestination), 100);

    // Attached object ids 40 and 41 sit at list indices 0 and 1.
    g.s_attachedObjects = list({object(40, ObjectType::kProp), object(41, ObjectType::kProp)});
    ObjectArray* owners = list({object(8, ObjectType::kActor, {{3, 41}}), object(9, ObjectType::kActor, {{3, 99}}),
                                object(10, ObjectType::kActor, {{3, -1}})});
    // Each owner's param 3 names an attached object by id: 41 turns into index 1, while the
    // unknown 99 and the already-empty -1 both end as -1.
    Game::resolveLinkedIndices(owners);
    EXPECT_EQ(param(owners, 0, 3), 1);
    EXPECT_EQ(param(owners, 1, 3), -1);
    EXPECT_EQ(param(owners, 2, 3), -1);
}


// Loader action 9 on a small level: the objects of the five event lists take their scripts'
// indices by event id (or lose their flag when the id is missing), ids of rooms, doors and group
// objects become list indices, a script's message id its row, range ids their entries; then the
// message ids are their rows and the key tables are gone.
TEST_F(LevelRecordsTest, TheLoadedLevelsLinksAreResolvedOnceAndTheKeyTablesDropped) {
    // Builds one key table: a row {id, index} for each pair.
    auto keyRows = [](std::initializer_list<std::pair<int32_t, int32_t>> pairs) {
        ObjectArray* rows = om()->newObjectArray(mrc::kClass_IntArray, int32_t(pairs.size()));
        int32_t i = 0;
        for (auto [id, index] : pairs) rows->elements()[i++] = intArray({id, index});
        return rows;
    };
    ObjectArray* tables = om()->newObjectArray(mrc::kClass_ObjectArray, 3);
    Game::cinematics.s_levelKeyTables = tables;
    tables->elements()[0] = keyRows({{500, 9}});  // the level's own scripts: not an object's
    // Table 1 maps script ids to indices and table 2 maps range ids. Table 0 also lists 500, but
    // with index 9, and no object ends with 9.
    tables->elements()[1] = keyRows({{500, 3}, {501, 4}});
    tables->elements()[2] = keyRows({{40, 0}});
    GameObjectStatics& g = Game::objects;
    // For these actors param 6 is the script index, param 7 the script id and param 8 a flag.
    g.s_type5Objects = list({object(1, ObjectType::kActor, {{6, -1}, {7, 500}, {8, 1}}),
                             object(2, ObjectType::kActor, {{6, -1}, {7, 999}, {8, 1}}),
                             object(3, ObjectType::kActor, {{6, 2}, {7, 501}})});
    g.s_type15Objects = list({object(20, ObjectType::kDoor, {{6, -1}, {7, 501}})});
    g.s_layerObjects = list({object(60, ObjectType::kTileLayer), object(61, ObjectType::kTileLayer)});
    using Touch = TouchTriggerField;
    using Count = CountTriggerField;
    using Part = PlatformPartField;
    g.s_scriptObjects = list({object(30, ObjectType::kTouchTrigger, {{Touch::kScript, -1}, {Touch::kScriptKey, 500}}),
                              object(31, ObjectType::kMoverCountTrigger,
                                     {{Count::kScript, -1}, {Count::kScriptKey, 501}, {Count::kWatched, 61}, {Count::kPoint, 40}})});
    g.s_type69Objects = list({object(55, ObjectType::kPickup,
                                     {{PickupField::kOwnKey, 0}, {PickupField::kScript, -1}, {PickupField::kScriptKey, 501}})});
    // The shown slab 20 is the door's id, and the door sits at index 0 in the door list. No object
    // has id 7.
    g.s_templates = list({object(70, ObjectType::kPlatformPart, {{6, -1}, {Part::kShownSlab, 20}, {Part::kSlab, 7}})});
    g.s_type62Objects = list({object(80, ObjectType::kLever, {{LeverField::kGroup, 31}}),
                              object(81, ObjectType::kLever, {{LeverField::kGroup, 5}})});
    Game::levelData.s_messages = om()->newShortArray(12);
    Game::setMessageEntry(0, 0, 0, intArray({}), 88);
    Game::setMessageEntry(1, 0, 0, intArray({}), 77);
    ByteArray* script = om()->newByteArray(6);
    // A script command 156 with its message id 77 in bytes 2 and 3; resolving rewrites those bytes
    // with the message's row.
    for (int32_t i = 0; int8_t b : {int8_t(156), int8_t(1), int8_t(77), int8_t(0), int8_t(0), int8_t(0)}) script->elements()[i++] = b;
    Game::layouts.s_scriptBytes = script;
    Game::allocRangeTable(1);
    Game::setRangeEntry(0, 0, 0, intArray({40}));

    // A single call performs all the passes the first section's tests run one at a time, then
    // turns message ids into rows and drops the key tables.
    Game::resolveObjectLinks();

    auto param = [](ObjectArray* list, int32_t i, int32_t p) {
        return static_cast<CObject*>(list->elements()[i])->param(p);
    };
    EXPECT_EQ(param(g.s_type5Objects, 0, 6), 3);
    EXPECT_EQ(param(g.s_type5Objects, 1, 6), -1) << "an id without a script";
    EXPECT_EQ(param(g.s_type5Objects, 1, 8), 0) << "its flag cleared";
    EXPECT_EQ(param(g.s_type5Objects, 2, 6), 2) << "an index already given stays";
    EXPECT_EQ(param(g.s_type15Objects, 0, 6), 4);
    EXPECT_EQ(param(g.s_scriptObjects, 0, Touch::kScript), 3);
    EXPECT_EQ(param(g.s_scriptObjects, 1, Count::kScript), 4);
    EXPECT_EQ(param(g.s_scriptObjects, 1, Count::kWatched), 1) << "the room of id 61";
    EXPECT_EQ(param(g.s_scriptObjects, 1, Count::kPoint), 0) << "range id 40";
    EXPECT_EQ(param(g.s_type69Objects, 0, PickupField::kScript), 4);
    EXPECT_EQ(param(g.s_templates, 0, Part::kShownSlab), 0) << "the door of id 20";
    EXPECT_EQ(param(g.s_templates, 0, Part::kSlab), -1);
    EXPECT_EQ(param(g.s_type62Objects, 0, LeverField::kGroup), 1) << "its group object";
    EXPECT_EQ(param(g.s_type62Objects, 1, LeverField::kGroup), -1);
    EXPECT_EQ(script->elements()[2], 1) << "message 77 is row 1";
    EXPECT_EQ(script->elements()[3], 0);
    EXPECT_EQ(rowValues(Game::tables.s_rangeEntries, 0)[2], 0);
    // Message ids have become row indices, so 77 is no longer found and 1 is.
    EXPECT_EQ(Game::findMessageEntryById(77), -1);
    EXPECT_EQ(Game::findMessageEntryById(1), 1);
    EXPECT_EQ(Game::cinematics.s_levelKeyTables, nullptr);
    // Each row of the key table array is cleared as well, not just the pointer held by the
    // cinematics statics.
    for (int32_t t = 0; t < 3; ++t) EXPECT_EQ(tables->elements()[t], nullptr) << t;

    // Without key tables (a second run) every id is unknown: indices given stay.
    Game::resolveObjectLinks();
    EXPECT_EQ(param(g.s_type5Objects, 0, 6), 3);
    EXPECT_EQ(param(g.s_scriptObjects, 0, Touch::kScript), 3);
}

}  // namespace
