// The cell grids and the tile probes: which grid owns a pixel point (the level grid, or the grid
// of a layer object standing there), the cell under the point and its flag bits. A probe selects
// the owning grid, reads it and puts the previous selection back, so callers never see a probe's
// selection. And the marks objects leave in the grids: flag rectangles over the level's cells and
// the rooms' standing there, an object's footprint, the stamps' cell heights; and the rectangle,
// cell-edge and leading-edge tests over them. Every routine that selects a grid puts the previous
// selection back before it returns. Hot: movement and AI probe every frame; nothing here allocates.
#include <algorithm>
#include <utility>

#include "framework/core/directions.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/objects/cobject.h"
#include "game/support/cell_masks.h"
#include "game/support/object_checks.h"
#include "runtime/core/jarith.h"

namespace {

// The cell word of the grid, or false when (column, row) lies outside it.
bool cellOf(ObjectArray* grid, int32_t column, int32_t row, int32_t& value) {
    if (isNull(grid) || column < 0 || column >= grid->length) return false;
    auto* cells = static_cast<ShortArray*>(grid->elements()[column]);
    if (isNull(cells) || row < 0 || row >= cells->length) return false;
    value = cells->elements()[row];
    return true;
}

bool levelGridCurrent() { return isNull(Game::overlayStatics.currentRoom); }

// Runs `read` on the cell under the point in the grid owning it, the selection restored after.
template <class Read>
auto probeAt(int32_t x, int32_t y, Read read) {
    Object* previous = Game::overlayStatics.currentRoom;
    Game::selectGridAt(x, y, false);
    auto result = read(Game::pixelToTileX(x), Game::pixelToTileY(y));
    Game::setCurrentRoom(static_cast<CObject*>(previous));
    return result;
}

}  // namespace

void Game::setCurrentRoom(CObject* o) {
    if (!isNull(o) && o->m_type == ObjectType::kTileLayer) {
        overlayStatics.currentRoom = o;
        grids.s_currentGrid = o->getLayerGrid();
    } else {
        overlayStatics.currentRoom = nullptr;
        grids.s_currentGrid = grids.s_levelGrid;
    }
}

bool Game::testTableBit(int32_t column, int32_t row, int32_t mask) {
    int32_t cell;
    if (!cellOf(grids.s_currentGrid, column, row, cell)) return levelGridCurrent();
    return (cell & mask) != 0;
}

bool Game::testTableBitInside(int32_t column, int32_t row, int32_t mask) {
    int32_t cell;
    return cellOf(grids.s_currentGrid, column, row, cell) && (cell & mask) != 0;
}

int32_t Game::getTableCell(int32_t column, int32_t row) {
    int32_t cell;
    if (!cellOf(grids.s_currentGrid, column, row, cell)) return levelGridCurrent() ? kWallBit : 0;
    return cell;
}

void Game::selectGridAt(int32_t x, int32_t y, bool flag) {
    setCurrentRoom(nullptr);
    if (testTableBit(x >> kCellShift, y >> kCellShift, kLevelOnlyMask)) return;
    const int32_t cameraX = mathStatics.s_cameraX >> kFixed;
    const int32_t cameraY = mathStatics.s_cameraY >> kFixed;
    const bool inView = cameraY <= y && y < cameraY + kScreenHeight && cameraX <= x && x < cameraX + kScreenWidth;
    const FlowStatics& f = flowStatics;
    CObject* found = inView ? findObjectInRange(x, y, f.s_frameObjects, 0, f.s_frameObjectCount, flag, false)
                            : findObjectInRange(x, y, objects.s_layerObjects, 0,
                                                isNull(objects.s_layerObjects) ? 0 : objects.s_layerObjects->length,
                                                flag, false);
    if (!isNull(found) && found->m_type == ObjectType::kTileLayer) setCurrentRoom(found);
}

bool Game::isBlockedAt(int32_t x, int32_t y, int32_t mask) {
    return probeAt(x, y, [mask](int32_t c, int32_t r) { return testTableBit(c, r, mask); });
}

bool Game::isBlockedAtB(int32_t x, int32_t y, int32_t mask) {
    return probeAt(x, y, [mask](int32_t c, int32_t r) { return testTableBitInside(c, r, mask); });
}

int32_t Game::cellValueAt(int32_t x, int32_t y) {
    return probeAt(x, y, [](int32_t c, int32_t r) { return getTableCell(c, r); });
}

int32_t Game::cellLeftOf(int32_t x, int32_t y) {
    return probeAt(x, y, [](int32_t c, int32_t) { return tileToPixelX(c); });
}

int32_t Game::cellTopOf(int32_t x, int32_t y) {
    return probeAt(x, y, [](int32_t, int32_t r) { return tileToPixelY(r); });
}

bool Game::isSegmentBlocked(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t mask) {
    using mrc::jdiv;
    int32_t dx = x1 - x0, dy = y1 - y0;
    if (abs(dx) < 16 && abs(dy) < 16) return false;
    constexpr int32_t kStep = 16;
    if (abs(dx) >= abs(dy)) {
        if (dx < 0) {
            std::swap(x0, x1);
            std::swap(y0, y1);
            dx = -dx;
            dy = -dy;
        }
        const int32_t base = y0 - jdiv(dy * x0, dx);
        for (int64_t x = x0; x <= x1; x += kStep) {
            const auto xi = static_cast<int32_t>(x);
            if (isBlockedAt(xi, base + jdiv(dy * xi, dx), mask)) return true;
        }
        return false;
    }
    if (dy < 0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        dx = -dx;
        dy = -dy;
    }
    // A vertical segment has no line through x = f(y) to solve: it stays on its column.
    const int32_t base = dx == 0 ? 0 : y0 - jdiv(dy * x0, dx);
    for (int64_t y = y0; y <= y1; y += kStep) {
        const auto yi = static_cast<int32_t>(y);
        const int32_t x = dx == 0 ? x0 : jdiv((yi - base) * dx, dy);
        if (isBlockedAt(x, yi, mask)) return true;
    }
    return false;
}

bool Game::scanRowBlocked(int32_t x, int32_t y, int32_t length, int32_t offset, int32_t direction, int32_t mask,
                          bool all) {
    const bool alongRow = (direction & kDirVertical) != 0;
    if (!alongRow && (direction & kDirHorizontal) == 0) return false;
    const int32_t start = alongRow ? x : y;
    const int64_t end = int64_t{start} + length;
    for (int64_t p = start; p < end; p = p == start ? p + kCell - 1 : p + kCell) {
        const auto s = static_cast<int32_t>(p);
        const bool blocked = alongRow ? isBlockedAt(s, y + offset, mask) : isBlockedAt(x + offset, s, mask);
        if (blocked != all) return blocked;
    }
    return all;
}

bool Game::isPixelAreaBlocked(int32_t x, int32_t y, int32_t w, int32_t h, int32_t mask) {
    if (w < 0 || h < 0) return false;
    for (int64_t px = x; px <= int64_t{x} + w; ++px)
        for (int64_t py = y; py <= int64_t{y} + h; ++py)
            if (isBlockedAt(static_cast<int32_t>(px), static_cast<int32_t>(py), mask)) return true;
    return false;
}

void Game::markObjectFootprint(CObject* o, int32_t mode) {
    if (isNull(o) || o->m_type != ObjectType::kActor || isNull(o->m_sprite)) return;
    if (mode != 1 && !o->isSelectable()) return;
    const int32_t kind = o->param(CObject::PARAM_KIND);
    const int32_t x = o->m_sprite->x >> kFixed, y = o->m_sprite->y >> kFixed;
    int32_t w, h, top;
    if (o->param(ActorField::kMoveMode) != 0) {
        w = getPackedShort(kind, 33);
        h = getPackedShort(kind, 34);
        top = y - h;
    } else {
        w = getPackedShort(kind, 31);
        h = getPackedShort(kind, 32);
        top = y + getPackedSigned(kind, 30) - h / 2;
    }
    setGridFlagsInRect(x - w / 2, top, w, h, kFootprintBit, mode);
}

void Game::resetObjects(ObjectArray* list) {
    const int32_t n = isNull(list) ? 0 : list->length;
    for (int32_t i = 0; i < n; ++i) selectTarget(objectAtOrRaise(list, i), 1);
}

int32_t Game::targetMaskForObject(CObject* o) {
    if (isNull(o)) return kOccupiedBit;
    switch (o->m_type) {
        case ObjectType::kPushBlock: return kHeavyBit;
        case ObjectType::kDoor: {
            const int32_t v = o->param(DoorField::kMarker);
            return v == 1 ? kSideOnBit : v == 2 ? kBarrierBit : kOccupiedBit;
        }
        case ObjectType::kHook: return kHookBit;
        case ObjectType::kPressurePlate: return kPlateBit;
        default: return kOccupiedBit;
    }
}

namespace {

// The cell of a pixel coordinate, floored (a point left of the origin lies in cell -1).
int32_t cellOfPixel(int32_t p) { return p >> kCellShift; }

// The last pixel of a span, saturated.
int32_t lastPixel(int32_t from, int32_t size) {
    return static_cast<int32_t>(std::min<int64_t>(int64_t{from} + size - 1, INT32_MAX));
}

// The cell word of the grid at (column, row), or null when it lies outside.
int16_t* cellAt(ObjectArray* grid, int32_t column, int32_t row) {
    if (column < 0 || column >= lengthOf(grid)) return nullptr;
    auto* cells = static_cast<ShortArray*>(grid->elements()[column]);
    if (isNull(cells) || row < 0 || row >= cells->length) return nullptr;
    return &cells->elements()[row];
}

void applyBits(int16_t* cell, int32_t bits, bool set) {
    if (cell == nullptr) return;
    *cell = static_cast<int16_t>(set ? (*cell | bits) : (*cell & ~bits));
}

// The room (type-50 object with a grid of its own) standing at the pixel point, or null.
CObject* roomWithGridAt(int32_t x, int32_t y) {
    ObjectArray* rooms = Game::objects.s_layerObjects;
    CObject* room = Game::findObjectInRange(x, y, rooms, 0, lengthOf(rooms), false, true);
    if (isNull(room) || room->m_type != ObjectType::kTileLayer) return nullptr;
    return isNull(room->getLayerGrid()) ? nullptr : room;
}

// Runs `body` with the grid selection set by `select`, the previous selection restored after.
template <class Body>
void withGridSelection(CObject* select, Body body) {
    Object* previous = Game::overlayStatics.currentRoom;
    Game::setCurrentRoom(select);
    body();
    Game::setCurrentRoom(static_cast<CObject*>(previous));
}

// Marks (set) or unmarks an object's footprint in the level grid: params[2] columns by params[3]
// rows from the cell under its position. With snap, the object moves to its cell's corner.
void markFootprint(CObject* o, bool set, bool snap) {
    if (isNull(o) || isNull(o->m_sprite)) return;
    withGridSelection(nullptr, [&] {
        ASpriteInstance* s = o->m_sprite;
        const int32_t column = s->x >> kFixedCellShift, row = s->y >> kFixedCellShift;
        if (o->m_type != ObjectType::kGaugePickup) {
            // Clipped to the grid first: a damaged record may name a footprint of thousands of cells.
            const int32_t bits = Game::targetMaskForObject(o);
            ObjectArray* grid = Game::grids.s_currentGrid;
            const int64_t lastColumn =
                std::min<int64_t>(int64_t(column) + o->param(CellBlockField::kColumns), lengthOf(grid));
            for (int32_t c = std::max(column, 0); c < lastColumn; ++c) {
                const int64_t lastRow = std::min<int64_t>(int64_t(row) + o->param(CellBlockField::kRows),
                                                          lengthOf(static_cast<JArray*>(grid->elements()[c])));
                for (int32_t r = std::max(row, 0); r < lastRow; ++r) applyBits(cellAt(grid, c, r), bits, set);
            }
        }
        if (snap && !(o->m_type == ObjectType::kDoor && o->param(DoorField::kUnsnapped) != 0)) {
            s->x = column << kFixedCellShift;
            s->y = row << kFixedCellShift;
        }
    });
}

}  // namespace

void Game::setGridFlagsInRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t flags, int32_t mode) {
    ObjectArray* level = grids.s_levelGrid;
    if (w <= 0 || h <= 0 || lengthOf(level) == 0) return;
    const bool set = mode == 0;
    const int32_t right = lastPixel(x, w), bottom = lastPixel(y, h);
    // The level's cells, and the rooms standing at any of them (a room lies inside the level).
    constexpr int32_t kMaxRooms = 8;
    CObject* rooms[kMaxRooms];
    int32_t roomCount = 0;
    const int32_t rows = lengthOf(static_cast<JArray*>(level->elements()[0]));
    const int32_t lastColumn = std::min(cellOfPixel(right), lengthOf(level) - 1);
    const int32_t lastRow = std::min(cellOfPixel(bottom), rows - 1);
    for (int32_t c = std::max(cellOfPixel(x), 0); c <= lastColumn; ++c)
        for (int32_t r = std::max(cellOfPixel(y), 0); r <= lastRow; ++r) {
            applyBits(cellAt(level, c, r), flags, set);
            CObject* room = roomWithGridAt(std::max(x, c << kCellShift), std::max(y, r << kCellShift));
            if (room != nullptr && roomCount < kMaxRooms && std::find(rooms, rooms + roomCount, room) == rooms + roomCount)
                rooms[roomCount++] = room;
        }
    // Each room's own cells under the rectangle, measured from the room's origin.
    for (int32_t i = 0; i < roomCount; ++i)
        withGridSelection(rooms[i], [&] {
            for (int32_t c = std::max(pixelToTileX(x), 0); c <= pixelToTileX(right); ++c)
                for (int32_t r = std::max(pixelToTileY(y), 0); r <= pixelToTileY(bottom); ++r) {
                    int16_t* cell = cellAt(grids.s_currentGrid, c, r);
                    if (cell == nullptr) break;
                    applyBits(cell, flags, set);
                }
        });
}

void Game::selectTarget(CObject* o, int32_t snap) { markFootprint(o, true, snap != 0); }

void Game::clearTarget(CObject* o) { markFootprint(o, false, false); }

bool Game::rectHasMaskBits(CObject* room, int32_t x, int32_t y, int32_t w, int32_t h, int32_t mask) {
    if (w <= 0 || h <= 0) return false;
    bool found = false;
    withGridSelection(!isNull(room) && room->m_type == ObjectType::kTileLayer ? room : nullptr, [&] {
        const int32_t c0 = pixelToTileX(x), c1 = pixelToTileX(lastPixel(x, w));
        const int32_t r0 = pixelToTileY(y), r1 = pixelToTileY(lastPixel(y, h));
        for (int32_t c = c0; c <= c1 && !found; ++c)
            for (int32_t r = r0; r <= r1 && !found; ++r) found = testTableBit(c, r, mask);
    });
    return found;
}

bool Game::isRectInsideTargetGrid(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (w <= 0 || h <= 0) return false;
    ObjectArray* grid = grids.s_currentGrid;
    const int32_t c0 = pixelToTileX(x), c1 = pixelToTileX(lastPixel(x, w));
    const int32_t r0 = pixelToTileY(y), r1 = pixelToTileY(lastPixel(y, h));
    if (c0 < 0 || c1 >= lengthOf(grid) || r0 < 0) return false;
    // Every column the rectangle covers must reach its last row (columns may differ in length).
    for (int32_t c = c0; c <= c1; ++c)
        if (cellAt(grid, c, r1) == nullptr) return false;
    return true;
}

int32_t Game::snapXToCellColumn(int32_t x, int32_t y, int32_t smallest) { return findOnScreenObject(x, y, 0, smallest, 0); }

bool Game::offsetByDirection(int32_t x, int32_t y, int32_t direction, int32_t w, int32_t h, int32_t offsetX,
                             int32_t offsetY) {
    switch (direction) {
        case kDirUp: y -= offsetY; break;
        case kDirLeft: x -= offsetX; break;
        case kDirRight: x = x - offsetX + w - 1; break;
        case kDirDown: y = y - offsetY + h - 1; break;
        default: break;
    }
    const int16_t* cell = cellAt(grids.s_currentGrid, pixelToTileX(x), pixelToTileY(y));
    return cell != nullptr && (*cell & kEdgeBit) != 0;
}

int32_t Game::findOnScreenObject(int32_t x, int32_t y, int32_t option, int32_t smallest, int32_t vertical) {
    const FlowStatics& f = flowStatics;
    const int32_t cameraX = mathStatics.s_cameraX >> kFixed, cameraY = mathStatics.s_cameraY >> kFixed;
    const bool inView = cameraX <= x && x < cameraX + kScreenWidth && cameraY <= y && y < cameraY + kScreenHeight;
    ObjectArray* candidates = inView ? f.s_frameObjects : objects.s_layerObjects;
    const int32_t count = inView ? std::min(f.s_frameObjectCount, lengthOf(f.s_frameObjects)) : lengthOf(candidates);
    const auto edgeIn = [&](CObject* room) {
        int32_t edge = 0;
        withGridSelection(room, [&] {
            edge = vertical != 0 ? tileToPixelY(pixelToTileY(y)) : tileToPixelX(pixelToTileX(x));
        });
        return edge;
    };
    bool found = false;
    int32_t best = 0;
    for (int32_t i = 0; i < count; ++i) {
        CObject* room = findObjectInRange(x, y, candidates, i, i + 1, option != 0, true);
        if (isNull(room) || room->m_type != ObjectType::kTileLayer) continue;
        const int32_t edge = edgeIn(room);
        best = !found ? edge : smallest != 0 ? std::min(best, edge) : std::max(best, edge);
        found = true;
    }
    return found ? best : edgeIn(nullptr);
}

namespace {

// Writes the stamp objects' values into the cells of the grid in use that each covers: an
// object's rectangle from its position, its cell height in the cell's bits 14-15, the flag bits
// below them kept.
void stampCells(ObjectArray* stamps) {
    using F = CellStampField;
    for (int32_t i = 0; i < lengthOf(stamps); ++i) {
        auto* o = objectAtOrNull(stamps, i);
        if (o == nullptr || isNull(o->m_sprite) || o->param(F::kWidth) <= 0 || o->param(F::kHeight) <= 0) continue;
        const int32_t x = o->m_sprite->x >> kFixed, y = o->m_sprite->y >> kFixed;
        const int32_t bits = (o->param(F::kCellHeight) << kCellHeightShift) & kCellHeightMask;
        ObjectArray* grid = Game::grids.s_currentGrid;
        const int32_t lastColumn = std::min(Game::pixelToTileX(lastPixel(x, o->param(F::kWidth))), lengthOf(grid) - 1);
        for (int32_t c = std::max(Game::pixelToTileX(x), 0); c <= lastColumn; ++c)
            for (int32_t r = std::max(Game::pixelToTileY(y), 0);
                 r <= Game::pixelToTileY(lastPixel(y, o->param(F::kHeight))); ++r)
                if (int16_t* cell = cellAt(grid, c, r)) *cell = static_cast<int16_t>((*cell & ~kCellHeightMask) | bits);
                else break;  // past the column's last row
    }
}

}  // namespace

void Game::stampType66Cells() { stampCells(objects.s_type66Objects); }

// The regions' sprites served only the stamp: their data is released.
void Game::stampType67Cells() {
    ObjectArray* regions = objects.s_type67Objects;
    stampCells(regions);
    for (int32_t i = 0; i < lengthOf(regions); ++i) {
        auto* o = objectAtOrNull(regions, i);
        if (o != nullptr && !isNull(o->m_sprite) && !isNull(o->m_sprite->sprite)) o->m_sprite->sprite->unload();
    }
}
