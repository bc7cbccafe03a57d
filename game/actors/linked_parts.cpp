// The part controller (object type 84) that commands its three part objects together, and the
// small state operations of level objects: a state or phase stored in params, a timer restarted,
// the animation chosen for it. Game thread only.
#include <cstdint>

#include "framework/core/game_timers.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/object_checks.h"
#include "game/support/statics_access.h"
#include "game/support/timer_slots.h"
#include "game/world/camera_statics.h"
#include "game/world/level_data_statics.h"
#include "runtime/core/arrays.h"

namespace {

// A part's state that takes the alternative reactions.
constexpr int32_t kAlternativePart = 10;
// These are the codes at element 4 of an action record: 11 starts a step in the facing direction
// and 12 restarts the actor's timer.
constexpr int32_t kCodeLinked = 11, kCodeTimed = 12;
constexpr int32_t kTimedState = 14;
// advanceStage sets the period to the stages left times this length, matching the countdown that
// reappear starts.
constexpr int32_t kStageMs = 750;
// startShake sets this camera flag bit and stopShake clears it.
constexpr int32_t kShakeBit = 1;
// This is the life field of an emitter's slot record, which enterLinkedMode zeroes.
constexpr int32_t kEmitterLife = 3;

// Ready at rest (1 or 8); a part kept in state 10 takes every command through its alternative
// reactions (or none), so it never blocks one.
bool isReady(CObject* part) {
    // A missing part is never ready.
    if (isNull(part)) return false;
    const int32_t s = part->param(AnimatedPartField::kState);
    return s == 1 || s == 8 || s == kAlternativePart;
}

void toState(CObject* part, int32_t s) {
    if (!isNull(part)) part->setAnimFromState(s);
}

// Finds this object's own index in the template table by pointer, or returns -1 when it is not
// there.
int32_t ownTemplateIndex(CObject* o) {
    ObjectArray* t = Game::objects.s_templates;
    for (int32_t i = 0; !isNull(t) && i < t->length; ++i)
        if (t->elements()[i] == o) return i;
    return -1;
}

}  // namespace

// Returns 0 and changes nothing when a needed part is not ready. Otherwise it sets the part
// states, the controller's substate and anim, and returns 1; unknown modes return 1 without any
// change.
int32_t CObject::commandLinkedParts(int32_t mode) {
    CObject* parts[3] = {templateAt(param(PartControllerField::kPistons)),
                         templateAt(param(PartControllerField::kPistons + 1)),
                         templateAt(param(PartControllerField::kPistons + 2))};
    const bool ready[3] = {isReady(parts[0]), isReady(parts[1]), isReady(parts[2])};
    CObject *&a = parts[0], *&b = parts[1], *&c = parts[2];
    int32_t sub = 0, anim = 0;
    switch (mode) {
        case 0:
        case 2: {
            // The commanded end part strikes, the other two brace.
            CObject* lead = mode == 0 ? a : c;
            // ready[mode] checks only the lead part, a for mode 0 and c for mode 2; the bracing
            // parts are not checked.
            if (!ready[mode]) return 0;
            toState(lead, 2);
            toState(b, 3);
            toState(mode == 0 ? c : a, 3);
            sub = 2;
            anim = 0;
            break;
        }
        case 1:
            if (!ready[1]) return 0;
            toState(b, 2);
            sub = 2;
            anim = 1;
            break;
        case 3:
        case 4:
        case 5:
            // Modes 3, 4 and 5 check and move only part 0, 1 or 2 into state 5, so mode 4 acts on
            // b.
            if (!ready[mode - 3]) return 0;
            toState(parts[mode - 3], 5);
            sub = 3;
            anim = 3;
            break;
        case 6:
        case 7:
            // One ready part is enough. Every part, ready or not, then takes state 6 or 7, the
            // mode itself, and toState skips null parts.
            if (!ready[0] && !ready[1] && !ready[2]) return 0;
            for (CObject* part : parts) toState(part, mode);
            sub = mode == 6 ? 1 : 4;
            anim = mode == 6 ? 5 : 4;
            break;
        default: return 1;
    }
    setParam(PartControllerField::kSubState, sub);
    setAnim(anim);
    return 1;
}

void CObject::startAction() {
    setParam(PARAM_STATE, 1);
    setParam(PARAM_SUBSTATE, 1);
    auto* records = mrc::elementOrNull<ObjectArray>(Game::levelData.s_actionTable, param(PARAM_KIND));
    auto* record = mrc::elementOrNull<ShortArray>(records, param(ActorField::kAction));
    // A missing record, or one with four shorts or fewer, gives -1, so neither start runs even
    // though the state and substate are already 1.
    const int32_t code = isNull(record) || record->length <= 4 ? -1 : record->elements()[4];
    if (code == kCodeLinked) startStepInFacing();
    else if (code == kCodeTimed) restartOrAllocTimer(this, ActorField::kTimer);
}

void CObject::startTimedState() {
    // A repeat call while already in the timed state does not restart the timer.
    if (param(PARAM_STATE) == kTimedState) return;
    setParam(PARAM_STATE, kTimedState);
    restartOrAllocTimer(this, ActorField::kTimer);
}

void CObject::advanceStage() {
    CObject::Statics& s = statics;
    // At stage 1 or below, the stage stays unchanged and only the encounter step and state are
    // set.
    if (param(PartControllerField::kStage) <= 1) {
        s.s_encounterStep = 0;
        s.s_encounterState = 3;
        return;
    }
    const int32_t n = param(PartControllerField::kStage) - 1;
    setParam(PartControllerField::kStage, n);
    // The link offsets {2, 1}: the part that stages 2 and 1 change, from the first part's place.
    IntArray* offsets = s.s_pair21;
    // n is at least 1 here. With {2, 1}, going from stage 3 to 2 reads element 1 and moves the
    // part at offset 1, and going from 2 to 1 reads element 0 for offset 2. A part already in
    // state 10 keeps its animation.
    if (!isNull(offsets) && n - 1 < offsets->length) {
        CObject* part = templateAt(param(PartControllerField::kPistons) + offsets->elements()[n - 1]);
        if (!isNull(part) && part->param(AnimatedPartField::kState) != kAlternativePart) {
            part->setParam(AnimatedPartField::kState, kAlternativePart);
            part->setAnim12();
        }
    }
    // The period shrinks to 1500 ms at stage 2 and 750 ms at stage 1, and the command schedule
    // restarts from 0 on the same timer.
    setParam(PartControllerField::kPeriod, n * kStageMs);
    setParam(PartControllerField::kNextCommand, 0);
    if (param(PartControllerField::kCommandTimer) >= 0) Game::restartTimer(param(PartControllerField::kCommandTimer));
    s.s_encounterStep = n;
    s.s_encounterState = 3;
}

void CObject::advanceAnimation() {
    // The draw layer is set two above the part's place.
    setParam(AnimatedPartField::kDrawLayer, param(AnimatedPartField::kPlace) + 2);
    setAnimFromState(0);
}

void CObject::startShake() {
    // The animation offset is 2 without a current part and 46 with one.
    setAnimOffsetB(param(BossField::kFacing), param(BossField::kCurrentPart) < 0 ? 2 : 46);
    Game::camera.s_cameraFlags |= kShakeBit;
    Game::refreshBacklight();
}

// Clears only the shake bit and leaves the other camera flags as they are.
void CObject::stopShake() { Game::camera.s_cameraFlags &= ~kShakeBit; }

// Any p is stored, but only 0 to 3 change the animation.
void CObject::setPhase(int32_t p) {
    setParam(PlatformPartField::kMode, p);
    switch (p) {
        case 0: setAnimFacing(0); break;
        case 1: setMode3(this); break;
        case 2: setAnimFacing(1); break;
        case 3: setMode2(this); break;
        default: break;
    }
}

void CObject::notify() {
    // Only a part waiting in mode 3 returns to mode 1.
    if (param(PlatformPartField::kMode) != 3) return;
    setParam(PlatformPartField::kMode, 1);
    setMode3(this);
}

void CObject::applyValue(int32_t e) {
    // e = 1 acts only in mode 0 and e = 2 only in mode 2; any other pair is ignored.
    if (e == 1 && param(PlatformPartField::kMode) == 0) {
        updateLinkedTable(this);
        setParam(PlatformPartField::kMode, 1);
        setMode3(this);
    } else if (e == 2 && param(PlatformPartField::kMode) == 2) {
        CObject* partner = templateAt(param(PlatformPartField::kBoss));
        // kBoss holds the partner's template index, as set by findTemplateIndex. If the partner
        // matches this object's own index, the part stays in mode 2.
        if (!isNull(partner) && partner->matchesParam27(ownTemplateIndex(this))) return;
        setParam(PlatformPartField::kMode, 3);
        setMode2(this);
    }
}

void CObject::enterLinkedMode() {
    setParam(CirclingFlyerField::kChaseTimer, Game::timerAlloc());
    CObject* linked = templateAt(param(CirclingFlyerField::kRunEnd));
    if (!isNull(linked)) {
        linked->setParam(RoostField::kMark, 1);
        linked->setAnimIndex(!isNull(linked->m_sprite) && linked->m_sprite->anim == 15 ? 16 : 14);
    }
    ObjectArray* emitters = Game::objects.s_slotRecords;
    // For each of the three effect params, an existing record has its life set to 0. The param is
    // then set to -1 so later calls leave that record alone.
    for (int32_t i = CirclingFlyerField::kEffects; i < CirclingFlyerField::kEffects + 3; ++i) {
        auto* e = mrc::elementOrNull<IntArray>(emitters, param(i));
        if (e != nullptr) JArray::setInt(e, kEmitterLife, 0);
        setParam(i, -1);
    }
}

void Game::setPlayerStateValue(int32_t v, CObject* object, bool reanimate) {
    CObject::statics.s_playerStateParam = v;
    if (reanimate && !isNull(object)) CObject::selectAnimation(object->m_sprite, -1);
}

void CObject::restartTimer16() { restartOrAllocTimer(this, LeverField::kTimer); }

void CObject::startPhaseTimer(CObject* o) {
    using F = LeverField;
    if (isNull(o)) return;
    const int32_t phase = o->param(F::kPhase);
    // Phases 1 and 2 turn to phase 3 with the turning-on animation, phase 0 only restarts the
    // timer, and phase 3 is left alone.
    if (phase == 1 || phase == 2) {
        o->setParam(F::kPhase, 3);
        if (!isNull(o->m_sprite)) o->m_sprite->setAnimLoop(o->param(F::kTurningOnAnim), 0);
    } else if (phase == 0) {
        o->restartTimer16();
    }
}

void CObject::updatePhaseA() {
    using F = LeverField;
    // kSettledOn follows kOn one frame late. On the first mismatched frame kSettleFrames counts
    // from 0 to 1, and on the next frame the value is copied; phase 3 resets the count.
    if (param(F::kSettledOn) != param(F::kOn)) {
        if (param(F::kSettleFrames) >= 1) setParam(F::kSettledOn, param(F::kOn));
        else setParam(F::kSettleFrames, param(F::kSettleFrames) + 1);
    }
    switch (param(F::kPhase)) {
        case 0:
            // A returning lever in phase 0 calls setSwitchPressed once kOnMs has passed since its
            // timer last restarted.
            if (param(F::kReturns) == 1 && Game::isTimerElapsed(param(F::kTimer), param(F::kOnMs))) setSwitchPressed();
            break;
        case 1:
            if (!animEnded(this)) break;
            setParam(F::kPhase, 2);
            setAnim(param(F::kOffAnim));
            break;
        case 3:
            if (!animEnded(this)) break;
            setSwitchPhase(0);
            setParam(F::kOn, 1);
            setParam(F::kSettleFrames, 0);
            // Restarting the timer here starts the kOnMs count for the next phase 0.
            restartTimer16();
            break;
        default: break;
    }
}

void CObject::updatePhaseC() {
    using F = PressurePlateField;
    switch (param(F::kPhase)) {
        case 0:
        // Phases 0 and 2 share the blocked check, while phases 1 and 3 wait for their animation to
        // end.
        case 2: updateBlockedPhase(); break;
        case 1:
            if (!animEnded(this)) break;
            setParam(F::kPhase, 2);
            setAnim(param(F::kUpAnim));
            break;
        case 3:
            if (!animEnded(this)) break;
            setPlatePhase(0);
            setParam(F::kDown, 1);
            break;
        default: break;
    }
}

bool CObject::hitTestOwnBox() { return hitTestRect(0); }

bool CObject::isBlockedOnAxis(int32_t dir) { return isEdgeClear(this, dir, false); }

void CObject::bindIfType83() {
    if (m_type == ObjectType::kScriptedCharacter) Game::bindObjectArrays(this);
}

void CObject::armLinkedHit() {
    // Arms only when the mode is nonzero and the state is 0. Setting state 10 keeps a later call
    // from arming again and allocating another timer.
    if (param(TileLayerField::kMode) == 0 || param(TileLayerField::kState) != 0) return;
    setActorAnim(param(TileLayerField::kCrackedSlot));
    setParam(TileLayerField::kCrumbleTimer, Game::timerAlloc());
    setParam(TileLayerField::kState, 10);
}
