/*
 * Runs the game's static initialiser the way start-up does and checks what it leaves behind. It
 * checks the event-action lists and menus against the expected shapes below, the input, touch,
 * state and text start values, and the lengths of its arrays. It checks the level pool of free
 * objects and that every stored reference survives a forced collection. The last test checks that
 * the game initialiser runs before QXLib's. A manual clock fixed at kStartTick makes the values
 * taken from the tick count predictable.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/game_base.h"
#include "framework/core/game_input.h"
#include "framework/core/qxlib.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/game_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/objects/cobject.h"
#include "framework/sprite/sprite_instance.h"
#include "host/core/clock.h"
#include "runtime/core/arrays.h"
#include "tests/framework/framework_fixture.h"
#include "tests/runtime/lang/constants_support.h"

namespace {

// The manual clock's tick count; the initialiser copies it into the pointer press time and the
// random seed.
constexpr uint32_t kStartTick = 1234567;

// The elements of an int[]; empty for anything else.
std::vector<int32_t> elementsOf(Object* o) {
    // A null or non-int[] object gives an empty vector, so a mismatch fails the comparison instead
    // of crashing.
    auto* a = static_cast<IntArray*>(o);
    if (isNull(a) || a->m_classId != mrc::kClass_IntArray) return {};
    return std::vector<int32_t>(a->elements(), a->elements() + a->length);
}

// The Game initialiser run as start-up runs it: after the framework's own, with the string
// constants loaded.
class GameStaticsTest : public mrc::test::FrameworkTest {
protected:
    // Every string constant from kConstantTextsFirst up to the last pack name gets a distinct
    // text. The text tables can then be matched by identity against getStringConstant.
    void SetUp() override {
        mrc::registerGameStatics();
        FrameworkTest::SetUp();
        std::map<int, std::string> texts;
        for (int n = GameStatics::kConstantTextsFirst; n < GameStatics::kPackNamesFirst + GameStatics::kPackNameCount;
             ++n)
            texts[n] = "constant " + std::to_string(n);
        mrc::test::installConstants(texts);
        GameStatics::clinit();
    }

    // Widens the signed bytes to int32_t for comparison; empty for a null or non-byte[] object.
    static std::vector<int32_t> bytes(Object* o) {
        auto* a = static_cast<ByteArray*>(o);
        if (isNull(a) || a->m_classId != mrc::kClass_ByteArray) return {};
        return std::vector<int32_t>(a->elements(), a->elements() + a->length);
    }
    // Null unless the object is an Object[], so the callers' null checks also catch a wrong class.
    static ObjectArray* objects(Object* o) {
        auto* a = static_cast<ObjectArray*>(o);
        return isNull(a) || a->m_classId != mrc::kClass_ObjectArray ? nullptr : a;
    }
    // Null for a null array or an index at or past the end, so lookups chained through at() fail
    // as comparisons rather than crashing.
    static Object* at(ObjectArray* a, int32_t i) { return a && i < a->length ? a->elements()[i] : nullptr; }

    // Built with the fixture, before SetUp runs the initialiser that reads the tick count.
    host::ManualClock clock{kStartTick};
};

using Ints = std::vector<int32_t>;

// Per list: the lengths of its actions in order (one digit each), its first and its last action.
struct ActionList {
    // One character per action, its digit being that action's int[] length; "6663" is three
    // actions of 6 ints and one of 3.
    std::string_view lengths;
    Ints first, last;
};
// Indexed by list number, one per list; expectEventActions relies on its size matching
// kEventActionLists.
const ActionList kActionLists[] = {
        {"6663", {3, 1, 0, 14, -1, 2}, {6, 1, 3}},  // 0
        {"33633", {0, 4, 3}, {6, 1, 3}},  // 1
        {"26", {8, 17}, {3, 1, 2, 20, -1, 2}},  // 2
        {"626666666623333366666666666666666662222223", {3, 21, 1, 3, -1, 2}, {6, 3, 1}},  // 3
        {"266222", {8, 10}, {18, 6}},  // 4
        {"666", {3, -1, -1, 15, -1, -1}, {5, -1, -1, 5, -1, -1}},  // 5
        {"23332222", {8, 5}, {18, 4}},  // 6
        {"3222222", {0, 8, 7}, {18, 5}},  // 7
        {"32222", {13, 20, -1}, {18, 4}},  // 8
        {"2222", {18, 1}, {18, 5}},  // 9
        {"6", {3, -1, -1, 18, -1, -1}, {3, -1, -1, 18, -1, -1}},  // 10
        {"666666666666666666666", {4, 1, 16, 0, 0, -1}, {4, 24, 8, 0, 0, -1}},  // 11
        {"6", {5, 24, 0, 5, 2, 0}, {5, 24, 0, 5, 2, 0}},  // 12
        {"6666", {5, 24, 1, 0, 1, 0}, {5, 24, 4, 3, 1, 0}},  // 13
        {"6666666666666666666", {5, 24, 5, 4, 1, 7}, {5, 25, 13, 23, 0, 15}},  // 14
        {"6666666666666", {5, 27, 0, 24, 1, 15}, {5, 27, 12, 36, 0, 15}},  // 15
        {"33", {0, 1, 0}, {0, 0, 1}},  // 16
        {"66", {3, -1, -1, 14, -1, -1}, {4, 0, -1, -1, -1, -1}},  // 17
        {"2662", {8, 5}, {18, 17}},  // 18
        {"66", {3, -1, -1, 12, -1, -1}, {3, -1, -1, 13, -1, -1}},  // 19
};

// Per menu: its length, title, message, first item and back action; every definition is
// {0, title, message, items ..., 2, back}.
struct MenuShape {
    // Values of the menu's int[] at positions 1, 2 and 3, and at its last position; -1 marks none.
    int32_t length, title, message, firstItem, back;
};
// Indexed by menu number; expectMenus relies on there being kMenuCount entries.
const MenuShape kMenus[] = {
        {9, -1, -1, 2, -1},  // 0
        {12, -1, -1, 7, -1},  // 1
        {7, 6, 12, 10, -1},  // 2
        {7, 6, 12, 10, -1},  // 3
        {7, 8, 12, 10, -1},  // 4
        {7, -1, 13, 10, -1},  // 5
        {7, 16, 12, 10, -1},  // 6
        {9, 3, -1, 77, 0},  // 7
        {7, 25, -1, 26, -1},  // 8
        {19, 28, -1, 29, 0},  // 9
        {10, -1, -1, 48, 0},  // 10
        {7, 42, 44, 10, -1},  // 11
        {7, 42, 45, 10, -1},  // 12
        {12, 63, -1, 64, 0},  // 13
        {7, 2, 86, 10, -1},  // 14
        {8, 3, -1, 77, 0},  // 15
        {7, -1, -1, 96, 0},  // 16
};

// Each list must be a non-null Object[] whose actions are int[]s of the expected lengths, in
// order. Only its first and last actions are compared in full.
void expectEventActions(ObjectArray* table) {
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->length, GameStatics::kEventActionLists);
    for (int32_t i = 0; i < table->length; ++i) {
        SCOPED_TRACE("list " + std::to_string(i));
        const ActionList& want = kActionLists[i];
        auto* list = static_cast<ObjectArray*>(table->elements()[i]);
        ASSERT_FALSE(isNull(list));
        ASSERT_EQ(list->m_classId, mrc::kClass_ObjectArray);
        ASSERT_EQ(list->length, static_cast<int32_t>(want.lengths.size()));
        for (int32_t k = 0; k < list->length; ++k) {
            auto* action = static_cast<IntArray*>(list->elements()[k]);
            ASSERT_FALSE(isNull(action));
            // Subtracting '0' turns the length digit into its number.
            EXPECT_EQ(action->length, want.lengths[static_cast<std::size_t>(k)] - '0') << "action " << k;
        }
        EXPECT_EQ(elementsOf(list->elements()[0]), want.first);
        EXPECT_EQ(elementsOf(list->elements()[list->length - 1]), want.last);
    }
}

// Each menu must be an int[] of the expected length, starting with 0 and ending with 2 followed by
// the back action.
void expectMenus(ObjectArray* table) {
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->length, GameStatics::kMenuCount);
    for (int32_t i = 0; i < table->length; ++i) {
        SCOPED_TRACE("menu " + std::to_string(i));
        const MenuShape& want = kMenus[i];
        auto* menu = static_cast<IntArray*>(table->elements()[i]);
        ASSERT_FALSE(isNull(menu));
        ASSERT_EQ(menu->length, want.length);
        const int32_t* m = menu->elements();
        EXPECT_EQ(m[0], 0);
        EXPECT_EQ(m[1], want.title);
        EXPECT_EQ(m[2], want.message);
        EXPECT_EQ(m[3], want.firstItem);
        EXPECT_EQ(m[want.length - 2], 2);
        EXPECT_EQ(m[want.length - 1], want.back);
    }
}

// Spot checks of actions in the middle of lists, which expectEventActions does not compare.
TEST_F(GameStaticsTest, EventActionListsHoldTheirActionsInOrder) {
    ObjectArray* table = GameOverlay::overlayStatics.eventActions;
    expectEventActions(table);
    auto action = [&](int32_t list, int32_t k) { return elementsOf(at(objects(at(table, list)), k)); };
    EXPECT_EQ(action(3, 19), (Ints{3, 3, 0, 15, 0, 2}));
    EXPECT_EQ(action(3, 16), (Ints{2, 2, 1, 0, 1, 2}));
    EXPECT_EQ(action(11, 16), (Ints{4, 13, 25, 0, 0, -1}));
    EXPECT_EQ(action(14, 5), (Ints{5, 25, 0, 10, 0, 15}));
    EXPECT_EQ(action(6, 3), (Ints{13, 20, -1}));
}

// Menu 1 holds 0, two -1s, its items from 7 to 6, then 2 and -1, which makes 12 ints. The five
// per-menu arrays each hold one value per menu, 17 entries. The in-game menu list names menus 1,
// 3, 4, 10, 12 and 15.
TEST_F(GameStaticsTest, MenuTableAndItsPerMenuTables) {
    const GameStatics::FlowStatics& s = GameStatics::flowStatics;
    expectMenus(s.s_menuTable);
    EXPECT_EQ(elementsOf(at(s.s_menuTable, 1)), (Ints{0, -1, -1, 7, 46, 79, 3, 4, 8, 6, 2, -1}));
    EXPECT_EQ(elementsOf(at(s.s_menuTable, 9)),
              (Ints{0, 28, -1, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 2, 0}));
    EXPECT_EQ(elementsOf(at(s.s_menuTable, 13)), (Ints{0, 63, -1, 64, 66, 68, 69, 70, 71, 73, 2, 0}));
    EXPECT_EQ(elementsOf(s.s_menuLayouts), (Ints{0, 1, 2, 3, 3, 14, 2, 4, 8, 5, 10, 3, 3, 12, 2, 18, 19}));
    EXPECT_EQ(elementsOf(s.s_menuFirstElement), (Ints{9, 0, 4, 3, 3, 2, 4, 3, 2, 2, 8, 3, 3, 1, 4, 2, 3}));
    EXPECT_EQ(elementsOf(s.s_menuTitleElement), (Ints{-1, -1, 2, 1, 1, -1, 2, 2, 1, 1, -1, 1, 1, -1, 2, 1, 2}));
    EXPECT_EQ(elementsOf(s.s_menuMessageElement), (Ints{-1, -1, 3, 2, 2, 1, 3, -1, 1, 1, -1, 2, 2, -1, 3, -1, -1}));
    EXPECT_EQ(elementsOf(s.s_inGameMenus), (Ints{1, 3, 4, 10, 12, 15}));
}

// The pointer press time starts at the clock's tick at initialisation. The touch grid is three
// rows of the key codes '1' to '9'.
TEST_F(GameStaticsTest, InputAndTouchStartValues) {
    const GameInput::Statics& in = GameInput::inputStatics;
    const GameStatics::FlowStatics& s = GameStatics::flowStatics;
    EXPECT_EQ(elementsOf(s.propertyDigits), (Ints{0, 0, 0}));
    EXPECT_TRUE(in.keyReleasedFlag);
    EXPECT_EQ(elementsOf(in.keyQueue), (Ints{0, 0, 0, 0, 0}));
    EXPECT_EQ(in.keyQueueCount, 0);
    EXPECT_FALSE(in.keyQueueEnabled);
    EXPECT_EQ(in.currentKeyCode, -1000);
    EXPECT_EQ(in.s_lastKeyCode, -256);
    EXPECT_EQ(in.pointerDownTime, kStartTick);
    EXPECT_FALSE(in.pointerDown);
    EXPECT_EQ(in.softKeyBarHeight, 60);
    EXPECT_EQ(in.touchGridTop, 268);
    EXPECT_EQ(in.touchCellWidth, 70);
    EXPECT_EQ(in.touchCellHeight, 70);
    ObjectArray* grid = objects(in.touchGridCodes);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->length, 3);
    EXPECT_EQ(elementsOf(at(grid, 0)), (Ints{'1', '2', '3'}));
    EXPECT_EQ(elementsOf(at(grid, 1)), (Ints{'4', '5', '6'}));
    EXPECT_EQ(elementsOf(at(grid, 2)), (Ints{'7', '8', '9'}));
    EXPECT_EQ((Ints{s.s_softZoneWidth, s.s_touchHalfSize, s.s_padButtonWidth, s.s_padButtonHeight, s.s_padWidth, s.s_padHeight}),
              (Ints{250, 70, 100, 100, 210, 212}));
}

// The timer table holds 230 entries. The random seed is the start tick cast to int32_t. The angle
// table is still null after the initialiser.
TEST_F(GameStaticsTest, StateMovementAndServiceValues) {
    const GameStatics::FlowStatics& s = GameStatics::flowStatics;
    const GameOverlay::OverlayStatics& o = GameOverlay::overlayStatics;
    EXPECT_FALSE(s.pendingResume);
    ASSERT_FALSE(isNull(o.stateHistory));
    EXPECT_EQ(o.stateHistory->length, 10);
    EXPECT_EQ(o.stateHistoryIndex, 0);
    EXPECT_EQ(bytes(o.menuHistory), Ints(10, 0));
    EXPECT_EQ(o.menuHistoryIndex, 0);
    EXPECT_EQ(o.pendingMenuSelection, -1);
    EXPECT_EQ(elementsOf(s.s_itemMasks), (Ints{0x10000, 128, 512, 8192, 32768}));
    EXPECT_EQ(s.stateValues[0], 2);
    EXPECT_EQ(s.stateValues[1], -1);
    EXPECT_EQ(elementsOf(o.boxRects), Ints(8, 0));
    EXPECT_EQ(elementsOf(s.directionCodes), (Ints{258, 16388, 1032, 4112, 2080}));
    EXPECT_EQ(s.farDistance, 0x140000);
    EXPECT_EQ(s.nearDistance, 819200);
    EXPECT_EQ(s.moveDuration, 3000);
    EXPECT_EQ((Ints{s.s_loadPack, s.s_loadPackEntry, s.s_promoEntryState}), (Ints{-1, -1, -1}));
    EXPECT_EQ(bytes(GameText::textStatics.digitChars),
              (Ints{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'}));
    EXPECT_EQ(GameText::textStatics.textCachedPack, -1);
    Long64Array* timers = GameTimers::timerStatics.timerTable;
    ASSERT_FALSE(isNull(timers));
    EXPECT_EQ(timers->length, 230);
    EXPECT_EQ(GameMath::mathStatics.s_randomSeed, static_cast<int32_t>(kStartTick));
    EXPECT_EQ(GameMath::mathStatics.angleTable, nullptr);
}

// Every new array of the initialiser, its class and length (the ones listed above aside).
TEST_F(GameStaticsTest, ArraysHaveTheirLengths) {
    const GameStatics::FlowStatics& s = GameStatics::flowStatics;
    struct Case {
        const char* name;
        JArray* array;
        uint16_t classId;
        int32_t length;
    };
    const Case cases[] = {
        {"stateRect", s.stateRect, mrc::kClass_IntArray, 4},
        {"s_layoutSelection", s.s_layoutSelection, mrc::kClass_IntArray, 21},
        {"s_settings", s.s_settings, mrc::kClass_ByteArray, 7},
        {"s_bestCompletion", s.s_bestCompletion, mrc::kClass_ByteArray, 20},
        {"s_displayList", s.s_displayList, mrc::kClass_ObjectArray, 110},
        {"s_hitListA", s.s_hitListA, mrc::kClass_ObjectArray, 40},
        {"s_type0List", s.s_type0List, mrc::kClass_ObjectArray, 15},
        {"s_frameObjects", s.s_frameObjects, mrc::kClass_ObjectArray, 20},
        {"s_specialList", s.s_specialList, mrc::kClass_ObjectArray, 20},
        {"s_frameActiveObjects", s.s_frameActiveObjects, mrc::kClass_ObjectArray, 60},
        {"s_levelProgress", s.s_levelProgress, mrc::kClass_ByteArray, 1280},
        {"s_doneObjectBits", s.s_doneObjectBits, mrc::kClass_ByteArray, 10},
        {"s_type29Values", s.s_type29Values, mrc::kClass_ByteArray, 40},
        {"edgeSegment", GameMath::mathStatics.edgeSegment, mrc::kClass_IntArray, 4},
        {"textPackData", GameText::textStatics.textPackData, mrc::kClass_ObjectArray, 30},
        {"textPackOffsets", GameText::textStatics.textPackOffsets, mrc::kClass_ObjectArray, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(isNull(c.array));
        EXPECT_EQ(c.array->m_classId, c.classId);
        EXPECT_EQ(c.array->length, c.length);
    }
}

// The constant texts are the 7 constants from 503, and the pack names the 28 that follow from 510,
// so the last is 537. Each entry must be the very String object the constant table holds.
TEST_F(GameStaticsTest, TextTablesHoldConsecutiveStringConstants) {
    struct Case {
        ObjectArray* table;
        int32_t first, count;
    };
    const GameStatics::FlowStatics& s = GameStatics::flowStatics;
    for (const Case& c : {Case{s.constantTexts, 503, 7}, Case{s.s_packNames, 510, 28}}) {
        SCOPED_TRACE(c.first);
        ASSERT_NE(objects(c.table), nullptr);
        ASSERT_EQ(c.table->length, c.count);
        for (int32_t i = 0; i < c.count; ++i) {
            String* text = statics()->getStringConstant(c.first + i);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(c.table->elements()[i], text) << i;
        }
    }
}

// The level pool is made whole at start-up: seventeen free objects, each with its own 31
// parameters and a sprite instance, and thirteen slots that hold none of them.
TEST_F(GameStaticsTest, TheLevelPoolStartsWithSeventeenFreeObjectsAndNoSlotTaken) {
    // Each pool object has its own 31-entry parameter array, checked against its neighbour, with
    // parameter 15 at -1 and parameter 16 at 1.
    const GameObjectStatics& g = Game::objects;
    ASSERT_NE(objects(g.s_levelPool), nullptr);
    ASSERT_EQ(g.s_levelPool->length, 17);
    for (int32_t i = 0; i < 17; ++i) {
        SCOPED_TRACE(i);
        auto* o = static_cast<CObject*>(at(g.s_levelPool, i));
        ASSERT_FALSE(isNull(o));
        EXPECT_EQ(o->m_type, ObjectType::kNone);
        ASSERT_FALSE(isNull(o->m_params));
        EXPECT_EQ(o->m_params->length, 31);
        EXPECT_EQ(o->param(15), -1);
        EXPECT_EQ(o->param(16), 1);
        EXPECT_FALSE(isNull(o->m_sprite));
        if (i > 0) {
            EXPECT_NE(o->m_params, static_cast<CObject*>(at(g.s_levelPool, i - 1))->m_params);
        }
    }
    EXPECT_EQ(elementsOf(g.s_levelPoolSlots), Ints(13, -1));
}

// Every reference the initialiser stores is a collector root: a full collection keeps the tables
// whole, and no word of the game's blocks points at an object without being a root.
TEST_F(GameStaticsTest, TablesSurviveAFullCollection) {
    // Zero means checkRoots reports no problem with the roots. Two forced collections then run
    // before the tables are checked again.
    EXPECT_EQ(statics()->checkRoots(), 0);
    om()->gc(mrc::kGcForced);
    om()->gc(mrc::kGcForced);
    expectEventActions(GameOverlay::overlayStatics.eventActions);
    expectMenus(GameStatics::flowStatics.s_menuTable);
    const GameStatics::FlowStatics& s = GameStatics::flowStatics;
    EXPECT_EQ(elementsOf(s.s_inGameMenus), (Ints{1, 3, 4, 10, 12, 15}));
    EXPECT_EQ(elementsOf(s.directionCodes), (Ints{258, 16388, 1032, 4112, 2080}));
    EXPECT_EQ(elementsOf(at(objects(GameInput::inputStatics.touchGridCodes), 2)), (Ints{'7', '8', '9'}));
    EXPECT_EQ(objects(s.s_packNames)->elements()[27], statics()->getStringConstant(537));
    EXPECT_EQ(objects(s.s_frameActiveObjects)->length, 60);
    EXPECT_FALSE(isNull(GameTimers::timerStatics.timerTable));
}

// Start-up runs every initialiser in its fixed order: the game's runs before QXLib's, so inside it
// the frame budget still reads 0, and QXLib's own values follow.
TEST_F(GameStaticsTest, StartUpRunsTheGameInitialiserBeforeQXLibs) {
    // Static, because the capture-free lambda given as the initialiser can only reach state with
    // static storage.
    static int32_t budgetSeenByGame;
    budgetSeenByGame = -1;
    QXLib::canvasStatics.frameBudget = 0;
    auto recordingGameInit = [] {
        budgetSeenByGame = QXLib::canvasStatics.frameBudget;
        GameStatics::clinit();
    };
    // The recording initialiser replaces the game's for one full start-up run, and the previous
    // one is put back right after.
    auto previous = mrc::StaticClass::setInitialiser(mrc::StaticInit::Game, recordingGameInit);
    statics()->runStaticInitialisers();
    mrc::StaticClass::setInitialiser(mrc::StaticInit::Game, previous);

    EXPECT_EQ(budgetSeenByGame, 0);
    // QXLib's initialiser, run after the game's, sets the frame budget to 1000 / TARGET_FPS
    // milliseconds.
    EXPECT_EQ(QXLib::canvasStatics.frameBudget, 1000 / QXLibConfig::statics.TARGET_FPS);
    EXPECT_EQ(QXLib::keyStatics.heldKeyCode, QXLib::kNoHeldKey);
    EXPECT_EQ(GameInput::inputStatics.pointerDownTime, kStartTick);
    expectMenus(GameStatics::flowStatics.s_menuTable);
}

}  // namespace
