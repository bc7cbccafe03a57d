// Touch on the menus, on the sample data's own layouts: a tap on an item selects it and its
// release confirms it, where the menu's painter drew the item; between items, on a border pixel,
// outside or on a hidden item nothing happens; menu 10's rows select only unlocked entries and its
// option rows open their column or confirm.
#include <gtest/gtest.h>

#include "framework/sprite/sprite_instance.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/game_statics.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/menu_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "runtime/core/arrays.h"
#include "tests/game/archive_game_fixture.h"
#include "tests/game/flow/menu_keys.h"
#include "tools/sample_data/sample_data.h"

namespace {

using namespace mrc;

constexpr int32_t kFireKey = -5;
constexpr int32_t kNoKeyEmitted = GameInput::kNoLastKeyCode;
constexpr int32_t kNoTouch = GameInput::kNoPointerPosition;

struct ItemBox {
    int32_t x, y, w, h;
    int32_t centreX() const { return x + w / 2; }
    int32_t centreY() const { return y + h / 2; }
};

class MenuTouchTest : public test::ArchiveGameTest {
protected:
    MenuTouchTest() : ArchiveGameTest("veltrano-menu-touch") {}

    void saveData() override {
        ASSERT_TRUE(sample_data::buildArchive().save(m_root / "data" / formats::kArchiveFileName));
    }
    void SetUp() override {
        ArchiveGameTest::SetUp();
        root(screen);
        Game::initStateTables();
        // What start-up loads for the menus: the texts, the fonts and the layouts.
        st.s_loadScript = script({{0, 4, 3}, {0, 2, 2}, {0, 0, 1}, {2, 2, 1, 0, 0, 10}, {1, 2, 0}, {18, 12}});
        st.s_loadIndex = 0;
        for (int i = 0; i < 100 && (Game::loadStep() & Game::kLoadFinished) == 0; ++i) {
        }
        Game::tables.s_hasSavedGame = 0;
        ASpriteInstance::statics.logicStepsThisFrame = 1;
        screen = javax_microedition_lcdui_Image::createBlankImage(800, 480);
    }
    void TearDown() override {
        CObject::statics.s_countedItems = nullptr;
        Game::objects.s_playerFlags = 0;
        ArchiveGameTest::TearDown();
    }

    // The menu opened, taking input, and painted once, so that its items stand where they are drawn.
    void openAndPaint(int32_t menu) {
        test::openMenu(game, menu);
        paint();
    }
    void paint() {
        st.s_redraw = 1;
        Game::paintMenu(screen->getGraphics(), true);
    }
    static int32_t layoutOf(int32_t menu) { return JArray::getInt(Game::flowStatics.s_menuLayouts, menu); }
    static int32_t firstElementOf(int32_t menu) { return JArray::getInt(Game::flowStatics.s_menuFirstElement, menu); }
    static ItemBox box(int32_t layout, int32_t element) {
        return {Game::getTableEntry1(layout, element), Game::getTableEntry2(layout, element),
                Game::getTableEntry3(layout, element), Game::getLayoutElementHeight(layout, element)};
    }
    // The box the painter drew place k of the open menu's items in.
    static ItemBox placeBox(int32_t menu, int32_t k) { return box(layoutOf(menu), firstElementOf(menu) + k); }
    static int32_t cursorItem() { return Game::layouts.s_menuCursor - 3; }

    // One frame's touch: a press (none: -1000) and, when given, the release seen in the same frame.
    void touch(int32_t pressX, int32_t pressY, bool released, int32_t releaseX = kNoTouch, int32_t releaseY = kNoTouch) {
        in.pointerPressX = pressX;
        in.pointerPressY = pressY;
        in.pointerDown = !released && pressX != kNoTouch;
        in.pointerReleased = released;
        in.pointerReleaseX = releaseX;
        in.pointerReleaseY = releaseY;
        in.s_lastKeyCode = kNoKeyEmitted;
        in.keyLockFrames = 0;
        game->handlePointer();
    }
    void tap(int32_t x, int32_t y) { touch(x, y, true, x, y); }

    javax_microedition_lcdui_Image* screen = nullptr;
};

// In every list menu a tap on the place where the painter drew an item selects that item (the
// k-th item shown, hidden ones taking no place) and emits fire, which confirms it.
TEST_F(MenuTouchTest, ATapOnAnItemWhereItIsDrawnSelectsAndConfirmsIt) {
    Game::flowStatics.s_promoEntryState = 2;  // the promotion menu shows both its entries
    st.promoSecondEntry = 1;
    for (int32_t menu : {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16}) {
        SCOPED_TRACE(menu);
        state(menu == 1 || menu == 15 ? Game::kStateGameplay : Game::kStateMenu, 0);
        openAndPaint(menu);
        auto* row = static_cast<IntArray*>(JArray::getRef(Game::flowStatics.s_menuTable, menu));
        std::vector<int32_t> shown;  // the items drawn, in order
        for (int32_t i = 3; i < row->length - 2; ++i)
            if (row->elements()[i] >= 0) shown.push_back(i - 3);
        const int32_t places = std::min<int32_t>(int32_t(shown.size()), Game::getEntryValue(layoutOf(menu)));
        ASSERT_GT(places, 0);
        // From the last place to the first, so that each tap moves the cursor.
        for (int32_t k = places - 1; k >= 0; --k) {
            const int32_t item = row->elements()[3 + shown[std::size_t(k)]];
            const ItemBox b = placeBox(menu, k);
            tap(b.centreX(), b.centreY());
            if (!Game::isSelectableItem(item)) {
                EXPECT_EQ(in.s_lastKeyCode.load(), kNoKeyEmitted) << "item " << item << " is never selected";
                continue;
            }
            EXPECT_EQ(cursorItem(), shown[std::size_t(k)]) << "place " << k;
            EXPECT_EQ(in.s_lastKeyCode.load(), kFireKey) << "place " << k;
            // A press alone selects and does not confirm.
            Game::setMenuCursor(shown[k == 0 ? 1 : 0]);
            touch(b.centreX(), b.y + 1, false);
            EXPECT_EQ(cursorItem(), shown[std::size_t(k)]) << "place " << k;
            EXPECT_EQ(in.s_lastKeyCode.load(), kNoKeyEmitted) << "place " << k;
        }
    }
}

TEST_F(MenuTouchTest, TheReleasedFireKeyRunsTheSelectedItem) {
    // The options from the main menu: a tap on the music item switches the music off; one on the
    // effects item switches the effects off.
    state(Game::kStateMenu, 0);
    openAndPaint(7);
    for (int32_t k : {0, 1}) {
        const ItemBox b = placeBox(7, k);
        tap(b.centreX(), b.centreY());
        Game::snapshotKeys();
        Game::computeKeyMasks(game);
        Game::stateUpdates[Game::kStateMenu](game);
    }
    EXPECT_EQ(Game::menuStatics.musicOn, 0);
    EXPECT_EQ(Game::menuStatics.soundEffectsOn, 0);
    auto* row = static_cast<IntArray*>(JArray::getRef(Game::flowStatics.s_menuTable, 7));
    EXPECT_EQ(row->elements()[3], 78) << "relabelled off";
    EXPECT_EQ(row->elements()[4], 76);
}

TEST_F(MenuTouchTest, BordersGapsOutsideAndHiddenPlacesTakeNoTouch) {
    state(Game::kStateMenu, 0);
    openAndPaint(2);
    const ItemBox first = placeBox(2, 0), second = placeBox(2, 1);
    ASSERT_EQ(second.y, first.y + first.h) << "the sample data's items lie one item height apart";
    const struct {
        int32_t x, y;
        const char* why;
    } points[] = {
        {first.x, first.centreY(), "the left border pixel"},
        {first.x + first.w, first.centreY(), "the right border pixel"},
        {first.centreX(), first.y, "the top border pixel"},
        {first.centreX(), second.y, "the row between the two items"},
        {first.x - 20, first.centreY(), "left of the items"},
        {first.centreX(), second.y + second.h + 10, "below the last item"},
        {first.centreX(), first.y - 40, "on the panel's message"},
    };
    for (const auto& p : points) {
        Game::setMenuCursor(1);
        tap(p.x, p.y);
        EXPECT_EQ(cursorItem(), 1) << p.why;
        EXPECT_EQ(in.s_lastKeyCode.load(), kNoKeyEmitted) << p.why;
    }
    // The pause menu without an owned item hides its upgrades entry: the places close up, so the
    // second place holds the statistics item (index 2), as drawn.
    state(Game::kStateGameplay, 0);
    openAndPaint(1);
    const ItemBox b = placeBox(1, 1);
    tap(b.centreX(), b.centreY());
    EXPECT_EQ(cursorItem(), 2);
    // Without a saved game the erase item of the options takes no touch, as the keys pass it.
    state(Game::kStateMenu, 0);
    openAndPaint(7);
    const ItemBox erase = placeBox(7, 2);
    tap(erase.centreX(), erase.centreY());
    EXPECT_EQ(cursorItem(), 0);
    EXPECT_EQ(in.s_lastKeyCode.load(), kNoKeyEmitted);
    Game::tables.s_hasSavedGame = 1;
    tap(erase.centreX(), erase.centreY());
    EXPECT_EQ(cursorItem(), 2) << "with a saved game it does";
}

// The options' panel made to hold three places for their four items: once the cursor has moved
// to the last, the window shows items 1-3 and a tap goes to what is shown.
TEST_F(MenuTouchTest, ATapInAScrolledWindowSelectsTheItemShownThere) {
    const int32_t layout = layoutOf(7);
    JArray::setShort(Game::layoutElement(layout, JArray::getInt(Game::flowStatics.s_layoutSelection, layout)), 14, 3);
    ASSERT_EQ(Game::getEntryValue(layout), 3);
    Game::tables.s_hasSavedGame = 1;
    state(Game::kStateMenu, 0);
    openAndPaint(7);
    for (int i = 0; i < 3; ++i) test::pressMenuKeys(game, test::kDown);
    ASSERT_EQ(cursorItem(), 3);
    paint();
    const ItemBox top = placeBox(7, 0), last = placeBox(7, 2);
    tap(top.centreX(), top.centreY());
    EXPECT_EQ(cursorItem(), 1) << "the window's first place shows item 1";
    Game::setMenuCursor(3);
    tap(last.centreX(), last.centreY());
    EXPECT_EQ(cursorItem(), 3);
}

TEST_F(MenuTouchTest, TheMainMenusButtonsAreItsItems) {
    state(Game::kStateMenu, 0);
    Game::setMenu(0, 1, -1);
    for (int32_t k = 3; k >= 0; --k) {
        const ItemBox b = box(0, 1 + k);
        // A press elsewhere and the release on the button: the release selects and confirms.
        touch(b.centreX(), 5, true, b.centreX(), b.centreY());
        EXPECT_EQ(cursorItem(), k);
        EXPECT_EQ(in.s_lastKeyCode.load(), kFireKey);
    }
    const ItemBox b = box(0, 1);
    Game::setMenuCursor(2);
    tap(b.x, b.centreY());
    EXPECT_EQ(cursorItem(), 2) << "the button's border pixel";
    EXPECT_EQ(in.s_lastKeyCode.load(), kNoKeyEmitted);
}

// Menu 10: rows are places; the entry under the cursor has its two option rows below it.
TEST_F(MenuTouchTest, UpgradeRowsSelectUnlockedEntriesAndOptionRowsOpenOrConfirm) {
    CObject::statics.s_countedItems = om()->newIntArray(5);
    for (int32_t i = 0; i < 5; ++i) CObject::statics.s_countedItems->elements()[i] = i;
    Game::objects.s_playerFlags = 1 | 2;  // entries 0 and 1 unlocked
    state(Game::kStateGameplay, 0);
    test::openMenu(game, 10);
    ASSERT_EQ(Game::layouts.s_menuCursor, 3);
    auto row = [](int32_t r) {
        const ItemBox b = box(10, JArray::getInt(Game::flowStatics.s_menuFirstElement, 10));
        return std::pair{b.centreX(), b.y + r * b.h + b.h / 2};
    };
    // Cursor 3: rows 0, 3, 4, 5, 6 are entries 0-4, of which two are unlocked; rows 1 and 2 are
    // the options of entry 0.
    const struct {
        int32_t row, cursorItem;
    } presses[] = {{3, 1}, {0, 0}, {4, 0}, {6, 0}, {1, 0}, {2, 0}};
    for (const auto& p : presses) {
        Game::layouts.s_menuCursor = 3;
        auto [x, y] = row(p.row);
        touch(x, y, false);
        EXPECT_EQ(cursorItem(), p.cursorItem) << "row " << p.row;
    }
    // The option rows of the entry under cursor 3: row 1 (cursor - 2) and row 2 (cursor - 1).
    const struct {
        int32_t row, mode;
        int32_t key, modeAfter;
    } releases[] = {{1, 0, kFireKey, 0}, {1, 1, kNoKeyEmitted, 0}, {2, 1, kFireKey, 1}, {2, 0, kNoKeyEmitted, 1}};
    for (const auto& r : releases) {
        Game::layouts.s_menuCursor = 3;
        Game::showUpgradePanel(r.mode);
        auto [x, y] = row(r.row);
        touch(kNoTouch, kNoTouch, true, x, y);
        EXPECT_EQ(in.s_lastKeyCode.load(), r.key) << "row " << r.row << " in column " << r.mode;
        EXPECT_EQ(Game::upgradeMode(), r.modeAfter) << "row " << r.row << " in column " << r.mode;
    }
}

// Outside the main menu and gameplay, a press held in a soft-key zone keeps the menu from seeing
// it; a release there that is not the right corner goes on to the menu's items.
TEST_F(MenuTouchTest, SoftKeyZonesDecideWhetherTheMenuSeesTheTouch) {
    state(Game::kStateMenu, 0);
    openAndPaint(2);
    const int32_t layout = layoutOf(2), first = firstElementOf(2);
    Game::setLayoutElementY(layout, first, 420);  // the first item reaches into the soft-key band
    Game::setMenuCursor(1);
    touch(600, 450, false);
    EXPECT_EQ(cursorItem(), 1) << "a press held in the right zone skips the items";
    touch(kNoTouch, kNoTouch, true, 600, 450);
    EXPECT_EQ(in.s_lastKeyCode.load(), kFireKey) << "a release there reaches the items";
    touch(kNoTouch, kNoTouch, true, 760, 450);
    EXPECT_EQ(in.s_lastKeyCode.load(), Game::kRightSoftKey) << "the right corner";
}

}  // namespace
