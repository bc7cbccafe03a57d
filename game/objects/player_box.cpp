// The player's box against the collision cells: box tests at a position, the leading edge in a
// direction, ledges beneath the box, runs of blocked cells and the side-step that slides a blocked
// move around a corner. All probes go through Game's cell tests, which leave the grid selection
// as they found it.
#include "framework/core/directions.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/cell_masks.h"
#include "game/support/statics_access.h"
#include "runtime/core/jarith.h"

namespace {

// The player's box placed at an object's position, in pixels; false without a position.
struct PlayerBox {
    int32_t left = 0, top = 0, width = 0, height = 0;
    bool placed = false;
};

// The box's top-left is the pixel position minus the box offsets; its size comes from the
// cell-grid statics.
PlayerBox playerBoxAtPixels(int32_t x, int32_t y) {
    return {x - cs().s_boxOffsetX, y - cs().s_boxOffsetY, cs().s_boxWidth, cs().s_boxHeight, true};
}

// Sprite positions are fixed point, so they are shifted down to pixels before the box is placed.
PlayerBox playerBoxAt(CObject* o) {
    if (isNull(o) || isNull(o->m_sprite)) return {};
    return playerBoxAtPixels(o->m_sprite->x >> kFixed, o->m_sprite->y >> kFixed);
}

// A box without a position never counts as blocked.
bool boxBlocked(const PlayerBox& b, int32_t mask) {
    return b.placed && Game::scanAreaBlocked(b.left, b.top, b.width, b.height, mask);
}

// Stops a run from walking a layer grid for ever: its outside is clear. Outside the level grid
// every cell blocks, so the level needs no bound.
struct RunBound {
    // Layer mode is on whenever a current room is set. Its columns come from the current grid's
    // outer length and its rows from the first column's length.
    bool layer = !isNull(Game::overlayStatics.currentRoom);
    int32_t columns = 0, rows = 0;
    RunBound() {
        ObjectArray* grid = Game::grids.s_currentGrid;
        if (!layer || isNull(grid)) return;
        columns = grid->length;
        // An empty grid leaves 0 rows, so in layer mode every row is outside.
        auto* first = columns > 0 ? static_cast<ShortArray*>(grid->elements()[0]) : nullptr;
        rows = isNull(first) ? 0 : first->length;
    }
    bool outsideX(int32_t x) const {
        const int32_t c = Game::pixelToTileX(x);
        return layer && (c < 0 || c >= columns);
    }
    bool outsideY(int32_t y) const {
        const int32_t r = Game::pixelToTileY(y);
        return layer && (r < 0 || r >= rows);
    }
};

// Top view also stops runs at side-on cells; the other modes use walls only.
int32_t runMask() { return Game::stateStatics.s_playMode != PlayMode::kTopView ? kWallBit : kWallBit | kSideOnBit; }

}  // namespace

// ---- box tests ----

bool CObject::isBoxBlocked(CObject* o) { return boxBlocked(playerBoxAt(o), statics.s_playerCollisionMask); }

bool CObject::isBoxBlockedAt(int32_t x, int32_t y) {
    return boxBlocked(playerBoxAtPixels(x, y), statics.s_playerCollisionMask);
}

bool CObject::isBoxBlockedAtMask(int32_t x, int32_t y, int32_t mask) {
    return boxBlocked(playerBoxAtPixels(x, y), mask);
}

bool CObject::isBoxBlockedMask(CObject* o, int32_t mask) { return boxBlocked(playerBoxAt(o), mask); }

// One point is sampled every kCell pixels along each axis, and the last row and column are always
// sampled, so a box narrower than a cell, or one ending mid-cell, still tests its far edge. A
// width of zero or less still tests column x once; a height of zero or less tests nothing.
bool Game::isRectBlocked(int32_t x, int32_t y, int32_t w, int32_t h, int32_t mask) {
    if (h <= 0) return false;
    const int32_t lastRow = y + h - 1, lastColumn = x + w - 1;
    for (int32_t cy = y;; cy = cy + kCell > lastRow ? lastRow : cy + kCell) {
        for (int32_t cx = x;; cx = cx + kCell > lastColumn ? lastColumn : cx + kCell) {
            if (isBlockedAt(cx, cy, mask)) return true;
            if (cx >= lastColumn) break;
        }
        if (cy >= lastRow) break;
    }
    return false;
}

// Only the object's origin point is tested against the pit mask, not its box.
bool Game::isTileMaskAt(CObject* o) {
    if (isNull(o) || isNull(o->m_sprite)) return false;
    return isBlockedAt(o->m_sprite->x >> kFixed, o->m_sprite->y >> kFixed, kPitMask);
}

// ---- edges and directions ----

bool CObject::collidesInDirection(CObject* o, int32_t direction, int32_t mask, int32_t distance, bool all) {
    // Only the first matching bit counts, checked in the order left, right, up, down. The scan
    // starts on the leading edge of the box, with the distance negated for left and up.
    const PlayerBox b = playerBoxAt(o);
    if (!b.placed) return false;
    if (direction & kDirLeft) return Game::scanRowBlocked(b.left, b.top, b.height, -distance, kDirLeft, mask, all);
    if (direction & kDirRight)
        return Game::scanRowBlocked(b.left + b.width - 1, b.top, b.height, distance, kDirRight, mask, all);
    if (direction & kDirUp) return Game::scanRowBlocked(b.left, b.top, b.width, -distance, kDirUp, mask, all);
    if (direction & kDirDown)
        return Game::scanRowBlocked(b.left, b.top + b.height - 1, b.width, distance, kDirDown, mask, all);
    return false;
}

int32_t CObject::hitTestDirectional(CObject* object, CObject* attacker, int32_t direction) {
    if ((direction & 0xF79E) == 0 || isNull(object) || isNull(object->m_sprite)) return 0;
    // The attacker must first hit a heavy cell within 32 pixels in that direction; only then is
    // the border distance to the object's cell block checked.
    if (!collidesInDirection(attacker, direction, kHeavyBit, 32, false)) return 0;
    return Game::computeBorderDistance(attacker, direction, 16, object->m_sprite->x >> kFixed,
                                       object->m_sprite->y >> kFixed, object->param(CellBlockField::kColumns) * kCell,
                                       object->param(CellBlockField::kRows) * kCell)
               ? 1
               : 0;
}

// This tests one point n cells past the box's edge in the direction given; any other direction
// tests the box's top-left corner. It always returns false while no object is held.
bool Game::isPlayerBlockedInDirection(int32_t direction, int32_t n, int32_t mask) {
    if (isNull(CObject::statics.s_heldObject)) return false;
    const PlayerBox b = playerBoxAt(objects.s_player);
    if (!b.placed) return false;
    const int32_t d = kCell * n;
    switch (direction) {
        case kDirUp: return isBlockedAt(b.left, b.top - d, mask);
        case kDirLeft: return isBlockedAt(b.left - d, b.top, mask);
        // For right and down, the point is the last pixel inside the box moved out by d.
        case kDirRight: return isBlockedAt(b.left + b.width + d - 1, b.top, mask);
        case kDirDown: return isBlockedAt(b.left, b.top + b.height + d - 1, mask);
        default: return isBlockedAt(b.left, b.top, mask);
    }
}

// The whole box is shifted n cells in the direction and passed with the held object to
// probeLeavesBox; other directions leave it unshifted.
bool CObject::probeCellForHeld(int32_t direction, int32_t n) {
    if (isNull(statics.s_heldObject)) return false;
    const PlayerBox b = playerBoxAt(Game::objects.s_player);
    if (!b.placed) return false;
    int32_t x = b.left, y = b.top;
    const int32_t d = kCell * n;
    switch (direction) {
        case kDirRight: x += d; break;
        case kDirUp: y -= d; break;
        case kDirLeft: x -= d; break;
        case kDirDown: y += d; break;
        default: break;
    }
    return probeLeavesBox(direction, statics.s_heldObject, x, y, b.width, b.height);
}

// The sprite is moved one cell for the duration of target selection, then put back at its exact
// fixed-point position, so the only lasting effect is the target chosen from the shifted position.
void CObject::probeBoxShifted(CObject* o, int32_t direction) {
    if (isNull(o) || isNull(o->m_sprite)) return;
    ASpriteInstance* s = o->m_sprite;
    const int32_t x = s->x, y = s->y;
    constexpr int32_t kFixedCell = kCell << kFixed;
    Game::clearTarget(o);
    if (direction & kDirRight)
        s->x += kFixedCell;
    else if (direction & kDirLeft)
        s->x -= kFixedCell;
    else if (direction & kDirDown)
        s->y += kFixedCell;
    else if (direction & kDirUp)
        s->y -= kFixedCell;
    Game::selectTarget(o, 0);
    s->x = x;
    s->y = y;
}

// ---- ledges ----

bool CObject::isEdgeClear(CObject* o, int32_t direction, bool ignoreLevelMask) {
    const PlayerBox b = playerBoxAt(o);
    if (!b.placed) return false;
    int32_t row;
    if (direction & kDirDown)
        row = b.top + b.height + 16;
    else if (direction & kDirUp)
        row = b.top - 16;
    else
        return false;
    // 64-bit arithmetic keeps left + width and the loop counter from overflowing.
    const int64_t end = int64_t{b.left} + b.width;
    // After the first sample at left, each step lands on the last pixel of a cell. For example, a
    // box at 0 samples 0, kCell - 1, 2·kCell - 1 and so on.
    for (int64_t c = b.left; c < end; c = c == b.left ? c + kCell - 1 : c + kCell) {
        const auto ci = static_cast<int32_t>(c);
        // Ledge cells 16 pixels past the box are passed over. Any other sampled cell ends the test
        // with false when ignoreLevelMask is set; otherwise it does so only if the player's mask
        // blocks it.
        if (Game::isBlockedAtB(ci, row, kLedgeBit)) continue;
        if (ignoreLevelMask || Game::isBlockedAtB(ci, row, statics.s_playerCollisionMask)) return false;
    }
    return true;
}

// The scan walks right along the row beneath the box until it finds a cell that is not a ledge,
// and gives -1 if the ledge runs past the box's right edge. It then moves the sprite so the box
// sits against that cell's left pixel edge for the facing. Other facings keep their x but still
// get the edge back.
int32_t CObject::snapBeyondEdge(CObject* o) {
    const PlayerBox b = playerBoxAt(o);
    if (!b.placed || b.width < 0) return -1;
    const int32_t row = b.top + b.height + 16;
    int32_t c = b.left;
    while (Game::isBlockedAtB(c, row, kLedgeBit)) {
        c += kCell;
        if (c > b.left + b.width) return -1;
    }
    const int32_t edge = Game::tileToPixelX(Game::pixelToTileX(c));
    const int32_t facing = o->param(PARAM_FACING);
    if (facing == kDirRight)
        o->m_sprite->x = (edge - b.width + statics.s_boxOffsetX) << kFixed;
    else if (facing == kDirLeft)
        o->m_sprite->x = (edge + kCell + statics.s_boxOffsetX) << kFixed;
    return edge;
}

bool CObject::canStandAfterStep(CObject* o, int32_t state, int32_t facing) {
    const int32_t saved = statics.s_playerCollisionMask;
    // The footprint bit is cleared only for these tests and restored before returning.
    statics.s_playerCollisionMask &= ~kFootprintBit;
    bool free = !isBoxBlocked(o);
    const PlayerBox b = playerBoxAt(o);
    // State 5 also tests the box placed on the facing side of the sprite's x.
    if (free && state == 5 && b.placed) {
        const int32_t x = o->m_sprite->x >> kFixed;
        const int32_t left = facing == kDirRight ? x : x - b.width;
        free = !Game::scanAreaBlocked(left, b.top, b.width, b.height, statics.s_playerCollisionMask);
    }
    statics.s_playerCollisionMask = saved;
    return free;
}

// ---- corners ----

void CObject::slideAroundCorner(CObject* o) {
    const PlayerBox b = playerBoxAt(o);
    if (!b.placed) return;
    // For a move exactly matching one of the four straight directions, the two corners just past
    // the leading side are tested. When exactly one is blocked, the move gains the perpendicular
    // bit toward the free corner. When both or neither are blocked, or the move is already
    // diagonal, it is left unchanged.
    struct Slide {
        int32_t request;
        int32_t x1, y1, x2, y2;
        int32_t firstFree, secondFree;
    };
    const int32_t right = b.left + b.width, bottom = b.top + b.height;
    const Slide slides[] = {
        {kDirRight, right, b.top, right, bottom - 1, kDirUp, kDirDown},
        {kDirLeft, b.left - 1, b.top, b.left - 1, bottom - 1, kDirUp, kDirDown},
        {kDirUp, b.left, b.top - 1, right - 1, b.top - 1, kDirLeft, kDirRight},
        {kDirDown, b.left, bottom, right - 1, bottom, kDirLeft, kDirRight},
    };
    for (const Slide& s : slides) {
        if (statics.s_moveDirection != s.request) continue;
        const bool first = Game::isBlockedAt(s.x1, s.y1, statics.s_playerCollisionMask);
        const bool second = Game::isBlockedAt(s.x2, s.y2, statics.s_playerCollisionMask);
        if (!first && second) statics.s_moveDirection |= s.firstFree;
        if (first && !second) statics.s_moveDirection |= s.secondFree;
        return;
    }
}

// The edge found near the bottom of the box sets the new x; directions other than left and right
// do nothing.
void CObject::snapToCellEdge(CObject* o, int32_t direction) {
    const PlayerBox b = playerBoxAt(o);
    if (!b.placed) return;
    if (direction == kDirRight) {
        const int32_t e = Game::findOnScreenObject(b.left + b.width - kCell, b.top + b.height, 1, 0, 0);
        o->m_sprite->x = (e + kCell - b.width + statics.s_boxOffsetX) << kFixed;
    } else if (direction == kDirLeft) {
        const int32_t e = Game::findOnScreenObject(b.left + kCell, b.top + b.height, 1, 1, 0);
        o->m_sprite->x = (e + statics.s_boxOffsetX) << kFixed;
    }
}

// ---- runs of cells ----

int32_t Game::findBlockedCellLeft(int32_t x, int32_t y) {
    // Moves left one cell at a time until a cell blocks. In layer mode, leaving the grid returns
    // column 0's pixel.
    const RunBound bound;
    const int32_t mask = runMask();
    do {
        x -= kCell;
        if (bound.outsideX(x)) return tileToPixelX(0);
    } while (!isBlockedAt(x, y, mask));
    const int32_t c = x / kCell;
    // For a positive column this is the blocked cell's right edge in pixels.
    return c > 0 ? (c + 1) * kCell : c;
}

int32_t Game::findBlockedCellRight(int32_t x, int32_t y) {
    const RunBound bound;
    const int32_t mask = runMask();
    do {
        x += kCell;
        if (bound.outsideX(x)) return tileToPixelX(bound.columns);
    } while (!isBlockedAt(x, y, mask));
    // The left pixel edge of the first blocked cell to the right, or of the grid's end column in
    // layer mode.
    return x / kCell * kCell;
}

// This needs five blocked cells in a row above the point; any clear cell resets the count. It then
// returns the bottom edge of the highest cell in that run. The mask is 0 outside top view.
int32_t Game::findBlockedRunAbove(int32_t x, int32_t y) {
    const RunBound bound;
    const int32_t mask = stateStatics.s_playMode != PlayMode::kTopView ? 0 : kSideOnBit;
    for (int32_t run = 0; run < 5;) {
        y -= kCell;
        if (bound.outsideY(y)) return tileToPixelY(0);
        run = isBlockedAt(x, y, mask) ? run + 1 : 0;
    }
    return (y / kCell + 1) * kCell;
}

// This always uses the wall bit, whatever the play mode.
int32_t Game::findBlockedCellBelow(int32_t x, int32_t y) {
    const RunBound bound;
    do {
        y += kCell;
        if (bound.outsideY(y)) return tileToPixelY(bound.rows);
    } while (!isBlockedAt(x, y, kWallBit));
    return y / kCell * kCell;
}
