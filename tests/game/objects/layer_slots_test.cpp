/*
 * Checks with GoogleTest how CObject gives tile layers template slots and group indices, turns
 * away keys outside their ranges, and fills the shared slot, group, member and kind tables. It
 * also covers group scans, event-flag use, kind rows, member lists, the effect pool, id-to-index
 * remapping of objects and record bytes, sealing linked layers, and two-way slot links. Each case
 * runs on the world fixture with the level setup reset. It builds objects through the layer helper
 * or CObject::create, calls one routine, and then reads back parameters, static tables and the
 * log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/flow/cell_grid_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/level_setup_statics.h"
#include "host/core/log_sinks.h"
#include "tests/game/world_fixture.h"

namespace {

using Ints = std::vector<int32_t>;

class LayerSlotsTest : public mrc::test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Runs after the base set-up so that a set-up kind written by one case, such as the kind 4
        // used below, cannot carry into the next case.
        Game::levelSetup = {};
    }

    // Every layer gets id 0, which is why the log lines below name object 0. Parameter 8 defaults
    // to -1 because 0 would be a valid second template key.
    static CObject* layer(std::map<int32_t, int32_t> values) {
        if (!values.count(8)) values[8] = -1;
        return CObject::create(0, ObjectType::kTileLayer, 0, 0, params(70, values));
    }
    // Masks each signed byte to 0–255, so a stored kind of 255 reads back as 255, not -1. A null
    // table gives an empty list.
    static Ints bytes(ByteArray* a) {
        Ints out;
        for (int32_t i = 0; !isNull(a) && i < a->length; ++i) out.push_back(a->elements()[i] & 0xFF);
        return out;
    }
    // Parameters 16 and 19 carry the slot, 17 the slot of the second key (parameter 8, or the
    // object's own slot when there is none) and 18 the group index.
    static Ints slotsOf(CObject* o) { return {o->param(16), o->param(17), o->param(18), o->param(19)}; }
    static CObject* at(ObjectArray* list, int32_t i) { return static_cast<CObject*>(list->elements()[i]); }
};

TEST_F(LayerSlotsTest, SharedTemplatesTakeOneSlotAndUnsharedObjectsTheirOwn) {
    CObject::statics.s_heldObject = CObject::create(1, ObjectType::kActor, 0, 0, params(20));
    // The slot follows template key parameter 3 and the group follows key parameter 0: keys 3, 5
    // and 9 become groups 0, 1 and 2.
    ObjectArray* layers = list({
        layer({{0, 3}, {3, 7}}),                           // slot 0, group 0
        layer({{0, 5}, {3, 7}}),                           // shares slot 0, group 1
        layer({{0, 3}, {3, 7}, {12, 1}}),                  // its own slot 1, kind 255
        layer({{0, 3}, {3, 2}, {8, 7}}),                   // slot 2; second key shares slot 0
        layer({{0, 9}, {3, 2}, {15, 51}, {32, 9}, {33, 7}}),  // slot 2; further keys slot 3 and 0
    });
    // Expected output: the layer with parameter 12 set takes a fresh slot 1 even though its key 7
    // already owns slot 0. Key 2 then opens slot 2, and the later key 9 opens slot 3.
    CObject::assignKindSlots(layers);
    EXPECT_EQ(slotsOf(at(layers, 0)), (Ints{0, 0, 0, 0}));
    EXPECT_EQ(slotsOf(at(layers, 1)), (Ints{0, 0, 1, 0}));
    EXPECT_EQ(slotsOf(at(layers, 2)), (Ints{1, 1, 0, 1}));
    EXPECT_EQ(slotsOf(at(layers, 3)), (Ints{2, 0, 0, 2}));
    EXPECT_EQ(slotsOf(at(layers, 4)), (Ints{2, 2, 2, 2}));
    // The further keys of the last layer (parameters 32 and 33) give their slots in parameters 39
    // and 40. Key 9 opens slot 3 and key 7 reuses slot 0.
    EXPECT_EQ(at(layers, 4)->param(39), 3);
    EXPECT_EQ(at(layers, 4)->param(40), 0);

    // One kind byte per slot in order of opening, with 255 for the unshared slot. There is one
    // group key per group, one map and one grid per slot, and one 25-entry member list per object.
    EXPECT_EQ(bytes(CObject::statics.s_layerSlotKinds), (Ints{7, 255, 2, 9}));
    EXPECT_EQ(bytes(CObject::statics.s_layerGroupKeys), (Ints{3, 5, 9}));
    EXPECT_EQ(CObject::statics.s_layerGroupValues->length, 3);
    EXPECT_EQ(CObject::statics.s_layerMaps->length, 4);
    EXPECT_EQ(Game::grids.s_layerGrids->length, 4);
    ASSERT_EQ(CObject::statics.s_layerMembers->length, 5);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(static_cast<ObjectArray*>(CObject::statics.s_layerMembers->elements()[i])->length, 25);
    // Assigning slots also clears the held object set at the start of the case.
    EXPECT_EQ(CObject::statics.s_heldObject, nullptr);

    // Lookups by group key.
    CObject::statics.s_layerGroupValues->elements()[1] = layers;
    // lookupKeyedValue finds key 5 at group index 1 and returns whatever was stored there. A key
    // with no group gives null.
    EXPECT_EQ(CObject::lookupKeyedValue(5), layers);
    EXPECT_EQ(CObject::lookupKeyedValue(4), nullptr);
    EXPECT_EQ(CObject::indexOfKey(9), 2);
    EXPECT_EQ(CObject::indexOfKey(4), -1);
    // With keys 3, 5 and 9, leaving out 3 and 9 leaves only key 5, so the count is 1.
    EXPECT_EQ(CObject::countKeysExcept(3, 9), 1);

    // A set-up of kind 4 writes the slot numbers and keeps every table.
    ByteArray* kinds = CObject::statics.s_layerSlotKinds;
    ObjectArray* members = CObject::statics.s_layerMembers;
    // Kind 4 still numbers the new list (keys 1 and 2 give groups 0 and 1) but reuses the existing
    // tables as they were, so both their identity and their contents stay the same.
    Game::levelSetup.s_levelSetupKind = 4;
    ObjectArray* again = list({layer({{0, 1}, {3, 4}}), layer({{0, 2}, {3, 4}})});
    CObject::assignKindSlots(again);
    EXPECT_EQ(slotsOf(at(again, 1)), (Ints{0, 0, 1, 0}));
    EXPECT_EQ(CObject::statics.s_layerSlotKinds, kinds);
    EXPECT_EQ(CObject::statics.s_layerMembers, members);
    EXPECT_EQ(bytes(kinds), (Ints{7, 255, 2, 9}));
}

// A key outside its table is refused with a trace: its object gets no slot or group (-1) and
// the objects of slot 0 and group 0 keep theirs alone.
TEST_F(LayerSlotsTest, KeysOutsideTheirTablesGetNoSlotOrGroup) {
    // Captures the log so that the refusal traces can be counted and matched.
    host::LogCapture log;
    ObjectArray* layers = list({
        layer({{0, 2}, {3, 7}}),             // slot 0, group 0
        layer({{0, 2}, {3, 110}}),           // template key past 109
        layer({{0, 20}, {3, 7}}),            // group key past 19
        layer({{0, 4}, {3, 5}, {8, 200}}),   // second template key past 109
        layer({{0, -1}, {3, -3}}),           // negative keys
    });
    // The ranges are 0–109 for template keys and 0–19 for group keys. A refused key only marks its
    // own object with -1. The valid keys of the same object still count, so the layer with key 5
    // opens slot 1 and its group key 4 opens group 1.
    CObject::assignKindSlots(layers);
    EXPECT_EQ(slotsOf(at(layers, 0)), (Ints{0, 0, 0, 0}));
    EXPECT_EQ(slotsOf(at(layers, 1)), (Ints{-1, -1, 0, -1}));
    EXPECT_EQ(slotsOf(at(layers, 2)), (Ints{0, 0, -1, 0}));
    EXPECT_EQ(slotsOf(at(layers, 3)), (Ints{1, -1, 1, 1}));
    EXPECT_EQ(slotsOf(at(layers, 4)), (Ints{-1, -1, -1, -1}));
    EXPECT_EQ(bytes(CObject::statics.s_layerSlotKinds), (Ints{7, 5}));
    EXPECT_EQ(bytes(CObject::statics.s_layerGroupKeys), (Ints{2, 4}));
    // All the refusals happen before any table is indexed, so no exception is left pending.
    EXPECT_EQ(app()->getPendingException(), nullptr) << "no table was read outside its bounds";
    // Said for the first of each sort of key: the scales of one damaged record share theirs.
    const std::vector<std::string> lines = log.lines();
    // Each sort of key is logged once, for the first offending object. Later offenders stay
    // silent, so the lines for template key 110 and 200 collapse to one.
    for (const char* sort : {"template key", "group key"})
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [sort](const std::string& l) { return l.find(sort) != std::string::npos; }),
                  1)
            << sort << ": " << testing::PrintToString(lines);
    EXPECT_TRUE(log.contains("object 0: template key 110 is outside 0-109; no slot (said for the first such object)"));
    EXPECT_TRUE(log.contains("object 0: group key 20 is outside 0-19; no group (said for the first such object)"));
}

// nextDistinctGroup scans from start for a member of group a (parameter 0). It returns the first
// one whose value (parameter 2) differs from b and did not appear on an earlier member of that
// group. Earlier includes indices before start. With no match it returns the list length, or start
// itself when start is already past the end.
TEST_F(LayerSlotsTest, NextDistinctGroupFindsTheFirstNewSecondValueOfAGroup) {
    // (params[0], params[2]) per object.
    const std::vector<std::pair<int32_t, int32_t>> values = {{1, 4}, {2, 6}, {1, 4}, {1, 8}, {1, 5}, {1, 8}};
    // The objects carry (group, value) pairs (1,4), (2,6), (1,4), (1,8), (1,5) and (1,8) at
    // indices 0–5.
    ObjectArray* list = om()->newObjectArray(mrc::kClass_CObject, static_cast<int32_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) list->elements()[i] = layer({{0, values[i].first}, {2, values[i].second}});
    struct Case {
        int32_t b, start, a, expected;
    };
    const Case cases[] = {
        {0, 6, 1, 6},   // empty range: start
        {0, 9, 1, 9},
        {0, 0, 1, 0},   // the first object opens value 4
        {0, 1, 1, 3},   // 4 at index 2 was seen at 0: 8 opens at 3
        {4, 1, 1, 3},   // b = 4 skipped: 8 opens at 3
        {0, 3, 1, 3},
        {8, 4, 1, 4},   // 5 at 4
        {8, 5, 1, 6},   // no candidate: the list length
        {0, 5, 1, 6},   // 8 at 5 was seen at 3: the scan goes on to the end
        {0, 0, 3, 6},   // no member of group 3
    };
    for (const Case& c : cases)
        EXPECT_EQ(CObject::nextDistinctGroup(c.b, list, c.start, c.a), c.expected)
            << "b " << c.b << " start " << c.start << " a " << c.a;
    // Value 6 appears only at index 1, in group 2, and 3 appears nowhere in the list. These two
    // calls differ only in that argument.
    EXPECT_TRUE(CObject::anyUsesKind(list, 6, 1, 8, 0));
    EXPECT_FALSE(CObject::anyUsesKind(list, 3, 1, 8, 0));
}

// consumeEventFlags sets exactly one of the current popup's mask fields and clears the other two.
// It sets the popup's frame selector, adds the number of matching flags to parameter 19, and
// empties the flag list.
TEST_F(LayerSlotsTest, EventFlagsChooseThePopupMaskAndAreConsumed) {
    struct Case {
        Ints flags;
        int32_t mask;
        int32_t field;     // the current popup's mask field that takes the mask (15 A, 16 B, 17 C)
        int32_t selector;  // its item frame selector
        int32_t hits;
    };
    // Both 0x40 and 0x41 count as hits for mask 0x40. Any hit selects field B with selector 1.
    // Without a hit, a 0x2 flag selects C with selector 0, and otherwise A with -1.
    const Case cases[] = {
        {{}, 0x40, 15, -1, 0},
        {{0x1}, 0x40, 15, -1, 0},  // neither the mask nor another event
        {{0x2, 0x40, 0x41}, 0x40, 16, 1, 2},
        {{0x2}, 0x40, 17, 0, 0},  // another event was seen
    };
    // The record table has to exist before openPopup, which must hand back popup 0 for the checks
    // to read.
    Game::createRecordTable();
    ASSERT_EQ(Game::openPopup(), 0);
    auto* popup = static_cast<IntArray*>(Game::layouts.s_popups->elements()[0]);
    for (const Case& c : cases) {
        // A new object each round starts parameter 19 at 3, so the hits are read as the increase
        // from 3.
        CObject* o = CObject::create(1, ObjectType::kSpikes, 0, 0, params(25, {{19, 3}}));
        Game::levelSetup.s_eventFlagList = om()->newIntArray(8);
        for (size_t i = 0; i < c.flags.size(); ++i) Game::levelSetup.s_eventFlagList->elements()[i] = c.flags[i];
        Game::levelSetup.s_eventFlagCount = static_cast<int32_t>(c.flags.size());
        o->consumeEventFlags(c.mask);
        // The popup is shared by all the rounds, so a zero check here also shows that the previous
        // round's field was cleared.
        for (int32_t f = 15; f <= 17; ++f) EXPECT_EQ(popup->elements()[f], f == c.field ? c.mask : 0) << f;
        EXPECT_EQ(popup->elements()[19], c.selector);
        EXPECT_EQ(o->param(19), 3 + c.hits);
        EXPECT_EQ(Game::levelSetup.s_eventFlagCount, 0);
    }
}

// No kind counted: the player's row 0 still exists, empty, so that its attacks can count it.
TEST_F(LayerSlotsTest, KindRowsHoldThePlayersRowWhenNoKindWasCounted) {
    // A kind count of 0 still allocates one row in each table.
    CObject::statics.s_kindCount = 0;
    CObject::allocTypeLists();
    ASSERT_EQ(CObject::statics.s_kindTables->length, 1);
    ASSERT_EQ(CObject::statics.s_kindHitTables->length, 1);
    CObject* player = CObject::create(1, ObjectType::kPlayer, 0, 0, params(40));
    EXPECT_EQ(player->countNeighbours(), 0);
    EXPECT_EQ(player->countKindEntries(), 0);
}

TEST_F(LayerSlotsTest, KindRowsMemberListsAndTheEffectPool) {
    // Three kinds give three rows. Each hit row holds 30 entries.
    CObject::statics.s_kindCount = 3;
    CObject::allocTypeLists();
    ASSERT_EQ(CObject::statics.s_kindTables->length, 3);
    ASSERT_EQ(static_cast<ObjectArray*>(CObject::statics.s_kindHitTables->elements()[2])->length, 30);
    // Parameter 12 selects kind row 2 for this owner.
    CObject* owner = CObject::create(1, ObjectType::kActor, 0, 0, params(40, {{12, 2}}));
    auto* row = static_cast<ObjectArray*>(CObject::statics.s_kindTables->elements()[2]);
    CObject* plain = CObject::create(2, ObjectType::kActor, 0, 0, params(40));
    CObject* idle21 = CObject::create(3, ObjectType::kHitArea, 0, 0, params(40));
    CObject* ready21 = CObject::create(4, ObjectType::kHitArea, 0, 0, params(40, {{18, 1}}));
    row->elements()[0] = plain;
    row->elements()[7] = idle21;
    row->elements()[29] = ready21;
    // countKindEntries counts the three filled entries. countNeighbours yields 2 for the same
    // plain actor, idle hit area and ready hit area (parameter 18 set).
    EXPECT_EQ(owner->countKindEntries(), 3);
    EXPECT_EQ(owner->countNeighbours(), 2);
    static_cast<ObjectArray*>(CObject::statics.s_kindHitTables->elements()[2])->elements()[3] = plain;
    // Clearing empties both the owner's kind row and its hit row.
    owner->clearKindRows();
    EXPECT_EQ(owner->countKindEntries(), 0);
    EXPECT_EQ(static_cast<ObjectArray*>(CObject::statics.s_kindHitTables->elements()[2])->elements()[3], nullptr);

    // Member lists: the last match from the end goes.
    CObject::statics.s_layerMembers = om()->newObjectArray(mrc::kClass_ObjectArray, 2);
    ObjectArray* members = om()->newObjectArray(mrc::kClass_CObject, 25);
    CObject::statics.s_layerMembers->elements()[1] = members;
    CObject* first = CObject::create(9, ObjectType::kDoor, 0, 0, params(20));
    CObject* second = CObject::create(9, ObjectType::kDoor, 0, 0, params(20));
    members->elements()[20] = first;
    members->elements()[24] = second;
    // Ids are compared with the object id given to create. Both objects have id 9, and scanning
    // list 1 from its end removes only the one at 24.
    CObject::removeMemberById(9, 1);
    EXPECT_EQ(members->elements()[24], nullptr);
    EXPECT_EQ(members->elements()[20], first);
    // The room's parameter 20 names member list 1, which removeFromOwnList searches for the given
    // object.
    CObject* room = layer({{20, 1}});
    CObject::removeFromOwnList(second, room);  // not listed: nothing
    EXPECT_EQ(members->elements()[20], first);
    CObject::removeFromOwnList(first, room);
    EXPECT_EQ(members->elements()[20], nullptr);

    // A pool object counts as free here when its parameter 0 is 0. With all fifteen busy the
    // result is -1.
    Game::objects.s_effectPool = Game::createObjectPool15();
    for (int32_t i = 0; i < 15; ++i) at(Game::objects.s_effectPool, i)->setParam(0, 1);
    EXPECT_EQ(CObject::findFreeInPool15(), -1);
    at(Game::objects.s_effectPool, 11)->setParam(0, 0);
    EXPECT_EQ(CObject::findFreeInPool15(), 11);
}

TEST_F(LayerSlotsTest, IdsBecomeListIndices) {
    // Object ids 40 and 41 sit at indices 0 and 1 of the type-15 list. Template ids 70 and 71 sit
    // at indices 0 and 1 of the templates.
    Game::objects.s_type15Objects = list({CObject::create(40, ObjectType::kDoor, 0, 0, params(5)),
                                          CObject::create(41, ObjectType::kDoor, 0, 0, params(5))});
    Game::objects.s_templates = list({CObject::create(70, ObjectType::kBoss, 0, 0, params(20)),
                                      CObject::create(71, ObjectType::kBoss, 0, 0, params(20))});
    CObject* t81 = CObject::create(1, ObjectType::kPlatformPart, 0, 0, params(60, {{9, 41}, {10, 99}}));
    CObject* t83 =
        CObject::create(2, ObjectType::kScriptedCharacter, 0, 0, params(60, {{46, 40}, {47, -1}, {48, 41}, {49, 5}}));
    CObject* t86 = CObject::create(3, ObjectType::kCirclingFlyer, 0, 0, params(60, {{8, 71}, {9, -3}, {16, 70}}));
    // Ids in the named parameters are replaced by list indices. An id not found becomes -1, and a
    // negative entry is left alone. Parameters 9 and 10 of the first object and 46–49 of the
    // second use the type-15 list, while the third object's parameters 8, 9 and 16 use the
    // templates.
    Game::resolveLinkIds(list({t81, t83, t86}));
    EXPECT_EQ(t81->param(9), 1);
    EXPECT_EQ(t81->param(10), -1);
    EXPECT_EQ((Ints{t83->param(46), t83->param(47), t83->param(48), t83->param(49)}), (Ints{0, -1, 1, -1}));
    EXPECT_EQ((Ints{t86->param(8), t86->param(9), t86->param(16)}), (Ints{1, -3, 0}));

    // Record ids (16-bit little-endian) in level data.
    ByteArray* data = om()->newByteArray(12);
    // Stores v as two little-endian bytes, low byte first, matching how u16 reads them back.
    auto put = [&](int32_t at, int32_t v) {
        data->elements()[at] = static_cast<int8_t>(v);
        data->elements()[at + 1] = static_cast<int8_t>(v >> 8);
    };
    auto u16 = [&](int32_t at) { return (data->elements()[at] & 0xFF) | (data->elements()[at + 1] & 0xFF) << 8; };
    put(6, 41);
    // Only record kind 2 is remapped. The stored id 41 becomes its type-15 index 1, and the
    // unknown id 300 becomes 0xFFFF.
    Game::remapRecordId(data, 1, 2);  // kind 1: untouched
    EXPECT_EQ(u16(6), 41);
    Game::remapRecordId(data, 2, 2);
    EXPECT_EQ(u16(6), 1);
    put(6, 300);
    Game::remapRecordId(data, 2, 2);
    EXPECT_EQ(u16(6), 0xFFFF);

    // Key tables: records (key, index).
    auto records = [&](std::vector<Ints> rows) {
        ObjectArray* a = om()->newObjectArray(mrc::kClass_IntArray, static_cast<int32_t>(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i) {
            IntArray* r = om()->newIntArray(2);
            r->elements()[0] = rows[i][0];
            r->elements()[1] = rows[i][1];
            a->elements()[i] = r;
        }
        return a;
    };
    ObjectArray* listA = records({{500, 3}});
    ObjectArray* listB = records({{600, 7}});
    put(4, 600);
    put(8, 500);
    // For kind 1, the id at byte 4 is looked up in the second table (600 gives 7) and the id at
    // byte 8 in the first (500 gives 3).
    CObject::patchRecord(data, 1, 0, listA, listB);
    EXPECT_EQ(u16(4), 7);
    EXPECT_EQ(u16(8), 3);
    put(4, 123);
    CObject::patchRecord(data, 3, 0, listA, listB);  // other kinds: untouched
    EXPECT_EQ(u16(4), 123);
    // Kind 2 also rewrites byte 4, and its unknown key 123 becomes 0xFFFF.
    CObject::patchRecord(data, 2, 0, listA, listB);
    EXPECT_EQ(u16(4), 0xFFFF);
}

TEST_F(LayerSlotsTest, SealedLayersFillTheirGridsAndDropTheirPickUps) {
    // 19 layers over two grids; layer 4 lists a type-15 object and a type-20 one.
    Game::grids.s_layerGrids = om()->newObjectArray(mrc::kClass_Object, 2);
    for (int32_t g = 0; g < 2; ++g) {
        ObjectArray* grid = om()->newObjectArray(mrc::kClass_ShortArray, 3);
        Game::grids.s_layerGrids->elements()[g] = grid;
        for (int32_t c = 0; c < 3; ++c) grid->elements()[c] = om()->newShortArray(2);
    }
    Game::objects.s_layerObjects = om()->newObjectArray(mrc::kClass_CObject, 19);
    CObject::statics.s_layerMembers = om()->newObjectArray(mrc::kClass_ObjectArray, 19);
    CObject* machine = CObject::create(1, ObjectType::kScriptedCharacter, 0, 0, params(70));
    for (int32_t j = 0; j < 19; ++j) {
        // Every layer's parameter 20 holds its own index. Only layer 4 has parameter 19 set.
        Game::objects.s_layerObjects->elements()[j] = layer({{19, j == 4 ? 1 : 0}, {20, j}});
        CObject::statics.s_layerMembers->elements()[j] = om()->newObjectArray(mrc::kClass_CObject, 25);
        // The machine's parameters 50–68 hold 18 down to 0, one per layer.
        machine->setParam(50 + j, 18 - j);
    }
    auto* members = static_cast<ObjectArray*>(CObject::statics.s_layerMembers->elements()[4]);
    CObject* pickUp = CObject::create(30, ObjectType::kDoor, 90, 80, params(10));
    CObject* other = CObject::create(31, ObjectType::kSpikes, 90, 80, params(10));
    members->elements()[24] = pickUp;
    members->elements()[23] = other;
    Game::objects.s_type5Objects = list({CObject::create(40, ObjectType::kActor, 0, 0, params(20, {{14, 13}}))});

    // Sealing writes 1 into every grid cell and 99 into parameter 22 of every layer. It removes
    // layer 4's door member and moves its sprite to (0, 0), keeps the spikes member, and changes
    // the type-5 object's parameter 14 from 13 to 7.
    machine->sealLinkedLayers();
    for (int32_t g = 0; g < 2; ++g) {
        auto* grid = static_cast<ObjectArray*>(Game::grids.s_layerGrids->elements()[g]);
        for (int32_t c = 0; c < 3; ++c)
            for (int32_t r = 0; r < 2; ++r) EXPECT_EQ(static_cast<ShortArray*>(grid->elements()[c])->elements()[r], 1);
    }
    EXPECT_EQ(members->elements()[24], nullptr);
    EXPECT_EQ(pickUp->m_sprite->x, 0);
    EXPECT_EQ(pickUp->m_sprite->y, 0);
    EXPECT_EQ(members->elements()[23], other);
    for (int32_t j = 0; j < 19; ++j) EXPECT_EQ(at(Game::objects.s_layerObjects, j)->param(22), 99);
    EXPECT_EQ(at(Game::objects.s_type5Objects, 0)->param(14), 7);
}

TEST_F(LayerSlotsTest, SlotValuesLinkBothWays) {
    Game::objects.s_templates = list({CObject::create(70, ObjectType::kBoss, 0, 0, params(20)),
                                      CObject::create(71, ObjectType::kPartController, 0, 0, params(20))});
    CObject* o = CObject::create(1, ObjectType::kBoss, 0, 0, params(20));
    // setSlotValue(2, 1) stores 1 in the object's parameter 13 and 2 in parameter 11 of template
    // 1, so each side holds the other's number.
    o->setSlotValue(2, 1);
    EXPECT_EQ(o->param(13), 1);
    EXPECT_EQ(at(Game::objects.s_templates, 1)->param(11), 2);
}

}  // namespace
