// The reactions of fighting objects: the event handler that moves an object's state machine (kept
// in its params) on a numbered event, the operations that raise those events (alert, calm, recoil,
// launch, kill) and the damage an object takes from a hit. Game thread only.
//
// Event 9 replaces an object's params array: nothing here keeps an element pointer or the array
// across an event; callers read params afresh after onEvent.
#include <cstdint>

#include "framework/core/game_math.h"
#include "framework/core/game_timers.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/actors/object_drawing_statics.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/object_checks.h"
#include "game/support/timer_slots.h"
#include "game/world/level_data_statics.h"
#include "host/core/log.h"
#include "runtime/core/arrays.h"

namespace {

// Template fields of the kind.
constexpr int32_t kStaggerWindow = 15, kStateSpeed = 20, kReactsWhileActing = 35;
// Action codes of an action entry (its element 4).
constexpr int32_t kCodeTimed = 12;
// Fifty pixels in fixed point: the distance a launched object covers over its current animation,
// turned into a speed by setSpeedOver.
constexpr int32_t kLaunchDistance = 50 << kFixed;
// A bit of the kFlags field: when set, a hit that takes health to zero or below launches the
// object away from the attacker instead of raising the death event 4.
constexpr int32_t kLaunchOnDeath = 0x400;
// Kind values checked in takeHit: objects of kind kNoEmitKind get no hit-effect emitter, and
// objects of kind kNoTableKind skip createFromTable after a hit they survive.
constexpr int32_t kNoEmitKind = 8, kNoTableKind = 5;
// Index of the push value in an attack record; a record of 18 elements or fewer counts as push 0.
constexpr int32_t kPushByte = 18;

// True when the kind's template field 35 is 1. An acting object (state 1) of such a kind takes
// events 2 and 3 as hurt and recoil, and a restricted alert reaches only these kinds.
bool reactsWhileActing(CObject* o) {
    return Game::getPackedShort(o->param(CObject::PARAM_KIND), kReactsWhileActing) == 1;
}
// Copies the template's speed into kSpeed, so a fall, a death out of recoil or a launch death
// starts at the kind's own speed and not at a recoil speed set earlier.
void takeStateSpeed(CObject* o) {
    o->setParam(ActorField::kSpeed, Game::getPackedShort(o->param(CObject::PARAM_KIND), kStateSpeed));
}

// This form changes only the state; the sub-state keeps its old value.
void setState(CObject* o, int32_t state) { o->setParam(CObject::PARAM_STATE, state); }
void setState(CObject* o, int32_t state, int32_t sub) {
    o->setParam(CObject::PARAM_STATE, state);
    o->setParam(CObject::PARAM_SUBSTATE, sub);
}

// Events 12 and 13: the fall state with its sub-state.
void fallSetUp(CObject* o, int32_t event) {
    // Event 12 gives fall sub-state 0 and event 13 gives sub-state 1.
    setState(o, 11, event == 12 ? 0 : 1);
    takeStateSpeed(o);
}

// Out of a reaction: alerted objects go back to state 2, others rest.
void leaveReaction(CObject* o) {
    // setState(o, 2) keeps the old sub-state; the rest path also zeroes the sub-state.
    if (o->param(ActorField::kAlerted) != 0) setState(o, 2);
    else setState(o, 0, 0);
}
void backToRest(CObject* o) {
    leaveReaction(o);
    // Flags are reactivated only after the new state is set.
    o->reactivateFlags();
}

// A fresh parameter block from the kind's template, in state 8. The old block's timers and route
// slot are let go first: the fresh block allocates its own.
void renew(CObject* o) {
    // If createFromTemplate returns null, the object keeps its old block and state, but the timers
    // have already been released.
    o->releaseTimers();
    IntArray* fresh = Game::createFromTemplate(o->m_params, false);
    if (isNull(fresh)) return;
    o->m_params = fresh;
    setState(o, 8);
}

int32_t actionCode(CObject* o) {
    // The action table has one list per kind and one record per action; a missing list or record,
    // or a record of 4 elements or fewer, gives -1.
    auto* records = mrc::elementOrNull<ObjectArray>(Game::levelData.s_actionTable, o->param(CObject::PARAM_KIND));
    auto* record = mrc::elementOrNull<ShortArray>(records, o->param(ActorField::kAction));
    return isNull(record) || record->length <= 4 ? -1 : record->elements()[4];
}

// The events every reaction-free state (0, 1, 2) shares.
bool commonReaction(CObject* o, int32_t event) {
    // Returns false for any event it does not handle, so state 1 can skip its timer release for
    // such events.
    switch (event) {
        case 4: o->startDeath(); return true;
        case 8: setState(o, 6, 0); return true;
        case 10: setState(o, 9); return true;
        case 11: setState(o, 10); return true;
        case 12:
        case 13: fallSetUp(o, event); return true;
        case 17: setState(o, 15); return true;
        default: return false;
    }
}

// Returns whether the params array was replaced.
bool react(CObject* o, int32_t event) {
    // Chooses first by the current state, then by the event. Only event 9 in state 7, or in state
    // 5 with sub-state 2, replaces the params.
    switch (o->param(CObject::PARAM_STATE)) {
        case 0:
            switch (event) {
                // Example: a resting object (state 0) alerted with event 0 moves to state 2 with
                // sub-state 0.
                case 0: setState(o, 2, 0); break;
                case 2: setState(o, 4); break;
                case 3: setState(o, 3); break;
                case 5: o->startAction(); break;
                case 14: o->startScriptedFrame(); break;
                case 16: o->startTimedState(); break;
                default: commonReaction(o, event); break;
            }
            return false;
        case 1: {
            // Stays true for every event named in this switch, including events 2 and 3 when the
            // kind does not react while acting.
            bool handled = true;
            switch (event) {
                case 0: setState(o, 2, 0); break;
                case 2:
                    if (reactsWhileActing(o)) setState(o, 4);
                    else o->reactivateFlags();
                    break;
                case 3:
                    if (reactsWhileActing(o)) setState(o, 3);
                    else o->reactivateFlags();
                    break;
                case 6: setState(o, 0, 0); break;
                case 16: break;
                default: handled = commonReaction(o, event); break;
            }
            // Unhandled events leave the object in its action with the action's timer running.
            if (!handled) return false;
            // Leaving the action stops a timed action's timer.
            if (actionCode(o) == kCodeTimed) releaseTimer(o, ActorField::kTimer);
            // Event 16 is left empty in the inner switch so the timer check above runs before the
            // timed state starts.
            if (event == 16) o->startTimedState();
            return false;
        }
        case 2:
            switch (event) {
                case 1: setState(o, 0, 0); break;
                case 2: setState(o, 4); break;
                case 3: setState(o, 3); break;
                case 15:
                    Game::markObjectFootprint(o, 1);
                    setState(o, 13);
                    break;
                case 16: o->startTimedState(); break;
                default: commonReaction(o, event); break;
            }
            return false;
        case 3:
        case 4: {
            // State 3 is reached by event 3 and state 4 by event 2; the two share their handling
            // except for the speed reset and the death event.
            const bool recoiling = o->param(CObject::PARAM_STATE) == 3;
            switch (event) {
                case 0:
                    setState(o, 2, 0);
                    o->reactivateFlags();
                    if (recoiling) takeStateSpeed(o);
                    break;
                case 4:
                    if (!recoiling) break;
                    o->startDeath();
                    o->reactivateFlags();
                    takeStateSpeed(o);
                    break;
                case 7: backToRest(o); break;
                case 8:
                    setState(o, 6, 0);
                    o->reactivateFlags();
                    break;
                case 12:
                case 13:
                    fallSetUp(o, event);
                    o->reactivateFlags();
                    break;
                case 16:
                    if (recoiling) takeStateSpeed(o);
                    o->startTimedState();
                    o->reactivateFlags();
                    break;
                default: break;
            }
            return false;
        }
        case 5:
            // State 5 renews only when its sub-state is 2; any other event or sub-state leaves it
            // as it is.
            if (event != 9 || o->param(CObject::PARAM_SUBSTATE) != 2) return false;
            renew(o);
            return true;
        case 6:
            if (event == 7) backToRest(o);
            return false;
        case 7:
            if (event != 9) return false;
            renew(o);
            return true;
        case 8:
        case 9:
        case 10:
            // States 8, 9 and 10 leave only on event 7, and always to rest with sub-state 0.
            if (event == 7) setState(o, 0, 0);
            return false;
        case 11:
            if (event == 4) o->startDeath();
            else if (event == 7) setState(o, 0, 0);
            else if (event == 12) o->setParam(CObject::PARAM_SUBSTATE, 0);
            return false;
        case 12:
            if (event == 5) o->startAction();
            else if (event == 7) setState(o, 0, 0);
            return false;
        case 13:
            if (event == 4) o->startDeath();
            return false;
        case 14:
            if (event == 4) o->startDeath();
            else if (event == 7) leaveReaction(o);
            return false;
        case 15:
            if (event != 4) return false;
            o->startDeath();
            o->reactivateFlags();
            takeStateSpeed(o);
            return false;
        default: return false;
    }
}

// The squared pixel distance between the two objects' positions.
int32_t squaredDistance(ASpriteInstance* a, ASpriteInstance* b) {
    // Positions are turned into pixels before subtracting. Example: dx 3, dy 4 gives 25.
    const int32_t dx = toPixels(a->x) - toPixels(b->x), dy = toPixels(a->y) - toPixels(b->y);
    return dx * dx + dy * dy;
}

// The current animation's duration in milliseconds.
int32_t animMillis(CObject* o) {
    // Multiplies by 1000 and divides by 16 in 64 bits so the product cannot overflow. Example: a
    // duration of 32 gives 2000.
    return static_cast<int32_t>(static_cast<int64_t>(o->m_sprite->getAnimDuration()) * 1000 / 16);
}

// Move toward the attacker's position and take it as the target.
void headFor(CObject* o, CObject* attacker) {
    // With either sprite missing, the object neither moves nor takes a target.
    if (isNull(o->m_sprite) || isNull(attacker->m_sprite)) return;
    const int32_t x = attacker->m_sprite->x, y = attacker->m_sprite->y;
    o->moveToPoint(x, y, 1);
    o->setTargetInfo(x, y, squaredDistance(o->m_sprite, attacker->m_sprite));
}

// The speed (pixels per second) that covers `distance` (fixed point) during the animation; the
// speed is kept when the animation has no time.
void setSpeedOver(CObject* o, int32_t distance) {
    if (isNull(o->m_sprite)) return;
    const int32_t d = animMillis(o);
    if (d <= 0) return;
    // Divides before multiplying, so the remainder of distance / d is lost. Example: 60 pixels
    // over 500 ms gives about 120 pixels per second.
    o->setParam(ActorField::kSpeed, ((distance / d) * 1000) >> kFixed);
}

// The push of a player's hit: its attack's push value and the player's strength, each at most 100.
int32_t playerRecoilBase(CObject* o) {
    const int32_t factor = o->param(ActorField::kWeight);
    // A weight of 0 gives -1, which makes recoilFrom return without changing the speed.
    if (factor == 0) return -1;
    int32_t push = 0;
    // A negative item sequence means no attack record, so push stays 0.
    const int32_t attack = CObject::statics.s_itemSequence;
    if (attack >= 0) {
        auto* perItem = mrc::elementOrNull<ObjectArray>(Game::levelData.s_attackRecords, Game::objects.s_currentItem);
        auto* record = mrc::elementOrNull<ShortArray>(perItem, attack);
        push = isNull(record) || record->length <= kPushByte ? 0 : record->elements()[kPushByte];
        push = Game::min(push, 100);
    }
    const int32_t strength = Game::min(Game::objectDrawing.s_playerStrength, 100);
    // Example: push 0, strength 0 and weight 1 give 100 * 100 * 40 / 10000 = 40, the default for
    // other attackers; push 100 and strength 100 give 160; weight 2 halves it. A negative weight
    // gives a negative result, which also ends recoilFrom.
    return (push + 100) * (strength + 100) * 40 / (factor * 10000);
}

// The hit's flag bit by hit kind.
int32_t hitBit(int32_t kind) {
    // A hit whose bit is already in kFlags is ignored by takeHit. calm clears only bits 2 and 4,
    // so bits 8 and 16, once set, stay set through a calm.
    switch (kind) {
        case 0:
        case 1:
        case 5: return 2;
        case 6:
        case 11:
        case 13: return 16;
        case 9:
        case 10: return 8;
        default: return 4;
    }
}

void selectGroupRecord(CObject* o) {
    const int32_t group = o->param(ActorField::kGroup);
    // A group index of -1 or below means the object belongs to no group.
    if (group <= -1) return;
    CObject* record = objectAtOrNull(Game::objects.s_scriptObjects, group);
    if (!isNull(record)) Game::selectRecordFromParams(record->m_params);
}

void showDirectionEffectOnce(CObject* o) {
    // The result is stored, so each later hit skips the effect unless the stored value is still
    // negative.
    if (o->param(ActorField::kDirectionEffect) < 0)
        o->setParam(ActorField::kDirectionEffect, CObject::showDirectionEffect(o->param(CObject::PARAM_FACING)));
}

void stagger(CObject* o) {
    // Event 8 moves states 0, 1, 2, 3 and 4 to state 6; the damage count then restarts from 0 with
    // a fresh stagger window.
    CObject::onEvent(8, o);
    o->setParam(ActorField::kStaggerDamage, 0);
    Game::restartTimer(o->param(ActorField::kStaggerTimer));
}

// The hit-effect emitter at the object, turned away from the attacker.
void emitHitEffect(CObject* o, CObject* attacker) {
    ASpriteInstance* s = o->m_sprite;
    if (isNull(s)) return;
    // The angle points from the attacker to the object; takeHit calls this only when the
    // attacker's sprite is present.
    const int32_t angle =
        Game::degreesFromRatio(toPixels(s->x - attacker->m_sprite->x), toPixels(s->y - attacker->m_sprite->y)) >>
        kFixed;
    auto* row = mrc::elementOrNull<ShortArray>(Game::levelData.s_hitEffectTable, o->param(CObject::PARAM_KIND));
    int32_t t[6] = {};
    // A missing or short row leaves the remaining values 0.
    for (int32_t i = 0; i < 6 && !isNull(row) && i < row->length; ++i) t[i] = row->elements()[i];
    const int32_t emitter =
        Game::placeNewObject(s->x, s->y, 0, o, angle, t[2], t[3], t[4], t[5], t[0] << kFixed, t[1] << kFixed);
    o->setParam(ActorField::kEmitter, emitter);
    // The emitter is aimed only when one was placed (index 0 or more) and the object's move mode
    // is 0.
    if (emitter >= 0 && o->param(ActorField::kMoveMode) == 0) CObject::emitAtAngle(o->m_sprite, emitter, angle);
}

}  // namespace

// Remembers the state and sub-state before reacting, so a change can be traced afterwards. Returns
// true when the params were replaced, so callers must read params again.
bool CObject::onEvent(int32_t event, CObject* o) {
    if (isNull(o)) return false;
    const int32_t state = o->param(PARAM_STATE), sub = o->param(PARAM_SUBSTATE);
    const bool replaced = react(o, event);
    // The animation is reselected after every event, even one that leaves the state unchanged.
    selectAnimByState(o, -1);
    if (host::traceStates() && (o->param(PARAM_STATE) != state || o->param(PARAM_SUBSTATE) != sub))
        mrc_log("object %d state %d.%d -> %d.%d (event %d) at frame %lld", o->m_id, state, sub, o->param(PARAM_STATE),
                o->param(PARAM_SUBSTATE), event, static_cast<long long>(Game::stateStatics.frameNumber));
    return replaced;
}

void CObject::alert(CObject* o, bool restricted) {
    if (isNull(o)) return;
    // A restricted alert reaches only kinds that react while acting; others keep kAlerted
    // unchanged.
    if (restricted && !reactsWhileActing(o)) return;
    o->setParam(ActorField::kAlerted, 1);
    onEvent(0, o);
}

void CObject::calm(CObject* o) {
    if (isNull(o)) return;
    // Clears hit bits 2 and 4 and sets bit 1, which takeHit clears again on the next hit. Event 1
    // then moves only state 2 back to rest.
    o->setParam(ActorField::kFlags, (o->param(ActorField::kFlags) & ~(2 | 4)) | 1);
    o->setParam(ActorField::kAlerted, 0);
    onEvent(1, o);
}

void Game::resetAllObjects() {
    // Each type-5 object is alerted without restriction; null entries are skipped by alert.
    ObjectArray* actors = objects.s_type5Objects;
    for (int32_t i = 0; !isNull(actors) && i < actors->length; ++i)
        CObject::alert(objectAtOrNull(objects.s_type5Objects, i), false);
    CObject::statics.s_alarmAll = 1;
}

void Game::updateAllObjectsB() {
    // Calms each type-5 object, then sets the hit kinds of each type-21 object to 1 before
    // clearing the alarm flag.
    for (int32_t i = 0; !isNull(objects.s_type5Objects) && i < objects.s_type5Objects->length; ++i)
        CObject::calm(objectAtOrNull(objects.s_type5Objects, i));
    for (int32_t i = 0; !isNull(objects.s_type21Objects) && i < objects.s_type21Objects->length; ++i) {
        CObject* o = objectAtOrNull(objects.s_type21Objects, i);
        if (!isNull(o)) o->setParam(HitAreaField::kHitKinds, 1);
    }
    CObject::statics.s_alarmAll = 0;
}

void Game::runOnActiveObjects(CObject* attacker) {
    // Each type-5 object recoils from the same attacker.
    for (int32_t i = 0; !isNull(objects.s_type5Objects) && i < objects.s_type5Objects->length; ++i) {
        CObject* o = objectAtOrNull(objects.s_type5Objects, i);
        if (!isNull(o)) CObject::recoilFrom(o, attacker);
    }
}

void CObject::recoilFrom(CObject* o, CObject* attacker) {
    if (isNull(o) || isNull(attacker)) return;
    // A state-2 object with a non-zero sub-state takes no recoil, not even the event.
    if (o->param(PARAM_STATE) == 2 && o->param(PARAM_SUBSTATE) != 0) return;
    onEvent(3, o);
    headFor(o, attacker);
    int32_t k = 40;
    if (o->m_type == ObjectType::kActor && attacker->m_type == ObjectType::kPlayer) {
        k = playerRecoilBase(o);
        // A recoil factor of 0 in the level data gives no distance: the speed stays.
        if (k < 0) return;
    }
    // The damping is the distance to the attacker (pixels) that the move toward it has just kept;
    // an attacker too far to measure leaves what the field held before.
    const int32_t r = o->param(ActorField::kTargetDistance);
    // Example with k 40: r 0 gives 50, r 10 gives 40 - 400 / 50 + 10 = 42, r 49 gives 11, and r 50
    // or more gives 10. The nearer the attacker, the farther the push.
    const int32_t distance = r < k + 10 ? k - (k * r) / (k + 10) + 10 : 10;
    setSpeedOver(o, distance << kFixed);
}

void CObject::launchFrom(CObject* o, CObject* attacker) {
    if (isNull(o) || isNull(attacker)) return;
    // Event 17 moves only states 0, 1 and 2 to state 15; from other states the object still heads
    // for the attacker and takes the launch speed.
    onEvent(17, o);
    headFor(o, attacker);
    setSpeedOver(o, kLaunchDistance);
}

void CObject::signalWithAnim(CObject* o, int32_t anim) {
    // onEvent chose the animation for the new state; the given animation then replaces it.
    onEvent(10, o);
    selectAnimByState(o, anim);
}

void CObject::takeHit(CObject* o, int32_t damage, CObject* attacker, int32_t hitKind, int32_t mode,
                      int32_t direction) {
    // An attacker with the same id as the object does no damage.
    if (isNull(o) || (!isNull(attacker) && attacker->m_id == o->m_id)) return;
    const int32_t state = o->param(PARAM_STATE);
    // Only states 0, 1, 2 and 14 take hits; every other state ignores them entirely.
    if (state != 0 && state != 1 && state != 2 && state != 14) return;
    const int32_t bit = hitBit(hitKind);
    if ((o->param(ActorField::kFlags) & bit) != 0) return;
    // The hit bit is set before the damage, so a second hit of the same kind does nothing until
    // the bit is cleared.
    o->setParam(ActorField::kFlags, (o->param(ActorField::kFlags) | bit) & ~1);
    o->setParam(ActorField::kHealth, o->param(ActorField::kHealth) - damage);
    const bool byPlayer = !isNull(attacker) && attacker->m_type == ObjectType::kPlayer;
    // The player's gauge grows by a tenth of the damage in fixed point. Example: damage 25 adds 2.
    if (byPlayer) addToGauge(attacker, 2, (damage / 10) << kFixed);
    // In state 14 any hit is lethal: health left above 0 is set to 0, which leads into the death
    // branch below.
    if (state == 14 && o->param(ActorField::kHealth) > 0) o->setParam(ActorField::kHealth, 0);
    if (byPlayer) Game::countChainHit();
    if (o->param(PARAM_KIND) != kNoEmitKind && !isNull(attacker) && !isNull(attacker->m_sprite))
        emitHitEffect(o, attacker);
    selectGroupRecord(o);

    if (o->param(ActorField::kHealth) > 0) {
        // A dying object takes none of the live reactions: an object hurt (state 4) ignores the
        // death event that follows.
        o->setParam(ActorField::kStaggerDamage, o->param(ActorField::kStaggerDamage) + damage);
        // Once the window has passed, counting starts again from this hit's damage alone. Example:
        // with a limit of 30, hits of 20 and 15 inside one window give 35 and a stagger.
        const bool windowOver = Game::isTimerElapsed(o->param(ActorField::kStaggerTimer),
                                                     Game::getPackedShort(o->param(PARAM_KIND), kStaggerWindow));
        bool staggered = false;
        if (windowOver) {
            o->setParam(ActorField::kStaggerDamage, damage);
        } else if (o->param(ActorField::kStaggerLimit) >= 1 &&
                   o->param(ActorField::kStaggerDamage) > o->param(ActorField::kStaggerLimit)) {
            stagger(o);
            staggered = true;
        }
        if (!staggered) {
            // Mode 1 recoils from the attacker; mode 2 turns the object away from the direction
            // and staggers it when its limit is above 0; any other case raises event 2, the hurt
            // reaction.
            if (mode == 1) {
                recoilFrom(o, attacker);
            } else if (mode == 2 && o->param(ActorField::kStaggerLimit) > 0) {
                o->setParam(PARAM_FACING, Game::oppositeDirection(direction));
                stagger(o);
            } else {
                onEvent(2, o);
                showDirectionEffectOnce(o);
            }
        }
        if (o->param(PARAM_KIND) != kNoTableKind && !isNull(o->m_sprite))
            Game::createFromTable(o, o->m_sprite->x, o->m_sprite->y);
        return;
    }
    // Health is now 0 or less.
    if ((o->param(ActorField::kFlags) & kLaunchOnDeath) != 0) {
        launchFrom(o, attacker);
        Game::emitRandomParticles();
    } else {
        onEvent(4, o);
    }
    showDirectionEffectOnce(o);
}

void CObject::kill(CObject* o, int32_t anim) {
    if (isNull(o)) return;
    selectGroupRecord(o);
    // Health is set to -1 before event 4, whatever it held.
    o->setParam(ActorField::kHealth, -1);
    onEvent(4, o);
    // The sub-state is set after the event, so it replaces whatever the event gave.
    o->setParam(PARAM_SUBSTATE, 3);
    selectAnimByState(o, anim);
}

void Game::dispatchObjectAction(CObject* attacker, CObject* target, int32_t action, int32_t damage, int32_t anim) {
    // Actions 1 and 2 both deal a kind-1 hit in mode 0, action 3 kills with the given animation,
    // and any other action does nothing.
    if (action == 1 || action == 2) CObject::takeHit(target, damage, attacker, 1, 0, CObject::statics.s_inputDirection);
    else if (action == 3) CObject::kill(target, anim);
}
