// The upgrade panel (layout 10): its two columns, the purchase that grows while the key is held,
// and the level boxes and pips of each upgrade.
#include "framework/core/world_units.h"
#include "framework/sprite/sprite.h"
#include "game/flow/game.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/support/frame_state.h"
#include "host/core/log.h"
#include "platform/lcdui/graphics.h"
#include "runtime/core/arrays.h"
#include "runtime/core/runtime_access.h"

namespace {

// Layout index of the upgrade panel; its elements and table entries below are all looked up in it.
constexpr int32_t kPanel = 10;
// Marker elements whose frame shows which column is chosen: the first two follow the left column,
// the last two follow the right.
constexpr int32_t kMarkers[] = {22, 23, 28, 29};
constexpr int32_t kStepUnit = 163840;   // 10 points, 14 fraction bits
constexpr int32_t kStepMax = 3276800;   // 200 points
// Each full 300 ms that the key stays held adds one step unit to the purchase, so the amount grows
// with the hold.
constexpr int32_t kStepMs = 300;
constexpr int32_t kInterfaceSprite = 3;
// The elements shown with each column (the marks of the chosen column).
constexpr int32_t kElementsA[] = {20};
constexpr int32_t kElementsB[] = {26};

int32_t points() { return player() == nullptr ? 0 : player()->param(PlayerField::kPoints); }
// The menu cursor sits 3 rows below the first upgrade: cursor 3 is upgrade kind 0, and cursor 4 is
// kind 1.
int32_t upgradeKind() { return Game::layouts.s_menuCursor - 3; }

IntArray* ints(const int32_t* values, int32_t n) {
    IntArray* a = mrc::newIntArray(n);
    for (int32_t i = 0; i < n && !isNull(a); ++i) a->elements()[i] = values[i];
    return a;
}

}  // namespace

// Must run before showUpgradePanel: until then both element lists are null, and showing the panel
// changes no element's visibility.
void Game::initUpgradePanel() {
    layouts.s_upgradeElementsA = ints(kElementsA, 1);
    layouts.s_upgradeElementsB = ints(kElementsB, 1);
}

int32_t Game::upgradeMode() { return layouts.s_upgradeMode; }

// Mode 0 or 1 chooses a column: its elements are shown and the other column's are hidden, its
// markers take frame 2 and the other's take frame 1. Any other mode, such as 2, hides both lists
// and gives all four markers frame 1. It also keeps the previous availability unless the points
// have run out.
void Game::showUpgradePanel(int32_t mode) {
    LayoutStatics& l = layouts;
    l.s_upgradeMode = mode;
    for (int32_t column = 0; column < 2; ++column) {
        IntArray* elements = column == 0 ? l.s_upgradeElementsA : l.s_upgradeElementsB;
        for (int32_t i = 0; !isNull(elements) && i < elements->length; ++i)
            setElementVisible(kPanel, JArray::getInt(elements, i), mode == column);
    }
    const int32_t left = mode == 0 ? 2 : 1, right = mode == 1 ? 2 : 1;
    for (int32_t i = 0; i < 4; ++i) setElementFrame(kPanel, kMarkers[i], i < 2 ? left : right);
    if (mode == 0 || mode == 1) l.s_upgradeAvailable = !getUpgradeValue(upgradeKind(), mode);
    if (points() <= 0) l.s_upgradeAvailable = 0;
    stateStatics.s_redraw = 1;
}

void Game::stepUpgradePurchase() {
    LayoutStatics& l = layouts;
    // The points are the player's: without one there is nothing to buy with.
    if (player() == nullptr) {
        l.s_upgradeAvailable = 0;
        return;
    }
    const int32_t column = l.s_upgradeMode != 0 ? 1 : 0;
    const int32_t held = getTimerElapsed(l.s_upgradeHoldTimer);
    // Step traced: held 0 ms gives 0/300+1 = 1 unit (10 points), and held 650 ms gives 3 units (30
    // points). From 5700 ms on, 20 or more units reach the cap, so the step is kStepMax (200
    // points).
    int32_t step = held / kStepMs + 1 > kStepMax / kStepUnit ? kStepMax : (held / kStepMs + 1) * kStepUnit;
    const int32_t kind = upgradeKind();
    if (getUpgradeValue(kind, column)) {
        l.s_upgradeAvailable = 0;
        mrc_log("upgrade %d column %d is complete", kind, column);
        return;
    }
    // The gap is in whole points; the step is fixed point.
    const int32_t gap = getUpgradeCounterGap(kind, column) << kFixed;
    // The step never overshoots what the upgrade still needs: a gap of 3 points is 49152 in fixed
    // point, below one unit, so the step becomes 49152. A gap of 0 or less leaves the step as it
    // is.
    if (gap > 0 && gap < step) step = gap;
    l.s_upgradeStep = step;
    // The step is taken from the player's gauge 1, and progress is added only when that call
    // returns 0.
    if (CObject::addToGauge(player(), 1, -step) == 0) addUpgradeProgress(kind, step, column);
    if (points() < 1) l.s_upgradeAvailable = 0;
}

// The box frame is (level + 28) * 2, so level 0 uses frame 56 and level 1 uses frame 58, and the
// bar is drawn with the next frame. The box frame's rectangles 0 to steps-1 each get a pip drawn
// with frame level * 2 + 57; rectangle number steps holds the bar.
void Game::paintUpgradeLevel(Graphics* g, int32_t kind, int32_t column, int32_t element) {
    const int32_t level = getUpgradeShort(kind, column), steps = getUpgradeShortAt2(kind, column);
    const int32_t frame = (level + 28) * 2;
    const int32_t px = getTableEntry1(kPanel, element), py = getTableEntry2(kPanel, element);
    ASprite* sprite = spriteSlot(kInterfaceSprite);
    paintFrameWithGraphics(sprite, g, frame, px, py, 0);
    // The pips and the bar stand in the box's rectangles: a rectangle missing (the sprite has said
    // what it lacks) ends the paint there.
    for (int32_t i = 0; i < steps; ++i) {
        IntArray* r = getSpriteFrameRect(sprite, frame, i);
        if (isNull(r)) return;
        paintFrameWithGraphics(sprite, g, level * 2 + 57, px + JArray::getInt(r, 0), py + JArray::getInt(r, 1), 0);
    }
    IntArray* r = getSpriteFrameRect(sprite, frame, steps);
    if (isNull(r)) return;
    const int32_t rx = px + JArray::getInt(r, 0), ry = py + JArray::getInt(r, 1);
    const int32_t rw = JArray::getInt(r, 2), rh = JArray::getInt(r, 3);
    const int32_t max = player() == nullptr ? 0 : player()->param(PlayerField::kPointsMax) >> kFixed;
    // Bar fill in percent of the player's maximum in whole points: a value of 50 with a maximum of
    // 200 gives 25, so a 40-pixel rectangle is clipped to 10 pixels. A maximum of 0 gives an empty
    // bar.
    const int32_t percent = max == 0 ? 0 : getUpgradeShort(kind, column + 4) * 100 / max;
    if (isNull(g)) return;
    const int32_t cx = g->getClipX(), cy = g->getClipY(), cw = g->getClipWidth(), ch = g->getClipHeight();
    g->setClip(rx, ry, rw * percent / 100, rh);
    paintFrameWithGraphics(sprite, g, frame + 1, rx, ry, 0);
    g->setClip(cx, cy, cw, ch);
}

void Game::paintUpgradeMenu(Graphics* g) {
    const int32_t kind = upgradeKind();
    auto label = [&](int32_t element, int32_t text) {
        drawButton(g, kPanel, element, -1, 0, 0, 0, text, 0, 0, -1, -1);
    };
    paintHudPanel(g, getTableEntry1(kPanel, 15), getTableEntry2(kPanel, 15), false);
    label(18, 46);
    label(22, 54);
    for (int32_t column = 0; column < 2; ++column) {
        const int32_t marker = column == 0 ? 23 : 29;
        if (!getUpgradeValue(kind, column)) {
            // The current level goes into text argument 0 before the label is drawn, so text 58
            // can show it; a completed column shows text 60 instead.
            JArray::setInt(textStatics.textArgs, 0, getUpgradeShort(kind, column));
            label(marker, 58);
        } else {
            label(marker, 60);
        }
        paintUpgradeLevel(g, kind, column, column == 0 ? 24 : 30);
        if (column == 0) label(28, 55);
    }
    if (ShortArray* e = layoutElement(kPanel, 34); !isNull(e) && JArray::getShort(e, 6) != 0)
        paintLayoutSprite(g, kPanel, 34, 0, 0, false);
    label(17, 57);
    if (layouts.s_upgradeMode == 2) paintSoftKeys(g);
}
