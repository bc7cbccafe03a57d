// The per-frame update of one level object and the set-up of the character types: a pure
// dispatch on the object's type to its behaviour (the table of object types holds each type's
// step, with the animation step where the behaviour leaves it to the caller), and the characters'
// own second tables. Writes no state of its own but the player's animation switch. Game thread
// only.
#include "framework/sprite/sprite_instance.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/object_types.h"

void CObject::update() { objectType(m_type).update(this); }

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
        case ObjectType::kRoost: stepAnimation(this); break;
        case ObjectType::kScriptedCharacter: updateScriptedCharacter(); break;
        case ObjectType::kPartController:
            stepAnimation(this);
            updatePartController();
            break;
        case ObjectType::kAnimatedPart:
            stepAnimation(this);
            updateAnimatedPart();
            break;
        case ObjectType::kCirclingFlyer:
            stepAnimation(this);
            updateCirclingFlyer();
            break;
        case ObjectType::kBarrier:
            stepAnimation(this);
            updateBarrierMode();
            break;
        case ObjectType::kSlotFlyer:
            stepAnimation(this);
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
