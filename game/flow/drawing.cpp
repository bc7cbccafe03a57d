// Small painting operations of the screens and the HUD, and the paint-effect switches.
#include <algorithm>

#include "framework/core/world_units.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/flow/state_statics.h"
#include "game/support/object_checks.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "runtime/core/arrays.h"
#include "runtime/core/runtime_access.h"

using Image = javax_microedition_lcdui_Image;

namespace {
// Paint-effect bit that is also mirrored into overlayFlags, so paintState draws into the overlay
// image while it is set.
constexpr int32_t kFilterBit = 0x80;
constexpr int32_t kScaleBit = 0x1;
// Paint-effect row whose entry 3 holds the filter's phase.
constexpr int32_t kRowFilter = 4;
constexpr int32_t kCrossArm = 5;
}  // namespace

void Game::fillGradient(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t from, int32_t to) {
    if (noGraphics(g)) return;
    // Strips are w / 8 wide but at least 10 pixels, so a box narrower than 80 pixels gets fewer
    // than eight strips and stops short of the end colour.
    int32_t strip = std::max(w / 8, 10);
    int32_t v[4], d[4];
    for (int k = 0; k < 4; ++k) {
        int32_t shift = 24 - 8 * k;
        int32_t a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
        // All four bytes, including the top one, are kept in 8.8 fixed point so that fractional
        // steps accumulate. From 0x000000 to 0x0000FF, blue steps by 8160, giving strips of 0, 31,
        // 63, 95 and so on.
        v[k] = a << 8;
        d[k] = (b - a) * 256 / 8;  // an eighth of the way per strip, whatever their number
    }
    for (int32_t offset = 0; offset < w; offset += strip) {
        g->setColor((v[0] >> 8) << 24 | (v[1] >> 8) << 16 | (v[2] >> 8) << 8 | (v[3] >> 8));
        g->fillRect(x + offset, y, std::min(strip, w - offset), h);
        for (int k = 0; k < 4; ++k) v[k] += d[k];
    }
}

void Game::fillScreen(int32_t colour) {
    StateStatics& s = stateStatics;
    if (isNull(s.s_bufferGraphics) || isNull(s.s_bufferImage)) return;
    s.s_bufferGraphics->setColor(colour);
    // Fills the whole buffer image, whatever its size; this does nothing until both the buffer
    // image and its Graphics exist.
    s.s_bufferGraphics->fillRect(0, 0, s.s_bufferImage->width, s.s_bufferImage->height);
}

void Game::drawBufferImage(Graphics* g) {
    if (noGraphics(g)) return;
    if (!isNull(stateStatics.s_bufferImage)) g->drawImage(stateStatics.s_bufferImage, 0, 0, 0);
}

void Game::repaintDirtyRects(Graphics* g) {
    if (noGraphics(g)) return;
    StateStatics& s = stateStatics;
    Long64Array* list = s.dirtyRects;
    int32_t count = isNull(list) ? 0 : std::min(s.dirtyCount, list->length);
    for (int32_t i = 0; i < count; ++i) {
        int64_t e = list->elements()[i];
        // Each entry packs x, y, width and height as signed 16-bit fields, low to high.
        // 0x0014003000080010 clips to x 16, y 8, width 48, height 20.
        auto low = uint32_t(e), high = uint32_t(uint64_t(e) >> 32);
        g->setClip(int16_t(low), int16_t(low >> 16), int16_t(high), int16_t(high >> 16));
        drawBufferImage(g);
    }
    // The list is emptied, and the clip is reset to the full screen so later painting is not
    // confined to the last rectangle.
    s.dirtyCount = 0;
    g->setClip(0, 0, kScreenWidth, kScreenHeight);
}

void Game::drawOverlayImageAlpha(Graphics* g, int32_t alpha, int32_t) {
    if (noGraphics(g)) return;
    Image* picture = stateStatics.overlayImage;
    IntArray* buffer = ASprite::effectBuffer();
    if (isNull(picture) || isNull(buffer)) return;
    // The image is processed in bands as tall as the effect buffer holds whole screen rows. A
    // buffer of ten screen widths gives ten-row bands, and one shorter than a row draws nothing.
    int32_t band = buffer->length / kScreenWidth;
    if (band < 1) return;
    uint32_t top = uint32_t(alpha) << 24;
    for (int32_t y = 0; y < kScreenHeight; y += band) {
        int32_t rows = std::min(band, kScreenHeight - y);
        picture->getRGB(buffer, 0, kScreenWidth, 0, y, kScreenWidth, rows);
        int32_t* p = buffer->elements();
        // Each pixel's own alpha is replaced with the low byte of alpha, while its colour is kept.
        for (int32_t i = 0, n = rows * kScreenWidth; i < n; ++i) p[i] = int32_t((uint32_t(p[i]) & 0xFFFFFF) | top);
        g->drawRGB(buffer, 0, kScreenWidth, 0, y, kScreenWidth, rows, true);
    }
}

void Game::drawDebugCross(Graphics* g, ASpriteInstance* instance, int32_t colour) {
    if (isNull(instance) || noGraphics(g)) return;
    // Instance coordinates are fixed point: the camera is subtracted first, then the result is
    // shifted down to screen pixels.
    int32_t x = (instance->x - mathStatics.s_cameraX) >> kFixed, y = (instance->y - mathStatics.s_cameraY) >> kFixed;
    g->setColor(colour);
    g->drawLine(x - kCrossArm, y, x + kCrossArm, y);
    g->drawLine(x, y - kCrossArm, x, y + kCrossArm);
}

void Game::setFlags(int32_t bits) {
    GameBase::statics.paintEffectFlags |= bits;
    if (bits & kFilterBit) stateStatics.overlayFlags |= bits;
    // The scale bit also writes -1 into entry 1 of paint-effect row 0.
    if (bits & kScaleBit) setTableInt(0, 1, -1);
}

void Game::clearFlag(int32_t bits) {
    // Only a call with exactly kFilterBit goes through the phase check. Other bit sets clear at
    // once.
    if (bits == kFilterBit) {
        // The filter fades out through its phases; only a finished one lets go of the bit.
        IntArray* f = paintEffectRow(kRowFilter);
        // A missing or short row counts as phase 3, so the flag clears without touching the row.
        int32_t phase = isNull(f) || f->length < 4 ? 3 : f->elements()[3];
        if (phase == 0 || phase == 1) f->elements()[3] = 2;
        // Phases 0 and 1 move on to 2 and keep the bit. Phase 2 keeps it too, until the row
        // reaches 3.
        if (phase != 3) return;
    }
    GameBase::statics.paintEffectFlags &= ~bits;
    if (bits & kFilterBit) stateStatics.overlayFlags &= ~bits;
}

void Game::setTableInt(int32_t row, int32_t i, int32_t v) {
    IntArray* r = paintEffectRow(row);
    if (isNull(r)) {
        reportNullPointer();
        return;
    }
    // An out-of-range index writes nothing.
    if (arrayAccessOk(r, i)) r->elements()[i] = v;
}
