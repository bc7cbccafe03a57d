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
    const int32_t t = m_type;
    switch (t) {
        case 0:
            // The player code clears the switch when it set the frame itself (by percent).
            updateAnimOnce(m_sprite);
            return;
        case 1:
            updateCycleAndTimer(t, m_params);
            animate(this);
            return;
        case 5: {
            // The player's list is the second hit list.
            GameStatics::FlowStatics& f = Game::flowStatics;
            updateActor(f.s_type0List, f.s_type0Count, f.s_hitListA, f.s_hitListACount);
            return;
        }
        case 11: Game::setMeterFrame(this); return;
        case 15:
            warpToLinkedEntry(this);
            updateCycleAndTimer(t, m_params);
            animate(this);
            return;
        case 16: updateInView(); return;
        case 18: updateAttachedEmitter(this); return;
        case 20: updateHurtFrame(); return;
        case 21: updateLinkedHitBoxes(); return;
        case 22: case 23: case 24: case 25: case 26: case 27:
        case 29: case 30: case 31: case 32: case 33: case 36: {
            const int32_t x = isNull(m_sprite) ? 0 : m_sprite->x >> 14, y = isNull(m_sprite) ? 0 : m_sprite->y >> 14;
            updateTrigger(t, m_params, x, y, m_id);
            return;
        }
        case 34: {
            const int32_t x = isNull(m_sprite) ? 0 : m_sprite->x >> 14, y = isNull(m_sprite) ? 0 : m_sprite->y >> 14;
            updateArea(m_params, x, y);
            return;
        }
        case 50: updatePathProp(); return;
        case 61: updateActivation(this); return;
        case 62: case 63: updateGroupCounted(this); return;
        case 69: updatePickup(); return;
        case 80: case 81: case 82: case 83: case 84: case 85: case 86: case 87: case 88: updateCharacter(); return;
        case 300: updateProjectile(); return;
        case 301: updateHomingPickup(this); return;
        case 302: updateWhenVisible(this); return;
        case 305: updateThrowable(); return;
        case 306: finishOnce(); return;
        default: animate(this); return;
    }
}

void CObject::updateCharacter() {
    switch (m_type) {
        case 80:
            syncInstance();
            updateKind80();
            break;
        case 81:
            animateUnlessPhase(this);
            updatePlatformPart();
            break;
        case 82: animate(this); break;
        case 83: updateScriptedCharacter(); break;
        case 84:
            animate(this);
            updatePartController();
            break;
        case 85:
            animate(this);
            updateAnimatedPart();
            break;
        case 86:
            animate(this);
            updateCirclingFlyer();
            break;
        case 87:
            animate(this);
            updateBarrierMode();
            break;
        case 88:
            animate(this);
            updateSlotFlyer();
            break;
        default: break;
    }
}

void CObject::setUpCharacter() {
    switch (m_type) {
        case 80: resetForLevelStart(); break;
        case 81: findTemplateIndex(this); break;
        case 83: setUpScriptedCharacter(); break;
        case 84: resetState(this); break;
        case 85: advanceAnimation(); break;
        case 86: resetAiMode(); break;
        case 87: stampFootprint(); break;
        case 88: clearTarget(this); break;
        default: break;
    }
}
