// Shots in flight (type 300, launched into the projectile pool) and throwable objects (type 305,
// from the directional pool): a shot moves by its velocity until the map, a level limit, the
// player or a hittable object stops it, then ends through its impact routine; a throwable rests
// until the player lifts it, flies in the player's facing and breaks where it lands, its breaking
// frames hitting what they cover. Positions are fixed point with 14 fraction bits. Game thread
// only.
#include "framework/core/directions.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/frame_state.h"
#include "game/support/object_checks.h"
#include "runtime/core/arrays.h"

namespace {

// Shot record.
constexpr int32_t kActive = 0, kStepX = 3, kStepY = 4, kAimedType = 6, kPassType = 7, kImpactAnim = 12, kOwner = 13,
                  kFlags = 14, kLowerLimit = 15, kUpperLimit = 16;
constexpr int32_t kFlagMap = 1, kFlagSkipMap = 2, kFlagStrong = 4, kFlagNoObjects = 8;
constexpr int32_t kShotEvent = 9;
constexpr int32_t kWaterMask = 64;  // the top view's deep cells a low shot flies over
constexpr int32_t kTopViewOwnedMask = 66, kWallMask = 2;

// Throwable record.
constexpr int32_t kEnabled = 0, kFlightAnim = 1, kBreakAnim = 2, kState = 3, kLaunchX = 4, kLaunchY = 5,
                  kDistance = 6, kDirection = 7, kSpeed = 9, kCleared = 10, kNotify = 11;
constexpr int32_t kResting = 0, kBreaking = 1, kLifted = 2, kFlying = 3;
constexpr int32_t kThrowSpeed = 3112, kMinSpeed = 327, kTopViewDrag = 3;
constexpr int32_t kArcSpan = 120, kArcScale = 180, kArcDivisor = 14400;  // highest 45 px at d = 60
constexpr int32_t kPlayerLifting = 15, kLiftAnim = 179, kThrowAnim = 183;
constexpr int32_t kBreakSound = 7;

int32_t facing() { return CObject::statics.s_inputDirection; }

// The shot meets an object's collision rectangle.
bool meets(ASpriteInstance* shot, CObject* o) {
    IntArray* r = CObject::getCollisionRect(o);
    return Game::rectIntersectsInstance(shot, JArray::getInt(r, 0), JArray::getInt(r, 1), JArray::getInt(r, 2),
                                        JArray::getInt(r, 3));
}

// The hit list's entries a shot may meet: the type and its own test.
bool shootable(CObject* o, ObjectType passType) {
    switch (o->m_type) {
        case ObjectType::kActor: return o->isActive();
        case ObjectType::kHitArea: return o->param(9) >= 1;
        case ObjectType::kLever: return o->isStateSetOrSub2();
        case ObjectType::kPartController: return passType != ObjectType::kAnimatedPart;
        default: return false;
    }
}

// The player lifting (state 15) whose animation has played out.
bool liftDone(CObject* player) {
    return CObject::statics.s_playerState == kPlayerLifting && placed(player) && player->m_sprite->isAnimEnded();
}

// The notify record (a rider list) loses this object.
void notifyRecord(CObject* o) {
    if (o->param(kNotify) >= 0) CObject::removeMemberById(o->m_id, o->param(kNotify));
}

void startBreaking(CObject* o) {
    o->setParam(kState, kBreaking);
    o->m_sprite->setAnim(o->param(kBreakAnim));
    Game::requestEffectSound(kBreakSound);
}

}  // namespace

// ---- shots ----

void CObject::hitObject(CObject* target, CObject* source, int32_t event, int32_t strength, bool flag) {
    applyHit(target, source, event, strength, 0, 0, 0, 0, flag);
}

void CObject::restartEffect() {
    setParam(kActive, 0);
    ASpriteInstance* instance = m_sprite;
    if (isNull(instance)) return;
    if (param(kImpactAnim) > -1) {
        // The impact shows for as long as the shot's own animation runs (logic steps of 1/16 s).
        const int32_t lifeMs = instance->getAnimDuration() * 1000 / 16;
        Game::launchProjectile(instance->sprite, param(kImpactAnim), instance->x, instance->y, 0, 0, 1, lifeMs,
                               param(11), 0, 0, 0);
    }
    if (param(kOwner) >= 0) {
        auto* owner = objectAtOrRaise(Game::objects.s_type5Objects, param(kOwner));
        if (placed(owner)) {
            owner->m_sprite->x = instance->x;
            owner->m_sprite->y = instance->y;
            onEvent(4, owner);
        }
    }
    instance->sprite = nullptr;
}

void CObject::updateProjectile() {
    if (param(kActive) != 1 || isNull(m_sprite)) return;
    ASpriteInstance* shot = m_sprite;
    if (!Game::isObjectOnScreen(shot)) {
        restartEffect();
        return;
    }
    shot->updateAnim();
    const int32_t x = shot->x >> kFixed, y = shot->y >> kFixed;
    const int32_t vx = param(kStepX), vy = param(kStepY);
    const bool owned = param(kOwner) >= 0;
    const int32_t strength = owned || (param(kFlags) & kFlagStrong) != 0 ? 2 : 0;
    bool impact = false, hitsObjects = true;
    int32_t dx = 0, dy = 0;
    if (playMode() == 0) {
        // A shot over four deep cells in a column has come down in them.
        impact = true;
        for (int32_t i = 0; i < 4 && impact; ++i) impact = Game::isBlockedAt(x, y + i * 32, kWaterMask);
    }
    if ((param(kFlags) & kFlagMap) != 0) {
        const int32_t mask = owned && playMode() == 0 ? kTopViewOwnedMask : kWallMask;
        const bool blocked = Game::isBlockedAt(x, y, mask);
        if ((param(kFlags) & kFlagSkipMap) != 0) {
            setParam(kFlags, param(kFlags) & ~kFlagSkipMap);
        } else if (blocked) {
            if (playMode() == 2) {
                // Back off to the edge of the cell it flew into.
                if (Game::abs(vy) > Game::abs(vx)) dy = y - Game::cellTopOf(x, y) + (vy < 0 ? 0 : 32);
                else dx = x - Game::cellLeftOf(x, y) + (vx < 0 ? -48 : 16);
            }
            impact = true;
        }
    }
    if (param(kLowerLimit) != -1 && y > param(kLowerLimit)) impact = true;
    if (param(kUpperLimit) != -1 && y < param(kUpperLimit)) hitsObjects = false;
    CObject* player = Game::objects.s_player;
    if (ObjectType(param(kAimedType)) == ObjectType::kPlayer && placed(player) && meets(shot, player)) {
        hitObject(player, this, kShotEvent, strength, false);
        impact = true;
    }
    if (!impact && hitsObjects && (param(kFlags) & kFlagNoObjects) == 0) {
        const GameStatics::FlowStatics& f = Game::flowStatics;
        const ObjectType passType = ObjectType(param(kPassType));
        for (int32_t i = 0; i < f.s_hitListACount && !impact; ++i) {
            auto* o = objectAtOrRaise(f.s_hitListA, i);
            if (!placed(o) || !shootable(o, passType) || !meets(shot, o)) continue;
            const ObjectType type = o->m_type;
            if (type == ObjectType(param(kAimedType)) || type == ObjectType::kLever || type == ObjectType::kHitArea ||
                type == ObjectType::kPartController)
                hitObject(o, this, kShotEvent, strength, false);
            if (type != passType) impact = true;
        }
    }
    if (!impact) {
        const int32_t t = frameTime();
        shot->x += vx * t;
        shot->y += vy * t;
        return;
    }
    shot->x -= dx << kFixed;
    shot->y -= dy << kFixed;
    restartEffect();
}

// ---- throwables ----

void CObject::liftThrowable(CObject* player) {
    if (param(kState) != kResting || !placed(player) || isNull(m_sprite)) return;
    Game::setPlayerStateKeepParam(kPlayerLifting, player);
    player->m_sprite->setAnim(kLiftAnim);
    setParam(kState, kLifted);
    m_sprite->setAnim(param(kFlightAnim) + directionIndex(facing()));
}

void CObject::updateThrowable() {
    if (param(kEnabled) != 1 || isNull(m_sprite)) return;
    ASpriteInstance* instance = m_sprite;
    instance->updateAnim();
    CObject* player = Game::objects.s_player;
    switch (param(kState)) {
        case kResting:
            if (instance->isAnimEnded()) startBreaking(this);
            else if (isTouchingPlayer(this)) liftThrowable(player);
            return;
        case kBreaking:
            if (instance->isAnimEnded()) {
                setParam(kEnabled, 0);
                notifyRecord(this);
            } else if (frameItemCount(instance) > 0) {
                IntArray* box = Game::getSpriteRect(instance, 0, true);
                hitObjectsInRect(JArray::getInt(box, 0) + (instance->x >> kFixed),
                                 JArray::getInt(box, 1) + (instance->y >> kFixed), JArray::getInt(box, 2),
                                 JArray::getInt(box, 3), this);
            }
            return;
        case kLifted: {
            const bool lifting = statics.s_playerState == kPlayerLifting && placed(player);
            if (lifting && !player->m_sprite->isAnimEnded()) return;
            if (lifting) player->m_sprite->setAnim(kThrowAnim);
            notifyRecord(this);
            setParam(kLaunchX, instance->x >> kFixed);
            setParam(kLaunchY, instance->y >> kFixed);
            setParam(kDistance, 0);
            setParam(kState, kFlying);
            setParam(kSpeed, kThrowSpeed);
            setParam(kDirection, facing());
            setParam(kCleared, 0);
            instance->setAnim(param(kFlightAnim) + directionIndex(facing()));
            return;
        }
        case kFlying: {
            if (liftDone(player)) Game::setPlayerStateKeepParam(0, player);
            const int32_t t = frameTime();
            setParam(kDistance, param(kDistance) + param(kSpeed) * t);
            if (playMode() == 0) setParam(kSpeed, param(kSpeed) - kTopViewDrag * t);
            const int32_t d = param(kDistance) >> kFixed;
            int32_t x = param(kLaunchX), y = param(kLaunchY);
            const int32_t direction = param(kDirection);
            switch (direction) {
                case kDirRight: x += d; break;
                case kDirLeft: x -= d; break;
                case kDirUp: y -= d; break;
                case kDirDown: y += d; break;
                default: break;
            }
            if (playMode() == 2 && (direction == kDirRight || direction == kDirLeft))
                y -= (kArcSpan - d) * d * kArcScale / kArcDivisor;
            instance->x = x << kFixed;
            instance->y = y << kFixed;
            if (!isBlockedOrCrowded(this) && param(kSpeed) >= kMinSpeed) return;
            startBreaking(this);
            if (statics.s_playerState == kPlayerLifting) Game::setPlayerStateKeepParam(0, player);
            return;
        }
        default: return;
    }
}
