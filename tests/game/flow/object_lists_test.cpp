/*
 * Exercises the game's object-list helpers through the shared world fixture: lookups of objects by
 * type, id and list code, the display-list sort, the collectible tallies and saved counters,
 * pools, sprite slots and emitter slot records. Each test writes the relevant statics directly,
 * calls a single helper or a short sequence of them, and checks the statics or return values
 * afterwards. Several tests depend on state the fixture sets up before each test, such as the
 * display list, the level pool sizes and the item sprite table. Faults that the helpers report go
 * to the log, which some tests capture with host::LogCapture to check what was said.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "game/flow/cell_grid_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject_statics.h"
#include "game/world/level_view_statics.h"
#include "host/core/log.h"
#include "host/core/log_sinks.h"
#include "runtime/core/data_faults.h"
#include "tests/game/world_fixture.h"

namespace {

using Ints = std::vector<int32_t>;

// Fixture adding small readers and writers over the statics that the tests below inspect.
class ObjectListsTest : public mrc::test::WorldTest {
protected:
    // Collects the sort keys of the first n entries; each of those entries must be a non-null
    // CObject.
    static Ints keysOf(ObjectArray* a, int32_t n) {
        Ints keys;
        for (int32_t i = 0; i < n; ++i) keys.push_back(static_cast<CObject*>(a->elements()[i])->m_sortKey);
        return keys;
    }
    // Writes one object per key into display-list slots 0 to size-1, each with its position as id;
    // slots past the keys keep whatever they held, and the key count must not exceed the list's
    // length.
    static void fillDisplayList(const Ints& keys) {
        ObjectArray* d = Game::flowStatics.s_displayList;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            CObject* o = object(static_cast<int32_t>(i), ObjectType::kAmbushSquad);
            o->m_sortKey = keys[i];
            d->elements()[i] = o;
        }
    }
    // Copies the whole saved-counter byte array into ints, so a stored 255 reads back as -1.
    static std::vector<int32_t> counters() {
        ByteArray* c = Game::stateStatics.savedCounters;
        return Ints(c->elements(), c->elements() + c->length);
    }
};

// Ids are matched regardless of type, and nulls are passed over: id 9 for kMeter skips the null at
// index 1 and finds the push block at index 2 of the attached list.
TEST_F(ObjectListsTest, FindsObjectsByTypeAndId) {
    GameObjectStatics& g = Game::objects;
    g.s_attachedObjects = list({object(4, ObjectType::kParallaxStrip), nullptr, object(9, ObjectType::kPushBlock),
                                object(9, ObjectType::kHook)});
    g.s_scriptObjects = list({object(9, ObjectType::kAmbushSquad), object(9, ObjectType::kExit)});
    g.s_templates = list({object(3, ObjectType::kBoss)});
    // A kPlayer lookup answers 0 for any id.
    EXPECT_EQ(Game::findObjectIndexById(ObjectType::kPlayer, 1234), 0);
    EXPECT_EQ(Game::findObjectIndexById(ObjectType::kMeter, 9), 2);
    // Index 0 of the attached list has id 4 even though it is a parallax strip, so it matches a
    // kHook lookup.
    EXPECT_EQ(Game::findObjectIndexById(ObjectType::kHook, 4), 0);
    EXPECT_EQ(Game::findObjectIndexById(ObjectType::kExit, 9), 0);  // the first object with the id, whatever its type
    EXPECT_EQ(Game::findObjectIndexById(ObjectType::kCirclingFlyer, 3), 0);
    EXPECT_EQ(Game::findObjectIndexById(ObjectType::kAnimatedPart, 3), -1);  // 85 has no list
    EXPECT_EQ(Game::findObjectIndexById(ObjectType::kSlotFlyer, 3), -1);
    EXPECT_EQ(Game::findObjectIndexById(ObjectType::kAmbushSquad, 9), -1);  // not among the listed types
    EXPECT_EQ(Game::findObjectIndexById(ObjectType::kActor, 9), -1);  // no list
    // The type has a list, but no entry there carries id 5.
    EXPECT_EQ(Game::findObjectIndexById(ObjectType::kParallaxStrip, 5), -1);

    // getEntryByType takes a list code and an index: code 0 returns the player whatever the index,
    // and code 9 reads the type-69 list, so index 1 gives id 2.
    g.s_player = object(0, ObjectType::kPlayer);
    g.s_type69Objects = list({object(1, ObjectType::kPickup), object(2, ObjectType::kPickup)});
    EXPECT_EQ(Game::getEntryByType(0, 7), g.s_player);
    EXPECT_EQ(Game::getEntryByType(9, 1)->m_id, 2);
    EXPECT_EQ(Game::getEntryByType(7, 2)->m_id, 9);
    // Nothing is set for code 4, so the lookup yields null.
    EXPECT_EQ(Game::getEntryByType(4, 0), nullptr);
    // One past its list (named by a script or a record of damaged data) is none, said once.
    {
        // Clears the record of faults already reported, so the message below is logged afresh in
        // this test.
        mrc::forgetDataFaults();
        host::LogCapture log;
        EXPECT_EQ(Game::getEntryByType(9, 1)->m_id, 2) << "the last in";
        EXPECT_TRUE(log.lines().empty());
        // Both one past the end and -1 give null and raise no exception, only a log line naming
        // the index and the list's length.
        for (int32_t i : {2, -1}) {
            EXPECT_EQ(Game::getEntryByType(9, i), nullptr);
            EXPECT_EQ(app()->getPendingException(), nullptr);
            EXPECT_TRUE(log.contains("Game::getEntryByType: object " + std::to_string(i) +
                                     " of list 9 is named, which holds 2: none"));
        }
    }
    using enum ObjectType;
    // Indexed by list code 0 to 10; codes 5 and 10 map to kNone.
    const ObjectType types[] = {kPlayer, kProp,      kDoor,   kActor,  kRangePoint, kNone,
                                kBoss,   kPushBlock, kSpikes, kPickup, kNone};
    for (int32_t code = 0; code <= 10; ++code) EXPECT_EQ(Game::listCodeToType(code), types[code]);

    // All three objects carry 4 in parameter 9; findType29ById counts only the kAmbushSquad ones,
    // from zero, so occurrence 1 skips the kExit entry and lands on index 2.
    g.s_scriptObjects = list({object(1, ObjectType::kAmbushSquad, {{9, 4}}), object(2, ObjectType::kExit, {{9, 4}}),
                              object(3, ObjectType::kAmbushSquad, {{9, 4}})});
    EXPECT_EQ(Game::findType29ById(4, 0), 0);
    EXPECT_EQ(Game::findType29ById(4, 1), 2);
    // Only two kAmbushSquad entries exist, so occurrence 3 is not found.
    EXPECT_EQ(Game::findType29ById(4, 3), -1);
    EXPECT_EQ(Game::findType29ById(5, 0), -1);
}

TEST_F(ObjectListsTest, FindIndexStopsAtTheFirstNonNegativeAnswer) {
    // Builds an array of two-int records holding a key and an answer.
    auto records = [](std::vector<Ints> rows) {
        ObjectArray* a = om()->newObjectArray(mrc::kClass_IntArray, static_cast<int32_t>(rows.size()));
        for (std::size_t i = 0; i < rows.size(); ++i) a->elements()[i] = params(2, {{0, rows[i][0]}, {1, rows[i][1]}});
        return a;
    };
    // Among records with key 5, a negative answer is passed over when a later one is non-negative.
    EXPECT_EQ(Game::findIndex(records({{5, -1}, {5, 7}}), 5), 7);
    EXPECT_EQ(Game::findIndex(records({{5, 3}, {5, 7}}), 5), 3);
    EXPECT_EQ(Game::findIndex(records({{4, 3}, {5, -2}}), 5), -2);  // the last negative answer
    // No record matches key 5, and a null array also gives -1.
    EXPECT_EQ(Game::findIndex(records({{4, 3}}), 5), -1);
    EXPECT_EQ(Game::findIndex(nullptr, 5), -1);
}

TEST_F(ObjectListsTest, SortsTheDisplayListByKey) {
    // The upper bound is inclusive: sorting 0 to 2 orders all three keys.
    fillDisplayList({30, 10, 20});
    Game::sortDisplayList(0, 2);
    EXPECT_EQ(keysOf(Game::flowStatics.s_displayList, 3), (Ints{10, 20, 30}));

    // Full lists of random keys with many repeats, and sub-ranges that leave the rest alone.
    std::mt19937 random(7);
    for (int32_t round = 0; round < 40; ++round) {
        // The length runs from 1 up to the whole display list.
        const int32_t n = 1 + static_cast<int32_t>(random() % Game::kDisplayListLength);
        Ints keys(static_cast<std::size_t>(n));
        // Odd rounds draw keys from -2 to 2 to force many equal and negative keys; even rounds
        // spread them widely.
        for (int32_t& k : keys) k = static_cast<int32_t>(random() % (round % 2 ? 5 : 100000)) - 2;
        fillDisplayList(keys);
        // Every third round starts the sort at a random lo, so the entries below it must come out
        // unchanged.
        const int32_t lo = round % 3 == 0 ? static_cast<int32_t>(random() % static_cast<uint32_t>(n)) : 0;
        Game::sortDisplayList(lo, n - 1);
        Ints expected = keys;
        // Only keys are compared, so the order among equal keys is not checked.
        std::sort(expected.begin() + lo, expected.end());
        EXPECT_EQ(keysOf(Game::flowStatics.s_displayList, n), expected) << "round " << round;
    }
}

TEST_F(ObjectListsTest, TalliesCountKindsAndCountersUpTo250) {
    GameStateStatics::StateStatics& g = Game::stateStatics;
    // Counter 2 is preset to check that the tally keeps values it does not count.
    g.savedCounters->elements()[2] = 17;
    // Kinds come from parameter 3 of the type-5 objects; the null entry must be skipped.
    ObjectArray* type5 =
        list({object(1, ObjectType::kActor, {{3, 4}}), object(2, ObjectType::kActor, {{3, 9}}),
              object(3, ObjectType::kActor, {{3, 4}}), nullptr, object(4, ObjectType::kActor, {{3, 0}})});
    ObjectArray* type69 = list({object(5, ObjectType::kPickup, {{0, 0}}), object(6, ObjectType::kPickup, {{0, 1}}),
                                object(7, ObjectType::kPickup, {{0, 1}}), object(8, ObjectType::kPickup, {{0, 2}})});
    Game::tallyLevelCollectibles(type5, type69);
    Ints counts(g.kindCounts->elements(), g.kindCounts->elements() + 15);
    // Kinds that are present start at 0 and absent ones read -1, which is 255 as a signed byte.
    Ints expectedCounts(15, -1);
    expectedCounts[0] = expectedCounts[4] = 0;
    EXPECT_EQ(counts, expectedCounts);
    EXPECT_EQ(g.kindIndex->elements()[4], 0);
    EXPECT_EQ(g.kindIndex->elements()[0], 4);
    EXPECT_EQ(g.kindIndex->elements()[1], -1);  // 0xFFFF
    EXPECT_EQ(counters(), (Ints{0, 2, 17, 0, 0, 0, 0, 1, 0, 2, 0}));

    // findNextPresentKind returns the first present kind at or after its argument: from 1 it
    // reaches 4, and from 5 or 15 there is none.
    EXPECT_EQ(Game::findNextPresentKind(0), 0);
    EXPECT_EQ(Game::findNextPresentKind(1), 4);
    EXPECT_EQ(Game::findNextPresentKind(5), -1);
    EXPECT_EQ(Game::findNextPresentKind(15), -1);
    CObject* collectible = object(9, ObjectType::kActor, {{3, 4}});
    Game::incKindCount(collectible);
    EXPECT_EQ(g.kindCounts->elements()[4], 1);
    // Kind 5 is absent, so its 255 marker must not be raised.
    Game::incKindCount(object(9, ObjectType::kActor, {{3, 5}}));  // absent kind (255): stays
    EXPECT_EQ(g.kindCounts->elements()[5], -1);
    // From 254 a present kind still rises, reaching 255.
    g.kindCounts->elements()[4] = static_cast<int8_t>(254);
    Game::incKindCount(collectible);
    EXPECT_EQ(g.kindCounts->elements()[4] & 0xFF, 255);

    struct Case {
        int32_t stored, read, after;
    };
    // A stored value from 250 to 254 reads as 250 and is not raised; a stored 255 reads as -1 and
    // becomes 0 after the increment.
    const Case cases[] = {{0, 0, 1}, {249, 249, 250}, {250, 250, 250}, {253, 250, 253}, {254, 250, 254},
                          {255, -1, 0}};  // 255 turns into 0
    for (const Case& c : cases) {
        g.savedCounters->elements()[3] = static_cast<int8_t>(c.stored);
        EXPECT_EQ(Game::lookupByte(3), c.read) << c.stored;
        // The increment returns the value read before it, the same value lookupByte gave.
        EXPECT_EQ(Game::incSavedCounter(3), c.read);
        EXPECT_EQ(g.savedCounters->elements()[3] & 0xFF, c.after) << c.stored;
    }
}

TEST_F(ObjectListsTest, PoolsSlotsSparksAndTheCellTable) {
    GameObjectStatics& g = Game::objects;
    // The fixture provides a pool of 17 objects and 13 slots, each slot holding a pool index or
    // -1.
    ASSERT_EQ(mrc::test::lengthOf(g.s_levelPool), 17);
    ASSERT_EQ(mrc::test::lengthOf(g.s_levelPoolSlots), 13);
    for (int32_t i = 0; i < 17; ++i) g.s_levelPool->elements()[i] = object(i, ObjectType::kActor);
    g.s_levelPoolSlots->elements()[2] = 5;
    g.s_levelPoolSlots->elements()[3] = -1;
    // Slot 2 names pool entry 5, so releasing it blanks that object's type and frees the slot.
    Game::releasePoolSlot(2);
    EXPECT_EQ(static_cast<CObject*>(g.s_levelPool->elements()[5])->m_type, ObjectType::kNone);
    EXPECT_EQ(g.s_levelPoolSlots->elements()[2], -1);
    // A slot already holding -1 changes nothing; pool entry 0 keeps its type.
    Game::releasePoolSlot(3);
    EXPECT_EQ(static_cast<CObject*>(g.s_levelPool->elements()[0])->m_type, ObjectType::kActor);
    for (int32_t i = 0; i < 13; ++i) g.s_levelPoolSlots->elements()[i] = i;  // every slot held
    // With every slot held, the reset blanks all 17 pooled objects and frees all 13 slots.
    Game::resetPooledObjects();
    for (int32_t i = 0; i < 17; ++i)
        EXPECT_EQ(static_cast<CObject*>(g.s_levelPool->elements()[i])->m_type, ObjectType::kNone);
    for (int32_t i = 0; i < 13; ++i) EXPECT_EQ(g.s_levelPoolSlots->elements()[i], -1);
    {
        // Without the pool and its slots (before start-up made them), a release finds nothing held.
        host::LogCapture log;
        // The arrays are kept aside so they can be put back once the release has run.
        ObjectArray* pool = g.s_levelPool;
        IntArray* slots = g.s_levelPoolSlots;
        g.s_levelPool = nullptr;
        g.s_levelPoolSlots = nullptr;
        Game::releasePoolSlot(10);
        EXPECT_FALSE(log.contains("NullPointer"));
        g.s_levelPool = pool;  // nothing allocated meanwhile: the other tests keep the pool
        g.s_levelPoolSlots = slots;
    }

    // Four spark entries with two in use; clearing sets every entry to -1 and the count to 0.
    g.s_sparkList = params(4, {{0, 3}, {2, 8}});
    g.s_sparkCount = 2;
    Game::clearSparks();
    EXPECT_EQ(Ints(g.s_sparkList->elements(), g.s_sparkList->elements() + 4), Ints(4, -1));
    EXPECT_EQ(g.s_sparkCount, 0);

    ObjectArray* grid = om()->newObjectArray(mrc::kClass_IntArray, 2);
    IntArray* row = params(3);
    grid->elements()[0] = row;
    g.s_speakers = grid;
    // Releasing nulls each row of the table and then the table itself.
    Game::releaseLevelGrid();
    EXPECT_EQ(g.s_speakers, nullptr);
    EXPECT_EQ(grid->elements()[0], nullptr);
    Game::releaseLevelGrid();  // no table: nothing

    g.s_routeLength = om()->newByteArray(4);
    g.s_routeLength->elements()[2] = 6;
    g.s_freeRoutes = 1;
    // Clearing route 2 zeroes its length and adds one to s_freeRoutes; index -1 changes neither,
    // so the count goes from 1 to 2.
    Game::clearByteAt(2);
    Game::clearByteAt(-1);
    EXPECT_EQ(g.s_routeLength->elements()[2], 0);
    EXPECT_EQ(g.s_freeRoutes, 2);
}

TEST_F(ObjectListsTest, ScriptCommandsUntilTheFirstWait) {
    LayoutStatics& g = Game::layouts;
    // Script 0: two commands (lengths 1 and 0), then a wait; script 1 starts at the wait.
    const std::vector<uint8_t> code = {10, 1, 0, 0, 20, 0, 170, 0};
    g.s_scriptBytes = bytes(code);
    // Script 0 starts at byte 0, and script 1 starts at byte 6.
    g.s_scriptOffsets = params(2, {{0, 0}, {1, 6}});
    g.s_scriptCommandCounts = om()->newByteArray(2);
    struct Case {
        int32_t script, count;
        bool expected;
    };
    // A stored count matching the commands before the wait passes and a larger one fails; for
    // script 1, which has none, 0 and -1 pass while 1 fails.
    for (const Case& c : {Case{0, 2, true}, Case{0, 3, false}, Case{1, 1, false}, Case{1, 0, true}, Case{1, -1, true}}) {
        g.s_scriptCommandCounts->elements()[c.script] = static_cast<int8_t>(c.count);
        EXPECT_EQ(Game::countLevelEntries(c.script), c.expected) << c.script << "/" << c.count;
    }
}

TEST_F(ObjectListsTest, SmallParameterOperations) {
    // Each type reads its key from its own parameter index; a type not in this table gives 0.
    const std::pair<ObjectType, int32_t> keyParams[] = {
        {ObjectType::kLinkedPart, 9},      {ObjectType::kMeter, 9},          {ObjectType::kHook, 9},
        {ObjectType::kSpikes, 9},          {ObjectType::kParallaxStrip, 10}, {ObjectType::kPushBlock, 12},
        {ObjectType::kDelayedTrigger, 12}, {ObjectType::kPressurePlate, 12}, {ObjectType::kDoor, 16},
        {ObjectType::kHitArea, 17},        {ObjectType::kLever, 13},         {ObjectType::kEffect, 8}};
    for (auto [type, index] : keyParams) EXPECT_EQ(Game::getTypeKeyParam(object(1, type, {{index, 77}})), 77) << type;
    EXPECT_EQ(Game::getTypeKeyParam(object(1, ObjectType::kActor, {{0, 77}})), 0);

    IntArray* p = params(50);
    // The value lands in a parameter chosen by the type: 11 for kPlayer, 46 for kActor and 33 for
    // kUnplacedHoldable.
    Game::setParamForType(p, 4, ObjectType::kPlayer);
    Game::setParamForType(p, 5, ObjectType::kActor);
    Game::setParamForType(p, 6, ObjectType::kUnplacedHoldable);
    Game::setParamForType(p, 7, ObjectType(41));
    EXPECT_EQ((Ints{p->elements()[11], p->elements()[46], p->elements()[33]}), (Ints{4, 5, 6}));
    // Parameters 16, 18 and 19 become -1, and 17 becomes 0.
    Game::clearParamLinks(p);
    EXPECT_EQ((Ints{p->elements()[16], p->elements()[18], p->elements()[19], p->elements()[17]}), (Ints{-1, -1, -1, 0}));

    // The object stands at x 10; positions compared here are in 14-bit fixed point.
    CObject* o = object(1, ObjectType::kSpikes, {{18, 0x12345678}}, 50, 10, 0);
    // Only the low 16 bits are replaced: 0x12345678 with low half 0xABCD becomes 0x1234ABCD.
    Game::setParam18Low(o, 0x7777ABCD);
    EXPECT_EQ(o->param(18), 0x1234ABCD);
    // Only the high half is ORed: 0x1234 | 0x4001 = 0x5235, while the 0xFFFF in the argument's low
    // half is ignored.
    Game::orParam18High(o, 0x4001FFFF);
    EXPECT_EQ(o->param(18), 0x5235ABCD);
    // A target left of the object (5 < 10) gives -1 << 14 in parameter 22.
    Game::setDirectionTowardsX(o, 5 << 14, 22, 23, 0);
    EXPECT_EQ(o->param(22), -1 << 14);
    // A target exactly at x 10 with the last argument 1 leaves the direction at -1 << 14.
    Game::setDirectionTowardsX(o, 10 << 14, 22, 23, 1);
    EXPECT_EQ(o->param(22), -1 << 14);
    // A target to the right (11 > 10) gives +1 << 14, and parameter 23 ends at 0.
    Game::setDirectionTowardsX(o, 11 << 14, 22, 23, 0);
    EXPECT_EQ(o->param(22), 1 << 14);
    EXPECT_EQ(o->param(23), 0);

    // Each listed type is tested on its own parameter: 8 for kDoor and kProp, 13 for
    // kDelayedTrigger and 11 for kPushBlock.
    EXPECT_TRUE(Game::isSpecialListedObject(object(1, ObjectType::kDoor, {{8, 1}})));
    EXPECT_FALSE(Game::isSpecialListedObject(object(1, ObjectType::kProp, {{8, 2}})));
    EXPECT_TRUE(Game::isSpecialListedObject(object(1, ObjectType::kDelayedTrigger, {{13, 1}})));
    EXPECT_TRUE(Game::isSpecialListedObject(object(1, ObjectType::kPushBlock, {{11, 1}})));
    EXPECT_FALSE(Game::isSpecialListedObject(object(1, ObjectType::kPushBlock, {{11, 0}})));
    // kActor is not a listed type, so a set parameter 8 does not count.
    EXPECT_FALSE(Game::isSpecialListedObject(object(1, ObjectType::kActor, {{8, 1}})));

    GameObjectStatics& g = Game::objects;
    g.s_selectedObject = object(1, ObjectType::kDoor, {{9, 3}});
    // While the flag is clear the object counts as free whatever its parameter 9 holds.
    EXPECT_TRUE(Game::isScriptObjectFree());
    g.s_selectedObjectFlag = true;
    // With the flag set, a parameter 9 of 3 makes the object not free, while 2 makes it free
    // again.
    EXPECT_FALSE(Game::isScriptObjectFree());
    g.s_selectedObject->setParam(9, 2);
    EXPECT_TRUE(Game::isScriptObjectFree());
}

TEST_F(ObjectListsTest, PlacesThePlayerBesideTheSelectedObject) {
    GameObjectStatics& g = Game::objects;
    g.s_player = object(0, ObjectType::kPlayer);
    struct Case {
        ObjectType type;
        int32_t side, x, y;
    };
    // The selected object at (100, 200): its cell centre (116, 216); n = 2.
    const Case cases[] = {{ObjectType::kProp, 0, 180, 184},      {ObjectType::kProp, 1, 180, 216},
                          {ObjectType::kDoor, 1, 180, 216 + 96}, {ObjectType::kProp, 2, 84, 280},
                          {ObjectType::kProp, 3, 116, 280},      {ObjectType::kDoor, 3, 116 + 128, 280},
                          {ObjectType::kProp, 9, 116, 216}};
    for (const Case& c : cases) {
        // A fresh object per case, so the type and side are the only things that vary.
        g.s_selectedObject = object(1, c.type, {{2, 4}, {3, 3}}, 50, 100, 200);
        Game::placePlayerBeside(c.side, 2);
        EXPECT_EQ(g.s_player->m_sprite->x, c.x << 14) << c.type << "/" << c.side;
        EXPECT_EQ(g.s_player->m_sprite->y, c.y << 14) << c.type << "/" << c.side;
    }
}

TEST_F(ObjectListsTest, SpriteSlotsGiveObjectsTheirSprites) {
    GameObjectStatics& g = Game::objects;
    Game::stateStatics.s_sprites = om()->newObjectArray(mrc::kClass_ASprite, 6);
    for (int32_t i = 0; i < 6; ++i) Game::stateStatics.s_sprites->elements()[i] = mrc::newObject<ASprite>();
    g.s_spriteSlots = om()->newByteArray(200);
    // A byte of -1 means the slot has no sprite.
    for (int32_t i = 0; i < 200; ++i) g.s_spriteSlots->elements()[i] = -1;
    // Group 6 index 3 sits at byte (6 - 4) * 30 + 3 = 63.
    g.s_spriteSlots->elements()[(6 - 4) * 30 + 3] = 2;
    g.s_spriteSlots->elements()[24 + 1] = 4;
    EXPECT_EQ(Game::getSpriteSlot(6, 3), 2);
    EXPECT_EQ(Game::getSpriteSlot(5, 3), -1);
    struct Case {
        int32_t group, index;
        int32_t sprite;  // -1: none given
    };
    for (const Case& c : {Case{6, 3, 2}, Case{8, 1, 4}, Case{26, 5, 5}, Case{5, 3, -1}}) {
        CObject* o = object(1, ObjectType::kAmbushSquad, {{0, c.group}, {1, c.index}});
        // The object's group and index come from parameters 0 and 1; where no sprite is found, its
        // sprite stays null.
        Game::applySpriteToObject(o);
        EXPECT_EQ(o->m_sprite->sprite, c.sprite < 0 ? nullptr : Game::stateStatics.s_sprites->elements()[c.sprite])
            << c.group;
    }
}

TEST_F(ObjectListsTest, LevelSpritesAreDroppedButTheSharedOnesKept) {
    GameObjectStatics& g = Game::objects;
    ObjectArray* sprites = om()->newObjectArray(mrc::kClass_ASprite, 20);
    Game::stateStatics.s_sprites = sprites;
    for (int32_t i = 0; i < 20; ++i) sprites->elements()[i] = mrc::newObject<ASprite>();
    Object* shared = sprites->elements()[10];
    // Slot 12 holds the same object as slot 10, so a kept sprite is reachable from two slots.
    sprites->elements()[12] = shared;  // another slot of the kept sprite
    g.s_spriteSlots = bytes({0xFF, 12, 3, 11, 0xFF, 18});
    CObject::statics.s_itemSprites->elements()[1] = sprites->elements()[3];

    // Without the flag, only the item sprite is cleared; level sprite 18 survives.
    Game::releaseLevelSprites(false);
    EXPECT_EQ(CObject::statics.s_itemSprites->elements()[1], nullptr);
    EXPECT_NE(sprites->elements()[18], nullptr);

    // With the flag, sprites 18, 19 and 3 are dropped while 10, 11, 12 and 0 are kept; slot byte 3
    // becomes -1 and the bytes 12 and 11 stay.
    Game::releaseLevelSprites(true);
    for (int32_t slot : {18, 19, 3}) EXPECT_EQ(sprites->elements()[slot], nullptr) << slot;
    for (int32_t slot : {10, 11, 12, 0}) EXPECT_NE(sprites->elements()[slot], nullptr) << slot;
    EXPECT_EQ((std::vector<int8_t>(g.s_spriteSlots->elements(), g.s_spriteSlots->elements() + 6)),
              (std::vector<int8_t>{-1, 12, -1, 11, -1, 18}));  // slot 18 was already dropped: its byte stays
}

TEST_F(ObjectListsTest, SharedSpritesDrawFromTheSourcesData) {
    ObjectArray* sprites = om()->newObjectArray(mrc::kClass_ASprite, 6);
    Game::stateStatics.s_sprites = sprites;
    for (int32_t i = 0; i < 6; ++i) sprites->elements()[i] = mrc::newObject<ASprite>();
    auto* source = static_cast<ASprite*>(sprites->elements()[1]);
    // The source has two palettes of three modules, and its current palette is 1.
    source->paletteCount = 2;
    source->moduleCount = 3;
    source->moduleX = om()->newShortArray(3);
    source->palettes = om()->newObjectArray(mrc::kClass_IntArray, 2);
    source->paletteCacheMode = params(2, {{0, 1}, {1, 1}});
    source->currentPalette = 1;
    // The data entry and the already-reported lack are expected to follow the tables onto every
    // target.
    source->setDataEntry("entry 0 of /pack06");
    source->lackSaid = 1;
    for (int32_t slot : {2, 4, 5}) static_cast<ASprite*>(sprites->elements()[slot])->setDataEntry("entry 1 of /pack06");
    Game::objects.s_spriteSlots = bytes({0xFF, 4, 5, 0xFF});

    // The call builds the source's image cache of one array per palette, each sized to the module
    // count, and switches both palettes to cache images. Targets share the source's arrays rather
    // than copies, and their palette resets to 0.
    Game::shareSpriteData(1, 1, 4, false);  // resources 1-3: slots 4 and 5
    ASSERT_NE(source->moduleImageCache, nullptr);
    EXPECT_EQ(source->moduleImageCache->length, 2);
    EXPECT_EQ(static_cast<ObjectArray*>(source->moduleImageCache->elements()[1])->length, 3);
    EXPECT_EQ((Ints{source->paletteCacheMode->elements()[0], source->paletteCacheMode->elements()[1]}),
              (Ints{ASprite::kCacheImages, ASprite::kCacheImages}));
    for (int32_t slot : {4, 5}) {
        auto* target = static_cast<ASprite*>(sprites->elements()[slot]);
        EXPECT_EQ(target->moduleX, source->moduleX);
        EXPECT_EQ(target->palettes, source->palettes);
        EXPECT_EQ(target->moduleImageCache, source->moduleImageCache);
        EXPECT_EQ(target->paletteCacheMode, source->paletteCacheMode);
        EXPECT_EQ(target->paletteCount, 2);
        EXPECT_EQ(target->currentPalette, 0);
        EXPECT_STREQ(target->dataEntry(), "entry 0 of /pack06") << "its faults name the entry its tables come from";
        EXPECT_EQ(target->lackSaid, 1) << "a lack of the tables already said";
    }
    // Slot 2 was outside this call's reach, so it keeps its own tables and entry.
    EXPECT_EQ(static_cast<ASprite*>(sprites->elements()[2])->moduleX, nullptr);
    EXPECT_STREQ(static_cast<ASprite*>(sprites->elements()[2])->dataEntry(), "entry 1 of /pack06");

    // With the flag set, the reach covers sprite 3, but sprite 0 stays untouched.
    Game::shareSpriteData(1, 2, 4, true);  // slots 2 and 3
    EXPECT_EQ(static_cast<ASprite*>(sprites->elements()[3])->moduleX, source->moduleX);
    EXPECT_EQ(static_cast<ASprite*>(sprites->elements()[0])->moduleX, nullptr);
    Game::shareSpriteData(-1, 0, 6, true);  // no source: nothing
    EXPECT_EQ(static_cast<ASprite*>(sprites->elements()[0])->moduleX, nullptr);
}

TEST_F(ObjectListsTest, EmitterSlotsAndTheirDrawKeys) {
    GameObjectStatics& g = Game::objects;
    g.s_slotRecords = om()->newObjectArray(mrc::kClass_IntArray, 2);
    // Each record holds base coordinates 100 and 50 at entries 11 and 12.
    for (int32_t i = 0; i < 2; ++i) g.s_slotRecords->elements()[i] = params(14, {{3, 1}, {4, 1}, {11, 100}, {12, 50}});
    g.s_emitterPool = list({object(1, ObjectType::kParticleEmitter, {{0, 0}}, 50, 10, 20),
                            object(2, ObjectType::kParticleEmitter, {{0, 1}}, 50, 30, 40)});
    // The owner of slot 0 links to it through parameter 7.
    CObject* owner18 = object(3, ObjectType::kEmitter, {{7, 0}, {5, 4}});
    g.s_slotOwners = list({owner18, object(4, ObjectType::kCirclingFlyer, {}, 50, 1, 2)});
    auto record = [&](int32_t slot) { return static_cast<IntArray*>(g.s_slotRecords->elements()[slot]); };

    // The key is y * 256 + x of the emitter: 20 * 256 + 10 = 5130.
    EXPECT_EQ(Game::slotDrawKey(static_cast<CObject*>(g.s_emitterPool->elements()[0])), 20 * 256 + 10);
    // Emitter 1 uses its owner's position (1, 2), which gives 2 * 256 + 1 = 513.
    EXPECT_EQ(Game::slotDrawKey(static_cast<CObject*>(g.s_emitterPool->elements()[1])), 2 * 256 + 1);  // owner's
    record(1)->elements()[5] = 12;
    // With entry 5 of the record set, the key is taken from the emitter's own position (30, 40)
    // with 123680 added.
    EXPECT_EQ(Game::slotDrawKey(static_cast<CObject*>(g.s_emitterPool->elements()[1])), 40 * 256 + 30 + 123680);

    // Entry 0 becomes base x plus the x offset, and the emitter's sprite y becomes base y plus the
    // y offset: 50 - (3 << 14).
    Game::setEntry(1, 5 << 14, -(3 << 14));
    EXPECT_EQ(record(1)->elements()[0], 100 + (5 << 14));
    EXPECT_EQ(static_cast<CObject*>(g.s_emitterPool->elements()[1])->m_sprite->y, 50 - (3 << 14));
    Game::setEntry(2, 1, 1);  // outside the records: nothing
    // Clearing zeroes entry 3, and setEntryValue writes entry 13.
    Game::clearEntry(0);
    Game::setEntryValue(0, 9);
    EXPECT_EQ(record(0)->elements()[3], 0);
    EXPECT_EQ(record(0)->elements()[13], 9);

    // Freeing zeroes entry 4 and undoes both links: the owner's parameter 7 becomes -1, its
    // owner-list entry is nulled, and the emitter's parameter 0 becomes -1.
    Game::freeSlotRecord(0);
    EXPECT_EQ(record(0)->elements()[4], 0);
    EXPECT_EQ(owner18->param(7), -1);  // its link to slot 0 dropped
    EXPECT_EQ(g.s_slotOwners->elements()[0], nullptr);
    EXPECT_EQ(static_cast<CObject*>(g.s_emitterPool->elements()[0])->param(0), -1);
}

TEST_F(ObjectListsTest, ClearingTheObjectListsZeroesTheCountsAndNullsOnlyOnRequest) {
    Game::FlowStatics& f = Game::flowStatics;
    // Gives the frame-object list an array of 20 entries so it can be filled and cleared like the
    // others.
    Game::flowStatics.s_frameObjects = om()->newObjectArray(mrc::kClass_CObject, 20);
    std::vector<ObjectArray*> lists = {f.s_displayList, f.s_hitListA,   f.s_type0List, Game::flowStatics.s_frameObjects,
                                       f.s_specialList, f.s_frameActiveObjects};
    // Sets the first and last entry of every list and a nonzero value in each of the seven counts.
    auto fill = [&] {
        for (ObjectArray* a : lists) {
            a->elements()[0] = object(1, ObjectType::kActor);
            a->elements()[a->length - 1] = object(2, ObjectType::kActor);
        }
        f.s_displayCount = 7;
        f.s_hitListACount = 3;
        f.s_type0Count = 1;
        f.s_specialCount = 2;
        f.s_frontType5Count = 3;
        f.s_type20Count = 4;
        Game::flowStatics.s_frameObjectCount = 5;
    };
    auto counts = [&] {
        return Ints{f.s_displayCount,    f.s_hitListACount, f.s_type0Count, f.s_specialCount,
                    f.s_frontType5Count, f.s_type20Count,   Game::flowStatics.s_frameObjectCount};
    };

    fill();
    // Without the request, all counts go to zero but the entries are kept.
    Game::clearObjectLists(false);
    EXPECT_EQ(counts(), Ints(7, 0));
    for (ObjectArray* a : lists) {
        EXPECT_NE(a->elements()[0], nullptr);
        EXPECT_NE(a->elements()[a->length - 1], nullptr);
    }

    fill();
    // With the request, every entry of every list is nulled as well.
    Game::clearObjectLists(true);
    EXPECT_EQ(counts(), Ints(7, 0));
    for (ObjectArray* a : lists)
        for (int32_t i = 0; i < a->length; ++i) EXPECT_EQ(a->elements()[i], nullptr) << a->length << " " << i;

    Game::flowStatics.s_frameObjects = nullptr;  // a missing list is skipped
    Game::clearObjectLists(true);
    EXPECT_EQ(f.s_displayList->elements()[0], nullptr);
}

TEST_F(ObjectListsTest, LayerSpritesTakeTheHeaderPalettesTheyHave) {
    ObjectArray* sprites = om()->newObjectArray(mrc::kClass_ASprite, 4);
    Game::stateStatics.s_sprites = sprites;
    for (int32_t i = 0; i < 4; ++i) sprites->elements()[i] = mrc::newObject<ASprite>();
    auto* layer0 = static_cast<ASprite*>(sprites->elements()[3]);
    auto* layer1 = static_cast<ASprite*>(sprites->elements()[1]);
    layer0->paletteCount = 3;
    layer1->paletteCount = 2;
    // Layer 0 draws with sprite 3 and layer 1 with sprite 1; only mapLayerCount layers are
    // handled.
    GameTiles::tileStatics.mapLayerSprite = bytes({3, 1});
    GameTiles::tileStatics.mapLayerCount = 1;
    // Across these headers only bytes 2 and 10 vary, and they give the palettes of layer 0 and
    // layer 1.
    Game::levelView.s_levelHeader = bytes({0, 0, 2, 0, 0, 0, 100, 100, 0, 0, 1});

    Game::applyLayerPalettes();  // one layer: layer 1's sprite is left alone
    EXPECT_EQ(layer0->currentPalette, 2);
    EXPECT_EQ(layer1->currentPalette, 0);

    GameTiles::tileStatics.mapLayerCount = 2;
    Game::applyLayerPalettes();
    EXPECT_EQ(layer0->currentPalette, 2);
    EXPECT_EQ(layer1->currentPalette, 1);

    // A value equal to a sprite's palette count is out of range, so the palette already set stays.
    Game::levelView.s_levelHeader = bytes({0, 0, 3, 0, 0, 0, 100, 100, 0, 0, 2});  // at the palette counts: kept
    Game::applyLayerPalettes();
    EXPECT_EQ(layer0->currentPalette, 2);
    EXPECT_EQ(layer1->currentPalette, 1);

    // Zeros reset both layers to palette 0, and sprites 0 and 2, which belong to no layer, stay at
    // 0.
    Game::levelView.s_levelHeader = bytes({0, 0, 0, 0, 0, 0, 100, 100, 0, 0, 0});
    Game::applyLayerPalettes();
    EXPECT_EQ(layer0->currentPalette, 0);
    EXPECT_EQ(layer1->currentPalette, 0);
    for (int32_t i : {0, 2}) EXPECT_EQ(static_cast<ASprite*>(sprites->elements()[i])->currentPalette, 0);
}

}  // namespace
