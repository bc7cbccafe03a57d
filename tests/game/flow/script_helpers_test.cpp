#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/game_timers.h"
#include "framework/sprite/sprite.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/menu_statics.h"
#include "game/flow/object_action_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/object_operation_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/level_setup_statics.h"
#include "game/world/level_data_statics.h"
#include "runtime/core/runtime_access.h"
#include "tests/game/cell_grid_fixture.h"
#include "tests/game/recorded_sound.h"
#include "tests/game/world_fixture.h"
#include "tools/formats/sprite_file.h"

namespace {

using namespace mrc;

std::vector<std::string> g_log;
void note(std::string what, int32_t v) {
    what.append(" ").append(std::to_string(v));
    g_log.push_back(what);
}

class ScriptHelpersTest : public test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        GameTimers::initTimers(0);
        GameTimers::updateGameTime();
        g_log.clear();
        Game::menuStatics.soundEffectsOn = 1;
        test::RecordedSound::install([](int32_t s) { note("sound", s); });
        test::CellGridTest::useLevel(test::CellGridTest::empty());
        Game::objects.s_type5Objects = list({object(9, ObjectType::kActor, {{CObject::PARAM_STATE, 7}})});
        Game::objects.s_player = object(1, ObjectType::kPlayer, {}, 50, 96, 96);
    }
    static std::vector<std::string> pendingCalls() { return test::g_pendingCalls; }
    // The area runs place the hidden actor (state 7) in the zone on an empty level and renew it
    // (event 9: state 8); hidden again for the next run.
    static bool placedAndRenewed() {
        auto* actor = static_cast<CObject*>(Game::objects.s_type5Objects->elements()[0]);
        const bool renewed = actor->param(CObject::PARAM_STATE) == 8;
        actor->setParam(CObject::PARAM_STATE, 7);
        return renewed;
    }
    // A level of 4 x 4 cells, unmarked.
    static void useFourByFourLevel() {
        Game::grids.s_levelGrid = om()->newObjectArray(kClass_ShortArray, 4);
        for (int32_t c = 0; c < 4; ++c) Game::grids.s_levelGrid->elements()[c] = om()->newShortArray(4);
    }
    // The cells of that level holding the mark, as column * 10 + row.
    static std::vector<int32_t> cellsMarked(int32_t mark = 0x0008) {
        std::vector<int32_t> cells;
        for (int32_t c = 0; c < 4; ++c)
            for (int32_t r = 0; r < 4; ++r)
                if (static_cast<ShortArray*>(Game::grids.s_levelGrid->elements()[c])->elements()[r] & mark)
                    cells.push_back(c * 10 + r);
        return cells;
    }
};

TEST_F(ScriptHelpersTest, TriggerZonesOpenTheirPopupAndRunWhenThePlayerIsInside) {
    Game::createRecordTable();
    const int32_t timer = Game::timerAlloc();
    // Zone at (60, 60) of 20 x 20; params: [1] player-triggered, [4] limit, [5] runs, [6] delay,
    // [12] 1 with [17] > 0, [19] < [4] and [22] < 0: a popup.
    IntArray* p = params(30, {{1, 1}, {2, 20}, {3, 20}, {4, 3}, {5, 5}, {6, 200}, {12, 1}, {17, 1}, {18, 0},
                              {19, 0}, {7, 10}, {21, timer}, {22, -1}, {23, 0}});
    CObject* o = object(7, ObjectType::kEnterLeaveTrigger, {{4, 3}, {18, 1}}, 50, 60, 60);
    Game::objects.s_scriptObjects = list({object(6, ObjectType::kEnterLeaveTrigger), o});
    Game::checkTriggerZone(p, 60, 60, o);
    auto* record = static_cast<IntArray*>(JArray::getRef(Game::layouts.s_popups, Game::layouts.s_currentPopup));
    EXPECT_EQ(JArray::getInt(record, 0), 2);  // current
    EXPECT_EQ(JArray::getInt(record, 1), 4);
    EXPECT_EQ(JArray::getInt(record, 2), 4);
    // The player at (96, 96) is on the zone's margin of 16 around (60..80): it runs once its
    // timer has run the delay.
    // Bound to the object: its index among the script objects, its done and total counts.
    EXPECT_EQ(JArray::getInt(record, 5), 1);
    EXPECT_EQ(JArray::getInt(record, 6), 1);
    EXPECT_EQ(JArray::getInt(record, 7), 3);
    EXPECT_EQ(o->param(22), Game::layouts.s_currentPopup);
    clock.advance(200);
    GameTimers::updateGameTime();
    g_log.clear();
    p->elements()[12] = 0;
    Game::checkTriggerZone(p, 60, 60, o);
    EXPECT_TRUE(g_log.empty());
    EXPECT_TRUE(placedAndRenewed());
    // One pixel further it is outside; a forced zone ([23] == 1) runs anyway.
    Game::objects.s_player->m_sprite->x = 97 << 14;
    clock.advance(200);
    GameTimers::updateGameTime();
    g_log.clear();
    Game::checkTriggerZone(p, 60, 60, o);
    EXPECT_TRUE(g_log.empty());
    EXPECT_FALSE(placedAndRenewed());
    p->elements()[23] = 1;
    Game::checkTriggerZone(p, 60, 60, o);
    EXPECT_TRUE(placedAndRenewed());
}

// A bound record shows its row with the object's own sprite: the sprite slot its sprite resource
// has in the level's slot table (a type-30 zone draws with its companion's), frame 29 for a count
// still to do and 85 for one done; a sprite not loaded leaves the record without icons. Nothing
// names a packed value of the object's kind for the newest done icon's animation: it stays -1,
// whatever the kind table holds.
TEST_F(ScriptHelpersTest, ABoundRecordTakesTheIconsOfTheObjectsSprite) {
    Game::tables.s_summaryIndex = shorts({0});
    Game::tables.s_summaryTable = om()->newShortArray(40);
    for (int32_t i = 0; i < 40; ++i) Game::tables.s_summaryTable->elements()[i] = 40;
    Game::objects.s_spriteSlots = om()->newByteArray(120);
    for (int32_t i = 0; i < 120; ++i) Game::objects.s_spriteSlots->elements()[i] = -1;
    Game::objects.s_spriteSlots->elements()[32] = 7;  // resource 30 + 2
    Game::objects.s_attachedObjects =
        list({object(40, ObjectType::kProp, {{1, 9}}), object(41, ObjectType::kProp, {{1, 2}})});
    const struct {
        ObjectType type;
        int32_t ownSprite, companion, icons;
    } cases[] = {
        {ObjectType::kEnterLeaveTrigger, 2, 0, 7},   // its own params[1]
        {ObjectType::kEnterLeaveTrigger, 5, 0, -1},  // resource 35: not loaded
        {ObjectType::kCheckpoint, 0, 1, 7},          // the companion's params[1]
        {ObjectType::kCheckpoint, 2, 0, -1},         // a companion whose sprite is not loaded
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.ownSprite << " " << c.companion);
        CObject* o = object(7, c.type, {{1, c.ownSprite}, {4, c.companion}, {18, 0}, {22, -1}}, 50, 60, 60);
        Game::objects.s_scriptObjects = list({o});
        Game::createRecordTable();
        ASSERT_EQ(Game::openPopup(), 0);
        Game::setPopupArg1(4);
        Game::setPopupArg2(4);
        Game::bindCurrentRecordToObject(7);
        auto* r = static_cast<IntArray*>(Game::layouts.s_popups->elements()[0])->elements();
        EXPECT_EQ(r[5], 0);
        EXPECT_EQ(r[10], c.icons);
        EXPECT_EQ(r[12], -1);
        EXPECT_EQ(r[13], 29);
        EXPECT_EQ(r[14], 85);
        EXPECT_EQ(o->param(22), 0);
    }
}

TEST_F(ScriptHelpersTest, CameraZonesHalfOpen) {
    ShortArray* areas = om()->newShortArray(12);
    const int16_t values[] = {0, 0, 10, 10, 7, 8, 200, 0, 50, 50, 1, 2};
    for (int32_t i = 0; i < 12; ++i) areas->elements()[i] = values[i];
    auto request = [] {
        ShortArray* a = Game::levelData.s_cameraArea;
        return isNull(a) ? std::vector<int32_t>{} : std::vector<int32_t>(a->elements(), a->elements() + a->length);
    };
    Game::levelData = LevelDataStatics{};
    Game::levelData.s_messages = areas;
    Game::applyCameraZoneAt(250, 10);  // the right edge is outside
    Game::applyCameraZoneAt(5, 10);    // the first zone's kind 7 asks for no pan
    EXPECT_TRUE(request().empty());
    EXPECT_EQ(Game::levelData.s_cameraAreaActive, 0);
    Game::applyCameraZoneAt(220, 49);
    EXPECT_EQ(request(), (std::vector<int32_t>{200, 0, 50, 50, 1, 2}));
    EXPECT_EQ(Game::levelData.s_cameraAreaActive, 1);
}

TEST_F(ScriptHelpersTest, ScriptParamsBySoundAndTimer) {
    Game::menuStatics.soundEffectsOn = 1;
    Game::objects.s_scriptObjects =
        list({object(1, ObjectType::kArea, {{7, 3}}), object(2, ObjectType::kTimerTrigger),
              object(3, ObjectType::kArea, {{7, 1}}), object(4, ObjectType::kEnterLeaveTrigger)});
    test::g_pendingCalls.clear();
    Game::scriptSetObjectParam(0, 9);
    Game::scriptSetObjectParam(1, 1);
    Game::scriptSetObjectParam(2, 6);
    Game::scriptSetObjectParam(3, 4);
    Game::scriptSetObjectParam(9, 4);  // no such object
    EXPECT_EQ(JArray::getInt(static_cast<CObject*>(Game::objects.s_scriptObjects->elements()[0])->m_params, 3), 9);
    CObject* timed = static_cast<CObject*>(Game::objects.s_scriptObjects->elements()[1]);
    EXPECT_EQ(timed->param(0), 1);
    EXPECT_TRUE(Game::isTimerSet(timed->param(7)));  // its timer restarted
    EXPECT_EQ(static_cast<CObject*>(Game::objects.s_scriptObjects->elements()[2])->param(3), 6);
    EXPECT_EQ(static_cast<CObject*>(Game::objects.s_scriptObjects->elements()[3])->param(0), 4);
    EXPECT_EQ(g_log, std::vector<std::string>{"sound 7"});
}

TEST_F(ScriptHelpersTest, PlacingABlockingObjectLiftsAndSetsItsMarks) {
    // The one-cell rail marks cell (0, 0).
    useFourByFourLevel();
    const auto marked = [] { return cellsMarked(); };
    CObject* rail = object(5, ObjectType::kDoor, {{2, 1}, {3, 1}, {22, 9}, {23, 9}}, 50, 0, 0);
    CObject* post = object(6, ObjectType::kDoor, {}, 50, 300, 40);
    Game::objects.s_type15Objects = list({rail, post});
    Game::selectTarget(rail, 0);
    test::g_pendingCalls.clear();
    Game::scriptPlaceObject(2, 0, 2, 3, 2, -1, 0, false);
    EXPECT_EQ(rail->m_sprite->x, 80 << 14);
    EXPECT_EQ(rail->m_sprite->y, 112 << 14);
    EXPECT_EQ(rail->param(22), -1);
    EXPECT_EQ(rail->param(23), -1);
    EXPECT_EQ(marked(), std::vector<int32_t>{23});  // the mark moved with it to cell (2, 3)
    // The actors near it are displaced; the one of the list is hidden (state 7) and stays.
    auto* hidden = static_cast<CObject*>(Game::objects.s_type5Objects->elements()[0]);
    EXPECT_EQ(hidden->m_sprite->x, 0);
    EXPECT_EQ(hidden->m_sprite->y, 0);
    EXPECT_TRUE(pendingCalls().empty());
    // Beside another object, attached to it.
    Game::scriptPlaceObject(2, 0, 0, 0, 2, 1, 0, true);
    EXPECT_EQ(rail->m_sprite->x, 299 << 14);
    EXPECT_EQ(rail->m_sprite->y, 40 << 14);
    EXPECT_EQ(rail->param(22), 1);
    EXPECT_EQ(rail->param(23), 2);
    // At a range point.
    ObjectArray* ranges = om()->newObjectArray(kClass_ShortArray, 1);
    ShortArray* point = om()->newShortArray(3);
    point->elements()[0] = 64;
    point->elements()[1] = 32;
    ranges->elements()[0] = point;
    Game::tables.s_rangeEntries = ranges;
    Game::scriptPlaceObject(2, 0, 0, 0, 4, 0, 1, false);
    EXPECT_EQ(rail->m_sprite->x, 64 << 14);
    EXPECT_EQ(rail->m_sprite->y, 32 << 14);
}

// Each type that blocks the cells under it takes its mark along when a script places it; the
// others leave the grid as it is. The lists by their codes: 1 the props, 2 the doors, 7 the linked
// parts (push blocks, hooks, handles), 8 the spikes.
TEST_F(ScriptHelpersTest, AScriptPlacesEachBlockingTypeWithItsMarkAndNoOtherMovesAMark) {
    const struct {
        int32_t list;
        ObjectType type;
        int32_t mark;
        bool blocks;
    } cases[] = {
        {2, ObjectType::kDoor, 0x0008, true},        {7, ObjectType::kPushBlock, 0x0400, true},
        {7, ObjectType::kHook, 0x1000, true},        {7, ObjectType::kLinkedPart, 0x0008, true},
        {7, ObjectType::kMeter, 0x0008, true},       {7, ObjectType::kParallaxStrip, 0x0008, true},
        {8, ObjectType::kSpikes, 0x0008, false},     {1, ObjectType::kProp, 0x0008, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " in list " << c.list);
        useFourByFourLevel();
        CObject* o = object(5, c.type, {{2, 1}, {3, 1}}, 50, 0, 0);
        ObjectArray* holding = list({o});
        Game::objects.s_type15Objects = Game::objects.s_attachedObjects = Game::objects.s_type20Objects =
            Game::objects.s_type1Objects = holding;
        Game::selectTarget(o, 0);
        ASSERT_EQ(cellsMarked(c.mark), std::vector<int32_t>{0});
        Game::scriptPlaceObject(c.list, 0, 2, 3, 2, -1, 0, false);
        EXPECT_EQ(o->m_sprite->x, 80 << 14);
        EXPECT_EQ(o->m_sprite->y, 112 << 14);
        EXPECT_EQ(cellsMarked(c.mark), std::vector<int32_t>{c.blocks ? 23 : 0});
    }
}

// Letting go of an entry clears the holder's entry and the low half of its ring state; its weight
// (params[13]) comes back to the entry's load at the next effects update, its animation untouched.
TEST_F(ScriptHelpersTest, LettingGoOfARingEntryClearsTheLowHalfAndGivesTheWeightBack) {
    Game::operations = ObjectOperationStatics{};
    Game::allocInteractionTables();
    Game::setInteractionEntry(1, 4, 9, 0, 0, 0);
    auto* loads = static_cast<ByteArray*>(Game::operations.s_interactionLoad->elements()[1]);
    loads->elements()[4] = 7;
    CObject* o = object(1, ObjectType::kActor, {{21, 4}, {18, 0x30005}, {13, 2}});
    o->m_sprite->setAnim(5);
    Game::resetObjectAnim(1, 4, o);
    EXPECT_EQ(o->param(21), -1);
    EXPECT_EQ(o->param(18), 0x30000);
    EXPECT_EQ(loads->elements()[4], 7);
    Game::updateEffects();
    EXPECT_EQ(loads->elements()[4], 5);
    EXPECT_EQ(o->m_sprite->anim, 5);
    EXPECT_EQ(Game::operations.s_timedModifierCount, 0);
}

// ---- module marks ----

// Animation a shows frames 2a and 2a + 1.
// Frame f shows module f; animation a runs frames 2a and 2a + 1.
formats::SpriteData twoFramesPerAnimation(int32_t count) {
    formats::SpriteData s;
    for (int32_t f = 0; f < 2 * count; ++f) {
        s.modules.push_back({formats::ModuleKind::Image, 1, 1, 0, 0, 0, {0}, {}});
        s.frames.push_back({{{f, 0, 0, 0}}, {}, {}});
    }
    for (int32_t a = 0; a < count; ++a) s.animations.push_back({{2 * a, 1, 0, 0, 0}, {2 * a + 1, 1, 0, 0, 0}});
    s.palettes = {{0xFF00FF00u}};
    return s;
}

std::vector<int32_t> marked(ObjectArray* used, int32_t entry) {
    auto* u = static_cast<BoolArray*>(used->elements()[entry]);
    std::vector<int32_t> modules;
    for (int32_t m = 0; m < u->length; ++m)
        if (u->elements()[m] != 0) modules.push_back(m);
    return modules;
}

// Sprite slot 35 (sprite id 5) loading the sprite; the used-module tables of its four parts, none
// marked.
ObjectArray* loadingSlot35(ASprite* sprite) {
    Game::stateStatics.s_sprites = mrc::newObjectArray(kClass_ObjectArray, 2);
    Game::stateStatics.s_sprites->elements()[1] = sprite;
    Game::objects.s_spriteSlots = mrc::newByteArray(60);
    Game::objects.s_spriteSlots->elements()[35] = 1;
    ObjectArray* used = mrc::newObjectArray(kClass_BoolArray, 4);
    for (int32_t i = 0; i < 4; ++i) used->elements()[i] = mrc::newBoolArray(16);
    return used;
}

TEST_F(ScriptHelpersTest, ModulesAreMarkedByTypeForTheLoadingSlotOnly) {
    ObjectArray* used = loadingSlot35(newSprite(twoFramesPerAnimation(8)));
    ObjectArray* objects = list({
        object(1, ObjectType(99), {{1, 5}}),                                    // its own slot, nothing to mark
        object(2, ObjectType::kCheckpoint, {{4, 0}, {6, 1}, {7, 3}}),           // slot of object 0: animations 1 and 3
        object(3, ObjectType::kLinkedPart, {{1, 5}, {9, 2}, {4, -1}, {5, 4}}),  // entry 2, animation 4
        object(4, ObjectType::kMeter, {{1, 5}, {9, 1}, {4, 7}}),                // entry 1, still frame 7
        object(5, ObjectType::kSpikes, {{0, 26}, {1, 5}, {9, 1}, {4, 3}}),      // type 20 of kind 26: nothing
        object(6, ObjectType::kArea, {{1, 6}, {2, 1}}),                         // another slot
        object(7, ObjectType::kLever, {{1, 5}, {13, 3}, {9, 0}, {10, 2}, {11, -1}, {12, 9}}),  // -1 and 9 missing
    });
    // A type-30 object's companion is in the linked list (here the same objects): object 0.
    Game::objects.s_attachedObjects = objects;
    Game::markObjectModules(used, objects, 35);
    EXPECT_EQ(marked(used, 0), (std::vector<int32_t>{2, 3, 6, 7}));
    EXPECT_EQ(marked(used, 1), (std::vector<int32_t>{7}));
    EXPECT_EQ(marked(used, 2), (std::vector<int32_t>{8, 9}));
    EXPECT_EQ(marked(used, 3), (std::vector<int32_t>{0, 1, 4, 5}));
}

// An object of a part the used table lacks (the sprite's entry gave fewer palettes) marks nothing
// and leaves no exception; the last part in is marked.
TEST_F(ScriptHelpersTest, AnObjectOfAPartTheTableLacksMarksNothing) {
    ObjectArray* used = loadingSlot35(newSprite(twoFramesPerAnimation(8)));
    ObjectArray* objects = list({
        object(1, ObjectType::kLinkedPart, {{1, 5}, {9, 4}, {4, -1}, {5, 4}}),  // entry 4 of 4: none
        object(2, ObjectType::kLinkedPart, {{1, 5}, {9, 3}, {4, -1}, {5, 4}}),  // entry 3: animation 4
    });
    Game::markObjectModules(used, objects, 35);
    EXPECT_EQ(app()->getPendingException(), nullptr);
    EXPECT_EQ(marked(used, 3), (std::vector<int32_t>{8, 9}));
    for (int32_t entry : {0, 1, 2}) EXPECT_EQ(marked(used, entry), std::vector<int32_t>{}) << entry;
}

// A gauge pickup's modules follow its type record (animation element 3 and the next, in the part
// of its palette, element 13), not the kind table of its attached part; one without a record
// marks nothing.
TEST_F(ScriptHelpersTest, AGaugePickupMarksTheModulesOfItsTypeRecord) {
    ObjectArray* used = loadingSlot35(newSprite(twoFramesPerAnimation(8)));
    // Kind 1 (the attached part's row): animation 5, palette 2.
    Game::tables.s_summaryIndex = om()->newShortArray(2);
    Game::tables.s_summaryTable = om()->newShortArray(80);
    Game::tables.s_summaryIndex->elements()[1] = 40;
    Game::tables.s_summaryTable->elements()[40 + 3] = 5;
    Game::tables.s_summaryTable->elements()[40 + 13] = 2;
    // Type record 1: animation 1, palette 3.
    ShortArray* record = om()->newShortArray(15);
    record->elements()[3] = 1;
    record->elements()[13] = 3;
    Game::levelSetup.s_typeRecords = om()->newObjectArray(kClass_ShortArray, 2);
    Game::levelSetup.s_typeRecords->elements()[1] = record;
    ObjectArray* objects = list({
        object(1, ObjectType::kGaugePickup, {{1, 5}, {2, 1}, {3, 1}}),
        object(2, ObjectType::kGaugePickup, {{1, 5}, {2, -1}, {3, 1}}),  // no record
    });
    Game::markObjectModules(used, objects, 35);
    EXPECT_EQ(marked(used, 3), (std::vector<int32_t>{2, 3, 4, 5}));
    for (int32_t entry : {0, 1, 2}) EXPECT_EQ(marked(used, entry), std::vector<int32_t>{}) << entry;
    EXPECT_EQ(app()->getPendingException(), nullptr);
}

}  // namespace
