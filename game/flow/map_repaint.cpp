// The scroll-aware repaint of the map into the background buffer and the painting operations the
// world and object painters share.
#include <algorithm>
#include <cstdlib>

#include "framework/core/game_hooks.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/flow/state_statics.h"
#include "game/support/hud_instances.h"
#include "game/support/object_checks.h"
#include "game/world/level_view_statics.h"
#include "host/core/log.h"
#include "platform/lcdui/graphics.h"
#include "runtime/core/arrays.h"
#include "runtime/core/runtime_access.h"
#include "runtime/lang/string.h"

namespace {

constexpr int32_t kShadowInstance = 10;
constexpr int32_t kOverlayInstance = 26, kOverlayInstanceSecond = 25;
constexpr int32_t kOverlayAnim = 386, kOverlayAnimSecond = 382;
constexpr int32_t kSoftKeySprite = 17;
// A flags bit that makes paintLayoutFrame draw nothing.
constexpr int32_t kNoSoftKey = 4;
// A press counts as on the soft key when its x lies between 751 and 799 inclusive and its y falls
// inside the soft-key bar at the bottom.
constexpr int32_t kCornerLeft = 751, kCornerRight = 799;

template <typename T>
T* elementOf(ObjectArray* a, int32_t i) {
    // Returns null for a null array, an index out of range, absent data, a null element or another
    // class id. No cast is done on a mismatch.
    if (isNull(a) || i < 0 || i >= a->length || !a->data) return nullptr;
    Object* o = a->elements()[i];
    return isNull(o) || o->classId() != T::kClassId ? nullptr : static_cast<T*>(o);
}

// The sprite of map layer l, or null.
ASprite* layerSprite(ObjectArray* sprites, int32_t l) {
    ByteArray* slots = GameTiles::tileStatics.mapLayerSprite;
    if (isNull(slots) || l >= slots->length) return nullptr;
    // The layer's byte is read as unsigned, so sprite indices run 0 to 255.
    return elementOf<ASprite>(sprites, uint8_t(slots->elements()[l]));
}

int32_t headerByte(int32_t i) {
    ByteArray* h = Game::levelView.s_levelHeader;
    // Returns -1 when the header is missing or too short. Bytes are signed, so stored values above
    // 127 come back negative.
    return isNull(h) || i >= h->length ? -1 : h->elements()[i];
}

ASpriteInstance* objectInstance(Object* object) {
    // Null when no objectInstance hook is registered.
    return isNull(object) || !gameHooks().objectInstance ? nullptr : gameHooks().objectInstance(object);
}

}  // namespace

bool Game::noGraphics(Graphics* g) {
    if (!isNull(g)) return false;
    // The null is reported, and true lets callers return at once.
    reportNullPointer();
    return true;
}

ASprite* Game::spriteSlot(int32_t n) { return elementOf<ASprite>(stateStatics.s_sprites, n); }

void Game::repaintMapBuffer(ObjectArray* layers, ObjectArray* sprites, int32_t x, int32_t y) {
    TileStatics& t = tileStatics;
    // Layer palettes come from header bytes 2 and 10. The second is set only when there are two or
    // more layers.
    if (ASprite* s = layerSprite(sprites, 0)) s->setPalette(headerByte(2));
    if (t.mapLayerCount >= 2)
        if (ASprite* s = layerSprite(sprites, 1)) s->setPalette(headerByte(10));
    const int32_t w = t.bgViewWidth, h = t.bgViewHeight;
    const int32_t lastX = t.bgOriginX, lastY = t.bgOriginY;
    // An origin of -1 means nothing is painted yet. A move smaller than one view on both axes
    // repaints only the newly exposed strips. With w = 240 and x moving from 100 to 110, only
    // columns 340 to 350 are painted.
    if (lastX != -1 && std::abs(x - lastX) < w && std::abs(y - lastY) < h) {
        // The side strip covers only the rows both views share. The top or bottom strip spans the
        // full new width, so the corner is painted once.
        int32_t top = std::max(y, lastY), bottom = std::min(y, lastY) + h;
        if (x < lastX) paintMapToBuffer(layers, sprites, x, top, lastX, bottom);
        else if (x > lastX) paintMapToBuffer(layers, sprites, lastX + w, top, x + w, bottom);
        if (y < lastY) paintMapToBuffer(layers, sprites, x, y, x + w, lastY);
        else if (y > lastY) paintMapToBuffer(layers, sprites, x, lastY + h, x + w, y + h);
    } else {
        paintMapToBuffer(layers, sprites, x, y, x + w, y + h);
    }
    // The origin is saved so the next call knows what is already in the buffer.
    t.bgOriginX = x;
    t.bgOriginY = y;
}

bool Game::paintClippedFrame(Graphics* g, ObjectArray* layer, ASprite* sprite, int32_t x, int32_t y,
                             int32_t screenX, int32_t screenY, int32_t w, int32_t h) {
    // A null layer or null graphics counts as a whole paint.
    if (isNull(layer) || noGraphics(g)) return true;
    const int32_t frames = isNull(sprite) ? 0 : lengthOf(sprite->frameModuleCount);
    bool whole = true;
    int32_t cx = g->getClipX(), cy = g->getClipY(), cw = g->getClipWidth(), ch = g->getClipHeight();
    g->setClip(screenX, screenY, w, h);
    // Cells run from x / kCell to (x + w) / kCell, clamped to the layer's columns and each
    // column's rows. The clip cuts off partial cells at the edges.
    int32_t c1 = std::min((x + w) / kCell, layer->length - 1);
    for (int32_t c = std::max(x / kCell, 0); c <= c1; ++c) {
        auto* column = elementOf<ShortArray>(layer, c);
        if (!column) continue;
        int32_t r1 = std::min((y + h) / kCell, column->length - 1);
        for (int32_t r = std::max(y / kCell, 0); r <= r1; ++r) {
            int32_t v = column->elements()[r];
            // A cell value at or past the sprite's frame count is skipped and makes the result
            // false. Negative values are empty cells. With a null sprite, every non-negative cell
            // counts as missing.
            if (v >= frames) whole = false;
            else if (v >= 0) paintFrameWithGraphics(sprite, g, v, screenX + kCell * c - x, screenY + kCell * r - y, 0);
        }
    }
    g->setClip(cx, cy, cw, ch);
    return whole;
}

// The shared frame rectangle, zeroed.
IntArray* Game::clearedTempRect() {
    // Allocated once and shared. Every caller of the temp-rect methods gets the same four ints, so
    // each call overwrites the last result.
    IntArray*& rect = textStatics.frameRectTemp;
    if (isNull(rect)) rect = mrc::newIntArray(4);
    if (!isNull(rect)) std::fill_n(rect->elements(), rect->length, 0);
    return rect;
}

IntArray* Game::instanceRectTemp(ASpriteInstance* instance) {
    if (isNull(instance) || isNull(instance->sprite)) return clearedTempRect();
    ASprite* s = instance->sprite;
    // With an animation the frame comes from anim and aframe. With anim below 0, aframe is the
    // frame itself.
    int32_t frame = instance->anim >= 0 ? s->getAnimFrameId(instance->anim, instance->aframe) : instance->aframe;
    return getFrameRectTemp(s, frame, instance->getX(), instance->getY(), instance->flags);
}

IntArray* Game::instanceFrameRectTemp(ASpriteInstance* instance) {
    if (isNull(instance) || isNull(instance->sprite)) return clearedTempRect();
    ASprite* s = instance->sprite;
    // Always uses the first frame of the current animation, whatever aframe holds.
    return getFrameRectTemp(s, s->getAnimFrameId(instance->anim, 0), instance->getX(), instance->getY(),
                            instance->flags);
}

void Game::buildCache(ASprite* sprite, int32_t palette, int32_t flags, ByteArray* usedModules) {
    if (isNull(sprite) || isNull(usedModules)) return;
    // When both cache bits are set, images are chosen over pixels.
    bool images = (flags & ASprite::kCacheImages) != 0;
    if (!images && !(flags & ASprite::kCachePixels)) return;
    IntArray* modes = sprite->paletteCacheMode;
    // A palette out of range logs and leaves the cache modes unchanged.
    if (isNull(modes) || palette < 0 || palette >= modes->length || palette >= sprite->paletteCount) {
        // A sprite with no palettes did not load, and its loader said why.
        if (sprite->paletteCount > 0) mrc_log("Game::buildCache: no palette %d (of %d)", palette, sprite->paletteCount);
        else mrc_debug("Game::buildCache: no palette %d (of %d)", palette, sprite->paletteCount);
        return;
    }
    modes->elements()[palette] = flags;
    for (int32_t m = 0; m < usedModules->length && m < sprite->moduleCount; ++m) {
        // Only modules marked nonzero in usedModules are cached, up to the smaller of the two
        // counts.
        if (usedModules->elements()[m] == 0) continue;
        auto* set = elementOf<ObjectArray>(images ? sprite->moduleImageCache : sprite->modulePixelCache, palette);
        // Modules already in the cache are skipped, so repeated calls cache only new ones.
        if (set && m < set->length && !isNull(set->elements()[m])) continue;
        sprite->cacheModule(m, palette, flags);
    }
}

void Game::paintObjectShadow(Graphics* g, Object* object) {
    ASpriteInstance* shadow = hudInstance(kShadowInstance);
    ASpriteInstance* at = objectInstance(object);
    if (!shadow || !at) return;
    // The shadow is a shared HUD instance, moved to each object just before it is painted.
    shadow->x = at->x;
    shadow->y = at->y;
    shadow->paint(g);
}

void Game::paintObjectOverlayInstance(Graphics* g, Object* object, bool second) {
    ASpriteInstance* effect = hudInstance(second ? kOverlayInstanceSecond : kOverlayInstance);
    ASpriteInstance* at = objectInstance(object);
    if (!effect || !at) return;
    int32_t anim = second ? kOverlayAnimSecond : kOverlayAnim;
    // setAnim runs only when the animation differs, so a running animation is not restarted every
    // paint.
    if (effect->anim != anim) effect->setAnim(anim);
    effect->x = at->x;
    effect->y = at->y;
    effect->paint(g);
    effect->updateAnim();
    // Held on its last frame by the end test, then started again.
    if (effect->isAnimEnded()) effect->setAnim(anim);
}

void Game::paintLayoutFrame(Graphics* g, int32_t frame, int32_t flags) {
    if (flags & kNoSoftKey) return;
    const GameInput::Statics& in = inputStatics;
    int32_t px = in.pointerPressX.load(), py = in.pointerPressY.load();
    bool pressed = in.pointerDown.load() != 0 && px >= kCornerLeft && px <= kCornerRight &&
                   py > kScreenHeight - in.softKeyBarHeight;
    // While the soft key is pressed, the next frame (frame + 1) is drawn, anchored at the screen's
    // width and height.
    paintFrameWithGraphics(spriteSlot(kSoftKeySprite), g, pressed ? frame + 1 : frame, kScreenWidth, kScreenHeight, 0);
}

void Game::drawStringAt(bool second, String* text, int32_t x, int32_t y) {
    Graphics* g = stateStatics.graphics;
    if (isNull(text) || isNull(g)) return;
    // The font engine reads UTF-8.
    const int32_t n = text->count();
    int32_t length = 0;
    for (int32_t i = 0; i < n; ++i) {
        char16_t c = text->charAtUnchecked(i);
        // UTF-16 code units take 1, 2 or 3 bytes. Each half of a surrogate pair is encoded on its
        // own as 3 bytes.
        length += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    }
    ByteArray* bytes = mrc::newByteArray(length);
    if (isNull(bytes)) return;
    int8_t* out = bytes->elements();
    for (int32_t i = 0, k = 0; i < n; ++i) {
        char16_t c = text->charAtUnchecked(i);
        if (c < 0x80) {
            out[k++] = int8_t(c);
        } else if (c < 0x800) {
            // For example, 0xE9 becomes 0xC3 0xA9.
            out[k++] = int8_t(0xC0 | c >> 6);
            out[k++] = int8_t(0x80 | (c & 0x3F));
        } else {
            out[k++] = int8_t(0xE0 | c >> 12);
            out[k++] = int8_t(0x80 | (c >> 6 & 0x3F));
            out[k++] = int8_t(0x80 | (c & 0x3F));
        }
    }
    // The font choice goes into the shared text statics before the draw reads it.
    textStatics.textFont = second ? 1 : 0;
    drawTextRun(g, stateStatics.fonts, nullptr, bytes, 0, length, x, y);
}
