// The player's aiming of a mounted object (state 24) and operating a device (state 20), with the
// device partner's struggle. Game thread only.
#include <cstdint>

#include "framework/core/directions.h"
#include "framework/core/game_input.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/actors/player_attacks.h"
#include "game/actors/player_movement.h"
#include "game/actors/player_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_operation_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/object_checks.h"
#include "game/world/level_data_statics.h"
#include "runtime/core/arrays.h"

using namespace player_movement;
using namespace player_attacks;

namespace {

constexpr int32_t kHoldRecordField = 29;  // packed kind record: the mounted object's record
constexpr int32_t kShotSpeed = 30;
constexpr int32_t kFireEvent = 15;
// The device partner's animations (the partner is the boss: its fields are BossField's).
constexpr int32_t kRightAnim = 88, kLeftAnim = 93, kReleasedAnim = 83;
constexpr int32_t kDevicePopupMs = 3000;

// ---- aiming ----

JArray* mountedRecord(CObject* target) {
    return row(Game::levelData.s_promptHeaders,
               Game::getPackedSigned(target->param(CObject::PARAM_KIND), kHoldRecordField));
}

int32_t indexInDirectionList(int32_t direction) {
    IntArray* list = cs().s_directions;
    for (int32_t i = 0; !isNull(list) && i < list->length; ++i)
        if (JArray::getInt(list, i) == direction) return i;
    return -1;
}

// Each sub-state has its own animation of the player: mounting, aiming, the sweep, loosing.
void setAimSub(CObject* player, int32_t v) { Game::setPlayerStateValue(v, player, true); }

// A press lasts one frame, the animation's end one logic step: the aim takes a direction while its
// animation stands at its last frame, not only on the step it gets there.
bool atLastFrame(CObject* player) { return placed(player) && player->m_sprite->aframe >= player->m_sprite->lastFrame; }

// The direction the keys choose: double-tapped, the facing on fire, or a newly pressed one.
int32_t aimedDirection() {
    const GameInput::Statics& k = keys();
    if (const int32_t tapped = directionOf(k.keysDoublePressed); tapped != 0) return tapped;
    if (k.s_keysPressed & kFireKeys) return cs().s_inputDirection;
    return directionOf(k.s_keysPressed & kDirAny);
}

// ---- the device ----

CObject* devicePartner() {
    return objectAtOrNull(Game::objects.s_templates, cs().s_interactionTarget);
}

// The partner's message popup, shown on the side its frame leans to, and the struggle begins.
void startStruggle(CObject* player, CObject* partner) {
    ASpriteInstance* body = partner->m_sprite;
    player->m_sprite->x = body->x;
    const int32_t popup = Game::openPopup();
    partner->setParam(BossField::kStruggleMessage, popup);
    Game::setPopupStyle(1);
    Game::setPopupArg1(1);
    Game::setPopupArg2(1);
    if (popup >= 0) {
        auto* record = mrc::elementOrNull<IntArray>(Game::layouts.s_popups, popup);
        if (record != nullptr) JArray::setInt(record, kPopupTime, kDevicePopupMs);
    }
    Game::activatePopup();
    const int32_t frame = body->aframe;
    const int32_t half = isNull(body->sprite) ? 0 : body->sprite->getAnimLength(body->anim) / 2;
    if (frame < half) {
        Game::setPopupItemMaskA(kDirRight);
        CObject::restartInstance(body, kRightAnim + frame);
        Game::setControlMode(2);
    } else {
        Game::setPopupItemMaskA(kDirLeft);
        CObject::restartInstance(body, kLeftAnim + frame - half);
        Game::setControlMode(3);
    }
    partner->setParam(BossField::kStruggleCount, 0);
    partner->setParam(BossField::kStruggleTimer, Game::timerAlloc());
}

void updateStruggle(CObject* player, CObject* partner) {
    ASpriteInstance* body = partner->m_sprite;
    switch (cs().s_interactionMode) {
        case 1:
            if (animEnded(player)) startStruggle(player, partner);
            break;
        case 2: player->m_sprite->aframe = body->anim - kRightAnim; break;
        case 3: player->m_sprite->aframe = body->anim - kLeftAnim; break;
        case 4: player->m_sprite->aframe = body->aframe; break;
        case 5:
            if (!animEnded(player)) break;
            CObject::restartInstance(body, kReleasedAnim);
            Game::setControlMode(7);
            stand(player);
            CObject::createAtLinkedFrameItems(partner);
            // The partner record's own script is element 6 (the script the level links for a
            // type-80 record; element 27 is the part it stands on); -1 runs none.
            if (partner->param(BossField::kFinishScript) >= 0) Game::fireTriggerScriptDeferred(partner->param(BossField::kFinishScript));
            break;
        default: break;
    }
}

}  // namespace

// ---- aiming and the device ----

void Game::updatePlayerAiming(CObject* player) {
    if (!placed(player)) return;
    CObject::Statics& s = cs();
    PlayerStatics& p = playerStatics;
    CObject* target = s.s_effectObject;
    const int32_t direction = aimedDirection();
    CObject::playerAttackStep(player, hitList(), hitCount(), 0);
    if (isNull(target) && sub() != 4) {
        stand(player);
        return;
    }
    switch (sub()) {
        case 0:
            if (!animEnded(player)) break;
            setAimSub(player, 1);
            p.s_aimDirection = s.s_inputDirection;
            CObject::setAnimForDirection(target, at(mountedRecord(target), 1));
            break;
        case 1:
            if (atLastFrame(player) && direction != 0 && (direction & s.s_inputDirection) == 0) {
                p.s_aimDirection = direction;
                setAimSub(player, 2);
            }
            break;
        case 2: {
            if (!animEnded(player)) break;
            const int32_t chosen = indexInDirectionList(p.s_aimDirection);
            const int32_t from = indexInDirectionList(s.s_inputDirection);
            CObject::setInput(p.s_aimDirection);
            setAimSub(player, 3);
            target->setParam(CObject::PARAM_FACING, s.s_inputDirection);
            player->m_sprite->aframe = from;
            if (placed(target)) {
                CObject::restartInstance(target->m_sprite, at(mountedRecord(target), 1) + 4);
                target->m_sprite->aframe = from;
            }
            p.s_aimDirection = chosen > from ? chosen : chosen + 8;
            break;
        }
        case 3:
            if (player->m_sprite->aframe < p.s_aimDirection) break;
            setAimSub(player, 4);
            CObject::onEvent(kFireEvent, target);
            target->shootInDirection(at(mountedRecord(target), 3), kShotSpeed, s.s_inputDirection);
            updateAllObjectsB();
            s.s_effectObject = nullptr;
            break;
        case 4:
            if (animEnded(player)) stand(player);
            break;
        default: break;
    }
}

void Game::updatePlayerDevice(CObject* player) {
    if (!placed(player)) return;
    CObject::Statics& s = cs();
    if (s.s_interactionKind != 0) {
        CObject* partner = devicePartner();
        if (placed(partner) && partner->m_type == ObjectType::kBoss) updateStruggle(player, partner);
        return;
    }
    switch (s.s_interactionMode) {
        case 0:
            if (!playerStatics.s_playerBlocked) break;
            resetPlayerSpeed();
            setControlMode(1);
            break;
        case 1:
            if (animEnded(player)) setControlMode(5);
            break;
        case 3:
            setControlMode(6);
            stand(player);
            break;
        default: break;
    }
}
