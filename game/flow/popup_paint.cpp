// What the current popup draws: the icon row of a counter, the shrinking time bar (or the layout
// picture), the item markers around the player, and the popup's icon by kind.
#include <cstdint>

#include "framework/core/world_units.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/hud_draw.h"
#include "game/flow/layout_statics.h"
#include "game/objects/cobject.h"
#include "platform/lcdui/graphics.h"
#include "runtime/core/arrays.h"

namespace {

using namespace hud_draw;

// Layout 6, element 12 gives the popup's anchor on screen (popupX, popupY); frame 98 of the
// interface sprite holds the icon row's rectangle (index 0) and the time bar's rectangle (index
// 1).
constexpr int32_t kHudLayout = 6, kPopupElement = 12, kPopupFrame = 98;
// Field indices of a popup record, matching those the popup setters fill; kDisplay 1 is a time bar
// and 4 a layout picture.
constexpr int32_t kDisplay = 1, kCounter = 2, kLimit = 4, kDone = 6, kTotal = 7, kIconSprite = 10, kTodoFrame = 13,
                  kDoneFrame = 14, kMaskA = 15, kMaskB = 16, kMaskC = 17, kTimer = 18;
constexpr int32_t kCounterInstance = 8, kTimeInstance = 9, kIconInstance = 11;
constexpr int32_t kMarkerSprite = 21, kMarkers = 5;
constexpr int32_t kWarningColour = 0xF30800;

// Null when there is no table, when the current index is out of range (including -1, no popup) or
// when the entry is empty.
IntArray* currentPopup() {
    const LayoutStatics& l = Game::layouts;
    if (isNull(l.s_popups) || l.s_currentPopup < 0 || l.s_currentPopup >= l.s_popups->length) return nullptr;
    auto* r = static_cast<IntArray*>(JArray::getRef(l.s_popups, l.s_currentPopup));
    return isNull(r) ? nullptr : r;
}
int32_t get(IntArray* r, int32_t f) { return JArray::getInt(r, f); }

int32_t popupX() { return Game::getTableEntry1(kHudLayout, kPopupElement); }
int32_t popupY() { return Game::getTableEntry2(kHudLayout, kPopupElement); }

// The player's instance placed for the camera (and, with `back`, returned to the world).
void placePlayer(CObject* p, bool back) {
    Game::computeLayerOffset(p->m_sprite, p->m_type, 1, p->m_params);
    if (back) Game::computeLayerOffsetAlt(p->m_sprite, p->m_type, 1, p->m_params);
}

}  // namespace

// Splits the row rectangle into `total` equal slots and paints done - 1 done icons, then the
// newest done count through the animated counter instance, then total - done still-to-do icons.
// With m.w 120 and total 4, slot is 30 and the first icon sits at m.x + 15 + popupX + 100; with
// done 2 that gives one done icon, the animated one 30 to the right, then two to-do icons.
void Game::paintPopupRow(Graphics* g) {
    IntArray* r = currentPopup();
    if (noGraphics(g) || r == nullptr) return;
    const int32_t kind = get(r, kCounter);
    // Only these counter kinds keep a row of icons; the others are skipped here.
    if (kind != 2 && kind != 3 && kind != 4 && kind != 6) return;
    const int32_t total = get(r, kTotal), done = get(r, kDone);
    if (total <= 0) return;  // no row to divide
    const Rect m = frameRect(spriteSlot(kInterfaceSprite), kPopupFrame, 0);
    const int32_t slot = m.w / total;
    int32_t x = m.x + slot / 2 + popupX() + 100;
    const int32_t y = m.y + popupY();
    ASprite* icons = spriteSlot(get(r, kIconSprite));
    for (int32_t k = 0; k < done - 1; ++k, x += slot) paintFrameWithGraphics(icons, g, get(r, kDoneFrame), x, y, 0);
    // With nothing done yet there is no newest icon, so all `total` slots show the to-do frame.
    if (done >= 1) {
        if (ASpriteInstance* newest = hudInstance(kCounterInstance)) {
            newest->setPosition(x, y);
            newest->paint(g);
        }
        x += slot;
    }
    for (int32_t k = 0; k < total - done; ++k, x += slot) paintFrameWithGraphics(icons, g, get(r, kTodoFrame), x, y, 0);
}

// A picture popup (display 4) paints only the panel; a time bar (display 1) also paints the
// shrinking bar over it.
void Game::paintPopupTimeBar(Graphics* g) {
    IntArray* r = currentPopup();
    if (noGraphics(g) || r == nullptr) return;
    const int32_t display = get(r, kDisplay);
    if (display == 4) {
        paintLayoutSprite(g, kHudLayout, kPopupElement, 0, 0, false);
        return;
    }
    if (display != 1 || get(r, kLimit) <= 0) return;  // a time bar without a limit has no scale
    paintLayoutSprite(g, kHudLayout, kPopupElement, 0, 0, false);
    const Rect bar = frameRect(spriteSlot(kInterfaceSprite), kPopupFrame, 1);
    // The share of the bar used so far is elapsed * width / limit, multiplied in 64 bits so a long
    // elapsed time cannot overflow; elapsed 3000, width 80 and limit 6000 give 40.
    const int32_t used = static_cast<int32_t>(int64_t(getTimerElapsed(get(r, kTimer))) * bar.w / get(r, kLimit));
    const int32_t x = popupX() + bar.x, y = popupY() + bar.y;
    // In the last quarter of the bar a one-pixel warning line flickers: it shows while used % 6 is
    // 0 to 2, so it toggles every 3 pixels the bar advances. With width 80 this starts once used
    // passes 60.
    if (used > bar.w - bar.w / 4 && used % 6 < 3) {
        g->setColor(kWarningColour);
        g->fillRect(x, y + bar.h / 2, bar.w, 1);
    }
    {
        // The clip keeps only the part right of `used`, so the full-width gradient appears to
        // shrink from the left; ClipSaver restores the previous clip when the block ends.
        const ClipSaver saved(g);
        g->setClip(x + used, y, bar.w - used, bar.h);
        fillGradient(g, x, y, bar.w, bar.h, 0xFFF600, 0xD30800);
    }
    // The end marker instance follows the boundary between the used and remaining parts.
    if (ASpriteInstance* end = hudInstance(kTimeInstance)) {
        end->setPosition(x + used, y);
        end->paint(g);
    }
}

void Game::applyLevelObject(Graphics*) {
    if (CObject* p = player(); p != nullptr) placePlayer(p, true);
}

void Game::paintPopupMarkers(Graphics* g) {
    IntArray* r = currentPopup();
    CObject* p = player();
    if (noGraphics(g) || r == nullptr || p == nullptr || get(r, kCounter) != 1 || isNull(p->m_sprite)) return;
    // The screen position is read between placing and returning, so the player stays in the world.
    placePlayer(p, false);
    // Sprite positions are fixed point; the shift gives whole pixels.
    const int32_t x = p->m_sprite->x >> kFixed, y = p->m_sprite->y >> kFixed;
    computeLayerOffsetAlt(p->m_sprite, p->m_type, 1, p->m_params);
    ASprite* markers = spriteSlot(kMarkerSprite);
    IntArray* bits = flowStatics.s_itemMasks;
    // For each of the five item masks, mask A wins over B and B over C (frames 0, 2, 1); a marked
    // item also gets its own frame i + 3 drawn at the same point.
    for (int32_t i = 0; i < kMarkers; ++i) {
        const int32_t m = JArray::getInt(bits, i);
        int32_t frame = -1;
        if ((get(r, kMaskA) & m) != 0) frame = 0;
        else if ((get(r, kMaskB) & m) != 0) frame = 2;
        else if ((get(r, kMaskC) & m) != 0) frame = 1;
        if (frame < 0) continue;
        paintFrameWithGraphics(markers, g, frame, x, y, 0);
        paintFrameWithGraphics(markers, g, i + 3, x, y, 0);
    }
}

void Game::paintPopupIconFrame(Graphics* g, int32_t kind, int32_t rect, int32_t dx, int32_t dy) {
    // Frame per icon kind 0 to 5; kinds 4 and 5 share frame 82.
    static constexpr int32_t kFrames[] = {81, 80, 88, 83, 82, 82};
    if (noGraphics(g) || kind < 0 || kind >= 6) return;
    ASpriteInstance* icon = hudInstance(kIconInstance);
    if (icon == nullptr || isNull(icon->sprite)) return;
    IntArray* at = icon->getRectWithOffsets(rect);
    if (isNull(at)) return;
    paintFrameWithGraphics(icon->sprite, g, kFrames[kind], JArray::getInt(at, 0) + dx, JArray::getInt(at, 1) + dy, 0);
}
