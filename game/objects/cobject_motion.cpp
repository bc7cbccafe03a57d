// Direction codes from keys and between objects, the player's ballistic arcs and falls, the two
// blink pulses, and the per-state animation offsets of the player.
#include "framework/core/directions.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/motion_table_statics.h"
#include "game/support/frame_state.h"
#include "runtime/core/jarith.h"

using mrc::jdiv;

namespace {

// Entry i of the short record `index` of a table of short[]; 0 outside.
int32_t shortOf(ObjectArray* table, int32_t index, int32_t i) {
    auto* record = mrc::elementOrNull<ShortArray>(table, index);
    // Entries outside the record's length read as 0.
    return i >= 0 && i < lengthOf(record) ? JArray::getShort(record, i) : 0;
}

int32_t itemOffset(int32_t axis) {
    // Axis 0 is the current item's x offset and axis 1 its y offset.
    return shortOf(Game::motionTables.s_itemOffsets, Game::objects.s_currentItem, axis);
}

// A fall from rest covering the arc height in (span - frame time) ms.
void startFallOver(int32_t span) {
    CObject::Statics& s = CObject::statics;
    // With t in milliseconds the acceleration is 2h/t² per second squared, in fixed point. For
    // h=30, span 600 and a 50 ms frame, t=550 and 60,000,000/550/550 = 198.
    const int32_t t = span - frameTime();
    s.s_velocityY = 0;
    s.s_accelY = jdiv(jdiv(s.s_arcHeight * 2000000, t), t) << kFixed;
}

int32_t integrateAxis(int32_t v, int32_t a, int32_t t) {
    // The acceleration is divided down to a per-millisecond amount and multiplied by the frame's
    // milliseconds.
    int32_t next = v + (a / 1000) * t;
    // Motion stops at the turning point instead of reversing.
    if ((v > 0 && next < 0) || (v < 0 && next >= 1)) next = 0;
    return next;
}

}  // namespace

// Combined diagonal codes and 0 come back unchanged.
int32_t CObject::oppositeDirectionOrSame(int32_t d) {
    switch (d) {
        case kDirUp: return kDirDown;
        case kDirDown: return kDirUp;
        case kDirLeft: return kDirRight;
        case kDirRight: return kDirLeft;
        default: return d;
    }
}

int32_t CObject::directionIndex(int32_t d) {
    switch (d) {
        case kDirLeft: return 2;
        case kDirRight: return 3;
        case kDirDown: return 1;
        default: return 0;
    }
}

int32_t CObject::facingOffsetX(int32_t d) {
    // Facing right gives the box's x offset; any other direction gives that offset minus the box
    // width.
    return (d & kDirRight) != 0 ? statics.s_boxOffsetX : statics.s_boxOffsetX - statics.s_boxWidth;
}

int32_t CObject::negatedItemOffsetX(int32_t v) { return -(itemOffset(0) + v) << kFixed; }
int32_t CObject::negatedItemOffsetY(int32_t v) { return -(itemOffset(1) + v) << kFixed; }

int32_t Game::remapKeys(int32_t keys) {
    const int32_t mode = stateStatics.s_playMode;
    // Side view keeps only left or right, with left winning when both are held; play modes other
    // than the two views give 0.
    if (mode == PlayMode::kSideView) return (keys & kDirLeft) ? kDirLeft : (keys & kDirRight) ? kDirRight : 0;
    if (mode != PlayMode::kTopView) return 0;
    // These four key bits are checked first, in this order, and return the same combined codes as
    // the matching up/down plus left/right pairs below.
    if (keys & 0x200) return 4370;
    if (keys & 0x80) return 1290;
    if (keys & 0x2000) return 17420;
    if (keys & 0x8000) return 20500;
    const bool up = (keys & kDirUp) != 0, down = (keys & kDirDown) != 0;
    if (!up && !down) return (keys & kDirLeft) ? kDirLeft : (keys & kDirRight) ? kDirRight : 0;
    if (keys & kDirLeft) return up ? 1290 : 17420;
    if (keys & kDirRight) return up ? 4370 : 20500;
    return up ? kDirUp : kDirDown;
}

int32_t CObject::directionToObject(CObject* other) {
    if (isNull(m_sprite) || isNull(other) || isNull(other->m_sprite)) return kDirDown;
    // The origin is this sprite shifted by the current item's offsets.
    const int32_t ox = m_sprite->x + (itemOffset(0) << kFixed);
    const int32_t oy = m_sprite->y + (itemOffset(1) << kFixed);
    int32_t tx = other->m_sprite->x, ty = other->m_sprite->y;
    // Actors are aimed at the centre of their box record (record 1 in side view, 0 otherwise) and
    // hit areas 16 pixels per column and row in.
    if (other->m_type == ObjectType::kActor) {
        auto* records = static_cast<ObjectArray*>(JArray::getRef(Game::motionTables.s_kindBoxes, other->param(PARAM_KIND)));
        const int32_t record = Game::stateStatics.s_playMode == PlayMode::kSideView ? 1 : 0;
        tx += (shortOf(records, record, 0) + shortOf(records, record, 2) / 2) << kFixed;
        ty += (shortOf(records, record, 1) + shortOf(records, record, 3) / 2) << kFixed;
    } else if (other->m_type == ObjectType::kHitArea) {
        tx += (other->param(CellBlockField::kColumns) * 16) << kFixed;
        ty += (other->param(CellBlockField::kRows) * 16) << kFixed;
    }
    const int32_t dx = tx - ox, dy = ty - oy;
    // The diagonals split the plane into four quarters, with ties going down or right: dx=5, dy=5
    // gives down and dx=5, dy=-5 gives right.
    if (dy >= dx) return dy >= -dx ? kDirDown : kDirLeft;
    return dy >= -dx ? kDirRight : kDirUp;
}

int32_t CObject::getAnimForDirection(ObjectType type, CObject* o) {
    if (type == ObjectType::kPlayer) return 1;
    if (type != ObjectType::kActor) return 0;
    // Each actor kind owns a block of four animations chosen by signed entry 28, clamped at 0;
    // facing down, left, right or otherwise picks 3, 4, 5 or 2 within it. With n=2 and facing left
    // the result is 12.
    int32_t n = isNull(o) ? 0 : Game::getPackedSigned(o->param(PARAM_KIND), 28);
    if (n < 0) n = 0;
    const int32_t facing = isNull(o) ? 0 : o->param(PARAM_FACING);
    if (facing & kDirDown) return 4 * n + 3;
    if (facing & kDirLeft) return 4 * n + 4;
    if (facing & kDirRight) return 4 * n + 5;
    return 4 * n + 2;
}

void CObject::startArc() {
    Statics& s = statics;
    const int32_t h = s.s_arcHeight, w = s.s_arcDistance;
    // The rise lasts 300 ms: for h=30 the start speed is -200 pixels per second, and the
    // acceleration brings it to zero after 300 ms.
    s.s_velocityY = (h * -2000 / 300) << kFixed;
    s.s_accelY = (-s.s_velocityY / 300) * 1000;
    if (w <= 0) return;
    // Half the airborne limit below, 100 pixels per second, with the horizontal acceleration
    // derived from the arc distance; both are negated when heading left.
    s.s_velocityX = 1638400;
    s.s_accelX = (w * 2000000 / 900 / 900 - 222) << kFixed;
    if (s.s_inputDirection & kDirLeft) {
        s.s_velocityX = -s.s_velocityX;
        s.s_accelX = -s.s_accelX;
    }
}

void CObject::startFall() { startFallOver(600); }
void CObject::startShortFall() { startFallOver(300); }

void CObject::integrateVelocity() {
    Statics& s = statics;
    const int32_t t = frameTime();
    s.s_velocityX = integrateAxis(s.s_velocityX, s.s_accelX, t);
    s.s_velocityY = integrateAxis(s.s_velocityY, s.s_accelY, t);
    // Only while airborne are speeds capped; upward speed has no cap.
    if (s.s_playerState == PlayerState::kAirborne) {
        constexpr int32_t kLimit = 3276800;  // 200 px/s
        if (s.s_velocityY > kLimit) s.s_velocityY = kLimit;
        if (s.s_velocityX > kLimit) s.s_velocityX = kLimit;
        if (s.s_velocityX < -kLimit) s.s_velocityX = -kLimit;
    }
}

void CObject::updatePulse(int32_t t) {
    const int32_t p = t % 500;
    // k runs 0 to 29 over each half of a 500 ms cycle. In the first half A falls from 70 and B
    // from 40; in the second A rises from 40 and B from 10. For t=1300, p=300 and k=18 give A 58
    // and B 28.
    const int32_t k = p * 30 / 500;
    if (p < 250) {
        statics.s_pulseA = 70 - k;
        statics.s_pulseB = 40 - k;
    } else {
        statics.s_pulseA = 40 + k;
        statics.s_pulseB = 10 + k;
    }
}

int32_t CObject::stateAnimOffset9(int32_t base, int32_t p) {
    switch (p) {
        case 2: return base + 4;
        case 4: return base + 8;
        case 5: return base + 12;
        case 6: return base + 16;
        default: return base;
    }
}

int32_t Game::itemAnimOffset(int32_t base, int32_t item, int32_t p) {
    switch (item) {
        case 0:
        // Phases 0 and 1 add an offset for every listed item; other phases leave the base
        // unchanged for items 0 and 2 and shift it back by an amount that differs for each of the
        // other items.
        case 2: return p == 0 ? base + 118 : p == 1 ? base + 122 : base;
        case 1: return p == 0 ? base + 110 : p == 1 ? base + 114 : base - 264;
        case 3: return p == 0 ? base + 110 : p == 1 ? base + 114 : base - 146;
        case 4: return p == 0 ? base + 118 : p == 1 ? base + 122 : base - 402;
        default: return base;
    }
}

int32_t Game::itemAnimOffsetB(int32_t base, int32_t item, int32_t p) {
    switch (item) {
        case 0:
        case 2: return base + 110;
        case 3: return p == 0 ? base + 110 : p == 1 ? base + 114 : base - 146;
        case 4: return base + 126;
        default: return base;
    }
}

int32_t CObject::stateAnimOffset21(int32_t base, int32_t p) {
    static constexpr int32_t kOffsets[] = {4, 89, 93, 141, 145, 149, 153, 157};
    // Phases outside 0 to 7 leave the base unchanged.
    return p >= 0 && p < 8 ? base + kOffsets[p] : base;
}

int32_t CObject::stateAnimOffset25(int32_t base, int32_t p) {
    switch (p) {
        case 1:
        case 6: return base + 4;
        case 2:
        case 7: return base + 8;
        case 3:
        case 8:
        case 9: return base + 12;
        case 4: return base + 16;
        default: return base;
    }
}
