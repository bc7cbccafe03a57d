/*
 * Exercises the game's fixed-size object pools, the per-kind group and hit tables, layer members,
 * the strength check against action records, level-part loading of layer templates and grids, area
 * alignment to cells and list release. The fixture writes a data archive holding a constants file
 * and two packs, loads the constants, then resets the game statics each test relies on. Tests fill
 * the statics directly, call the Game and CObject functions and read back arrays and params. A
 * trace is checked by counting its "<n>" marker text in captured output, so each constant a test
 * expects must be one of those markers.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/sprite/sprite_instance.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/level_setup_statics.h"
#include "game/world/level_data_statics.h"
#include "host/core/log_sinks.h"
#include "host/fs/paths.h"
#include "platform/io/files.h"
#include "platform/io/resource_archive.h"
#include "runtime/core/data_faults.h"
#include "runtime/core/static_class.h"
#include "tests/game/game_fixture.h"
#include "tests/game/world_fixture.h"
#include "tests/runtime/io/captured_out.h"
#include "tests/support/data_folder.h"
#include "tools/formats/archive_file.h"
#include "tools/formats/constants_file.h"
#include "tools/formats/pack_file.h"

namespace {

using namespace mrc;
using Ints = std::vector<int32_t>;


// A pack's archive name is "pk/p" plus its number, matching the name stored in constant 510 plus
// that number.
constexpr int32_t kTemplatePack = 3, kGridPack = 4;

// Objects, groups, layer members and level parts over a data archive whose packs 3 and 4 hold
// small layer templates and their type bytes; the debug texts go to a captured System.out.
class PoolSlotsTest : public test::GameTest {
protected:
    // The archive must be written before loadConstants reads constants.bin, and clinit runs on the
    // loaded constants.
    void SetUp() override {
        GameTest::SetUp();
        saveData();
        app()->staticClass->loadConstants();
        GameStatics::clinit();
        Game::levelSetup = {};
        captured.emplace();
        Game::initSlots3440();  // the owned upgrade levels
    }
    void TearDown() override {
        GameTest::TearDown();
    }

    // Writes into a shared folder, so a test may call it again to replace the archive with a
    // damaged template.
    void saveData() {
        // 538 entries so the pack names at 510 to 537 fit.
        std::vector<std::string> constants(538);
        constants[Game::kPackPathText] = "/pk/";
        for (int i = 0; i < 28; ++i) constants[std::size_t(510 + i)] = "p" + std::to_string(i);
        // Each traced text becomes its own number in angle brackets, a marker the tests can count.
        for (int n : {149, 150, 151, 152, 155, 156, 157, 158, 159, 160, 161, 164})
            constants[std::size_t(n)] = "<" + std::to_string(n) + ">";
        formats::ArchiveWriter archive;
        archive.add("constants.bin", formats::writeConstantsFile(constants));
        // Templates: key k's layer is k + 1 columns by 2 rows of animation 0 (entry 2k its cells,
        // 2k + 1 its size). Grids: group v's type bytes at entry 2v + 1, animation 0 of type v + 2.
        formats::PackWriter templates, grids;
        for (int k = 0; k < 8; ++k) {
            // 4 × (k + 1) bytes is (k + 1) × 2 cells of two bytes each; key 3 gets 16 bytes, the
            // figure the damaged-header message quotes.
            templates.add(std::vector<uint8_t>(std::size_t(4 * (k + 1)), 0));
            templates.add(k == m_damagedKey ? m_damagedSize : std::vector<uint8_t>{uint8_t(k + 1), 2});
            grids.add({0});
            // Group 2 is type 4 and group 4 is type 6, as the level-part test expects.
            grids.add({uint8_t(k + 2)});
        }
        archive.add("pk/p" + std::to_string(kTemplatePack), templates.build());
        archive.add("pk/p" + std::to_string(kGridPack), grids.build());
        // An assertion failure here returns only from this helper; the calling test keeps running.
        ASSERT_TRUE(archive.save(m_root.data() / "data.bar"));
    }
    // The size header of this key's template, in place of its own.
    int m_damagedKey = -1;
    std::vector<uint8_t> m_damagedSize;

    int occurrences(const std::string& text) {
        const std::string all = captured->text();
        int n = 0;
        // Searching again from at + 1 also counts overlapping matches, so "aa" in "aaa" counts 2.
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
        return n;
    }

    // Only the listed indices are set; the map's keys must be below length.
    static IntArray* params(int32_t length, std::map<int32_t, int32_t> values = {}) {
        IntArray* a = om()->newIntArray(length);
        for (const auto& [i, v] : values) a->elements()[i] = v;
        return a;
    }
    // 60 params, the count alignObjectToTile extends to 64 when it reads a record.
    static CObject* object(int32_t id, ObjectType type, std::map<int32_t, int32_t> values = {}, int32_t x = 0,
                           int32_t y = 0) {
        return CObject::create(id, type, x, y, params(60, values));
    }
    static ObjectArray* row(ObjectArray* table, int32_t r) { return static_cast<ObjectArray*>(table->elements()[r]); }

    // Optional so that SetUp can start the capture after the statics are reset.
    std::optional<test::CapturedOut> captured;
    test_support::DataFolder m_root{"veltrano-pool-slots"};
};

TEST_F(PoolSlotsTest, PoolFindersTakeTheLowestFreeEntryOrReportAFullPool) {
    // slot binds to the game's own pool pointer, so assigning it replaces the pool the finder
    // searches.
    struct Pool {
        ObjectArray*& slot;
        ObjectArray* (*make)();
        int32_t (*find)();
        const char* full;
    };
    const Pool pools[] = {
        {Game::objects.s_directionalPool, [] { return Game::createObjectPoolB(1); }, &Game::findFreeDirectionalSlot, "<151>"},
        {Game::objects.s_tableObjects, &Game::createObjectPool10, &Game::findFreeTableSlot, "<159>"},
        {Game::objects.s_projectiles, &Game::createObjectPool20, &Game::findFreeProjectileSlot, "<164>"},
        {Game::objects.s_tileObjects, &Game::createObjectPool20, &Game::findFreeTileSlot, "<152>"},
    };
    for (const Pool& p : pools) {
        p.slot = p.make();
        // In a fresh pool, entry 0 is free.
        EXPECT_EQ(p.find(), 0) << p.full;
        const int32_t n = p.slot->length;
        // Marking params[0] as 1 takes an entry; the finder then skips to the last one without
        // printing its full-pool text.
        for (int32_t i = 0; i < n - 1; ++i) static_cast<CObject*>(p.slot->elements()[i])->setParam(0, 1);
        EXPECT_EQ(p.find(), n - 1) << p.full;
        EXPECT_EQ(occurrences(p.full), 0);
        // Any nonzero mark, here 2, takes the entry as well, leaving none free.
        static_cast<CObject*>(p.slot->elements()[n - 1])->setParam(0, 2);
        EXPECT_EQ(p.find(), -1) << p.full;
        EXPECT_EQ(occurrences(p.full), 1) << p.full;
    }
}

TEST_F(PoolSlotsTest, GroupSlotsFillFromTheEnd) {
    // Two kinds, so the kind tables have rows 0 and 1; the owner's params[12] picks the row.
    CObject::statics.s_kindCount = 2;
    CObject::allocTypeLists();
    CObject* owner = object(1, ObjectType::kSpikes, {{12, 1}});
    // Thirty adds fill row 1 from the end: id 100 lands at slot 29 and id 129 at slot 0.
    for (int32_t i = 0; i < 30; ++i) EXPECT_EQ(CObject::addToGroupSlot(object(100 + i, ObjectType::kSpikes), owner), 1);
    ObjectArray* kinds = row(CObject::statics.s_kindTables, 1);
    EXPECT_EQ(static_cast<CObject*>(kinds->elements()[29])->m_id, 100);
    EXPECT_EQ(static_cast<CObject*>(kinds->elements()[0])->m_id, 129);
    CObject* extra = object(200, ObjectType::kSpikes);
    EXPECT_EQ(CObject::addToGroupSlot(extra, owner), 1);  // full: traced, nothing overwritten
    EXPECT_EQ(occurrences("<149>"), 1);
    for (int32_t i = 0; i < 30; ++i) EXPECT_NE(kinds->elements()[i], extra);
    // A type-5 object marked in params[17] is not stored.
    CObject* other = object(2, ObjectType::kSpikes, {{12, 0}});
    EXPECT_EQ(CObject::addToGroupSlot(object(300, ObjectType::kActor, {{17, 1}}), other), 0);
    EXPECT_EQ(row(CObject::statics.s_kindTables, 0)->elements()[29], nullptr);

    // The hit table refuses a second object of the same id, and anything but type 5.
    ObjectArray* hits = row(CObject::statics.s_kindHitTables, 0);
    EXPECT_EQ(CObject::addToGroupUnique(object(7, ObjectType::kActor), other), 1);
    // The same id 7 is refused even though it is a new object.
    EXPECT_EQ(CObject::addToGroupUnique(object(7, ObjectType::kActor), other), 0);
    EXPECT_EQ(CObject::addToGroupUnique(object(8, ObjectType::kSpikes), other), 0);
    EXPECT_EQ(CObject::addToGroupUnique(object(9, ObjectType::kActor), other), 1);
    EXPECT_EQ(static_cast<CObject*>(hits->elements()[29])->m_id, 7);
    EXPECT_EQ(static_cast<CObject*>(hits->elements()[28])->m_id, 9);
    EXPECT_EQ(hits->elements()[27], nullptr);

    // Layer members likewise, from slot 24.
    CObject::statics.s_layerMembers = om()->newObjectArray(kClass_ObjectArray, 1);
    CObject::statics.s_layerMembers->elements()[0] = om()->newObjectArray(kClass_CObject, 25);
    ObjectArray* members = row(CObject::statics.s_layerMembers, 0);
    // Each of the 25 adds succeeds and the first lands at the last slot, 24.
    for (int32_t i = 0; i < 25; ++i) EXPECT_EQ(Game::addLayerMember(object(i, ObjectType::kDoor), 0), 1);
    EXPECT_EQ(static_cast<CObject*>(members->elements()[24])->m_id, 0);
    // The 26th add returns 0 and prints its marker once.
    EXPECT_EQ(Game::addLayerMember(object(99, ObjectType::kDoor), 0), 0);
    EXPECT_EQ(occurrences("<158>"), 1);
}

TEST_F(PoolSlotsTest, StrengthTestUsesTheStrongerActionAndTheUpgrade) {
    // Kind 4's packed record: field 36 names action record 1.
    Game::tables.s_summaryIndex = om()->newShortArray(5);
    Game::tables.s_summaryTable = om()->newShortArray(40);
    Game::tables.s_summaryIndex->elements()[4] = 2;
    Game::tables.s_summaryTable->elements()[2 + 36] = 1;
    // The records sit at index 2, the value given to s_currentItem below.
    Game::levelData.s_attackRecords = om()->newObjectArray(kClass_ObjectArray, 3);
    ObjectArray* records = om()->newObjectArray(kClass_ShortArray, 2);
    Game::levelData.s_attackRecords->elements()[2] = records;
    for (int32_t r = 0; r < 2; ++r) {
        ShortArray* record = om()->newShortArray(6);
        // Action record 0 gives 10 and record 1 gives 30.
        record->elements()[5] = static_cast<int16_t>(r == 0 ? 10 : 30);
        records->elements()[r] = record;
    }
    Game::objects.s_currentItem = 2;
    CObject::statics.s_itemSequence = 0;
    struct Case {
        int32_t strength, state, level;
        bool finished;
    };
    const Case cases[] = {
        {30, 0, 0, true},   // max(10, 30) = 30
        {31, 0, 0, false},
        {0, 0, 0, false},   // no strength left
        {20, 5, 0, false},  // states 5, 6 and 11 are never finished
        {20, 11, 0, false},
        {42, 0, 2, true},   // (2 + 5) x 30 x 2 / 10 = 42
        {43, 0, 2, false},
    };
    for (const Case& c : cases) {
        Game::setUpgradeShort(2, 0, c.level);  // item 2's first level
        // params[3] is the kind, params[14] the state and params[37] the strength; per the cases,
        // finished means 0 < strength ≤ the threshold.
        CObject* o = object(1, ObjectType::kActor, {{3, 4}, {14, c.state}, {37, c.strength}});
        EXPECT_EQ(CObject::isFinishedByAction(o), c.finished) << c.strength << " " << c.state << " " << c.level;
    }
    // The group's last finishable member, only while the group has one member.
    Game::setUpgradeShort(2, 0, 0);
    // One kind, so row 0 holds the group the member belongs to.
    CObject::statics.s_kindCount = 1;
    CObject::allocTypeLists();
    ObjectArray* group = row(CObject::statics.s_kindTables, 0);
    CObject* member = object(5, ObjectType::kActor, {{3, 4}, {37, 30}});
    // The member is placed at slot 12; any other filled slot makes it a group of two.
    group->elements()[12] = member;
    EXPECT_EQ(CObject::findLastFinishable(member), member);
    member->setParam(37, 31);
    // Strength 31 is over the threshold of 30, so there is no finishable member.
    EXPECT_EQ(CObject::findLastFinishable(member), nullptr);
    member->setParam(37, 30);
    group->elements()[3] = object(6, ObjectType::kSpikes);
    // A second occupant at slot 3 makes the result null although the member is finishable.
    EXPECT_EQ(CObject::findLastFinishable(member), nullptr);

    // -1 in field 36 names no action record, so even strength 1 is not finished.
    Game::tables.s_summaryTable->elements()[2 + 36] = -1;
    EXPECT_FALSE(CObject::isFinishedByAction(object(1, ObjectType::kActor, {{3, 4}, {37, 1}})));
}

TEST_F(PoolSlotsTest, ReadyMembersAreWeakenedAndFlaggedOnceTheGroupHasTwo) {
    Game::tables.s_summaryIndex = om()->newShortArray(5);
    Game::tables.s_summaryTable = om()->newShortArray(40);
    // Summary index 0 is left at offset 0, so field 12 is read directly.
    Game::tables.s_summaryTable->elements()[12] = -1;  // kind 0: no hold record
    CObject::statics.s_kindCount = 1;
    CObject::allocTypeLists();
    ObjectArray* group = row(CObject::statics.s_kindTables, 0);
    CObject* weak = object(1, ObjectType::kActor, {{37, 4}, {38, 2}, {32, 10}});
    CObject* strong = object(2, ObjectType::kActor, {{37, 12}, {38, 2}, {32, 10}, {11, 1}});
    group->elements()[20] = weak;
    // Alone in the group, weak is returned without params[11].
    EXPECT_EQ(CObject::findReadyGroupMember(weak), weak);
    group->elements()[25] = strong;
    EXPECT_EQ(CObject::findReadyGroupMember(weak), nullptr) << "two members: params[11] must be 1";
    weak->setParam(11, 1);
    EXPECT_EQ(CObject::findReadyGroupMember(weak), weak);
    // With strong at strength 3, slot 25 is found before slot 20.
    strong->setParam(37, 3);
    EXPECT_EQ(CObject::findReadyGroupMember(weak), strong) << "scanned from the end";
}

TEST_F(PoolSlotsTest, LevelPartsAreReadInKeyOrderAndDuplicateKeysShareATemplate) {
    // Slots 0 and 2 hold key 7, slot 1 key 3, slot 3 an unshared object's slot.
    CObject::statics.s_layerSlotKinds = om()->newByteArray(4);
    // 255 is stored as the byte -1.
    const int8_t keys[] = {7, 3, 7, static_cast<int8_t>(255)};
    for (int32_t i = 0; i < 4; ++i) CObject::statics.s_layerSlotKinds->elements()[i] = keys[i];
    CObject::statics.s_layerMaps = om()->newObjectArray(kClass_Object, 4);
    Game::grids.s_layerGrids = om()->newObjectArray(kClass_Object, 4);
    ObjectArray* layers = test::objectList({
        object(1, ObjectType::kTileLayer, {{0, 4}, {3, 7}, {12, 1}, {16, 2}}),  // takes key 7's template
        object(2, ObjectType::kTileLayer,
               {{0, 21}, {3, 50}, {12, 1}, {16, 3}}),  // key 50 is missing; group 21 never picked
        object(3, ObjectType::kTileLayer, {{0, 2}, {3, 7}, {16, 0}}),
        object(4, ObjectType::kTileLayer, {{0, 4}, {3, 3}, {16, 1}}),
    });
    // Takes templates from pack 3 and type bytes from pack 4.
    Game::loadLevelPart(layers, kTemplatePack, kGridPack);

    // Each slot's template is its key's layer (key 3: 4 columns, key 7: 8), shared by duplicate keys.
    ObjectArray* maps = CObject::statics.s_layerMaps;
    ASSERT_NE(maps->elements()[0], nullptr);
    // The map length is the template's column count: key 7 is 8 columns and key 3 is 4.
    EXPECT_EQ(static_cast<JArray*>(maps->elements()[0])->length, 8);
    EXPECT_EQ(static_cast<JArray*>(maps->elements()[1])->length, 4);
    EXPECT_EQ(maps->elements()[2], maps->elements()[0]);
    // Slot 3 belongs to key 50, which has no template, so it stays empty.
    EXPECT_EQ(maps->elements()[3], nullptr);
    EXPECT_EQ(occurrences("<155>"), 2);  // two rounds without a key left
    EXPECT_EQ(occurrences("<156>"), 1);

    // Grids: each the size of its template, flagged by its group's types (group 2: type 4, flag 4;
    // group 4: type 6, flag 32).
    ObjectArray* grids = Game::grids.s_layerGrids;
    auto flags = [&](int32_t slot) {
        Ints all;
        auto* grid = static_cast<ObjectArray*>(grids->elements()[slot]);
        for (int32_t x = 0; x < grid->length; ++x)
            for (int32_t y = 0; y < static_cast<JArray*>(grid->elements()[x])->length; ++y)
                all.push_back(JArray::getShort(static_cast<JArray*>(grid->elements()[x]), y));
        return all;
    };
    // 8 columns × 2 rows gives 16 cells, all carrying group 2's flag.
    EXPECT_EQ(flags(0), Ints(16, 4));
    EXPECT_EQ(flags(1), Ints(8, 32));
    EXPECT_EQ(flags(2), Ints(16, 32));
    EXPECT_EQ(grids->elements()[3], nullptr);
    EXPECT_EQ(occurrences("<157>"), 1);
    EXPECT_EQ(GameStatics::flowStatics.s_loadPack, -1) << "the pack is closed";

    // A set-up that keeps its tables loads nothing.
    CObject::statics.s_layerMaps = om()->newObjectArray(kClass_Object, 4);
    // With set-up kind 4, the call returns before touching the fresh maps.
    Game::levelSetup.s_levelSetupKind = 4;
    Game::loadLevelPart(layers, kTemplatePack, kGridPack);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(CObject::statics.s_layerMaps->elements()[i], nullptr);
}

// A template its reader leaves out (its size header damaged) leaves its slots empty and the part
// goes on; the reader says it once, naming the header's entry and its cells' (either may be the
// damaged one), and returns with no exception
// pending (one left pending would be taken by the next call that checks for failure as its own).
TEST_F(PoolSlotsTest, ATemplateLeftOutLeavesItsSlotEmptyAndNothingPending) {
    const struct {
        std::vector<uint8_t> size;
        const char* line;
    } cases[] = {
        {{4}, "Game::buildShortTable3: entry 7 of /pk/p3 (its cells: entry 6 of /pk/p3): map layer 0 has no size header: the layer is left out"},
        {{200, 2}, "Game::buildShortTable3: entry 7 of /pk/p3 (its cells: entry 6 of /pk/p3): map layer 0 claims 200 x 2 cells in 16 bytes, 800 needed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Key 3's size header is entry 2 × 3 + 1 = 7 and its cells entry 6, the numbers in the
        // expected lines.
        m_damagedKey = 3;
        m_damagedSize = c.size;
        saveData();
        // Clearing the archive statics makes the rewritten archive be read anew.
        ResourceArchive::statics = {};
        // Faults reported in the previous case are forgotten so that this case's line is logged
        // again.
        mrc::forgetDataFaults();
        CObject::statics.s_layerSlotKinds = om()->newByteArray(2);
        CObject::statics.s_layerSlotKinds->elements()[0] = 7;
        CObject::statics.s_layerSlotKinds->elements()[1] = 3;
        CObject::statics.s_layerMaps = om()->newObjectArray(kClass_Object, 2);
        Game::grids.s_layerGrids = om()->newObjectArray(kClass_Object, 2);
        ObjectArray* layers = test::objectList({
            object(1, ObjectType::kTileLayer, {{0, 4}, {3, 7}, {16, 0}}),
            object(2, ObjectType::kTileLayer, {{0, 4}, {3, 3}, {16, 1}}),
        });
        host::LogCapture log;
        Game::loadLevelPart(layers, kTemplatePack, kGridPack);
        // Checked first, since a pending exception would fail the next call that checks for
        // failure.
        EXPECT_EQ(app()->getPendingException(), nullptr);
        // Key 7's template is not damaged, so it still loads.
        EXPECT_NE(CObject::statics.s_layerMaps->elements()[0], nullptr) << "key 7's template is read";
        EXPECT_EQ(CObject::statics.s_layerMaps->elements()[1], nullptr);
        ASSERT_FALSE(log.lines().empty());
        // rfind from position 0 returns 0 only when the first line starts with the expected text.
        EXPECT_EQ(log.lines()[0].rfind(c.line, 0), 0u) << testing::PrintToString(log.lines());
    }
}

TEST_F(PoolSlotsTest, AreasAlignToTheCellsAndReadTheirRecord) {
    ByteArray* data = om()->newByteArray(20);
    // The value pairs are little-endian shorts: 0x34, 0x12 read as 0x1234, and 0, 1 read as 256.
    const uint8_t record[] = {9, 28, 0, 0, 0x34, 0x12, 5, 0, 2, 7, 0, 0, 1};  // at 1: a, b, n = 2, values
    for (size_t i = 0; i < sizeof record; ++i) data->elements()[i] = static_cast<int8_t>(record[i]);

    struct Case {
        int32_t roomX, roomY;  // -1: no layer object
        Ints area;             // [11..14] after
    };
    const Case cases[] = {
        {-1, -1, {32, 64, 64, 32}},
        {100, 50, {36, 50, 64, 64}},
    };
    for (const Case& c : cases) {
        Game::overlayStatics.currentRoom =
            c.roomX < 0 ? nullptr : object(5, ObjectType::kTileLayer, {}, c.roomX, c.roomY);
        CObject* o = object(8, ObjectType::kMoverCountTrigger,
                            {{2, 40}, {3, 32}, {11, 40}, {12, 70}, {13, 50}, {14, 20}}, 70, 100);
        // Returns 13, the offset just past the last byte read.
        EXPECT_EQ(Game::alignObjectToTile(data, 1, o), 13);
        // The sprite snaps down to 64, 96; its far edges 110 and 132 round up to 128 and 160,
        // giving a size of 64 by 64.
        EXPECT_EQ(o->m_sprite->getX(), 64);
        EXPECT_EQ(o->m_sprite->getY(), 96);
        EXPECT_EQ(o->param(2), 64);
        EXPECT_EQ(o->param(3), 64);
        // 60 params plus a and b plus n = 2 values.
        ASSERT_EQ(o->m_params->length, 64);
        EXPECT_EQ((Ints{o->param(60), o->param(61), o->param(62), o->param(63)}), (Ints{0x1234, 5, 7, 256}));
        EXPECT_EQ((Ints{o->param(11), o->param(12), o->param(13), o->param(14)}), c.area);
    }
    Game::overlayStatics.currentRoom = nullptr;

    // An area already on the cells still reaches one cell further; another tag reads nothing.
    CObject* aligned = object(9, ObjectType::kMoverCountTrigger, {{2, 32}, {3, 64}}, 64, 96);
    // Tag 9 reads no record, so the offset stays 0 and the params stay at 60.
    EXPECT_EQ(Game::alignObjectToTile(data, 0, aligned), 0);
    EXPECT_EQ(aligned->param(2), 64);
    // The height 64 ends at 160, already on a cell, yet it still grows to 192, so 96.
    EXPECT_EQ(aligned->param(3), 96);
    EXPECT_EQ(aligned->m_params->length, 60);
    EXPECT_EQ(occurrences("<160>9<161>"), 1);
}

TEST_F(PoolSlotsTest, ReleasingAListDropsInstancesAndParams) {
    ObjectArray* list =
        test::objectList({object(1, ObjectType::kSpikes), nullptr, object(2, ObjectType::kLever, {{20, -1}})});
    // The null entry is skipped; both objects lose their sprite and their params.
    Game::releaseObjectList(list, true);
    for (int32_t i : {0, 2}) {
        auto* o = static_cast<CObject*>(list->elements()[i]);
        EXPECT_EQ(o->m_sprite, nullptr);
        EXPECT_EQ(o->m_params, nullptr);
    }
}

}  // namespace
