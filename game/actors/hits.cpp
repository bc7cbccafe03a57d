// Hits: an attack frame's boxes turned into hits on the objects of a list, one hit applied by the
// target's type, the player's damage and recoil, the step of the player's attack sequence, the
// player taken airborne (state 25), the one-step push of the player, event-script triggers and an
// actor's parameter block from its kind. Game thread only.
#include <algorithm>

#include "framework/core/directions.h"
#include "framework/core/game_overlay.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/actors/player_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/object_operation_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/object_types.h"
#include "game/support/cell_masks.h"
#include "game/support/interaction.h"
#include "game/support/object_checks.h"
#include "game/support/pixel_rects.h"
#include "game/support/statics_access.h"
#include "game/support/timer_slots.h"
#include "game/world/level_data_statics.h"
#include "runtime/core/runtime_access.h"

namespace {

// Hits are applied only when the player's hurt timer shows more than this many milliseconds. Each
// recoil restarts that timer, so further hits within a second of the last one are dropped.
constexpr int32_t kHurtPauseMs = 1000;
// A sub-step of kind kTimedStep advances once the sequence timer passes this many milliseconds,
// instead of when its animation ends.
constexpr int32_t kTimedStepMs = 400;
constexpr int32_t kTimedStep = 2;
// The attack sequence that runs checkSlamGround every frame in finishPlayerAttack.
constexpr int32_t kSlamAttack = 8;
constexpr int32_t kOffScreenBit = 0x10000;

// Step `step` of the selected item's attack records (a short[]), or null.
JArray* attackRecord(int32_t step) {
    // Both lookups go through elementOrNull: the outer one by the selected item, the inner one by
    // the step.
    auto* perItem = mrc::elementOrNull<ObjectArray>(Game::levelData.s_attackRecords, Game::objects.s_currentItem);
    return mrc::elementOrNull<JArray>(perItem, step);
}

// A field of a step's record; `absent` for a step or field the item's records lack.
int32_t attackField(int32_t step, int32_t i, int32_t absent) {
    JArray* record = attackRecord(step);
    // Example: attackField(step, 6, 0) is the step's strength column, or 0 when the record holds
    // fewer than seven elements.
    return i < lengthOf(record) ? JArray::getShort(record, i) : absent;
}

// The kind of sub-step `sub` of the running attack (element 11 + sub of its record).
int32_t stepKind(int32_t sub) { return sub < 0 ? -1 : attackField(cs().s_itemSequence, 11 + sub, -1); }

// Both directions are set, so the guard test in damagePlayer, which reads s_inputDirection, sees
// the new facing.
void face(int32_t direction) { cs().s_inputDirection = cs().s_moveDirection = direction; }

// Used by side-view kind-13 hits to decide between turning the player and knocking it back behind
// its facing.
bool horizontal(int32_t direction) { return direction == kDirLeft || direction == kDirRight; }

// The states in which a hit on the ground makes the player recoil.
bool recoilState(int32_t state) {
    // Any state not listed, such as climbing, airborne or hanging, gives false. The side view
    // handles those states separately, and the top view ignores hits in them.
    switch (state) {
        case PlayerState::kStand:
        case PlayerState::kWalk:
        case PlayerState::kRun:
        case PlayerState::kBrake:
        case PlayerState::kUnused4:
        case PlayerState::kAttack:
        case PlayerState::kSpecial:
        case PlayerState::kTimedPrompt:
        case PlayerState::kOneShot:
        case PlayerState::kDevice:
        case PlayerState::kOneShotB:
        case PlayerState::kAim:
        case PlayerState::kStunned: return true;
        default: return false;
    }
}

// The recoil on the ground shared by both views: the damage taken, then by mode the recovery
// sub-state (or death, or the stunned state), the recoil and the sound. `target` is the
// direction the player turns to when it faces the source.
void recoilOnGround(CObject* player, CObject* source, int32_t damage, int32_t target, int32_t mode, bool guarded,
                    bool sideView) {
    CObject::Statics& s = cs();
    // The gauge is lowered before the health test below, so that test already sees this hit's
    // damage.
    CObject::addToGauge(player, 0, -damage << kFixed);
    // The sub-state starts as the current one, so the dying and stunned paths leave it unchanged.
    int32_t sub = s.s_playerStateParam;
    // A stunned player dies from any positive damage, whatever health is left.
    if (s.s_playerState == PlayerState::kStunned && damage > 0) {
        Game::setPlayerStateKeepParam(PlayerState::kDying, player);
    } else if (player->param(PlayerField::kHealth) < 1) {
        Game::setPlayerStateKeepParam(PlayerState::kDying, player);
    } else {
        // Mode picks the recovery sub-state. 1 gives 0, or 3 when guarded; 2 gives 1; 3 stuns
        // instead of recovering; any other mode gives 2. For example, a kind-6 hit arrives from
        // damagePlayer as mode 2 and so recovers in sub-state 1.
        switch (mode) {
            case 1: sub = guarded ? 3 : 0; break;
            case 2: sub = 1; break;
            case 3:
                Game::setPlayerStateKeepParam(PlayerState::kStunned, player);
                // The stunned path restarts the hurt pause here, because the recoil block below
                // skips stunned players.
                restartOrAllocTimer(ps().s_playerTimerC);
                break;
            default: sub = 2; break;
        }
    }
    // This tests the state after the switch, so a player just made dying or stunned gets no
    // knockback and no recovery state.
    if (s.s_playerState != PlayerState::kDying && s.s_playerState != PlayerState::kStunned) {
        // The side view restarts the hurt pause before reactToHit. The top view restarts it after
        // the new state is set; both views restart it once.
        if (sideView) restartOrAllocTimer(ps().s_playerTimerC);
        CObject::reactToHit(player, source, Game::flowStatics.s_hitListA, Game::flowStatics.s_hitListACount);
        s.s_playerStateParam = sub;
        Game::setPlayerState(PlayerState::kRecover, sub, player);
        // Sub-states 0, 1 and 3 push the player toward `target`; sub-state 2 recovers in place.
        if (sub == 0 || sub == 1 || sub == 3) CObject::setTargetSpeed(player->m_sprite, source, target);
        if (!sideView) restartOrAllocTimer(ps().s_playerTimerC);
    }
    // The hurt sound plays only for positive damage. In the top view it is also suppressed while
    // key flag 11 is set.
    if (damage > 0 && (sideView || !Game::isKeyFlag(11))) Game::requestEffectSound(4);
}

}  // namespace

// ---- attack frames ----

int32_t CObject::frameItemCount(ASpriteInstance* instance) {
    // With no instance or no sprite there are no boxes, so every caller's box loop is empty.
    if (isNull(instance) || isNull(instance->sprite)) return 0;
    // With a valid animation and frame, the count comes from the flipped animation frame.
    // Otherwise aframe is used as a plain frame index.
    if (instance->anim >= 0 && instance->aframe >= 0)
        return instance->sprite->getFlippedItemCount(instance->anim, instance->aframe);
    return instance->sprite->getItemCount(instance->aframe);
}

// Every box of the current frame is tested against the first `count` entries of `list`. An object
// overlapping two boxes is hit once per box, because nothing here removes duplicates.
void CObject::applyAttackBoxes(CObject* attacker, ASpriteInstance* instance, ObjectArray* list, int32_t event,
                               int32_t strength, int32_t count, bool flag) {
    if (isNull(list) || isNull(instance)) return;
    const int32_t boxes = frameItemCount(instance);
    // Clipping applies only to the player: during its attack state, or while item 1 is pending an
    // interaction with its held object active.
    const bool clipped =
        !isNull(attacker) && attacker->m_type == ObjectType::kPlayer &&
        (statics.s_playerState == PlayerState::kAttack ||
         (Game::operations.s_interactionPending[0] && Game::isHeldObjectActive() && Game::objects.s_currentItem == 1));
    // The clip area is x, y, width and height in pixels, in the same space as the frame boxes.
    IntArray* area = Game::playerStatics.s_itemAreaRect;
    for (int32_t i = 0; i < boxes; ++i) {
        IntArray* r = Game::getSpriteRect(instance, i, true);
        int32_t x = JArray::getInt(r, 0) + (instance->x >> kFixed), y = JArray::getInt(r, 1) + (instance->y >> kFixed);
        int32_t w = JArray::getInt(r, 2), h = JArray::getInt(r, 3);
        // Only the free space the attack reaches (once it was measured) is hit.
        if (clipped && JArray::getInt(area, 2) > 0 && JArray::getInt(area, 3) > 0) {
            const int32_t ax = JArray::getInt(area, 0), ay = JArray::getInt(area, 1);
            const int32_t right = std::min(x + w, ax + JArray::getInt(area, 2));
            const int32_t bottom = std::min(y + h, ay + JArray::getInt(area, 3));
            x = std::max(x, ax);
            y = std::max(y, ay);
            w = right - x;
            h = bottom - y;
            if (w < 0 || h < 0) continue;
        }
        // The count is capped at the list's length, so a larger count never indexes past the
        // array.
        const int32_t n = std::min(count, list->length);
        for (int32_t j = 0; j < n; ++j) {
            auto* candidate = static_cast<CObject*>(list->elements()[j]);
            // The hittable objects, but the actors that cannot be interacted with.
            if (isNull(candidate) || !hitsReach(candidate, kActorCanInteract)) continue;
            IntArray* c = getCollisionRect(candidate);
            if (isNull(c) || !overlaps(x, y, w, h, JArray::getInt(c, 0), JArray::getInt(c, 1), JArray::getInt(c, 2),
                                       JArray::getInt(c, 3)))
                continue;
            // Box coordinates are passed on so that applyHit can take the box centre as the hit's
            // origin.
            applyHit(candidate, attacker, event, strength, x, y, w, h, flag);
        }
    }
}

// The same as applyAttackBoxes, using the attacker's own sprite instance as the source of boxes.
void CObject::applyAttackBoxesFlag(CObject* attacker, ObjectArray* list, int32_t event, int32_t strength,
                                   int32_t count, bool flag) {
    if (isNull(attacker)) return;
    applyAttackBoxes(attacker, attacker->m_sprite, list, event, strength, count, flag);
}

void CObject::actOnList(CObject* attacker, ObjectArray* list, int32_t event, int32_t strength, int32_t count) {
    if (isNull(attacker)) return;
    const int32_t item = Game::objects.s_currentItem;
    // Example: the player with item 3 using event 1 or 7 is turned into event 9, which goes to
    // shootAtNearest below.
    if (attacker->m_type == ObjectType::kPlayer && (event == 1 || event == 7) && item == 3) event = 9;
    // Event 6 uses the frame boxes without the alert flag for item 0, drops from the sky for item
    // 3, and does nothing for any other item.
    if (event == 6) {
        if (item == 0) applyAttackBoxesFlag(attacker, list, event, strength, count, false);
        else if (item == 3) dropFromSky(attacker, event);
    } else if (event == 9 || event == 10) {
        shootAtNearest(attacker, list, event, count);
    } else {
        // All remaining events hit through the frame boxes with the flag set, so actors that are
        // hit may also be alerted in applyHit.
        applyAttackBoxes(attacker, attacker->m_sprite, list, event, strength, count, true);
    }
}

void CObject::playerAttackStep(CObject* player, ObjectArray* list, int32_t count, int32_t step) {
    if (isNull(player)) return;
    // Step 0 while aiming always has strength 2. Otherwise strength is column 6 of the step's
    // record, or 0 when the record lacks it.
    const int32_t strength =
        step == 0 && statics.s_playerState == PlayerState::kAim ? 2 : attackField(step, 6, 0);
    // With item 3 and any step other than 6, the `list` and `count` given are ignored in favour of
    // the kept row and its full length.
    if (Game::objects.s_currentItem == 3 && step != 6) {
        // The thrown item hits what the player's target keeps in its route table row.
        auto* kept = static_cast<ObjectArray*>(JArray::getRef(statics.s_kindHitTables, player->param(PARAM_SUBKIND)));
        if (!isNull(kept)) actOnList(player, kept, step, strength, kept->length);
        return;
    }
    actOnList(player, list, step, strength, count);
}

// ---- one hit ----

void CObject::applyHit(CObject* target, CObject* source, int32_t event, int32_t strength, int32_t x, int32_t y,
                       int32_t w, int32_t h, bool flag) {
    // The hit's direction is taken from the target toward the centre of the hitting box. Example:
    // a box at x 10 with width 20 gives centre x 20.
    if (isNull(target) || isNull(source)) return;
    const int32_t dir = target->directionTo(source, event, x + w / 2, y + h / 2);
    // Power is the source's property for this event, so one attacker can deal different damage per
    // event.
    const int32_t power = getProperty(source, event);
    switch (target->m_type) {
        case ObjectType::kPlayer: damagePlayer(target, source, power, dir, event, strength); break;
        case ObjectType::kActor:
            // Actors never hurt other actors.
            if (source->m_type == ObjectType::kActor) break;
            if (flag && addToGroupSlot(target, source) != 0) alert(target, true);
            // Only a player source is also recorded with addToGroupUnique, before the hit is
            // taken.
            if (source->m_type == ObjectType::kPlayer) addToGroupUnique(target, source);
            takeHit(target, power, source, event, strength, dir);
            break;
        case ObjectType::kHitArea: target->takeHit(power, source, event); break;
        // A lever ignores power and direction; any hit just starts its phase timer.
        case ObjectType::kLever: startPhaseTimer(target); break;
        case ObjectType::kPartController: takeHit(target, power, source, event, strength, dir); break;
        case ObjectType::kBarrier: target->hitBarrier(power, 0, event); break;
        default: break;
    }
}

// ---- the player's damage ----

void CObject::damagePlayer(CObject* player, CObject* source, int32_t damage, int32_t dir, int32_t kind,
                           int32_t mode) {
    // Order matters here: hurt pause, item-1 immunity, damage reduction, guard, grab deferral,
    // state cleanup, then the handler for the view.
    if (!placed(player)) return;
    Statics& s = statics;
    PlayerStatics& p = Game::playerStatics;
    const int32_t item = Game::objects.s_currentItem;
    bool hit = Game::getTimerElapsed(p.s_playerTimerC) > kHurtPauseMs;
    // While item 1 has an interaction pending, the player takes no hits at all.
    if (Game::operations.s_interactionPending[0] && item == 1) hit = false;
    // Integer arithmetic: 7 damage becomes 7 - 140 / 100 = 6, and 4 damage stays 4.
    if ((Game::objects.s_playerFlags & kAbilityC) != 0) damage -= damage * 20 / 100;
    if (!hit) return;
    const int32_t state = s.s_playerState;
    bool guarded = false;
    // A guard needs item 0, 2 or 6, the hit direction equal to the opposite of the player's
    // facing, and a kind other than 13.
    if ((item == 0 || item == 2 || item == 6) && dir == oppositeDirectionOrSame(s.s_inputDirection) && kind != 13) {
        switch (state) {
            case PlayerState::kStand:
            case PlayerState::kBrake:
            case PlayerState::kRecover:
            case PlayerState::kPushedOut:
            case PlayerState::kItemUse:
            case PlayerState::kOneShot:
            case PlayerState::kOneShotB: guarded = true; break;
            default: break;
        }
    }
    // A guarding player who stands or brakes plays OneShotB. A mode-1 hit goes on with zero damage
    // and so recoils in sub-state 3; any other mode ends here after sound 8.
    if (guarded) {
        if (state == PlayerState::kStand || state == PlayerState::kBrake)
            Game::setPlayerStateKeepParam(PlayerState::kOneShotB, player);
        if (mode == 1) damage = 0;
        Game::requestEffectSound(8);
        if (mode != 1) return;
    }
    // In grab sub-states 4 to 7 the damage is only stored as pending, with no recoil or gauge
    // change here.
    if (s.s_playerState == PlayerState::kGrab && s.s_playerStateParam >= 4 && s.s_playerStateParam <= 7) {
        p.s_grabEndPending = damage;
        return;
    }
    if (s.s_playerState == PlayerState::kSpecial || s.s_playerState == PlayerState::kItemUse)
        Game::restoreObjectState(player);
    else if (s.s_playerState == PlayerState::kGrab) cancelPendingRelease(player);
    // Kind 6 always uses mode 2, which gives recovery sub-state 1.
    const int32_t m = kind == 6 ? 2 : mode;
    // The facing is saved before either view handler can turn the player.
    p.s_savedFacing = s.s_inputDirection;
    switch (Game::stateStatics.s_playMode) {
        case PlayMode::kTopView: hurtPlayerTopView(player, source, damage, dir, kind, m, guarded); break;
        // The hang view first returns to play and then takes the side-view path.
        case PlayMode::kHangView: Game::returnToPlay(); [[fallthrough]];
        case PlayMode::kSideView: hurtPlayerSideView(player, source, damage, dir, kind, m, guarded); break;
        default: break;
    }
}

void CObject::hurtPlayerTopView(CObject* player, CObject* source, int32_t damage, int32_t dir, int32_t kind,
                                int32_t mode, bool guarded) {
    // The top view ignores hits outside the recoil states, and its recovery always returns to
    // standing.
    if (!placed(player) || !recoilState(statics.s_playerState)) return;
    Game::playerStatics.s_recoverState = PlayerState::kStand;
    // Kinds 6, 11 and 13 turn the player to face opposite the hit direction before the recoil.
    if (kind == 6 || kind == 11 || kind == 13) face(oppositeDirectionOrSame(dir));
    recoilOnGround(player, source, damage, dir, mode, guarded, false);
}

void CObject::hurtPlayerSideView(CObject* player, CObject* source, int32_t damage, int32_t dir, int32_t kind,
                                 int32_t mode, bool guarded) {
    if (!placed(player)) return;
    Statics& s = statics;
    PlayerStatics& p = Game::playerStatics;
    int32_t target = dir;
    // For kind 13, a horizontal hit turns the player. A vertical one keeps the facing and pushes
    // the player away from the way it faces.
    if (kind == 13) {
        if (horizontal(dir)) face(oppositeDirectionOrSame(dir));
        else target = oppositeDirectionOrSame(s.s_inputDirection);
    }
    const int32_t state = s.s_playerState;
    if (recoilState(state)) {
        p.s_recoverState = PlayerState::kStand;
        recoilOnGround(player, source, damage, target, mode, guarded, true);
        return;
    }
    // A climbing or airborne player who survives is thrown into a fall with arc (0, 128) and
    // animation 97 restarted; otherwise it dies. Either way the hurt pause restarts and the hurt
    // sound plays.
    if (state == PlayerState::kClimb || state == PlayerState::kAirborne) {
        addToGauge(player, 0, -damage << kFixed);
        if (player->param(PlayerField::kHealth) >= 1) {
            enterPlayerState25(player, 0, 128);
            restartInstance(player->m_sprite, 97);
            p.s_recoverState = PlayerState::kAirborne;
        } else {
            Game::setPlayerStateKeepParam(PlayerState::kDying, player);
        }
        restartOrAllocTimer(ps().s_playerTimerC);
        Game::requestEffectSound(4);
    } else if (state == PlayerState::kHang) {
        Game::settlePlayerOnGround(player);
        if (Game::stateStatics.s_playMode != PlayMode::kHangView && Game::overlayStatics.s_gameSubState == 4)
            Game::returnToPlay();
        addToGauge(player, 0, -damage << kFixed);
        restartOrAllocTimer(ps().s_playerTimerC);
        if (player->param(PlayerField::kHealth) < 1) Game::setPlayerStateKeepParam(PlayerState::kDying, player);
        p.s_recoverState = PlayerState::kStand;
        Game::requestEffectSound(4);
    }
}

// ---- the attack sequence ----

namespace {

// The slam (kind 8) falls with the airborne move, so its map check reuses the airborne handler's:
// a pit under the player kills; a box nothing supports, with exactly one bottom corner over the
// floor, slides off that edge facing the held side (the edge slide: facing 1032 or 4112, run start
// reset, the edge step); in every other case the camera zone test. Returns whether the player left
// the attack.
bool checkSlamGround(CObject* player) {
    if (Game::isTileMaskAt(player)) {
        Game::setPlayerStateKeepParam(PlayerState::kDying, player);
        return true;
    }
    if (!Game::isPlayerSupported(player) && Game::tryEdgeSlide(player)) return true;
    Game::updatePlayerCameraZone(player);
    return cs().s_playerState != PlayerState::kAttack;
}

}  // namespace

void CObject::finishPlayerAttack(CObject* player, ObjectArray* list, int32_t count) {
    Statics& s = statics;
    if (s.s_playerState != PlayerState::kAttack || !placed(player)) return;
    PlayerStatics& p = Game::playerStatics;
    const int32_t attack = s.s_itemSequence;
    const int32_t sub = s.s_playerStateParam;
    ASpriteInstance* at = player->m_sprite;
    const bool ended = at->isAnimEnded();
    const bool thrown = Game::objects.s_currentItem == 3;
    // With item 3 and attack 1 or 7, the hit is applied only once, when sub-state 1's animation
    // has ended. Every other combination applies the step's hit on each call.
    if (!thrown || (attack != 1 && attack != 7) || (sub == 1 && ended)) playerAttackStep(player, list, count, attack);
    bool advance;
    if (stepKind(sub) == kTimedStep) {
        advance = Game::getTimerElapsed(p.s_sequenceTimer) > kTimedStepMs;
        if (advance) {
            // Leaving a timed step clears motion and the ground reference, then applies the facing
            // again as input.
            s.s_velocityX = s.s_velocityY = s.s_accelX = s.s_accelY = 0;
            p.s_groundObject = nullptr;
            p.s_groundY = -1;
            setInput(s.s_inputDirection);
        }
    } else if (attack == kSlamAttack && checkSlamGround(player)) {
        return;
    } else {
        advance = ended;
    }
    if (!advance) return;
    const int32_t next = nextSequenceStep(sub);
    // The timer restarts as the timed step is entered, so its 400 ms count from entry.
    if (next >= 0 && stepKind(next) == kTimedStep) {
        GameTimers::TimerId& timer = p.s_sequenceTimer;
        restartOrAllocTimer(timer);
    }
    // Step 2 is entered only while s_actionPhase is nonzero. A missing next step, or step 2 with
    // phase 0, ends the attack through die.
    if (next >= 0 && (next != 2 || s.s_actionPhase != 0)) {
        s.s_playerStateParam = next;
        selectAnimation(at, -1);
        return;
    }
    die(player, list, count, false);
}

// ---- airborne ----

void CObject::enterPlayerState25(CObject* player, int32_t a, int32_t b) {
    if (isNull(player)) return;
    Statics& s = statics;
    // A held object of kind 51 or 52 is updated first. The player is then removed from that
    // object's riders before the reference is dropped.
    if (CObject* held = s.s_heldObject; !isNull(held)) {
        const int32_t kind = held->param(PARAM_SUBSTATE);
        if (kind == 51) held->updateFlags();
        else if (kind == 52) held->moverBackward();
        removeMemberById(player->m_id, held->param(TileLayerField::kRiders));
    }
    s.s_heldObject = nullptr;
    s.s_velocityX = s.s_velocityY = s.s_accelX = s.s_accelY = 0;
    s.s_arcDistance = a;
    s.s_arcHeight = b;
    // The sub-state passed here is 0 for a plain fall and 5 for an arc. It is then overwritten
    // below once the arc has started.
    Game::setPlayerState(PlayerState::kAirborne, a < 1 ? 0 : 5, player);
    startArc();
    const int32_t t = static_cast<int32_t>(Game::stateStatics.s_frameTime);
    s.s_velocityY = 0;
    // Example: b 128 and frame time 100 give 128 * 2000000 / 500 / 500 = 1024, which is then
    // shifted into fixed point. A larger frame time gives a larger acceleration.
    s.s_accelY = (b * 2000000 / (600 - t) / (600 - t)) << kFixed;
    // A fall does not replay the take-off: it goes straight to its falling sub-state.
    s.s_playerStateParam = a < 1 ? 3 : 8;
    selectAnimation(player->m_sprite, -1);
}

// ---- the push ----

bool CObject::pushPlayer(CObject* player, int32_t dir, bool settle) {
    if (!placed(player)) return false;
    Statics& s = statics;
    // In states that allow movement, the player moves with its normal collision box.
    if (canPlayerMoveInState(s.s_playerState, s.s_playerStateParam))
        return player->moveWithCollision(s.s_boxOffsetX, s.s_boxOffsetY, s.s_boxWidth, s.s_boxHeight, dir,
                                         s.s_playerCollisionMask, settle) != 0;
    // Outside movable states, only a settling push while hanging does anything.
    if (!settle || s.s_playerState != PlayerState::kHang) return false;
    const int32_t sub = s.s_playerStateParam;
    int32_t ox, oy, h = s.s_boxHeight;
    switch (sub) {
        // In hang sub-states 4, 5 and 9 the probe box sits at the front edge: its right side when
        // facing right, its left side otherwise.
        case 4: case 5: case 9:
            ox = s.s_inputDirection == kDirRight ? s.s_boxWidth : 0;
            oy = 0;
            break;
        // In the other listed sub-states the probe box starts 32 pixels higher and is 32 pixels
        // shorter.
        case 0: case 1: case 2: case 7: case 8:
            ox = s.s_boxOffsetX;
            oy = -32;
            h -= 32;
            break;
        default: return false;
    }
    const int32_t x = player->m_sprite->x, y = player->m_sprite->y;
    const bool blocked =
        player->moveWithCollision(ox, oy, s.s_boxWidth, h, dir, s.s_playerCollisionMask, settle) != 0;
    // Only a push that really moved the player settles it and retests the ledge. A ledge still
    // found restores the hang sub-state and its animation.
    if (player->m_sprite->x != x || player->m_sprite->y != y) {
        Game::settlePlayerOnGround(player);
        if (testLedge(player)) {
            s.s_playerStateParam = sub;
            selectAnimation(player->m_sprite, -1);
        }
    }
    // The result is whether the move was blocked, whether or not the player moved.
    return blocked;
}

bool CObject::testLedge(CObject* player) {
    Statics& s = statics;
    // Bit 16 (0x10000), the mask's off-screen mark, which the box probes leave out; not the value 16,
    // the actors' footprint bit that the collision mask holds whenever the player is clear of them.
    if (!placed(player) || (s.s_playerCollisionMask & kOffScreenBit) != 0) return false;
    // The probe x is one pixel past the front edge of the player's box, on the side the player
    // faces.
    const int32_t frontX = (player->m_sprite->x >> kFixed) +
                           (s.s_inputDirection == kDirRight ? s.s_boxWidth - s.s_boxOffsetX : -s.s_boxOffsetX - 1);
    // The probe y is 32 pixels above the top of the box.
    const int32_t upY = (player->m_sprite->y >> kFixed) - s.s_boxOffsetY - 32;
    // A ledge needs the ledge bit at the probe point and no pit mask there; only then is a snap to
    // the tile tried.
    if (!Game::isBlockedAt(frontX, upY, kLedgeBit) || Game::isBlockedAt(frontX, upY, kPitMask)) return false;
    return Game::trySnapPlayerToTile(player, true);
}

// ---- scripts ----

namespace {

bool fireTrigger(int32_t n) {
    CObject* player = Game::objects.s_player;
    // For a script with no level entries, an interaction in progress or an active held object is
    // cleared first, unless the player is dying.
    if (!Game::countLevelEntries(n) && cs().s_playerState != PlayerState::kDying &&
        (interactionPendingOrHeld() || Game::isHeldObjectActive()))
        CObject::clearInteraction(player);
    return Game::runEventScript(n, true);
}

}  // namespace

// The same as fireTrigger, with the script's result dropped.
void Game::fireTriggerScript(int32_t n) { fireTrigger(n); }

bool Game::fireTriggerScriptDeferred(int32_t n) {
    // In game state 7, an airborne player makes a script with no level entries wait. The player is
    // dropped into a fall, the script is stored as pending, and false is returned.
    if (overlayStatics.s_gameState == 7 && !countLevelEntries(n) && cs().s_playerState == PlayerState::kAirborne) {
        CObject::enterPlayerState25(objects.s_player, 0, 128);
        playerStatics.s_pendingScript = n;
        return false;
    }
    return fireTrigger(n);
}

// Runs the script directly, without the interaction clearing that fireTrigger does.
void Game::runScriptQuiet(int32_t n) { runEventScript(n, true); }

// ---- an actor's parameters from its kind ----

IntArray* Game::createFromTemplate(IntArray* params, bool copy) {
    if (isNull(params)) return nullptr;
    // An actor whose record lacks its kind (absent, -1) is one of the first kind: every kind table
    // is indexed by it.
    const int32_t kind = std::max(JArray::getInt(params, CObject::PARAM_KIND), 0);
    IntArray* p = params;
    if (copy) {
        // The copy adds 36 elements, plus 4 marker elements for kind 8. Example: a 20-element
        // record of kind 8 becomes 60 elements.
        const int32_t length = params->length + 36 + (kind == 8 ? 4 : 0);
        p = mrc::newIntArray(length);
        if (isNull(p)) return nullptr;
        // Only the given elements are copied; the rest of the new array is filled in below.
        for (int32_t i = 0; i < params->length; ++i) JArray::setInt(p, i, JArray::getInt(params, i));
    }
    // Without a copy, the clamped kind and every field below are written into the caller's own
    // array.
    JArray::setInt(p, CObject::PARAM_KIND, kind);
    // The kind's columns are unsigned 16-bit values.
    auto column = [kind](int32_t c) { return getPackedShort(kind, c) & 0xFFFF; };
    auto set = [p](int32_t i, int32_t v) { JArray::setInt(p, i, v); };
    auto get = [p](int32_t i) { return JArray::getInt(p, i); };
    using F = ActorField;
    set(CObject::PARAM_SPRITE_GROUP, column(1));
    set(CObject::PARAM_SPRITE_ENTRY, column(2));
    set(CObject::PARAM_MODULE_MAPPING, column(4));
    set(CObject::PARAM_ANIM, column(5));
    set(F::kHealth, column(10) * get(F::kHealthPercent) / 100);
    set(F::kRingEntry, -1);
    set(F::kRingState, 0);
    set(CObject::PARAM_TARGET_X, -1);
    set(CObject::PARAM_TARGET_Y, -1);
    set(F::kWobbleAngle, 0);
    set(F::kWeight, std::max(column(25), 1));
    set(F::kAttackTimer, timerAlloc());
    set(F::kWindUpTimer, -1);
    set(F::kStaggerTimer, timerAlloc());
    set(F::kSpeed, column(20));
    set(F::kFlags, 1);
    set(F::kLowHealth, column(11) * get(F::kHealth) / 100);
    set(F::kStaggerLimit, column(14) * get(F::kHealth) / 100);
    set(F::kStaggerDamage, 0);
    set(CObject::PARAM_FACING, kDirLeft);
    set(F::kGrabsLeft, 2);
    set(F::kEmitter, -1);
    set(F::kSavedFacing, 0);
    set(F::kAction, 0);
    set(F::kDirectionEffect, -1);
    set(CObject::PARAM_STATE, get(F::kFirstState));
    set(F::kRiddenList, -1);
    // Only kind 8 has the marker fields, which match the 4 extra elements of a copy.
    if (kind == 8)
        for (int32_t i = F::kFirstMarker; i < F::kFirstMarker + F::kMarkers; ++i) set(i, -1);
    set(F::kTimer, -1);
    set(F::kRouteSlot, -1);
    // The group is reset only in a fresh copy; without a copy it keeps the value already in the
    // record.
    if (copy) set(F::kGroup, -1);
    set(F::kPaintedAbove, 0);
    return p;
}
