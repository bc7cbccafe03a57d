// What the player does to other objects: the attack combinations (state 7), the specials of the
// items and their interactions (states 11 and 18), the timed key prompts (state 12) and being
// stunned (state 26), with the fallback handler that serves the states the handler tables leave to
// it (aiming and the device: player_aiming.cpp). Game thread only.
#include <cstdint>

#include "framework/core/directions.h"
#include "framework/core/game_input.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/actors/player_attacks.h"
#include "game/actors/player_movement.h"
#include "game/actors/player_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/hud_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/object_operation_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/frame_state.h"
#include "game/support/interaction.h"
#include "game/support/timer_slots.h"
#include "game/world/level_data_statics.h"
#include "host/core/log.h"
#include "runtime/core/arrays.h"

using namespace player_movement;
using namespace player_attacks;

namespace {

constexpr int32_t kHoldStep = 2;          // record element 11 + step: a step held with fire
constexpr int32_t kHoldReleaseMs = 500;   // a queued hold step past this releases its charged hit
constexpr int32_t kComboSteps = 2;
constexpr int32_t kAirKind = 7, kFreeKind = 5;  // attack kinds; kLooseAttack (8) is shared
constexpr int32_t kPromptKeys = kDirAny | kFireKeys;
constexpr int32_t kMinPower = 10 << kFixed;   // a special needs more power than this
constexpr int32_t kSpecialSound = 6;
constexpr int32_t kItemStep = 6;          // the attack step the items' own hits use
constexpr int32_t kItemEffect = 26;       // HUD instance of item 1's effect
constexpr int32_t kStunnedMs = 3000;
constexpr int32_t kMissGraceMs = 200;
constexpr int32_t kPromptKindField = 12;  // packed kind record: the prompt kind
constexpr int32_t kThrowAnim = 532;
constexpr int32_t kMissEvent = 10;
constexpr int32_t kSuccessCounter = 3;

void fall(CObject* player) { CObject::enterPlayerState25(player, 0, kJumpHeight); }




// The attack record of the selected item and an attack kind.
JArray* attackRecord(int32_t kind) {
    return row(mrc::elementOrNull<ObjectArray>(Game::levelData.s_attackRecords, Game::objects.s_currentItem), kind);
}

bool supported(CObject* player) { return !unsupportedAt(player, 0); }

void replayAnim(CObject* o) {
    if (placed(o)) CObject::restartInstance(o->m_sprite, o->m_sprite->anim);
}

// ---- the attack handler ----

void queueStep() {
    cs().s_actionPhase = 1;
    startTimer(cs().s_actionTimer);
}

// With nothing queued, in step 2 (or any step of kind 5): a press queues the next step; without
// a press a held side direction ends the attack into a walk.
void generalAttackRule(CObject* player, int32_t kind) {
    if (cs().s_actionPhase != 0 || (sub() != 2 && kind != kFreeKind)) return;
    const GameInput::Statics& k = keys();
    if (k.s_keysPressed & kFireKeys) {
        queueStep();
        return;
    }
    if (const int32_t side = directionOf(k.s_keysHeld & kDirHorizontal); side != 0) {
        CObject::setInput(side);
        CObject::selectAnimation(player->m_sprite, -1);
        Game::setPlayerState(PlayerState::kWalk, 0, player);
    }
}

// Kind 1 (a charged attack): the hold step ends with a hit when fire is held on, a queued hold
// releases its charge after 500 ms; false when the general rule applies instead.
bool chargedAttack(CObject* player) {
    CObject::Statics& s = cs();
    const GameInput::Statics& k = keys();
    const bool pressed = (k.s_keysPressed & kFireKeys) != 0, held = (k.keysRepeat & kFireKeys) != 0;
    const int32_t step = sub();
    if (!(s.s_actionPhase != 0 || pressed || held) || (step != 1 && step != 2)) return false;
    const bool holdStep = at(attackRecord(s.s_itemSequence), 11 + step) == kHoldStep;
    if (holdStep && held) {
        Game::stopTimerAndApplyHit(player, hitList(), hitCount());
    } else if (holdStep && s.s_actionPhase != 0 && Game::getTimerElapsed(s.s_actionTimer) > kHoldReleaseMs) {
        Game::releaseSlot(player, hitList(), hitCount());
    } else if (s.s_actionPhase == 0 && pressed) {
        queueStep();
    }
    return true;
}

// ---- item specials, interactions and item use ----

int32_t charge(CObject* player) { return player->param(PlayerField::kCharge); }

void resetInteractionAndAnim(CObject* player) {
    Game::resetInteraction(player);
    CObject::selectAnimation(player->m_sprite, -1);
}

// Item 1's effect at the player hits the listed objects with its frame's boxes.
void applyItemEffect(CObject* player) {
    auto* effect = mrc::elementOrNull<ASpriteInstance>(Game::stateStatics.hudInstances, kItemEffect);
    if (effect == nullptr) return;
    effect->x = player->m_sprite->x;
    effect->y = player->m_sprite->y;
    CObject::applyAttackBoxes(player, effect, hitList(), kItemStep, at(attackRecord(kItemStep), 6), hitCount(), true);
}

void useItem0(CObject* player, int32_t direction) {
    PlayerStatics& p = Game::playerStatics;
    if (charge(player) <= 0) {
        resetInteractionAndAnim(player);
        Game::setPlayerState(PlayerState::kBrake, 0, player);
        return;
    }
    if (playMode() == PlayMode::kSideView && !supported(player)) {
        takeOff(player, kJumpExtent, 5);
        Game::operations.s_interactionPending[1] = true;
    } else if (playMode() == PlayMode::kTopView && CObject::checkGroundBelow()) {
        Game::startClimb(player, cs().s_inputDirection, kJumpExtent, kJumpHeight, true);
        Game::operations.s_interactionPending[1] = true;
    } else {
        CObject::playerAttackStep(player, hitList(), hitCount(), kItemStep);
        if (p.s_playerBlocked && direction == 0) stand(player);
        else if (direction != 0) {
            Game::restartPlayerTimerForDirection();
            replayAnim(player);
        }
    }
}

void useItem3(CObject* player) {
    PlayerStatics& p = Game::playerStatics;
    if (charge(player) <= 0) {
        resetInteractionAndAnim(player);
        stand(player);
        return;
    }
    if (p.s_chargeSteps * 3 <= charge(player) >> kFixed) return;
    if (p.s_chargeSteps % 3 == 0) CObject::randomWander(player, kItemStep);
    CObject::playerAttackStep(player, hitList(), hitCount(), kItemStep);
    --p.s_chargeSteps;
    Game::restartIndexedTimer();
}

void useItem4(CObject* player) {
    if (charge(player) <= 0) {
        resetInteractionAndAnim(player);
        stand(player);
        return;
    }
    if (!animEnded(player)) return;
    stand(player);
    const int32_t anim = kThrowAnim + CObject::directionIndex(cs().s_inputDirection);
    Game::operations.s_detachIndex = Game::launchAnimatedFromInstance(player->m_sprite, anim, 0, 0);
    Game::selectItem(player, Game::objects.s_currentItem, Game::objects.s_nextItem, false);
    Game::setState(Game::overlayStatics.s_gameState, 5);
    Game::playerStatics.s_itemBusy = false;
}

// ---- the timed prompt ----

struct Prompt {
    JArray* header = nullptr;
    ObjectArray* steps = nullptr;
    int32_t stepCount = 0;
    JArray* step = nullptr;  // the current step's record
};

Prompt promptOf(CObject* target) {
    Prompt p;
    if (isNull(target)) return p;
    const int32_t kind = Game::getPackedShort(target->param(CObject::PARAM_KIND), kPromptKindField);
    p.header = row(Game::levelData.s_promptHeaders, kind);
    p.steps = mrc::elementOrNull<ObjectArray>(Game::levelData.s_promptSteps, kind);
    p.stepCount = isNull(p.steps) ? 0 : p.steps->length;
    if (p.stepCount > 0) p.step = row(p.steps, cs().s_effectIndex % p.stepCount);
    return p;
}

int32_t elapsed(int32_t timer) { return timer < 0 ? 0 : Game::getTimerElapsed(timer); }

void setPopupTime(int32_t ms) {
    auto* record = mrc::elementOrNull<IntArray>(Game::layouts.s_popups, cs().s_popupIndex);
    if (record != nullptr) JArray::setInt(record, kPopupTime, ms);
}

void showStep(const Prompt& p, int32_t ms) {
    setPopupTime(ms);
    Game::setPopupItemMaskA(at(p.step, 2));
    Game::resumePopup(cs().s_popupIndex);
}

void runPromptAction(CObject* player, CObject* target, const Prompt& p, int32_t times) {
    Game::dispatchObjectAction(player, target, at(p.header, 4), at(p.header, 5) * times, at(p.header, 2));
}

// A matching press: counted when the step says so, the target's hit effect, the hit shown.
void promptHit(CObject* player, CObject* target, const Prompt& p) {
    if (at(p.step, 6) == 1) Game::countChainHit();
    CObject::emitStateEffect(player, target, at(p.step, 4), at(p.step, 5));
    Game::setPopupItemMaskB(at(p.step, 2));
}

void promptMiss(CObject* player, const Prompt& p) {
    startTimer(Game::playerStatics.s_promptKeyTimer);
    Game::setPopupItemMaskC(at(p.step, 2));
    Game::setPlayerSubStateAnim(7, player);
}

// The count's own animation ([12]) from its start, in whichever sub-state of the count.
void replayCountAnim(CObject* player, int32_t counting) {
    const int32_t now = sub();
    Game::setPlayerSubStateAnim(counting, player);
    replayAnim(player);
    cs().s_playerStateParam = now;
}

// 1: a match, 0: no key, -1: a wrong key.
int32_t promptPress(const Prompt& p) {
    const int32_t pressed = keys().s_keysPressed & kPromptKeys;
    if (pressed == 0) return 0;
    return (pressed & at(p.step, 2)) != 0 ? 1 : -1;
}

// Modes 1 and 2: presses counted within the total time, each followed by a key window.
void countingPrompt(CObject* player, CObject* target, const Prompt& p, bool reachCount) {
    CObject::Statics& s = cs();
    const int32_t required = at(p.header, 8);
    const int32_t counting = reachCount ? 3 : 5;
    // Reaching a count replays [12] at each end of an animation; counting presses does so while it
    // counts, and its window's end brings [12] back below.
    if (animEnded(player) && (reachCount || sub() == counting)) {
        replayCountAnim(player, counting);
        CObject::selectAnimByState(target, at(p.header, 1));
    }
    if (elapsed(s.s_comboTimer) > at(p.step, 0) * required) {
        if (reachCount) {
            promptMiss(player, p);
        } else {
            runPromptAction(player, target, p, s.s_effectIndex);
            stand(player);
        }
        return;
    }
    if (sub() == counting) {
        const int32_t press = promptPress(p);
        if (press < 0) {
            promptMiss(player, p);
        } else if (press > 0) {
            ++s.s_effectIndex;
            if (reachCount && s.s_effectIndex >= required) {
                runPromptAction(player, target, p, required);
                stand(player);
                return;
            }
            promptHit(player, target, p);
            startTimer(Game::playerStatics.s_promptKeyTimer);
            Game::setPlayerSubStateAnim(counting + 1, player);
        }
    } else if (elapsed(Game::playerStatics.s_promptKeyTimer) > at(p.step, 3) || (!reachCount && animEnded(player))) {
        Game::setPlayerSubStateAnim(counting, player);
        replayAnim(player);
    }
}

void missedPrompt(CObject* player, CObject* target, const Prompt& p) {
    if (elapsed(Game::playerStatics.s_promptKeyTimer) <= at(p.step, 3) + kMissGraceMs) return;
    const int32_t failure = at(p.header, 6);
    if (failure != 0 && failure != 1) {
        stand(player);
        return;
    }
    CObject::damagePlayer(player, target, at(p.header, 7), CObject::oppositeDirectionOrSame(cs().s_inputDirection),
                          1, failure == 0 ? 1 : 2);
    CObject::onEvent(kMissEvent, target);
    CObject::selectAnimByState(target, at(p.header, 3));
}

void updatePrompt(CObject* player) {
    CObject::Statics& s = cs();
    CObject* target = s.s_effectObject;
    const Prompt p = promptOf(target);
    if (p.stepCount == 0) {
        // A prompt without steps could never be answered: it ends at once.
        mrc_debug("timed prompt: kind of object %d has no steps", isNull(target) ? -1 : target->m_id);
        stand(player);
        return;
    }
    const int32_t mode = at(p.header, 0);
    switch (sub()) {
        case 0:
            if (!animEnded(player)) break;
            startTimer(s.s_comboTimer);
            if (mode == 0 || mode == 1 || mode == 2) {
                Game::setPlayerSubStateAnim(mode == 0 ? 1 : mode == 1 ? 3 : 5, player);
                showStep(p, mode == 0 ? at(p.step, 0) : at(p.step, 0) * at(p.header, 8));
            } else {
                Game::resumePopup(s.s_popupIndex);
            }
            break;
        case 1: {
            const int32_t press = promptPress(p);
            if (elapsed(s.s_comboTimer) > at(p.step, 0) || press < 0) {
                promptMiss(player, p);
            } else if (press > 0) {
                Game::setPlayerSubStateAnim(2, player);
                promptHit(player, target, p);
                Game::restartTimer(s.s_comboTimer);
            }
            break;
        }
        case 2:
            if (elapsed(s.s_comboTimer) <= at(p.step, 3)) {
                if (Game::getPopupItemMaskB() != 0) Game::setPopupItemMaskB(0);
                break;
            }
            if (++s.s_effectIndex < p.stepCount) {
                const Prompt next = promptOf(target);
                showStep(next, at(next.step, 0));
                Game::setPlayerSubStateAnim(1, player);
                CObject::selectAnimByState(target, at(p.header, 1));
                Game::restartTimer(s.s_comboTimer);
            } else {
                runPromptAction(player, target, p, 1);
                Game::setPlayerSubStateAnim(8, player);
            }
            break;
        case 3:
        case 4: countingPrompt(player, target, p, true); break;
        case 5:
        case 6: countingPrompt(player, target, p, false); break;
        case 7: missedPrompt(player, target, p); break;
        case 8:
            if (!animEnded(player)) break;
            stand(player);
            Game::incSavedCounter(kSuccessCounter);
            Game::emitRandomParticles();
            break;
        default: break;
    }
}

}  // namespace

// ---- the fallback handler ----

int32_t Game::playerAction() {
    CObject* player = objects.s_player;
    if (!placed(player)) return -1;
    const int32_t direction = directionOf(keys().s_keysHeld);
    switch (cs().s_playerState) {
        case PlayerState::kBrake: updatePlayerBrake(player); break;
        case PlayerState::kDying:
            if (animEnded(player)) openDeathMenu();
            break;
        case PlayerState::kSpecial: finishItemSpecial(player, objects.s_currentItem, 0); break;
        case PlayerState::kTimedPrompt: updatePrompt(player); break;
        case PlayerState::kItemUse: updateItemUse(player, objects.s_currentItem, direction); break;
        case PlayerState::kStunned:
            if (getTimerElapsed(playerStatics.s_playerTimer) >= kStunnedMs) stand(player);
            break;
        default: break;
    }
    return 0;
}

// ---- attacks ----

void CObject::remove(CObject* player) {
    if (!placed(player)) return;
    // An attack begun on the last of the player's foes that this action can finish: the foe is
    // taken out and the attack becomes the finishing one its template names.
    if (CObject* foe = findLastFinishable(player); !isNull(foe)) {
        const int32_t finisher = foe->getScriptValue();
        if (finisher >= 0) {
            foe->markRemoved();
            startAction(finisher);
        }
    }
    if (statics.s_playerState == PlayerState::kAttack) {
        resetSequence();
        selectAnimation(player->m_sprite, -1);
        replayAnim(player);
    } else {
        Game::setPlayerState(PlayerState::kAttack, 0, player);
    }
    if (interactionPendingOrHeld()) clearInteraction(player);
    refreshGaugeDisplay();
}

void Game::updatePlayerAttack(CObject* player) {
    if (!placed(player)) return;
    CObject::Statics& s = cs();
    PlayerStatics& p = playerStatics;
    const int32_t kind = s.s_itemSequence;
    switch (kind) {
        case -1:
            if (p.s_attackReturnState == PlayerState::kAttack) fall(player);
            else stand(player);
            p.s_attackReturnState = -1;
            return;
        case 1:
            if (!chargedAttack(player)) generalAttackRule(player, kind);
            return;
        case 0:
            if (s.s_actionPhase == 0 && s.s_comboLevel < kComboSteps) {
                if (keys().s_keysPressed & kFireKeys) queueStep();
            } else {
                generalAttackRule(player, kind);
            }
            return;
        case kAirKind:
            if (s.s_actionPhase == 0 && (keys().keysRepeat & kFireKeys)) queueStep();
            return;
        case kLooseAttack:
            keys().keyReleasedFlag = 0;
            return;
        default: generalAttackRule(player, kind); return;
    }
}

// ---- item specials ----

void Game::startItemSpecial(CObject* player, int32_t item) {
    if (!placed(player) || item < 0 || item > 4 || interactionPendingOrHeld()) return;
    if (player->param(PlayerField::kPower) <= kMinPower) return;
    PlayerStatics& p = playerStatics;
    p.s_itemBusy = true;
    setPlayerState(PlayerState::kSpecial, 0, player);
    if (item == 0) startDirectionalEffectAt(player);
    // The orb's wander mark starts below the first step, so a fresh charge wanders from its first
    // sixth however far the last special got.
    if (item == 3) operations.s_lastProgressStep = -1;
    p.s_savedCharge = player->param(PlayerField::kCharge);
    // While the special is held its charge fills from the power (the gauge's fill mode); a hurt
    // puts the saved charge back. Without the fill no item's special ever has a charge to use.
    hudStatics.s_energyMode = 1;
    hudStatics.s_savedEnergy = p.s_savedCharge;
    requestEffectSound(kSpecialSound);
}

void Game::finishItemSpecial(CObject* player, int32_t item, int32_t) {
    if (!placed(player)) return;
    PlayerStatics& p = playerStatics;
    if (item == 0) updatePlayerEffectInstance(sub() != 0);
    else if (item == 3) CObject::updateProgressStep(player);
    restartIndexedTimer();
    if (animEnded(player)) setSub(1);
    const bool charging = (keys().s_keysHeld & kItemKeys) != 0 &&
                          player->param(PlayerField::kCharge) != player->param(PlayerField::kPower);
    if (!charging) {
        hudStatics.s_energyMode = 0;  // let go: the charge drains into the item's use
        operations.s_interactionPending[0] = true;
        p.s_itemBusy = false;
        stand(player);
        if (item == 1) {
            startPlayerOverlayAnims();
        } else if (item == 4) {
            p.s_itemBusy = true;
            operations.s_interactionPending[1] = false;
            setPlayerState(PlayerState::kItemUse, 0, player);
        } else if (item == 3) {
            p.s_chargeSteps = (player->param(PlayerField::kCharge) >> kFixed) / chargeDivisor();
            setPlayerState(PlayerState::kItemUse, 0, player);
        }
    }
    if (playMode() == PlayMode::kSideView && !supported(player)) {
        p.s_itemBusy = false;
        hudStatics.s_energyMode = 0;
        player->setParam(PlayerField::kCharge, p.s_savedCharge);
        fall(player);
    }
}

void Game::runItemInteraction(CObject* player) {
    if (!placed(player)) return;
    ObjectOperationStatics& o = operations;
    if (charge(player) > 0) {
        playerStatics.s_itemBusy = false;
        restartIndexedTimer();
        switch (objects.s_currentItem) {
            case 0: {
                if (cs().s_playerState != PlayerState::kStand) break;
                const int32_t direction = directionOf(keys().s_keysHeld);
                if (!o.s_interactionPending[1] && direction == 0) break;
                if (direction != 0) CObject::setInput(direction);
                restartPlayerTimerForDirection();
                o.s_interactionPending[1] = false;
                setPlayerState(PlayerState::kItemUse, 0, player);
                break;
            }
            case 1: applyItemEffect(player); break;
            case 2: commitInteraction(player, cs().s_playerState, keys().s_keysHeld); break;
            default: break;
        }
    }
    if (charge(player) <= 0 || (playMode() == PlayMode::kSideView && !supported(player)))
        resetInteractionAndAnim(player);
}

void Game::updateItemUse(CObject* player, int32_t item, int32_t direction) {
    if (!placed(player)) return;
    CObject::refreshGaugeDisplay();
    switch (item) {
        case 0: useItem0(player, direction); break;
        case 3: useItem3(player); break;
        case 4: useItem4(player); break;
        default: break;
    }
    if (playMode() == PlayMode::kSideView && !operations.s_interactionPending[1] &&
        cs().s_playerState == PlayerState::kItemUse && !supported(player)) {
        operations.s_interactionPending[0] = false;
        fall(player);
    }
}
