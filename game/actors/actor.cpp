// The state-driven actor (type 5): its per-frame update by state, the action of state 1, the
// push action, its death and the group counters a dying member notifies. States are entered and
// left through onEvent; this file only raises the events. Game thread only.
#include <cstdint>

#include "framework/core/directions.h"
#include "framework/core/game_timers.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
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

// Columns of the actor kind table.
enum : int32_t {
    kDropKind = 3, kSpeedColumn = 20, kDeathKind = 27, kHurtWithoutAttack = 35,
};
constexpr int32_t kEmitterInUse = 4;  // element of an emitter-table entry: not 0 while in use
constexpr int32_t kPushScale = 320;   // raw units per velocity unit and second
constexpr int32_t kBurstAnim = 72, kBurstA = 77, kBurstB = 76;
constexpr int32_t kTimedWaitMs = 10000;

int32_t kindColumn(CObject* o, int32_t column) { return Game::getPackedShort(o->param(CObject::PARAM_KIND), column); }

// The current action record: its kAction of the actor kind's action records.
ShortArray* actionRecord(CObject* o) {
    auto* records = mrc::elementOrNull<ObjectArray>(Game::levelData.s_actionTable, o->param(CObject::PARAM_KIND));
    return mrc::elementOrNull<ShortArray>(records, o->param(ActorField::kAction));
}
int32_t actionValue(CObject* o, int32_t i) {
    ShortArray* r = actionRecord(o);
    return isNull(r) || i >= r->length ? -1 : r->elements()[i];
}

// Ended and held on its last frame: shown there.
bool holdLastFrame(CObject* o) {
    ASpriteInstance* s = o->m_sprite;
    if (!s->isAnimEnded()) return false;
    if (s->lastFrame >= 0) s->aframe = s->lastFrame;
    return true;
}

void reselect(CObject* o) { CObject::selectAnimByState(o, -1); }

// The idle actor's sub-state: 1 while it has the player in sight or on a route to it.
void setIdleSubState(CObject* o, int32_t sub) {
    if (host::traceStates())
        mrc_log("object %d state 0.%d -> 0.%d (%s the player) at frame %lld", o->m_id,
                o->param(CObject::PARAM_SUBSTATE), sub, sub == 1 ? "closes in on" : "lost",
                static_cast<long long>(Game::stateStatics.frameNumber));
    o->setParam(CObject::PARAM_SUBSTATE, sub);
    reselect(o);
}

// The first entry of list B: the player the actor aims at.
CObject* firstOf(ObjectArray* list, int32_t count) {
    return count > 0 ? objectAtOrNull(list, 0) : nullptr;
}

// The attack timing's answer read as the idle state's test: 1 (no action area reaches the target,
// or the actor is off screen) is true and lets the actor pursue; 0 (resting, or an attack just
// chosen, which changes the state) is false.
bool canPursue(CObject* o, ObjectArray* listB, int32_t countB) {
    return CObject::attackCheck(o, firstOf(listB, countB), countB) != 0;
}

int32_t pushDirection(CObject* o) {
    if (o->param(ActorField::kVelocityX) > 0) return kDirRight;
    if (o->param(ActorField::kVelocityX) < 0) return kDirLeft;
    if (o->param(ActorField::kVelocityY) > 0) return kDirDown;
    if (o->param(ActorField::kVelocityY) < 0) return kDirUp;
    return 0;
}

// Moves one axis by d (raw) unless that reaches or passes the target (pixels): then the velocity
// of that axis stops instead.
void pushAxis(CObject* o, int32_t& position, int32_t d, int32_t target, int32_t velocity) {
    const int64_t before = position >> kFixed, after = (position + d) >> kFixed;
    if ((target - after) * (target - before) < 1) o->setParam(velocity, 0);
    else position += d;
}

}  // namespace

// ---- the update ----

void CObject::updateActor(ObjectArray* listB, int32_t countB, ObjectArray* listA, int32_t countA) {
    if (!placed(this)) return;
    // 1. The emitter follows the actor while its entry is in use.
    if (param(ActorField::kEmitter) >= 0) {
        auto* entry = mrc::elementOrNull<IntArray>(Game::objects.s_slotRecords, param(ActorField::kEmitter));
        if (entry != nullptr && JArray::getInt(entry, kEmitterInUse) != 0)
            Game::setEntry(param(ActorField::kEmitter), m_sprite->x, m_sprite->y);
        else setParam(ActorField::kEmitter, -1);
    }
    m_sprite->updateAnim();
    if (!isVisibleState()) return;
    if (statics.s_alarmAll != 0 && param(PARAM_STATE) != 2) alert(this, false);
    Game::markObjectFootprint(this, 1);
    switch (param(PARAM_STATE)) {
        case 0: {
            const bool free = canPursue(this, listB, countB);
            if (param(PARAM_STATE) != 0) break;
            if (param(PARAM_SUBSTATE) == 0) {
                if (free && Game::handleObjectTouch(0, this)) setIdleSubState(this, 1);
            } else if (param(PARAM_SUBSTATE) == 1 && !Game::handleObjectTouch(0, this)) {
                setIdleSubState(this, 0);
            }
            break;
        }
        case 1:
            if (doActorAction(listB, countB, listA, countA)) onEvent(6, this);
            break;
        case 3: case 15: {
            const int32_t state = param(PARAM_STATE);
            const int32_t x = m_sprite->x, y = m_sprite->y;
            stepAlongVelocity(param(ActorField::kSpeed));
            int32_t moved = 1;
            if (param(ActorField::kMoveMode) == 0) moved = fallCheck(this, x, y);
            else if (param(ActorField::kMoveMode) == 2) moved = fallCheckSwim(this, x, y);
            if (moved == 0 && animEnded(this)) {
                onEvent(state == 3 ? 7 : 4, this);
                setParam(PARAM_TARGET_X, -1);
                setParam(PARAM_TARGET_Y, -1);
                setParam(ActorField::kSpeed, kindColumn(this, kSpeedColumn));
            }
            break;
        }
        case 4:
            if (animEnded(this)) onEvent(7, this);
            if (kindColumn(this, kHurtWithoutAttack) == 0) canPursue(this, listB, countB);
            break;
        case 5: updateDeath(); break;
        case 6:
            if (!animEnded(this)) break;
            if (param(PARAM_SUBSTATE) == 0) {
                setParam(PARAM_SUBSTATE, 1);
                reselect(this);
            } else if (param(PARAM_SUBSTATE) == 1) {
                onEvent(7, this);
            }
            break;
        case 8: case 9:
            if (animEnded(this)) onEvent(7, this);
            break;
        case 11:
            if (param(PARAM_SUBSTATE) == 0) fallStep();
            break;
        case 12:
            updateBehaviour(firstOf(listB, countB), countB);
            reselect(this);
            break;
        case 14:
            if (GameTimers::getTimerElapsed(param(ActorField::kTimer)) > Game::scaleByUpgrade2(kTimedWaitMs)) {
                onEvent(7, this);
                releaseTimer(this, ActorField::kTimer);
            }
            break;
        default: break;
    }
    // The handlers may have replaced the params: everything below reads them afresh.
    if (param(PARAM_STATE) != 11 && !isState7Or5Sub2()) {
        if (param(ActorField::kMoveMode) == 0) checkAreaTrigger();
    } else if (param(ActorField::kRiddenList) >= 0) {
        removeMemberById(m_id, param(ActorField::kRiddenList));
        setParam(ActorField::kRiddenList, -1);
    }
    if (isSelectable()) Game::markObjectFootprint(this, 0);
    if (param(PARAM_STATE) == 1 && actionValue(this, 17) >= 0) statics.s_objectsChanged = 1;
}

void CObject::updateDeath() {
    const int32_t k = kindColumn(this, kDeathKind);
    if (k == 2) {
        Game::launchDirectional(m_sprite->sprite, kBurstAnim, kBurstA, kBurstB, getProperty(this, 0),
                                m_sprite->x >> kFixed, m_sprite->y >> kFixed, param(PARAM_FACING),
                                param(ActorField::kLevel), param(ActorField::kRiddenList));
    }
    // An actor that bursts finishes in the frame it bursts (its finished state is never updated
    // again): one burst per death. Any other finishes once its animation has ended.
    if (k == 2 || animEnded(this)) {
        dropLoot(param(PARAM_SUBSTATE) == 3);
        if (k == 1 && !intersectsAreaList(this)) {
            // One pick-up of the kind's item: a burst that flies to the player. It carries no level
            // and is never merged with a pick-up it lands on: each is collected, and its item
            // granted, by its own flight.
            Game::placeAtTile(m_sprite->x >> kFixed, m_sprite->y >> kFixed, kindColumn(this, kDropKind));
        }
        if (param(ActorField::kRingEntry) != -1) Game::resetObjectAnim(0, param(ActorField::kRingEntry), this);
        CObject* group = param(ActorField::kGroup) > -1
                             ? objectAtOrNull(Game::objects.s_scriptObjects, param(ActorField::kGroup))
                             : nullptr;
        if (param(ActorField::kGroup) > -1) {
            if (group != nullptr) group->decrementGroup();
            setParam(PARAM_STATE, 7);
            setParam(PARAM_SUBSTATE, -1);
        } else {
            setParam(PARAM_SUBSTATE, 2);
        }
        Game::incKindCount(this);
        releaseTimers();
    }
    if (k == 1 && param(ActorField::kMoveMode) == 2 && !intersectsAreaList(this)) nudgeOffLedge(this);
}

// ---- the action of state 1 ----

bool CObject::doActorAction(ObjectArray* listB, int32_t countB, ObjectArray* listA, int32_t countA) {
    const int32_t code = actionValue(this, 4), argument = actionValue(this, 6);
    switch (code) {
        case 9: case 10:
            if (Game::stateStatics.s_playMode != param(ActorField::kMoveMode)) return true;
            if (!animEnded(this)) return false;
            actOnList(this, listB, 9, argument, countB);
            return true;
        case 11: {
            const bool stopped = pushStep();
            actOnList(this, listB, 11, argument, countB);
            actOnList(this, listA, 11, argument, countA);
            return stopped;
        }
        case 12: {
            CObject* player = Game::objects.s_player;
            if (!collideWith(this, player)) {
                restartOrAllocTimer(this, ActorField::kTimer);
            } else if (GameTimers::getTimerElapsed(param(ActorField::kTimer)) >= actionValue(this, 7)) {
                actOnList(this, listB, 0, argument, countB);
            }
            return animEnded(this);
        }
        default:
            actOnList(this, listB, 0, argument, countB);
            return holdLastFrame(this);
    }
}

bool CObject::pushStep() {
    if (param(PARAM_SUBSTATE) == 0) {
        if (holdLastFrame(this)) {
            setParam(PARAM_SUBSTATE, 1);
            reselect(this);
        }
        return false;
    }
    if (param(PARAM_SUBSTATE) != 1) return false;
    const int32_t t = static_cast<int32_t>(Game::stateStatics.s_frameTime);
    const int32_t dx =
        static_cast<int32_t>(static_cast<int64_t>(param(ActorField::kVelocityX)) * t * kPushScale / 1000);
    const int32_t dy =
        static_cast<int32_t>(static_cast<int64_t>(param(ActorField::kVelocityY)) * t * kPushScale / 1000);
    const int32_t oldX = m_sprite->x, oldY = m_sprite->y;
    pushAxis(this, m_sprite->x, dx, param(PARAM_TARGET_X), ActorField::kVelocityX);
    pushAxis(this, m_sprite->y, dy, param(PARAM_TARGET_Y), ActorField::kVelocityY);
    bool stopped = false;
    if (hitTestRect(0)) {
        m_sprite->x = oldX;
        m_sprite->y = oldY;
        stopped = true;
    } else if (param(ActorField::kVelocityX) == 0 && param(ActorField::kVelocityY) == 0) {
        stopped = true;
    }
    if (stopped) {
        setParam(PARAM_TARGET_X, -1);
        setParam(PARAM_TARGET_Y, -1);
    }
    CObject* player = Game::objects.s_player;
    if ((statics.s_playerState != PlayerState::kRecover || stopped) && placed(player)) {
        Game::markObjectFootprint(this, 0);
        if (hitTestRectB(player)) pushPlayer(player, pushDirection(this), false);
        Game::markObjectFootprint(this, 1);
    }
    return stopped;
}

// ---- group counters ----

void CObject::decrementGroup() {
    using F = AmbushSquadField;
    setParam(F::kOut, param(F::kOut) - 1);
    setParam(F::kDown, param(F::kDown) + 1);
    if (param(F::kDown) >= param(F::kNeeded)) completeGroup(this);
}

void CObject::completeGroup(CObject* record) {
    if (isNull(record)) return;
    if (host::traceStates())
        mrc_log("group %d complete at frame %lld", record->m_id, static_cast<long long>(Game::stateStatics.frameNumber));
    using F = AmbushSquadField;
    CObject* player = Game::objects.s_player;
    const int32_t script = record->param(F::kScript);
    if (script >= 0) {
        if (!Game::countLevelEntries(script) && !isNull(player))
            Game::setPlayerState(PlayerState::kStand, statics.s_playerStateParam, player);
        Game::runEventScript(script, true);
    }
    if (record->param(F::kPopup) >= 0) {
        Game::removePopup(record->param(F::kPopup));
        record->setParam(F::kPopup, -1);
    }
    if (record->param(F::kPlayerOneShot) == 1 && !isNull(player))
        Game::setPlayerState(PlayerState::kOneShot, 0, player);
}
