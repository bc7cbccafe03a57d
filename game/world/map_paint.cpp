// Map and background painting: the full repaint of the 800 x 480 background buffer (the map's
// layers at the parallax position, the second layer over them at the camera, the world on top),
// the repaint of single cells over objects, the ring copy of the buffer to the screen, and the
// placement of sprite instances between map and screen. Game thread only.
#include <algorithm>

#include "framework/core/world_units.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/state_statics.h"
#include "game/world/level_view_statics.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "runtime/core/arrays.h"
#include "runtime/core/data_faults.h"

namespace {

constexpr int32_t kTopLeft = 20;
constexpr int32_t kSmearBit = 0x80;
constexpr int32_t kParallaxX = 6, kParallaxY = 7, kLayer1Palette = 10;
constexpr int32_t kWholePixels = ~0x3FFF;
constexpr int32_t kLastFrameMode = 2;  // the side view's cells show their animations' last frames

using Graphics = Game::Graphics;

// Signed header byte i; 0 without a header.
int32_t headerByte(int32_t i) {
    ByteArray* h = Game::levelView.s_levelHeader;
    return isNull(h) || i < 0 || i >= h->length ? 0 : h->elements()[i];
}

template <typename T>
T* entry(ObjectArray* a, int32_t i) {
    if (isNull(a) || i < 0 || i >= a->length) return nullptr;
    Object* o = a->elements()[i];
    return isNull(o) ? nullptr : static_cast<T*>(o);
}

ASprite* layerSprite(int32_t layer) {
    ByteArray* slots = GameTiles::tileStatics.mapLayerSprite;
    if (isNull(slots) || layer >= slots->length) return nullptr;
    return Game::spriteIn(Game::stateStatics.s_sprites, uint8_t(slots->elements()[layer]));
}

// Cell (column, row) of map layer l; -1 outside the layer.
int32_t cellOf(int32_t layer, int32_t column, int32_t row) {
    auto* columns = entry<ObjectArray>(Game::levelView.s_mapLayers, layer);
    auto* cells = entry<ShortArray>(columns, column);
    if (cells == nullptr || row < 0 || row >= cells->length) return -1;
    return cells->elements()[row];
}

int32_t paramOf(IntArray* params, int32_t i) {
    return isNull(params) || i < 0 || i >= params->length ? 0 : params->elements()[i];
}

// The parallax object's wrap term: where the object stands in its period at the scrolled camera,
// minus the scroll. A period of 0 does not wrap.
int32_t parallaxTerm(IntArray* params) {
    const int32_t s = (Game::mathStatics.s_cameraX >> kFixed) * paramOf(params, StripField::kScrollPercent) / 100;
    const int32_t scrolled = s << kFixed, period = paramOf(params, StripField::kWidth);
    if (period == 0) return -scrolled;
    const int32_t q = scrolled > 0 ? scrolled / period : 0;
    return q * period - scrolled;
}

}  // namespace

Game::Graphics* Game::smearTarget(Graphics* g) {
    const StateStatics& s = stateStatics;
    const bool throughOverlay = s.overlayFlags != 0 || s.overlayOnce != 0;
    return (GameBase::statics.paintEffectFlags & kSmearBit) != 0 && throughOverlay && !isNull(s.overlayGraphics)
               ? s.overlayGraphics
               : g;
}

void Game::repaintBackgroundBuffer() {
    StateStatics& s = stateStatics;
    Graphics* target = smearTarget(s.s_bufferGraphics);
    if (isNull(target)) return;
    const int32_t cx = mathStatics.s_cameraX >> kFixed, cy = mathStatics.s_cameraY >> kFixed;
    const int32_t px = headerByte(kParallaxX), py = headerByte(kParallaxY);
    const int32_t mode = s.s_playMode == PlayMode::kSideView ? 100 : 0;
    TileStatics& t = tileStatics;
    const int32_t layers = t.mapLayerCount;
    const bool parallax = layers > 1 && (px != 100 || py != 100);
    if (parallax) t.mapLayerCount = 1;
    paintTileLayer(target, levelView.s_mapLayers, s.s_sprites, mode, cx * px / 100, cy * py / 100, 0, 0, kScreenWidth,
                   kScreenHeight);
    t.mapLayerCount = layers;
    if (parallax) {
        ASprite* sprite = layerSprite(1);
        auto* layer1 = entry<ObjectArray>(levelView.s_mapLayers, 1);
        if (sprite != nullptr && layer1 != nullptr) {
            const int32_t palette = headerByte(kLayer1Palette);
            if (palette >= 0 && palette < sprite->paletteCount) sprite->setPalette(palette);
            paintTileLayerB(target, layer1, sprite, mode, cx, cy, 0, 0, kScreenWidth, kScreenHeight);
        }
    }
    Graphics* buffer = s.s_bufferGraphics;
    if (isNull(buffer)) return;
    paintWorld(buffer);
    Image* image = s.s_bufferImage;
    if (!isNull(image)) buffer->setClip(0, 0, image->getWidth(), image->getHeight());
}

void Game::paintMapCells(Graphics* g, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t column,
                         int32_t row, int32_t mode) {
    if (noGraphics(g)) return;
    const int32_t cx = mathStatics.s_cameraX >> kFixed, cy = mathStatics.s_cameraY >> kFixed;
    const int32_t clipX = g->getClipX(), clipY = g->getClipY(), clipW = g->getClipWidth(), clipH = g->getClipHeight();
    g->clipRect(left - cx, top - cy, right - left, bottom - top);
    for (int32_t l = 0; l < tileStatics.mapLayerCount; ++l) {
        const int32_t cell = cellOf(l, column, row);
        ASprite* sprite = cell < 0 ? nullptr : layerSprite(l);
        if (sprite == nullptr) continue;
        const int32_t anim = cell & 0xFFFF;
        if (anim >= lengthOf(sprite->animFirstFrame)) {
            // The map's cells or its tile sprite damaged: said once per layer, and the cell is bare.
            mrc::reportDataFault("Game::paintMapCells",
                                 mrc::entryWithPart(mapLayerEntry(l), "tile sprite", sprite->dataEntry()),
                                 "cells of map layer %d name animations past the tile sprite's %d: they show none", l,
                                 lengthOf(sprite->animFirstFrame));
            continue;
        }
        const int32_t frame = mode == kLastFrameMode ? sprite->getAnimLength(anim) - 1 : 0;
        ASprite::setGraphics(g);
        sprite->paintAFrame(anim, frame, column * kCell - cx, row * kCell - cy, 0);
    }
    g->setClip(clipX, clipY, clipW, clipH);
}

void Game::drawWrappedBackground(Graphics* g, int32_t dx, int32_t dy, int32_t x, int32_t y) {
    Image* image = stateStatics.s_bufferImage;
    if (noGraphics(g) || isNull(image)) return;
    const int32_t w = image->getWidth(), h = image->getHeight();
    if (w <= 0 || h <= 0) return;
    // The remainders keep the sign of the offsets: a camera left of or above the map shifts the
    // first piece right or down.
    const int32_t ox = dx % w, oy = dy % h;
    const int32_t viewW = levelView.s_viewWidth, viewH = levelView.s_viewHeight;
    const int32_t w1 = std::min(w - ox, viewW), h1 = std::min(h - oy, viewH);
    const int32_t w2 = viewW - w1, h2 = viewH - h1;
    const int32_t clipX = g->getClipX(), clipY = g->getClipY(), clipW = g->getClipWidth(), clipH = g->getClipHeight();
    auto piece = [&](int32_t imageX, int32_t imageY, int32_t px, int32_t py, int32_t pw, int32_t ph) {
        g->setClip(clipX, clipY, clipW, clipH);
        g->clipRect(px, py, pw, ph);
        g->drawImage(image, imageX, imageY, kTopLeft);
    };
    piece(x - ox, y - oy, x, y, w1, h1);
    if (w2 > 0) piece(x + w1, y - oy, x + w1, y, w2, h1);
    if (h2 > 0) {
        piece(x - ox, y + h1, x, y + h1, w1, h2);
        if (w2 > 0) piece(x + w1, y + h1, x + w1, y + h1, w2, h2);
    }
    g->setClip(clipX, clipY, clipW, clipH);
}

void Game::computeLayerOffset(ASpriteInstance* instance, ObjectType type, int32_t, IntArray* params) {
    if (isNull(instance)) return;
    const MathStatics& m = mathStatics;
    if (type == ObjectType::kParallaxStrip) instance->x += parallaxTerm(params);
    else instance->x -= m.s_cameraX & kWholePixels;
    instance->y -= m.s_cameraY & kWholePixels;
}

void Game::computeLayerOffsetAlt(ASpriteInstance* instance, ObjectType type, int32_t, IntArray* params) {
    if (isNull(instance)) return;
    const MathStatics& m = mathStatics;
    if (type == ObjectType::kParallaxStrip) instance->x -= parallaxTerm(params);
    else instance->x += m.s_cameraX & kWholePixels;
    instance->y += m.s_cameraY & kWholePixels;
}

void Game::sortDisplayListAll() { sortDisplayList(0, flowStatics.s_displayCount - 1); }
