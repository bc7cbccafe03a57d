// The per-frame update of one level object and the set-up of the character types: a pure
// dispatch on the object's type to its behaviour, with the animation step where the behaviour
// leaves it to the caller. Writes no state of its own but the player's animation switch. Game
// thread only.
#include "framework/sprite/sprite_instance.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"

namespace {

void animate(CObject* o) {
    if (!isNull(o->m_sprite)) o->m_sprite->updateAnim();
}

}  // namespace

void CObject::update() {
    const ObjectType t = m_type;
    switch (t) {
        case ObjectType::kPlayer:
            // The player code clears the switch when it set the frame itself (by percent).
            updateAnimOnce(m_sprite);
            return;
        case ObjectType::kProp:
            updateCycleAndTimer(t, m_params);
            animate(this);
            return;
        case ObjectType::kActor: {
            // The player's list is the second hit list.
            GameStatics::FlowStatics& f = Game::flowStatics;
            updateActor(f.s_type0List, f.s_type0Count, f.s_hitListA, f.s_hitListACount);
            return;
        }
        case ObjectType::kMeter: Game::setMeterFrame(this); return;
        case ObjectType::kDoor:
            warpToLinkedEntry(this);
            updateCycleAndTimer(t, m_params);
            animate(this);
            return;
        case ObjectType::kGaugePickup: updateInView(); return;
        case ObjectType::kEmitter: updateAttachedEmitter(this); return;
        case ObjectType::kSpikes: updateHurtFrame(); return;
        case ObjectType::kHitArea: updateLinkedHitBoxes(); return;
        case ObjectType::kTouchTrigger: case ObjectType::kTimerTrigger: case ObjectType::kExit:
        case ObjectType::kMoverCountTrigger: case ObjectType::kConditionTrigger: case ObjectType::kInteractZone:
        case ObjectType::kSquad: case ObjectType::kReinforcements: case ObjectType::kEnterLeaveTrigger:
        case ObjectType::kSquadTrigger: case ObjectType::kPlateGroup: case ObjectType::kFollowerCountTrigger: {
            const int32_t x = isNull(m_sprite) ? 0 : m_sprite->x >> 14, y = isNull(m_sprite) ? 0 : m_sprite->y >> 14;
            updateTrigger(t, m_params, x, y, m_id);
            return;
        }
        case ObjectType::kArea: {
            const int32_t x = isNull(m_sprite) ? 0 : m_sprite->x >> 14, y = isNull(m_sprite) ? 0 : m_sprite->y >> 14;
            updateArea(m_params, x, y);
            return;
        }
        case ObjectType::kTileLayer: updatePathProp(); return;
        case ObjectType::kDelayedTrigger: updateActivation(this); return;
        case ObjectType::kLever: case ObjectType::kPressurePlate: updateGroupCounted(this); return;
        case ObjectType::kPickup: updatePickup(); return;
        case ObjectType::kBoss: case ObjectType::kPlatformPart: case ObjectType::kRoost:
        case ObjectType::kScriptedCharacter: case ObjectType::kPartController: case ObjectType::kAnimatedPart:
        case ObjectType::kCirclingFlyer: case ObjectType::kBarrier: case ObjectType::kSlotFlyer:
            updateCharacter(); return;
        case ObjectType::kShot: updateProjectile(); return;
        case ObjectType::kHomingPickup: updateHomingPickup(this); return;
        case ObjectType::kEffect: updateWhenVisible(this); return;
        case ObjectType::kThrowable: updateThrowable(); return;
        case ObjectType::kHitEffect: finishOnce(); return;
        default: animate(this); return;
    }
}

void CObject::updateCharacter() {
    switch (m_type) {
        case ObjectType::kBoss:
            syncInstance();
            updateKind80();
            break;
        case ObjectType::kPlatformPart:
            animateUnlessPhase(this);
            updatePlatformPart();
            break;
        case ObjectType::kRoost: animate(this); break;
        case ObjectType::kScriptedCharacter: updateScriptedCharacter(); break;
        case ObjectType::kPartController:
            animate(this);
            updatePartController();
            break;
        case ObjectType::kAnimatedPart:
            animate(this);
            updateAnimatedPart();
            break;
        case ObjectType::kCirclingFlyer:
            animate(this);
            updateCirclingFlyer();
            break;
        case ObjectType::kBarrier:
            animate(this);
            updateBarrierMode();
            break;
        case ObjectType::kSlotFlyer:
            animate(this);
            updateSlotFlyer();
            break;
        default: break;
    }
}

void CObject::setUpCharacter() {
    switch (m_type) {
        case ObjectType::kBoss: resetForLevelStart(); break;
        case ObjectType::kPlatformPart: findTemplateIndex(this); break;
        case ObjectType::kScriptedCharacter: setUpScriptedCharacter(); break;
        case ObjectType::kPartController: resetState(this); break;
        case ObjectType::kAnimatedPart: advanceAnimation(); break;
        case ObjectType::kCirclingFlyer: resetAiMode(); break;
        case ObjectType::kBarrier: stampFootprint(); break;
        case ObjectType::kSlotFlyer: clearTarget(this); break;
        default: break;
    }
}
