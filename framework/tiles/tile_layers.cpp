/*
 * Paints map tile layers and keeps an off-screen background buffer current while the map scrolls.
 * A layer is an array of columns whose cell values name sprite animations. The painters share
 * forEachCell, which turns a source window into the visible cell range and screen positions, and
 * paintCell, which draws one animation frame. WindowClip limits drawing to the destination window
 * and gives the old clip back when the painter returns. The multi-layer painters and
 * paintMapToBuffer take their layer count and per-layer sprite from tileStatics, so mapLayerCount
 * and mapLayerSprite must be set first. markUsedTileModules walks a layer to mark the sprite
 * modules its cells reach.
 */
#include <algorithm>
#include <vector>

#include "framework/core/game_base.h"
#include "framework/core/game_hooks.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "framework/tiles/game_tiles.h"
#include "host/core/log.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "runtime/core/runtime_access.h"
#include "runtime/core/arrays.h"
#include "runtime/lang/system.h"

GameTiles::TileStatics GameTiles::tileStatics;

using mrc::reportError;

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;


// Gives element i cast to T when it is an instance of classId, else null. An index out of range or
// an element of another class therefore reads as absent, and cellOf turns that into an empty cell.
template <class T>
T* elementAs(ObjectArray* a, int32_t i, uint16_t classId) {
    if (i < 0 || i >= lengthOf(a)) return nullptr;
    Object* o = a->elements()[i];
    return Object::instanceOf(o, classId) ? static_cast<T*>(o) : nullptr;
}

ShortArray* columnOf(ObjectArray* layer, int32_t c) { return elementAs<ShortArray>(layer, c, mrc::kClass_ShortArray); }
ObjectArray* layerOf(ObjectArray* layers, int32_t l) {
    return elementAs<ObjectArray>(layers, l, mrc::kClass_ObjectArray);
}
ASprite* spriteOf(ObjectArray* sprites, int32_t i) { return elementAs<ASprite>(sprites, i, mrc::kClass_ASprite); }

// The cell's value; -1 (empty) outside the layer.
int32_t cellOf(ObjectArray* layer, int32_t c, int32_t r) {
    ShortArray* column = columnOf(layer, c);
    return r >= 0 && r < lengthOf(column) ? column->elements()[r] : -1;
}

// The sprite of layer l: sprites[mapLayerSprite[l]] (unsigned).
ASprite* layerSprite(ObjectArray* sprites, int32_t l) {
    ByteArray* table = GameTiles::tileStatics.mapLayerSprite;
    if (l < 0 || l >= lengthOf(table)) return nullptr;
    // The byte is read unsigned, so indices 128 to 255 still name sprites instead of going
    // negative.
    return spriteOf(sprites, uint8_t(table->elements()[l]));
}

// Takes the smaller of mapLayerCount and the number of layers present, so a count larger than the
// array never indexes past it.
int32_t layersInUse(ObjectArray* layers) {
    return std::min(GameTiles::tileStatics.mapLayerCount, lengthOf(layers));
}

// For positive b these round toward minus infinity, not toward zero like `/`: floorDiv(-1, 32) is
// -1, and ceilDiv(33, 32) is 2 because floorDiv(-33, 32) is -2. The 64-bit step keeps -a from
// overflowing.
int32_t floorDiv(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-int64_t(a) + b - 1) / b); }
int32_t ceilDiv(int32_t a, int32_t b) { return -floorDiv(-a, b); }

// Calls paint(c, r, x, y) for the cells of the layer that meet the map window (srcX, srcY,
// width, height), row by row, with (x, y) where the cell lands: (dstX + 32 c - srcX, dstY + 32 r
// - srcY). Cells outside the layer are not visited.
template <class Paint>
void forEachCell(ObjectArray* layer, int32_t srcX, int32_t srcY, int32_t dstX, int32_t dstY, int32_t width,
                 int32_t height, Paint paint) {
    // The last cell is the one holding pixel srcX + width, so srcX 32 with width 64 visits columns
    // 1 to 3 although only 1 and 2 meet the window; the painters' clip hides the extra one. Rows
    // of every column are bounded by column 0's length.
    int32_t c0 = std::max(srcX / kCell, 0), c1 = std::min((srcX + width) / kCell, lengthOf(layer) - 1);
    int32_t r0 = std::max(srcY / kCell, 0), r1 = std::min((srcY + height) / kCell, lengthOf(columnOf(layer, 0)) - 1);
    for (int32_t r = r0; r <= r1; ++r)
        for (int32_t c = c0; c <= c1; ++c) paint(c, r, dstX + kCell * c - srcX, dstY + kCell * r - srcY);
}

// Animation frame k of animation t, painted at (x, y) into g; nothing for an animation or frame
// the sprite does not have.
void paintCell(Graphics* g, ASprite* sprite, int32_t t, int32_t k, int32_t x, int32_t y) {
    int32_t first;
    // The low 16 bits of t name the animation, and the count animFrames returns bounds k.
    int32_t count = isNull(sprite) ? 0 : sprite->animFrames(t & 0xFFFF, first);
    if (k < 0 || k >= count) return;
    // The target Graphics goes through ASprite::statics.currentGraphics, not an argument, so it is
    // set just before each paint.
    ASprite::statics.currentGraphics = g;
    sprite->paintAFrame(t & 0xFFFF, k, x, y, 0);
}

// Gives -1 for a missing sprite or a frameless animation, and paintCell skips -1.
int32_t frameAtPercent(ASprite* sprite, int32_t t, int32_t percent) {
    int32_t first;
    if (isNull(sprite) || sprite->animFrames(t & 0xFFFF, first) == 0) return -1;
    return sprite->getAnimFrame(t & 0xFFFF, percent);
}

// Saves g's clip and limits it to the destination window; restores it when done.
class WindowClip {
public:
    // The clip is read before clipRect so the destructor can restore it; clipRect intersects, so
    // the window can only narrow the caller's clip.
    WindowClip(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h)
        : m_g(g), m_x(g->getClipX()), m_y(g->getClipY()), m_w(g->getClipWidth()), m_h(g->getClipHeight()) {
        g->clipRect(x, y, w, h);
    }
    ~WindowClip() { m_g->setClip(m_x, m_y, m_w, m_h); }

private:
    Graphics* m_g;
    int32_t m_x, m_y, m_w, m_h;
};

// A null Graphics or layer array is reported through reportError and the painter stops.
bool usable(Graphics* g, ObjectArray* layer) {
    if (isNull(g) || isNull(layer)) {
        reportError("NullPointer");
        return false;
    }
    return true;
}

}  // namespace

void GameTiles::paintTileLayerA(Graphics* g, ObjectArray* layer, ASprite* sprite, ASpriteInstance* clock,
                                int32_t srcX, int32_t srcY, int32_t dstX, int32_t dstY, int32_t width,
                                int32_t height) {
    // A null sprite or clock paints nothing and reports nothing.
    if (!usable(g, layer) || isNull(sprite) || isNull(clock)) return;
    WindowClip clip(g, dstX, dstY, width, height);
    forEachCell(layer, srcX, srcY, dstX, dstY, width, height, [&](int32_t c, int32_t r, int32_t x, int32_t y) {
        int32_t t = cellOf(layer, c, r);
        if (t < 0) return;
        int32_t first, count = sprite->animFrames(t & 0xFFFF, first);
        // One clock frame serves every cell, clamped per animation: aframe 5 on a three-frame
        // animation paints frame 2, and a negative aframe paints frame 0. A frameless animation
        // clamps to 0, which paintCell skips.
        paintCell(g, sprite, t, std::clamp(clock->aframe, 0, std::max(count - 1, 0)), x, y);
    });
}

void GameTiles::paintTileLayerB(Graphics* g, ObjectArray* layer, ASprite* sprite, int32_t percent, int32_t srcX,
                                int32_t srcY, int32_t dstX, int32_t dstY, int32_t width, int32_t height) {
    if (!usable(g, layer) || isNull(sprite)) return;
    WindowClip clip(g, dstX, dstY, width, height);
    forEachCell(layer, srcX, srcY, dstX, dstY, width, height, [&](int32_t c, int32_t r, int32_t x, int32_t y) {
        int32_t t = cellOf(layer, c, r);
        // The percent is mapped through each cell's own animation, so cells of different
        // animations can show different frame numbers.
        if (t >= 0) paintCell(g, sprite, t, frameAtPercent(sprite, t, percent), x, y);
    });
}

void GameTiles::paintTileLayer(Graphics* g, ObjectArray* layers, ObjectArray* sprites, int32_t percent, int32_t srcX,
                               int32_t srcY, int32_t dstX, int32_t dstY, int32_t width, int32_t height) {
    paintLayerSet(g, layers, sprites, percent, srcX, srcY, dstX, dstY, width, height, false);
}

void GameTiles::paintTileLayerC(Graphics* g, ObjectArray* layers, ObjectArray* sprites, int32_t percent, int32_t srcX,
                                int32_t srcY, int32_t dstX, int32_t dstY, int32_t width, int32_t height) {
    paintLayerSet(g, layers, sprites, percent, srcX, srcY, dstX, dstY, width, height, true);
}

void GameTiles::paintLayerSet(Graphics* g, ObjectArray* layers, ObjectArray* sprites, int32_t percent, int32_t srcX,
                              int32_t srcY, int32_t dstX, int32_t dstY, int32_t width, int32_t height,
                              bool animatedOnly) {
    if (!usable(g, layers)) return;
    WindowClip clip(g, dstX, dstY, width, height);
    int32_t count = layersInUse(layers);
    // The cell range comes from layer 0, so larger layers are cut to its size. Within a cell,
    // layers paint from 0 upward, and higher layers cover lower ones.
    forEachCell(layerOf(layers, 0), srcX, srcY, dstX, dstY, width, height,
                [&](int32_t c, int32_t r, int32_t x, int32_t y) {
                    for (int32_t l = 0; l < count; ++l) {
                        int32_t t = cellOf(layerOf(layers, l), c, r);
                        ASprite* sprite = layerSprite(sprites, l);
                        int32_t first;
                        if (t < 0 || isNull(sprite)) continue;
                        if (animatedOnly) {
                            // Single-frame cells are skipped. setClip first undoes the previous
                            // cell's square, since clipRect only narrows; the cell's own square
                            // then keeps it from drawing over its neighbours.
                            if (sprite->animFrames(t & 0xFFFF, first) <= 1) continue;
                            g->setClip(dstX, dstY, width, height);
                            g->clipRect(x, y, kCell, kCell);
                        }
                        paintCell(g, sprite, t, frameAtPercent(sprite, t, percent), x, y);
                    }
                });
}

// ---- the background buffer -----------------------------------------------------------------------

void GameTiles::createBackBuffer(int32_t viewWidth, int32_t viewHeight) {
    TileStatics& s = tileStatics;
    // The old buffer is dropped and a collection requested before the new image is made.
    if (!isNull(s.bgImage) || !isNull(s.bgGraphics)) {
        s.bgImage = nullptr;
        s.bgGraphics = nullptr;
        java_lang_System::gc();
    }
    s.bgViewWidth = viewWidth;
    s.bgViewHeight = viewHeight;
    // The -1 origins mark the buffer as empty, so the next paintMapToBuffer paints every cell it
    // is asked for.
    s.bgOriginX = s.bgOriginY = -1;
    // Each axis gets the view rounded up to whole cells, plus one cell: a 240 x 320 view gives (8
    // + 1) x 32 = 288 by (10 + 1) x 32 = 352.
    int32_t w = (ceilDiv(viewWidth, kCell) + 1) * kCell, h = (ceilDiv(viewHeight, kCell) + 1) * kCell;
    s.bgImage = Image::createBlankImage(w, h);
    s.bgGraphics = isNull(s.bgImage) ? nullptr : s.bgImage->getGraphics();
    // Without a Graphics, paintMapToBuffer logs and paints nothing.
    if (isNull(s.bgGraphics)) mrc_log("Game::createBackBuffer: no buffer of %dx%d", w, h);
}

void GameTiles::releaseBackgroundBuffer() {
    tileStatics.bgImage = nullptr;
    tileStatics.bgGraphics = nullptr;
    java_lang_System::gc();
}

void GameTiles::paintMapToBuffer(ObjectArray* layers, ObjectArray* sprites, int32_t x1, int32_t y1, int32_t x2,
                                 int32_t y2) {
    TileStatics& s = tileStatics;
    if (x1 == x2 || y1 == y2) return;
    Graphics* g = s.bgGraphics;
    if (isNull(g) || isNull(s.bgImage)) {
        mrc_log("Game::paintMapToBuffer: no background buffer");
        return;
    }
    // Black: each cell's home is cleared with it before its layers are drawn.
    g->setColor(0);
    ObjectArray* base = layerOf(layers, 0);
    // The start truncates and the end rounds up and steps back, so x1 40 and x2 100 give columns 1
    // to 3, clamped to layer 0's size.
    int32_t c0 = x1 / kCell, r0 = y1 / kCell;
    int32_t c1 = std::min(ceilDiv(x2, kCell) - 1, lengthOf(base) - 1);
    int32_t r1 = std::min(ceilDiv(y2, kCell) - 1, lengthOf(columnOf(base, 0)) - 1);
    int32_t w = s.bgImage->width, h = s.bgImage->height;
    int32_t count = layersInUse(layers);
    // displayMode 2 paints each cell's last animation frame and any other mode its first; without
    // the hook the mode is 0. A frameless animation yields frame -1, which paintCell skips.
    int32_t mode = gameHooks().displayMode ? gameHooks().displayMode() : 0;
    for (int32_t r = r0; r <= r1; ++r)
        for (int32_t c = c0; c <= c1; ++c) {
            int32_t px = kCell * c, py = kCell * r;
            if (s.bgOriginX >= 0) {
                // Held: the cell lay inside the view painted last (cells left of or above its
                // origin count as outside).
                int32_t bx = px > s.bgOriginX ? px - s.bgOriginX : s.bgOriginX + s.bgViewWidth - px - kCell;
                int32_t by = py > s.bgOriginY ? py - s.bgOriginY : s.bgOriginY + s.bgViewHeight - py - kCell;
                // With origin x 64 and view width 240, the cell at px 96 has bx 32 and counts as
                // held on this axis; the cell at px 320 has bx 256 and is painted. Both axes must
                // fall inside for a cell to be skipped.
                if (bx < s.bgViewWidth && by < s.bgViewHeight) continue;
            }
            // Cells left of or above the map are never painted.
            if (c < 0 || r < 0) continue;
            // Homes wrap by the buffer size: in a 288-wide buffer, px 320 lands at 32, the home it
            // shares with px 32.
            int32_t hx = px % w, hy = py % h;
            // Whatever cell lived at the home before must not show through.
            g->fillRect(hx, hy, kCell, kCell);
            for (int32_t l = 0; l < count; ++l) {
                int32_t t = cellOf(layerOf(layers, l), c, r);
                if (t < 0) continue;
                ASprite* sprite = layerSprite(sprites, l);
                int32_t first, frames = isNull(sprite) ? 0 : sprite->animFrames(t & 0xFFFF, first);
                paintCell(g, sprite, t, mode == 2 ? frames - 1 : 0, hx, hy);
            }
        }
}

// ---- modules a map uses ----------------------------------------------------------------------------

void GameTiles::markUsedTileModules(ObjectArray* layer, ASprite* sprite, bool animated, int32_t /*unused*/,
                                    ByteArray* used) {
    // Null inputs are reported and nothing is marked.
    if (isNull(layer) || isNull(sprite) || isNull(used)) {
        reportError("NullPointer");
        return;
    }
    int32_t frames = std::min(lengthOf(sprite->frameModuleCount), lengthOf(sprite->frameFirstModule));
    int32_t moduleEntries = std::min(lengthOf(sprite->fmModule), lengthOf(sprite->fmFlags));
    // Each frame and animation is expanded once, however many cells name it. Frame and module
    // ranges are bounded by the shorter of the arrays that describe them.
    std::vector<bool> frameSeen(std::size_t(std::max(frames, 0)), false);
    std::vector<bool> animSeen(std::size_t(std::max(lengthOf(sprite->animFrameCount), 0)), false);
    auto markFrame = [&](int32_t frame) {
        if (frame < 0 || frame >= frames || frameSeen[std::size_t(frame)]) return;
        frameSeen[std::size_t(frame)] = true;
        int32_t first = sprite->frameFirstModule->elements()[frame];
        int32_t n = uint8_t(sprite->frameModuleCount->elements()[frame]);
        // Frame f covers frameModuleCount[f] entries, counted unsigned, from frameFirstModule[f].
        // Entries before 0 or past the tables are skipped.
        for (int32_t j = std::max(first, 0); j < first + n && j < moduleEntries; ++j) {
            // The module number takes 8 bits from fmModule and 2 from the top bits of fmFlags:
            // byte 5 with flags 0x40 gives 5 | 0x100 = 261.
            int32_t m = uint8_t(sprite->fmModule->elements()[j]) | (sprite->fmFlags->elements()[j] & 0xC0) << 2;
            // Modules outside the sprite's count or the used array are not marked.
            if (m < sprite->moduleCount && m < used->length) used->elements()[m] = 1;
        }
    };
    // The inner loop length comes from the layer's first array and is used for every array.
    int32_t columns = lengthOf(columnOf(layer, 0));
    for (int32_t r = 0; r < lengthOf(layer); ++r)
        for (int32_t c = 0; c < columns; ++c) {
            int32_t v = cellOf(layer, r, c);
            if (v < 0) continue;
            // Without `animated`, a cell value names a frame directly.
            if (!animated) {
                markFrame(v);
                continue;
            }
            // Animation numbers past the sprite's animFrameCount table, and animations already
            // expanded, are skipped.
            if (v >= int32_t(animSeen.size()) || animSeen[std::size_t(v)]) continue;
            animSeen[std::size_t(v)] = true;
            int32_t first, count = sprite->animFrames(v, first);
            for (int32_t k = 0; k < count; ++k) {
                int32_t i = first + k;
                int32_t frame = uint8_t(sprite->aframeFrame->elements()[i]);
                // Each animation frame gives its frame number the same way as modules: 8 bits from
                // aframeFrame and 2 high bits from aframeFlags.
                markFrame(frame | (sprite->aframeFlags->elements()[i] & 0xC0) << 2);
            }
        }
}
