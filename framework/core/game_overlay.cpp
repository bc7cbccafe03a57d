/*
 * Implements Game's overlay, gauge, history, palette and cell services on the shared
 * overlayStatics. The overlay is one 800 x 10 ARGB strip that fillOverlay or fillOverlayBuffer
 * paints and drawOverlayRect tiles under a clip. layoutBox writes both gauge rectangles into the
 * single boxRects array, so the next call overwrites its result. The state and menu histories are
 * ten-entry rings walked in opposite directions. The cell conversions place the grid at the
 * current room's sprite instance, which they find through the objectInstance hook.
 */
#include "framework/core/game_overlay.h"

#include <algorithm>

#include "framework/core/game_base.h"
#include "framework/core/game_hooks.h"
#include "framework/sprite/checked.h"
#include "framework/sprite/sprite.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "host/core/log.h"
#include "platform/lcdui/graphics.h"
#include "runtime/core/arrays.h"
#include "runtime/core/jarith.h"

GameOverlay::OverlayStatics GameOverlay::overlayStatics;

namespace {

constexpr int32_t kAltPaletteSprites[] = {35, 24};
constexpr int32_t kAltPaletteActionList = 3;
constexpr int32_t kSpriteAction = 3;

// n × part / whole, truncating; an empty whole gives nothing instead of a division by zero.
int32_t share(int32_t n, int32_t part, int32_t whole) { return whole == 0 ? 0 : mrc::jdiv(mrc::jmul(n, part), whole); }

void swapEntries(ObjectArray* a) {
    // Arrays with fewer than two entries or no storage are left as they are.
    if (isNull(a) || a->length < 2 || !a->data) return;
    std::swap(a->elements()[0], a->elements()[1]);
}

void swapEntries(IntArray* a) {
    if (isNull(a) || a->length < 2 || !a->data) return;
    std::swap(a->elements()[0], a->elements()[1]);
}

}  // namespace

void GameOverlay::fillOverlay(int32_t value) {
    IntArray* buffer = overlayStatics.overlayBuffer;
    // Checking index 0 rejects a null or empty buffer before the fill.
    if (!mrc::arrayAccessOk(buffer, 0)) return;
    std::fill_n(buffer->elements(), buffer->length, value);
}

void GameOverlay::fillOverlayBuffer(int32_t argb, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return;
    IntArray* buffer = overlayStatics.overlayBuffer;
    if (!mrc::arrayAccessOk(buffer, 0)) return;
    int32_t w = std::min(width, kOverlayWidth);
    // Rows are also capped at the number of whole 800-pixel rows the buffer holds, and w at 800,
    // so the fill stays inside a short buffer.
    int32_t rows = std::min({height, kOverlayHeight, buffer->length / kOverlayWidth});
    for (int32_t row = 0; row < rows; ++row) std::fill_n(buffer->elements() + row * kOverlayWidth, w, argb);
}

void GameOverlay::drawOverlayRect(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (isNull(g)) {
        mrc_log("Game::drawOverlayRect: no Graphics");
        return;
    }
    int32_t clipX = g->getClipX(), clipY = g->getClipY(), clipW = g->getClipWidth(), clipH = g->getClipHeight();
    // clipRect intersects the rectangle with the current clip, and the whole strip is drawn at
    // each step, so the clip cuts the last row and column of tiles. A height of 25 draws rows at
    // y, y + 10 and y + 20.
    g->clipRect(x, y, w, h);
    // 64-bit positions: a rectangle reaching the end of the int range still ends the loops.
    for (int64_t row = y; row < int64_t{y} + h; row += kOverlayHeight)
        for (int64_t column = x; column < int64_t{x} + w; column += kOverlayWidth)
            g->drawRGB(overlayStatics.overlayBuffer, 0, kOverlayWidth, static_cast<int32_t>(column),
                       static_cast<int32_t>(row), kOverlayWidth, kOverlayHeight, true);
    // Restores the clip read on entry, so callers keep their own.
    g->setClip(clipX, clipY, clipW, clipH);
}

IntArray* GameOverlay::layoutBox(int32_t max, int32_t value, int32_t x, int32_t y, int32_t w, int32_t h,
                                 int32_t marginX, int32_t marginY, int32_t flags) {
    const int32_t s = overlayStatics.gaugeSecondStart;
    const int32_t e = overlayStatics.gaugeSecondEnd;
    // The second segment needs flag 8 and a non-empty start..end range.
    const bool second = (flags & kBoxSecond) != 0 && e != s;
    const int32_t iw = w - 2 * marginX, ih = h - 2 * marginY;
    const int32_t ix = x + marginX, iy = y + marginY;
    // value is capped at max but not raised from below, so a negative value gives a negative fill.
    const int32_t v = std::min(value, max);

    // By default the fill runs horizontally from the left. Max 100 and value 30 in a box at x 0,
    // width 110, margin 5 give an inner width of 100 and a fill of 30 at x 5.
    int32_t r[8] = {ix, iy, share(iw, v, max), ih, 0, 0, 0, 0};
    if (second) {
        r[4] = ix + share(iw, s, max), r[5] = iy, r[6] = share(iw, e - s, max), r[7] = ih;
    }
    // Flag 1 takes precedence over the vertical flags. In the same example the fill starts at 110
    // − 5 − 30 = 75.
    if (flags & kBoxFromRight) {
        r[0] = x + w - marginX - r[2];
        if (second) r[4] = x + w - marginX - share(iw, s, max) - r[6];
    } else if (flags & (kBoxVertical | kBoxFromBottom)) {
        // Vertical fills span the full inner width and take their share of the inner height.
        r[0] = ix, r[1] = iy, r[2] = iw, r[3] = share(ih, v, max);
        if (second) r[4] = ix, r[5] = iy + share(ih, s, max), r[6] = iw, r[7] = share(ih, e - s, max);
        if (flags & kBoxFromBottom) {
            r[1] = y + h - marginY - r[3];
            if (second) r[5] = y + h - marginY - share(ih, s, max) - r[7];
        }
    }

    IntArray* rects = overlayStatics.boxRects;
    // All eight values need index 7 to be reachable. Otherwise boxRects is returned without the
    // new layout.
    if (!mrc::arrayAccessOk(rects, 7)) return rects;
    std::copy_n(r, 8, rects->elements());
    return rects;
}

void GameOverlay::stepListCursor() {
    int32_t& index = overlayStatics.stateHistoryIndex;
    int32_t entry = JArray::getShort(overlayStatics.stateHistory, index);
    // The low byte is the state and the next byte the sub-state: 0x0307 gives state 7, sub-state
    // 3.
    overlayStatics.s_gameState = entry & 0xFF;
    overlayStatics.s_gameSubState = (entry >> 8) & 0xFF;
    // The index steps back after the read, wrapping from 0 to 9, ready for the older entry.
    index = index <= 0 ? kHistoryLength - 1 : index - 1;
}

int32_t GameOverlay::takeMenuSelection(int32_t selection) {
    // A negative pending value means none. A pending value is returned once and then cleared.
    if (overlayStatics.pendingMenuSelection < 0) return selection;
    selection = overlayStatics.pendingMenuSelection;
    overlayStatics.pendingMenuSelection = -1;
    return selection;
}

void GameOverlay::pushMenuHistory(int32_t menuCursor) {
    int32_t& index = overlayStatics.menuHistoryIndex;
    // The index advances before the write, the reverse of stepListCursor's read-then-step. The
    // stored value is relative to the first item, so cursor 5 stores 2.
    index = index >= kHistoryLength - 1 ? 0 : index + 1;
    JArray::setByte(overlayStatics.menuHistory, index, menuCursor - kFirstMenuItem);
}

bool GameOverlay::isKeyFlag(int32_t mask) { return mask == 2 || (overlayStatics.flagMask & mask) != 0; }

void GameOverlay::swapAltSpritePalettes() {
    if (!overlayStatics.altPaletteFlag) return;
    // Both caches of each sprite are swapped, so a second call restores their order.
    for (int32_t n : kAltPaletteSprites) {
        ASprite* sprite = GameBase::getSprite(n);
        if (isNull(sprite)) continue;
        swapEntries(sprite->moduleImageCache);
        swapEntries(sprite->paletteCacheMode);
    }
}

void GameOverlay::applyAltPaletteToEventActions() {
    if (!overlayStatics.altPaletteFlag) return;
    mrc::sprite::Checked c;
    // Checked fetches list 3 and records in c.ok whether the access succeeded.
    auto* list = static_cast<ObjectArray*>(c.ref(overlayStatics.eventActions, kAltPaletteActionList));
    if (!c.ok) return;
    int32_t n = isNull(list) ? 0 : list->length;
    for (int32_t i = 0; i < n; ++i) {
        auto* action = static_cast<IntArray*>(mrc::sprite::slotOrNull(list, i));
        // Missing entries, entries shorter than five and entries without storage are skipped.
        if (!action || action->length < 5 || !action->data) continue;
        int32_t* a = action->elements();
        // Entry 0 selects sprite actions, entry 3 names the sprite and entry 4 is raised. Nothing
        // here lowers it again, so each call adds one more.
        if (a[0] == kSpriteAction && (a[3] == kAltPaletteSprites[0] || a[3] == kAltPaletteSprites[1])) a[4] += 1;
    }
}

void GameOverlay::roomOrigin(int32_t& ox, int32_t& oy) {
    ox = oy = 0;
    Object* room = overlayStatics.currentRoom;
    if (isNull(room)) return;
    // Without the hook the instance is null and the call takes the same logged path.
    ASpriteInstance* instance = gameHooks().objectInstance ? gameHooks().objectInstance(room) : nullptr;
    if (isNull(instance)) {
        mrc_log("Game: the current room has no sprite instance; cells counted from the world's origin");
        return;
    }
    ox = toPixels(instance->x);
    oy = toPixels(instance->y);
}

int32_t GameOverlay::pixelToTileX(int32_t x) {
    int32_t ox, oy;
    roomOrigin(ox, oy);
    // The shift rounds down: with the origin at 100, x 90 lies in cell −1, not 0.
    return (x - ox) >> kCellShift;
}

int32_t GameOverlay::pixelToTileY(int32_t y) {
    int32_t ox, oy;
    roomOrigin(ox, oy);
    return (y - oy) >> kCellShift;
}

int32_t GameOverlay::tileToPixelX(int32_t column) {
    int32_t ox, oy;
    roomOrigin(ox, oy);
    // Each call looks up the room origin again, so a change of current room takes effect on the
    // next call.
    return ox + mrc::jshl(column, kCellShift);
}

int32_t GameOverlay::tileToPixelY(int32_t row) {
    int32_t ox, oy;
    roomOrigin(ox, oy);
    return oy + mrc::jshl(row, kCellShift);
}
