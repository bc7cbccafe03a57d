// Helpers of the placed objects: records widened at placement and their timers, the footprint that
// a type-87 object stamps into the world grid, box and edge tests against the cells, riders filed
// with their movers, the movers in view, the drop pacing tables and the frame counts of a sprite.
#include "framework/core/directions.h"
#include "framework/core/game_math.h"
#include "framework/core/game_overlay.h"
#include "framework/core/game_timers.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/byte_reads.h"
#include "game/support/cell_masks.h"
#include "game/support/object_checks.h"
#include "runtime/core/arrays.h"
#include "runtime/core/runtime_access.h"

namespace {

// Slots appended to a record by extendObjectRecord, after the copied original values.
constexpr int32_t kRecordExtension = 7;
// Length of each drop pacing table. collectItem wraps its partner index modulo this, so i = 43
// pairs with (43 + 3) % 45 = 1.
constexpr int32_t kCyclicLength = 45;

// Every object of type 23 in the list gets `apply`.
template <class Apply>
void forType23(ObjectArray* list, Apply apply) {
    for (int32_t i = 0; i < lengthOf(list); ++i) {
        CObject* o = objectAtOrRaise(list, i);
        if (!isNull(o) && o->m_type == ObjectType::kTimerTrigger) apply(o);
    }
}

}  // namespace

// ---- records and their timers ----

IntArray* Game::extendObjectRecord(IntArray* record) {
    // The record is copied into a fresh array n + 7 ints long, and the ambush fields are then
    // written over it. On allocation failure the result is null and the old record is untouched.
    const int32_t n = lengthOf(record);
    IntArray* extended = mrc::newIntArray(n + kRecordExtension);
    if (isNull(extended)) return nullptr;
    for (int32_t i = 0; i < n; ++i) extended->elements()[i] = record->elements()[i];
    using F = AmbushSquadField;
    JArray::setInt(extended, F::kOut, 0);
    JArray::setInt(extended, F::kSent, 0);
    JArray::setInt(extended, F::kDown, 0);
    // Each call allocates a new timer, so extending the same record twice takes two timers. A
    // popup of -1 means none yet.
    JArray::setInt(extended, F::kTimer, timerAlloc());
    JArray::setInt(extended, F::kPopup, -1);
    JArray::setInt(extended, F::kForced, 0);
    return extended;
}

// Only a record whose blink flag is exactly 1 starts. The timer is allocated on first use, marked
// by a negative slot, and reused after that. Each start restarts it and sets the phase back to 0,
// even if no timer could be allocated.
void Game::startRecordTimer(IntArray* record) {
    using F = TouchTriggerField;
    if (JArray::getInt(record, F::kBlinks) != 1) return;
    if (JArray::getInt(record, F::kBlinkTimer) < 0) JArray::setInt(record, F::kBlinkTimer, timerAlloc());
    const int32_t timer = JArray::getInt(record, F::kBlinkTimer);
    if (timer >= 0) restartTimer(timer);
    JArray::setInt(record, F::kBlinkPhase, 0);
}

// Pause and resume use the same filter: every non-null entry of type kTimerTrigger. A pair of
// calls on an unchanged list reaches the same objects.
void Game::pauseTimersOfType23Objects(ObjectArray* list) { forType23(list, CObject::pauseObjectTimers); }

void Game::resumeTimersOfType23Objects(ObjectArray* list) { forType23(list, CObject::resumeObjectTimers); }

// The sprite is loaded only to read its per-animation frame counts. It is unloaded before
// returning.
IntArray* Game::loadAnimFrameCounts(int32_t pack, int32_t entry) {
    ASprite* sprite = loadSprite(nullptr, pack, entry, 0, 1, true);
    if (isNull(sprite)) return nullptr;
    const int32_t anims = lengthOf(sprite->animFrameCount);
    IntArray* counts = mrc::newIntArray(anims);
    // Re-read after the allocation: it may have moved the sprite's tables.
    for (int32_t i = 0; i < anims && !isNull(counts); ++i)
        counts->elements()[i] = JArray::getByte(sprite->animFrameCount, i) & 0xFF;
    // The sprite is unloaded even when the counts array could not be allocated. The caller then
    // gets null.
    sprite->unload();
    return counts;
}

// ---- drop pacing ----

void Game::collectItem(int32_t k) {
    // Kind 0 moves 20 per pick-up and kinds 1 and 2 move 5. Any other kind is scanned with a step
    // of 0.
    const int32_t step = k == 0 ? 20 : k == 1 || k == 2 ? 5 : 0;
    const int32_t i = scanCyclicTableForLimit(k, step);
    // Only kinds 0-2 have a table: another kind scans and changes nothing.
    if (k < 0 || k > 2) return;
    auto* table = static_cast<ByteArray*>(JArray::getRef(CObject::statics.s_cyclicTables, k));
    // Step is moved from the entry three places ahead, wrapping, to entry i, so the table's total
    // is kept. For k = 0 and i = 44, entry 44 gains 20 and entry 2 loses 20.
    const int32_t back = (i + 3) % kCyclicLength;
    JArray::setByte(table, i, static_cast<int8_t>(JArray::getByte(table, i) + step));
    JArray::setByte(table, back, static_cast<int8_t>(JArray::getByte(table, back) - step));
}

// ---- movers in view ----

void Game::addVisibleMovers(ObjectArray* list) {
    // Camera and sprite positions are fixed point. Shifting by kFixed gives pixels.
    const int32_t cx = mathStatics.s_cameraX >> kFixed, cy = mathStatics.s_cameraY >> kFixed;
    for (int32_t i = 0; i < lengthOf(list); ++i) {
        CObject* mover = objectAtOrRaise(list, i);
        if (isNull(mover) || isNull(mover->m_sprite)) continue;
        // A mover without a footprint slot (-1, its template absent) covers nothing.
        auto* map = mrc::elementOrNull<ObjectArray>(CObject::statics.s_layerMaps, mover->param(TileLayerField::kSlot));
        if (isNull(map)) continue;
        const int32_t x = mover->m_sprite->x >> kFixed, y = mover->m_sprite->y >> kFixed;
        // Width comes from the map's column count and height from the length of column 0. A map of
        // 3 columns of 2 cells spans 3 * kCell by 2 * kCell pixels.
        const int32_t w = map->length * kCell;
        const int32_t h = lengthOf(mrc::elementOrNull<JArray>(map, 0)) * kCell;  // none without columns
        // A mover is skipped only when wholly off screen. The comparisons are strict, so a box
        // whose edge just touches the view, as with x + w == cx, is still added.
        if (x + w < cx || cx + kScreenWidth < x || y + h < cy || cy + kScreenHeight < y) continue;
        addToObjectLists(mover);
    }
}

// ---- boxes and footprints ----

bool CObject::canMoveWithBodyBox() {
    // The body box's width and height are read from the kind's packed template fields 33 and 34.
    // Half the width and the full height are passed as the anchor's offsets within the box.
    const int32_t kind = param(PARAM_KIND);
    const int32_t w = Game::getPackedShort(kind, 33), h = Game::getPackedShort(kind, 34);
    return canMoveTo(this, w / 2, h, w, h, kBodyBoxMask);
}

void CObject::stampFootprint() {
    setParam(BarrierField::kMode, 0);
    setAnimTo12();
    resetParam11Flags();
    // The current room is cleared while the grid is stamped. Afterwards it is restored only if it
    // was a tile layer; otherwise it stays null.
    Object* previous = Game::overlayStatics.currentRoom;
    Game::setCurrentRoom(nullptr);
    ObjectArray* grid = Game::grids.s_levelGrid;
    if (!isNull(m_sprite) && !isNull(grid)) {
        // The anchor's cell, rounded down also left of and above the origin.
        const int32_t cx = (m_sprite->x >> kFixed) >> kCellShift, cy = (m_sprite->y >> kFixed) >> kCellShift;
        for (int32_t i = 0; i < param(BarrierField::kColumns); ++i) {
            // The footprint covers kColumns columns from the anchor's cell and the kRows rows
            // above it, not the anchor's own row. With 2 columns, 3 rows and anchor cell (10, 8),
            // it covers columns 10 to 11 and rows 5 to 7.
            for (int32_t j = -param(BarrierField::kRows); j < 0; ++j) {
                const int32_t c = cx + i, r = cy + j;
                // Cells outside the grid are skipped, so a footprint that crosses the grid's edge
                // is clipped.
                auto* cells = c >= 0 && c < grid->length ? static_cast<ShortArray*>(grid->elements()[c]) : nullptr;
                if (isNull(cells) || r < 0 || r >= cells->length) continue;
                // The bit is ORed in, so other cell bits are kept and stamping twice changes
                // nothing.
                cells->elements()[r] = static_cast<int16_t>(cells->elements()[r] | kOccupiedBit);
            }
        }
    }
    auto* owner = static_cast<CObject*>(previous);
    if (!isNull(owner) && owner->m_type == ObjectType::kTileLayer) Game::setCurrentRoom(owner);
}

void CObject::attachToMover(CObject* mover) {
    // Before joining a new mover, the object leaves the rider list it is filed in, which is looked
    // up by the stored index. A null mover only detaches.
    if (param(EffectField::kMover) >= 0) {
        removeFromOwnList(this, objectAtOrRaise(Game::objects.s_layerObjects, param(EffectField::kMover)));
        setParam(EffectField::kMover, -1);
    }
    if (isNull(mover)) return;
    setParam(EffectField::kMover, mover->param(TileLayerField::kRiders));
    Game::addLayerMember(this, mover->param(TileLayerField::kRiders));
}

bool CObject::isAreaPlaceFree(IntArray* rect, int32_t x, int32_t y, CObject* o) {
    if (isNull(o) || isNull(o->m_sprite)) return false;
    const int32_t ax = o->m_sprite->x >> kFixed, ay = o->m_sprite->y >> kFixed;
    // o's box is 32 by 32 pixels, centred on its anchor.
    const int32_t left = ax - 16, top = ay - 16;
    using F = AmbushSquadField;
    const int32_t w = JArray::getInt(rect, F::kWidth), h = JArray::getInt(rect, F::kHeight);
    // The comparisons are strict, so touching edges count as overlap. With x = 100, w = 20 and
    // left = 120, x + w is not below left.
    const bool overlaps = !(x + w < left || left + 32 < x || y + h < top || top + 32 < y);
    return overlaps && !Game::isBlockedAt(ax, ay - 1, kStandingBlockMask) && !o->hitTestRect(0);
}

bool CObject::isBoxFree() { return !hitTestRect(0); }

// Only one direction is tested, in the order right, left, down, up. A dir without any of these
// bits counts as blocked.
bool CObject::isBlockedFor(int32_t dir, int32_t mask) {
    if (isNull(m_sprite)) return true;
    const int32_t x = m_sprite->x >> kFixed, y = m_sprite->y >> kFixed;
    const bool sideView = Game::stateStatics.s_playMode == PlayMode::kSideView;
    // Without its footprint's template the object has no size to move with: it stays.
    const int32_t w = getLayerWidth(), h = w > 0 ? getLayerHeight() : 0;
    if (h <= 0) return true;
    if (dir & kDirRight) {
        if (Game::scanRowBlocked(x + w, y, h, 0, kDirRight, mask, false)) return true;
        // In the side view a sideways move is also refused when the cell below the column ahead is
        // open, so the object stops at a ledge.
        return sideView && !Game::isBlockedAt(x + w, y + h, mask);
    }
    if (dir & kDirLeft) {
        // The probe is the column one cell left of the footprint. Its floor test looks at the cell
        // under that column.
        if (Game::scanRowBlocked(x - kCell, y, h, 0, kDirLeft, mask, false)) return true;
        return sideView && !Game::isBlockedAt(x - kCell, y + h, mask);
    }
    if (dir & kDirDown) return Game::scanRowBlocked(x, y + h, w, 0, kDirDown, mask, false);
    if (dir & kDirUp) return Game::scanRowBlocked(x, y - kCell, w, 0, kDirUp, mask, false);
    return true;
}
