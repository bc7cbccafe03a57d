// The player's state machine: the one door through which every state change passes (the leave
// action of the old state, the new state and sub-state, the enter action of the new one, the
// animation restarted), the per-frame update of the player and its speed gears. Game thread only.
#include <cstdlib>

#include "framework/core/directions.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/actors/player_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/hud_statics.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/object_operation_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/interaction.h"
#include "game/support/statics_access.h"
#include "game/support/timer_slots.h"
#include "host/core/log.h"
#include "runtime/core/runtime_access.h"

namespace {

constexpr int32_t kRunEffect = 10;  // element of the HUD instances that shows the run's dust
constexpr int32_t kBrakeDecel = 640;
constexpr int32_t kRecoverDecel = 512;

// The run effect shows the animation of the player's facing.
void startRunEffect() {
    int32_t anim;
    switch (cs().s_inputDirection) {
        case kDirUp: anim = 8; break;
        case kDirDown: anim = 9; break;
        case kDirLeft: anim = 10; break;
        case kDirRight: anim = 11; break;
        default: return;
    }
    auto* effect = static_cast<ASpriteInstance*>(JArray::getRef(Game::stateStatics.hudInstances, kRunEffect));
    if (!isNull(effect)) CObject::restartInstance(effect, anim);
}

// A special cut short (a script's state change, a trigger's fall, a hit, a death) never lets the
// item key go: its charge would go on filling from the power in every state after it.
void endSpecialCharge(CObject* player) {
    if (Game::hudStatics.s_energyMode != 1) return;
    Game::restoreObjectState(player);
    ps().s_itemBusy = false;
}

// False when the old state refuses to be left (a block on the move).
bool leave(int32_t old, int32_t next, CObject* player) {
    CObject::Statics& s = cs();
    switch (old) {
        case PlayerState::kStand: freeTimer(ps().s_idleTimer); break;
        case PlayerState::kWalk:
            if (next != PlayerState::kRun) {
                Game::resetPlayerSpeed();
                freeTimer(ps().s_playerTimer);
            }
            break;
        case PlayerState::kRun:
            if (next != PlayerState::kBrake) Game::resetPlayerSpeed();
            break;
        case PlayerState::kBrake:
        case PlayerState::kItemUse: Game::resetPlayerSpeed(); break;
        case PlayerState::kAttack:
            Game::killObject(player);
            Game::resetPlayerSpeed();
            break;
        case PlayerState::kSpecial: endSpecialCharge(player); break;
        case PlayerState::kTimedPrompt: Game::leaveHoldState(); break;
        case PlayerState::kRecover: Game::resetPlayerMotion(); break;
        case PlayerState::kCharge:
        case PlayerState::kStunned: freeTimer(ps().s_playerTimer); break;
        case PlayerState::kDevice:
            Game::resetPlayerSpeed();
            Game::notifyNearestObject();
            break;
        case PlayerState::kGrab:
            if (s.s_playerStateParam >= 4 && s.s_playerStateParam <= 7) return false;
            CObject::cancelPendingRelease(player);
            break;
        case PlayerState::kAim:
            if (s.s_playerStateParam == 4) CObject::updateInMode4(player);
            break;
        case PlayerState::kAirborne:
            freeTimer(ps().s_playerTimer);
            s.s_velocityX = s.s_velocityY = s.s_accelX = s.s_accelY = 0;
            ps().s_groundY = -1;
            ps().s_groundObject = nullptr;
            break;
        default: break;
    }
    return true;
}

void enter(int32_t state, int32_t old, CObject* player) {
    CObject::Statics& s = cs();
    switch (state) {
        case PlayerState::kStand:
        case PlayerState::kOneShotB: Game::resetPlayerSpeed(); break;
        case PlayerState::kWalk:
            if (old == PlayerState::kBrake) CObject::loadStepValue();
            else CObject::setAnchorAtObject(player);
            break;
        case PlayerState::kRun:
            Game::ensureTimerStarted();
            startRunEffect();
            break;
        case PlayerState::kBrake: startRunEffect(); break;
        case PlayerState::kDying:
            if (interactionPendingOrHeld()) CObject::clearInteraction(player);
            Game::killPlayer();
            break;
        case PlayerState::kAttack: CObject::resetSequence(); break;
        case PlayerState::kHang:
            if (interactionPendingOrHeld() || Game::isHeldObjectActive()) CObject::clearInteraction(player);
            break;
        case PlayerState::kTimedPrompt:
            if (interactionPendingOrHeld()) CObject::clearInteraction(player);
            Game::enterHoldState(player);
            break;
        case PlayerState::kPushedOut: CObject::setStep(0); break;
        case PlayerState::kDrop: s.s_playerStateParam = 0; break;
        case PlayerState::kCharge:
            // The charge opens on its wait (sub-state 1): the charge handler stands a player in any
            // sub-state but its wait and its swing, so an opening on 0 ended every charge at once.
            s.s_playerStateParam = 1;
            Game::ensureTimerStarted();
            break;
        case PlayerState::kOneShot:
            if (interactionPendingOrHeld() || Game::isHeldObjectActive()) CObject::clearInteraction(player);
            Game::resetPlayerSpeed();
            break;
        case PlayerState::kAim:
            if (interactionPendingOrHeld()) CObject::clearInteraction(player);
            s.s_playerStateParam = 0;
            break;
        case PlayerState::kAirborne:
        case PlayerState::kStunned: Game::ensureTimerStarted(); break;
        default: break;
    }
}

}  // namespace

void Game::initPlayerStatics() {
    PlayerStatics& p = playerStatics;
    p.s_playerTimer = p.s_playerTimerC = p.s_idleTimer = p.s_sequenceTimer = p.s_effectTimer = -1;
    p.s_pickupTimer = -1;
    p.s_pendingScript = -1;
    p.s_groundY = -1;
    p.s_playerRegion = -1;
    p.s_attackReturnState = p.s_promptKeyTimer = -1;
    p.s_savedFacing = kDirDown;
    p.s_itemAreaRect = mrc::newIntArray(4);
}

void Game::setPlayerState(int32_t state, int32_t subState, CObject* player) {
    CObject::Statics& s = cs();
    const int32_t old = s.s_playerState;
    if (state == old) return;
    const bool known = state <= PlayerState::kStunned;  // the last of the table
    if (known && !leave(old, state, player)) return;
    // A state beyond the table has no leave action, but a script can still end a special with one.
    if (!known && old == PlayerState::kSpecial) endSpecialCharge(player);
    if (host::traceStates())
        mrc_log("player state %d.%d -> %d.%d at frame %lld", old, s.s_playerStateParam, state, subState,
                static_cast<long long>(stateStatics.frameNumber));
    s.s_playerState = state;
    s.s_playerStateParam = subState;
    if (known) enter(state, old, player);
    if (!isNull(player)) CObject::selectAnimation(player->m_sprite, -1);
}

void Game::setPlayerStateKeepParam(int32_t state, CObject* player) {
    setPlayerState(state, cs().s_playerStateParam, player);
}

bool Game::updatePlayer(CObject* player) {
    CObject::Statics& s = cs();
    ObjectOperationStatics& o = operations;
    if (o.s_interactionPending[0]) {
        if (isHeldObjectActive()) {
            runItemInteraction(player);
            if (stateStatics.s_playMode == PlayMode::kSideView &&
                CObject::canMoveTo(player, s.s_boxOffsetX, s.s_boxOffsetY, s.s_boxWidth, s.s_boxHeight,
                                   s.s_playerCollisionMask))
                o.s_interactionPending[0] = false;
        } else {
            resetInteraction(player);
            if (!isNull(player)) CObject::selectAnimation(player->m_sprite, -1);
        }
    }
    CObject::finishPlayerAttack(player, flowStatics.s_hitListA, flowStatics.s_hitListACount);
    updatePlayerMovement(player);
    CObject::measureClimbSpace(player);
    PlayerStatics& p = playerStatics;
    if (p.s_pendingScript >= 0 && s.s_playerState != PlayerState::kAirborne) {
        fireTriggerScript(p.s_pendingScript);
        p.s_pendingScript = -1;
    }
    return false;
}

void Game::updatePlayerGear() {
    CObject::Statics& s = cs();
    CObject* player = objects.s_player;
    const int32_t frameTime = static_cast<int32_t>(stateStatics.s_frameTime);
    switch (s.s_playerState) {
        case PlayerState::kWalk:
        case PlayerState::kRun: {
            if (s.s_stepIndex >= 3 || isNull(player) || isNull(player->m_sprite)) break;
            // The distances count from where the run began: gear g ends that many cells on.
            const int32_t distance = JArray::getInt(s.s_stepTiles, s.s_stepIndex) << (kCellShift + kFixed);
            if (std::abs(player->m_sprite->x - s.s_anchorX) < distance &&
                std::abs(player->m_sprite->y - s.s_anchorY) < distance)
                break;
            CObject::setStep(s.s_stepIndex + 1);
            if (s.s_playerState == PlayerState::kWalk && s.s_stepIndex == 2)
                setPlayerStateKeepParam(PlayerState::kRun, player);
            break;
        }
        case PlayerState::kBrake:
            s.s_stepSpeed -= (kBrakeDecel << kFixed) * frameTime / 1000;
            if (s.s_stepSpeed < 0) s.s_stepSpeed = 0;
            if (s.s_stepIndex >= 1 && s.s_stepSpeed < JArray::getInt(s.s_stepSpeeds, s.s_stepIndex) << kFixed)
                --s.s_stepIndex;
            break;
        case PlayerState::kAttack:
            s.s_stepSpeed -= s.s_stepExtra * frameTime / 1000;
            if (s.s_stepSpeed <= 0) s.s_stepSpeed = 0;
            break;
        case PlayerState::kRecover: {
            const int32_t sub = s.s_playerStateParam;
            if (sub != 0 && sub != 1 && sub != 3) break;
            s.s_stepSpeed -= (kRecoverDecel << kFixed) * frameTime / 1000;
            if (s.s_stepSpeed < 0) s.s_stepSpeed = 0;
            break;
        }
        case PlayerState::kDevice:
            if (s.s_interactionKind == 0 && s.s_interactionMode != 4 && s.s_interactionMode != 5) s.s_stepSpeed = 0;
            break;
        default: break;
    }
}
