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

constexpr int32_t kStopped = 1, kForward = 2, kBackward = 3, kWaiting = 4;
constexpr int32_t kDropFactor = 200;  // a point's speed factor above this drops a riding player

JArray* point(int32_t n) { return static_cast<JArray*>(JArray::getRef(Game::tables.s_rangeEntries, n)); }
int32_t pointValue(int32_t n, int32_t i) { return JArray::getShort(point(n), i); }

// The mover's rider list (25 entries), or null.
ObjectArray* riders(CObject* mover) {
    return static_cast<ObjectArray*>(JArray::getRef(CObject::statics.s_layerMembers, mover->param(20)));
}

// The footprint index params[16] given back its saved value params[from] when they differ.
void restoreFootprint(CObject* o, int32_t from) {
    if (o->param(16) != o->param(from)) o->setActorAnim(o->param(from));
}

// Where a route going forward or backward leads from point n: the end of the route stops it, a
// missing or repeated neighbour turns it round. A point with no neighbour at all is an end too:
// there is nowhere to turn to.
struct RouteStep {
    int32_t mode, target;
    bool turned;
};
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
    if (isNull(platform) || isNull(player) || isNull(player->m_sprite)) return;
    if (Game::stateStatics.s_playMode != 2) {
        if (statics.s_playerState != 25) Game::setPlayerStateKeepParam(25, player);
        return;
    }
    if (pointValue(platform->param(23), 4) <= kDropFactor || statics.s_playerState == 25) return;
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
    const bool sideView = Game::stateStatics.s_playMode == 2;
    for (int32_t i = 0; i < list->length; ++i) {
        auto* rider = static_cast<CObject*>(list->elements()[i]);
        list->elements()[i] = nullptr;
        if (isNull(rider)) continue;
        if (rider->m_type == ObjectType::kPlayer) {
            statics.s_heldObject = nullptr;
            if (sideView) enterPlayerState25(rider, 0, 128);
            else if (!isNull(rider->m_sprite) &&
                     Game::isBlockedAt(rider->m_sprite->x >> kFixed, rider->m_sprite->y >> kFixed, kPitMask))
                Game::setPlayerStateKeepParam(6, rider);
            else Game::setPlayerStateKeepParam(0, rider);
        } else {
            Game::markObjectFootprint(rider, 1);
            onEvent(sideView ? 12 : 7, rider);
        }
    }
}

// ---- route steps ----

void CObject::stepPathSegment(int32_t n) {
    setParam(11, n);
    const int32_t wait = pointValue(n, 3);
    const int32_t mode = param(10);
    if (mode == kWaiting) {
        if (Game::getTimerElapsed(param(13)) < wait) return;
        releaseTimer(this, 13);
        setParam(10, param(12) == pointValue(n, 2) ? kForward : kBackward);
        return;
    }
    if (mode != kForward && mode != kBackward) return;
    const RouteStep to = routeFrom(n, mode);
    setParam(10, to.mode);
    setParam(12, to.target);
    moveTowards(pointValue(to.target, 0) << kFixed, pointValue(to.target, 1) << kFixed, 14, 15, 0);
    if (wait > 0) {
        setParam(10, kWaiting);
        setParam(13, Game::timerAlloc());
    }
}

void Game::stepMoverRoute(CObject* mover, int32_t n, bool useWait) {
    if (isNull(mover)) return;
    mover->setParam(23, n);
    int32_t wait = useWait ? pointValue(n, 3) : 0;
    const int32_t mode = mover->param(21);
    if (mode == kWaiting) {
        if (getTimerElapsed(mover->param(25)) < pointValue(n, 3)) return;
        releaseTimer(mover, 25);
        const bool onward = mover->param(24) == pointValue(n, 2);
        mover->onHit(onward ? 2 : 3);
        mover->setParam(21, onward ? kForward : kBackward);
        return;
    }
    if (mode != kForward && mode != kBackward) return;
    const RouteStep to = routeFrom(n, mode);
    if (to.mode == kStopped) restoreFootprint(mover, 19);
    if (to.turned) {
        mover->onHit(mode == kForward ? 3 : 2);
        if (useWait && mover->param(15) == 52) {
            mover->onHit(1);
            wait = 0;
        }
    }
    const int32_t target = to.target;
    mover->setParam(21, to.mode);
    mover->setParam(24, target);
    // The mover's anchor is its footprint's centre.
    auto* footprint = mrc::elementOrNull<ObjectArray>(grids.s_layerGrids, mover->param(16));
    int32_t columns = 0, rows = 0;
    if (!isNull(footprint)) {
        columns = footprint->length;
        auto* first = static_cast<JArray*>(JArray::getRef(footprint, 0));
        rows = isNull(first) ? 0 : first->length;
    }
    mover->moveTowards((pointValue(target, 0) - columns * 16) << kFixed, (pointValue(target, 1) - rows * 16) << kFixed,
                       26, 27, 0);
    if (wait > 0) {
        restoreFootprint(mover, 19);
        mover->setParam(21, kWaiting);
        mover->setParam(25, timerAlloc());
    }
}

void CObject::moverForward() {
    const int32_t mode = param(21);
    const bool waitingBack = mode == kWaiting && param(24) != pointValue(param(23), 2);
    if (mode == kBackward || waitingBack) {
        if (mode == kWaiting) releaseTimer(this, 25);
        restoreFootprint(this, 17);
        setParam(21, kForward);
        Game::stepMoverRoute(this, param(24), false);
    } else if (mode == kStopped) {
        onHit(2);
    }
}

void CObject::moverBackward() {
    const int32_t mode = param(21);
    const bool waitingOn = mode == kWaiting && param(24) == pointValue(param(23), 2);
    if (mode == kForward || waitingOn) {
        if (mode == kWaiting) releaseTimer(this, 25);
        restoreFootprint(this, 17);
        setParam(21, kBackward);
        Game::stepMoverRoute(this, param(24), false);
        restoreFootprint(this, 17);
        setParam(21, kBackward);
    } else if (mode == kStopped) {
        restoreFootprint(this, 17);
        setParam(21, kBackward);
    }
}

void CObject::triggerKind51Hit() {
    if (param(15) != 51) return;
    releaseTimer(this, 41);
    onHit(2);
    Game::stepMoverRoute(this, param(23), false);
    setActorAnim(param(40));
    setParam(22, 11);
    dropRiders();
}

void CObject::scriptRestartMovement(int32_t script, int32_t value) {
    releaseRiders();
    if (param(21) == kWaiting) releaseTimer(this, 25);
    if (param(17) != param(19)) setActorAnim(param(19));
    setParam(21, kStopped);
    setParam(30, 0);
    setParam(6, script);
    setParam(9, value);
    updateMovementScript(this);
}
