/*
 * A* search over a width by height byte grid, plus the game's route finder built on it. A cell
 * blocks when its byte shares a bit with the block mask. Nodes are 16-bit cell indices held in
 * parallel short arrays: parent, open-list links, g and h. The open list is a doubly linked list
 * in ascending f, and kNone is the end and not-linked mark. findPath pops the head, closes it by
 * setting its g and h to kNone, and relaxes its neighbours. On reaching the goal it writes the
 * route from goal back to start. clinit must have filled the neighbour steps and init must have
 * run before findPath; release clears the ready flag that the getters assert.
 */
#include "game/objects/path_finding.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "framework/config/qxlib_config.h"
#include "framework/core/qxlib.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/objects/path_finding_statics.h"
#include "runtime/core/runtime_access.h"
#include "runtime/core/static_class.h"
#include "runtime/lang/construct.h"
#include "runtime/lang/string.h"
#include "runtime/lang/system.h"

namespace {

// Reports a failed condition through QXLib::Assert, with the text taken from the string constant
// table.
void assertWith(bool condition, int32_t text) {
    if (!condition) QXLib::Assert(false, mrc::stringConstantOrNull(text));
}

// Every node array has this length, whatever the grid's size.
int32_t nodeLimit() { return QXLibConfig::statics.PATH_WORK_LENGTH; }

// Grids of at least this many cells do not fit the 16-bit node values.
int32_t cellLimit() { return std::min(nodeLimit(), QXLibPathFinding::kNone); }

// Arrival directions: up, down, left, right.
constexpr int32_t kUp = 0, kDown = 1, kLeft = 2, kRight = 3;

// The game's route window and its route tables.
constexpr int32_t kRouteColumns = 50, kRouteRows = 30;
// The number of route slots. initPathFinding sizes each per-slot table by it and starts with all
// of them free.
constexpr int32_t kRouteSlots = 20;

}  // namespace

// Eight (dx, dy) steps: up, down, left and right first, in the order of kUp to kRight, then the
// four diagonals. A 4-neighbour search reads only the first four, and the turn cost compares a
// step's index with the arrival direction.
void QXLibPathFinding::clinit() {
    statics.s_neighbours = mrc::newIntArray(16);
    JArray::fillInts(statics.s_neighbours, {0, -1, 0, 1, -1, 0, 1, 0, -1, -1, 1, -1, -1, 1, 1, 1});
}

// Leaves the finder empty and not ready, so the getters assert until the full init runs.
void QXLibPathFinding::init() {
    m_parent = m_prev = m_next = m_g = m_h = nullptr;
    m_costStraight = m_costDiagonal = m_costTurn = 0;
    m_neighbours = 0;
    m_width = m_height = 0;
    m_grid = nullptr;
    m_blockMask = 0;
    m_path = nullptr;
    m_pathLast = 0;
    m_openHead = 0;
    m_ready = false;
}

// Keeps the grid by reference, so later writes to it are seen by the next search. The size check
// reports through Assert.
void QXLibPathFinding::init(int32_t width, int32_t height, ByteArray* grid, int32_t costStraight,
                            int32_t costDiagonal, int32_t costTurn, int32_t neighbours, int32_t blockMask) {
    assertWith(neighbours == 4 || neighbours == 8, kNotFourOrEightText);
    const int64_t cells = static_cast<int64_t>(width) * height;
    if (width < 0 || height < 0 || cells >= cellLimit()) {
        const std::string text = "path finding: a grid of " + std::to_string(width) + " x " + std::to_string(height) +
                                 " cells needs fewer than " + std::to_string(cellLimit());
        QXLib::Assert(false, mrc::newString(text.c_str()));
    }
    m_width = width;
    m_height = height;
    m_grid = grid;
    m_costStraight = costStraight;
    m_costDiagonal = costDiagonal;
    m_costTurn = costTurn;
    m_neighbours = neighbours;
    m_blockMask = blockMask;
    // The node arrays take the configured work length, not width x height.
    const int32_t n = nodeLimit();
    // Each array goes straight into a field of this (reachable) finder.
    m_parent = mrc::newShortArray(n);
    m_prev = mrc::newShortArray(n);
    m_next = mrc::newShortArray(n);
    m_g = mrc::newShortArray(n);
    m_h = mrc::newShortArray(n);
    m_path = mrc::newShortArray(n);
    m_pathLast = -1;
    m_openHead = -1;
    m_ready = true;
}

// A mask of -1 makes every non-zero cell block.
void QXLibPathFinding::initNoMask(int32_t width, int32_t height, ByteArray* grid, int32_t costStraight,
                                  int32_t costDiagonal, int32_t costTurn, int32_t neighbours) {
    init(width, height, grid, costStraight, costDiagonal, costTurn, neighbours, -1);
}

// Drops the node arrays and the grid and clears ready. With keepPath the route array and its last
// index stay.
void QXLibPathFinding::release(bool keepPath) {
    m_ready = false;
    m_parent = m_prev = m_next = m_g = m_h = nullptr;
    m_grid = nullptr;
    if (!keepPath) {
        m_pathLast = -1;
        m_path = nullptr;
    }
    if (QXLibConfig::gcAfterRelease()) java_lang_System::gc();
}

void QXLibPathFinding::assertReady() { assertWith(m_ready, kNotReadyText); }

int32_t QXLibPathFinding::getPathLength() {
    assertReady();
    return m_pathLast + 1;
}

int32_t QXLibPathFinding::getPathX(int32_t i) {
    assertReady();
    // Cell numbers are read as unsigned 16-bit values. x is the cell modulo width, and getPathY
    // takes the quotient. Index 0 is the goal.
    const int32_t cell = JArray::getShort(m_path, i) & 0xFFFF;
    return m_width > 0 ? cell % m_width : 0;
}

int32_t QXLibPathFinding::getPathY(int32_t i) {
    assertReady();
    const int32_t cell = JArray::getShort(m_path, i) & 0xFFFF;
    return m_width > 0 ? cell / m_width : 0;
}

// The open list keeps ascending f = g + h; a cell goes before the first strictly greater f, so
// equal costs keep their insertion order.
void QXLibPathFinding::insertOpen(int32_t cell) {
    int16_t* prev = m_prev->elements();
    int16_t* next = m_next->elements();
    const int16_t* g = m_g->elements();
    const int16_t* h = m_h->elements();
    auto f = [&](int32_t c) { return (g[c] & 0xFFFF) + (h[c] & 0xFFFF); };
    const int32_t cost = f(cell);
    // An empty list takes the cell as its only entry.
    if (m_openHead < 0) {
        m_openHead = cell;
        prev[cell] = next[cell] = static_cast<int16_t>(kNone);
        return;
    }
    int32_t before = kNone;  // the cell the new one follows
    int32_t at = m_openHead;
    // The walk passes every entry of equal f. Example: for f values 5, 7, 7, 9, a new 7 goes
    // between the second 7 and the 9.
    while (at != kNone && f(at) <= cost) {
        before = at;
        at = next[at] & 0xFFFF;
    }
    prev[cell] = static_cast<int16_t>(before);
    next[cell] = static_cast<int16_t>(at);
    if (at != kNone) prev[at] = static_cast<int16_t>(cell);
    if (before == kNone)
        m_openHead = cell;
    else
        next[before] = static_cast<int16_t>(cell);
}

// Unlinks a cell and marks it unlinked. For a cell not in the list and not the head this changes
// nothing, which findPath relies on for its start cell.
void QXLibPathFinding::removeOpen(int32_t cell) {
    int16_t* prev = m_prev->elements();
    int16_t* next = m_next->elements();
    const int32_t p = prev[cell] & 0xFFFF;
    const int32_t n = next[cell] & 0xFFFF;
    if (p != kNone) next[p] = static_cast<int16_t>(n);
    if (n != kNone) prev[n] = static_cast<int16_t>(p);
    // The head uses -1 for an empty list, while the links use kNone.
    if (m_openHead == cell) m_openHead = n == kNone ? -1 : n;
    prev[cell] = next[cell] = static_cast<int16_t>(kNone);
}

// Follows parents from the goal until kNone, which is the start's parent after findPath's fill. So
// path[0] is the goal and path[m_pathLast] is the start. The route is cut off at the route array's
// length.
void QXLibPathFinding::buildRoute(int32_t goal) {
    const int16_t* parent = m_parent->elements();
    int16_t* path = m_path->elements();
    const int32_t n = m_path->length;
    int32_t count = 0;
    for (int32_t cell = goal; cell != kNone && count < n; cell = parent[cell] & 0xFFFF) path[count++] = static_cast<int16_t>(cell);
    m_pathLast = count - 1;
}

// On return, m_pathLast is -1 unless the goal was reached. A goal off the grid never matches, so
// the search runs until no open cell is left. The start cell's own byte is not tested.
void QXLibPathFinding::findPath(int32_t startX, int32_t startY, int32_t startDirection, int32_t goalX,
                                int32_t goalY) {
    assertReady();
    m_pathLast = -1;
    m_openHead = -1;
    const int32_t n = nodeLimit();
    const int64_t cells = static_cast<int64_t>(m_width) * m_height;
    // No search without the arrays, on a grid the 16-bit nodes cannot hold, or from outside it.
    if (!m_ready || isNull(m_parent) || isNull(m_prev) || isNull(m_next) || isNull(m_g) || isNull(m_h) ||
        isNull(m_path) || isNull(m_grid) || isNull(statics.s_neighbours) || m_width <= 0 || m_height <= 0 ||
        cells >= cellLimit() || cells > m_grid->length || m_parent->length < n || m_prev->length < n ||
        m_next->length < n || m_g->length < n || m_h->length < n || m_path->length < n ||
        statics.s_neighbours->length < 16)
        return;
    // Nothing below allocates: element pointers stay valid.
    int16_t* parent = m_parent->elements();
    int16_t* prev = m_prev->elements();
    int16_t* next = m_next->elements();
    int16_t* gs = m_g->elements();
    int16_t* hs = m_h->elements();
    // Clears every node first: no parents, no links, g and h 0. A g of kNone later marks a cell
    // closed.
    std::fill(parent, parent + n, static_cast<int16_t>(kNone));
    std::fill(prev, prev + n, static_cast<int16_t>(kNone));
    std::fill(next, next + n, static_cast<int16_t>(kNone));
    std::fill(gs, gs + n, int16_t{0});
    std::fill(hs, hs + n, int16_t{0});
    std::fill(m_path->elements(), m_path->elements() + n, int16_t{0});
    // A start off the grid returns with no route.
    if (startX < 0 || startX >= m_width || startY < 0 || startY >= m_height) return;

    const int8_t* grid = m_grid->elements();
    const int32_t* steps = statics.s_neighbours->elements();
    const int32_t mask = m_blockMask;
    const int32_t width = m_width, height = m_height;
    auto blocked = [&](int32_t x, int32_t y) { return (grid[x + width * y] & mask) != 0; };
    // The off-grid goal value -1 never matches a cell index.
    const int32_t goal = goalX >= 0 && goalX < width && goalY >= 0 && goalY < height ? goalX + width * goalY : -1;
    const int32_t neighbours = std::clamp(m_neighbours, 0, 8);

    int32_t direction = startDirection;
    int32_t current = startX + width * startY;
    for (;;) {
        removeOpen(current);
        const int32_t g = gs[current] & 0xFFFF;
        // Closes the popped cell, and its neighbours skip it from then on.
        gs[current] = hs[current] = static_cast<int16_t>(kNone);
        if (current == goal) {
            buildRoute(goal);
            return;
        }
        const int32_t cx = current % width, cy = current / width;
        for (int32_t d = 0; d < neighbours; ++d) {
            const int32_t dx = steps[2 * d], dy = steps[2 * d + 1];
            const int32_t nx = cx + dx, ny = cy + dy;
            if (nx < 0 || nx >= width || ny < 0 || ny >= height) continue;
            // No cutting past a blocked side cell.
            if (dx != 0 && dy != 0 && (blocked(cx + dx, cy) || blocked(cx, cy + dy))) continue;
            const int32_t cell = nx + width * ny;
            // Blocked and closed cells are skipped.
            if (blocked(nx, ny) || (gs[cell] & 0xFFFF) == kNone) continue;
            // A turn is charged when the step's index differs from the arrival direction, for
            // example a step up after arriving with a step left.
            const int32_t newG = g + (d != direction ? m_costTurn : 0) + (dx != 0 && dy != 0 ? m_costDiagonal : m_costStraight);
            // A cell is open when it is linked or is the head, because a single-entry list has
            // both links at kNone.
            const bool open = (prev[cell] & 0xFFFF) != kNone || (next[cell] & 0xFFFF) != kNone || m_openHead == cell;
            if (!open) {
                const int32_t ex = std::abs(nx - goalX), ey = std::abs(ny - goalY);
                parent[cell] = static_cast<int16_t>(current);
                gs[cell] = static_cast<int16_t>(newG);
                // The octile estimate to the goal. Example: ex 3, ey 1 at costs 10 and 14 gives 10
                // x 2 + 14 = 34.
                hs[cell] = static_cast<int16_t>(m_costStraight * std::abs(ex - ey) + m_costDiagonal * std::min(ex, ey));
                insertOpen(cell);
            } else if ((gs[cell] & 0xFFFF) > newG) {
                parent[cell] = static_cast<int16_t>(current);
                gs[cell] = static_cast<int16_t>(newG);
                removeOpen(cell);
                insertOpen(cell);
            }
        }
        // No open cell left means no route.
        if (m_openHead < 0) {
            m_pathLast = -1;
            return;
        }
        // The next cell is the one with the lowest f, and the earliest inserted of equal f.
        current = m_openHead;
        const int32_t from = parent[current] & 0xFFFF;
        const int32_t px = from % width, py = from / width;
        const int32_t x = current % width, y = current / width;
        // The arrival direction comes from the step off the parent, so a diagonal step counts as
        // left or right.
        if (x == px)
            direction = y > py ? kDown : kUp;
        else
            direction = x < px ? kLeft : kRight;
    }
}

// ---- Game's route finder ----

void Game::initPathFinding() {
    // The route window is 50 x 30 cells. Each route slot keeps kRoutePoints x and y bytes, its
    // current point and its length.
    pathFinding.s_routeGrid = mrc::newByteArray(kRouteColumns * kRouteRows);
    grids.s_routeX = mrc::newByteArray(kRouteSlots * kRoutePoints);
    grids.s_routeY = mrc::newByteArray(kRouteSlots * kRoutePoints);
    grids.s_routePoint = mrc::newByteArray(kRouteSlots);
    objects.s_routeLength = mrc::newByteArray(kRouteSlots);
    objects.s_freeRoutes = kRouteSlots;
    pathFinding.s_routeRequests = 0;
    pathFinding.s_pathFinder = mrc::newConstructed<QXLibPathFinding>();
    // Costs: 10 straight, 14 diagonal, no turn cost, 4 neighbours and mask -1. Diagonal cost then
    // enters only the estimate, where 14 per diagonal is less than two straight steps of 20.
    if (!isNull(pathFinding.s_pathFinder))
        pathFinding.s_pathFinder->init(kRouteColumns, kRouteRows, pathFinding.s_routeGrid, 10, 14, 0, 4, -1);
}

// Drops the route tables, the grid and the finder, together with the finder's route.
void Game::releasePathFinder() {
    pathFinding.s_routeGrid = nullptr;
    grids.s_routeX = nullptr;
    grids.s_routeY = nullptr;
    grids.s_routePoint = nullptr;
    objects.s_routeLength = nullptr;
    if (!isNull(pathFinding.s_pathFinder)) pathFinding.s_pathFinder->release(false);
    pathFinding.s_pathFinder = nullptr;
}

namespace mrc {

// Runs once only. It ties clinit to the neighbour static initialiser and registers the finder's
// factory.
void registerPathFinding() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    StaticClass::setInitialiser(StaticInit::PathFindingNeighbours, &QXLibPathFinding::clinit);
    NewInstanceFactory::add<QXLibPathFinding>();
}

}  // namespace mrc
