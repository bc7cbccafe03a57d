// What rides on a mover and how movers and path followers walk their routes: a mover's riders
// dropped or released, and the route steps between the path points (s_rangeEntries: per point
// x, y in pixels, [2] the next point, [3] a wait in ms, [4] a speed factor, [6] the previous
// point; -1 none). Route modes: 1 stopped at an end, 2 forward, 3 backward, 4 waiting. Game
// thread only.
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/actors/player_statics.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/game.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/cell_masks.h"
#include "game/support/timer_slots.h"

namespace {

// Route modes as stored in a mover's or path follower's route parameter. Only forward and backward
// take steps; waiting resumes one of them, and stopped does nothing until something sets the mode
// again.
constexpr int32_t kStopped = 1, kForward = 2, kBackward = 3, kWaiting = 4;
constexpr int32_t kDropFactor = 200;  // a point's speed factor above this drops a riding player

// A path point's record from s_rangeEntries, looked up by its index; pointValue reads field i of
// that record as a short.
JArray* point(int32_t n) { return static_cast<JArray*>(JArray::getRef(Game::tables.s_rangeEntries, n)); }
int32_t pointValue(int32_t n, int32_t i) { return JArray::getShort(point(n), i); }

// The mover's rider list (25 entries), or null.
ObjectArray* riders(CObject* mover) {
    // The mover's kRiders parameter indexes CObject's s_layerMembers, so movers with different
    // indices keep separate rider lists.
    return static_cast<ObjectArray*>(
        JArray::getRef(CObject::statics.s_layerMembers, mover->param(TileLayerField::kRiders)));
}

// The template slot given back its saved value params[from] when they differ.
void restoreFootprint(CObject* o, int32_t from) {
    if (o->param(TileLayerField::kSlot) != o->param(from)) o->setActorAnim(o->param(from));
}

// Where a route going forward or backward leads from point n: the end of the route stops it, a
// missing or repeated neighbour turns it round. A point with no neighbour at all is an end too:
// there is nowhere to turn to.
struct RouteStep {
    int32_t mode, target;
    bool turned;
};
// Forward reads next [2] then previous [6]; backward reads them the other way round. For example,
// going forward at point 3 with [2] = -1 and [6] = 2 turns backward toward 2 with turned set. A
// point whose next is itself stops the route at that point.
RouteStep routeFrom(int32_t n, int32_t mode) {
    const bool forward = mode == kForward;
    const int32_t a = pointValue(n, forward ? 2 : 6), b = pointValue(n, forward ? 6 : 2);
    if (n == a || (a == -1 && b == -1)) return {kStopped, n, false};
    if (a == b || a == -1) return {forward ? kBackward : kForward, b, true};
    return {mode, a, false};
}

}  // namespace

// ---- riders ----

void CObject::dropRiders() {
    // A riding player is dropped only while the player holds this mover. Every other rider gets
    // event 13 and stays in the list.
    ObjectArray* list = riders(this);
    if (isNull(list)) return;
    for (int32_t i = 0; i < list->length; ++i) {
        auto* rider = static_cast<CObject*>(list->elements()[i]);
        if (isNull(rider)) continue;
        if (rider->m_type == ObjectType::kPlayer) {
            if (statics.s_heldObject == this) dropRiderPlayer(this, rider);
        } else {
            onEvent(13, rider);
        }
    }
}

void CObject::dropRiderPlayer(CObject* platform, CObject* player) {
    // Top view: the player goes airborne unless it already is. Side view: the player drops only
    // when the platform's current point has a speed factor above kDropFactor and the player is not
    // already airborne.
    if (isNull(platform) || isNull(player) || isNull(player->m_sprite)) return;
    if (Game::stateStatics.s_playMode != PlayMode::kSideView) {
        if (statics.s_playerState != PlayerState::kAirborne)
            Game::setPlayerStateKeepParam(PlayerState::kAirborne, player);
        return;
    }
    if (pointValue(platform->param(TileLayerField::kPoint), 4) <= kDropFactor ||
        statics.s_playerState == PlayerState::kAirborne)
        return;
    // The held object is read before enterPlayerState25 runs, so the ground object is the one the
    // player held when the drop began.
    CObject* carried = statics.s_heldObject;
    enterPlayerState25(player, 0, 128);
    PlayerStatics& p = Game::playerStatics;
    p.s_groundObject = carried;
    p.s_groundY = player->m_sprite->y >> kFixed;
    Game::updatePlayerLink(nullptr);
}

void CObject::releaseRiders() {
    ObjectArray* list = riders(this);
    if (isNull(list)) return;
    const bool sideView = Game::stateStatics.s_playMode == PlayMode::kSideView;
    for (int32_t i = 0; i < list->length; ++i) {
        auto* rider = static_cast<CObject*>(list->elements()[i]);
        // Each slot is cleared before its rider is handled, so the list ends empty, null entries
        // included.
        list->elements()[i] = nullptr;
        if (isNull(rider)) continue;
        if (rider->m_type == ObjectType::kPlayer) {
            statics.s_heldObject = nullptr;
            // Side view puts the player into state 25. Top view kills the player if it stands on a
            // pit cell; otherwise it stands.
            if (sideView) enterPlayerState25(rider, 0, 128);
            else if (!isNull(rider->m_sprite) &&
                     Game::isBlockedAt(rider->m_sprite->x >> kFixed, rider->m_sprite->y >> kFixed, kPitMask))
                Game::setPlayerStateKeepParam(PlayerState::kDying, rider);
            else Game::setPlayerStateKeepParam(PlayerState::kStand, rider);
        } else {
            // Other riders get their footprint marked with 1 and event 12 in side view or 7 in top
            // view.
            Game::markObjectFootprint(rider, 1);
            onEvent(sideView ? 12 : 7, rider);
        }
    }
}

// ---- route steps ----

void CObject::stepPathSegment(int32_t n) {
    setParam(SpikesField::kPoint, n);
    const int32_t wait = pointValue(n, 3);
    const int32_t mode = param(SpikesField::kRoute);
    // The wait is read from point n, so the caller must pass the point the wait began at. Once it
    // has elapsed, the follower resumes forward if its next point is n's [2], and backward
    // otherwise.
    if (mode == kWaiting) {
        if (Game::getTimerElapsed(param(SpikesField::kWaitTimer)) < wait) return;
        releaseTimer(this, SpikesField::kWaitTimer);
        setParam(SpikesField::kRoute, param(SpikesField::kNextPoint) == pointValue(n, 2) ? kForward : kBackward);
        return;
    }
    if (mode != kForward && mode != kBackward) return;
    const RouteStep to = routeFrom(n, mode);
    setParam(SpikesField::kRoute, to.mode);
    setParam(SpikesField::kNextPoint, to.target);
    // The move toward the target is set before any wait. After the wait, kNextPoint still names
    // this target.
    moveTowards(pointValue(to.target, 0) << kFixed, pointValue(to.target, 1) << kFixed, SpikesField::kSpeedX,
                SpikesField::kSpeedY, 0);
    if (wait > 0) {
        setParam(SpikesField::kRoute, kWaiting);
        setParam(SpikesField::kWaitTimer, Game::timerAlloc());
    }
}

void Game::stepMoverRoute(CObject* mover, int32_t n, bool useWait) {
    if (isNull(mover)) return;
    mover->setParam(TileLayerField::kPoint, n);
    // With useWait false, the departure ignores point n's wait. An ongoing wait is still timed by
    // n's [3].
    int32_t wait = useWait ? pointValue(n, 3) : 0;
    const int32_t mode = mover->param(TileLayerField::kMode);
    if (mode == kWaiting) {
        if (getTimerElapsed(mover->param(TileLayerField::kWaitTimer)) < pointValue(n, 3)) return;
        releaseTimer(mover, TileLayerField::kWaitTimer);
        const bool onward = mover->param(TileLayerField::kNextPoint) == pointValue(n, 2);
        // On resuming, onHit gets 2 for onward and 3 for back, the same codes used when the route
        // turns.
        mover->onHit(onward ? 2 : 3);
        mover->setParam(TileLayerField::kMode, onward ? kForward : kBackward);
        return;
    }
    if (mode != kForward && mode != kBackward) return;
    const RouteStep to = routeFrom(n, mode);
    // A stopped route puts the resting slot back at once.
    if (to.mode == kStopped) restoreFootprint(mover, TileLayerField::kRestingSlot);
    if (to.turned) {
        mover->onHit(mode == kForward ? 3 : 2);
        // A kind 52 mover that turns while waits are in use gets an extra onHit(1) and skips the
        // wait.
        if (useWait && mover->param(TileLayerField::kKind) == 52) {
            mover->onHit(1);
            wait = 0;
        }
    }
    const int32_t target = to.target;
    mover->setParam(TileLayerField::kMode, to.mode);
    mover->setParam(TileLayerField::kNextPoint, target);
    // The mover's anchor is its footprint's centre.
    auto* footprint = mrc::elementOrNull<ObjectArray>(grids.s_layerGrids, mover->param(TileLayerField::kSlot));
    int32_t columns = 0, rows = 0;
    if (!isNull(footprint)) {
        columns = footprint->length;
        // A footprint of no columns (its size header 0 x 0) has no rows either.
        rows = lengthOf(mrc::elementOrNull<JArray>(footprint, 0));
    }
    // Subtracting 16 pixels per column and per row centres the footprint on the point. For
    // example, a footprint of 4 columns and 2 rows at point (200, 100) aims its anchor at (136,
    // 68).
    mover->moveTowards((pointValue(target, 0) - columns * 16) << kFixed, (pointValue(target, 1) - rows * 16) << kFixed,
                       TileLayerField::kSpeedX, TileLayerField::kSpeedY, 0);
    if (wait > 0) {
        // A wait shows the resting slot and arms a fresh wait timer. The move set above takes
        // effect after the wait.
        restoreFootprint(mover, TileLayerField::kRestingSlot);
        mover->setParam(TileLayerField::kMode, kWaiting);
        mover->setParam(TileLayerField::kWaitTimer, timerAlloc());
    }
}

void CObject::moverForward() {
    const int32_t mode = param(TileLayerField::kMode);
    // This is waiting that would resume backward: the next point is not the [2] of the current
    // point. A mover that is forward, or waiting to go forward, is left as it is.
    const bool waitingBack =
        mode == kWaiting && param(TileLayerField::kNextPoint) != pointValue(param(TileLayerField::kPoint), 2);
    if (mode == kBackward || waitingBack) {
        if (mode == kWaiting) releaseTimer(this, TileLayerField::kWaitTimer);
        restoreFootprint(this, TileLayerField::kMovingSlot);
        setParam(TileLayerField::kMode, kForward);
        // The mover steps from its next point with no wait, so the reversal takes effect at once.
        Game::stepMoverRoute(this, param(TileLayerField::kNextPoint), false);
    } else if (mode == kStopped) {
        // A stopped mover gets only onHit(2); its mode does not change here.
        onHit(2);
    }
}

void CObject::moverBackward() {
    const int32_t mode = param(TileLayerField::kMode);
    const bool waitingOn =
        mode == kWaiting && param(TileLayerField::kNextPoint) == pointValue(param(TileLayerField::kPoint), 2);
    // Mirror of moverForward for a mover going forward, or waiting to go onward.
    if (mode == kForward || waitingOn) {
        if (mode == kWaiting) releaseTimer(this, TileLayerField::kWaitTimer);
        restoreFootprint(this, TileLayerField::kMovingSlot);
        setParam(TileLayerField::kMode, kBackward);
        Game::stepMoverRoute(this, param(TileLayerField::kNextPoint), false);
        // stepMoverRoute may stop, turn or wait, and may show the resting slot. These two lines
        // override that outcome so the mover stays backward with its moving slot.
        restoreFootprint(this, TileLayerField::kMovingSlot);
        setParam(TileLayerField::kMode, kBackward);
    } else if (mode == kStopped) {
        // A stopped mover turns backward without taking a step or calling onHit.
        restoreFootprint(this, TileLayerField::kMovingSlot);
        setParam(TileLayerField::kMode, kBackward);
    }
}

void CObject::triggerKind51Hit() {
    // Only kind 51 crumbles. The crumble timer is released before one final step, taken without a
    // wait from the current point.
    if (param(TileLayerField::kKind) != 51) return;
    releaseTimer(this, TileLayerField::kCrumbleTimer);
    onHit(2);
    Game::stepMoverRoute(this, param(TileLayerField::kPoint), false);
    // The mover switches to its broken slot and state 11, and only then lets its riders go.
    setActorAnim(param(TileLayerField::kBrokenSlot));
    setParam(TileLayerField::kState, 11);
    dropRiders();
}

void CObject::scriptRestartMovement(int32_t script, int32_t value) {
    // Riders are released and any wait timer is freed before the mover is reset to stopped,
    // showing its resting slot. Then updateMovementScript starts from the new start point and
    // kKeepsMoving value.
    releaseRiders();
    if (param(TileLayerField::kMode) == kWaiting) releaseTimer(this, TileLayerField::kWaitTimer);
    if (param(TileLayerField::kMovingSlot) != param(TileLayerField::kRestingSlot))
        setActorAnim(param(TileLayerField::kRestingSlot));
    setParam(TileLayerField::kMode, kStopped);
    setParam(TileLayerField::kArrived, 0);
    setParam(TileLayerField::kStartPoint, script);
    setParam(TileLayerField::kKeepsMoving, value);
    updateMovementScript(this);
}
