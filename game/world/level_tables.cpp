// The level's per-frame tables: the emitter table that effects are placed in, the id slot tables
// of the event scripts, and the marks that objects leave in the cell grids (flag rectangles, the
// cells a placed object covers, the cell edges of the rooms at a point). Every routine that selects
// a grid puts the previous selection back before it returns.
#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <utility>

#include "framework/core/directions.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/game.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/object_operation_statics.h"
#include "game/flow/paint_statics.h"
#include "game/flow/particle_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/byte_reads.h"
#include "game/support/object_checks.h"
#include "runtime/core/arrays.h"
#include "runtime/core/runtime_access.h"
#include "runtime/lang/string.h"

namespace {

constexpr int32_t kEmitterTableFullText = 451, kTooManyIdSlotsText = 453;
constexpr int32_t kIdSlotLimit = 64;
constexpr int32_t kNoScript = 0xFFFF;
constexpr int32_t kLevelSprite = 10, kLevelSpriteB = 11;  // the level's two sprites in s_sprites
constexpr int32_t kFixedCellShift = kCellShift + kFixed;
constexpr int32_t kEdgeFlag = 0x100;

// An emitter entry: position (offset included), the emission clock and active time the kind
// starts it with, in use, kind, the caller's four values, base angle, offset, a value of its own.
enum : int32_t {
    kX, kY, kClock, kLife, kInUse, kKind, kValueA, kValueB, kValueC, kValueD, kAngle, kOffsetX, kOffsetY, kValue,
    kEmitterFields
};
// Fields of an emitter kind read at placement: its default angle, emission interval, active time.
enum : int32_t { kKindAngle = 0, kKindInterval = 7, kKindLife = 9 };

void trace(String* text) { QXLib::debugText(Game::stateStatics.graphics, false, text, 0, 0); }
void traceConstant(int32_t n) { trace(mrc::stringConstantOrNull(n)); }

int32_t kindValue(JArray* kind, int32_t i) { return i < lengthOf(kind) ? JArray::getShort(kind, i) : 0; }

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

// ---- emitter table ----

int32_t Game::placeNewObject(int32_t x, int32_t y, int32_t kind, CObject* owner, int32_t angle, int32_t a, int32_t b,
                             int32_t c, int32_t d, int32_t dx, int32_t dy) {
    GameObjectStatics& g = objects;
    ObjectArray* entries = g.s_slotRecords;
    for (int32_t i = 0; i < lengthOf(entries); ++i) {
        auto* e = static_cast<IntArray*>(entries->elements()[i]);
        if (!isNull(e) && JArray::getInt(e, kInUse) != 0) continue;
        if (isNull(e) || e->length < kEmitterFields) {
            e = mrc::newIntArray(kEmitterFields);
            if (isNull(e)) return -1;
            JArray::setRef(g.s_slotRecords, i, e);
        }
        JArray* k = mrc::elementOrNull<JArray>(particles.s_emitterKinds, kind);
        const int32_t values[kEmitterFields] = {x + dx, y + dy, kindValue(k, kKindInterval), kindValue(k, kKindLife),
                                                1, kind, a, b, c, d, angle < 0 ? kindValue(k, kKindAngle) : angle,
                                                dx, dy, 0};
        std::copy(values, values + kEmitterFields, e->elements());
        if (i < lengthOf(g.s_slotOwners)) JArray::setRef(g.s_slotOwners, i, owner);
        auto* emitter = objectAtOrNull(g.s_emitterPool, i);
        if (emitter != nullptr) {
            emitter->setParam(ParticleEmitterField::kSlot, i);
            if (!isNull(emitter->m_sprite)) {
                emitter->m_sprite->x = x + dx;
                emitter->m_sprite->y = y + dy;
            }
        }
        return i;
    }
    traceConstant(kEmitterTableFullText);
    return -1;
}

// Each frame the particles' budget is shared out: up to 1000 live particles every entry steps 150
// slots, above that each in-use entry gets an equal share. An entry freed while the table is
// stepped is skipped from then on.
void Game::updateEmitterTable() {
    constexpr int32_t kBudget = 1000;
    ParticleStatics& p = particles;
    ObjectArray* entries = objects.s_slotRecords;
    const auto inUse = [entries](int32_t i) {
        auto* e = mrc::elementOrNull<IntArray>(entries, i);
        return e != nullptr && e->length > kInUse && JArray::getInt(e, kInUse) != 0;
    };
    p.s_liveParticleCount = 0;
    p.s_particleSlotLimit = kParticleSlots;
    int32_t live = 0;
    for (int32_t i = 0; i < lengthOf(entries); ++i)
        if (inUse(i)) {
            ++live;
            countLiveParticles(i);
        }
    if (p.s_liveParticleCount > kBudget && live > 0) p.s_particleSlotLimit = kBudget / live;
    p.s_liveParticleCount = 0;
    for (int32_t i = 0; i < lengthOf(objects.s_slotRecords); ++i)
        if (inUse(i)) updateParticleEmitter(i);
    p.s_liveParticleCount = 0;
}

// ---- id slots ----

void Game::allocIdSlotTables(int32_t ids) {
    LayoutStatics& t = layouts;
    t.s_eventScriptOfId = mrc::newShortArray(std::max(ids, 0));
    t.s_eventSaveFlags = mrc::newByteArray(std::max(ids, 0));
    if (!isNull(t.s_eventScriptOfId))
        std::fill_n(t.s_eventScriptOfId->elements(), t.s_eventScriptOfId->length, static_cast<int16_t>(kNoScript));
    if (ids >= kIdSlotLimit) {
        String* text = mrc::stringConstantOrNull(kTooManyIdSlotsText);
        String* n = String::valueOfInt(ids);
        trace(!isNull(text) && !isNull(n) ? text->concat(n) : n);
    }
}

// ---- script sounds ----

void Game::playEventSoundUnlessSkipped(int32_t event, int32_t, bool skip) {
    // A skipped script runs its commands silently.
    if (!skip) playSoundForEvent(event);
}

// ---- the level pool ----

void Game::createLevelObjects() {
    constexpr int32_t kPoolObjects = 17, kPoolSlots = 13, kPoolParams = 31, kNoSlot = -1;
    GameObjectStatics& g = objects;
    g.s_levelPool = mrc::newObjectArray(mrc::kClass_CObject, kPoolObjects);
    for (int32_t i = 0; i < lengthOf(g.s_levelPool); ++i) {
        CObject* o = mrc::newObject<CObject>();
        if (o == nullptr) continue;
        // Made free: a pooled object is taken by giving it a type.
        o->CObjectWithSprite(ObjectType::kNone, 0, 0, nullptr, mrc::newIntArray(kPoolParams));
        JArray::setRef(g.s_levelPool, i, o);
    }
    g.s_levelPoolSlots = mrc::newIntArray(kPoolSlots);
    if (!isNull(g.s_levelPoolSlots)) std::fill_n(g.s_levelPoolSlots->elements(), kPoolSlots, kNoSlot);
}

// ---- grids and targets ----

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

// An opening door (type 15, params[14] = 1) joins the members of the room it stands in and sits
// on a whole cell of that room's grid.
void Game::updateDoors(ObjectArray* list) {
    constexpr int32_t kOpening = 14, kRoomMembers = 20, kFixedCell = 1 << kFixedCellShift;
    for (int32_t i = 0; i < lengthOf(list); ++i) {
        auto* door = objectAtOrNull(list, i);
        if (door == nullptr || door->m_type != ObjectType::kDoor || door->param(kOpening) != 1 ||
            isNull(door->m_sprite))
            continue;
        ASpriteInstance* s = door->m_sprite;
        ObjectArray* rooms = objects.s_layerObjects;
        CObject* room = findObjectInRange(s->x >> kFixed, s->y >> kFixed, rooms, 0, lengthOf(rooms), false, true);
        if (isNull(room) || room->m_type != ObjectType::kTileLayer || isNull(room->m_sprite)) continue;
        addLayerMember(door, room->param(kRoomMembers));
        // Floored, so that a door left of or above the room's origin keeps to the cell it is in.
        const auto snap = [](int32_t v, int32_t origin) {
            const int64_t offset = int64_t{v} - origin;
            return static_cast<int32_t>(origin + (offset - ((offset % kFixedCell) + kFixedCell) % kFixedCell));
        };
        s->x = snap(s->x, room->m_sprite->x);
        s->y = snap(s->y, room->m_sprite->y);
    }
}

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
    return cell != nullptr && (*cell & kEdgeFlag) != 0;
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

// ---- cell stamps ----

namespace {

// Writes the stamp objects' values into the cells of the grid in use that each covers: an
// object's rectangle from its position, its cell height in the cell's bits 14-15, the flag bits
// below them kept.
void stampCells(ObjectArray* stamps) {
    using F = CellStampField;
    constexpr int32_t kHeightBits = 0xC000, kHeightShift = 14;
    for (int32_t i = 0; i < lengthOf(stamps); ++i) {
        auto* o = objectAtOrNull(stamps, i);
        if (o == nullptr || isNull(o->m_sprite) || o->param(F::kWidth) <= 0 || o->param(F::kHeight) <= 0) continue;
        const int32_t x = o->m_sprite->x >> kFixed, y = o->m_sprite->y >> kFixed;
        const int32_t bits = (o->param(F::kCellHeight) << kHeightShift) & kHeightBits;
        ObjectArray* grid = Game::grids.s_currentGrid;
        const int32_t lastColumn = std::min(Game::pixelToTileX(lastPixel(x, o->param(F::kWidth))), lengthOf(grid) - 1);
        for (int32_t c = std::max(Game::pixelToTileX(x), 0); c <= lastColumn; ++c)
            for (int32_t r = std::max(Game::pixelToTileY(y), 0);
                 r <= Game::pixelToTileY(lastPixel(y, o->param(F::kHeight))); ++r)
                if (int16_t* cell = cellAt(grid, c, r)) *cell = static_cast<int16_t>((*cell & ~kHeightBits) | bits);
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

// ---- sprites of the level's objects ----

void Game::stampObjectSprites() {
    GameObjectStatics& g = objects;
    applySpriteToObject(g.s_player);
    for (ObjectArray* list : {g.s_type1Objects, g.s_type5Objects, g.s_attachedObjects, g.s_type15Objects,
                              g.s_type16Objects, g.s_type18Objects, g.s_type20Objects, g.s_type21Objects,
                              g.s_scriptObjects, g.s_layerObjects, g.s_type61Objects, g.s_type62Objects,
                              g.s_type66Objects, g.s_type67Objects, g.s_type69Objects, g.s_templates})
        for (int32_t i = 0; i < lengthOf(list); ++i) applySpriteToObject(objectAtOrNull(list, i));
    CObject::refreshItemSprites();
}

// Sprite `id + 1` takes over the data of sprite `id` (the player's second sprite is its first's,
// in another palette).
void Game::shareSpriteDataOf(int32_t id) {
    const int32_t source = JArray::getByte(objects.s_spriteSlots, id);
    if (source < 0 || isNull(spriteSlot(source))) return;
    shareSpriteData(source, id + 1, id + 2, false);
}

// The mappings the level plan gave up (selectors marked -2): the images that no mapping still
// selected reaches are released from their sprite's palette, and the selectors become free (-1).
void Game::releaseModuleImages() {
    constexpr int32_t kIdsPerRow = 30, kReleased = -2;
    ObjectArray* selectors = objects.s_mappingSelectors;
    for (int32_t r = 0; r < lengthOf(selectors); ++r) {
        auto* row = mrc::elementOrNull<ObjectArray>(selectors, r);
        const int32_t id = r < kIdsPerRow ? r : r + kIdsPerRow;
        ASprite* sprite = spriteSlot(JArray::getByte(objects.s_spriteSlots, id));
        for (int32_t k = 0; k < 3; ++k) {
            bool marked = false;
            for (int32_t j = 0; j < lengthOf(row); ++j)
                if (auto* p = mrc::elementOrNull<ByteArray>(row, j); p != nullptr && k < p->length && p->elements()[k] == kReleased) {
                    p->elements()[k] = -1;
                    marked = true;
                }
            if (marked && sprite != nullptr) releaseUnmappedModuleImages(row, sprite, k);
        }
    }
}

// ---- layout animation lists ----

void Game::updateAnimatedTiles() {
    const LayoutStatics& l = layouts;
    ASprite* level = spriteSlot(kLevelSprite);
    const int32_t count = isNull(level) ? 0 : lengthOf(level->animFrameCount);
    for (int32_t n = 0; n < lengthOf(l.s_layoutInstances); ++n) {
        auto* instances = mrc::elementOrNull<ObjectArray>(l.s_layoutInstances, n);
        auto* sprites = mrc::elementOrNull<JArray>(l.s_layoutValuesA, n);
        auto* anims = mrc::elementOrNull<JArray>(l.s_layoutValuesB, n);
        const int32_t entries = std::min({lengthOf(instances), lengthOf(sprites), lengthOf(anims)});
        for (int32_t i = 0; i < entries; ++i) {
            auto* instance = static_cast<ASpriteInstance*>(instances->elements()[i]);
            if (isNull(instance) || JArray::getShort(sprites, i) != kLevelSprite) continue;
            // Numbers past the level sprite's animations continue on the second level sprite.
            const int32_t anim = JArray::getShort(anims, i);
            const bool first = anim < count;
            instance->setSprite(first ? level : spriteSlot(kLevelSpriteB));
            instance->setAnimWithStep(first ? anim : anim - count, 1, -1);
        }
    }
}

// The item overlay (interface instance 11) shows the three items of the ring, or the empty slot
// when no item is selected; it plays once and holds its last frame.
void Game::startOverlayAnimation() {
    constexpr int32_t kOverlay = 11, kNoItem = 64, kItems = 63;
    auto* i = mrc::elementOrNull<ASpriteInstance>(stateStatics.hudInstances, kOverlay);
    if (i != nullptr) i->setAnimLoop(objects.s_currentItem < 0 ? kNoItem : kItems, 0);
}

void Game::updateOverlayAnimation() {
    constexpr int32_t kOverlay = 11;
    auto* i = mrc::elementOrNull<ASpriteInstance>(stateStatics.hudInstances, kOverlay);
    if (i == nullptr) return;
    if (i->isAnimEnded()) ASpriteInstance::jumpToLastFrame(i);
    else i->updateAnim();
}

// ---- the player's parameters ----

namespace {

// The columns of the player's kind record that give two maxima.
enum : int32_t { kHealthColumn = 3, kPowerColumn = 5 };

void setInside(IntArray* a, int32_t i, int32_t v) {
    if (i < a->length) JArray::setInt(a, i, v);
}
int32_t valueInside(IntArray* a, int32_t i) { return i < a->length ? JArray::getInt(a, i) : 0; }

// Column c of kind record `row` in whole points; 0 without the level's kind records.
int32_t kindValue(int32_t row, int32_t column) {
    ShortArray* index = Game::tables.s_summaryIndex;
    if (isNull(index) || isNull(Game::tables.s_summaryTable) || row < 0 || row >= index->length) return 0;
    return Game::getPackedShort(row, column);
}

}  // namespace

void Game::initPlayerParams(IntArray* params) {
    // The record's own values (its sprite, its box at elements 7-10) stay as placed. The gauges
    // start full from the player's kind record (row element 4); the points gauge starts empty under
    // the record's maximum, given in whole points.
    if (isNull(params)) return;
    // A player whose record lacks its kind row (absent, -1) is of the first: every kind table is
    // indexed by it.
    const int32_t row = std::max(valueInside(params, PlayerField::kKindRow), 0);
    setInside(params, PlayerField::kKindRow, row);
    const int32_t health = kindValue(row, kHealthColumn) << kFixed, power = kindValue(row, kPowerColumn) << kFixed;
    setInside(params, PlayerField::kHealth, health);
    setInside(params, PlayerField::kHealthMax, health);
    setInside(params, PlayerField::kPower, power);
    setInside(params, PlayerField::kPowerMax, power);
    setInside(params, PlayerField::kCharge, 0);
    setInside(params, PlayerField::kPoints, 0);
    setInside(params, PlayerField::kPointsMax, valueInside(params, PlayerField::kPointsMax) << kFixed);
}

void Game::markParam11(IntArray* params) {
    if (!isNull(params)) setInside(params, PlayerField::kPaintedAbove, 1);
}

// ---- the popup record cursor ----

namespace {

// Fields of a popup record: its state (flag 128: waiting for activity), its counter kind, the
// watched object's index in the script objects, done and total counts, the icons' sprite slot and
// their frames (still to do, done), the time limit's timer.
enum : int32_t {
    kRecordState = 0, kRecordCounter = 2, kRecordLimit = 4, kRecordWatched = 5, kRecordDone = 6, kRecordTotal = 7,
    kRecordIcons = 10, kRecordTodoFrame = 13, kRecordDoneFrame = 14, kRecordTimer = 18
};
// The frames of a bound object's sprite that its row shows for a count still to do and done.
constexpr int32_t kTodoIconFrame = 29, kDoneIconFrame = 85;
constexpr int32_t kRecordFilling = 1;
constexpr int32_t kRecordIdle = 128;
// The object's parameter that keeps the index of the record bound to it, and those the record shows.
constexpr int32_t kBoundRecordParam = 22, kDoneParam = 18, kTotalParam = 4;

IntArray* currentRecord() {
    return mrc::elementOrNull<IntArray>(Game::layouts.s_popups, Game::layouts.s_currentPopup);
}

}  // namespace

void Game::restartTimerOf() {
    IntArray* r = currentRecord();
    if (r == nullptr) return;
    restartTimer(JArray::getInt(r, kRecordTimer));
    JArray::setInt(r, kRecordState, JArray::getInt(r, kRecordState) & ~kRecordIdle);
}

void Game::setRecordValue(int32_t value) {
    IntArray* r = currentRecord();
    if (r == nullptr || JArray::getInt(r, kRecordState) != kRecordFilling) return;
    JArray::setInt(r, kRecordLimit, value);
    if (isTimerSet(JArray::getInt(r, kRecordTimer))) restartTimer(JArray::getInt(r, kRecordTimer));
}

void Game::bindCurrentRecordToObject(int32_t id) {
    IntArray* r = currentRecord();
    if (r == nullptr || JArray::getInt(r, kRecordState) != kRecordFilling) return;
    ObjectArray* list = objects.s_scriptObjects;
    for (int32_t i = 0; i < lengthOf(list); ++i) {
        auto* o = static_cast<CObject*>(list->elements()[i]);
        if (isNull(o) || o->m_id != id) continue;
        JArray::setInt(r, kRecordWatched, i);
        JArray::setInt(r, kRecordDone, o->param(kDoneParam));
        JArray::setInt(r, kRecordTotal, o->param(kTotalParam));
        // The row's icons are frames of the sprite the object draws from, found through the
        // level's sprite slot table; -1 while that sprite is not loaded.
        const int32_t resource = spriteResourceOf(o);
        ByteArray* slots = objects.s_spriteSlots;
        const int32_t slot = resource >= 0 && resource < lengthOf(slots) ? JArray::getByte(slots, resource) : -1;
        JArray::setInt(r, kRecordIcons, slot < 0 ? -1 : slot);
        JArray::setInt(r, kRecordTodoFrame, kTodoIconFrame);
        JArray::setInt(r, kRecordDoneFrame, kDoneIconFrame);
        o->setParam(kBoundRecordParam, layouts.s_currentPopup);
        return;
    }
}

void Game::updateRecord(int32_t group, int32_t index, int32_t todoFrame, int32_t doneFrame) {
    // The record being filled shows its icon row with the sprite of sprite id (group, index) and
    // the two icon frames; a goal-count row (counter kind 6) takes its counts from the goal counters
    // (done = goal - still to do) at once, so that the row has its total before its first update.
    constexpr int32_t kGoalCounter = 6, kFirstSpriteGroup = 4, kSpritesPerGroup = 30;
    IntArray* r = currentRecord();
    if (r == nullptr || JArray::getInt(r, kRecordState) != kRecordFilling) return;
    const int32_t id = (group - kFirstSpriteGroup) * kSpritesPerGroup + index;
    ByteArray* slots = objects.s_spriteSlots;
    const bool named = group >= kFirstSpriteGroup && index >= 0 && index < kSpritesPerGroup && id < lengthOf(slots);
    JArray::setInt(r, kRecordIcons, named ? getSpriteSlot(group, index) : -1);
    JArray::setInt(r, kRecordTodoFrame, todoFrame);
    JArray::setInt(r, kRecordDoneFrame, doneFrame);
    if (JArray::getInt(r, kRecordCounter) != kGoalCounter) return;
    const CObject::Statics& s = CObject::statics;
    JArray::setInt(r, kRecordTotal, s.s_goalCountA);
    JArray::setInt(r, kRecordDone, s.s_goalCountA - s.s_goalCountB);
}

int32_t Game::loadSummaryEntryValue(int32_t n) {
    // Entry n of the summary's found counts goes to the first object of kind n, the one the
    // summary's object table names (unsigned, as the summary reads both).
    constexpr int32_t kSummaryValueParam = 25;
    const auto& st = stateStatics;
    if (n < 0 || n >= lengthOf(st.kindCounts) || n >= lengthOf(st.kindIndex)) return 0;
    const int32_t value = JArray::getByte(st.kindCounts, n) & 0xFF;
    const int32_t index = JArray::getShort(st.kindIndex, n) & 0xFFFF;
    ObjectArray* kinds = objects.s_type5Objects;
    if (index < lengthOf(kinds))
        if (auto* o = static_cast<CObject*>(kinds->elements()[index]); !isNull(o)) o->setParam(kSummaryValueParam, value);
    return value;
}

bool Game::popupActive(Graphics* g) {
    IntArray* view = paintStatics.s_sceneEffect;
    constexpr int32_t kShown = 9, kKind = 11;
    const bool shown = overlayStatics.s_gameSubState == 4 || (lengthOf(view) > kShown && JArray::getInt(view, kShown) == 1);
    if (!shown) return false;
    // Kind 0 is the region band seen as a plane; any other kind is the plane around the camera.
    if (lengthOf(view) > kKind && JArray::getInt(view, kKind) == 0) paintRegionView(g);
    else paintScreenEffect(g);
    return true;
}

// ---- facing an object ----

void CObject::touches(CObject* a, CObject* b) {
    if (isNull(a) || isNull(a->m_sprite) || isNull(b) || isNull(b->m_sprite)) return;
    const int32_t dx = (b->m_sprite->x - a->m_sprite->x) >> kFixed, dy = (b->m_sprite->y - a->m_sprite->y) >> kFixed;
    const bool vertical = std::abs(dx) < std::abs(dy);
    a->setParam(PARAM_FACING, vertical ? (dy < 0 ? kDirUp : kDirDown) : (dx < 0 ? kDirLeft : kDirRight));
    selectAnimByState(a, -1);
}

void CObject::sameRowReact(CObject* a, CObject* b) {
    if (isNull(a) || isNull(a->m_sprite)) return;
    if (Game::isSameRowForPlayer(a, b))
        a->setParam(PARAM_FACING, b->m_sprite->x < a->m_sprite->x ? kDirLeft : kDirRight);
    else
        a->setParam(PARAM_FACING, a->param(ActorField::kVelocityX) >= 0 ? kDirRight : kDirLeft);
    selectAnimByState(a, -1);
}

// ---- following a route ----

void CObject::followPathStep(int32_t x, int32_t y) {
    constexpr int32_t kSpeedColumn = 20;
    constexpr int32_t kReachGroup = 0, kReachIndex = 2;
    if (isNull(m_sprite)) return;
    const int32_t route = param(ActorField::kRouteSlot);
    if (route < 0) {
        moveToPoint(x, y, 0);
        // The route's goal lies half the reach of interaction group 0 from the point: on along the
        // direction just taken (the velocity, a unit vector) or across it to either side.
        auto* reaches = mrc::elementOrNull<IntArray>(Game::operations.s_areaRadius, kReachGroup);
        const int32_t reach = reaches == nullptr ? 0 : JArray::getInt(reaches, kReachIndex) / 2;
        int32_t ux = param(ActorField::kVelocityX), uy = param(ActorField::kVelocityY);
        switch (Game::random() % 3) {
            case 1: std::tie(ux, uy) = std::pair(-uy, ux); break;
            case 2: std::tie(ux, uy) = std::pair(uy, -ux); break;
            default: break;
        }
        const int32_t gx = (x >> kFixed) + static_cast<int32_t>(static_cast<int64_t>(ux) * reach >> kFixed);
        const int32_t gy = (y >> kFixed) + static_cast<int32_t>(static_cast<int64_t>(uy) * reach >> kFixed);
        setParam(ActorField::kRouteSlot,
                 Game::requestRoute(m_sprite->x >> kFixed, m_sprite->y >> kFixed, param(PARAM_FACING), gx, gy));
        return;
    }
    const int32_t px = Game::getPathPointX(route), py = Game::getPathPointY(route);
    // An empty route has no point to walk to: it ends as a finished one does.
    const bool empty = px == Game::kNoPathPoint;
    const bool inCell = !empty && (m_sprite->x >> kFixedCellShift) == (px >> kCellShift) &&
                        (m_sprite->y >> kFixedCellShift) == (py >> kCellShift);
    if (empty || (inCell && Game::advancePathPoint(route))) {
        Game::clearByteAt(route);
        setParam(ActorField::kRouteSlot, -1);
        return;
    }
    if (inCell) return;
    moveToPoint(px << kFixed, py << kFixed, 0);
    stepAlongVelocity(Game::getPackedShort(param(PARAM_KIND), kSpeedColumn));
}
