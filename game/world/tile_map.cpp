// The tile map of a level: its layers built from the map pack, the per-cell flag grid that
// collision reads, the check that no layer walls in every cell, size and bounds queries, and the
// trimming of the tile sprites' module caches to what the map uses. Layers are
// short[columns][rows]; a negative cell is empty, any other names an animation of the layer's tile
// sprite by its low 16 bits.
#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>

#include "framework/core/world_units.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/game.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/byte_reads.h"
#include "game/support/cell_masks.h"
#include "game/support/cell_math.h"
#include "game/support/object_checks.h"
#include "game/support/string_constants.h"
#include "game/world/level_view_statics.h"
#include "host/core/log.h"
#include "runtime/core/arrays.h"
#include "runtime/core/data_faults.h"
#include "runtime/core/runtime_access.h"
#include "runtime/lang/string.h"

namespace {

constexpr int32_t kLayer0Sprite = 18, kLayer1Sprite = 19;
constexpr int32_t kSizesDifferText = 494, kSizeWidthText = 495, kSizeHeightText = 496;
// The trace of a cell outside the grid: "<420>x<26>y<44>".
constexpr int32_t kOutsideText = 420, kOutsideSeparatorText = 26, kOutsideEndText = 44;
constexpr int32_t kCacheMode = 2;

constexpr int32_t kNoNumber = INT32_MIN;
constexpr const char* kMapReader = "Game::buildMapLayers";
constexpr const char* kLayerReader = "Game::buildShortTable3";
constexpr const char* kGridReader = "Game::checkMapHasRoom";

// The string constants, each with its number, on the debug output; the line.
std::string traceLine(std::initializer_list<std::pair<int32_t, int32_t>> parts) {
    String* line = mrc::newString("");
    for (const auto& [text, number] : parts) {
        line = line->concat(quietConstantOrEmpty(text));
        if (number != kNoNumber) line = line->concat(String::valueOfInt(number));
    }
    Game::debugText(Game::stateStatics.graphics, false, line, 0, 0);
    return line->toStdString();
}

JArray* column(ObjectArray* grid, int32_t c) { return mrc::elementOrNull<JArray>(grid, c); }

// A layer's size header: columns and rows; false without one.
bool layerSize(ByteArray* size, int32_t& w, int32_t& h) {
    if (lengthOf(size) < 2) return false;
    w = u8(size, 0);
    h = u8(size, 1);
    return true;
}

// A fault of a map layer. The level map's first layer is its ground: a level without it has no
// map to play on, and the run stops; any other layer (the upper one, a footprint) is left out.
void layerFault(bool required, const char* reader, const std::string& entry, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void layerFault(bool required, const char* reader, const std::string& entry, const char* format, ...) {
    char what[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(what, sizeof what, format, args);
    va_end(args);
    if (required) mrc::stopOnDataFault(reader, entry, "%s: the level has no map", what);
    else mrc::reportDataFault(reader, entry, "%s", what);
}

// Whether the cells hold the w x h cells their header claims (said, naming the header's entry, when
// they do not).
bool holdsCells(const char* reader, const std::string& entry, ByteArray* cells, int32_t w, int32_t h, int32_t layer,
                bool required) {
    const int32_t need = 2 * w * h;
    if (lengthOf(cells) >= need) return true;
    layerFault(required, reader, entry, "map layer %d claims %d x %d cells in %d bytes, %d needed%s", layer, w, h,
               lengthOf(cells), need, required ? "" : ": the layer is left out, and any above it");
    return false;
}

// A layer of no cells: said; the level map cannot be played on one.
void sayEmpty(const char* reader, const std::string& entry, int32_t w, int32_t h, int32_t layer, bool required) {
    if (w == 0 || h == 0) layerFault(required, reader, entry, "map layer %d claims %d x %d cells", layer, w, h);
}

// Fills layer `index` of `layers` with the w x h top-left cells of a layer stored with `stride`
// columns a row. The cells are read by index: the allocations move them.
bool fillLayer(ObjectArray* layers, int32_t index, ByteArray* cells, int32_t stride, int32_t w, int32_t h) {
    ObjectArray* columns = mrc::newObjectArray(mrc::kClass_ShortArray, w);
    if (isNull(columns)) return false;
    JArray::setRef(layers, index, columns);
    for (int32_t x = 0; x < w; ++x) {
        ShortArray* c = mrc::newShortArray(h);
        if (c == nullptr) return false;
        JArray::setRef(columns, x, c);
        for (int32_t y = 0; y < h; ++y) {
            const int32_t at = 2 * (y * stride + x);
            JArray::setShort(c, y, int16_t(u8(cells, at) | u8(cells, at + 1) << 8));
        }
    }
    return true;
}

// The layer count lowered to what the built map holds (the layer left out has said why).
void keepLayers(int32_t n) {
    int32_t& count = GameTiles::tileStatics.mapLayerCount;
    if (count > n) {
        mrc_debug("Game: the map keeps %d of its %d layers", n, count);
        count = n;
    }
}

// A new short[columns][rows of column 0] flag grid for a layer; null without one.
ObjectArray* newGridLike(ObjectArray* layer) {
    const int32_t w = lengthOf(layer), h = lengthOf(column(layer, 0));
    ObjectArray* grid = mrc::newObjectArray(mrc::kClass_ShortArray, w);
    for (int32_t x = 0; x < w && !isNull(grid); ++x) {
        ShortArray* c = mrc::newShortArray(h);
        if (c == nullptr) return nullptr;
        JArray::setRef(grid, x, c);
    }
    return grid;
}

// The type byte of a cell's animation; -1 for an empty cell or one past the type table.
int32_t typeOf(int32_t cell, ByteArray* types) {
    if (cell < 0) return -1;
    const int32_t anim = cell & 0xFFFF;
    return anim < lengthOf(types) ? JArray::getByte(types, anim) : -1;
}

// The flag of a type byte; 0 for a type that has none of its own.
int32_t flagOfType(int32_t type) {
    switch (type) {
        case 4: return kForegroundBit;
        case 6: return kPitBit;
        case 7: return kWaterBit;
        case 8: return kBarrierBit;
        case 10: return kSideOnBit;
        case 12: return kWallBit;
        case 14: return kLedgeBit;
        default: return 0;
    }
}

// Whether every cell of a layer is a wall, barrier or ledge by its types, tiles that stop a
// standing box in either view; false for a layer of no cells.
bool blocksEveryCell(ObjectArray* layer, ByteArray* types) {
    bool any = false;
    for (int32_t x = 0; x < lengthOf(layer); ++x) {
        JArray* c = column(layer, x);
        for (int32_t y = 0; c != nullptr && y < c->length; ++y) {
            if ((flagOfType(typeOf(JArray::getShort(c, y), types)) & kStandingSolidMask) == 0) return false;
            any = true;
        }
    }
    return any;
}

int32_t cellAt(ObjectArray* layer, int32_t x, int32_t y) {
    JArray* c = column(layer, x);
    return c != nullptr && y < c->length ? JArray::getShort(c, y) : -1;
}

// The map's top-left corner in pixels: the current grid's owner, or (0, 0).
void origin(int32_t& x, int32_t& y) {
    auto* owner = static_cast<CObject*>(Game::overlayStatics.currentRoom);
    x = y = 0;
    if (isNull(owner) || isNull(owner->m_sprite)) return;
    x = owner->m_sprite->x >> kFixed;
    y = owner->m_sprite->y >> kFixed;
}

// Drops the palette's module images that `used` does not mark and builds the marked ones it lacks:
// the modules nothing shows are never decoded.
void trimPalette(ASprite* sprite, int32_t palette, ByteArray* used) {
    sprite->releaseUnusedModuleImages(palette, used);
    Game::buildCache(sprite, palette, kCacheMode, used);
}

}  // namespace

void Game::setMapLayerCount(int32_t n) {
    GameTiles::tileStatics.mapLayerCount = n < 3 ? n : 2;
    ByteArray* sprites = mrc::newByteArray(2);
    if (sprites == nullptr) return;
    JArray::setByte(sprites, 0, kLayer0Sprite);
    JArray::setByte(sprites, 1, kLayer1Sprite);
    GameTiles::tileStatics.mapLayerSprite = sprites;
}

namespace {

// One layer from its cells and size header, short[1][columns][rows], or short[0][][] when it is
// left out; `required` for the level map's ground. Its faults name the thread's entry: its readers
// read the size header last.
ObjectArray* buildSingleLayer(ByteArray* cells, ByteArray* size, bool required) {
    int32_t w = 0, h = 0;
    const std::string entry = mrc::currentDataEntry();
    if (!layerSize(size, w, h))
        layerFault(required, kLayerReader, entry, "map layer 0 has no size header%s", required ? "" : ": the layer is left out");
    const bool ok = layerSize(size, w, h) && holdsCells(kLayerReader, entry, cells, w, h, 0, required);
    if (ok) sayEmpty(kLayerReader, entry, w, h, 0, required);
    ObjectArray* layers = mrc::newObjectArray(mrc::kClass_ObjectArray, ok ? 1 : 0);
    if (isNull(layers)) return nullptr;
    if (!ok) keepLayers(0);
    else if (!fillLayer(layers, 0, cells, w, w, h)) return nullptr;
    return layers;
}

}  // namespace

ObjectArray* Game::buildShortTable3(ByteArray* cells, ByteArray* size) { return buildSingleLayer(cells, size, false); }

ObjectArray* Game::buildMapLayer(ByteArray* cells, ByteArray* size) { return buildSingleLayer(cells, size, true); }

ObjectArray* Game::buildMapLayers(ByteArray* cells0, ByteArray* size0, ByteArray* cells1, ByteArray* size1,
                                   const std::string& sizeEntry0, const std::string& sizeEntry1) {
    int32_t w0 = 0, h0 = 0, w1 = 0, h1 = 0;
    const bool has0 = layerSize(size0, w0, h0), has1 = layerSize(size1, w1, h1);
    if (!has0) layerFault(true, kMapReader, sizeEntry0, "map layer 0 has no size header");
    else if (!has1) layerFault(false, kMapReader, sizeEntry1, "map layer 1 has no size header: the layer is left out");
    const bool differ = has0 && has1 && (w0 != w1 || h0 != h1);
    const std::string line = differ ? traceLine({{kSizesDifferText, kNoNumber}, {kSizeWidthText, w0},
                                                 {kSizeHeightText, h0}, {kSizeWidthText, w1}, {kSizeHeightText, h1}})
                                    : std::string();
    const int32_t w = std::min(w0, w1), h = std::min(h0, h1);
    // A layer whose cells fall short of its header is left out, and every layer above it.
    int32_t kept = 0;
    if (has0 && holdsCells(kMapReader, sizeEntry0, cells0, w0, h0, 0, true))
        kept = has1 && holdsCells(kMapReader, sizeEntry1, cells1, w1, h1, 1, false) ? 2 : 1;
    // The ground kept, one of no cells, or a common corner of none, is no map either.
    if (kept >= 1 && (w0 == 0 || h0 == 0)) sayEmpty(kMapReader, sizeEntry0, w0, h0, 0, true);
    else if (kept == 2 && (w == 0 || h == 0))
        layerFault(true, kMapReader, sizeEntry0, "%s (layer 1: %s): their common corner holds no cells", line.c_str(),
                   sizeEntry1.c_str());
    // Either header may be the damaged one: the line names both (a layer left out has said why).
    if (differ && kept == 2 && w > 0 && h > 0)
        mrc::reportDataFault(kMapReader, sizeEntry0, "%s (layer 1: %s): their common corner is kept", line.c_str(),
                             sizeEntry1.c_str());
    ObjectArray* layers = mrc::newObjectArray(mrc::kClass_ObjectArray, kept);
    if (isNull(layers)) return nullptr;
    keepLayers(kept);
    // Each layer keeps its own row stride: only the common top-left w x h of both is kept.
    const int32_t width = kept == 1 ? w0 : w, height = kept == 1 ? h0 : h;
    if (kept >= 1 && !fillLayer(layers, 0, cells0, w0, width, height)) return nullptr;
    if (kept == 2 && !fillLayer(layers, 1, cells1, w1, width, height)) return nullptr;
    return layers;
}

ObjectArray* Game::buildShortTable(ObjectArray* layer, ByteArray* types) {
    ObjectArray* grid = newGridLike(layer);
    if (isNull(grid)) return nullptr;
    for (int32_t x = 0; x < grid->length; ++x) {
        JArray* c = column(grid, x);
        for (int32_t y = 0; y < c->length; ++y) {
            const int32_t flag = flagOfType(typeOf(cellAt(layer, x, y), types));
            JArray::setShort(c, y, flag != 0 ? flag : kPlainCellBit);
        }
    }
    return grid;
}

ObjectArray* Game::buildShortTableFromLayers(ObjectArray* layers, ByteArray* types0, ByteArray* types1) {
    auto* layer0 = mrc::elementOrNull<ObjectArray>(layers, 0);
    auto* layer1 = mrc::elementOrNull<ObjectArray>(layers, 1);
    ObjectArray* grid = buildShortTable(layer0, types0);
    if (isNull(grid) || layer1 == nullptr) return grid;
    for (int32_t x = 0; x < grid->length; ++x) {
        JArray* c = column(grid, x);
        for (int32_t y = 0; y < c->length; ++y) {
            // A wall, ledge or other typed cell of the upper layer stands over the ground below.
            const int32_t flag = flagOfType(typeOf(cellAt(layer1, x, y), types1));
            if (flag != 0) JArray::setShort(c, y, flag);
        }
    }
    return grid;
}

void Game::checkMapHasRoom(ObjectArray* layers, ByteArray* types0, ByteArray* types1, const std::string& entry0,
                           const std::string& entry1) {
    for (int32_t l = 0; l < 2; ++l) {
        auto* layer = mrc::elementOrNull<ObjectArray>(layers, l);
        if (layer == nullptr || !blocksEveryCell(layer, l == 0 ? types0 : types1)) continue;
        mrc::stopOnDataFault(kGridReader, l == 0 ? entry0 : entry1,
                             "each of map layer %d's %d x %d cells is a wall, barrier or ledge: the level has no "
                             "cell to stand on",
                             l, layer->length, lengthOf(column(layer, 0)));
        return;
    }
}

void Game::clearGridBits(ObjectArray* grid, int32_t mask) {
    for (int32_t x = 0; x < lengthOf(grid); ++x) {
        JArray* c = column(grid, x);
        for (int32_t y = 0; c != nullptr && y < c->length; ++y) JArray::setShort(c, y, JArray::getShort(c, y) & ~mask);
    }
}

bool Game::isInsideGrid(ObjectArray* grid, int32_t x, int32_t y) {
    const int32_t cx = x / kCell, cy = y / kCell;
    if (cx < 0 || cy < 0 || cx >= lengthOf(grid)) return false;
    return cy < lengthOf(column(grid, cx));
}

int32_t Game::getMapWidthPixels() {
    auto* layer = mrc::elementOrNull<ObjectArray>(levelView.s_mapLayers, 0);
    if (layer == nullptr) return 0;
    int32_t x, y;
    origin(x, y);
    return layer->length * kCell + x;
}

int32_t Game::getMapHeightPixels() {
    auto* layer = mrc::elementOrNull<ObjectArray>(levelView.s_mapLayers, 0);
    if (layer == nullptr) return 0;
    int32_t x, y;
    origin(x, y);
    return lengthOf(column(layer, 0)) * kCell + y;
}

int32_t Game::getCellHeight(int32_t x, int32_t y) {
    int32_t ox, oy;
    origin(ox, oy);
    const int32_t cx = floorDiv(x - ox, kCell), cy = floorDiv(y - oy, kCell);
    JArray* c = cx >= 0 ? column(grids.s_currentGrid, cx) : nullptr;
    if (c == nullptr || cy < 0 || cy >= c->length) {
        // The game traces every probe; a walk off a damaged grid probes outside each frame. Only
        // damage gets a probe off the level's grid (a map, its cell types or the placing that
        // walled the player in): the line names what the grid was built from.
        const std::string line =
            traceLine({{kOutsideText, x}, {kOutsideSeparatorText, y}, {kOutsideEndText, kNoNumber}});
        const char* entries =
            grids.s_currentGrid != nullptr && grids.s_currentGrid == grids.s_levelGrid ? grids.s_levelGridEntries : "";
        if (std::exchange(grids.s_outsideCellSaid, true))
            mrc_debug("tile map: %s%s%s", entries, *entries ? ": " : "", line.c_str());
        else
            mrc_log("tile map: %s%s%s%s", entries, *entries ? ": " : "", line.c_str(), mrc::dataFaultContext().c_str());
        return 0;
    }
    return JArray::getShort(c, cy) >> 14;
}

// The objects of a tile sprite are the room objects (type 50) whose sprite key (params[0]) is the
// sprite's and whose palette (params[2]) is `palette`, the match by which CObject::
// nextDistinctGroup walks them. A room object shows its own tile layer (its entry of the layer
// maps, params[16]) with that sprite: the modules of every animation a cell of that layer names
// are marked.
void Game::markObjectTileModules(ByteArray* used, ObjectArray* objects, ASprite* sprite, int32_t spriteIndex,
                                 int32_t palette) {
    for (int32_t i = 0; i < lengthOf(objects); ++i) {
        auto* o = objectAtOrRaise(objects, i);
        if (isNull(o) || o->param(TileLayerField::kGroupKey) != spriteIndex ||
            o->param(TileLayerField::kPalette) != palette)
            continue;
        auto* layer = mrc::elementOrNull<ObjectArray>(CObject::statics.s_layerMaps, o->param(TileLayerField::kSlot));
        if (layer != nullptr) markUsedTileModules(layer, sprite, true, palette, used);
    }
}

void Game::buildTileCache(ObjectArray* map, ObjectArray* objects, ASprite* sprite, int32_t spriteIndex) {
    if (isNull(sprite)) return;
    ByteArray* used = mrc::newByteArray(std::max(sprite->moduleCount, 0));
    if (used == nullptr) return;
    ByteArray* header = levelView.s_levelHeader;
    int32_t palette = -1;
    if (lengthOf(header) > 10) {
        // The header keeps the tile sets' keys in bytes 0 and 8 and their palettes in 2 and 10.
        const int32_t layer = spriteIndex == u8(header, 0) ? 0 : spriteIndex == u8(header, 8) ? 1 : -1;
        if (layer >= 0) {
            palette = u8(header, layer == 0 ? 2 : 10);
            if (auto* cells = mrc::elementOrNull<ObjectArray>(map, layer)) markUsedTileModules(cells, sprite, true, palette, used);
            markObjectTileModules(used, objects, sprite, spriteIndex, palette);
            trimPalette(sprite, palette, used);
        }
    }
    // Every other palette the room objects of this sprite use, once each.
    for (int32_t at = CObject::nextDistinctGroup(palette, objects, 0, spriteIndex); at < lengthOf(objects);
         at = CObject::nextDistinctGroup(palette, objects, at + 1, spriteIndex)) {
        const int32_t p = objectAtOrRaise(objects, at)->param(TileLayerField::kPalette);
        for (int32_t m = 0; m < used->length; ++m) JArray::setByte(used, m, 0);
        markObjectTileModules(used, objects, sprite, spriteIndex, p);
        trimPalette(sprite, p, used);
    }
}
