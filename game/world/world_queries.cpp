// Object look-ups shared by the level, script and behaviour code: objects by point, rectangle or id,
// draw-order keys, ids resolved to list indices after loading, the direction an object moves in, and
// the facing tests of a group.
#include <algorithm>
#include <cstdlib>

#include "framework/core/directions.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/interaction_statics.h"
#include "game/support/byte_reads.h"
#include "game/support/object_checks.h"
#include "game/world/level_data_statics.h"
#include "game/world/world_operation_statics.h"
#include "runtime/core/arrays.h"

namespace {

constexpr int32_t kLayerKey = 123680;  // after every key of the ground layer

// The index in the list of the object whose id is `id`, -1 when none.
int32_t indexOfId(ObjectArray* list, int32_t id) {
    // A null list counts as empty; with duplicate ids the first match wins.
    const int32_t n = isNull(list) ? 0 : list->length;
    for (int32_t i = 0; i < n; ++i) {
        auto* o = objectAtOrRaise(list, i);
        if (!isNull(o) && o->m_id == id) return i;
    }
    return -1;
}

// A count trigger's watched object: its id becomes its index in the list.
void resolveId(IntArray* params, ObjectArray* list) {
    const int32_t id = JArray::getInt(params, CountTriggerField::kWatched);
    // Ids below 1 stay as they are; an id not in the list becomes -1.
    if (id >= 1) JArray::setInt(params, CountTriggerField::kWatched, indexOfId(list, id));
}

// An object's cell box in pixels: its position and its footprint grid (params[16]) of 32-pixel cells.
struct CellBox {
    int32_t x, y, w, h;
    // contains is half-open, so a box at x = 64 with width 32 holds px 64 to 95 but not 96;
    // containsRect instead allows a rectangle flush with the far edges.
    bool contains(int32_t px, int32_t py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    bool containsRect(int32_t rx, int32_t ry, int32_t rw, int32_t rh) const {
        return rx >= x && ry >= y && rx + rw <= x + w && ry + rh <= y + h;
    }
    // Touching edges count as overlapping.
    bool meets(int32_t rx, int32_t ry, int32_t rw, int32_t rh) const {
        // Example: a box spanning 0 to 32 and a rectangle starting at 32 meet, since only a strict
        // gap on either axis separates them.
        return !(rx + rw < x || x + w < rx || ry + rh < y || y + h < ry);
    }
};

CellBox cellBox(CObject* o) {
    auto* grid = mrc::elementOrNull<ObjectArray>(CObject::statics.s_layerMaps, o->param(TileLayerField::kSlot));
    const int32_t columns = lengthOf(grid);
    // Columns are the outer array and rows the length of the first column, so a grid with no
    // columns gives a 0×0 box that contains no point.
    const int32_t rows = columns == 0 ? 0 : lengthOf(static_cast<JArray*>(JArray::getRef(grid, 0)));
    // Sprite coordinates are fixed-point; shifting by kFixed gives pixels.
    return {o->m_sprite->x >> kFixed, o->m_sprite->y >> kFixed, columns * kCell, rows * kCell};
}

// Rooms without a route mode (0) or sealed (state 99) take part in no search.
bool searchable(CObject* o) {
    return !isNull(o) && !isNull(o->m_sprite) && o->param(TileLayerField::kMode) != 0 &&
           o->param(TileLayerField::kState) != 99;
}

template <typename Test>
CObject* firstBoxOf(ObjectArray* list, int32_t count, Test test) {
    // The scan stops at whichever ends first, the given count or the list; a negative count scans
    // nothing.
    const int32_t n = std::min(count, lengthOf(list));
    for (int32_t i = 0; i < n; ++i) {
        CObject* o = objectAtOrNull(list, i);
        if (searchable(o) && test(cellBox(o))) return o;
    }
    return nullptr;
}

}  // namespace

// ---- objects by point and rectangle ----

CObject* Game::findObjectInRange(int32_t x, int32_t y, ObjectArray* objects, int32_t from, int32_t to,
                                 bool maskOnly, bool stopAtFirst) {
    // The cell read last carries over to the next object: one whose mask shares a bit with it is
    // passed over unread, as the game always did.
    int32_t cell = 1;
    CObject* candidate = nullptr;
    const int32_t end = std::min(to, lengthOf(objects));
    // Only indices in [max(from, 0), min(to, length)) are examined.
    for (int32_t i = std::max(from, 0); i < end; ++i) {
        CObject* o = objectAtOrNull(objects, i);
        if (!searchable(o)) continue;
        const int32_t mask = o->param(TileLayerField::kCellMask);
        // Because cell starts at 1, any object whose mask has bit 0 set is skipped until a cell
        // has been read.
        if ((mask & cell) != 0) continue;
        const CellBox box = cellBox(o);
        if (!box.contains(x, y)) continue;
        auto* flags = mrc::elementOrNull<ObjectArray>(grids.s_layerGrids, o->param(TileLayerField::kRestingSlot));
        auto* column = mrc::elementOrNull<ShortArray>(flags, (x - box.x) >> kCellShift);
        const int32_t row = (y - box.y) >> kCellShift;
        // When no column comes back or the row lies past its end, the cell counts as 0, which
        // matches no mask and lets every later object be read.
        cell = column != nullptr && row < column->length ? JArray::getShort(column, row) : 0;
        // A cell that shares a bit with the object's mask returns that object at once, whatever
        // the flags. Otherwise maskOnly yields null, stopAtFirst the first containing object, and
        // neither flag the last one.
        if ((cell & mask) != 0) return o;
        if (maskOnly) continue;
        if (stopAtFirst) return o;
        candidate = o;
    }
    return candidate;
}

CObject* Game::findObjectOverlappingRect(int32_t x, int32_t y, int32_t w, int32_t h, ObjectArray* list,
                                         int32_t count) {
    return firstBoxOf(list, count, [&](const CellBox& b) { return b.meets(x, y, w, h); });
}

CObject* Game::findObjectContainingRect(int32_t x, int32_t y, int32_t w, int32_t h, ObjectArray* list,
                                        int32_t count) {
    return firstBoxOf(list, count, [&](const CellBox& b) { return b.containsRect(x, y, w, h); });
}

bool Game::isPointInObjectBox(int32_t x, int32_t y, CObject* o) {
    return !isNull(o) && !isNull(o->m_sprite) && cellBox(o).contains(x, y);
}

CObject* Game::findFrameObjectOverlappingRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    const FlowStatics& f = flowStatics;
    return findObjectOverlappingRect(x, y, w, h, f.s_frameObjects, f.s_frameObjectCount);
}

bool Game::isPointNearObject(CObject* o, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (isNull(o) || isNull(o->m_sprite)) return false;
    constexpr int32_t kReach = 16;
    const int32_t ox = o->m_sprite->x >> kFixed, oy = o->m_sprite->y >> kFixed;
    // Only the object's origin is tested, against the rectangle grown by 16 pixels on every side
    // with edges included: for x = 100 and w = 20, ox passes from 84 to 136.
    return x - kReach <= ox && ox <= x + w + kReach && y - kReach <= oy && oy <= y + h + kReach;
}

// ---- objects by id ----

CObject* Game::findInList(int32_t id, int32_t list) {
    GameObjectStatics& o = objects;
    ObjectArray* lists[] = {o.s_type16Objects, o.s_attachedObjects, o.s_type5Objects, o.s_type15Objects};
    // Lists 0 to 3 are searched by id; any other number returns null.
    if (list >= 0 && list < 4) return objectAtOrNull(lists[list], indexOfId(lists[list], id));
    if (list == 4) {
        auto* point = mrc::elementOrNull<ShortArray>(tables.s_rangeEntries, id);
        // The highlighted point is the goal arrow's point (x < 0: none).
        InteractionStatics& h = interaction;
        // List 4 looks up no object: it sets the indicator point from the range entry at `id`,
        // with both coordinates -1 when there is none.
        h.s_indicatorPointX = point == nullptr ? -1 : JArray::getShort(point, 0);
        h.s_indicatorPointY = point == nullptr ? -1 : JArray::getShort(point, 1);
    }
    return nullptr;
}

int32_t Game::findRegionAt(ASpriteInstance* instance) {
    if (isNull(instance)) return -1;
    const int32_t px = instance->x >> kFixed, py = instance->y >> kFixed;
    ObjectArray* regions = levelData.s_regions;
    for (int32_t i = 0; i < lengthOf(regions); ++i) {
        auto* r = mrc::elementOrNull<ShortArray>(regions, i);
        if (r == nullptr || r->length < 4) continue;
        const int32_t x = JArray::getShort(r, 0), y = JArray::getShort(r, 1);
        const int32_t w = JArray::getShort(r, 2), h = JArray::getShort(r, 3);
        // The first region holding the point decides; one whose right edge is below pixel 33 gives
        // -1 and ends the search, so later regions are not tried.
        if (y <= py && py < y + h && x <= px && px < x + w) return x + w < 33 ? -1 : i;  // kept: narrow left regions
    }
    return -1;
}

// A lever's or a plate's group: its id becomes its place in the scripts' list.
void Game::linkObjectsToPartners(ObjectArray* list) {
    for (int32_t i = 0; i < lengthOf(list); ++i) {
        CObject* o = objectAtOrNull(list, i);
        // The id is overwritten with an index (-1 when not found), so a second pass would look up
        // that index as if it were an id.
        if (!isNull(o))
            o->setParam(LeverField::kGroup, indexOfId(objects.s_scriptObjects, o->param(LeverField::kGroup)));
    }
}

bool Game::triggerObjectsById(int32_t group) {
    ObjectArray* scripts = objects.s_scriptObjects;
    for (int32_t i = 0; i < lengthOf(scripts); ++i) {
        CObject* o = objectAtOrNull(scripts, i);
        // Any ambush squad with this id that has not yet lost enough members blocks the trigger.
        if (!isNull(o) && o->m_type == ObjectType::kAmbushSquad && o->m_id == group &&
            o->param(AmbushSquadField::kDown) < o->param(AmbushSquadField::kNeeded))
            return false;
    }
    const InteractionStatics& s = interaction;
    auto* members = mrc::elementOrNull<ByteArray>(s.s_groupMembers, group);
    const int32_t n = group >= 0 && group < lengthOf(s.s_groupCounts) ? JArray::getInt(s.s_groupCounts, group) : 0;
    for (int32_t i = 0; i < std::min(n, lengthOf(members)); ++i) {
        CObject* m = objectAtOrNull(objects.s_type5Objects, JArray::getByte(members, i));
        if (isNull(m)) return false;
        const int32_t state = m->param(CObject::PARAM_STATE);
        // Each member must be in state 7, or in state 5 with substate 2; a missing member fails
        // the check, and a group with no members passes.
        if (state != 7 && !(state == 5 && m->param(CObject::PARAM_SUBSTATE) == 2)) return false;
    }
    return true;
}

// ---- draw order ----

int32_t CObject::getFacingTile() {
    if (isNull(m_sprite)) return 0;
    int32_t y = m_sprite->y >> kFixed;
    if (statics.s_playerState == PlayerState::kTimedPrompt) {
        // During a timed prompt the tile is offset one row: down when the input is up, up when it
        // is down.
        if (statics.s_inputDirection == kDirUp) y += 1;
        else if (statics.s_inputDirection == kDirDown) y -= 1;
    }
    // Packs x + 256·y: (10, 3) gives 778, or 1034 when moved down by the prompt.
    return (m_sprite->x >> kFixed) + y * 256;
}

int32_t CObject::getDrawOrderKey() {
    if (isNull(m_sprite)) return 0;
    // Rows come first: a larger y gives a larger key, and within a row a larger x does; mode-1
    // objects are shifted past every ordinary key.
    const int32_t key = (m_sprite->y >> kFixed) * 256 + (m_sprite->x >> kFixed);
    return param(PickupField::kMode) == 1 ? key + kLayerKey : key;
}

// ---- ids after loading ----

void CObject::resolveEntryIdParam(IntArray* params) { resolveId(params, Game::objects.s_type20Objects); }

void CObject::resolveObjectIdParam(IntArray* params) { resolveId(params, Game::objects.s_layerObjects); }

// ---- directions and keys ----

bool CObject::isFacing(CObject* o, CObject* other) {
    // The target must accept interaction; o faces it when the current input direction equals the
    // direction from o to it.
    if (isNull(o) || isNull(other) || !other->canInteract()) return false;
    return statics.s_inputDirection == o->directionToObject(other);
}

bool CObject::probeLeavesBox(int32_t direction, CObject* o, int32_t x, int32_t y, int32_t w, int32_t h) {
    // A null object or one without a sprite counts as left.
    if (isNull(o) || isNull(o->m_sprite)) return true;
    // The two ends of the probed box's leading edge (its corners without a direction).
    const int32_t right = x + w - 1, bottom = y + h - 1;
    int32_t ax = x, ay = y, bx = right, by = bottom;
    switch (direction) {
        // Example for a box at (0, 0), 32×32: up tests (0, 0) and (31, 0), right tests (31, 0) and
        // (31, 31), and any other direction tests the opposite corners (0, 0) and (31, 31).
        case kDirUp: by = y; break;
        case kDirDown: ay = bottom; break;
        case kDirLeft: bx = x; break;
        case kDirRight: ax = right; break;
        default: break;
    }
    const CellBox box = cellBox(o);
    // True when either end falls outside the object's box.
    return !(box.contains(ax, ay) && box.contains(bx, by));
}

int32_t Game::getModeOffset(int32_t base, int32_t key) {
    // Offset by 4 for key 1, or for key 0 in side view.
    return key == 1 || (key == 0 && stateStatics.s_playMode == PlayMode::kSideView) ? base + 4 : base;
}

// 0 only for key 0 in top view; -1 in every other case.
int32_t Game::getModeFlag(int32_t key) { return stateStatics.s_playMode != PlayMode::kTopView || key != 0 ? -1 : 0; }

int32_t CObject::getMoveDirectionCode(CObject* o, CObject* other) {
    if (isNull(o) || o->param(ShotField::kActive) != 1) return 0;
    if ((o->param(ShotField::kFlags) & 4) != 0 && Game::stateStatics.s_playMode == PlayMode::kSideView)
        return !isNull(other) && other->param(PARAM_FACING) == kDirRight ? kDirLeft : kDirRight;
    const int32_t vx = o->param(ShotField::kStepX), vy = o->param(ShotField::kStepY);
    // The larger step axis decides and ties go horizontal: (-3, 3) gives left, and (0, 0) gives
    // right.
    if (std::abs(vx) >= std::abs(vy)) return vx >= 0 ? kDirRight : kDirLeft;
    return vy < 0 ? kDirUp : kDirDown;
}

bool CObject::getNextFrameIndex(CObject* o, ObjectType key) {
    if (isNull(o)) return false;
    auto* members = static_cast<ObjectArray*>(JArray::getRef(statics.s_kindTables, o->param(PARAM_SUBKIND)));
    // Walks the kind table for o's subkind from its last member down; a missing table means no
    // members and false.
    for (int32_t i = (isNull(members) ? 0 : members->length) - 1; i >= 0; --i) {
        auto* member = objectAtOrRaise(members, i);
        if (!isNull(member) && member->m_type == key && isFacing(o, member)) return true;
    }
    return false;
}

// ---- ranges ----

int32_t CObject::getRangeFactor(CObject* o) {
    // Only modes 2 and 3 have a range; any other mode gives 0.
    if (isNull(o) || (o->param(TileLayerField::kMode) != 2 && o->param(TileLayerField::kMode) != 3)) return 0;
    auto* point =
        static_cast<ShortArray*>(JArray::getRef(Game::tables.s_rangeEntries, o->param(TileLayerField::kPoint)));
    // Horizontal speed times the fifth short of the object's range entry.
    return o->param(TileLayerField::kSpeedX) * JArray::getShort(point, 4);
}
