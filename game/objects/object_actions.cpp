// Actions of actors and of the player's items: where an action's rectangle falls, the weighted
// choice of an attack and its timing, the player's sideways push, pull-back, item use and side
// step, and the end of an item action with its combo, sound cue and removal of the acting object.
#include "framework/core/directions.h"
#include "framework/core/game_math.h"
#include "framework/core/game_overlay.h"
#include "framework/core/qxlib.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/object_action_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/level_setup_statics.h"
#include "game/objects/motion_table_statics.h"
#include "game/support/byte_reads.h"
#include "game/support/timer_slots.h"
#include "game/world/level_data_statics.h"
#include "runtime/core/array_base.h"

namespace {

// The attack candidates are kept as bits of one 32-bit mask, so no more than this many action
// records of a group are ever weighed; a 33rd would need a shift past the mask's width.
constexpr int32_t kMaxActions = 32;
constexpr int32_t kItemEnergy = 0x30000;  // 12 of gauge 2, 14 fraction bits

// Gives null for a null table or an index outside 0 to length - 1 instead of reading past the
// table, so callers can chain lookups without checking each step.
ShortArray* shortRow(ObjectArray* table, int32_t i) {
    return isNull(table) || i < 0 || i >= table->length ? nullptr : static_cast<ShortArray*>(table->elements()[i]);
}
ObjectArray* objectRow(ObjectArray* table, int32_t i) {
    return isNull(table) || i < 0 || i >= table->length ? nullptr : static_cast<ObjectArray*>(table->elements()[i]);
}

// The action records of an actor's group, and the player's records of the current item.
ObjectArray* groupActions(int32_t group) { return objectRow(Game::levelData.s_actionTable, group); }
// The row is chosen by s_currentItem, so an item index outside the table gives null and every
// player action area test then fails.
ObjectArray* itemActions() { return objectRow(Game::levelData.s_attackRecords, Game::objects.s_currentItem); }

bool isHorizontal(int32_t d) { return d == kDirLeft || d == kDirRight; }
bool isVertical(int32_t d) { return d == kDirUp || d == kDirDown; }

// The opposite direction; the diagonals turn about both axes; other codes stay.
int32_t reversed(int32_t d) {
    switch (d) {
        case kDirRight: return kDirLeft;
        case kDirLeft: return kDirRight;
        case kDirUp: return kDirDown;
        case kDirDown: return kDirUp;
        case 1290: return 20500;
        case 20500: return 1290;
        case 4370: return 17420;
        case 17420: return 4370;
        default: return d;
    }
}

// Gives false when there is no player. Callers use it to choose between an event's sound
// (neighbours present) and effect sound 5.
bool playerHasNeighbours() {
    CObject* player = Game::objects.s_player;
    return !isNull(player) && player->countNeighbours() > 0;
}

// The event of item 3's swing: one of two by a random bit.
int32_t swingEvent() { return 30 + (GameMath::random() & 1); }

// The rectangle's four ints are read as x, y, width and height, in that order, from
// Game::instanceRectTemp.
bool instanceOnScreen(ASpriteInstance* instance) {
    if (isNull(instance)) return false;
    IntArray* r = Game::instanceRectTemp(instance);
    int32_t x = JArray::getInt(r, 0), y = JArray::getInt(r, 1), w = JArray::getInt(r, 2), h = JArray::getInt(r, 3);
    // An instance without a frame counts by its position.
    if (w <= 0 && h <= 0) {
        x = instance->getX();
        y = instance->getY();
        w = h = 1;
    }
    return GameMath::isRectOnScreen(x, y, w, h);
}

// The action timer freed, then the item action ends by starting action `kind`.
void endTimedAction(CObject* o, ObjectArray* list, int32_t count, int32_t kind) {
    // The timer is taken by reference, so freeTimer acts on the shared slot in statics rather than
    // on a copy.
    GameTimers::TimerId& timer = CObject::statics.s_actionTimer;
    freeTimer(timer);
    // The flag is false and the mode is 1. Unless findNearType80 finds an object, kind 0 or above
    // starts that action and removes o: releaseSlot passes 2 and stopTimerAndApplyHit passes 3.
    CObject::finishPlayerAction(o, list, count, false, 1, kind);
}

// Last action kind, action kind and a cleared phase: the start of an action without its cue.
void beginAction(int32_t kind) {
    // die branches on s_itemSequence and on whether s_actionPhase is non-zero. Unless the phase is
    // set again before die runs, its last branch clears the sequence to -1.
    CObject::Statics& s = CObject::statics;
    s.s_lastActionKind = kind;
    s.s_itemSequence = kind;
    s.s_actionPhase = 0;
}

}  // namespace

// ---- action areas ----

bool CObject::testActionArea(CObject* actor, CObject* target, int32_t action, int32_t mode) {
    // The group from PARAM_KIND indexes both the action records and the anchors. Sprite positions
    // are shifted by kFixed down to pixels, and the rectangle turns with PARAM_FACING. The last
    // argument, 0, separates this test from the player's, which passes 1.
    if (isNull(actor) || isNull(actor->m_sprite)) return false;
    const int32_t group = actor->param(PARAM_KIND);
    ShortArray* record = shortRow(groupActions(group), action);
    if (isNull(record)) return false;
    ShortArray* anchor = shortRow(Game::levelSetup.s_kindAnchors, group);
    const ActionRect r = placeActionRect(actor->m_sprite->x >> kFixed, actor->m_sprite->y >> kFixed, shortAt(anchor, 0),
                                         shortAt(anchor, 1), record, actor->param(PARAM_FACING));
    return resolveContact(actor, target, nullptr, mode, r.x, r.y, r.w, r.h, 0) != 0;
}

// Unlike an actor's test, this one uses the current item's records and offsets and places the
// rectangle by the input direction, not a facing. It passes the list and count to resolveContact
// where an actor's test passes the target.
bool CObject::testPlayerActionArea(CObject* o, ObjectArray* list, int32_t count, int32_t action) {
    if (isNull(o) || isNull(o->m_sprite)) return false;
    ShortArray* record = shortRow(itemActions(), action);
    if (isNull(record)) return false;
    ShortArray* anchor = shortRow(Game::motionTables.s_itemOffsets, Game::objects.s_currentItem);
    const ActionRect r = placeActionRect(o->m_sprite->x >> kFixed, o->m_sprite->y >> kFixed, shortAt(anchor, 0),
                                         shortAt(anchor, 1), record, statics.s_inputDirection);
    return resolveContact(o, nullptr, list, count, r.x, r.y, r.w, r.h, 1) != 0;
}

// ---- attacks ----

int32_t CObject::chooseAttack(CObject* target, int32_t mode) {
    // Weighted choice over the records whose area meets the target; each record's weight is its
    // short 8. Example: candidate weights 3 and 5 give a total of 8 and a pick in 0 to 8. Picks 0
    // to 3 choose the first (sum 0 + 3 >= pick), and 4 to 8 choose the second. The first candidate
    // therefore gets one extra value, because the pick runs up to the total inclusive.
    ObjectArray* actions = groupActions(param(PARAM_KIND));
    const int32_t n = isNull(actions) ? 0 : (actions->length < kMaxActions ? actions->length : kMaxActions);
    uint32_t candidates = 0;
    int32_t total = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (!testActionArea(this, target, i, mode)) continue;
        candidates |= 1u << i;
        total += shortAt(shortRow(actions, i), 8);
    }
    // Negative weights are data's own; only a total of -1 would take a remainder by 0, and it picks
    // nothing, as 0 does.
    if (total == 0 || total == -1) return 0;
    // The generator's next value is the seed's upper half, unsigned.
    const int32_t pick = GameMath::random() % (total + 1);
    int32_t sum = 0;
    for (int32_t i = 0; i < n; ++i) {
        if ((candidates & (1u << i)) == 0) continue;
        const int32_t weight = shortAt(shortRow(actions, i), 8);
        // The first candidate whose running sum reaches the pick wins and is stored in kAction.
        // Records outside the mask add nothing to the sum.
        if (sum + weight >= pick) {
            setParam(ActorField::kAction, i);
            return 1;
        }
        sum += weight;
    }
    return 0;
}

// Gives 1 when the actor is off screen or no attack fits, and 0 while waiting or after a choice.
// One timer moves between the two fields, and the one holding -1 shows the phase: a negative
// kAttackTimer means a chosen attack is winding up.
int32_t CObject::attackCheck(CObject* actor, CObject* target, int32_t mode) {
    if (!instanceOnScreen(actor->m_sprite)) return 1;
    const int32_t group = actor->param(PARAM_KIND);
    if (actor->param(ActorField::kAttackTimer) < 0) {
        const int32_t timer = actor->param(ActorField::kWindUpTimer);
        if (!Game::isTimerElapsed(timer, Game::getPackedShort(group, 21))) return 0;
        const bool chosen = actor->chooseAttack(target, mode) != 0;
        if (chosen) {
            const int32_t kind = shortAt(shortRow(groupActions(group), actor->param(ActorField::kAction)), 4);
            // The chosen record's short 4 picks the event: 14 for kinds 10 and 11, otherwise 5.
            onEvent(kind == 10 || kind == 11 ? 14 : 5, actor);
            actor->setParam(ActorField::kAttackTimer, timer);
            actor->setParam(ActorField::kWindUpTimer, -1);
        }
        // The timer restarts even when no attack fits after the wind-up. The actor then stays in
        // the wind-up phase and waits another column-21 period.
        Game::restartTimer(timer);
        return chosen ? 0 : 1;
    }
    const int32_t timer = actor->param(ActorField::kAttackTimer);
    if (!Game::isTimerElapsed(timer, Game::getPackedShort(group, 22))) return 0;
    // With no attack in reach the timer is not restarted, so the next call chooses again at once.
    if (actor->chooseAttack(target, mode) == 0) return 1;
    Game::restartTimer(timer);
    actor->setParam(ActorField::kAttackTimer, -1);
    actor->setParam(ActorField::kWindUpTimer, timer);
    return 0;
}

// ---- the player's push, pull-back, item use and side step ----

void CObject::reactToHit(CObject* o, CObject* pushed, ObjectArray* list, int32_t count) {
    // Only an actor pushed in the top view counts, and it must lie across the input direction. For
    // example, input right with the actor above (d up) qualifies, while d left does not.
    if (isNull(o) || isNull(pushed) || pushed->m_type != ObjectType::kActor) return;
    const int32_t input = statics.s_inputDirection;
    const int32_t d = o->directionToObject(pushed);
    if (d == input || Game::stateStatics.s_playMode != PlayMode::kTopView || d == 0) return;
    if (!(isHorizontal(input) && isVertical(d)) && !(isVertical(input) && isHorizontal(d))) return;
    if (onHitBy(o, pushed, 0, d) == 0 && onHitBy(o, pushed, 1, d) == 0) return;
    // The count is capped by the list's length, so a count larger than the list does not read past
    // it.
    const int32_t n = isNull(list) ? 0 : (count < list->length ? count : list->length);
    for (int32_t i = 0; i < n; ++i) {
        auto* other = static_cast<CObject*>(list->elements()[i]);
        if (isNull(other) || other->m_type != ObjectType::kActor || !other->canInteract()) continue;
        if (resolveHitFromFront(o, other) != 0) return;
    }
    setInput(d);
    selectAnimation(o->m_sprite, -1);
}

bool CObject::tryPullBack(CObject* o, ObjectArray* list, int32_t count) {
    // The input is reversed only while the facing target is looked for, then reversed back.
    // testPlayerActionArea places action 5's rectangle by the input as it is restored. Reversing
    // twice gives back each code.
    setInput(reversed(statics.s_inputDirection));
    const bool found = hasFacingTarget(o, statics.s_inputDirection, list, count);
    setInput(reversed(statics.s_inputDirection));
    if (!found || !testPlayerActionArea(o, list, count, 5)) return false;
    beginAction(5);
    // Key flags 11 and 98 silence the cue. Otherwise, with no neighbours, effect sound 5 plays;
    // with neighbours, event 10 plays unless key flag 0 is set.
    if (!Game::isKeyFlag(11) && !Game::isKeyFlag(98)) {
        if (!playerHasNeighbours()) Game::requestEffectSound(5);
        else if (!Game::isKeyFlag(0)) Game::playSoundForEvent(10);
    }
    remove(o);
    return true;
}

int32_t CObject::useItemOnTarget(CObject* o, ObjectArray* list, int32_t count, int32_t mode) {
    const int32_t item = Game::objects.s_currentItem;
    CObject* player = Game::objects.s_player;
    // Items other than 3 always have the energy. Item 3 needs kPower at or above kItemEnergy, and
    // without a player it has none.
    const bool energy = item != 3 || (!isNull(player) && player->param(PlayerField::kPower) >= kItemEnergy);
    // Mode 0 always starts an action, but gives 1 only when area 0, or area 1 with energy, is met.
    // On a miss, item 3 with energy still starts action 1.
    if (mode == 0) {
        if (testPlayerActionArea(o, list, count, 0)) {
            startAction(0);
            return 1;
        }
        if (energy && testPlayerActionArea(o, list, count, 1)) {
            startAction(1);
            return 1;
        }
        startAction(item == 3 && energy ? 1 : 0);
        return 0;
    }
    const bool touched = testPlayerActionArea(o, list, count, 2);
    // The sequence is read before beginAction(1) overwrites it, so keys are kept only when an
    // action 1 was already running.
    if (statics.s_itemSequence != 1) QXLib::resetKeys(0);
    // Item 3 takes kItemEnergy from gauge 2 here, in every mode other than 0.
    if (item == 3) addToGauge(player, 2, -kItemEnergy);
    beginAction(1);
    if (Game::isKeyFlag(11) || Game::isKeyFlag(98)) return touched ? 1 : 0;
    if (playerHasNeighbours()) {
        if (!Game::isKeyFlag(0)) {
            // Event by item: 3 picks 30 or 31 at random, 4 gives 27, 1 gives 29, and any other
            // item gives 11.
            Game::playSoundForEvent(item == 3 ? swingEvent() : item == 4 ? 27 : item == 1 ? 29 : 11);
        }
    } else if (item == 3) {
        Game::playSoundForEvent(swingEvent());
    } else {
        Game::requestEffectSound(5);
    }
    return touched ? 1 : 0;
}

int32_t CObject::moveWithSideStep(CObject* o, ObjectArray* list, int32_t count, int32_t mode) {
    Statics& s = statics;
    // A faced target, or a faced hit area of its group, makes the move a success.
    if (useItemOnTarget(o, list, count, mode) != 0 &&
        (hasFacingTarget(o, s.s_inputDirection, list, count) || getNextFrameIndex(o, ObjectType::kHitArea)))
        return 1;
    if (tryPullBack(o, list, count) || Game::stateStatics.s_playMode != PlayMode::kTopView) return 0;
    const int32_t input = s.s_inputDirection;
    // The sides lie across the input: a horizontal input tries up, then down; a vertical one tries
    // right, then left. Any other code gives up.
    int32_t sides[2];
    if (isHorizontal(input)) {
        sides[0] = kDirUp;
        sides[1] = kDirDown;
    } else if (isVertical(input)) {
        sides[0] = kDirRight;
        sides[1] = kDirLeft;
    } else {
        return 0;
    }
    // Only the first side with a faced target is used. If the item fails there, the input is
    // restored and the second side is not tried.
    for (int32_t side : sides) {
        if (!hasFacingTarget(o, side, list, count)) continue;
        setInput(side);
        if (useItemOnTarget(o, list, count, mode) == 0) {
            setInput(input);
            return 0;
        }
        selectAnimation(isNull(o) ? nullptr : o->m_sprite, -1);
        return 1;
    }
    return 0;
}

// ---- the end of an item action ----

void CObject::finishPlayerAction(CObject* o, ObjectArray* list, int32_t count, bool flag, int32_t mode,
                                 int32_t kind) {
    Statics& s = statics;
    // The side step's result is not used. Later branches are taken in order: a found object, then
    // a kind of 0 or above, then the flag, then a group member.
    moveWithSideStep(o, list, count, mode);
    CObject* near = isNull(o) ? nullptr : o->findNearType80();
    if (!isNull(near)) {
        startInteraction(1, 1, near);
    } else if (kind >= 0) {
        startAction(kind);
        remove(o);
    } else if (flag) {
        beginAction(4);
        if (!playerHasNeighbours() && !Game::isKeyFlag(11) && !Game::isKeyFlag(98)) Game::requestEffectSound(5);
        remove(o);
    } else {
        // s_effectObject is written even when it is null. The timed prompt starts only while the
        // sequence is 0 and a member is found; otherwise o is removed.
        CObject* member = findReadyGroupMember(o);
        s.s_effectObject = member;
        if (s.s_itemSequence == 0 && !isNull(member))
            Game::setPlayerState(PlayerState::kTimedPrompt, s.s_playerStateParam, o);
        else remove(o);
    }
    // Every branch reaches this refresh.
    refreshGaugeDisplay();
}

void CObject::die(CObject* o, ObjectArray* list, int32_t count, bool flag) {
    Statics& s = statics;
    releaseGroupMembers(o);
    Game::updateAutoScroll(true);
    freeTimer(s.s_itemTimer);
    const int32_t item = Game::objects.s_currentItem;
    if (item >= 0 && item < kItemCount && s.s_itemSequence == 0) {
        // Nothing else allocates the combo window's timer: without it every start would reset it.
        restartOrAllocTimer(s.s_comboTimer);
        // The combo level cycles 0, 1, 2, 0: from 2 it returns to 0.
        s.s_comboLevel = (s.s_comboLevel + 1) % 3;
    }
    // The phase is read once here. Case 7 clears s_actionPhase, but later tests still see this
    // copy.
    const bool phase = s.s_actionPhase != 0;
    if (!flag && phase) {
        switch (s.s_itemSequence) {
            // Sequence 7 turns into 8 with a short fall, and its event follows the item: 4 gives
            // 26, 1 gives 28, others give 12.
            case 7: {
                s.s_actionPhase = 0;
                startShortFall();
                s.s_lastActionKind = s.s_itemSequence = 8;
                if (!Game::isKeyFlag(11)) {
                    const int32_t event = item == 4 ? 26 : item == 1 ? 28 : 12;
                    if (!Game::isKeyFlag(98)) {
                        if (playerHasNeighbours()) {
                            if (!Game::isKeyFlag(0)) Game::playSoundForEvent(event);
                        } else {
                            GameMath::random();
                            Game::requestEffectSound(5);
                        }
                    }
                }
                remove(o);
                return;
            }
            case 0:
                finishPlayerAction(o, list, count, false, 0, -1);
                return;
            case 5:
                Game::getReverseFacing();
                finishPlayerAction(o, list, count, false, 0, -1);
                return;
            default: break;
        }
    }
    // The release mode is short 12 of the item's record 1. Value 2, with sequence 1 and a phase,
    // hands over to releaseSlot, which frees the action timer and starts kind 2.
    const int32_t release = shortAt(shortRow(itemActions(), 1), 12);
    if (!flag && release == 2 && s.s_itemSequence == 1 && phase) {
        Game::releaseSlot(o, list, count);
    } else if (!flag && phase) {
        finishPlayerAction(o, list, count, false, 0, -1);
    } else {
        // With the flag set, or with no phase, the item action ends here without a finish.
        // Sequence -1 is what killObject tests to skip die.
        s.s_actionPhase = 0;
        s.s_itemSequence = -1;
    }
}

void Game::releaseSlot(CObject* o, ObjectArray* list, int32_t count) { endTimedAction(o, list, count, 2); }

void Game::stopTimerAndApplyHit(CObject* o, ObjectArray* list, int32_t count) { endTimedAction(o, list, count, 3); }

// A flag of true with no object from findNearType80 begins action 4 and removes o.
void Game::applyDamageTo(CObject* o, ObjectArray* list, int32_t count, bool flag) {
    CObject::finishPlayerAction(o, list, count, flag, 0, -1);
}

void Game::killObject(CObject* o) {
    CObject::Statics& s = CObject::statics;
    // die runs with the flag set, so its switch and finishes are skipped and it ends by clearing
    // the sequence. The player's speed is reset either way.
    if (s.s_itemSequence != -1) {
        CObject::die(o, flowStatics.s_hitListA, flowStatics.s_hitListACount, true);
    }
    resetPlayerSpeed();
}

void CObject::advanceStep(CObject* o) {
    using F = AmbushSquadField;
    // Nothing is sent once every member is out or enough have been sent. For example, with kNeeded
    // 3 and kSent 3 it returns at once.
    if (o->param(F::kOut) >= o->param(F::kMembers) || o->param(F::kSent) >= o->param(F::kNeeded)) return;
    o->setParam(PARAM_ENABLED, 1);
    // The sequence runs with the squad's params at its sprite's position in pixels.
    Game::runSequence(o->m_params, o->m_sprite->x >> kFixed, o->m_sprite->y >> kFixed);
}
