// Routes over the tile map: a request cuts a 50 x 30 cell window around the start out of the level
// grid, marks its blocked cells, runs the route finder and keeps the first 25 points from the start
// in one of 20 route slots. At most 10 routes live at once: a slot given back (Game::clearByteAt,
// CObject::releaseTimers) frees its count too. Beside it, an actor's reaction to the player's
// distance against the rings of its interaction group.
#include <algorithm>

#include "framework/core/directions.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/object_operation_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/path_finding.h"
#include "game/objects/path_finding_statics.h"
#include "game/support/byte_reads.h"
#include "game/support/cell_masks.h"
#include "host/core/log.h"
#include "runtime/core/arrays.h"
#include "runtime/core/jarith.h"

using mrc::jdiv;
using mrc::jmul;

namespace {

constexpr int32_t kColumns = 50, kRows = 30;  // the window
constexpr int32_t kSlots = 20, kLiveLimit = 10;
constexpr int32_t kReach = 800, kReachRows = 480;  // how far the window reaches back from the start

// The finder's start direction of a direction code; other codes are passed on unchanged.
int32_t finderDirection(int32_t direction) {
    switch (direction) {
        case kDirUp: return 0;
        case kDirDown: return 1;
        case kDirLeft: return 2;
        case kDirRight: return 3;
        default: return direction;
    }
}

// The window's first cell along one axis: reaching `reach` pixels back from p, then moved so that
// it ends at the map's end and starts at 0 or more.
int32_t windowStart(int32_t p, int32_t reach, int32_t cells, int32_t mapCells) {
    int32_t first = jdiv(p - reach, kCell);
    if (first + cells > mapCells) first = mapCells - cells;
    return std::max(first, 0);
}

// The level grid's cell word, or -1 outside the map.
int32_t mapCell(ObjectArray* grid, int32_t column, int32_t row) {
    auto* cells = mrc::elementOrNull<ShortArray>(grid, column);
    if (cells == nullptr || row < 0 || row >= cells->length) return -1;
    return cells->elements()[row] & 0xFFFF;
}

// Fills the window: 1 for a blocked cell or one beyond the map, else 0.
void fillWindow(ByteArray* window, ObjectArray* grid, int32_t c0, int32_t r0) {
    for (int32_t r = 0; r < kRows; ++r)
        for (int32_t c = 0; c < kColumns; ++c) {
            const int32_t word = mapCell(grid, c0 + c, r0 + r);
            JArray::setByte(window, r * kColumns + c, word < 0 || (word & kBlockingMask) != 0 ? 1 : 0);
        }
}

}  // namespace

int32_t Game::requestRoute(int32_t x, int32_t y, int32_t direction, int32_t targetX, int32_t targetY) {
    PathFindingStatics& pf = pathFinding;
    GameObjectStatics& g = objects;
    ByteArray* window = pf.s_routeGrid;
    QXLibPathFinding* finder = pf.s_pathFinder;
    if (g.s_freeRoutes <= 0 || pf.s_routeRequests >= kLiveLimit) return -1;
    if (isNull(window) || window->length < kColumns * kRows || isNull(finder) || lengthOf(g.s_routeLength) < kSlots ||
        lengthOf(grids.s_routeX) < kSlots * kRoutePoints || lengthOf(grids.s_routeY) < kSlots * kRoutePoints ||
        lengthOf(grids.s_routePoint) < kSlots)
        return -1;

    ObjectArray* grid = grids.s_levelGrid;
    const int32_t mapColumns = lengthOf(grid);
    const int32_t mapRows = lengthOf(mrc::elementOrNull<ShortArray>(grid, 0));
    const int32_t c0 = windowStart(x, kReach, kColumns, mapColumns);
    const int32_t r0 = windowStart(y, kReachRows, kRows, mapRows);
    // A start outside the window (an object past the map's edge) has no cell to search from.
    const int32_t startX = jdiv(x, kCell) - c0, startY = jdiv(y, kCell) - r0;
    if (startX < 0 || startX >= kColumns || startY < 0 || startY >= kRows) return -1;
    fillWindow(window, grid, c0, r0);
    const int32_t goalX = std::clamp(jdiv(targetX, kCell) - c0, 0, kColumns - 1);
    const int32_t goalY = std::clamp(jdiv(targetY, kCell) - r0, 0, kRows - 1);
    JArray::setByte(window, goalY * kColumns + goalX, 0);

    finder->findPath(startX, startY, finderDirection(direction), goalX, goalY);
    const int32_t n = finder->getPathLength();  // cells, start and goal included
    if (n < 1) return -1;
    int32_t slot = 0;
    while (slot < kSlots && JArray::getByte(g.s_routeLength, slot) != 0) ++slot;
    if (slot == kSlots) {
        g.s_freeRoutes = 0;
        return -1;
    }
    // The finder lists the goal first: the points are its last cells, from the start on.
    const int32_t kept = std::min(n, kRoutePoints);
    for (int32_t j = 0; j < kept; ++j) {
        JArray::setByte(grids.s_routeX, slot * kRoutePoints + j, finder->getPathX(n - 1 - j) + c0);
        JArray::setByte(grids.s_routeY, slot * kRoutePoints + j, finder->getPathY(n - 1 - j) + r0);
    }
    JArray::setByte(grids.s_routePoint, slot, 0);
    JArray::setByte(g.s_routeLength, slot, kept);
    --g.s_freeRoutes;
    ++pf.s_routeRequests;
    return slot;
}

void Game::reactToPlayerRange(int32_t group, CObject* o, int32_t d2) {
    CObject* player = objects.s_player;
    if (isNull(o) || isNull(player) || isNull(player->m_sprite)) return;
    const int32_t px = player->m_sprite->x, py = player->m_sprite->y;
    auto setState = [o](int32_t state) {
        if (host::traceStates() && (o->param(ActorField::kRingState) & 0xFFFF) != state)
            mrc_log("object %d ring %d: %s the player at frame %lld", o->m_id, o->param(ActorField::kRingEntry),
                    state == 2 ? "circles" : "heads for", static_cast<long long>(stateStatics.frameNumber));
        o->setParam(ActorField::kRingState, (o->param(ActorField::kRingState) & ~0xFFFF) | state);
    };
    if ((o->param(ActorField::kRingState) & 0xFFFF) == 2 && o->param(CObject::PARAM_TARGET_X) == px &&
        o->param(CObject::PARAM_TARGET_Y) == py) {
        clearHit(o, px, py, o->param(ActorField::kSpeed), d2);
        return;
    }
    auto* rings = mrc::elementOrNull<ByteArray>(operations.s_areaBytesA, group);
    auto ring = [rings](int32_t j) { return j >= 0 && j < lengthOf(rings) ? JArray::getByte(rings, j) & 0xFF : 0; };
    const int32_t ringIndex = o->param(ActorField::kRingEntry);
    int32_t inner = 0;
    for (int32_t j = 0; j < std::min(ringIndex, lengthOf(rings)); ++j) inner += ring(j);
    const int32_t outer = inner + ring(ringIndex);
    if (d2 < jmul(inner, inner)) {
        setState(1);
        hitObject(o, px, py, 1);
    } else if (d2 < jmul(outer, outer)) {
        setState(2);
        if (o->param(ActorField::kMoveMode) == 0 && (random() & 1) != 0)
            o->setParam(ActorField::kSpeed, -o->param(ActorField::kSpeed));
        clearHit(o, px, py, o->param(ActorField::kSpeed), d2);
    } else {
        setState(1);
        hitObject(o, px, py, 0);
    }
}
