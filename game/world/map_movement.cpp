// Boxes moving against the 32-pixel cells of the map: whether a box may stand where it is, the
// push back out of blocked cells, and the player's arc, approach and limit moves. Positions are
// fixed point (14 bits) on the sprite instance; boxes and cells are in pixels.
#include <cstdlib>

#include "framework/core/directions.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/world/map_movement_statics.h"
#include "runtime/core/arrays.h"

namespace {

// The bit clampMoveToBlocked adds to its returned mask when a blocked row lies right ahead of the
// box on a pushed axis and that axis is left unmoved.
constexpr int32_t kAhead = 0x200000;

// The world grid's size in pixels, fixed point: an axis that is not moved starts at it, so it never
// counts as the nearer move.
int32_t worldSpan(bool rows) {
    // The grid is an array of columns, so its length is the width in cells and the length of
    // column 0 is the height; a missing grid gives 0.
    ObjectArray* grid = Game::grids.s_levelGrid;
    if (isNull(grid)) return 0;
    int32_t cells = grid->length;
    if (rows) {
        auto* column = grid->length > 0 ? static_cast<ShortArray*>(grid->elements()[0]) : nullptr;
        cells = isNull(column) ? 0 : column->length;
    }
    return (cells * kCell) << kFixed;
}

// The arc's y for the offset u (pixels from its middle): a parabola through the start at both ends
// and extent y above (or, turned over, below) it in the middle. k is taken in 64 bits: 4 x extent y
// x u << 14 passes 32 bits once extent y x |u| reaches 32768, which a long jump does.
int32_t arcRise(int32_t u) {
    const MapMovementStatics& m = Game::mapMovement;
    const int64_t span = int64_t{m.s_moveExtentX} * m.s_moveExtentX;
    if (span == 0) return 0;
    // Worked through: extent x 200, extent y 100, u 50 gives k = (20000 << 14) / 40000, half a
    // pixel, and k x u = 25 pixels, so the rise is 75; at u 0 it is the full 100 and at u ±100 it
    // is 0.
    const int64_t k = ((int64_t{4} * m.s_moveExtentY * u) << kFixed) / span;
    return static_cast<int32_t>((int64_t{m.s_moveExtentY} << kFixed) - k * u);
}

// One horizontal step along the arc; the axis position is kept within the arc's length. Returns
// the direction bit and the offset u from the arc's middle.
int32_t stepAlongArc(CObject* o, int32_t mask, int32_t step, bool moveX, int32_t& u) {
    MapMovementStatics& m = Game::mapMovement;
    // The arc covers extent x on either side of its start, and the step is cut so the axis
    // position never passes that end.
    const int32_t extent = m.s_moveExtentX << kFixed;
    if (mask & kDirRight) {
        const int64_t room = int64_t{m.s_climbStartX} + extent - m.s_climbAxisPos;
        if (step > room) step = static_cast<int32_t>(room);
        m.s_climbAxisPos += step;
        if (moveX) o->m_sprite->x += step;
        // Moving right from a start at 100 with extent x 200, an axis position at 150 gives u =
        // 150 - 100 - 100 = -50; the left branch mirrors this, so u runs from -extent/2 to
        // +extent/2 either way.
        u = toPixels(m.s_climbAxisPos) - m.s_moveExtentX / 2 - toPixels(m.s_climbStartX);
        return kDirRight;
    }
    const int64_t room = int64_t{m.s_climbAxisPos} - (int64_t{m.s_climbStartX} - extent);
    if (step > room) step = static_cast<int32_t>(room);
    m.s_climbAxisPos -= step;
    if (moveX) o->m_sprite->x -= step;
    u = toPixels(m.s_climbStartX) - m.s_moveExtentX / 2 - toPixels(m.s_climbAxisPos);
    return kDirLeft;
}

int32_t arcDistance() {
    const MapMovementStatics& m = Game::mapMovement;
    return std::abs(toPixels(m.s_climbAxisPos - m.s_climbStartX));
}

}  // namespace

// ---- the free-box test and the push-out ----

bool CObject::canMoveTo(CObject* o, int32_t a, int32_t c, int32_t w, int32_t h, int32_t flags) {
    if (isNull(o) || isNull(o->m_sprite)) return false;
    const int32_t mask = flags & ~0x10000;
    const int32_t x = toPixels(o->m_sprite->x), y = toPixels(o->m_sprite->y);
    // The box is a, c pixels up and left of the object's position and w by h in size.
    const int32_t left = x - a, top = y - c, bottom = top + h;
    // A box whose bottom row is blocked on the way down may never stand here; one whose bottom row
    // is free may always stand here.
    if (Game::scanRowBlockedTo(left, bottom, w, 0, kDirDown, mask)) return false;
    if (!Game::scanRowBlockedFrom(left, bottom, w, 0, kDirDown, mask)) return true;
    // The left side is tested only when the cell under the bottom-left corner is free; t turns
    // that cell's position back into an offset from the box.
    if (!Game::isBlockedAt(left, bottom, mask)) {
        const int32_t t = Game::cellLeftOf(left + 31, bottom) - x + a;
        if (Game::scanRowBlockedFrom(left, top, h, t - 32, kDirLeft, mask)) return false;
    }
    // Likewise a blocked cell under the bottom-right corner ends the test before the right side is
    // scanned.
    if (Game::isBlockedAt(left + w - 1, bottom, mask)) return true;
    const int32_t offset = Game::cellLeftOf(left + w - 32, bottom) - x - w + a + 63;
    return !Game::scanRowBlockedFrom(left + w, top, h, offset, kDirRight, mask);
}

int32_t CObject::groundProbe(int32_t x, int32_t y, int32_t dir, int32_t w, int32_t a, int32_t h, int32_t c) {
    switch (dir) {
        case kDirRight: {
            // Each case gives the height of the cell just past the box's edge minus the height at
            // the edge's last pixel inside the box; a direction other than these four gives 0.
            const int32_t e = x - a + w;
            return Game::getCellHeight(e + 31, y) - Game::getCellHeight(e - 1, y);
        }
        case kDirLeft: return Game::getCellHeight(x - a - 32, y) - Game::getCellHeight(x - a, y);
        case kDirUp: {
            const int32_t t = y - c;
            return Game::getCellHeight(x, t - 32) - Game::getCellHeight(x, t);
        }
        case kDirDown: {
            const int32_t b = y - c + h;
            return Game::getCellHeight(x, b + 31) - Game::getCellHeight(x, b - 1);
        }
        default: return 0;
    }
}

int32_t CObject::clampMoveToBlocked(CObject* o, int32_t a, int32_t c, int32_t w, int32_t h, int32_t mask,
                                    int32_t layer, int32_t checkAhead) {
    if (isNull(o) || isNull(o->m_sprite)) return mask;
    ASpriteInstance* s = o->m_sprite;
    const int32_t oldX = s->x, oldY = s->y;
    const int32_t left = toPixels(oldX) - a, top = toPixels(oldY) - c;
    // An axis that is not in the mask keeps the world's span as its distance, so it can never be
    // chosen as the shorter push.
    int32_t dx = worldSpan(false), dy = worldSpan(true);
    int32_t newX = oldX, newY = oldY;

    // The sweep starts at the box's edge on the far side of the push and answers the object's x (or y).
    if (mask & kDirHorizontal) {
        const bool right = (mask & kDirRight) != 0;
        const int32_t code = right ? kDirRight : kDirLeft;
        const int32_t lead = right ? left : left + w - 1;
        // With checkAhead set, a blocked row just past the leading side skips the limit search for
        // that axis and marks the mask instead.
        const bool ahead = checkAhead != 0 && (right ? Game::scanRowBlocked(left + w - 1, top, h, 1, 16, layer, false)
                                                     : Game::scanRowBlocked(left, top, h, -1, 8, layer, false));
        if (ahead) {
            mask |= kAhead;
        } else {
            const int32_t reach = Game::findMoveLimit(lead, top, code, layer, a, c, w, h) << kFixed;
            if (reach != oldX) {
                dx = std::abs(reach - oldX);
                newX = reach;
            } else {
                // A limit equal to the current position costs nothing, so this axis wins the
                // choice below unless the other is also 0.
                dx = 0;
            }
        }
    }
    if (mask & kDirVertical) {
        const bool down = (mask & kDirDown) != 0;
        const int32_t code = down ? kDirDown : kDirUp;
        const int32_t lead = down ? top : top + h - 1;
        const bool ahead = checkAhead != 0 && (down ? Game::scanRowBlocked(left, top + h - 1, w, 1, 4, layer, false)
                                                    : Game::scanRowBlocked(left, top, w, -1, 2, layer, false));
        if (ahead) {
            mask |= kAhead;
        } else {
            const int32_t reach = Game::findMoveLimit(left, lead, code, layer, a, c, w, h) << kFixed;
            if (reach != oldY) {
                dy = std::abs(reach - oldY);
                newY = reach;
            } else {
                dy = 0;
            }
        }
    }
    // Only the shorter push is applied and the other axis goes back to its old position: 5 pixels
    // horizontally against 3 vertically moves y only and leaves the horizontal bits set for the
    // caller; ties go to the horizontal branch.
    if (dy >= 0 && (dy < dx || dx < 0)) {
        s->x = oldX;
        s->y = newY;
        mask &= ~kDirVertical;
        // The ahead bit survives only when the chosen push left the box where it was, as when both
        // axes were blocked ahead and both kept the span.
        if (newY != oldY) mask &= ~kAhead;
    } else {
        s->x = newX;
        s->y = oldY;
        mask &= ~kDirHorizontal;
        if (newX != oldX) mask &= ~kAhead;
    }
    return mask;
}

// The two wrappers differ only in the last flag they pass to scanRowBlocked.
bool Game::scanRowBlockedFrom(int32_t x, int32_t y, int32_t length, int32_t offset, int32_t direction, int32_t mask) {
    return scanRowBlocked(x, y, length, offset, direction, mask, false);
}

bool Game::scanRowBlockedTo(int32_t x, int32_t y, int32_t length, int32_t offset, int32_t direction, int32_t mask) {
    return scanRowBlocked(x, y, length, offset, direction, mask, true);
}

// ---- the player's arc, approach and limit moves ----

int32_t Game::movePlayer(CObject* o, int32_t mask, int32_t step, int32_t outMask) {
    if (isNull(o) || isNull(o->m_sprite)) return outMask;
    MapMovementStatics& m = mapMovement;
    if (mask & kDirHorizontal) {
        // While falling, the arc position still advances and y still follows the arc, but x stays
        // where it is.
        const bool falling = (CObject::statics.s_moveDirection & kDirDown) != 0;
        int32_t u = 0;
        outMask |= stepAlongArc(o, mask, step, !falling, u);
        const int32_t d = arcDistance();
        // The first half of the arc reports up and the rest down: with extent x 200, a distance of
        // 50 or 100 reports up and 150 reports down.
        outMask |= falling || d > m.s_moveExtentX / 2 ? kDirDown : kDirUp;
        if (d < m.s_moveExtentX) {
            // y is the start minus the rise, capped so the player never ends below the arc's
            // start; at or past the arc's full length y returns to the start.
            const int32_t y = m.s_arcStartY - arcRise(u);
            o->m_sprite->y = y > m.s_arcStartY ? m.s_arcStartY : y;
        } else {
            o->m_sprite->y = m.s_arcStartY;
        }
    } else if (mask & kDirUp) {
        o->m_sprite->y -= step;
        // A vertical step moves the same axis position as the arc, so the arc must be restarted
        // through initCameraFromObject before it is used again.
        m.s_climbAxisPos -= step;
        outMask |= kDirUp;
    } else if (mask & kDirDown) {
        o->m_sprite->y += step;
        m.s_climbAxisPos += step;
        outMask |= kDirDown;
    }
    return outMask;
}

int32_t Game::clampPlayerMove(CObject* o, int32_t mask, int32_t step, int32_t outMask) {
    if (isNull(o) || isNull(o->m_sprite) || (mask & kDirHorizontal) == 0) return outMask;
    MapMovementStatics& m = mapMovement;
    int32_t u = 0;
    outMask |= stepAlongArc(o, mask, step, true, u);
    const int32_t d = arcDistance();
    // The arc turned over: it goes below the start, reports down for its first half and up after,
    // and y is capped so it never rises above the start.
    outMask |= d > m.s_moveExtentX / 2 ? kDirUp : kDirDown;
    if (d < m.s_moveExtentX) {
        const int32_t y = m.s_arcStartY + arcRise(u);
        o->m_sprite->y = y < m.s_arcStartY ? m.s_arcStartY : y;
    } else {
        o->m_sprite->y = m.s_arcStartY;
    }
    return outMask;
}

int32_t Game::clampPlayerMoveAlt(CObject* o, int32_t mask, int32_t step, int32_t outMask) {
    if (isNull(o) || isNull(o->m_sprite)) return outMask;
    const MapMovementStatics& m = mapMovement;
    const CObject::Statics& s = CObject::statics;
    ASpriteInstance* sprite = o->m_sprite;
    const int32_t x = toPixels(sprite->x), y = toPixels(sprite->y);
    int32_t tx = x, ty = y;
    // The target is 16 pixels beyond the chain target on the side the mask names, moved by the box
    // offsets; an axis not in the mask keeps its place.
    if (mask & kDirRight) tx = s.s_boxOffsetX - s.s_boxWidth + m.s_chainTargetX - 16;
    else if (mask & kDirLeft) tx = s.s_boxOffsetX + m.s_chainTargetX + 16;
    if (mask & kDirDown) ty = s.s_boxOffsetY - s.s_boxHeight + m.s_chainTargetY - 16;
    else if (mask & kDirUp) ty = s.s_boxOffsetY + m.s_chainTargetY + 16;
    const int32_t dx = tx - x, dy = ty - y;
    const int32_t d = std::abs(dx) + std::abs(dy);
    if (d <= 0) return outMask;
    // The step is shared in proportion to each axis's pixel distance: dx 30 and dy 10 give three
    // quarters of the step to x and a quarter to y.
    const auto mx = static_cast<int32_t>(int64_t{dx} * step / d);
    const auto my = static_cast<int32_t>(int64_t{dy} * step / d);
    sprite->x += mx;
    sprite->y += my;
    const int32_t goalX = tx << kFixed, goalY = ty << kFixed;
    const bool passedX = dx >= 0 ? sprite->x >= goalX : sprite->x <= goalX;
    const bool passedY = dy >= 0 ? sprite->y >= goalY : sprite->y <= goalY;
    // The snap to the goal waits until both axes have reached or passed it, so one axis can
    // overshoot for a step.
    if (passedX && passedY) {
        sprite->x = goalX;
        sprite->y = goalY;
    }
    if (mx != 0) outMask |= mx > 0 ? kDirRight : kDirLeft;
    if (my != 0) outMask |= my > 0 ? kDirDown : kDirUp;
    return outMask;
}

void Game::initCameraFromObject(CObject* o) {
    if (isNull(o) || isNull(o->m_sprite)) return;
    MapMovementStatics& m = mapMovement;
    const int32_t x = o->m_sprite->x, y = o->m_sprite->y;
    // Restarts the arc at the object's position, so the next arc move measures its distance from
    // here.
    m.s_climbStartX = m.s_climbAxisPos = x;
    m.s_arcStartY = y;
    // With the object at x 100 and the chain target at 300, extent x is 328, and step speed is
    // (328 << 14) / 500 = 10747, times 1000; the division comes first and drops the remainder.
    m.s_moveExtentX = std::abs(m.s_chainTargetX - toPixels(x)) + 128;
    m.s_moveExtentY = m.s_chainTargetY - toPixels(y) + 192;
    CObject::statics.s_stepSpeed = ((m.s_moveExtentX << kFixed) / 500) * 1000;
}

void Game::setDelayFromValue(int32_t, int32_t v) {
    // Values above 192 are capped, so the speed is at most (192 << 14) / 700 = 4493, times 1000;
    // the first argument is not used.
    const int32_t d = v < 192 ? v : 192;
    CObject::statics.s_stepSpeed = ((d << kFixed) / 700) * 1000;
}

bool Game::canMoveInDirection(CObject* o, int32_t mask) {
    if (isNull(o) || isNull(o->m_sprite)) return false;
    // The run start is kept in fixed point with the player's other anchors; compared in pixels.
    const int32_t startX = toPixels(CObject::statics.s_anchorX), startY = toPixels(CObject::statics.s_anchorY);
    ASpriteInstance* s = o->m_sprite;
    const int32_t x = toPixels(s->x), y = toPixels(s->y);
    // The mask must be exactly one direction; a combined mask gives false.
    switch (mask) {
        case kDirRight:
            // At x 140 with the run start at 100, moving right succeeds because 140 is at least
            // 132, and x is snapped to 101 pixels; below 32 pixels past the start nothing moves.
            if (x < startX + 32) return false;
            s->x = (startX + 1) << kFixed;
            return true;
        case kDirLeft:
            if (x > startX - 32) return false;
            s->x = (startX - 1) << kFixed;
            return true;
        case kDirDown:
            if (y < startY + 32) return false;
            s->y = (startY + 1) << kFixed;
            return true;
        case kDirUp:
            if (y > startY - 32) return false;
            s->y = (startY - 1) << kFixed;
            return true;
        default: return false;
    }
}

bool Game::computeBorderDistance(CObject* o, int32_t mask, int32_t reach, int32_t rx, int32_t ry, int32_t rw,
                                 int32_t rh) {
    if (isNull(o) || isNull(o->m_sprite)) return false;
    const CObject::Statics& s = CObject::statics;
    const int32_t x = toPixels(o->m_sprite->x), y = toPixels(o->m_sprite->y);
    int32_t probeX, probeY;
    // The probe point lies reach pixels beyond the middle of the box's side in the given
    // direction; a combined or empty mask gives false.
    switch (mask) {
        case kDirLeft:
            probeX = x - s.s_boxOffsetX - reach;
            probeY = y - s.s_boxOffsetY + s.s_boxHeight / 2;
            break;
        case kDirRight:
            probeX = x + s.s_boxWidth - s.s_boxOffsetX + reach;
            probeY = y - s.s_boxOffsetY + s.s_boxHeight / 2;
            break;
        case kDirUp:
            probeX = x - s.s_boxOffsetX + s.s_boxWidth / 2;
            probeY = y - s.s_boxOffsetY - reach;
            break;
        case kDirDown:
            probeX = x - s.s_boxOffsetX + s.s_boxWidth / 2;
            probeY = y - s.s_boxOffsetY + s.s_boxHeight + reach;
            break;
        default: return false;
    }
    // The rectangle includes its left and top edges but not its right and bottom ones.
    return rx <= probeX && probeX < rx + rw && ry <= probeY && probeY < ry + rh;
}
