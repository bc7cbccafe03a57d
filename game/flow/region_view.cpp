// The region view: a part of the map rendered into the off-screen band and drawn as a plane
// whose rows widen with depth, the popup that opens it, and its paint while it is shown.
#include <algorithm>

#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "framework/tiles/game_tiles.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/object_operation_statics.h"
#include "game/flow/paint_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/world/camera_statics.h"
#include "game/world/level_view_statics.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "runtime/core/arrays.h"
#include "runtime/core/jarith.h"

using mrc::jdiv;

namespace {

// The band is read in strips of this many rows, and each strip is scaled to its share of screen
// rows.
constexpr int32_t kViewRows = 32;      // band rows read per strip
constexpr int32_t kViewWidth = 800;    // columns read from the band and drawn per row
constexpr int32_t kOpaqueBlack = static_cast<int32_t>(0xFF000000);
// This is 100 percent in fixed point, the form used by effects 3 and 6.
constexpr int32_t kFullScale = 100 << kFixed;
// Mode 99 is never replaced by this file's camera moves.
constexpr int32_t kCameraLocked = 99, kCameraHold = 4, kCameraToPoint = 5;

int32_t effect(int32_t i) { return JArray::getInt(Game::paintStatics.s_sceneEffect, i); }
void setEffect(int32_t i, int32_t v) { JArray::setInt(Game::paintStatics.s_sceneEffect, i, v); }

int32_t mapWidth() {
    auto* layer0 = static_cast<JArray*>(JArray::getRef(Game::levelView.s_mapLayers, 0));
    // The width is layer 0's column count times the cell size; with no layer it is 0, so the whole
    // band is blacked as off the map.
    return isNull(layer0) ? 0 : layer0->length * kCell;
}

// The band from map pixel (left, top): black where it lies outside the map's columns, then the
// map's first layer.
void renderBand(int32_t left, int32_t top) {
    Game::Graphics* g = Game::paintStatics.s_regionGraphics;
    if (isNull(g)) return;
    g->setClip(0, 0, Game::kRegionWidth, Game::kRegionHeight);
    g->setColor(0);
    // A band starting left of the map is black for its first -left columns; for example, left =
    // -100 blacks columns 0..99.
    if (left < 0) g->fillRect(0, 0, -left, Game::kRegionHeight);
    const int32_t right = mapWidth() - left;  // band column of the map's right edge
    // right is where the map ends in band columns. For example, a map 1000 wide with left = -100
    // gives right = 1100, and the band is black from there to its edge.
    if (right < Game::kRegionWidth) g->fillRect(std::max(right, 0), 0, Game::kRegionWidth - right, Game::kRegionHeight);
    GameTiles::TileStatics& t = GameTiles::tileStatics;
    const int32_t layers = t.mapLayerCount;
    // The layer count is capped at 1 so only the first layer is painted, then restored. Later tile
    // paints still see every layer.
    t.mapLayerCount = std::min(layers, 1);
    GameTiles::paintTileLayer(g, Game::levelView.s_mapLayers, Game::stateStatics.s_sprites, 0, left, top, 0, 0,
                              Game::kRegionWidth, Game::kRegionHeight);
    t.mapLayerCount = layers;
}

void setCameraMode(int32_t mode) {
    Game::camera.s_cameraMode = mode;
    // Every mode change restarts the mode's step count at 0.
    Game::camera.s_cameraModeStep = 0;
}

// The camera heads for the player's column and the middle of the region's rows, on the 32-pixel
// row grid of the view's top, so that the region's tiles land on whole rows of the screen.
void aimCameraAtRegion(int32_t top, int32_t rows) {
    CameraStatics& c = Game::camera;
    CObject* player = Game::objects.s_player;
    if (!isNull(player) && !isNull(player->m_sprite)) c.s_cameraPointX = player->m_sprite->getX();
    else c.s_cameraPointX = (GameMath::mathStatics.s_cameraX >> kFixed) + Game::kScreenWidth / 2;
    const int32_t viewTop = GameMath::mathStatics.s_cameraY >> kFixed;
    // A region taller than the band keeps its lowest rows (as the band does).
    const int32_t middle = rows > Game::kRegionHeight ? top + rows - Game::kRegionHeight / 2 : top + rows / 2;
    // The offset from the view's top is cut down to a whole number of cells. For example, with
    // viewTop 100, middle 250 and a 32 px cell, the result is 100 + 4 * 32 = 228.
    c.s_cameraPointY = viewTop + (middle - viewTop) / kCell * kCell;
    if (c.s_cameraMode != kCameraLocked) setCameraMode(kCameraToPoint);
}

}  // namespace

void Game::showPopup(int32_t mode, int32_t, int32_t, int32_t, IntArray* record) {
    using F = InteractZoneField;
    // A record too short to hold the camera height opens nothing.
    if (isNull(record) || record->length <= F::kCameraHeight) return;
    auto field = [record](int32_t i) { return record->elements()[i]; };
    trackObject(field(F::kKind), mode != 0, field(F::kCameraY), field(F::kCameraHeight), true);
    // Effect 11 holds the kind, which popupActive reads to choose between the region plane and the
    // screen effect.
    setEffect(11, field(F::kKind));
    if (field(F::kKind) == 0) {
        prepareRegionFromRecord(record);
        setEffect(5, 2456125);
        // Mode 1 starts at full scale; any other mode starts at half scale.
        setEffect(3, mode == 1 ? kFullScale : kFullScale / 2);
        setEffect(6, mode == 1 ? kFullScale : effect(5));
        setEffect(7, (((effect(5) >> kFixed) - 100) << kFixed) / 434);
        operations.s_meterHold = 0;
        setEffect(4, field(F::kCameraArg));
    } else if (mode == 3) {
        if (camera.s_cameraMode != kCameraLocked) {
            camera.s_savedCameraX = mathStatics.s_cameraX;
            camera.s_savedCameraY = mathStatics.s_cameraY;
            setCameraMode(kCameraHold);
        }
        operations.s_meterHold = 2;
    } else {
        prepareRegion(field(F::kCameraX), field(F::kCameraY), field(F::kCameraWidth), field(F::kCameraHeight));
        aimCameraAtRegion(field(F::kCameraY), field(F::kCameraHeight));
        operations.s_meterHold = 3;
        setEffect(1, field(F::kCameraY));
        // The view starts at 0 percent, so regionViewRows gives 0 and nothing is painted while
        // effect 3 stays 0.
        setEffect(3, 0);
        setEffect(2, field(F::kCameraHeight));
    }
    CObject::statics.s_moveDirection = 0;
    stateStatics.s_playMode = mode;
    // Sub-state 4 makes popupActive treat the popup as shown.
    setSubstate(4);
}

void Game::prepareRegionFromRecord(IntArray* record) {
    using F = InteractZoneField;
    if (isNull(record) || record->length <= F::kCameraHeight) return;
    const int32_t top = record->elements()[F::kCameraY];
    const int32_t rows = record->elements()[F::kCameraHeight], below = record->elements()[F::kCameraArg];
    setEffect(8, mathStatics.s_cameraX);
    setEffect(1, top);
    // The row count is set only in top view. A zero field counts the rows from the region's top to
    // the screen's bottom; otherwise the record's row count is used.
    if (stateStatics.s_playMode == PlayMode::kTopView)
        setEffect(2, below == 0 ? (mathStatics.s_cameraY >> kFixed) - top + kScreenHeight : rows);
    renderBand(mathStatics.s_cameraX >> kFixed, top);
}

void Game::prepareRegion(int32_t x, int32_t y, int32_t w, int32_t h) {
    // The region is centred in the band: b is half the band width left over after w.
    prepareRegion(x, y, w, h, x, (kRegionWidth - w) / 2, w);
}

void Game::prepareRegion(int32_t x, int32_t y, int32_t w, int32_t h, int32_t a, int32_t b, int32_t c) {
    // A region taller than the band keeps its lowest rows. For example, h = kRegionHeight + 40
    // moves y down 40 and h becomes kRegionHeight.
    if (h > kRegionHeight) {
        y += h - kRegionHeight;
        h = kRegionHeight;
    }
    renderBand(x - (kRegionWidth - w) / 2, y);
    // Effect 8 records the camera x the band was rendered at, so paintRegionView can tell when to
    // render it again.
    setEffect(8, mathStatics.s_cameraX);
    setEffect(14, h);
    setEffect(15, a);
    setEffect(12, b);
    setEffect(16, c);
    setEffect(13, std::min(c, kRegionWidth));
}

// This scales the row count by the percent in effect 3. For example, 200 rows at 50 percent give
// 100; anything under 1 percent gives 0.
int32_t Game::regionViewRows() {
    const int32_t percent = effect(3) >> kFixed;
    return percent < 1 ? 0 : std::max(effect(2) * percent / 100, 0);
}

int32_t Game::regionViewTop() { return effect(1) - (mathStatics.s_cameraY >> kFixed); }

void Game::paintRegionView(Graphics* g) {
    if (noGraphics(g) || isNull(paintStatics.s_sceneEffect) || isNull(paintStatics.s_regionImage)) return;
    // A view of no screen rows draws nothing (the widening below divides by their count).
    const int32_t height = regionViewRows();
    if (height < 1) return;
    // The band is rendered again only when the camera has moved sideways since the last render;
    // vertical moves reuse it.
    if (mathStatics.s_cameraX != effect(8)) {
        renderBand(mathStatics.s_cameraX >> kFixed, effect(1));
        setEffect(8, mathStatics.s_cameraX);
    }
    const int32_t percent = effect(3) >> kFixed;
    const int32_t bandRows = std::min(effect(2), kRegionHeight);
    // This is the last screen row's width in columns. For example, effect 6 at 150 percent gives
    // 1200.
    const int32_t last = kViewWidth * (effect(6) >> kFixed) / 100;
    // The width grows by this fixed-point amount per screen row. For example, from 800 to 1200
    // over 100 rows it grows 4 columns per row.
    const int32_t widthStep = jdiv((last - kViewWidth) << kFixed, height);
    int32_t width = kViewWidth << kFixed, offset = 0;
    int32_t screenRow = regionViewTop(), carried = 0;
    // One strip's output rows must fit in the work buffer, 800 pixels per row.
    const int32_t maxRows = kWorkBufferSize / kViewWidth;
    for (int32_t r = 0; r < bandRows && screenRow < kScreenHeight; r += kViewRows) {
        const int32_t n = std::min(kViewRows, bandRows - r);
        // The fractional rows carry over between strips so that rounding loses none. For example,
        // 32 rows at 33 percent give 10 rows with 56 carried; at 50 percent they give exactly 16.
        carried += n * percent;
        const int32_t rows = std::min(carried / 100, maxRows);
        carried %= 100;
        // A strip that maps to no screen row is skipped, but its share stays in the carry.
        if (rows < 1) continue;
        PaintStatics& s = paintStatics;
        s.s_regionImage->getRGB(s.s_regionPixels, 0, kViewWidth, 0, r, kViewWidth, n);
        scaleRows(paintStatics.s_regionPixels, n, paintStatics.s_regionOut, rows, width, offset, widthStep,
                  widthStep / 2);
        g->drawRGB(paintStatics.s_regionOut, 0, kViewWidth, 0, screenRow, kViewWidth, rows, false);
        width += rows * widthStep;
        offset += rows * (widthStep / 2);
        screenRow += rows;
    }
}

void Game::scaleRows(IntArray* src, int32_t srcRows, IntArray* dst, int32_t rows, int32_t widthStart,
                     int32_t offsetStart, int32_t widthStep, int32_t offsetStep) {
    if (isNull(src) || isNull(dst) || srcRows < 1 || rows < 1) return;
    // Buffers too small for the requested rows leave the output untouched. The 64-bit product
    // keeps the size check from overflowing.
    if (int64_t(rows) * kViewWidth > dst->length || int64_t(srcRows) * kViewWidth > src->length) return;
    const int32_t* in = src->elements();
    int32_t* out = dst->elements();
    int32_t w = widthStart, o = offsetStart;
    for (int32_t k = 0; k < rows; ++k, w += widthStep, o += offsetStep) {
        // Output row k takes source row k * srcRows / rows, rounded down; for example, 16 output
        // rows from 32 source rows take every second row.
        const int32_t* line = in + k * srcRows / rows * kViewWidth;
        const int32_t span = w >> kFixed, shift = o >> kFixed;
        for (int32_t c = 0; c < kViewWidth; ++c) {
            // The column is mapped back through the row's span. For example, span 1600 and shift
            // 400 give column 200 for output column 0.
            const int64_t column = span > 0 ? int64_t(shift + c) * kViewWidth / span : -1;
            out[k * kViewWidth + c] = column >= 0 && column < kViewWidth ? line[column] : kOpaqueBlack;
        }
    }
}

bool Game::popupActive(Graphics* g) {
    IntArray* view = paintStatics.s_sceneEffect;
    constexpr int32_t kShown = 9, kKind = 11;
    // The popup counts as shown in sub-state 4, or when effect 9 equals 1.
    const bool shown = overlayStatics.s_gameSubState == 4 || (lengthOf(view) > kShown && JArray::getInt(view, kShown) == 1);
    if (!shown) return false;
    // Kind 0 is the region band seen as a plane; any other kind is the plane around the camera.
    if (lengthOf(view) > kKind && JArray::getInt(view, kKind) == 0) paintRegionView(g);
    else paintScreenEffect(g);
    return true;
}
