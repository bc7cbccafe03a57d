// Translucency from the overlay strip, gradients, the dirty-rectangle list, the background
// restore and the perspective plane.
#include <algorithm>

#include "framework/core/game_hooks.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/game.h"
#include "game/flow/paint_statics.h"
#include "game/flow/state_statics.h"
#include "game/support/cell_masks.h"
#include "game/world/level_view_statics.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "runtime/core/arrays.h"
#include "runtime/core/jarith.h"
#include "runtime/core/runtime_access.h"

using Image = javax_microedition_lcdui_Image;
using mrc::jdiv;

namespace {

// The four channels of a colour in 8.8 fixed point, stepping towards another over n steps.
struct Channels {
    int32_t v[4];  // alpha, red, green, blue
    // Per-step change of each channel in the same 8.8 form, so a channel moves by (to - from) / n
    // per step and keeps its fraction; 0x00 to 0xFF over 4 steps gives a delta of 16320, which is
    // 63.75 a step.
    int32_t d[4];
    Channels(int32_t from, int32_t to, int32_t n) {
        for (int k = 0; k < 4; ++k) {
            int32_t shift = 24 - 8 * k;
            int32_t a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
            v[k] = a << 8;
            d[k] = jdiv((b - a) << 8, n);
        }
    }
    // The fraction bits of each channel are dropped, so the colour carries only the integer part
    // of the current 8.8 values.
    int32_t colour() const { return (v[0] >> 8) << 24 | (v[1] >> 8) << 16 | (v[2] >> 8) << 8 | (v[3] >> 8); }
    void step() {
        for (int k = 0; k < 4; ++k) v[k] += d[k];
    }
};

}  // namespace

// The strip holds kOverlayWidth * kOverlayHeight colours and is filled with kOverlayFill before
// any gradient or box writes into it.
void Game::createOverlayBuffer() {
    overlayStatics.overlayBuffer = mrc::newIntArray(kOverlayWidth * kOverlayHeight);
    fillOverlay(kOverlayFill);
}

// Paints one row per gradient step in the colour the Channels reach at that row. The caller's clip
// is read first and put back at the end, also when h is below 1.
void Game::fillVerticalGradient(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t from, int32_t to) {
    if (noGraphics(g)) return;
    int32_t cx = g->getClipX(), cy = g->getClipY(), cw = g->getClipWidth(), ch = g->getClipHeight();
    if (h >= 1) {
        g->setClip(-1000, -1000, 2000, 2000);
        Channels c(from, to, h);
        // The step runs after each row, so the first row has exactly from and the last row stops
        // one step short of to.
        for (int32_t row = y; row < y + h; ++row, c.step()) {
            // Only a row whose 8.8 alpha is exactly zero takes the plain line, drawn in its RGB
            // through setColor. Every other row goes through the strip and drawOverlayRect.
            if (c.v[0] != 0) {
                IntArray* strip = overlayStatics.overlayBuffer;
                // Only the first kOverlayWidth entries, one strip row, get the colour; the
                // rectangle drawn next is one row high.
                if (!isNull(strip)) std::fill_n(strip->elements(), std::min(strip->length, kOverlayWidth), c.colour());
                drawOverlayRect(g, x, row, w, 1);
            } else {
                g->setColor(c.colour());
                g->drawLine(x, row, x + w - 1, row);
            }
        }
    }
    g->setClip(cx, cy, cw, ch);
}

// Uses the same stepping as the vertical gradient, one column per step. Columns whose 8.8 alpha is
// zero are skipped, and the clip is left as it is.
void Game::fillHorizontalGradient(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t from,
                                  int32_t to) {
    if (noGraphics(g)) return;
    if (w < 1) return;
    Channels c(from, to, w);
    for (int32_t column = x; column < x + w; ++column, c.step()) {
        if (c.v[0] == 0) continue;
        IntArray* strip = overlayStatics.overlayBuffer;
        // Column 0 of each strip row gets the colour, for the one-column rectangle drawn next. The
        // length check keeps a short strip from being written past its end.
        if (!isNull(strip))
            for (int32_t i = 0; i < kOverlayHeight && i * kOverlayWidth < strip->length; ++i)
                strip->elements()[i * kOverlayWidth] = c.colour();
        drawOverlayRect(g, column, y, 1, h);
    }
}

// layoutBox gives the box as x, y, width and height in its first four entries, and the box is
// filled with rgb at the given opacity.
void Game::drawTranslucentBox(Graphics* g, int32_t rgb, int32_t opacity, int32_t max, int32_t value, int32_t x,
                              int32_t y, int32_t w, int32_t h, int32_t padX, int32_t padY, int32_t flags) {
    if (noGraphics(g)) return;
    IntArray* box = layoutBox(max, value, x, y, w, h, padX, padY, flags);
    if (isNull(box) || box->length < 4) return;
    // opacity is a percentage in kFixed fixed point: 100 << kFixed becomes 255 << kFixed and
    // shifts down to alpha 255, while 50 << kFixed gives 127.
    int32_t alpha = (opacity * 255 / 100) >> kFixed;
    const int32_t* b = box->elements();
    int32_t bx = b[0], by = b[1], bw = b[2], bh = b[3];
    // rgb is ORed under the alpha byte, so any bits already in its top byte stay in the alpha.
    fillOverlayBuffer(rgb | alpha << 24, bw, bh);
    drawOverlayRect(g, bx, by, bw, bh);
}

// Keeps a bounded list of rectangles clipped to the screen. Once kMaxDirtyRects are stored,
// further ones are dropped without notice.
void Game::addDirtyRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    StateStatics& s = stateStatics;
    if (s.dirtyCount >= kMaxDirtyRects) return;
    if (y > kScreenHeight || y + h < 0 || x > kScreenWidth || x + w < 0) return;
    // Clipping at the left and top edges shortens the size by the part cut off, so x = -5, w = 20
    // becomes x = 0, w = 15.
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    w = std::min(w, kScreenWidth - x);
    h = std::min(h, kScreenHeight - y);
    // A rectangle starting exactly at kScreenWidth or kScreenHeight passes the first test, but it
    // clips to a size of 0 and ends here.
    if (w < 1 || h < 1) return;
    if (isNull(s.dirtyRects)) s.dirtyRects = mrc::newLongArray(kMaxDirtyRects);
    if (isNull(s.dirtyRects) || s.dirtyCount >= s.dirtyRects->length) return;
    // Each rectangle packs into one long: x and y in the low word, w and h in the high word, 16
    // bits each. x 3, y 4, w 10, h 20 gives 0x0014000A00040003.
    uint32_t low = (uint32_t(x) & 0xFFFF) | uint32_t(y) << 16, high = (uint32_t(w) & 0xFFFF) | uint32_t(h) << 16;
    s.dirtyRects->elements()[s.dirtyCount++] = int64_t(uint64_t(high) << 32 | low);
}

// Resets the buffer clip to the whole buffer image, repaints the map at the camera scaled by the
// level's two percentages, then resumes the timers.
void Game::restoreBackground() {
    TileStatics& t = tileStatics;
    StateStatics& s = stateStatics;
    if (!isNull(s.s_bufferGraphics) && !isNull(s.s_bufferImage))
        s.s_bufferGraphics->setClip(0, 0, s.s_bufferImage->width, s.s_bufferImage->height);
    t.bgOriginX = t.bgOriginY = -1;
    ByteArray* header = levelView.s_levelHeader;
    if (!isNull(header) && header->length > 7) {
        // Header bytes 6 and 7 are percentages applied to the camera's x and y; 100 passes the
        // camera position through unchanged.
        int32_t p6 = header->elements()[6], p7 = header->elements()[7];
        int32_t layers = t.mapLayerCount;
        // If either factor is other than 100, only the first layer is repainted in this call. The
        // saved count is put back right after.
        if (layers > 1 && (p6 != 100 || p7 != 100)) t.mapLayerCount = 1;
        // A camera x of 200 pixels with byte 6 at 50 repaints from x 100.
        repaintMapBuffer(levelView.s_mapLayers, s.s_sprites, (mathStatics.s_cameraX >> kFixed) * p6 / 100,
                         (mathStatics.s_cameraY >> kFixed) * p7 / 100);
        t.mapLayerCount = layers;
    }
    resumeAllTimers();
}

void Game::allocLevelBuffers() {
    PaintStatics& s = paintStatics;
    // The scene effect is made at start-up and kept: what was set in it before the first plane
    // stays.
    if (isNull(s.s_sceneEffect)) s.s_sceneEffect = mrc::newIntArray(17);
    // The region image and its buffers are created once and reused by every later level.
    if (isNull(s.s_regionImage)) {
        s.s_regionImage = Image::createBlankImage(kRegionWidth, kRegionHeight);
        s.s_regionGraphics = isNull(s.s_regionImage) ? nullptr : s.s_regionImage->getGraphics();
        s.s_regionPixels = mrc::newIntArray(kRegionWidth * kRegionStrip);
        s.s_regionOut = mrc::newIntArray(kWorkBufferSize);
        // The hook reads the static on each call, so it returns whatever buffer is current at that
        // time.
        gameHooks().pixelWorkBuffer = [] { return paintStatics.s_regionOut; };
    }
    copyParam9To10();
    JArray::setInt(s.s_sceneEffect, 10, 0);
    JArray::setInt(s.s_sceneEffect, 8, -1);
}

// Draws a plane in perspective. The background is painted beside it, then the region image is
// drawn strip by strip upwards from the plane's bottom edge, its rows narrowing towards the top by
// the percentage in entry 3. Entry 1 is the plane's top in world y and entry 2 its height. Entries
// 12 and 13 are the source x and width, entry 14 the source rows, and entries 15 and 16 the
// plane's world x and width.
void Game::paintScreenEffect(Graphics* g) {
    if (noGraphics(g)) return;
    PaintStatics& s = paintStatics;
    IntArray* params = paintStatics.s_sceneEffect;
    if (isNull(params) || params->length < 17 || isNull(s.s_regionImage) || isNull(s.s_regionPixels) ||
        isNull(s.s_regionOut))
        return;
    int32_t p[17];
    std::copy_n(params->elements(), 17, p);
    int32_t cx = mathStatics.s_cameraX >> kFixed, cy = mathStatics.s_cameraY >> kFixed;
    int32_t sx = p[12], sw = p[13];
    // bottom is the plane's lower edge in screen rows.
    int32_t bottom = p[1] - cy + p[2];
    // When the camera is past the plane's left edge, the source is cropped by the same amount.
    // With p[15] at 100 and the camera at 130, sx moves right by 30 and sw narrows by 30.
    if (cx > p[15]) {
        sx += cx - p[15];
        sw -= cx - p[15];
    } else {
        // Above the plane's top, the background fills the whole width down to bottom; otherwise it
        // fills only the part left of the plane.
        if (cy < p[1]) g->setClip(0, 0, kScreenWidth, bottom);
        else g->setClip(0, 0, p[15] - cx, bottom);
        drawWrappedBackground(g, cx, cy, 0, 0);
    }
    // A plane reaching past the screen's right edge narrows sw by the overhang; otherwise the
    // background is filled to the right of the plane.
    if (cx + kScreenWidth < p[15] + p[16]) {
        sw += cx + kScreenWidth - p[15] - p[16];
    } else {
        if (cy < p[1]) g->setClip(0, 0, kScreenWidth, bottom);
        else g->setClip(p[15] + p[16] - cx, 0, cx + kScreenWidth - p[15] - p[16], bottom);
        drawWrappedBackground(g, cx, cy, 0, 0);
    }
    g->setClip(0, 0, kScreenWidth, kScreenHeight);
    // wt is the top row's width, sw less half of sw times the percent: sw 100 at 40 percent gives
    // 100 - 50 * 40 / 100 = 80.
    int32_t wt = sw - (sw / 2) * (p[3] >> kFixed) / 100;
    int32_t dx = p[15] - cx + sx - p[12];
    int32_t height = p[2];
    // ws is the width change per row in fixed point, and os is half of it, the offset that keeps
    // narrowed rows centred. A height of 0 leaves both at 0.
    int32_t ws = height > 0 ? jdiv((wt - sw) << kFixed, height) : 0;
    int32_t os = height > 0 ? jdiv(((wt - sw) >> 1) << kFixed, height) : 0;
    int32_t cw = sw << kFixed, co = 0;
    // The top P[14] mod 32 rows are never reached: the loop stops before a strip would begin
    // above row 0.
    for (int32_t r = p[14] - kRegionStrip; r >= 0 && bottom >= 0; r -= kRegionStrip) {
        s.s_regionImage->getRGB(s.s_regionPixels, 0, kRegionWidth, 0, r, kRegionWidth, kRegionStrip);
        int32_t n = r + kRegionStrip > p[14] ? p[14] - r : kRegionStrip;
        if (n < 1) continue;
        // The running width and offset jump n rows ahead, then resampleRows walks them back with
        // negated steps. The strip's top row thus gets the width n rows up, and each row below
        // steps back towards the strip underneath.
        cw += n * ws;
        co += n * os;
        resampleRows(s.s_regionPixels, kRegionWidth, sx, 0, sw, n, s.s_regionOut, cw, n, co, -ws, -os);
        bottom -= n;
        // Each strip is drawn just above the one before, since bottom moves up by n first.
        g->drawRGB(s.s_regionOut, 0, sw, dx, bottom, sw, n, false);
    }
}

// Fills rows output rows of width pixels each. Output row k reads source row y0 + k * srcRows /
// rows and rescales it by width / span around the offset.
void Game::resampleRows(IntArray* src, int32_t stride, int32_t x0, int32_t y0, int32_t width, int32_t srcRows,
                        IntArray* dst, int32_t widthStart, int32_t rows, int32_t offsetStart, int32_t widthStep,
                        int32_t offsetStep) {
    if (isNull(src) || isNull(dst) || width < 1 || rows < 1) return;
    if (int64_t(rows) * width > dst->length) {
        arrayAccessOk(dst, dst->length);  // raises the index exception of the first write past the end
        return;
    }
    const int32_t* in = src->elements();
    int32_t* out = dst->elements();
    const int32_t length = src->length;
    int32_t w = widthStart, o = offsetStart;
    for (int32_t k = 0; k < rows; ++k, w += widthStep, o += offsetStep) {
        int32_t row = y0 + k * srcRows / rows;
        // span and shift are the integer parts of this row's fixed-point width and offset.
        int32_t span = w >> kFixed, shift = o >> kFixed;
        if (span == 0) {
            jdiv(width, span);  // the division by zero the data never asks for
            return;
        }
        int32_t base = row * stride + x0;
        int32_t* line = out + k * width;
        for (int32_t c = 0; c < width; ++c) {
            // With width 100, span 80 and shift -10, the columns run from -12 to 111 of the row,
            // so 124 source columns fit into 100.
            int32_t index = (shift + c) * width / span + base;
            // Indices outside the whole source array give opaque black. Indices just outside the
            // row but inside the array read its neighbours in the stride.
            line[c] = index >= 0 && index < length ? in[index] : static_cast<int32_t>(0xFF000000);
        }
    }
}

// Table order decides: the first bit set in value picks the colour, so footprint wins over any
// other flag. A value with no listed bit gives black.
int32_t Game::cellFlagColour(int32_t value) {
    static constexpr int32_t kFlagColours[][2] = {
        {kFootprintBit, 0xFF8040}, {kWallBit, 0xFF0000},  {kForegroundBit, 0x00FF00}, {kOccupiedBit, 0x0000FF},
        {kHeavyBit, 0x00FFFF},     {kPlateBit, 0x00FF80}, {kLedgeBit, 0xFF00FF},      {kPitBit, 0xDABA05},
        {kWaterBit, 0xDAB000},     {kHookBit, 0x808080},  {kBarrierBit, 0x20FF20},
    };
    for (const auto& fc : kFlagColours)
        if (value & fc[0]) return fc[1];
    return 0x000000;
}

// Outlines every visible cell whose value shares a bit with mask, reaching one cell past the
// screen on the right and bottom. The grid is an array of columns, each a ShortArray indexed by
// row.
void Game::paintCollisionOverlay(Graphics* g, int32_t mask) {
    if (noGraphics(g)) return;
    ObjectArray* grid = grids.s_levelGrid;
    if (isNull(grid)) return;
    int32_t cx = mathStatics.s_cameraX >> kFixed, cy = mathStatics.s_cameraY >> kFixed;
    // pixelToTile lays the grid from the current layer object (floor division).
    int32_t c0 = pixelToTileX(cx), c1 = pixelToTileX(cx + kScreenWidth + kCell);
    int32_t r0 = pixelToTileY(cy), r1 = pixelToTileY(cy + kScreenHeight + kCell);
    for (int32_t c = std::max(c0, 0); c <= c1 && c < grid->length; ++c) {
        Object* o = grid->elements()[c];
        // Columns that are missing or are not ShortArrays are skipped.
        if (isNull(o) || o->classId() != mrc::kClass_ShortArray) continue;
        auto* column = static_cast<ShortArray*>(o);
        for (int32_t r = std::max(r0, 0); r <= r1 && r < column->length; ++r) {
            int32_t value = column->elements()[r];
            if (!(value & mask)) continue;
            g->setColor(cellFlagColour(value));
            // drawRect covers width + 1 pixels, so kCell - 1 outlines exactly one cell.
            g->drawRect(tileToPixelX(c) - cx, tileToPixelY(r) - cy, kCell - 1, kCell - 1);
        }
    }
}
