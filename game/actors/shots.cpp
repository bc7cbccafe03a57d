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
#include "game/support/cell_masks.h"
#include "game/support/frame_state.h"
#include "game/support/object_checks.h"
#include "runtime/core/arrays.h"

namespace {

// Shot flag bits: kFlagMap makes the shot test the map, kFlagSkipMap lets it ignore that test for
// a single frame, kFlagStrong raises its hit strength to 2 as an owned shot has, and
// kFlagNoObjects keeps it off the hit list.
constexpr int32_t kFlagMap = 1, kFlagSkipMap = 2, kFlagStrong = 4, kFlagNoObjects = 8;
constexpr int32_t kShotEvent = 9;
// What an owned shot stops at in the top view: walls, and the faces of side-on cells.
constexpr int32_t kTopViewOwnedMask = kWallBit | kSideOnBit;

// Throwable states, in their usual order: resting until touched, lifted while the player's lift
// plays, flying, then breaking until its animation ends.
constexpr int32_t kResting = 0, kBreaking = 1, kLifted = 2, kFlying = 3;
// Speed and drag are fixed point per unit of frame time and are added to a fixed-point distance.
// In the top view, 3112 falls under 327 once the frame times sum to 929, since (3112 - 327) / 3 is
// about 928.3. The throw then breaks.
constexpr int32_t kThrowSpeed = 3112, kMinSpeed = 327, kTopViewDrag = 3;
// The lift (120 - d) * d * 180 / 14400 is 0 again at d = 120. Past that it turns negative, so the
// throwable sinks below its launch height.
constexpr int32_t kArcSpan = 120, kArcScale = 180, kArcDivisor = 14400;  // highest 45 px at d = 60
constexpr int32_t kLiftAnim = 179, kThrowAnim = 183;
constexpr int32_t kBreakSound = 7;

// Both the lift animation and the throw direction read the input direction held on that frame, not
// the direction at launch.
int32_t facing() { return CObject::statics.s_inputDirection; }

// The shot meets an object's collision rectangle.
bool meets(ASpriteInstance* shot, CObject* o) {
    IntArray* r = CObject::getCollisionRect(o);
    return Game::rectIntersectsInstance(shot, JArray::getInt(r, 0), JArray::getInt(r, 1), JArray::getInt(r, 2),
                                        JArray::getInt(r, 3));
}

// The hit list's entries a shot may meet: the type and its own test.
bool shootable(CObject* o, ObjectType passType) {
    // Actors count only while active, hit areas while they keep a hit point, and levers while
    // their state is set. Part controllers count unless the shot passes through animated parts.
    // Every other type is ignored.
    switch (o->m_type) {
        case ObjectType::kActor: return o->isActive();
        case ObjectType::kHitArea: return o->param(HitAreaField::kHitPoints) >= 1;
        case ObjectType::kLever: return o->isStateSetOrSub2();
        case ObjectType::kPartController: return passType != ObjectType::kAnimatedPart;
        default: return false;
    }
}

// The player lifting (state 15) whose animation has played out.
bool liftDone(CObject* player) {
    return CObject::statics.s_playerState == PlayerState::kScriptedAnim && placed(player) &&
           player->m_sprite->isAnimEnded();
}

// The notify record (a rider list) loses this object.
void notifyRecord(CObject* o) {
    // A negative rider value means no record holds the object, so nothing is removed.
    if (o->param(ThrowableField::kRiders) >= 0) CObject::removeMemberById(o->m_id, o->param(ThrowableField::kRiders));
}

// Once the state is breaking, updateThrowable hits whatever the breaking frames cover.
void startBreaking(CObject* o) {
    o->setParam(ThrowableField::kState, kBreaking);
    o->m_sprite->setAnim(o->param(ThrowableField::kBreakAnim));
    Game::requestEffectSound(kBreakSound);
}

}  // namespace

// ---- shots ----

void CObject::hitObject(CObject* target, CObject* source, int32_t event, int32_t strength, bool flag) {
    // All the extra hit values are passed as zero.
    applyHit(target, source, event, strength, 0, 0, 0, 0, flag);
}

// Clearing the active flag first makes every later updateProjectile call return at once.
void CObject::restartEffect() {
    setParam(ShotField::kActive, 0);
    ASpriteInstance* instance = m_sprite;
    if (isNull(instance)) return;
    if (param(ShotField::kImpactAnim) > -1) {
        // The impact shows for as long as the shot's own animation runs (logic steps of 1/16 s).
        const int32_t lifeMs = instance->getAnimDuration() * 1000 / 16;
        Game::launchProjectile(instance->sprite, param(ShotField::kImpactAnim), instance->x, instance->y, 0, 0, 1,
                               lifeMs, param(ShotField::kTinted), 0, 0, 0);
    }
    // The owner is an index into the type-5 pool. It is moved to the shot's last position and
    // receives event 4 there.
    if (param(ShotField::kOwner) >= 0) {
        auto* owner = objectAtOrRaise(Game::objects.s_type5Objects, param(ShotField::kOwner));
        if (placed(owner)) {
            owner->m_sprite->x = instance->x;
            owner->m_sprite->y = instance->y;
            onEvent(4, owner);
        }
    }
    // The sprite is cleared only after the impact launch has read it.
    instance->sprite = nullptr;
}

// Order of checks: off screen, then the top-view face, the map, the level limits, the player, and
// the hit list. Any one of them ends the shot. Otherwise it moves.
void CObject::updateProjectile() {
    if (param(ShotField::kActive) != 1 || isNull(m_sprite)) return;
    ASpriteInstance* shot = m_sprite;
    // A shot that leaves the screen ends without backing off.
    if (!Game::isObjectOnScreen(shot)) {
        restartEffect();
        return;
    }
    shot->updateAnim();
    const int32_t x = shot->x >> kFixed, y = shot->y >> kFixed;
    const int32_t vx = param(ShotField::kStepX), vy = param(ShotField::kStepY);
    const bool owned = param(ShotField::kOwner) >= 0;
    // Owned or strong shots hit with strength 2, all others with 0.
    const int32_t strength = owned || (param(ShotField::kFlags) & kFlagStrong) != 0 ? 2 : 0;
    bool impact = false, hitsObjects = true;
    int32_t dx = 0, dy = 0;
    if (playMode() == PlayMode::kTopView) {
        // A shot over four side-on cells in a column has dropped down their face.
        impact = true;
        // The cells tested sit at y, y + 32, y + 64 and y + 96. All four must be side-on for this
        // to count as an impact.
        for (int32_t i = 0; i < 4 && impact; ++i) impact = Game::isBlockedAt(x, y + i * 32, kSideOnBit);
    }
    if ((param(ShotField::kFlags) & kFlagMap) != 0) {
        const int32_t mask = owned && playMode() == PlayMode::kTopView ? kTopViewOwnedMask : kWallBit;
        const bool blocked = Game::isBlockedAt(x, y, mask);
        // The skip bit is cleared on its first use, so walls are ignored only on that frame.
        if ((param(ShotField::kFlags) & kFlagSkipMap) != 0) {
            setParam(ShotField::kFlags, param(ShotField::kFlags) & ~kFlagSkipMap);
        } else if (blocked) {
            // For a mostly horizontal shot moving right, x = 100 in a cell whose left edge is 96
            // gives dx = 100 - 96 + 16 = 20. The shot then ends at x = 80.
            if (playMode() == PlayMode::kSideView) {
                // Back off to the edge of the cell it flew into.
                if (Game::abs(vy) > Game::abs(vx)) dy = y - Game::cellTopOf(x, y) + (vy < 0 ? 0 : 32);
                else dx = x - Game::cellLeftOf(x, y) + (vx < 0 ? -48 : 16);
            }
            impact = true;
        }
    }
    // A limit of -1 means no limit. Above the upper limit the shot still flies and still meets the
    // player, but it skips the hit list.
    if (param(ShotField::kLowerLimit) != -1 && y > param(ShotField::kLowerLimit)) impact = true;
    if (param(ShotField::kUpperLimit) != -1 && y < param(ShotField::kUpperLimit)) hitsObjects = false;
    CObject* player = Game::objects.s_player;
    // The player is hit only when the aimed type names the player.
    if (ObjectType(param(ShotField::kAimedType)) == ObjectType::kPlayer && placed(player) && meets(shot, player)) {
        hitObject(player, this, kShotEvent, strength, false);
        impact = true;
    }
    if (!impact && hitsObjects && (param(ShotField::kFlags) & kFlagNoObjects) == 0) {
        const GameStatics::FlowStatics& f = Game::flowStatics;
        const ObjectType passType = ObjectType(param(ShotField::kPassType));
        // The loop stops at the first entry that makes an impact.
        for (int32_t i = 0; i < f.s_hitListACount && !impact; ++i) {
            auto* o = objectAtOrRaise(f.s_hitListA, i);
            if (!placed(o) || !shootable(o, passType) || !meets(shot, o)) continue;
            const ObjectType type = o->m_type;
            // An actor takes a hit only when it is the aimed type. Levers, hit areas and part
            // controllers are always hit.
            if (type == ObjectType(param(ShotField::kAimedType)) || type == ObjectType::kLever ||
                type == ObjectType::kHitArea || type == ObjectType::kPartController)
                hitObject(o, this, kShotEvent, strength, false);
            // Entries of the pass type still take their hit, but the shot flies on through them.
            if (type != passType) impact = true;
        }
    }
    // Velocity times frame time stays fixed point, so no shift is needed here.
    if (!impact) {
        const int32_t t = frameTime();
        shot->x += vx * t;
        shot->y += vy * t;
        return;
    }
    // The back-off from the side-view map test is applied before restartEffect, so the impact
    // appears at the cell edge.
    shot->x -= dx << kFixed;
    shot->y -= dy << kFixed;
    restartEffect();
}

// ---- throwables ----

void CObject::liftThrowable(CObject* player) {
    // Only a resting throwable can be lifted, so touching it while it flies or breaks does
    // nothing.
    if (param(ThrowableField::kState) != kResting || !placed(player) || isNull(m_sprite)) return;
    // The lift plays as the player's scripted animation.
    Game::setPlayerStateKeepParam(PlayerState::kScriptedAnim, player);
    player->m_sprite->setAnim(kLiftAnim);
    setParam(ThrowableField::kState, kLifted);
    m_sprite->setAnim(param(ThrowableField::kFlightAnim) + directionIndex(facing()));
}

void CObject::updateThrowable() {
    if (param(ThrowableField::kEnabled) != 1 || isNull(m_sprite)) return;
    ASpriteInstance* instance = m_sprite;
    instance->updateAnim();
    CObject* player = Game::objects.s_player;
    switch (param(ThrowableField::kState)) {
        case kResting:
            // A resting throwable whose animation ends breaks without ever being lifted.
            if (instance->isAnimEnded()) startBreaking(this);
            else if (isTouchingPlayer(this)) liftThrowable(player);
            return;
        case kBreaking:
            // While breaking, each frame with items hits objects in the frame's first rectangle,
            // moved to the instance's pixel position.
            if (instance->isAnimEnded()) {
                setParam(ThrowableField::kEnabled, 0);
                notifyRecord(this);
            } else if (frameItemCount(instance) > 0) {
                IntArray* box = Game::getSpriteRect(instance, 0, true);
                hitObjectsInRect(JArray::getInt(box, 0) + (instance->x >> kFixed),
                                 JArray::getInt(box, 1) + (instance->y >> kFixed), JArray::getInt(box, 2),
                                 JArray::getInt(box, 3), this);
            }
            return;
        // The throwable waits for the lift animation. If the player has left the scripted state,
        // it is thrown at once without the throw animation.
        case kLifted: {
            const bool lifting = statics.s_playerState == PlayerState::kScriptedAnim && placed(player);
            if (lifting && !player->m_sprite->isAnimEnded()) return;
            if (lifting) player->m_sprite->setAnim(kThrowAnim);
            notifyRecord(this);
            // The launch point is stored in pixels, and the flight position is rebuilt from it
            // every frame.
            setParam(ThrowableField::kLaunchX, instance->x >> kFixed);
            setParam(ThrowableField::kLaunchY, instance->y >> kFixed);
            setParam(ThrowableField::kDistance, 0);
            setParam(ThrowableField::kState, kFlying);
            setParam(ThrowableField::kSpeed, kThrowSpeed);
            setParam(ThrowableField::kDirection, facing());
            setParam(ThrowableField::kCleared, 0);
            instance->setAnim(param(ThrowableField::kFlightAnim) + directionIndex(facing()));
            return;
        }
        case kFlying: {
            // This frees the player once the throw animation has played out during the flight.
            if (liftDone(player)) Game::setPlayerStateKeepParam(PlayerState::kStand, player);
            const int32_t t = frameTime();
            setParam(ThrowableField::kDistance, param(ThrowableField::kDistance) + param(ThrowableField::kSpeed) * t);
            if (playMode() == PlayMode::kTopView)
                setParam(ThrowableField::kSpeed, param(ThrowableField::kSpeed) - kTopViewDrag * t);
            const int32_t d = param(ThrowableField::kDistance) >> kFixed;
            int32_t x = param(ThrowableField::kLaunchX), y = param(ThrowableField::kLaunchY);
            const int32_t direction = param(ThrowableField::kDirection);
            switch (direction) {
                case kDirRight: x += d; break;
                case kDirLeft: x -= d; break;
                case kDirUp: y -= d; break;
                case kDirDown: y += d; break;
                default: break;
            }
            // Only horizontal side-view throws get the arc. Vertical throws and top-view throws
            // travel straight.
            if (playMode() == PlayMode::kSideView && (direction == kDirRight || direction == kDirLeft))
                y -= (kArcSpan - d) * d * kArcScale / kArcDivisor;
            instance->x = x << kFixed;
            instance->y = y << kFixed;
            // Speed drops only in the top view, so a side-view throw ends only when it is blocked
            // or crowded.
            if (!isBlockedOrCrowded(this) && param(ThrowableField::kSpeed) >= kMinSpeed) return;
            startBreaking(this);
            // A player still in the scripted animation is returned to standing when the throwable
            // breaks.
            if (statics.s_playerState == PlayerState::kScriptedAnim)
                Game::setPlayerStateKeepParam(PlayerState::kStand, player);
            return;
        }
        default: return;
    }
}
