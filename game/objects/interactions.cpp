// Object operations the per-type behaviours share: interaction entries, falling, being carried,
// the layer area an object stands in, loot, hits, the timed charge, effects launched at an
// angle and the event scripts' setters. Game thread only.
#include <cstdint>

#include "framework/core/directions.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/flow/layout_statics.h"
#include "game/flow/menu_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/object_operation_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/byte_reads.h"
#include "game/support/cell_masks.h"
#include "game/support/object_checks.h"
#include "game/support/timer_slots.h"
#include "runtime/core/arrays.h"
#include "runtime/core/jarith.h"
#include "runtime/core/runtime_access.h"

namespace {

// Value of the ring-entry field while the actor holds no interaction entry.
constexpr int32_t kNoEntry = -1;
// Columns of the actor kind table.
constexpr int32_t kLootFirst = 24, kNoCorrection = 27, kBoxY = 30, kBoxW = 31, kBoxH = 32, kLandingWidth = 33;

constexpr int32_t kFallSpeed = 0x230000;  // 140 pixels per second
constexpr int32_t kMaxFallStep = 0x40000;  // 16 pixels
// Every bit outside the free-cell mask; checkAreaTrigger tests the body box against it to find
// overlap with any cell that is not free.
constexpr int32_t kAreaExclude = ~kAreaFreeMask;
// Event number passed to onEvent when a fall ends.
constexpr int32_t kLandedEvent = 4;
constexpr int32_t kHitSound = 7;

// Reports a missing object or sprite instance and yields nullptr, so each caller can return early
// with one check.
ASpriteInstance* spriteOf(CObject* o) {
    if (isNull(o) || isNull(o->m_sprite)) {
        reportNullPointer();
        return nullptr;
    }
    return o->m_sprite;
}

// Reads one column of the actor kind table from the row this object's PARAM_KIND selects; the
// no-correction, landing-width and box columns all come through here.
int32_t packed(CObject* o, int32_t field) { return Game::getPackedShort(o->param(CObject::PARAM_KIND), field); }

// The actor's route, freed.
void freeRoute(CObject* o) {
    // A negative slot means no route is held; setting it back to -1 after clearing makes a second
    // call do nothing.
    const int32_t route = o->param(ActorField::kRouteSlot);
    if (route < 0) return;
    Game::clearByteAt(route);
    o->setParam(ActorField::kRouteSlot, -1);
}

// Places one item per unit, so a count of zero or below places nothing.
void placeLoot(int32_t x, int32_t y, int32_t kind, int32_t count) {
    for (int32_t i = 0; i < count; ++i) Game::placeAtTile(x, y, kind);
}

// The bit a hit of this kind leaves in params[1] until the object is reset.
int32_t hitBit(int32_t kind) {
    // Kinds 0, 1 and 5 share bit 2 and kinds 9 and 10 share bit 8, so after a kind-0 hit a kind-5
    // hit is ignored too; every other kind uses bit 4, and bit 1 is never returned.
    switch (kind) {
        case 0:
        case 1:
        case 5: return 2;
        case 9:
        case 10: return 8;
        default: return 4;
    }
}

// The layer object whose member list is k.
CObject* layerWithList(ObjectArray* layers, int32_t k) {
    // Linear scan in array order: null entries are skipped, the first layer whose rider list id
    // equals k wins, and nullptr comes back when none matches.
    for (int32_t i = 0; i < lengthOf(layers); ++i)
        if (CObject* layer = objectAtOrRaise(layers, i); layer != nullptr && layer->param(TileLayerField::kRiders) == k)
            return layer;
    return nullptr;
}

// A missing object or sprite is reported by spriteOf and the animation is simply not started.
void startAnim(CObject* o, int32_t anim, int32_t loops) {
    if (ASpriteInstance* s = spriteOf(o)) s->setAnimLoop(anim, loops);
}

}  // namespace

// ---- interaction entries ----

int32_t CObject::findAndOccupySlot(int32_t group, CObject* o, CObject* other) {
    // Returns 1 when an entry was found and occupied, 0 otherwise, including for a null actor.
    if (isNull(o)) {
        reportNullPointer();
        return 0;
    }
    const int32_t held = o->param(ActorField::kRingEntry);
    // An actor already holding an entry only tries the entries below it, e.g. a held entry 3 tries
    // 0, 1 and 2, so a held entry 0 tries none; otherwise every entry the group's count byte lists
    // is tried.
    const int32_t n = held != kNoEntry ? held : JArray::getByte(Game::operations.s_interactionCounts, group);
    for (int32_t j = 0; j < n; ++j) {
        // Actors with a nonzero move mode are tested against the other object's layer, the rest
        // against the table limit alone; the first entry that fits is taken.
        const bool fits = o->param(ActorField::kMoveMode) != 0 ? Game::isWithinTableLimitOnLayer(o, other, group, j)
                                                  : Game::isWithinTableLimit(o, group, j);
        if (!fits) continue;
        occupySlot(group, j, o);
        return 1;
    }
    return 0;
}

void CObject::occupySlot(int32_t group, int32_t entry, CObject* o) {
    if (isNull(o)) {
        reportNullPointer();
        return;
    }
    // The animation tied to a previously held entry is reset before the new entry is recorded.
    if (o->param(ActorField::kRingEntry) != kNoEntry) Game::resetObjectAnim(group, o->param(ActorField::kRingEntry), o);
    freeRoute(o);
    o->setParam(ActorField::kRingEntry, entry);
    // Keeps the high half of the ring state and sets the low half to 1, e.g. 0x00030005 becomes
    // 0x00030001.
    o->setParam(ActorField::kRingState,
                static_cast<int32_t>((static_cast<uint32_t>(o->param(ActorField::kRingState)) & 0xFFFF0000u) | 1u));
    // The group's load byte for the chosen entry grows by the actor's weight.
    auto* loads = static_cast<ByteArray*>(JArray::getRef(Game::operations.s_interactionLoad, group));
    JArray::setByte(loads, entry, JArray::getByte(loads, entry) + o->param(ActorField::kWeight));
}

// Frees the route and resets the held entry's animation, always in group 0; the ring-entry field
// and the load bytes are left as they are.
void CObject::releaseSlots() {
    freeRoute(this);
    if (param(ActorField::kRingEntry) != kNoEntry) Game::resetObjectAnim(0, param(ActorField::kRingEntry), this);
}

// ---- falling and carrying ----

void CObject::fallStep() {
    ASpriteInstance* s = spriteOf(this);
    if (s == nullptr) return;
    // Distance for this frame from the frame time in milliseconds: a 50 ms frame gives 7 pixels, a
    // 200 ms frame 28 pixels; below one fixed-point unit nothing moves this frame.
    int32_t d = static_cast<int32_t>(Game::stateStatics.s_frameTime * kFallSpeed / 1000);
    if (d < 1) return;
    // Kept so a landing can restart from the frame's starting position.
    const int32_t keptX = s->x, keptY = s->y;
    for (;;) {
        // The body box is tested after each step of at most 16 pixels, so 28 pixels are taken as a
        // step of 16 and then one of 12.
        const int32_t step = d < kMaxFallStep ? d : kMaxFallStep;
        s->y += step;
        d -= step;
        // A blocked step ends the fall and goes on to the landing below.
        if (!canMoveWithBodyBox()) break;
        if (d < 1) return;  // still in the air: the fall goes on next frame
    }
    // Unless the kind's no-correction column is 1, the landing restarts from the frame's starting
    // position and settles through moveWithCollision; with the column at 1 the sprite stays where
    // the blocked step left it.
    if (packed(this, kNoCorrection) != 1) {
        s->x = keptX;
        s->y = keptY;
        const int32_t w = packed(this, kLandingWidth);
        const int32_t cx = s->x >> kFixed, cy = s->y >> kFixed;
        int32_t shift;
        // Chooses a sideways nudge by probing half the landing width to each side of the centre:
        // left free gives +w/2, both blocked gives 0, only the left blocked gives -w/2; with w 20
        // at centre x 100, a free cell at x 90 gives a shift of 10.
        if (!Game::isBlockedAt(cx - w / 2, cy, kStandingSolidMask))
            shift = w / 2;
        else if (Game::isBlockedAt(cx + w / 2, cy, kStandingSolidMask))
            shift = 0;
        else
            shift = -(w / 2);
        moveWithCollision(shift, 32, 1, 32, kDirDown, kStandingSolidMask, 0);
    }
    // Sent on every landing, corrected or not.
    onEvent(kLandedEvent, this);
}

void CObject::moveCarried(int32_t dx, int32_t dy) {
    ASpriteInstance* s = spriteOf(this);
    if (s == nullptr) return;
    // The footprint is marked with 1 before the move and 0 after; the two calls must stay paired
    // around it.
    Game::markObjectFootprint(this, 1);
    const int32_t oldX = s->x, oldY = s->y;
    s->x += dx;
    s->y += dy;
    // Move mode 2 runs the swimmer's fall check and mode 0 the walker's, both given the old
    // position; other modes move with no fall check.
    switch (param(ActorField::kMoveMode)) {
        case 2: fallCheckSwim(this, oldX, oldY); break;
        case 0: fallCheck(this, oldX, oldY); break;
        default: break;
    }
    Game::markObjectFootprint(this, 0);
}

void CObject::moveRiders(int32_t dx, int32_t dy) {
    // The riders list is picked by PARAM_SUBKIND from s_kindHitTables.
    auto* riders = static_cast<ObjectArray*>(JArray::getRef(statics.s_kindHitTables, param(PARAM_SUBKIND)));
    // Walks the riders from last to first; empty entries and riders in state 5 or 6 are left in
    // place.
    for (int32_t i = lengthOf(riders) - 1; i >= 0; --i) {
        CObject* o = objectAtOrRaise(riders, i);
        if (o == nullptr || o->param(PARAM_STATE) == 5 || o->param(PARAM_STATE) == 6) continue;
        o->moveCarried(dx, dy);
    }
}

// ---- the layer area ----

void CObject::checkAreaTrigger() {
    ASpriteInstance* s = spriteOf(this);
    if (s == nullptr) return;
    ObjectArray* layers = Game::objects.s_layerObjects;
    const int32_t x = s->x >> kFixed, y = s->y >> kFixed;
    // The layer under the centre point is tried first: a successful join stores the list id and
    // ends the call, while a failed join falls through to the box checks.
    if (CObject* under = Game::findObjectInRange(x, y, layers, 0, lengthOf(layers), false, true)) {
        // Already in that list: storing it again would leave a copy behind when it leaves.
        if (param(ActorField::kRiddenList) == under->param(TileLayerField::kRiders)) return;
        if (Game::addLayerMember(this, under->param(TileLayerField::kRiders)) != 0) {
            setParam(ActorField::kRiddenList, under->param(TileLayerField::kRiders));
            return;
        }
    }
    const int32_t w = packed(this, kBoxW), h = packed(this, kBoxH);
    const int32_t boxY = Game::getPackedSigned(param(PARAM_KIND), kBoxY);
    // The box is centred on x and shifted vertically by the signed kBoxY column: at x 200, y 300
    // with width 16, height 24 and kBoxY -4 it spans from left 192, top 284.
    const int32_t left = x - w / 2, top = y - h / 2 + boxY;
    // A held list is kept only while the whole box lies inside its layer's rectangle; a missing
    // layer or sprite counts as outside, and leaving removes the member and resets the field to
    // -1.
    if (param(ActorField::kRiddenList) >= 0) {
        CObject* layer = layerWithList(layers, param(ActorField::kRiddenList));
        bool inside = false;
        if (layer != nullptr && !isNull(layer->m_sprite)) {
            const int32_t lx = layer->m_sprite->x >> kFixed, ly = layer->m_sprite->y >> kFixed;
            inside = top >= ly && top + h <= ly + layer->getLayerHeight() && left >= lx &&
                     left + w <= lx + layer->getLayerWidth();
        }
        if (!inside) {
            removeMemberById(m_id, param(ActorField::kRiddenList));
            setParam(ActorField::kRiddenList, -1);
        }
    }
    // Still a member, so the rectangle search below only runs for an actor in no list.
    if (param(ActorField::kRiddenList) >= 0) return;
    // A layer containing the whole box is joined; with none, a box overlapping any non-free cell
    // starts a search for a free cell around it.
    if (CObject* holder = Game::findObjectContainingRect(left, top, w, h, layers, lengthOf(layers))) {
        if (Game::addLayerMember(this, holder->param(TileLayerField::kRiders)) != 0)
            setParam(ActorField::kRiddenList, holder->param(TileLayerField::kRiders));
    } else if (hitTestRect(kAreaExclude)) {
        findFreeCellAround(this, w / 2, h / 2 - boxY, w, h, kAreaFreeMask);
    }
}

// ---- loot and hits ----

void CObject::dropLoot(bool doubled) {
    ASpriteInstance* s = spriteOf(this);
    if (s == nullptr) return;
    const int32_t x = s->x >> kFixed, y = s->y >> kFixed;
    // Columns kLootFirst to kLootFirst+2 hold the counts for loot kinds 0, 1 and 2; doubling
    // applies to kind 1 only, so a count of 3 places 6.
    const int32_t c1 = packed(this, kLootFirst + 1);
    placeLoot(x, y, 0, packed(this, kLootFirst));
    placeLoot(x, y, 1, doubled ? c1 * 2 : c1);
    placeLoot(x, y, 2, packed(this, kLootFirst + 2));
}

void CObject::takeHit(int32_t amount, CObject*, int32_t kind) {
    const int32_t required = param(HitAreaField::kBreakingHit);
    // A breaking-hit value of 0 or more lets only that hit kind count, and kind 6 is refused while
    // an item is current; a negative value lets every kind through.
    if (required >= 0 && (kind != required || (kind == 6 && Game::objects.s_currentItem != 0))) return;
    // Hit points below 1 mean the object is already broken, so further hits are ignored.
    if (param(HitAreaField::kHitPoints) < 1) return;
    const int32_t bit = hitBit(kind);
    // Each hit bit counts once until the object is reset; the stored value also drops bit 1.
    if (param(HitAreaField::kHitKinds) & bit) return;
    setParam(HitAreaField::kHitKinds, (param(HitAreaField::kHitKinds) | bit) & ~1);
    setParam(HitAreaField::kHitPoints, param(HitAreaField::kHitPoints) - amount);
    // With 3 hit points a hit of 2 leaves 1 and returns here; a later hit on another bit for 2
    // reaches -1 and breaks the object.
    if (param(HitAreaField::kHitPoints) > 0) return;
    // On breaking, the companion from s_attachedObjects plays its broken animation, the three loot
    // counts from kLoot onward are placed at the object, and an unblocking area also clears the
    // companion's target and zeroes its cell block size.
    CObject* linked = objectAtOrRaise(Game::objects.s_attachedObjects, param(HitAreaField::kCompanion));
    startAnim(linked, param(HitAreaField::kBrokenAnim), 0);
    if (ASpriteInstance* s = spriteOf(this)) {
        const int32_t x = s->x >> kFixed, y = s->y >> kFixed;
        for (int32_t gauge = 0; gauge < 3; ++gauge) placeLoot(x, y, gauge, param(HitAreaField::kLoot + gauge));
    }
    if (param(HitAreaField::kUnblocks) == 1) {
        Game::clearTarget(linked);
        if (linked != nullptr) {
            linked->setParam(CellBlockField::kColumns, 0);
            linked->setParam(CellBlockField::kRows, 0);
        }
    }
    // The sound plays only for an active area or one broken by kind 6, and only with sound effects
    // switched on.
    if ((param(HitAreaField::kActive) >= 1 || param(HitAreaField::kBreakingHit) == 6) &&
        Game::menuStatics.soundEffectsOn)
        Game::requestEffectSound(kHitSound);
}

// ---- the timed charge ----

int32_t CObject::setChargeState(int32_t command, CObject* o) {
    using F = DelayedTriggerField;
    // State 0 is empty, 1 charging with a timer, 2 full; command 1 starts charging from empty, and
    // from charging or full command 0 drops the loot and empties while command 2 marks it full;
    // any other pair leaves the state unchanged.
    const int32_t state = param(F::kState);
    if (state == 0) {
        if (command == 1) {
            setParam(F::kState, 1);
            setParam(F::kTimer, Game::timerAlloc());
        }
    } else if (state == 1 || state == 2) {
        if (command == 0) {
            // dropByCharge reads the state and the timer, so it must run before the state is reset
            // and the timer released.
            dropByCharge(o);
            setParam(F::kState, 0);
            releaseTimer(this, F::kTimer);
            startAnim(this, param(F::kEmptyAnim), -1);
        } else if (command == 2) {
            setParam(F::kState, 2);
            releaseTimer(this, F::kTimer);
            startAnim(this, param(F::kFullAnim), -1);
        }
    }
    // Always 1, whatever the command.
    return 1;
}

void CObject::dropByCharge(CObject* o) {
    using F = DelayedTriggerField;
    if (isNull(o)) {
        reportNullPointer();
        return;
    }
    const int32_t kind = param(F::kGauge);
    // The gauge maximum in pixels sets the full count: a maximum of 120 gives 2 for gauge 0 and 8
    // for gauges 1 and 2; other gauges drop nothing.
    const int32_t d = o->getGaugeMax(kind) >> kFixed;
    int32_t count;
    switch (kind) {
        case 0: count = d / 60; break;
        case 1:
        case 2: count = d / 15; break;
        default: return;
    }
    // While charging, the count scales by elapsed time over kChargeMs: count 4, kChargeMs 2000 and
    // 1000 ms elapsed give a rate of 2 in fixed point and a count of 2; with no elapsed time
    // nothing drops.
    if (param(F::kState) == 1) {
        const int32_t e = Game::getTimerElapsed(param(F::kTimer));
        const int32_t rate = e > 0 ? mrc::jdiv(param(F::kChargeMs) << kFixed, e) : 0;
        if (rate <= 0) return;
        count = mrc::jdiv(count << kFixed, rate);
    } else if (param(F::kState) != 2) {
        return;
    }
    ASpriteInstance* s = spriteOf(this);
    if (s == nullptr) return;
    placeLoot(s->x >> kFixed, s->y >> kFixed, kind, count);
}

// ---- effects at an angle ----

void CObject::emitAtAngle(ASpriteInstance* instance, int32_t kind, int32_t angle) {
    if (isNull(instance)) {
        reportNullPointer();
        return;
    }
    // Two random offsets from 0 to 31: r1 pushes the effect 16 to 47 pixels out along the chosen
    // direction, and r2 spreads it from -16 to 15 across that direction.
    const int32_t r1 = Game::random() & 31;
    const int32_t r2 = Game::random() & 31;
    int32_t direction, dx, dy;
    // Angle bands: below 46 or from 315 up gives direction 4 toward positive x, up to 135
    // direction 2 toward positive y, up to 225 direction 3 toward negative x, the rest direction 1
    // toward negative y; at angle 90 with r1 5 and r2 20 the offset is (4, 21).
    if (angle < 46 || angle >= 315) {
        direction = 4, dx = 16 + r1, dy = r2 - 16;
    } else if (angle <= 135) {
        direction = 2, dx = r2 - 16, dy = 16 + r1;
    } else if (angle <= 225) {
        direction = 3, dx = -16 - r1, dy = r2 - 16;
    } else {
        direction = 1, dx = r2 - 16, dy = -16 - r1;
    }
    const int32_t slot =
        Game::launchProjectile(Game::getEmitterSprite(kind), direction, instance->x + (dx << kFixed),
                               instance->y + (dy << kFixed), Game::getEmitterTypeField2(kind), 1, 1, -1, 0, -1, 0, 1);
    // A negative slot means nothing was launched.
    if (slot < 0) return;
    CObject* effect = objectAtOrRaise(Game::objects.s_effectPool, slot);
    if (effect == nullptr || isNull(effect->m_sprite)) return;
    IntArray* r = Game::instanceRectTemp(effect->m_sprite);
    // The rect is read as left, top, right, bottom, so width and height are taken as differences.
    if (isNull(r) || r->length < 4) return;
    const int32_t* b = r->elements();
    // An effect that starts overlapping cells of kEffectMask is switched off at once: inactive,
    // without a sprite, not layered, and its start timer released when one is held.
    if (!Game::isPixelAreaBlocked(b[0], b[1], b[2] - b[0], b[3] - b[1], kEffectMask)) return;
    effect->setParam(EffectField::kActive, 0);
    effect->m_sprite->setSprite(nullptr);
    effect->setParam(EffectField::kLayered, 0);
    if (effect->param(EffectField::kStartTimer) != -1) releaseTimer(effect, EffectField::kStartTimer);
}

// ---- setters of the event scripts ----

void CObject::setStateA(int32_t mode) {
    // The state is stored before the helper runs, so the helper sees the new value; other modes
    // only store it.
    setParam(PARAM_STATE, mode);
    switch (mode) {
        case 0: setAnim2(); break;
        case 1: reappear(); break;
        case 2: setAnim58(); break;
        default: break;
    }
}

void CObject::setModeB(int32_t mode) {
    // Same pattern for the animation field: stored first, then modes 0 to 2 run their helper.
    setParam(PARAM_ANIM, mode);
    switch (mode) {
        case 0: setAnim0(); break;
        case 1: clearTimers(); break;
        case 2: detachFromTable(); break;
        default: break;
    }
}

void CObject::activate(int32_t, int32_t b, int32_t) {
    // Only a zero second argument activates; the other two arguments are ignored.
    if (b != 0) return;
    setParam(PARAM_STATE, 1);
    reappear();
}

void CObject::startPath(int32_t path) {
    // All four fields are set before applyPathSegment, so the route starts from the new start
    // point with no wait timer and not yet arrived.
    setParam(SpikesField::kStartPoint, path);
    setParam(SpikesField::kRoute, 2);
    setParam(SpikesField::kWaitTimer, -1);
    setParam(SpikesField::kArrived, 0);
    applyPathSegment(this);
}

void Game::selectRecordFromParams(IntArray* params) {
    const int32_t m = JArray::getInt(params, AmbushSquadField::kPopup);
    // Only popups 0 to 9 are accepted, and selecting the current one again does nothing, so
    // activatePopup runs only on a change.
    if (m < 0 || m >= 10 || m == layouts.s_currentPopup) return;
    layouts.s_currentPopup = m;
    activatePopup();
}

// Detaches the effect at that index of s_effectPool through CObject::detach.
void Game::detachEffect(int32_t index) { CObject::detach(objectAtOrRaise(objects.s_effectPool, index)); }
