// The menu system: opening a menu with its history and per-menu preparation, the opening
// counter, key navigation over hidden items, the soft keys, the item actions and the sound
// options.
#include "framework/core/directions.h"
#include "framework/sound/sound_manager.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/layout_statics.h"
#include "game/flow/menu_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/save_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/statics_access.h"
#include "host/core/clock.h"
#include "host/core/log.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "runtime/core/arrays.h"

namespace {
constexpr int32_t kFirstItem = 3;
constexpr int32_t kConfirm = 0x820;
constexpr int32_t kLeftSoft = 0x40000, kRightSoft = 0x80000;
constexpr int32_t kMissingItemShift = 30;  // pixels per item the panel lacks
constexpr int32_t kEraseItem = 16;
constexpr int32_t kUpgradeMenu = 10;
constexpr int32_t kDeathMenu = 8;  // opened over the death scene, which goes on under it
constexpr int32_t kMusicSound = 5, kEffectSample = 3;

int32_t rowAt(IntArray* row, int32_t i) { return JArray::getInt(row, i); }
int32_t rowLength(IntArray* row) { return isNull(row) ? 0 : row->length; }
}  // namespace


// Resets the menu statics in field order (panelNumber 1, layoutId -1, both sound switches on,
// backlightKeepAlive 1, everything else 0) and registers the update and paint handlers for the
// menu, title, submenu and promo states.
void Game::initMenuStates() {
    // The backlight is kept lit while the game runs.
    menuStatics = {0, 0, 1, -1, 1, 1, 0, 0, 0, 0, 1, 0, 0};
    // A menu row holds three leading entries, then its items, then two soft-key actions at n-2 and
    // n-1, so a valid cursor runs from kFirstItem to n-3.
    layouts.s_menuCursor = kFirstItem;
    // Sub-state 0 (the main menu) skips the opening counter; every other sub-state runs it. On the
    // death menu the death scene is updated first, so it keeps running under the menu.
    stateUpdates[kStateMenu] = [](Game*) {
        if (layouts.s_menu == kDeathMenu) updateDeath(objects.s_player);
        if (overlayStatics.s_gameSubState == 0) updateMenu();
        else updateMenuAnimated();
    };
    // The menu is painted first and the death scene over it when menu 8 is open.
    statePaints[kStateMenu] = [](Game*, Graphics* g) {
        paintMenu(g, true);
        if (layouts.s_menu == kDeathMenu) paintDeath(g);
    };
    stateUpdates[kStateTitle] = [](Game*) { updateTitle(); };
    statePaints[kStateTitle] = [](Game*, Graphics* g) { paintTitle(g); };
    stateUpdates[kStateSubmenu] = [](Game*) { updateSubmenu(); };
    statePaints[kStateSubmenu] = [](Game*, Graphics* g) { paintSubmenu(g); };
    stateUpdates[kStatePromo] = [](Game*) { updatePromo(); };
    statePaints[kStatePromo] = [](Game*, Graphics* g) {
        // With no paintOverlay hook the promo state paints nothing.
        if (promoHooks.paintOverlay) promoHooks.paintOverlay(g);
    };
}

bool Game::isMusicOn() { return menuStatics.musicOn != 0; }

void Game::pushMenuItemHistory() { pushMenuHistory(layouts.s_menuCursor); }

// Reads the entry at the current index, then steps the index back by one, wrapping from 0 to
// kHistoryLength-1, so the history works as a ring.
int32_t Game::popMenuHistory() {
    GameOverlay::OverlayStatics& o = overlayStatics;
    const int32_t entry = JArray::getByte(o.menuHistory, o.menuHistoryIndex);
    o.menuHistoryIndex = o.menuHistoryIndex <= 0 ? kHistoryLength - 1 : o.menuHistoryIndex - 1;
    return entry;
}

bool Game::isInGameMenu() {
    // A null list counts as empty, so the answer is false.
    IntArray* menus = flowStatics.s_inGameMenus;
    for (int32_t i = 0; i < rowLength(menus); ++i)
        if (rowAt(menus, i) == layouts.s_menu) return true;
    return false;
}

// Maps a zero-based item index to row position index+3. Example: a row of 8 entries (3 items) with
// index 2 gives cursor 5; index 3 gives 6, which is at least n-2 = 6, so the cursor falls back to
// 3. selection keeps the raw index even when it falls back.
void Game::setMenuCursor(int32_t index) {
    IntArray* row = menuRowOf(layouts.s_menu);
    layouts.s_menuCursor = index + kFirstItem;
    if (layouts.s_menuCursor >= rowLength(row) - 2) layouts.s_menuCursor = kFirstItem;
    menuStatics.selection = index;
    if (layouts.s_menu == kUpgradeMenu) showUpgradePanel(0);
}

void Game::refreshPromoEntry() {
    const PromoHooks& hooks = promoHooks;
    // A missing hook counts as 0 loaded or no match, so entry state -1 and no second entry.
    const int32_t loaded = hooks.countLoaded ? hooks.countLoaded() : 0;
    flowStatics.s_promoEntryState = loaded >= 1 ? 0 : -1;
    stateStatics.promoSecondEntry = hooks.anyEntryMatches && hooks.anyEntryMatches() ? 1 : 0;
}

void Game::preparePauseMenu() {
    setMenuCursor(0);
    // Position 4 of row 1 gets item 46, which menuAction turns into opening the upgrade menu, or
    // -2 when nothing is flagged. Negative values are hidden: they cannot be selected and are not
    // counted as visible.
    JArray::setInt(menuRowOf(1), 4, CObject::countFlagged() != 0 ? 46 : -2);
}

void Game::prepareOptionsMenu() {
    setMenuCursor(0);
    IntArray* row = menuRowOf(layouts.s_menu);
    // Positions 3 and 4 hold the music and effects toggles; toggleSoundItem rewrites them with the
    // same value pairs.
    JArray::setInt(row, 3, menuStatics.musicOn ? 77 : 78);
    JArray::setInt(row, 4, menuStatics.soundEffectsOn ? 75 : 76);
}

void Game::prepareInGameOptionsMenu() {
    // Called from prepareMenu(15), so prepareOptionsMenu writes into row 15 as well.
    prepareOptionsMenu();
    JArray::setInt(menuRowOf(15), 5, stateStatics.padShown ? 105 : 106);
}

void Game::preparePromoMenu() {
    setMenuCursor(0);
    IntArray* row = menuRowOf(16);
    const int32_t state = flowStatics.s_promoEntryState;
    // States 0, 1 and 2 show items 98, 99 and 96, all of which menuAction routes to enterState;
    // any other state hides the entry.
    JArray::setInt(row, 3, state == 0 ? 98 : state == 1 ? 99 : state == 2 ? 96 : -2);
    JArray::setInt(row, 4, stateStatics.promoSecondEntry ? 97 : -2);
}

// Runs from setMenu before the layout work, so the visible-item count there sees these rewritten
// rows.
void Game::prepareMenu(int32_t menu) {
    switch (menu) {
        case 0: refreshPromoEntry(); break;
        case 1: preparePauseMenu(); break;
        // These menus open on their second item.
        case 2: case 3: case 4: case 5: case 6: case 11: case 12: case 14: setMenuCursor(1); break;
        case 7: prepareOptionsMenu(); break;
        case 8: case 9: setMenuCursor(0); break;
        // The cursor is set from the rebuilt row before the upgrade panel is opened.
        case kUpgradeMenu: setMenuCursor(buildItemMenu()); openUpgradeMenu(); break;
        case 15: prepareInGameOptionsMenu(); break;
        case 16: preparePromoMenu(); break;
        default: break;
    }
}

// Walks the counted items from last to first, so the result ends as the lowest owned index, or 0
// if none is owned. Example: low bytes {2, 12, 4} with only bit 4 of s_playerFlags set: i=2 gives
// 50 and result 2, i=1 gives -1, i=0 gives -3, and it returns 2.
int32_t Game::buildItemMenu() {
    IntArray* row = menuRowOf(kUpgradeMenu);
    IntArray* counted = CObject::statics.s_countedItems;
    int32_t result = 0;
    for (int32_t i = rowLength(counted) - 1; i >= 0; --i) {
        const int32_t v = rowAt(counted, i) & 0xFF;
        if (v > 9) JArray::setInt(row, i + kFirstItem, -1);
        else if ((objects.s_playerFlags >> v) & 1) {
            JArray::setInt(row, i + kFirstItem, 48 + i);
            result = i;
        } else {
            JArray::setInt(row, i + kFirstItem, -3);
        }
    }
    return result;
}

void Game::openUpgradeMenu() {
    layouts.s_upgradeAvailable = 0;
    showUpgradePanel(0);
    layouts.s_upgradeStep = 163840;
    // Hides elements 36 onward, one per counted item.
    for (int32_t i = 0; i < rowLength(CObject::statics.s_countedItems); ++i) setElementVisible(kUpgradeMenu, 36 + i, false);
}

void Game::setMenu(int32_t menu, int32_t enterState, int32_t selection) {
    LayoutStatics& l = layouts;
    // A negative selection means a fresh open: the current cursor is pushed to the history so
    // menuSoftKey(0) can bring it back later.
    selection = takeMenuSelection(selection);
    if (selection < 0) pushMenuItemHistory();
    if (host::traceStates())
        mrc_log("menu %d -> %d (%s), selection %d, at frame %lld", l.s_menu, menu, menuName(menu), selection,
                static_cast<long long>(stateStatics.frameNumber));
    l.s_menu = menu;
    // The counter, panel centre, transition end and panel number are reset before prepareMenu
    // runs. Without a layout transitionEnd stays 0, so the opening counter finishes on its first
    // step.
    l.s_menuTransition = l.s_menuPanelCentreY = menuStatics.transitionEnd = 0;
    menuStatics.panelNumber = 1;
    const int32_t layout = JArray::getInt(flowStatics.s_menuLayouts, menu);
    menuStatics.layoutId = layout;
    prepareMenu(menu);
    if (layout >= 0) {
        const int32_t panel = JArray::getInt(flowStatics.s_layoutSelection, layout);
        if (menu != kUpgradeMenu) {
            startListAnim(layout);
            IntArray* row = menuRowOf(menu);
            const int32_t buttons = getEntryValue(layout);
            // Items are the n-5 entries between the header and the soft keys, less the hidden
            // ones.
            int32_t visible = rowLength(row) - 5;
            for (int32_t i = kFirstItem; i < rowLength(row) - 2; ++i)
                if (rowAt(row, i) < 0) --visible;
            // Example: a layout with 4 buttons and a row of 9 entries (4 items) with one hidden
            // gives visible 3 and missing 1. The buttons and the panel are then moved by (0, 30),
            // and transitionEnd becomes the panel height minus 30.
            const int32_t missing = buttons - visible;
            if (missing >= 1 && panel >= 0) {
                const int32_t shift = kMissingItemShift * missing;
                const int32_t first = JArray::getInt(flowStatics.s_menuFirstElement, menu);
                for (int32_t e = first; e < first + buttons; ++e) moveLayoutElement(layout, e, 0, shift);
                moveLayoutElement(layout, panel, 0, shift);
                menuStatics.transitionEnd = getLayoutElementHeight(layout, panel) - shift;
            }
        }
        // Runs after the element moves.
        fillFromPairs(static_cast<ObjectArray*>(JArray::getRef(l.s_layouts, layout)), true);
        if (isEntryPresent(layout) && panel >= 0) {
            menuStatics.panelNumber = getElementNumber(layout, panel);
            // Without a shift the counter runs to the panel's full height. Example: short 2 of the
            // panel at 100 with height 60 gives a centre of 130.
            if (menuStatics.transitionEnd == 0) menuStatics.transitionEnd = getLayoutElementHeight(layout, panel);
            ShortArray* e = layoutElement(layout, panel);
            l.s_menuPanelCentreY = JArray::getShort(e, 2) + menuStatics.transitionEnd / 2;
            auto* highlight = static_cast<ASpriteInstance*>(JArray::getRef(stateStatics.hudInstances, 18));
            if (!isNull(highlight)) highlight->setAnim(30);
            auto* bar = static_cast<ASpriteInstance*>(JArray::getRef(stateStatics.hudInstances, 23));
            if (!isNull(bar)) bar->setAnim(2);
        }
    }
    if (isInGameMenu()) {
        // In-game menus repaint the background and draw the overlay over the buffer.
        repaintBackgroundBuffer();
        fillOverlayBuffer(static_cast<int32_t>(0xE0160004u), kScreenWidth, 1);
        drawOverlayRect(stateStatics.s_bufferGraphics, 0, 0, kScreenWidth, kScreenHeight);
    }
    // Phase 0 runs the opening counter, phase 1 reads input, phase 2 runs the selected item's
    // action.
    l.s_menuPhase = 0;
    if (enterState) {
        // The pushed state is what popState in menuSoftKey returns to.
        pushState();
        overlayStatics.s_gameState = kStateMenu;
        overlayStatics.s_gameSubState = menu;
        stateStatics.s_redraw = 1;
        stateStatics.stateTicks = 0;
    }
    // Applied after prepareMenu, so an explicit selection overrides the cursor it set.
    if (selection >= 0) setMenuCursor(selection);
    if (menu == 7 && !isModeOne()) setMenuCursor(0);
    // A cursor left by another row (or never set) starts on the first item.
    const int32_t n = rowLength(menuRowOf(menu));
    if (l.s_menuCursor < kFirstItem || l.s_menuCursor > n - 3) l.s_menuCursor = kFirstItem;
}

// Example off the main menu: with transitionEnd 90 and 2 logic steps a frame, the counter goes 40,
// 80, then 120, which is clamped to 90, and input starts.
void Game::runMenuPhases(bool mainMenu) {
    LayoutStatics& l = layouts;
    if (menuStatics.layoutId != -1) updateAnimList(menuStatics.layoutId);
    if (l.s_menuPhase == 0) {
        if (mainMenu) {
            l.s_menuPhase = 1;
        } else {
            l.s_menuTransition += 20 * ASpriteInstance::statics.logicStepsThisFrame;
            if (l.s_menuTransition >= menuStatics.transitionEnd) {
                l.s_menuTransition = menuStatics.transitionEnd;
                l.s_menuPhase = 1;
            }
        }
    }
    if (l.s_menuPhase == 1) {
        // The main-menu key handler applies only to the menu state's sub-state 0.
        if (overlayStatics.s_gameState == kStateMenu && overlayStatics.s_gameSubState == 0) updateMainMenuInput();
        else updateMenuInput();
    } else if (l.s_menuPhase == 2) {
        // Outside mode one the main menu ignores confirming position 4 and goes back to reading
        // input.
        if (mainMenu && l.s_menuCursor == 4 && !isModeOne()) {
            l.s_menuPhase = 1;
            return;
        }
        // The action receives the item value stored at the cursor, not the cursor position.
        menuAction(rowAt(menuRowOf(l.s_menu), l.s_menuCursor));
    }
}

void Game::updateMenu() { runMenuPhases(true); }
void Game::updateMenuAnimated() { runMenuPhases(false); }

// Wraps between first and last item without skipping hidden ones. Keys are tested in priority
// order, so only one acts per frame.
void Game::updateMainMenuInput() {
    LayoutStatics& l = layouts;
    IntArray* row = menuRowOf(l.s_menu);
    const int32_t n = rowLength(row), keys = inputStatics.s_keysPressed;
    if (keys & kDirUp) {
        l.s_menuCursor = l.s_menuCursor <= kFirstItem ? n - 3 : l.s_menuCursor - 1;
    } else if (keys & kDirDown) {
        l.s_menuCursor = l.s_menuCursor >= n - 3 ? kFirstItem : l.s_menuCursor + 1;
    } else if (keys & kLeftSoft) {
        if (rowAt(row, n - 2) >= 0) menuSoftKey(rowAt(row, n - 2));
    } else if (keys & kRightSoft) {
        if (rowAt(row, n - 1) >= 0) menuSoftKey(rowAt(row, n - 1));
    } else if (keys & kConfirm) {
        l.s_menuPhase = 2;
    }
}

// Negative entries are never selectable; the erase item is selectable only in mode one.
bool Game::isSelectableItem(int32_t item) { return item >= 0 && (item != kEraseItem || isModeOne()); }

// A row whose every item is skipped keeps its cursor.
void Game::moveMenuCursor(int32_t step) {
    // Makes at most n-5 tries, one per item. Example: n=8, cursor 5, step 1 gives 6, past n-3 = 5,
    // so it wraps to 3.
    LayoutStatics& l = layouts;
    IntArray* row = menuRowOf(l.s_menu);
    const int32_t n = rowLength(row);
    auto skipped = [&](int32_t c) { return !isSelectableItem(rowAt(row, c)); };
    int32_t c = l.s_menuCursor;
    for (int32_t tries = kFirstItem; tries < n - 2; ++tries) {
        c += step;
        if (c < kFirstItem) c = n - 3;
        if (c > n - 3) c = kFirstItem;
        if (!skipped(c)) {
            l.s_menuCursor = c;
            break;
        }
    }
    // A redraw is requested even when the cursor did not move.
    stateStatics.s_redraw = 1;
}

void Game::confirmMenuItem() {
    // The sound toggles take priority, then the touch item; any other item sets phase 2, so its
    // action runs on the next update.
    if (toggleSoundItem()) return;
    if (isTouchControlsItem()) toggleTouchControls();
    else layouts.s_menuPhase = 2;
}

void Game::updateMenuInput() {
    // While the upgrade panel's hints run, the fade paces them and no key is read.
    if (layouts.s_menu == kUpgradeMenu && layouts.s_upgradeMode == 2) {
        if (updateProgressFade()) nextHint();
        return;
    }

    // The common keys are read only when upgradeMenuKeys returns false; upgradeHoldRule runs every
    // frame either way.
    if (!upgradeMenuKeys()) updateCommonMenuKeys();
    upgradeHoldRule();
}

void Game::updateCommonMenuKeys() {
    IntArray* row = menuRowOf(layouts.s_menu);
    const int32_t n = rowLength(row), keys = inputStatics.s_keysPressed;
    if (keys & kDirUp) moveMenuCursor(-1);
    else if (keys & kDirDown) moveMenuCursor(1);
    else if (keys & kLeftSoft) {
        if (rowAt(row, n - 2) >= 0) menuSoftKey(rowAt(row, n - 2));
    } else if (keys & kRightSoft) {
        if (rowAt(row, n - 1) >= 0) menuSoftKey(rowAt(row, n - 1));
    } else if (keys & kConfirm) {
        confirmMenuItem();
    } else if (keys & kDirHorizontal) {
        // Horizontal keys can flip the sound or touch toggles but never confirm an item.
        if (!toggleSoundItem() && isTouchControlsItem()) toggleTouchControls();
    }
}

bool Game::toggleSoundItem() {
    LayoutStatics& l = layouts;
    // Only menus 7 and 15 carry the sound toggles: position 4 for effects, position 3 for music.
    if (l.s_menu != 7 && l.s_menu != 15) return false;
    IntArray* row = menuRowOf(l.s_menu);
    if (l.s_menuCursor == 4) {
        menuStatics.soundEffectsOn ^= 1;
        JArray::setInt(row, 4, menuStatics.soundEffectsOn ? 75 : 76);
        // The sample is not played over the music of sound 5.
        if (!menuStatics.soundEffectsOn) stopAllSounds();
        else if (!isSoundPlaying(kMusicSound)) requestSound(kEffectSample);
    } else if (l.s_menuCursor == 3) {
        menuStatics.musicOn ^= 1;
        JArray::setInt(row, 3, menuStatics.musicOn ? 77 : 78);
        if (!menuStatics.musicOn) stopAllSounds();
        else if (l.s_menu == 15) requestSound(2);
        else playMusic(5, 1);  // the menu music
    } else {
        return false;
    }
    stateStatics.s_redraw = 1;
    return true;
}

// Position 5 of menu 15 is the touch-pad item that prepareInGameOptionsMenu fills.
bool Game::isTouchControlsItem() { return layouts.s_menu == 15 && layouts.s_menuCursor == 5; }

void Game::toggleTouchControls() {
    stateStatics.padShown ^= 1;
    JArray::setInt(menuRowOf(15), 5, stateStatics.padShown ? 105 : 106);
    stateStatics.s_redraw = 1;
}

void Game::menuSoftKey(int32_t action) {
    // Action 2 confirms and action 0 goes back; any other value is ignored.
    if (action == 2) {
        confirmMenuItem();
        return;
    }
    if (action != 0) return;
    if (layouts.s_menu == 15 && isSoundPlaying(0)) stopAllSounds();
    popState();
    // All key state is cleared, so the key that went back does not also act on the restored
    // screen.
    inputStatics.keyLockFrames = 0;
    inputStatics.s_keysPressed = inputStatics.s_keysHeld = 0;
    inputStatics.stickyKeys = 0;
    clearKeys();
    // The popped entry becomes the restored menu's selection. Sub-menus reopen without pushing a
    // state; the main menu is reopened with a push.
    const int32_t entry = popMenuHistory();
    if (overlayStatics.s_gameState == kStateMenu) {
        const int32_t sub = overlayStatics.s_gameSubState;
        if (sub != 0) setMenu(sub, 0, entry);
        else setMenu(0, 1, entry);
        stateStatics.s_redraw = 1;
    } else if (overlayStatics.s_gameState == kStateGameplay) {
        restoreBackground();
    }
}

void Game::startNewGame() {
    resetSaveData();
    stopAllSounds();
    stateStatics.s_currentLevel = 0;
    saves.s_resumeIndex = 0;
    enterLevelSetup(0);
    stateStatics.s_redraw = 1;
}

void Game::menuAction(int32_t item) {
    const int32_t menu = layouts.s_menu;
    auto open = [](int32_t n) { setMenu(n, 1, -1); };
    switch (menu) {
        case 0: case 1: case 7: case 16:
            switch (item) {
                case 2:
                    // In mode one, or when the save cannot be read, a new game goes through
                    // confirmation menu 14, whose item 10 calls startNewGame.
                    if (menu == 0) { if (isModeOne() || savedGameUnreadable()) { open(14); stateStatics.s_redraw = 1; } else startNewGame(); }
                    break;
                case 9: if (menu == 0) enterLevelSetup(1); break;
                case 3: if (menu == 0) open(7); else if (menu == 1) open(15); break;
                case 4: if (menu == 1 || menu == 7) enterMenuState(0); break;
                case 5: enterMenuState(1); break;
                case 6: if (menu == 0) open(2); else if (menu == 1) open(3); stateStatics.s_redraw = 1; break;
                case 7: if (menu == 1) resumeFromPauseMenu(); break;
                case 8: if (menu == 1) { open(4); stateStatics.s_redraw = 1; } break;
                case 46: if (menu == 1) { open(kUpgradeMenu); stateStatics.s_redraw = 1; } break;
                case 79: if (menu == 1) enterMenuState(2); break;
                case kEraseItem: if (menu == 7) open(6); break;
                case 96: case 97: case 98: case 99: if (menu == 16) enterState(); break;
                default: break;
            }
            break;
        case 2: case 3: case 4: case 14:
            // In the confirmation menus item 11 goes back; item 10 does what the specific menu
            // confirms.
            if (item == 11) menuSoftKey(0);
            else if (item == 10 && menu == 4) resetLevel(true);
            else if (item == 10 && menu == 14) startNewGame();
            else if (item == 10) setStateOnly(kStateQuit);
            break;
        case 5:
            if (item == 10 || item == 11) {
                // Item 10 turns both music and effects on, item 11 turns both off, then the title
                // opens.
                menuStatics.musicOn = menuStatics.soundEffectsOn = item == 10;
                runStartCue();
                setState(kStateTitle, 1);
            }
            break;
        case 6:
            // Confirming erases the settings byte and the save; either answer then goes back.
            if (item == 10) {
                JArray::setByte(flowStatics.s_settings, 0, 0);
                resetSaveData();
            }
            if (item == 10 || item == 11) menuSoftKey(0);
            break;
        case 8: case 9: case 11: case 12: secondaryMenuAction(menu, item); break;
        case kUpgradeMenu:
            // Items 48 to 52 are the owned-item entries written by buildItemMenu; phase 1 lets the
            // menu keep reading input after a purchase.
            if (item >= 48 && item <= 52) {
                stepUpgradePurchase();
                layouts.s_menuPhase = 1;
            }
            break;
        default: break;
    }
}

void Game::enterMenuState(int32_t kind) {
    StateStatics& s = stateStatics;
    // When the buffer exists it is cleared to black before the sub-menu state is pushed.
    if (!isNull(s.s_bufferGraphics)) {
        s.s_bufferGraphics->setColor(0);
        s.s_bufferGraphics->fillRect(0, 0, kScreenWidth, kScreenHeight);
    }
    traceStateChange(kStateSubmenu, kind);
    pushState();
    overlayStatics.s_gameState = kStateSubmenu;
    overlayStatics.s_gameSubState = kind;
    s.s_redraw = 1;
    s.stateTicks = 0;
    if (kind == 0) paintLayout11AndReset();
    else if (kind == 1) openScrollingTextPage();
    else paintLayoutAndResetCursor();
    // Pushed last, after the page has been set up, so the history keeps the cursor of the menu
    // that opened it.
    pushMenuItemHistory();
}
