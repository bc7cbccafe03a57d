// Objects that move along fixed routes instead of walking under AI control: the waypoint movers
// (types 86 and 88 and the objects the chase behaviour drives) through the three slots of a slot
// row, on arcs and straight runs; the path-segment followers between the path points; the movers
// a movement script places at level start; the sequencer that releases seven objects one after
// another; and an object following a requested route toward a goal. Positions are the instance's, 14 fraction bits; the frame time is in ms. Game thread
// only.
#include "framework/core/world_units.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/game.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/object_operation_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/cell_masks.h"
#include "game/support/frame_state.h"
#include "game/support/object_checks.h"
#include "game/support/statics_access.h"
#include "game/support/timer_slots.h"
#include "host/core/log.h"
#include "runtime/core/data_faults.h"
#include "runtime/core/jarith.h"

namespace {

constexpr int32_t kSlotCount = 3;
constexpr int32_t kSweepPerSecond = 100 << kFixed;  // degrees
constexpr int32_t kRunSpeed = 100;                  // px/s of a straight run's unit vector
constexpr int32_t kSlotFlyerEffectKind = 11;
constexpr int32_t kReleaseCount = 7, kReleaseInterval = 150;
constexpr int32_t kMoverParams = 32;  // parameters 0-31 of a mover, its collision mask the last

// Where each kind of waypoint mover keeps its slot state. The slot: the leader its own field, every
// other mover the slot flyer's. The sweep and the others below: the slot flyer its own fields, the
// leader and the objects the chase drives the leader's.
int32_t slotParam(CObject* o) {
    return o->m_type == ObjectType::kCirclingFlyer ? CirclingFlyerField::kSlot : SlotFlyerField::kSlot;
}
int32_t sweepParam(CObject* o) {
    return o->m_type == ObjectType::kSlotFlyer ? SlotFlyerField::kSweep : CirclingFlyerField::kSweep;
}
int32_t selectorParam(CObject* o) {
    return o->m_type == ObjectType::kSlotFlyer ? SlotFlyerField::kSlot : CirclingFlyerField::kSlot;
}
int32_t arrivalParam(CObject* o) {
    return o->m_type == ObjectType::kSlotFlyer ? SlotFlyerField::kArrived : CirclingFlyerField::kArrived;
}

// A path point (x, y in pixels, [2] next, [3] wait, [4] speed factor, [6] previous); null for -1,
// the "no point" of the table, or any other index outside it.
ShortArray* pathPoint(int32_t n) { return mrc::elementOrNull<ShortArray>(Game::tables.s_rangeEntries, n); }

void placeAt(CObject* o, int32_t x, int32_t y) {
    o->m_sprite->x = x;
    o->m_sprite->y = y;
}
void placeAtPixel(CObject* o, const int32_t (&point)[2]) { placeAt(o, point[0] << kFixed, point[1] << kFixed); }

// Whether the step from `from` by `delta` (fixed point) reaches or passes `target` (pixels): the
// two distances in pixels, multiplied, stay below `bound`.
bool arrives(int32_t target, int32_t from, int32_t delta, int32_t bound) {
    return (target - ((from + delta) >> kFixed)) * (target - (from >> kFixed)) < bound;
}

// The footprint of a mover: its template table, whose columns and rows are 32-pixel cells and
// whose first element is the animation it shows.
ObjectArray* footprint(CObject* o) {
    return mrc::elementOrNull<ObjectArray>(CObject::statics.s_layerMaps, o->param(TileLayerField::kSlot));
}

bool levelCellHas(int32_t x, int32_t y, int32_t bit) {
    if (x < 0 || y < 0) return false;
    auto* column = mrc::elementOrNull<ShortArray>(Game::grids.s_levelGrid, x / kCell);
    const int32_t row = y / kCell;
    return column != nullptr && row < column->length && (column->elements()[row] & bit) != 0;
}

}  // namespace

// ---- waypoint slots ----

void CObject::updateSlots(CObject* o, int32_t first) {
    if (isNull(o)) return;
    // A row outside the table has no slot in use.
    auto* row = mrc::elementOrNull<IntArray>(statics.s_slotTriples, segments.s_segmentIndex);
    for (int32_t i = first < 0 ? 0 : first; row != nullptr && i < kSlotCount && i < row->length; ++i) {
        if (row->elements()[i] == 0) continue;
        o->setParam(slotParam(o), i);
        return;
    }
    if (o->m_type == ObjectType::kCirclingFlyer) {
        Game::setObjectAiMode(o, 2);
        return;
    }
    o->setParam(SlotFlyerField::kFlying, 2);
    o->detachFromTable();
}

void CObject::moveBySpeed(CObject* o, int32_t limit, int32_t sign, int32_t startAngle, int32_t radius,
                          int32_t shrink, int32_t cx, int32_t cy) {
    if (isNull(o) || isNull(o->m_sprite)) return;
    const int32_t sweep = o->param(sweepParam(o)) + sign * (frameTime() * kSweepPerSecond / 1000);
    o->setParam(sweepParam(o), sweep);
    if (-limit <= sweep && sweep <= limit) {
        const int32_t percent = mrc::jdiv(sweep * 100, limit);
        const int32_t angle = (sweep + startAngle) >> kFixed;
        const int32_t r = radius - percent * shrink / 100;
        placeAt(o, Game::addScaledSin(cx, r, angle) << kFixed, Game::addScaledSin(cy, r, 90 - angle) << kFixed);
        return;
    }
    const int32_t selector = o->param(selectorParam(o));
    placeAtPixel(o, selector != 0 ? segments.s_segmentEnd : segments.s_slotReturn);
    updateSlots(o, selector + 1);
    o->setParam(sweepParam(o), 0);
}

void CObject::moveStep(CObject* o, int32_t vx, int32_t vy, int32_t tx, int32_t ty) {
    if (isNull(o) || isNull(o->m_sprite)) return;
    const int32_t dx = frameTime() * kRunSpeed * vx / 1000, dy = frameTime() * kRunSpeed * vy / 1000;
    int32_t arrived = o->param(arrivalParam(o));
    // A sign change or an arrival within a pixel; an axis that arrived keeps moving until both have.
    if (arrives(tx, o->m_sprite->x, dx, 2)) arrived |= 1;
    if (arrives(ty, o->m_sprite->y, dy, 2)) arrived |= 2;
    if (arrived == 3) {
        placeAt(o, tx << kFixed, ty << kFixed);
        o->setParam(arrivalParam(o), 0);
        updateSlots(o, o->param(slotParam(o)) + 1);
        return;
    }
    o->setParam(arrivalParam(o), arrived);
    placeAt(o, o->m_sprite->x + dx, o->m_sprite->y + dy);
}

// ---- resets ----

void CObject::clearTimers() {
    for (int32_t i : {SlotFlyerField::kArrived, SlotFlyerField::kSlot, SlotFlyerField::kSweep}) setParam(i, 0);
    if (!isNull(m_sprite)) placeAtPixel(this, segments.s_segmentStart);
    updateSlots(this, 0);
    if (param(SlotFlyerField::kEffect) == -1)
        createKindObjects(this, SlotFlyerField::kEffect, SlotFlyerField::kEffect, kSlotFlyerEffectKind);
}

void CObject::resetSlots(CObject* o) {
    if (isNull(o)) return;
    o->setParam(SlotFlyerField::kArrived, 0);
    o->setParam(SlotFlyerField::kSlot, 0);
    const int32_t(&back)[2] = segments.s_slotReturn;
    o->moveTowards(back[0] << kFixed, back[1] << kFixed, SlotFlyerField::kSpeedX, SlotFlyerField::kSpeedY, 0);
    updateSlots(o, 0);
}

void CObject::createKindObjects(CObject* o, int32_t from, int32_t to, int32_t kind) {
    if (isNull(o)) return;
    for (int32_t i = from; i <= to; ++i) o->setParam(i, Game::placeNewObject(0, 0, kind, o, -1, 0, 0, 0, 0, 0, 0));
}

void CObject::clearTarget(CObject* o) {
    if (isNull(o)) return;
    o->setParam(SlotFlyerField::kFlying, 0);
    o->setAnim(0);
}

void CObject::fitWidthToFrame(CObject* o) {
    if (isNull(o) || isNull(o->m_sprite)) return;
    ASprite* sprite = o->m_sprite->sprite;
    IntArray* r = isNull(sprite) ? nullptr : Game::getFrameRectSimple(sprite, o->param(PartSpriteField::kStillFrame));
    const int32_t width = isNull(r) || r->length < 4 ? 0 : r->elements()[2] - r->elements()[0];
    o->setParam(StripField::kWidth, width << kFixed);
    o->m_sprite->x = 0;
}

// ---- path segments ----

void CObject::applyPathSegment(CObject* o) {
    if (isNull(o) || isNull(o->m_sprite)) return;
    const int32_t n = o->param(SpikesField::kStartPoint);
    ShortArray* p = pathPoint(n);
    if (p == nullptr) return;  // no path: the object stays where it was placed
    placeAt(o, JArray::getShort(p, 0) << kFixed, JArray::getShort(p, 1) << kFixed);
    o->stepPathSegment(n);
}

void CObject::followPathSegment(CObject* o) {
    if (isNull(o) || isNull(o->m_sprite)) return;
    const int32_t mode = o->param(SpikesField::kRoute);
    if (mode == 4) {
        o->stepPathSegment(o->param(SpikesField::kPoint));
        return;
    }
    if (mode != 2 && mode != 3) return;
    ShortArray* from = pathPoint(o->param(SpikesField::kPoint));
    ShortArray* to = pathPoint(o->param(SpikesField::kNextPoint));
    if (from == nullptr || to == nullptr) return;
    const int32_t speed = JArray::getShort(from, 4);
    const int32_t dx = o->param(SpikesField::kSpeedX) * speed * frameTime() / 1000;
    const int32_t dy = o->param(SpikesField::kSpeedY) * speed * frameTime() / 1000;
    const int32_t tx = JArray::getShort(to, 0), ty = JArray::getShort(to, 1);
    int32_t arrived = o->param(SpikesField::kArrived);
    if (arrives(tx, o->m_sprite->x, dx, 1)) arrived |= 1;
    if (arrives(ty, o->m_sprite->y, dy, 1)) arrived |= 2;
    o->setParam(SpikesField::kArrived, arrived);
    if (arrived == 3) {
        placeAt(o, tx << kFixed, ty << kFixed);
        o->setParam(SpikesField::kArrived, 0);
        o->stepPathSegment(o->param(SpikesField::kNextPoint));
        return;
    }
    placeAt(o, o->m_sprite->x + dx, o->m_sprite->y + dy);
}

// ---- movement scripts ----

void Game::startMovementScripts(ObjectArray* list) {
    if (isNull(list)) return;
    for (int32_t i = 0; i < list->length; ++i) {
        auto* o = static_cast<CObject*>(list->elements()[i]);
        if (!isNull(o) && o->param(TileLayerField::kStartPoint) >= 0) CObject::updateMovementScript(o);
    }
}

void CObject::updateMovementScript(CObject* o) {
    if (isNull(o) || isNull(o->m_sprite)) return;
    // The route and the riders keep their state in the mover's own parameters, up to its collision
    // mask (an action record grows a record to hold them): a shorter one cannot move.
    if (isNull(o->m_params) || o->m_params->length < kMoverParams) {
        mrc_log("CObject::updateMovementScript: object %d has %d parameters, a mover keeps %d: it does not move",
                o->m_id, isNull(o->m_params) ? 0 : o->m_params->length, kMoverParams);
        return;
    }
    ShortArray* start = pathPoint(o->param(TileLayerField::kStartPoint));
    if (start == nullptr) {
        // Its point comes from the level's records, or from a serpent's sprite that they name: said
        // once for every mover that starts there.
        mrc::reportDataFault("CObject::updateMovementScript", Game::levelRecordsEntry(),
                             "a mover starts on point %d, which the level has not: it does not move",
                             o->param(TileLayerField::kStartPoint));
        return;
    }
    ObjectArray* cells = footprint(o);
    const int32_t columns = isNull(cells) ? 0 : cells->length;
    auto* firstColumn = columns == 0 ? nullptr : mrc::elementOrNull<ShortArray>(cells, 0);
    const int32_t w = columns * kCell, h = (firstColumn == nullptr ? 0 : firstColumn->length) * kCell;
    placeAt(o, (JArray::getShort(start, 0) - w / 2) << kFixed, (JArray::getShort(start, 1) - h / 2) << kFixed);
    o->setParam(TileLayerField::kRestX, 0);
    o->setParam(TileLayerField::kRestY, 0);
    o->onHit(2);
    Game::stepMoverRoute(o, o->param(TileLayerField::kStartPoint), false);
    if (o->param(TileLayerField::kKeepsMoving) == 0) o->restoreActorAnim();
    o->m_sprite->setSprite(mrc::elementOrNull<ASprite>(statics.s_layerGroupValues, o->param(TileLayerField::kGroup)));
    if (o->param(TileLayerField::kAnimated) == 1 && firstColumn != nullptr && firstColumn->length > 0)
        o->m_sprite->setAnim(firstColumn->elements()[0]);
    const bool sideOn = levelCellHas(o->m_sprite->x >> kFixed, o->m_sprite->y >> kFixed, kSideOnBit);
    o->setParam(TileLayerField::kCellMask, sideOn ? kStandingBlockMask : kBlockingMask);
    if (o->param(TileLayerField::kKind) == 51) o->restoreActorAnim();
    else if (o->param(TileLayerField::kKind) == 52) o->restoreActorAnimB();
}

// ---- the launch sequencer ----

void CObject::updateLaunchSequence(CObject* o) {
    if (isNull(o)) return;
    const int32_t timer = o->param(CirclingFlyerField::kLaunchTimer);
    if (timer >= 0) {
        if (!Game::isTimerElapsed(timer, kReleaseInterval)) return;
        const int32_t released = o->param(CirclingFlyerField::kLaunched);
        if (CObject* next = templateAt(o->param(CirclingFlyerField::kFollowers + released)); next != nullptr) {
            next->setParam(SlotFlyerField::kFlying, 1);
            next->clearTimers();
        }
        o->setParam(CirclingFlyerField::kLaunched, released + 1);
        if (released + 1 < kReleaseCount) return;
        releaseTimer(o, CirclingFlyerField::kLaunchTimer);
        CObject* from = templateAt(o->param(CirclingFlyerField::kRunStart));
        if (from == nullptr) return;
        if (o->param(CirclingFlyerField::kNotReplanning) > 2) {
            from->setParam(RoostField::kMark, 3);
            from->setAnimTo17();
        } else {
            from->setParam(RoostField::kMark, 2);
            from->setAnim14Or16();
        }
        return;
    }
    if (o->param(CirclingFlyerField::kLaunched) < 1) return;
    for (int32_t k = 0; k < kReleaseCount; ++k) {
        CObject* listed = templateAt(o->param(CirclingFlyerField::kFollowers + k));
        if (listed != nullptr && listed->param(SlotFlyerField::kFlying) == 1) return;
    }
    o->setParam(CirclingFlyerField::kLaunched, 0);
    if (CObject* to = templateAt(o->param(CirclingFlyerField::kRunEnd)); to != nullptr) {
        to->setParam(RoostField::kMark, 4);
        to->setAnimTo17();
    }
}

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
