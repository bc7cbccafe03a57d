// The player's animation from its state, parameter, facing and item over the two-sprite set;
// the facing from the requested direction; the step speeds taken from animation durations.
#include "framework/core/directions.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/motion_table_statics.h"
#include "game/support/timer_slots.h"
#include "game/world/level_data_statics.h"
#include "runtime/core/jarith.h"

namespace {

// The number of animations in a sprite, or 0 when the sprite or its frame-count table is null;
// callers use it as the exclusive upper bound on animation numbers.
int32_t animationCount(ASprite* sprite) {
    return isNull(sprite) || isNull(sprite->animFrameCount) ? 0 : sprite->animFrameCount->length;
}

// Index 0 is the sprite used whenever a state does not use the item set; setPlayerAnimFromPair
// also uses index 1.
ASprite* itemSprite(int32_t i) { return static_cast<ASprite*>(JArray::getRef(CObject::statics.s_itemSprites, i)); }

// The player's current action record (short[]), or null.
JArray* actionRecord() {
    // The record is looked up first by the current item, then by the current item sequence.
    auto* perItem = mrc::elementOrNull<ObjectArray>(Game::levelData.s_attackRecords, Game::objects.s_currentItem);
    return mrc::elementOrNull<JArray>(perItem, CObject::statics.s_itemSequence);
}

// A null record reads as all zeros, so setJumpSpeeds finds no 1 in its flag field and leaves both
// speeds at zero.
int32_t recordShort(JArray* record, int32_t i) { return isNull(record) ? 0 : JArray::getShort(record, i); }

// Reads element i of header r; unlike recordShort it has no null fallback.
int32_t auxRecord(int32_t r, int32_t i) {
    return JArray::getShort(static_cast<JArray*>(JArray::getRef(Game::levelData.s_promptHeaders, r)), i);
}

int32_t itemTableB(int32_t r, int32_t row, int32_t i) {
    auto* rows = static_cast<ObjectArray*>(JArray::getRef(Game::levelData.s_promptSteps, r));
    return JArray::getShort(static_cast<JArray*>(JArray::getRef(rows, row)), i);
}

// With no effect object the kind is 0, and that 0 is what the packed-field lookups in
// selectAnimation receive.
int32_t effectKind() {
    CObject* o = CObject::statics.s_effectObject;
    return isNull(o) ? 0 : o->param(CObject::PARAM_KIND);
}

// Only these four direction values count as diagonal; setInput treats every other value as a plain
// facing.
bool isDiagonal(int32_t d) { return d == 1290 || d == 4370 || d == 17420 || d == 20500; }

// The result is d, plus a base for the current item sequence, plus 4 for each counted step (2 for
// sequences 7 and 8). For example, sequence 1 with d = 2 and c = 1 gives 2 + 4 + 78 = 84, and
// sequence 7 with c = 1 gives d + 66.
int32_t actionAnim(int32_t d, int32_t p) {
    const int32_t c = CObject::countSequenceSteps(p);
    switch (CObject::statics.s_itemSequence) {
        case 0: {
            const int32_t level = CObject::statics.s_comboLevel;
            // Combo levels 0, 1 and 2 start at bases 26, 38 and 50; any other level uses 26.
            return d + 4 * c + (level == 1 ? 38 : level == 2 ? 50 : 26);
        }
        case 1: return d + 4 * c + 78;
        case 2: return d + 4 * c + 90;
        case 3: return d + 4 * c + 102;
        case 4: return d + 4 * c + 62;
        case 5: return d + 4 * c + 94;
        case 7: return d + 2 * (c + 32);
        case 8: return d + 2 * (c + 35);
        default: return d + 4 * c;
    }
}

// Speed in fixed point per second for `dist` pixels over `t` ms, scaled as the player's steps are.
int32_t speedOver(int32_t dist, int32_t t) { return t == 0 ? 0 : mrc::jdiv(dist << kFixed, t) * 1000; }

}  // namespace

// This offset is added to the animation number whenever the item set is chosen; items other than
// 1, 3 and 4 add nothing.
int32_t CObject::itemNumberOffset(int32_t item) {
    switch (item) {
        case 1: return 264;
        case 3: return 146;
        case 4: return 402;
        default: return 0;
    }
}

// The base that s_cinematicAnim is counted from for an item-set animation numbered 26 or more.
int32_t CObject::itemOverlayBase(int32_t item) {
    switch (item) {
        case 1: return 200;
        case 3: return 116;
        case 4: return 296;
        default: return 0;
    }
}

// While no held object is active, the result is d + base. While one is active, four item and kind
// pairs replace the base; for example, item 0 running (kind 2) gives d + 110 instead of d + 8.
int32_t CObject::itemAnimBase(int32_t base, int32_t kind, int32_t d) {
    if (!Game::isHeldObjectActive()) return d + base;
    const int32_t item = Game::objects.s_currentItem;
    if (item == 0 && kind == 0) return d + 114;
    if (item == 0 && kind == 2) return d + 110;
    if (item == 2 && kind == 0) return d + 126;
    if (item == 3 && kind == 0) return d + 260;
    return d + base;
}

// First an animation number n is worked out from the state and its parameter, together with
// whether the item's sprite is used. Then the sprite is picked and the instance is switched only
// if something changed. An offset of 0 or more overrides the state tables and forces sprite 0.
void CObject::selectAnimation(ASpriteInstance* instance, int32_t offset) {
    const Statics& s = statics;
    const int32_t state = s.s_playerState, p = s.s_playerStateParam;
    const int32_t item = Game::objects.s_currentItem;
    int32_t d = directionIndex(s.s_inputDirection);
    // Hang and Drop add their offsets to a direction index lowered by 2.
    if (state == PlayerState::kHang || state == PlayerState::kDrop) d -= 2;
    int32_t loop = -1;
    bool itemSet = true;
    bool keepCurrent = false;
    int32_t n = d;
    if (offset >= 0) {
        n = d + offset;
        itemSet = false;
    } else {
        switch (state) {
            case PlayerState::kStand: n = itemAnimBase(0, 0, d); break;
            case PlayerState::kWalk: n = d + 4; break;
            case PlayerState::kRun: n = itemAnimBase(8, 2, d); break;
            case PlayerState::kBrake: n = d + 12; break;
            case PlayerState::kDying: {
                static constexpr int32_t kOffsets[] = {0, 187, 196, 196, 191, 196, 200, 204};
                // A parameter outside 1..7 gives the bare direction index.
                n = p >= 1 && p <= 7 ? d + kOffsets[p] : d;
                itemSet = false;
                break;
            }
            case PlayerState::kAttack: n = item >= 0 && item <= 6 ? actionAnim(d, p) : d; break;
            case PlayerState::kClimb:
                n = stateAnimOffset9(d, p);
                itemSet = false;
                break;
            case PlayerState::kHang: {
                static constexpr int32_t kOffsets[] = {50, 52, 52, 54, 36, 38, 40, 128, 52, 38};
                n = p >= 0 && p <= 9 ? d + kOffsets[p] : d;
                itemSet = false;
                break;
            }
            case PlayerState::kSpecial: n = Game::itemAnimOffset(d, item, p); break;
            case PlayerState::kTimedPrompt: {
                const int32_t r = Game::getPackedShort(effectKind(), 12);
                int32_t v = 0;
                switch (p) {
                    case 0: v = auxRecord(r, 10); break;
                    case 1:
                    case 3:
                    case 5: v = auxRecord(r, 12); break;
                    case 2: v = itemTableB(r, s.s_effectIndex, 1); break;
                    case 4:
                    case 6: v = itemTableB(r, 0, 1); break;
                    case 7: v = auxRecord(r, 14); break;
                    case 8: v = auxRecord(r, 13); break;
                    default: break;
                }
                // A negative table value in phases 1..7 keeps the instance's current animation
                // (see below); in phases 0 and 8 a negative n is simply not applied.
                keepCurrent = p >= 1 && p <= 7 && v < 0;
                n = d + v;
                // The item set is used only for parameters outside 0..8, that is, phases for which
                // no table value was read.
                itemSet = p < 0 || p > 8;
                break;
            }
            case PlayerState::kRecover:
                n = (p == 0 || p == 2) ? d + 97 : p == 1 ? d + 20 : p == 3 ? d + 130 : d;
                itemSet = p == 3;
                break;
            case PlayerState::kPushedOut:
                n = d + 97;
                itemSet = false;
                break;
            case PlayerState::kDrop:
                n = p == 0 ? d + 226 : d;
                itemSet = false;
                break;
            case PlayerState::kCharge:
                n = (p == 0 || p == 2) ? d + 120 : p == 1 ? d + 124 : d;
                itemSet = false;
                break;
            case PlayerState::kItemUse: n = Game::itemAnimOffsetB(d, item, p); break;
            case PlayerState::kOneShot: n = d + 106; break;
            case PlayerState::kDevice:
                n = interactionAnimOffset(d);
                itemSet = false;
                break;
            case PlayerState::kGrab:
                n = stateAnimOffset21(d, p);
                itemSet = false;
                break;
            case PlayerState::kCentreOnTile: {
                const int32_t mode = Game::stateStatics.s_playMode;
                // In side view, parameters 0 and 1 both use the forward animation; in the other
                // modes only parameter 1 does.
                const bool forward = mode == PlayMode::kSideView ? (p == 0 || p == 1) : p == 1;
                n = forward ? d + 4 : d;
                // Top view's parameter 0 passes a loop count of 0 instead of the default -1.
                if (mode == PlayMode::kTopView && p == 0) loop = 0;
                itemSet = false;
                break;
            }
            case PlayerState::kOneShotB: n = d + 130; break;
            case PlayerState::kAim: {
                const int32_t r = Game::getPackedSigned(effectKind(), 29);
                switch (p) {
                    case 0: n = d + auxRecord(r, 10); break;
                    case 1: n = d + auxRecord(r, 12); break;
                    // Parameter 3 ignores the direction index: the header value plus 4.
                    case 3: n = auxRecord(r, 12) + 4; break;
                    case 4: n = d + auxRecord(r, 13); break;
                    default: n = d; break;
                }
                itemSet = false;
                break;
            }
            case PlayerState::kAirborne:
                n = stateAnimOffset25(d, p);
                itemSet = false;
                break;
            case PlayerState::kStunned:
                n = d + 216;
                itemSet = false;
                break;
            default: n = d; break;
        }
    }
    // Cleared on every call, and set again only for an item-set number of 26 or more, so a state
    // without the item set never leaves a stale value.
    statics.s_cinematicAnim = -1;
    ASprite* sprite;
    if (itemSet) {
        // Worked example: item 1 with n = 30 gives s_cinematicAnim = 30 - 26 + 200 = 204, and n
        // then becomes 30 + 264 = 294 in the item's sprite.
        if (n >= 26) statics.s_cinematicAnim = n - 26 + itemOverlayBase(item);
        // An item outside 0..kItemCount-1 uses mark 0, the base sprite.
        const int32_t mark = item >= 0 && item < kItemCount ? JArray::getByte(statics.s_itemMarks, item) : 0;
        sprite = itemSprite(mark);
        n += itemNumberOffset(item);
    } else {
        sprite = itemSprite(0);
    }
    // Without an instance, only s_cinematicAnim has been updated.
    if (isNull(instance)) return;
    const bool sameSprite = instance->sprite == sprite;
    instance->sprite = sprite;
    // A table without a value for the phase, and a facing the state has no row for, keep the
    // animation's number; on a new sprite it starts there afresh, since a frame and time of the
    // old sprite's animation mean nothing in the new one.
    if (keepCurrent || n < 0) {
        if (sameSprite) return;
        n = instance->anim;
    }
    // Nothing is restarted when the same animation is already running on the same sprite, and no
    // number that is negative or beyond the sprite's animation count is applied.
    if ((n == instance->anim && sameSprite) || n < 0 || animationCount(sprite) <= n) return;
    instance->setAnimLoop(n, loop);
}

// Numbers past sprite 0's animation count continue into sprite 1, shifted by the item's number
// offset. For example, with 100 animations in sprite 0, n = 105 and item 3, sprite 1's animation 5
// + 146 = 151 is set. The result is always 1.
int32_t CObject::setPlayerAnimFromPair(CObject* o, int32_t n, int32_t loops) {
    const int32_t count = animationCount(itemSprite(0));
    ASprite* sprite = itemSprite(0);
    if (n >= count) {
        sprite = itemSprite(1);
        n = n - count + itemNumberOffset(Game::objects.s_currentItem);
    }
    if (!isNull(o) && !isNull(o->m_sprite)) {
        o->m_sprite->sprite = sprite;
        o->m_sprite->setAnimLoop(n, loops);
    }
    return 1;
}

// Each call restarts the step index and moves the anchor to the player's current fixed-point
// position.
void CObject::setInput(int32_t direction) {
    Statics& s = statics;
    s.s_stepIndex = 0;
    CObject* player = Game::objects.s_player;
    if (!isNull(player) && !isNull(player->m_sprite)) {
        s.s_anchorX = player->m_sprite->x;
        s.s_anchorY = player->m_sprite->y;
    }
    // A straight direction becomes both the facing and the move direction.
    if (!isDiagonal(direction)) {
        s.s_inputDirection = direction;
        s.s_moveDirection = direction;
        return;
    }
    // A diagonal that shares no bit with the facing first reverses the facing. That runs setInput
    // again with the reversed straight direction, which also overwrites the move direction, so the
    // diagonal is stored afterwards.
    if ((s.s_inputDirection & direction) == 0) Game::getReverseFacing();
    s.s_moveDirection = direction;
}

void Game::turnPlayer(int32_t direction) { CObject::setInput(direction); }

void Game::getReverseFacing() {
    int32_t d = CObject::statics.s_inputDirection;
    switch (d) {
        case kDirRight: d = kDirLeft; break;
        case kDirLeft: d = kDirRight; break;
        case kDirUp: d = kDirDown; break;
        case kDirDown: d = kDirUp; break;
        default: break;  // no facing to reverse: fed back unchanged
    }
    CObject::setInput(d);
}

// setInput comes after animForDirection, and the step speed is set last so the fixed value follows
// the input change.
void CObject::restartTimer(CObject*, int32_t direction) {
    restartOrAllocTimer(Game::objects.s_levelTimer);
    animForDirection();
    setInput(direction);
    statics.s_stepSpeed = 0x500000;
}

// The result is left when "second" matches "kind is 4", and right otherwise.
void CObject::turnPlayer(int32_t kind, CObject* o) {
    const bool second = !isNull(o) && o->param(8) == 1;
    setInput((second && kind == 4) || (!second && kind != 4) ? kDirLeft : kDirRight);
}

// Speeds are set only when the record's flag at 11 + the state parameter is 1. The distance is
// read at 14 + combo level, and the combo level counts only if field 10 is positive. t is the
// animation duration × 1000 / 16.
void CObject::setJumpSpeeds() {
    Statics& s = statics;
    JArray* record = actionRecord();
    s.s_stepSpeed = s.s_stepExtra = 0;
    if (recordShort(record, 11 + s.s_playerStateParam) != 1) return;
    const int32_t level = recordShort(record, 10) > 0 ? s.s_comboLevel : 0;
    const int32_t dist = recordShort(record, 14 + level);
    CObject* player = Game::objects.s_player;
    const int32_t duration = isNull(player) || isNull(player->m_sprite) ? 0 : player->m_sprite->getAnimDuration();
    const int32_t t = duration * 1000 / 16;
    // A duration of 0 gives no speed rather than a division by zero.
    s.s_stepSpeed = speedOver(dist, t);
    // The extra speed divides the same distance by t squared rather than t.
    s.s_stepExtra = speedOver(dist, t * t);
}

void CObject::setTargetSpeed(ASpriteInstance* instance, CObject*, int32_t id) {
    statics.s_targetId = id;
    const int32_t duration = isNull(instance) ? 0 : instance->getAnimDuration();
    // A fixed 45 pixels spread over the instance's animation duration, scaled as in setJumpSpeeds.
    statics.s_stepSpeed = speedOver(45, duration * 1000 / 16);
}

int32_t CObject::clampPlayerStep(CObject* o, int32_t mask, int32_t step, int32_t outMask) {
    // Only state parameter 1 clamps; otherwise outMask comes back unchanged. The play mode decides
    // which clamp runs.
    if (statics.s_playerStateParam != 1) return outMask;
    return Game::stateStatics.s_playMode == PlayMode::kSideView ? Game::clampPlayerMove(o, mask, step, outMask)
                                              : Game::clampPlayerMoveAlt(o, mask, step, outMask);
}
