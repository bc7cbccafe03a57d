// Movement toward targets: unit vectors to a point, steps along them, orbits, aiming set-ups,
// the collision responses that undo or reroute a blocked move, and the approach of actors.
// Products wrap as Java ints; the unit vectors divide 64-bit dividends.
#include "framework/core/directions.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/cell_masks.h"
#include "game/support/frame_state.h"
#include "game/world/level_data_statics.h"
#include "runtime/core/jarith.h"

using mrc::jdiv;
using mrc::jmul;

namespace {

// Above this, d2 is divided by 1024 and the root is shifted up by 5, since 32 is the root of 1024.
// Example: dx 300, dy 400 gives d2 250000, which is passed on as 244.
constexpr int32_t kPlainRootLimit = 32000;      // squared distances up to this take the root directly
// 32768000 >> 10 is 32000, so a scaled d2 always stays under the plain limit.
constexpr int32_t kScaledRootLimit = 32768000;  // from here on there is no vector at all
constexpr int32_t kFullCircle = 360 << kFixed;

// v * frame time / 1000, the product wrapping as a Java int.
int32_t perFrame(int32_t v) { return jmul(v, frameTime()) / 1000; }

// Looks up the row of s_actionTable for this object's kind, then the record in that row at the
// object's kAction param.
JArray* actionRecord(CObject* o) {
    auto* records = static_cast<ObjectArray*>(JArray::getRef(Game::levelData.s_actionTable, o->param(CObject::PARAM_KIND)));
    return static_cast<JArray*>(JArray::getRef(records, o->param(ActorField::kAction)));
}

// A missing record reads 0 for every field.
int32_t recordShort(JArray* record, int32_t i) { return isNull(record) ? 0 : JArray::getShort(record, i); }

int32_t kindEntry(CObject* o, int32_t i) { return Game::getPackedShort(o->param(CObject::PARAM_KIND), i); }

int32_t absolute(int32_t v) { return v < 0 ? -v : v; }

// Blocked by cells or standing on the player's box: the test the collision responses undo.
bool isObstructed(CObject* o) { return o->hitTestRect(0) || o->hitTestRectB(Game::objects.s_player); }

}  // namespace

void CObject::moveTowards(int32_t x, int32_t y, int32_t i, int32_t j, int32_t flags) {
    if (isNull(m_sprite)) return;
    // Differences are shifted down to whole units before squaring, so the square wraps only for
    // larger gaps.
    int32_t dx = (x - m_sprite->x) >> kFixed, dy = (y - m_sprite->y) >> kFixed;
    // Bit 1 of flags reverses the vector, pointing it away from the point.
    if (flags & 1) {
        dx = -dx;
        dy = -dy;
    }
    int32_t d2 = jmul(dx, dx) + jmul(dy, dy);
    int32_t shift = 0;
    if (d2 > kPlainRootLimit) {
        if (d2 < kScaledRootLimit) {
            d2 >>= 10;
            shift = 5;
        } else {
            dx = dy = 0;
            d2 = 1;
        }
    }
    // The root of 0 is 0: a point on the object has no direction (nor has a squared distance
    // that wrapped negative).
    const int32_t r = d2 > 0 ? Game::sqrtFixed(d2, true) << shift : 0;
    if (r <= 0) {
        setParam(i, 0);
        setParam(j, 0);
        return;
    }
    // The shift is done on 64 bits so that dx << 28 cannot overflow before the divide by r.
    setParam(i, static_cast<int32_t>((static_cast<int64_t>(dx) << 28) / r));
    setParam(j, static_cast<int32_t>((static_cast<int64_t>(dy) << 28) / r));
}

void CObject::moveToPoint(int32_t x, int32_t y, int32_t flags) {
    // Mode 0 writes a free vector to the point. Every other mode hands the same velocity params to
    // Game::setDirectionTowardsX.
    if (param(ActorField::kMoveMode) == 0) moveTowards(x, y, ActorField::kVelocityX, ActorField::kVelocityY, flags);
    else Game::setDirectionTowardsX(this, x, ActorField::kVelocityX, ActorField::kVelocityY, flags);
}

void CObject::stepAlongVelocity(int32_t speed) {
    if (isNull(m_sprite)) return;
    // Moves by velocity × frame time × speed / 1000, with each product wrapping as a Java int.
    // Mode 2 moves along x only.
    m_sprite->x += jmul(jmul(param(ActorField::kVelocityX), frameTime()), speed) / 1000;
    if (param(ActorField::kMoveMode) != 2)
        m_sprite->y += jmul(jmul(param(ActorField::kVelocityY), frameTime()), speed) / 1000;
}

void CObject::clearTargetAndStep(int32_t speed) {
    // Both targets are set to -1 before stepping, so the next orbitTarget call sees any point as a
    // new target.
    setParam(PARAM_TARGET_X, -1);
    setParam(PARAM_TARGET_Y, -1);
    stepAlongVelocity(speed);
}

void CObject::setTargetInfo(int32_t x, int32_t y, int32_t d2) {
    setParam(PARAM_TARGET_X, x);
    setParam(PARAM_TARGET_Y, y);
    // The orbit angle is measured from the target to the sprite.
    if (!isNull(m_sprite))
        setParam(ActorField::kOrbitAngle,
                 Game::degreesFromRatio((m_sprite->x - x) >> kFixed, (m_sprite->y - y) >> kFixed));
    // Uses the same two root ranges as moveTowards. At or beyond kScaledRootLimit, the stored
    // distance keeps its previous value.
    if (d2 <= kPlainRootLimit) setParam(ActorField::kTargetDistance, Game::sqrtFixed(d2, true) >> kFixed);
    else if (d2 < kScaledRootLimit)
        setParam(ActorField::kTargetDistance, (Game::sqrtFixed(d2 >> 10, true) << 5) >> kFixed);
}

void CObject::orbitTarget(int32_t x, int32_t y, int32_t speed, int32_t d2) {
    if (isNull(m_sprite)) return;
    // A new target resets the orbit angle, distance and wobble. The same target keeps orbiting
    // from where it left off.
    if (x != param(PARAM_TARGET_X) || y != param(PARAM_TARGET_Y)) {
        setTargetInfo(x, y, d2);
        setParam(ActorField::kWobbleAngle, (Game::random() % 360) << kFixed);
        setParam(ActorField::kWobbleRadius, 0);
    }
    // The radius is floored at 1 so the jdiv below never divides by zero from it.
    const int32_t r = Game::max(param(ActorField::kTargetDistance), 1);
    const int32_t w = jdiv(jmul(speed, kFullCircle), jmul(r, 102940) >> kFixed);
    // The orbit angle grows by w per second, scaled to this frame by perFrame.
    setParam(ActorField::kOrbitAngle, param(ActorField::kOrbitAngle) + perFrame(w));
    const int32_t a = param(ActorField::kOrbitAngle) >> kFixed;
    m_sprite->x = x + jmul(jmul(Game::sin(a), r), 64);
    // sin(90 - a) supplies the second axis, using the cosine identity.
    m_sprite->y = y + jmul(jmul(Game::sin(90 - a), r), 64);
    const int32_t b = param(ActorField::kWobbleAngle) >> kFixed, m = param(ActorField::kWobbleRadius) >> kFixed;
    m_sprite->x += jmul(jmul(Game::sin(b), m), 64);
    m_sprite->y += jmul(jmul(Game::sin(90 - b), m), 64);
    // The wobble radius grows by perFrame(0x28000) each frame until it is capped at 0x20000.
    if (param(ActorField::kWobbleRadius) < 0x20000)
        setParam(ActorField::kWobbleRadius, Game::min(param(ActorField::kWobbleRadius) + perFrame(0x28000), 0x20000));
    int32_t wobble = param(ActorField::kWobbleAngle) + perFrame(2048000);
    // Passing kFullCircle pulls the angle back by one full circle.
    if (wobble > kFullCircle) wobble -= kFullCircle;
    setParam(ActorField::kWobbleAngle, wobble);
}

void CObject::aimAlongAxisAtPlayer() {
    CObject* player = Game::objects.s_player;
    // An actor told to aim at another object than the player (which the game never names) aims at
    // nothing.
    if (param(ActorField::kOtherTarget) != 0 || isNull(player) || isNull(player->m_sprite) || isNull(m_sprite)) {
        setParam(ActorField::kVelocityX, 0);
        setParam(ActorField::kVelocityY, 0);
        return;
    }
    // Record field 4 selects the kind; kinds 9 and 10 take field 3 as h, and any other kind uses
    // 0.
    JArray* record = actionRecord(this);
    const int32_t kind = recordShort(record, 4);
    const int32_t h = kind == 9 || kind == 10 ? recordShort(record, 3) : 0;
    int32_t tx = player->m_sprite->getX(), ty = player->m_sprite->getY();
    const int32_t axis = param(ActorField::kSavedFacing);  // its facing before the scripted frame
    // A vertical facing keeps this object's own y, so the aim runs along x. A horizontal facing
    // keeps its own x and aims at the player's y plus h / 2; for example, h 20 adds 10.
    if (axis & kDirVertical) {
        ty = m_sprite->getY();
    } else if (axis & kDirHorizontal) {
        tx = m_sprite->getX();
        ty += h / 2;
    }
    setParam(PARAM_TARGET_X, tx);
    setParam(PARAM_TARGET_Y, ty);
    // The target is stored in pixels and shifted up to fixed point for moveTowards.
    moveTowards(tx << kFixed, ty << kFixed, ActorField::kVelocityX, ActorField::kVelocityY, 0);
}

void CObject::startStepInFacing() {
    setParam(PARAM_SUBSTATE, 0);
    if (isNull(m_sprite)) return;
    // The step length in pixels comes from record field 14. A diagonal facing offsets both axes;
    // up wins over down and left wins over right.
    const int32_t s = recordShort(actionRecord(this), 14);
    int32_t tx = m_sprite->getX(), ty = m_sprite->getY();
    const int32_t facing = param(PARAM_FACING);
    if (facing & kDirUp) ty -= s;
    else if (facing & kDirDown) ty += s;
    if (facing & kDirLeft) tx -= s;
    else if (facing & kDirRight) tx += s;
    setParam(PARAM_TARGET_X, tx);
    setParam(PARAM_TARGET_Y, ty);
    moveTowards(tx << kFixed, ty << kFixed, ActorField::kVelocityX, ActorField::kVelocityY, 0);
}

void CObject::aimBetweenPoints() {
    SegmentStatics& g = segments;
    const int32_t sx = g.s_segmentStart[0], sy = g.s_segmentStart[1];
    const int32_t ex = g.s_segmentEnd[0], ey = g.s_segmentEnd[1];
    const int32_t a = Game::degreesFromRatio(ex - sx, ey - sy) >> kFixed;
    g.s_segmentAngle = a << kFixed;
    setParam(CirclingFlyerField::kSweep, 0);
    auto* row = static_cast<JArray*>(JArray::getRef(statics.s_slotTriples, g.s_segmentIndex));
    const int32_t startKind = isNull(row) ? 0 : JArray::getInt(row, 0);
    const int32_t endKind = isNull(row) ? 0 : JArray::getInt(row, 2);
    g.s_segmentFrom[0] = sx;
    g.s_segmentFrom[1] = sy;
    // Start kinds 0 and 5 leave the start point unmoved. Kind 3 shifts it 140 across the segment's
    // angle, and any other kind shifts it 70.
    if (startKind != 0 && startKind != 5) {
        const int32_t k = startKind == 3 ? 140 : 70;
        g.s_segmentFrom[0] = sx + (Game::sin(a + 90) * k >> 8);
        g.s_segmentFrom[1] = sy + (Game::sin(-a) * k >> 8);
    }
    // A first arc (patterns 1-3) ends on the return point, where the straight run takes over; a
    // slot flyer's pattern 5 and a re-plan head there too. Nothing else names that point, and left
    // unset it sent an arc's flyer to (0, 0), off its straight run for good.
    g.s_slotReturn[0] = g.s_segmentFrom[0];
    g.s_slotReturn[1] = g.s_segmentFrom[1];
    g.s_segmentTo[0] = ex;
    g.s_segmentTo[1] = ey;
    // Any non-zero end kind shifts the end point to the other side: kind 8 by 140, the rest by 70.
    if (endKind != 0) {
        const int32_t k = endKind == 8 ? 140 : 70;
        g.s_segmentTo[0] = ex + (Game::sin(a - 90) * k >> 8);
        g.s_segmentTo[1] = ey + (Game::sin(180 - a) * k >> 8);
    }
    // Without a sprite the segment statics are still set, but no run direction is computed.
    if (isNull(m_sprite)) return;
    // The sprite is placed on the shifted start only to take the run vector. It goes back to the
    // raw start when startKind is non-zero.
    m_sprite->setPosition(g.s_segmentFrom[0], g.s_segmentFrom[1]);
    moveTowards(g.s_segmentTo[0] << kFixed, g.s_segmentTo[1] << kFixed, CirclingFlyerField::kRunX,
                CirclingFlyerField::kRunY, 0);
    g.s_segmentDirection[0] = param(CirclingFlyerField::kRunX);
    g.s_segmentDirection[1] = param(CirclingFlyerField::kRunY);
    if (startKind != 0) m_sprite->setPosition(sx, sy);
}

bool CObject::isNearView() {
    // True when the sprite is within 60 pixels above or below the screen rectangle and within 100
    // pixels left or right of it. A negative slot is never near.
    if (param(ParticleEmitterField::kSlot) < 0 || isNull(m_sprite)) return false;
    const int32_t px = m_sprite->getX(), py = m_sprite->getY();
    const int32_t cx = Game::mathStatics.s_cameraX >> kFixed, cy = Game::mathStatics.s_cameraY >> kFixed;
    return cy + Game::kScreenHeight >= py - 60 && py + 60 >= cy && cx + Game::kScreenWidth >= px - 100 && px + 100 >= cx;
}

bool CObject::isWithinTouchRadius(CObject* other, int32_t a, int32_t b, int32_t c) {
    // Mode 0 uses the plain radius test; other modes use the test that also takes the layer into
    // account.
    return param(ActorField::kMoveMode) == 0 ? Game::isWithinRadius(a, b, c)
                                      : Game::isWithinRadiusOnLayer(this, other, a, b, c);
}

bool CObject::isWithinReach(CObject* other, int32_t a, int32_t b) {
    return param(ActorField::kMoveMode) == 0 ? Game::isWithinTableLimit(this, a, b)
                                      : Game::isWithinTableLimitOnLayer(this, other, a, b);
}

int32_t CObject::directionTo(CObject* other, int32_t kind, int32_t x, int32_t y) {
    // Kind 13 gives the direction from the point (x, y) toward this object. Side view always
    // answers horizontally. A tie between |dx| and |dy| answers vertically, and dx 0 answers left.
    if (kind == 13) {
        if (isNull(m_sprite)) return 0;
        const int32_t dx = m_sprite->getX() - x, dy = m_sprite->getY() - y;
        if (Game::stateStatics.s_playMode == PlayMode::kSideView || absolute(dx) > absolute(dy))
            return dx > 0 ? kDirRight : kDirLeft;
        return dy > 0 ? kDirDown : kDirUp;
    }
    if (isNull(other)) return 0;
    switch (other->m_type) {
        case ObjectType::kPlayer: return statics.s_inputDirection;
        case ObjectType::kActor: return other->param(PARAM_KIND) == 9 ? kDirDown : other->param(PARAM_FACING);
        case ObjectType::kShot: return getMoveDirectionCode(other, this);
        case ObjectType::kAnimatedPart: return kDirLeft;
        default: return 0;
    }
}

void CObject::setFrameByProgress(int32_t total, int32_t done) {
    if (isNull(m_sprite) || isNull(m_sprite->sprite)) return;
    // Example: total 8, done 2 gives 25. A non-positive total or done gives 0.
    const int32_t percent = total < 1 || done < 1 ? 0 : 100 * done / total;
    m_sprite->aframe = m_sprite->sprite->getAnimFrame(m_sprite->anim, percent);
}

CObject* CObject::findNearType80() {
    ObjectArray* templates = Game::objects.s_templates;
    // A non-zero interaction mode finds nothing. Otherwise the first phase-10 boss within 20
    // pixels along x is returned.
    if (statics.s_interactionMode != 0 || isNull(templates) || isNull(m_sprite)) return nullptr;
    for (int32_t i = 0; i < templates->length; ++i) {
        auto* o = static_cast<CObject*>(templates->elements()[i]);
        if (isNull(o) || o->m_type != ObjectType::kBoss || o->param(BossField::kPhase) != 10 || isNull(o->m_sprite))
            continue;
        if (absolute(o->m_sprite->getX() - m_sprite->getX()) < 20) return o;
    }
    return nullptr;
}

int32_t CObject::moveWithCollision(int32_t offsetX, int32_t offsetY, int32_t w, int32_t h, int32_t direction,
                                   int32_t mask, int32_t flag) {
    constexpr int32_t kAhead = 0x200000;
    int32_t code = 0;
    // The move direction is flipped into the side to test: right becomes left, down becomes up,
    // and so on.
    if (direction & kDirRight) code = kDirLeft;
    else if (direction & kDirLeft) code = kDirRight;
    if (direction & kDirDown) code |= kDirUp;
    else if (direction & kDirUp) code |= kDirDown;
    int32_t r = clampMoveToBlocked(this, offsetX, offsetY, w, h, code, mask, flag);
    const bool diagonal = (code & kDirHorizontal) != 0 && (code & kDirVertical) != 0;
    // A diagonal test that did not report kAhead is retried, with the first result passed as the
    // code.
    if (diagonal && (r & kAhead) == 0) r = clampMoveToBlocked(this, offsetX, offsetY, w, h, r, mask, flag);
    // Only the kAhead bit is returned; the other bits of r are dropped.
    return r & kAhead;
}

void CObject::moveOnTouch(int32_t x, int32_t y) {
    // Mode 0 follows its path toward the point; other modes step along their velocity at the
    // kind's entry-20 speed.
    if (param(ActorField::kMoveMode) != 0) stepAlongVelocity(kindEntry(this, 20));
    else followPathStep(x, y);
}

void CObject::moveTo(int32_t x, int32_t y) {
    // Nothing happens unless the object is obstructed right now.
    if (isNull(m_sprite) || !isObstructed(this)) return;
    m_sprite->x = x;
    m_sprite->y = y;
    if (param(ActorField::kRouteSlot) >= 0) {
        Game::clearByteAt(param(ActorField::kRouteSlot));
        setParam(ActorField::kRouteSlot, -1);
    }
    // Ring state 2 just reverses speed after the reset to (x, y), with no nudging.
    if ((param(ActorField::kRingState) & 0xFFFF) == 2) {
        setParam(ActorField::kSpeed, -param(ActorField::kSpeed));
        return;
    }
    const int32_t s = perFrame(kindEntry(this, 20) << kFixed);
    // The x nudges are tried first when |vx| < |vy|, and the y nudges first otherwise. The object
    // ends at the first unobstructed place, or back at (x, y).
    const int32_t first = absolute(param(ActorField::kVelocityX)) < absolute(param(ActorField::kVelocityY)) ? 2 : 0;
    int32_t dx = 0, dy = 0;
    for (int32_t t = first; t < first + 4; ++t) {
        switch (t % 4) {
            case 0: dy = -s; break;
            case 1: dy = s; break;
            case 2: dx = s; break;
            default: dx = -s; break;
        }
        m_sprite->x = x + dx;
        m_sprite->y = y + dy;
        if (!isObstructed(this)) return;
        m_sprite->x = x;
        m_sprite->y = y;
    }
}

void CObject::sameRowCheck(CObject* other, int32_t x0) {
    if (isNull(m_sprite)) return;
    bool meets = false;
    if (!isNull(other) && !isNull(other->m_sprite) && other->m_type == ObjectType::kPlayer &&
        (m_sprite->y >> kFixed) == (other->m_sprite->y >> kFixed)) {
        const int32_t state = statics.s_playerState, p = statics.s_playerStateParam;
        // A hanging player meets nothing unless the state param is 3 or 6.
        if (!(state == PlayerState::kHang && p != 3 && p != 6)) {
            const int32_t left = (other->m_sprite->x >> kFixed) - statics.s_boxOffsetX;
            const int32_t right = left + statics.s_boxWidth;
            // The player's box is rounded out to whole cells. The object meets it if either edge
            // of its kind-33 width falls inside that span.
            const int32_t c0 = left / kCell * kCell, c1 = ((right - 1) / kCell + 1) * kCell;
            const int32_t w = kindEntry(this, 33);
            const int32_t e0 = (m_sprite->x >> kFixed) - (w >> 1), e1 = e0 + w - 1;
            meets = (c0 <= e0 && e0 <= c1) || (c0 <= e1 && e1 <= c1);
        }
    }
    // A cell hit or a blocked body box also bounces the object, even without meeting. Bit 0x10000
    // of ring state picks whether kFootprintBit is tested.
    if (!meets && !hitTestRect((param(ActorField::kRingState) & 0x10000) ? kFootprintBit : 0) && !canMoveWithBodyBox())
        return;
    m_sprite->x = x0;
    setParam(ActorField::kVelocityX, -param(ActorField::kVelocityX));
}

void CObject::updateBehaviour(CObject* target, int32_t mode) {
    if (isNull(m_sprite)) return;
    // The target and velocity are recomputed on every call before the object moves.
    aimAlongAxisAtPlayer();
    const int32_t tx = param(PARAM_TARGET_X), ty = param(PARAM_TARGET_Y);
    const int32_t v = param(ActorField::kSpeed);
    const int32_t dx = perFrame(jmul(param(ActorField::kVelocityX), v)),
                  dy = perFrame(jmul(param(ActorField::kVelocityY), v));
    const int32_t x = m_sprite->x, y = m_sprite->y;
    const int32_t ox = x >> kFixed, oy = y >> kFixed;
    const int32_t nx = (x + dx) >> kFixed, ny = (y + dy) >> kFixed;
    // Never onto or past the target: the component stops short instead.
    if (jmul(tx - nx, tx - ox) > 0) m_sprite->x = x + dx;
    else setParam(ActorField::kVelocityX, 0);
    if (jmul(ty - ny, ty - oy) > 0) m_sprite->y = y + dy;
    else setParam(ActorField::kVelocityY, 0);
    bool arrived;
    if (hitTestRect(0)) {
        m_sprite->x = x;
        m_sprite->y = y;
        // After a blocked move the object counts as arrived unless it is at least a box width and
        // a box height away on both axes.
        arrived = !(absolute(tx - nx) >= statics.s_boxWidth && absolute(ty - ny) >= statics.s_boxHeight);
        if (!arrived) {
            restoreParam16AndUnlink();
            onEvent(7, this);
        }
    } else {
        arrived = param(ActorField::kVelocityX) == 0 && param(ActorField::kVelocityY) == 0;
    }
    if (arrived) {
        restoreParam16AndUnlink();
        JArray* record = actionRecord(this);
        // Record field 4 is overwritten with the current substate before event 5 is raised.
        if (!isNull(record)) JArray::setShort(record, 4, param(PARAM_SUBSTATE));
        onEvent(5, this);
        return;
    }
    // Facing follows the larger velocity component, pointing toward the target.
    if (absolute(param(ActorField::kVelocityX)) > absolute(param(ActorField::kVelocityY)))
        setParam(PARAM_FACING, nx < tx ? kDirRight : kDirLeft);
    else setParam(PARAM_FACING, ny < ty ? kDirDown : kDirUp);
    chooseAttack(target, mode);
    JArray* chosen = actionRecord(this);
    const int32_t kind = isNull(chosen) ? -1 : JArray::getShort(chosen, 4);
    // If chooseAttack left a record whose field 4 differs from the substate, the move ends with
    // event 5.
    if (kind != -1 && kind != param(PARAM_SUBSTATE)) {
        restoreParam16AndUnlink();
        onEvent(5, this);
    }
}
