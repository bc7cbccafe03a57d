// Touch input of the game canvas: the pending touch of the frame becomes key codes, by state.
#include "framework/core/directions.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "runtime/core/arrays.h"

namespace {

constexpr int32_t kFire = -5;
constexpr int32_t kLeftSoft = -6;
constexpr int32_t kRightSoft = -7;
constexpr int32_t kNone = Game::kNoPointerPosition;
constexpr int32_t kMainMenu = 0, kChapterMenu = 9, kUpgradeMenu = 10;
constexpr int32_t kFirstItem = 3;  // row index of a menu's first item

// A rectangle of the screen, its edges included.
struct Zone {
    int32_t x0, x1, y0, y1;
    bool holds(int32_t x, int32_t y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// The soft keys' corners at the foot of the screen, and the right one's own corner, which alone
// presses it out of play.
constexpr Zone kLeftSoftKey{1, 249, 421, 479}, kRightSoftKey{551, 799, 421, 479};
constexpr Zone kRightSoftCorner{751, 799, 421, 479};
// Play's buttons: the pause button in the top right corner (the whole top right strip while a
// screen of play waits for a tap), the interaction button below it, and the pad's two keys.
constexpr Zone kPauseButton{741, 799, 1, 59}, kPauseStrip{551, 799, 1, 59};
constexpr Zone kInteractButton{741, 799, 101, 199};
constexpr Zone kKey5Button{621, 699, 381, 479}, kKey0Button{701, 799, 321, 399};
// The pad's cells: from its top, this wide and high.
constexpr int32_t kPadWidth = 210, kPadHeight = 212;
// The information pages' halves, either side of the middle.
constexpr int32_t kPageBackRight = 399, kPageOnLeft = 401, kScreenRight = 799;

// Whether the game key of a key code is down: a pad cell's key pressed in an earlier frame.
bool keyDown(int32_t code) {
    const int32_t k = QXLib::getGameKey(code);
    return k > 0 && k < 32 && (QXLib::keyStatics.keysDown.load() & (1 << k)) != 0;
}

bool oneOf(int32_t v, std::initializer_list<int32_t> set) {
    for (int32_t s : set)
        if (v == s) return true;
    return false;
}

// The player's states a touch beside it does not turn it in.
bool touchKeepsFacing(int32_t state) {
    using S = PlayerState;
    return oneOf(state,
                 {S::kStand, S::kClimb, S::kHang, S::kTimedPrompt, S::kScriptedAnim, S::kGrab, S::kCentreOnTile});
}

// The touch of this frame as the game thread read it once.
struct Touch {
    int32_t pressX, pressY;
    int32_t releaseX, releaseY;
    bool down;
    bool released;
    bool pressIn(const Zone& z) const { return z.holds(pressX, pressY); }
    bool releaseIn(const Zone& z) const { return released && z.holds(releaseX, releaseY); }
};

// The place of the open menu's item buttons that holds the point, -1 none. The menu's layout
// gives the number of places (its panel's item count) and the first item's rectangle; place k lies
// k item heights below it, except in the main menu, whose places are elements 1 to the count, each
// with its own rectangle. The test is strict: a border pixel belongs to no place.
int32_t menuPlaceAt(int32_t menu, int32_t x, int32_t y) {
    if (x == kNone) return -1;
    const int32_t layout = JArray::getInt(Game::flowStatics.s_menuLayouts, menu);
    if (layout < 0) return -1;
    const bool ownRectangles = menu == kMainMenu;
    const int32_t first = ownRectangles ? 1 : JArray::getInt(Game::flowStatics.s_menuFirstElement, menu);
    const int32_t places = Game::getEntryValue(layout);
    for (int32_t k = 0; k < places; ++k) {
        const int32_t e = ownRectangles ? first + k : first;
        const int32_t h = Game::getLayoutElementHeight(layout, e);
        const int32_t top = Game::getTableEntry2(layout, e) + (ownRectangles ? 0 : k * h);
        if (Game::isPointInRect(x, y, Game::getTableEntry1(layout, e), top, Game::getTableEntry3(layout, e), h))
            return k;
    }
    return -1;
}

// The item (its index from the row's first item) shown at a place: the painter fills the places
// in row order from its window's first row, a hidden item taking none. -1 past the last shown
// item, and for an item the cursor may not rest on.
int32_t menuItemShownAt(int32_t menu, int32_t place) {
    if (place < 0) return -1;
    auto* row = static_cast<IntArray*>(JArray::getRef(Game::flowStatics.s_menuTable, menu));
    if (isNull(row)) return -1;
    const int32_t end = row->length - 2;
    // The window scrolls once the cursor's visible position passes the places: the cursor is then
    // its last place.
    const int32_t places = Game::getEntryValue(JArray::getInt(Game::flowStatics.s_menuLayouts, menu));
    const int32_t cursor = Game::layouts.s_menuCursor;
    int32_t visible = cursor;
    for (int32_t i = kFirstItem; i < cursor && i < row->length; ++i) visible -= row->elements()[i] < 0;
    const int32_t start = places >= 1 && visible >= kFirstItem + places ? visible - places + 1 : kFirstItem;
    for (int32_t i = start, shown = 0; i < end; ++i) {
        const int32_t item = row->elements()[i];
        if (item < 0) continue;
        if (shown++ == place) return Game::isSelectableItem(item) ? i - kFirstItem : -1;
    }
    return -1;
}

// Menu 10: the entry a row selects for the cursor, -1 none.
int32_t optionListEntry(int32_t cursor, int32_t row) {
    static constexpr int32_t kRows[4][5] = {{0, 3, 4, 5, 6}, {0, 1, 5, 6, -1}, {0, 1, 2, 6, -1}, {0, 1, 2, 3, -1}};
    static constexpr int32_t kEntries[4][5] = {{0, 1, 2, 3, 4}, {0, 1, 3, 4, -1}, {0, 1, 2, 4, -1}, {0, 1, 2, 3, -1}};
    int32_t set = cursor == 3 || cursor == 4 ? 0 : cursor - 4;
    if (set < 0 || set > 3) return -1;
    for (int32_t i = 0; i < 5; ++i)
        if (kRows[set][i] == row && row >= 0) return kEntries[set][i];
    return -1;
}

// Out of play and of the main menu, the soft keys' corners take a touch: pressed, or released in
// the left one, it does nothing more; released in the right one's own corner, it presses that key.
bool softKeyCornersTake(Game& game, const Touch& t) {
    if (t.down && (t.pressIn(kLeftSoftKey) || t.pressIn(kRightSoftKey))) return true;
    if (!t.released) return false;
    if (t.releaseIn(kLeftSoftKey)) return true;
    if (!t.releaseIn(kRightSoftCorner)) return false;
    game.keyPressed(kRightSoft);
    return true;
}

// Menu 10: rows are places; the entry under the cursor has its two option rows below it.
void upgradeMenuTouch(Game& game, const Touch& t) {
    const int32_t cursor = Game::layouts.s_menuCursor;
    const int32_t entry = optionListEntry(cursor, menuPlaceAt(kUpgradeMenu, t.pressX, t.pressY));
    if (entry >= 0 && CObject::countFlagged() >= entry + 1) Game::setMenuCursor(entry);
    if (!t.released) return;
    const int32_t row = menuPlaceAt(kUpgradeMenu, t.releaseX, t.releaseY);
    if (row >= 0 && row == cursor - 2) {
        if (Game::upgradeMode() != 0) Game::showUpgradePanel(0);
        else game.keyPressed(kFire);
    } else if (row >= 0 && row == cursor - 1) {
        if (Game::upgradeMode() == 1) game.keyPressed(kFire);
        else Game::showUpgradePanel(1);
    }
}

void menuTouch(Game& game, const Touch& t, int32_t menu) {
    if (menu == kChapterMenu) return;
    if (menu == kUpgradeMenu) {
        upgradeMenuTouch(game, t);
        return;
    }
    // The main menu's four places are its four items; the other menus show theirs in their places
    // in row order, hidden items taking none (the pause menu's rule).
    Game::StateStatics& s = Game::stateStatics;
    const bool mainMenu = menu == kMainMenu;
    auto itemAt = [&](int32_t x, int32_t y) {
        const int32_t place = menuPlaceAt(menu, x, y);
        return mainMenu ? place : menuItemShownAt(menu, place);
    };
    if (t.pressX != kNone) {
        const int32_t item = itemAt(t.pressX, t.pressY);
        if (item >= 0) Game::setMenuCursor(item);
        if (mainMenu) {
            s.softLeftLit = t.pressIn(kLeftSoftKey);
            s.softRightLit = t.pressIn(kRightSoftKey);
        }
    }
    if (!t.released) return;
    const int32_t item = itemAt(t.releaseX, t.releaseY);
    if (item >= 0) {
        if (mainMenu) Game::setMenuCursor(item);
        game.keyPressed(kFire);
    } else if (mainMenu && t.releaseIn(kLeftSoftKey)) {
        if (Game::flowStatics.s_promoEntryState >= 0 || s.promoSecondEntry != 0) Game::setMenu(16, 1, -1);
    } else if (mainMenu && t.releaseIn(kRightSoftKey)) {
        s.softRightLit = 0;
        Game::menuAction(5);
    }
}

// A screen of play that waits for a tap (sub-states 1 and 2): the pause strip is the left soft
// key, the right soft key's corner that key, and any release goes on as the fire key.
void waitingScreenTouch(Game& game, const Touch& t) {
    if (t.releaseIn(kPauseStrip)) {
        game.keyPressed(kLeftSoft);
        QXLib::pointerReleaseAsFire(&game, false);
        return;
    }
    if (t.releaseIn(kRightSoftKey)) game.keyPressed(kRightSoft);
    QXLib::pointerReleaseAsFire(&game, false);
}

// The on-screen pad: its key-5 and key-0 buttons, the interaction button and the cells of the
// pad, which turn the player and press their keys.
void padTouch(Game& game, const Touch& t, int32_t action, bool padWasHeld) {
    Game::StateStatics& s = Game::stateStatics;
    if (t.pressIn(kKey5Button)) {
        if (s.padKey5Held != 0) game.keyReleased(Game::inputStatics.s_lastKeyCode.load());
        s.padKey5Held = 1;
        s.padKey0Held = 0;
        game.keyPressed('5');
    }
    if (t.releaseIn(kInteractButton)) Game::checkInteraction();
    if (t.pressX != kNone && Game::isPointInRect(t.pressX, t.pressY, 0, s.padTop, kPadWidth, kPadHeight)) {
        s.padHeld = 1;
        const int32_t key = Game::touchGridValueAt(t.pressX, t.pressY);
        if (t.pressX > 0 && !touchKeepsFacing(action)) {
            if (oneOf(key, {'1', '4', '7'})) Game::turnPlayer(kDirLeft);
            else if (oneOf(key, {'3', '6', '9'})) Game::turnPlayer(kDirRight);
        }
        // The cell's key is pressed when the pen comes onto it and then stays held until the pen
        // lifts, which releases it: pressed anew in every frame, it read as a fresh tap each frame
        // (at a step the player charged and stood by turns instead of walking), and once more after
        // the lift.
        const bool lifted = t.released && padWasHeld;
        if (key != '5' && key != Game::kNoGridValue && !lifted && !keyDown(key)) game.keyPressed(key);
    }
    if (t.pressIn(kKey0Button)) {
        s.padKey0Held = 1;
        game.keyPressed('0');
    }
}

// Without the pad, a 3 x 3 grid centred on the player: its cell's key.
void gridTouch(Game& game, const Touch& t, int32_t action) {
    const Game::StateStatics& s = Game::stateStatics;
    const int32_t x = t.pressX, y = t.pressY;
    if (x <= 0) return;
    const int32_t left = s.touchColumnLeft, right = s.touchColumnRight;
    const int32_t top = s.touchRowTop, bottom = s.touchRowBottom;
    if (action != PlayerState::kWalk && !touchKeepsFacing(action)) {
        if (x < left) Game::turnPlayer(kDirLeft);
        else if (x > right) Game::turnPlayer(kDirRight);
    }
    const int32_t column = x < left ? 0 : x > right ? 2 : (x > left && x < right) ? 1 : -1;
    const int32_t row = (y >= 1 && y < top)                         ? 0
                        : (y > top && y < bottom)                   ? 1
                        : (y > bottom && y < Game::kScreenHeight) ? 2
                                                                    : -1;
    if (column < 0 || row < 0) return;
    int32_t key = '1' + row * 3 + column;
    const bool sideways = action == PlayerState::kTimedPrompt || (row == 2 && s.s_playMode != PlayMode::kTopView);
    if (column != 1 && row != 1 && sideways) key = column == 0 ? '4' : '6';
    game.keyPressed(key);
}

// Play: a tap moves its waiting screens on; then the pause button, and the pad or the grid.
void gameplayTouch(Game& game, const Touch& t, int32_t sub, bool padWasHeld) {
    Game::StateStatics& s = Game::stateStatics;
    const CObject* facing = Game::objects.s_selectedObject;
    const int32_t action = CObject::statics.s_playerState;
    // The first level's prompt at a door waits for a tap like the waiting screens.
    const bool levelZeroPrompt = sub == 0 && s.s_currentLevel == 0 && !isNull(facing) &&
                                 facing->m_type == ObjectType::kDoor && action != PlayerState::kHang;
    if (sub == 1 || sub == 2 || levelZeroPrompt) {
        QXLib::pointerAsKey5(&game);
        s.touchIsAction = 1;
        if (levelZeroPrompt) return;
    } else {
        s.touchIsAction = 0;
    }
    s.pauseButtonLit = t.pressIn(kPauseButton);
    if (sub == 1 || sub == 2) {
        waitingScreenTouch(game, t);
        return;
    }
    if (!oneOf(sub, {0, 3, 4, 5})) return;
    if (t.releaseIn(kPauseButton)) {
        game.keyPressed(kLeftSoft);
        return;
    }
    if (s.padShown != 0) padTouch(game, t, action, padWasHeld);
    else gridTouch(game, t, action);
}

// The information pages: a release left of the middle turns back a page, right of it forward.
void submenuTouch(Game& game, const Touch& t, int32_t sub) {
    if (sub != 0 || !t.released) return;
    if (t.releaseX >= 1 && t.releaseX <= kPageBackRight) game.keyPressed('4');
    else if (t.releaseX >= kPageOnLeft && t.releaseX <= kScreenRight) game.keyPressed('6');
}

// Only what this frame read is cleared: a press or release that the UI thread recorded since
// stays for the next frame.
void releaseTouch(Game& game, const Touch& t, int32_t state) {
    if (!t.released) return;
    GameInput::Statics& in = Game::inputStatics;
    int32_t expected = t.releaseX;
    const bool releaseKept = in.pointerReleaseX.compare_exchange_strong(expected, kNone);
    expected = t.releaseY;
    in.pointerReleaseY.compare_exchange_strong(expected, kNone);
    if (releaseKept) in.pointerReleased = 0;
    expected = t.pressX;
    const bool pressKept = in.pointerPressX.compare_exchange_strong(expected, kNone);
    expected = t.pressY;
    in.pointerPressY.compare_exchange_strong(expected, kNone);
    if (state == Game::kStateGameplay && pressKept) {
        in.pointerDown = 0;
        in.pointerDragged = 0;
    }
    Game::StateStatics& s = Game::stateStatics;
    s.padHeld = s.padKey5Held = s.padKey0Held = 0;
    game.keyReleased(in.currentKeyCode.load());
}

}  // namespace

void Game::handlePointer() {
    GameInput::Statics& in = inputStatics;
    Touch t{};
    t.released = in.pointerReleased.load() != 0;
    t.pressX = in.pointerPressX.load();
    t.pressY = in.pointerPressY.load();
    t.releaseX = t.released ? in.pointerReleaseX.load() : kNone;
    t.releaseY = t.released ? in.pointerReleaseY.load() : kNone;
    t.down = in.pointerDown.load() != 0;
    const int32_t state = overlayStatics.s_gameState;
    const int32_t sub = overlayStatics.s_gameSubState;
    // The pen rested on the pad before this frame (its key is already pressed).
    const bool padWasHeld = stateStatics.padHeld != 0;

    const bool outOfPlay = state != kStateGameplay && !(state == kStateMenu && sub == 0);
    if (!(outOfPlay && softKeyCornersTake(*this, t))) {
        switch (state) {
            case kStateLoading: case kStateTitle: case kStateLevelSummary: case kStateInfoPage:
                if (t.released) pointerReleaseAsFire(this, true);
                break;
            case kStateMenu: menuTouch(*this, t, sub); break;
            case kStateGameplay: gameplayTouch(*this, t, sub, padWasHeld); break;
            case kStateSubmenu: submenuTouch(*this, t, sub); break;
            default: break;
        }
    }
    releaseTouch(*this, t, state);
}
