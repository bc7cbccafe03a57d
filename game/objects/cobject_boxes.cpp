// An object's box against the collision cells, placement beside the player, the attached parts
// that follow an object, the range records and the routes of waypoints.
#include "framework/core/directions.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/game.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/cell_masks.h"
#include "game/support/frame_state.h"
#include "game/support/object_checks.h"
#include "game/world/level_data_statics.h"
#include "runtime/core/jarith.h"

namespace {

void hide(CObject* part) {
    if (!placed(part)) return;
    part->m_sprite->x = CObject::kHiddenPosition;
    part->m_sprite->y = CObject::kHiddenPosition;
}

// The cells around o's standing box (template entries 33 and 34, bottom on its position): the
// top of the cell holding its top, the bottom of the cell holding its position, the left edge of
// the cell holding its left edge and the right edge of the cell holding its right edge.
struct CellSpan {
    int32_t left, top, right, bottom;
};

// Width and height come from template entries 33 and 34 of the object's kind; the box is centred
// on x with its bottom on y. For x=100, y=200, w=20, h=30 the box spans left 90, top 170 and last
// column 109, and adding kCell turns the origins of the right and bottom cells into their far
// edges.
CellSpan standingCells(CObject* o) {
    const int32_t kind = o->param(CObject::PARAM_KIND);
    const int32_t w = Game::getPackedShort(kind, 33), h = Game::getPackedShort(kind, 34);
    const int32_t x = pixelX(o), y = pixelY(o);
    const int32_t left = x - w / 2, top = y - h;
    // The right cell comes from left + w - 1, the last column inside the box, so a box ending
    // exactly on a cell boundary does not take in the next cell; the bottom uses the cell holding
    // the position itself.
    return {Game::cellLeftOf(left, top), Game::cellTopOf(left, top),
            Game::cellLeftOf(left + w - 1, top) + kCell, Game::cellTopOf(x, y) + kCell};
}

// The player's box placed at pixel (x, y) overlaps the span, edges touching included.
bool playerBoxMeets(int32_t x, int32_t y, const CellSpan& cells) {
    const CObject::Statics& s = CObject::statics;
    // The player's top-left corner comes from the shared box offsets; the inclusive comparisons
    // make edges that only touch count as a meeting.
    const int32_t left = x - s.s_boxOffsetX, top = y - s.s_boxOffsetY;
    if (top + s.s_boxHeight < cells.top || top > cells.bottom) return false;
    return left + s.s_boxWidth >= cells.left && left <= cells.right;
}

// 1 when the boss stands on a platform part of side 0, else 0; `fallback` on no part.
int32_t recordUnlocked(CObject* o, int32_t fallback) {
    const int32_t record = o->param(BossField::kCurrentPart);
    // A negative record means no part and gives the caller's fallback, but a record whose template
    // is null gives 0, not the fallback.
    if (record < 0) return fallback;
    CObject* t = objectAtOrRaise(Game::objects.s_templates, record);
    if (isNull(t)) return 0;
    return t->param(PlatformPartField::kSide) == 0 ? 1 : 0;
}

// Each entry of the range-entries table is a short record; entry 0 is read as an x position and
// entry 2 as the index of the base record.
ShortArray* rangeRecord(int32_t i) { return static_cast<ShortArray*>(JArray::getRef(Game::tables.s_rangeEntries, i)); }

}  // namespace

// ---- boxes and tile tests ----

CObject::Box CObject::box() {
    const int32_t kind = param(PARAM_KIND);
    // With no sprite the box is built around pixel (0, 0) rather than failing.
    const int32_t x = isNull(m_sprite) ? 0 : pixelX(this), y = isNull(m_sprite) ? 0 : pixelY(this);
    Box b{};
    // A nonzero move mode uses the standing box (entries 33/34, bottom on y); otherwise entries
    // 31/32 are centred vertically on y plus signed entry 30. For y=200, entry 30 = -10 and height
    // 40 the top is 200 - 10 - 20 = 170.
    if (param(ActorField::kMoveMode) != 0) {
        b.width = Game::getPackedShort(kind, 33);
        b.height = Game::getPackedShort(kind, 34);
        b.top = y - b.height;
        b.mask = kStandingBlockMask;
    } else {
        b.width = Game::getPackedShort(kind, 31);
        b.height = Game::getPackedShort(kind, 32);
        b.top = y + Game::getPackedSigned(kind, 30) - b.height / 2;
        b.mask = kBlockingMask;
    }
    b.left = x - b.width / 2;
    return b;
}

bool CObject::probeTiles() {
    if (isNull(m_sprite)) return false;
    const int32_t x = pixelX(this), y = pixelY(this);
    // Samples a 3x3 grid of points 32 pixels apart centred on the position and stops at the first
    // one whose cell carries the footprint bit.
    for (int32_t dx = -32; dx <= 32; dx += 32)
        for (int32_t dy = -32; dy <= 32; dy += 32)
            if (Game::isBlockedAt(x + dx, y + dy, kFootprintBit)) return true;
    return false;
}

bool CObject::hitTestRect(int32_t exclude) {
    const Box b = box();
    // Bits in exclude are dropped from the box's mask; snapToTileEdge passes kFootprintBit so
    // cells holding only that bit do not block.
    return Game::isRectBlocked(b.left, b.top, b.width, b.height, b.mask & ~exclude);
}

bool CObject::hitTestRectB(CObject* player) {
    if (!placed(player)) return false;
    const Box b = box();
    // Expands this object's box to whole cells, taking the bottom from its last pixel row, then
    // checks the player's box against that span.
    const CellSpan cells{Game::cellLeftOf(b.left, b.top), Game::cellTopOf(b.left, b.top),
                         Game::cellLeftOf(b.left + b.width - 1, b.top) + kCell,
                         Game::cellTopOf(b.left, b.top + b.height - 1) + kCell};
    return playerBoxMeets(pixelX(player), pixelY(player), cells);
}

bool CObject::playerBoxTouchesCells(CObject* o) {
    if (!placed(o) || isNull(m_sprite)) return false;
    // The player position comes from this object and the cells from o's standing box, so this
    // needs its own sprite as well as a placed o.
    return playerBoxMeets(pixelX(this), pixelY(this), standingCells(o));
}

bool CObject::scriptRangeTest(int32_t x0, int32_t x1, int32_t y, CObject* o) {
    // An empty or reversed range never matches; y must fall in the half-open span from the cells'
    // top to their bottom.
    if (x0 >= x1 || !placed(o)) return false;
    const CellSpan cells = standingCells(o);
    if (y < cells.top || y >= cells.bottom) return false;
    // Samples x0, then x0 + kCell - 1, then every kCell further while below x1, each tested
    // against the half-open span from left to right; the 64-bit counter keeps the additions from
    // overflowing near the top of the int32 range.
    for (int64_t x = x0; x < x1; x = x == x0 ? x + kCell - 1 : x + kCell)
        if (x >= cells.left && x < cells.right) return true;
    return false;
}

bool CObject::isPlatformOnScreen() {
    // Only an emitter whose shown flag is exactly 1 and that has a sprite can count as on screen.
    if (m_type != ObjectType::kEmitter || param(EmitterField::kShown) != 1 || isNull(m_sprite)) return false;
    const int32_t hw = param(EmitterField::kHalfWidth), hh = param(EmitterField::kHalfHeight);
    const int32_t left = pixelX(this) - hw, top = pixelY(this) - hh;
    // The camera is held in fixed point and is shifted down to pixels; the overlap test with the
    // screen rectangle is inclusive on every side.
    const int32_t viewX = Game::mathStatics.s_cameraX >> kFixed, viewY = Game::mathStatics.s_cameraY >> kFixed;
    return left <= viewX + Game::kScreenWidth && left + 2 * hw >= viewX && top <= viewY + Game::kScreenHeight &&
           top + 2 * hh >= viewY;
}

bool CObject::isBelowThreshold() {
    const int32_t value = param(ActorField::kHealth), state = param(PARAM_STATE);
    // No health, or any of states 5, 6, 11 and 14, rules the check out before the threshold is
    // looked at.
    if (value <= 0 || state == 5 || state == 6 || state == 11 || state == 14) return false;
    const int32_t rule = param(ActorField::kGrabsLeft), full = param(ActorField::kLowHealth);
    // Rule 1 compares against half of kLowHealth and rules above 1 against all of it; zero or
    // negative rules never count. With a full value of 40 and rule 1, 19 is below and 20 is not.
    const bool below = rule == 1 ? value < full / 2 : rule > 1 && value < full;
    if (!below) return false;
    const int32_t aux = Game::getPackedSigned(param(PARAM_KIND), 12);
    // When signed entry 12 of the kind names a prompt header whose short 11 is 2, the answer also
    // needs the player to have room to place this object beside it; the test-only call moves
    // nothing.
    if (aux >= 0 && JArray::getShort(static_cast<JArray*>(JArray::getRef(Game::levelData.s_promptHeaders, aux)), 11) == 2) {
        CObject* player = Game::objects.s_player;
        return !isNull(player) && player->placeOtherBeside(this, true);
    }
    return true;
}

// ---- placement ----

bool CObject::placeOtherBeside(CObject* other, bool testOnly) {
    if (!placed(other) || isNull(m_sprite)) return false;
    const int32_t x = pixelX(this), y = pixelY(this);
    const Box ob = other->box();
    // Each slot is the other's box grown by 32 on both axes. For a standing other, top = y - 32 -
    // height puts the slot's bottom exactly on this object's y.
    const int32_t w = ob.width + 32, h = ob.height + 32;
    const int32_t top = other->param(ActorField::kMoveMode) != 0
                            ? y - 32 - ob.height
                            : y + Game::getPackedSigned(other->param(PARAM_KIND), 30) - h / 2;
    const int32_t px = x - statics.s_boxOffsetX;
    // The left slot ends at the player box's left edge and the right slot starts at its right
    // edge; the left one is preferred unless the override below marks it blocked.
    const int32_t leftSlot = px - w, rightSlot = px + statics.s_boxWidth;
    bool leftBlocked = Game::isRectBlocked(leftSlot, top, w, h, kSlotMask);
    const bool rightBlocked = Game::isRectBlocked(rightSlot, top, w, h, kSlotMask);
    // Pushing right with room on the right: the other goes there.
    if (statics.s_inputDirection == kDirRight && !rightBlocked) leftBlocked = true;
    // In test mode the answer is true when at least one slot is free, and nothing is changed.
    if (testOnly) return !(leftBlocked && rightBlocked);

    Game::markObjectFootprint(other, 1);
    // Resets the step index, anchors this sprite's current position, points both direction fields
    // at the chosen side and turns the other to face back. The other is centred in the slot: a box
    // width of 20 gives w = 52, so the left slot starts at px - 52 and the centre lands at px -
    // 26.
    auto turn = [&](int32_t facing, int32_t otherFacing, int32_t slotX) {
        statics.s_stepIndex = 0;
        statics.s_anchorX = m_sprite->x;
        statics.s_anchorY = m_sprite->y;
        statics.s_inputDirection = statics.s_moveDirection = facing;
        other->setParam(PARAM_FACING, otherFacing);
        other->m_sprite->x = (slotX + w / 2) << kFixed;
        // Takes this sprite's y with the fractional bits cleared, so the other stands on a whole
        // pixel at the same height.
        other->m_sprite->y = m_sprite->y & ~kFraction;
    };
    if (!leftBlocked)
        turn(kDirLeft, kDirRight, leftSlot);
    else if (!rightBlocked)
        turn(kDirRight, kDirLeft, rightSlot);
    // Both blocked: nothing moves, yet the footprint stays cleared and the answer is true.
    return true;
}

bool CObject::snapToTileEdge(int32_t direction, int32_t maxStep, CObject* other) {
    if (!placed(other) || isNull(m_sprite)) return false;
    const int32_t kw = Game::getPackedShort(param(PARAM_KIND), 33);
    // half is kw rounded down to an even number and halved, so widths 21 and 20 both give 10.
    const int32_t half = (kw & ~1) / 2;
    const bool right = (direction & kDirRight) != 0;
    const int32_t edge = pixelX(other) - statics.s_boxOffsetX;
    int32_t target;
    if (right) {
        const int32_t r = edge + statics.s_boxWidth;
        // r is one past the other's right edge; (r - 1) / kCell + 1 cells is the first cell
        // boundary at or after r, and adding half puts this object's left side on it.
        target = half + kCell * ((r - 1) / kCell + 1);
    } else {
        // To the left, the other's edge is rounded down to a cell boundary and the target is set
        // back by kw minus half, so this object's right side ends near that boundary.
        target = half + edge / kCell * kCell - kw;
    }
    const int32_t x = m_sprite->x;
    // The move is capped at maxStep fixed-point units; the full target is only used for the
    // blocking test.
    const int32_t step = Game::min(Game::abs((target << kFixed) - x), maxStep);
    m_sprite->x = target << kFixed;
    // The sprite is moved to the target only for the box test and restored before any real move,
    // so a blocked target leaves the object where it was.
    const bool blocked = hitTestRect(kFootprintBit);
    m_sprite->x = x;
    if (blocked) return false;
    const int32_t speed = param(ActorField::kVelocityX);
    if (right) {
        m_sprite->x = x + step;
        // The horizontal velocity is flipped when needed so its sign matches the side just moved
        // to: positive for right, negative for left.
        if (speed < 0) setParam(ActorField::kVelocityX, -speed);
    } else {
        m_sprite->x = x - step;
        if (speed >= 1) setParam(ActorField::kVelocityX, -speed);
    }
    return true;
}

bool CObject::moveTowardsRangeBase(bool fromOwn, int32_t duration) {
    CObject* part = objectAtOrRaise(Game::objects.s_type15Objects, param(PlatformPartField::kSlab));
    if (!placed(part)) return false;
    const int32_t own = param(PlatformPartField::kOwnPoint);
    // Entry 2 of the own record names the base record, and entry 0 of each record is the x
    // endpoint; fromOwn travels from the own x to the base x.
    const int32_t base = JArray::getShort(rangeRecord(own), 2);
    const int32_t ownX = JArray::getShort(rangeRecord(own), 0);
    const int32_t baseX = JArray::getShort(rangeRecord(base), 0);
    const int32_t target = fromOwn ? baseX : ownX, origin = fromOwn ? ownX : baseX;
    // The per-frame step in fixed point is the distance scaled by frame time over duration,
    // negated when the motion runs toward smaller x.
    int32_t step = mrc::jdiv((param(PlatformPartField::kDistance) * frameTime()) << kFixed, duration);
    if (origin > target) step = -step;
    const int32_t x = part->m_sprite->x;
    // A positive product means the pixel position is on the same side of the target before and
    // after the step, so it only advances. Target 100, pixel 90, stepping to 95 gives 5 × 10 > 0;
    // reaching or overshooting snaps to the target and returns true.
    if ((target - ((x + step) >> kFixed)) * (target - (x >> kFixed)) > 0) {
        part->m_sprite->x = x + step;
        return false;
    }
    part->m_sprite->x = target << kFixed;
    return true;
}

// ---- attached parts ----

void CObject::placeLinkedFrame(int32_t frame, int32_t x, int32_t y, int32_t v) {
    CObject* part = objectAtOrRaise(Game::objects.s_attachedObjects, param(BossField::kFinishPart));
    // x and y are written straight into the sprite, in the sprite's own units; an unplaced finish
    // part makes the call do nothing.
    if (!placed(part)) return;
    part->m_sprite->x = x;
    part->m_sprite->y = y;
    part->setParam(PartField::kDrawLayer, v);
    ASpriteInstance::showFrame(part->m_sprite, frame);
}

void CObject::resetLinkedTarget() {
    hide(objectAtOrRaise(Game::objects.s_attachedObjects, param(BossField::kBodyPart)));
}

// The boss's finish part or a platform part's handle: the same field of both.
void CObject::resetLinkedPosition() {
    static_assert(BossField::kFinishPart == PlatformPartField::kHandle);
    CObject* part = objectAtOrRaise(Game::objects.s_attachedObjects, param(BossField::kFinishPart));
    const int32_t mode = statics.s_interactionMode;
    // Outside interaction modes 4, 5 and 7, or with no sprite of its own, the linked part is
    // hidden instead of following.
    if (!(mode == 4 || mode == 5 || mode == 7) || isNull(m_sprite)) {
        hide(part);
        return;
    }
    if (!placed(part)) return;
    part->m_sprite->x = m_sprite->x;
    part->m_sprite->y = m_sprite->y;
    ASprite* sprite = m_sprite->sprite;
    // The part shows the frame of the next animation index at the current animation frame; with no
    // sprite asset it falls back to frame 0.
    const int32_t frame = isNull(sprite) ? 0 : sprite->getAnimFrameId(m_sprite->anim + 1, m_sprite->aframe);
    ASpriteInstance::showFrame(part->m_sprite, frame);
}

void CObject::setParam18(int32_t fallback, int32_t value) {
    setParam(BossField::kFacing, getFlagOrDefault(fallback, value));
}

int32_t CObject::getFlagOrDefault(int32_t fallback, int32_t value) {
    // A value of 0 or more is used as is; only a negative value falls through to the platform-part
    // lookup with its fallback.
    return value >= 0 ? value : recordUnlocked(this, fallback);
}

int32_t CObject::checkUnlocked(int32_t fallback) { return recordUnlocked(this, fallback); }

// ---- range records ----

int32_t CObject::getBaseType() { return JArray::getShort(rangeRecord(param(PlatformPartField::kOwnPoint)), 2); }

int32_t CObject::getBaseDistance() {
    const int32_t own = JArray::getShort(rangeRecord(param(PlatformPartField::kOwnPoint)), 0);
    // The absolute x gap between the own and base records, the same endpoints moveTowardsRangeBase
    // moves between.
    return Game::abs(own - JArray::getShort(rangeRecord(getBaseType()), 0));
}

// ---- routes ----

namespace {

// Lengths are read as unsigned bytes, so one route holds at most 255 points.
int32_t routeLength(int32_t route) { return JArray::getByte(Game::objects.s_routeLength, route) & 0xFF; }

// The pixel centre of the point `ahead` of the current one (the last when that runs past the end);
// kNoPathPoint for an empty route, whose table holds no point of its own.
int32_t routePoint(int32_t route, int32_t ahead, ByteArray* axis) {
    auto& g = Game::grids;
    const int32_t length = routeLength(route);
    if (length <= 0) return Game::kNoPathPoint;
    // The point index is the stored current index plus ahead, clamped to the last point; each
    // route owns kRoutePoints bytes in the axis tables.
    int32_t point = (JArray::getByte(g.s_routePoint, route) & 0xFF) + ahead;
    if (point >= length) point = length - 1;
    const int32_t cell = JArray::getByte(axis, route * Game::kRoutePoints + point) & 0xFF;
    // Converts the cell to its centre pixel, e.g. cell 3 gives 3 * kCell + kCell / 2.
    return cell * kCell + kCell / 2;
}

}  // namespace

int32_t Game::getPathPointX(int32_t route) { return routePoint(route, 0, grids.s_routeX); }
int32_t Game::getPathPointY(int32_t route) { return routePoint(route, 0, grids.s_routeY); }

bool Game::advancePathPoint(int32_t route) {
    const int32_t next = (JArray::getByte(grids.s_routePoint, route) & 0xFF) + 1;
    // On reaching the length the index wraps to 0 and true is returned; a zero-length route also
    // wraps on each call.
    const bool wraps = next >= (JArray::getByte(objects.s_routeLength, route) & 0xFF);
    JArray::setByte(grids.s_routePoint, route, wraps ? 0 : next);
    return wraps;
}

int32_t Game::directionToPathPoint(int32_t x, int32_t y, int32_t route, int32_t ahead) {
    if (routeLength(route) <= 0) return 0;
    const int32_t dx = routePoint(route, ahead, grids.s_routeX) - x;
    const int32_t dy = routePoint(route, ahead, grids.s_routeY) - y;
    // Vertical and horizontal bits are combined; a zero difference on an axis adds no bit, so
    // standing on the point gives 0.
    int32_t direction = dy < 0 ? kDirUp : dy > 0 ? kDirDown : 0;
    if (dx < 0) direction |= kDirLeft;
    if (dx > 0) direction |= kDirRight;
    return direction;
}
