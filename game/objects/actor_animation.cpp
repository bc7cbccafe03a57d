// Animation choices of actors and level objects: the restart family, the selectors, the
// operations that wait for an animation's end, and the phase machines of barriers, switches,
// plates and leader actors, which are animation choices with a few parameter writes.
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
#include "game/support/cell_masks.h"
#include "game/support/cell_math.h"
#include "game/support/hud_instances.h"
#include "game/support/object_checks.h"
#include "game/support/timer_slots.h"

namespace {

// The position, -1000 in fixed point, that setAnim58 gives to the sprites of the hidden piston
// parts.
constexpr int32_t kHiddenFixed = -1000 << kFixed;

// Number of animations a sprite has, read from the length of its frame-count array; 0 when the
// sprite or that array is null.
int32_t animationCount(ASprite* sprite) {
    return isNull(sprite) || isNull(sprite->animFrameCount) ? 0 : sprite->animFrameCount->length;
}

// The platform part the boss stands on; none (null) for -1, a boss on the ground.
CObject* templateOf(CObject* o) { return objectAtOrNull(Game::objects.s_templates, o->param(BossField::kCurrentPart)); }

// Restart once: the restart, then no repeats.
void restartOnce(ASpriteInstance* instance, int32_t n) {
    if (!isNull(instance)) instance->setAnimLoop(n, 0);
}

}  // namespace

// ---- the restart family ---------------------------------------------------------------------------

void CObject::restartInstance(ASpriteInstance* instance, int32_t n) {
    // Unlike guardedRestart, it calls setAnim even when n is already playing.
    if (!isNull(instance)) instance->setAnim(n);
}

// Leaves the instance alone in two cases: when n already plays, so per-frame callers don't restart
// it, and when n is past the sprite's last animation. With no sprite attached, the range is not
// checked.
void CObject::guardedRestart(ASpriteInstance* instance, int32_t n) {
    if (isNull(instance) || n == instance->anim) return;
    if (!isNull(instance->sprite) && n >= animationCount(instance->sprite)) return;
    instance->setAnim(n);
}

// Every setAnim variant below goes through restartInstance, so each call restarts even an
// animation that is already playing.
void CObject::setAnim(int32_t n) { restartInstance(m_sprite, n); }
void CObject::setAnimLooped(int32_t n) { setAnim(n); }
void CObject::setAnimIndex(int32_t n) { setAnim(n); }
void CObject::setAnim2() { setAnim(2); }

// Plays animation 58 once and moves the sprites of the three piston parts to kHiddenFixed. The
// parts are named by the three parameters from kPistons on, and a part that is null or has no
// sprite is skipped.
void CObject::setAnim58() {
    restartOnce(m_sprite, 58);
    for (int32_t i = 0; i < 3; ++i) {
        CObject* hidden = objectAtOrRaise(Game::objects.s_templates, param(PartControllerField::kPistons + i));
        if (isNull(hidden) || isNull(hidden->m_sprite)) continue;
        hidden->m_sprite->x = kHiddenFixed;
        hidden->m_sprite->y = kHiddenFixed;
    }
}

// The place parameter selects a block of 16 animations: place 2 with n = 6 gives 6 + 32 = 38.
void CObject::setAnimVariant(int32_t n) { setAnim(n + 16 * param(AnimatedPartField::kPlace)); }
void CObject::setAnimVariant6() { setAnimVariant(6); }
void CObject::setAnimVariant9() { setAnimVariant(9); }
void CObject::setAnimVariant15() { setAnimVariant(15); }
void CObject::setAnimVariant19() { setAnimVariant(19); }

// Each of these four setters resets the sub-state to 0 before choosing the variant, so
// onStateAnim, which acts only in sub-states 1, 2 and 7, stops acting on it.
void CObject::setAnim12() {
    setParam(AnimatedPartField::kSubState, 0);
    setAnimVariant(12);
}
void CObject::setAnim17() {
    setParam(AnimatedPartField::kSubState, 0);
    setAnimVariant(17);
}
void CObject::setAnim20() {
    setParam(AnimatedPartField::kSubState, 0);
    setAnimVariant(20);
}
void CObject::setAnim7() {
    setParam(AnimatedPartField::kSubState, 0);
    setAnimVariant(7);
}

void CObject::setAnimTo12() { setAnim(12); }
void CObject::setAnimTo17() { setAnim(17); }
void CObject::setAnim0() {
    setAnim(0);
    setParam(SlotFlyerField::kEffect, -1);
}

// From animation 15 it moves on to 16; from any other animation it uses 14.
void CObject::setAnim14Or16() { setAnim(!isNull(m_sprite) && m_sprite->anim == 15 ? 16 : 14); }

void CObject::setAnim76() {
    setAnim(76);
    statics.s_interactionMode = 0;
}

// Restarts animation 0 and resets the run: the run end becomes the listed value, and the launch
// timer and the three effect slots from kEffects on become -1.
void CObject::restartAnim() {
    setAnim(0);
    setParam(CirclingFlyerField::kRunEnd, param(CirclingFlyerField::kListed));
    setParam(CirclingFlyerField::kNotReplanning, CirclingFlyerField::kListedCount);
    setParam(CirclingFlyerField::kLaunchTimer, -1);
    for (int32_t i = CirclingFlyerField::kEffects; i < CirclingFlyerField::kEffects + 3; ++i) setParam(i, -1);
}

// Side 1 uses the animation 4 above base, so base 1 becomes 5.
void CObject::setAnimFacing(int32_t base) { setAnim(param(PlatformPartField::kSide) == 1 ? base + 4 : base); }
void CObject::setAnimFacing1() { setAnimFacing(1); }

// On a current part (index 0 or more), the passed state is ignored: the stored offset is 1 when
// that part's side is 0, otherwise 0, and also 0 when the part is null. Base is then moved to the
// on-part range, so 16 becomes 48. Traced: base 16 on a part of side 0 gives 49, and on the ground
// with state 1 it gives 17. Bases missing from the switch, such as 48, stay as they are.
void CObject::setAnimOffset(int32_t state, int32_t base) {
    const bool hasTemplate = param(BossField::kCurrentPart) >= 0;
    int32_t stored = state;
    if (hasTemplate) {
        CObject* t = templateOf(this);
        stored = !isNull(t) && t->param(PlatformPartField::kSide) == 0 ? 1 : 0;
    }
    // setStateIfChanged compares its state with this stored offset, which on a part comes from the
    // part's side rather than from state.
    setParam(BossField::kAnimBase, stored);
    if (hasTemplate) {
        switch (base) {
            case 0:
            case 14: base = 44; break;
            case 2: base = 46; break;
            case 16: base = 48; break;
            case 20: base = 52; break;
            case 24: base = 56; break;
            case 28: base = 60; break;
            case 32: base = 64; break;
            case 36: base = 68; break;
            default: break;
        }
    }
    setAnim(base + stored);
}

void CObject::setAnimOffsetB(int32_t state, int32_t base) {
    setAnimOffset(state, base);
    if (!isNull(m_sprite)) m_sprite->loops = 0;
}

void CObject::setStateIfChanged(int32_t state, int32_t base) {
    if (param(BossField::kAnimBase) != state) setAnimOffset(state, base);
}

// Switches to sprite slot 3 and plays the animation 17 above the item kind, so kind 2 plays 19.
void CObject::setSpriteEntry3() {
    setSprite(static_cast<ASprite*>(JArray::getRef(Game::stateStatics.s_sprites, 3)), 0);
    setAnim(param(PickupField::kItemKind) + 17);
}

// The edge part is found through kEdgePart among the attached objects. It is then given animation
// base + offset, the position x, y and the draw layer side.
void CObject::placeLinked(int32_t base, int32_t offset, int32_t x, int32_t y, int32_t side) {
    CObject* linked = objectAtOrRaise(Game::objects.s_attachedObjects, param(BossField::kEdgePart));
    if (isNull(linked)) return;
    linked->setAnim(base + offset);
    if (!isNull(linked->m_sprite)) {
        linked->m_sprite->x = x;
        linked->m_sprite->y = y;
    }
    linked->setParam(PartField::kDrawLayer, side);
}

// Unlike placeLinked, the body part takes this object's sprite position; the position is copied
// only when both sprites exist.
void CObject::placeLinkedAnim(int32_t base, int32_t offset, int32_t side) {
    CObject* linked = objectAtOrRaise(Game::objects.s_attachedObjects, param(BossField::kBodyPart));
    if (isNull(linked)) return;
    linked->setAnim(base + offset);
    if (!isNull(linked->m_sprite) && !isNull(m_sprite)) {
        linked->m_sprite->x = m_sprite->x;
        linked->m_sprite->y = m_sprite->y;
    }
    linked->setParam(PartField::kDrawLayer, side);
}

// The facing is passed both as the state and as the linked base, so facing 1 gives the body
// animation 19, drawn on layer 6. The object's own base is 48 on a part and 16 on the ground.
void CObject::faceLeftAnim() {
    setAnimOffsetB(param(BossField::kFacing), param(BossField::kCurrentPart) >= 0 ? 48 : 16);
    placeLinkedAnim(param(BossField::kFacing), 18, 6);
}

void CObject::faceRightAnim() {
    setAnimOffsetB(param(BossField::kFacing), param(BossField::kCurrentPart) >= 0 ? 56 : 24);
    placeLinkedAnim(param(BossField::kFacing), 26, 6);
}

// The slot is recorded even when the object is not animated. When it is animated, the animation is
// the first short of the first cell map of that record.
void CObject::setActorAnim(int32_t record) {
    setParam(TileLayerField::kSlot, record);
    if (param(TileLayerField::kAnimated) != 1) return;
    auto* maps = static_cast<ObjectArray*>(JArray::getRef(statics.s_layerMaps, record));
    auto* first = mrc::elementOrNull<ShortArray>(maps, 0);
    if (lengthOf(first) == 0) return;  // a footprint of no cells names no animation
    setAnim(JArray::getShort(first, 0));
}

// ---- selectors ------------------------------------------------------------------------------------

void CObject::selectAnimByState(CObject* o, int32_t offset) {
    // d is the facing's direction index. An offset of 0 or more simply adds to it; otherwise the
    // state chooses the block. Traced: direction index 2 in state 6, sub-state 1, gives 2 + 24 =
    // 26; state 8 always gives 28; unlisted states give d. guardedRestart keeps an animation that
    // is already playing from restarting.
    if (isNull(o) || isNull(o->m_sprite)) return;
    const int32_t d = directionIndex(o->param(PARAM_FACING));
    const int32_t sub = o->param(PARAM_SUBSTATE);
    int32_t n = d;
    if (offset >= 0) {
        n = d + offset;
    } else {
        switch (o->param(PARAM_STATE)) {
            case 0: n = sub == 1 ? d + 12 : d; break;
            // The action state adds a per-action offset from actionAnimOffset to the block at 58.
            case 1: n = d + 58 + o->actionAnimOffset(o->param(ActorField::kAction), sub); break;
            case 3:
            case 4: n = d + 16; break;
            case 5:
                if (sub == 3) return;  // keeps whatever runs
                n = sub == 1 ? d + 8 : d + 30;
                break;
            case 6: n = sub == 0 ? d + 20 : sub == 1 ? d + 24 : d; break;
            case 8: n = 28; break;
            case 11: n = d + 38; break;
            case 12: n = d + 12; break;
            case 14: n = d + 4; break;
            case 15: n = d + 34; break;
            default: break;
        }
    }
    guardedRestart(o->m_sprite, n);
}

// Up and any unlisted facing use base itself; down, left and right add 1, 2 and 3.
void CObject::setAnimForDirection(CObject* o, int32_t base) {
    if (isNull(o)) return;
    int32_t n = base;
    switch (o->param(PARAM_FACING)) {
        case kDirDown: n = base + 1; break;
        case kDirLeft: n = base + 2; break;
        case kDirRight: n = base + 3; break;
        default: break;
    }
    guardedRestart(o->m_sprite, n);
}

// The input direction plays animations 8 to 11 on HUD instance 10; without a direction nothing
// changes.
void CObject::animForDirection() {
    int32_t n;
    switch (statics.s_inputDirection) {
        case kDirUp: n = 8; break;
        case kDirDown: n = 9; break;
        case kDirLeft: n = 10; break;
        case kDirRight: n = 11; break;
        default: return;
    }
    restartInstance(hudInstance(10), n);
}

// Returns -1 when no effect instance is free. A random r from 0 to 3 picks one of four groups of
// four animations. Within a group down is 0, up 1, right 2 and left 3, so r = 2 with left gives
// 11. The bits are tested up, down, left, right, and the first one set wins; with none set, the
// index is still returned and the instance keeps its animation.
int32_t CObject::showDirectionEffect(int32_t bits) {
    const int32_t index = findFreeEffectInstance();
    if (index < 0) return -1;
    const int32_t r = Game::random() & 3;
    auto* instance = static_cast<ASpriteInstance*>(JArray::getRef(statics.s_effectInstances, index));
    if (bits & kDirUp) restartOnce(instance, 4 * r + 1);
    else if (bits & kDirDown) restartOnce(instance, 4 * r);
    else if (bits & kDirLeft) restartOnce(instance, 4 * r + 3);
    else if (bits & kDirRight) restartOnce(instance, 4 * r + 2);
    return index;
}

// Animation 98 when the boss stands on a part whose side is non-zero; 99 on the ground, on a null
// part or on side 0.
void CObject::linkedCheck(CObject* o) {
    if (isNull(o)) return;
    CObject* t = templateOf(o);
    o->setAnim(!isNull(t) && t->param(PlatformPartField::kSide) != 0 ? 98 : 99);
}

// ---- end-of-animation chains ---------------------------------------------------------------------

namespace {

// The ended flag, the frame pinned to the animation's last one when it is set.
bool endedPinned(ASpriteInstance* instance) { return !isNull(instance) && instance->isAnimEnded(); }

// -1 for a null instance, which matches no animation number tested below.
int32_t currentAnim(ASpriteInstance* instance) { return isNull(instance) ? -1 : instance->anim; }

}  // namespace

// Only sub-states 1, 2 and 7 wait for the end. setAnim12 then resets the sub-state to 0, so the
// switch happens once.
void CObject::onStateAnim() {
    const int32_t phase = param(AnimatedPartField::kSubState);
    if (phase != 1 && phase != 2 && phase != 7) return;
    if (endedPinned(m_sprite)) setAnim12();
}

// When 14 ends, mode 1 goes on to 16 and any other mode to 15.
void CObject::ifAnim14() {
    if (currentAnim(m_sprite) == 14 && endedPinned(m_sprite)) setAnim(param(PARAM_MODE) == 1 ? 16 : 15);
}

void CObject::ifAnim17() {
    if (currentAnim(m_sprite) == 17 && endedPinned(m_sprite)) setAnim(param(PARAM_MODE) == 4 ? 13 : 12);
}

void CObject::ifAnim18() {
    if (currentAnim(m_sprite) == 18 && endedPinned(m_sprite)) setAnim(19);
}

// Only an active effect is handled: each call advances it until the ended flag is seen, then
// clears kActive and asks for a redraw.
void CObject::finishOnce() {
    if (param(HitEffectField::kActive) != 1 || isNull(m_sprite)) return;
    if (endedPinned(m_sprite)) {
        setParam(HitEffectField::kActive, 0);
        Game::stateStatics.s_redraw = 1;
    } else {
        m_sprite->updateAnim();
    }
}

// Any negative shadow index is set to -1 and nothing runs. Otherwise HUD instance 13 advances
// until it ends or is missing, which also sets the index to -1.
void CObject::updateLinkedEffect() {
    if (statics.s_shadowIndex < 0) {
        statics.s_shadowIndex = -1;
        return;
    }
    ASpriteInstance* effect = hudInstance(13);
    if (isNull(effect) || endedPinned(effect)) statics.s_shadowIndex = -1;
    else effect->updateAnim();
}

// Empty means the current frame draws no items. With an animation, the items of its frame are
// counted through getFlippedItemCount; without one, aframe is read as a plain frame index. A
// missing sprite or a negative frame counts as empty.
bool CObject::isFrameEmpty(CObject* o) {
    if (isNull(o) || isNull(o->m_sprite) || isNull(o->m_sprite->sprite)) return true;
    ASpriteInstance* i = o->m_sprite;
    if (i->anim >= 0 && i->aframe >= 0) return i->sprite->getFlippedItemCount(i->anim, i->aframe) == 0;
    if (i->aframe < 0) return true;
    return i->sprite->getItemCount(i->aframe) == 0;
}

// The object's own animation is held only while the boss is in phase 10 with interaction mode 4;
// the overlay on HUD instance 15 advances on every call.
void CObject::syncInstance() {
    if (!isNull(m_sprite) && !(param(BossField::kPhase) == 10 && statics.s_interactionMode == 4))
        m_sprite->updateAnim();
    if (ASpriteInstance* overlay = hudInstance(15); !isNull(overlay)) overlay->updateAnim();
}

// Works with setFrameByPercent, which sets the flag to false. The next call therefore skips one
// update and keeps the chosen frame, then re-arms the flag.
void CObject::updateAnimOnce(ASpriteInstance* instance) {
    if (statics.s_playerAnimArmed && !isNull(instance)) instance->updateAnim();
    statics.s_playerAnimArmed = true;
}

// o must not be null, because it is read without a check.
void CObject::stepAnimation(CObject* o) {
    if (!isNull(o->m_sprite)) o->m_sprite->updateAnim();
}

void CObject::setFrameByPercent(ASpriteInstance* instance, int32_t percent) {
    if (!isNull(instance) && !isNull(instance->sprite)) instance->aframe = instance->sprite->getAnimFrame(instance->anim, percent);
    statics.s_playerAnimArmed = false;
}

// Modes 1 and 3 hold the animation on its current frame.
void CObject::animateUnlessPhase(CObject* o) {
    if (isNull(o) || isNull(o->m_sprite)) return;
    const int32_t mode = o->param(PlatformPartField::kMode);
    if (mode != 1 && mode != 3) o->m_sprite->updateAnim();
}

// Each listed object is made selectable, put in state 2 with its timer set to -1, and given its
// full animation; null entries are skipped.
void CObject::updateGroup(ObjectArray* list) {
    if (isNull(list)) return;
    using F = DelayedTriggerField;
    for (int32_t i = 0; i < list->length; ++i) {
        CObject* o = objectAtOrRaise(list, i);
        if (isNull(o)) continue;
        o->setParam(F::kSelectable, 1);
        o->setParam(F::kState, 2);
        o->setParam(F::kTimer, -1);
        o->setAnim(o->param(F::kFullAnim));
    }
}

// ---- barriers -------------------------------------------------------------------------------------

void CObject::setBarrierMode(int32_t m) {
    setParam(BarrierField::kMode, m);
    switch (m) {
        case 0: setAnimTo12(); break;
        case 1:
        case 2: setAnim14Or16(); break;
        case 3:
        case 4: setAnim(17); break;
        case 5: clearGridUnderBarrier(); break;
        default: break;
    }
}

void CObject::updateBarrierMode() {
    switch (param(BarrierField::kMode)) {
        case 1:
        case 2: ifAnim14(); break;
        case 3:
        case 4: ifAnim17(); break;
        case 5: ifAnim18(); break;
        default: break;
    }
}

// Only a barrier in mode 2 with at most 100 health takes hits. Hit kinds fall into three bits:
// kinds 0, 1 and 5 set bit 2, kinds 9 and 10 set bit 8, and any other kind sets bit 4. Each bit
// counts once, so a second hit from the same group is ignored, and bit 1 is cleared at each
// counted hit. Traced: health 30 hit for 40 falls to -10, and the barrier enters mode 5.
void CObject::hitBarrier(int32_t damage, int32_t, int32_t kind) {
    if (param(BarrierField::kMode) != 2 || param(BarrierField::kHealth) >= 101) return;
    int32_t bit = 4;
    if (kind == 0 || kind == 1 || kind == 5) bit = 2;
    else if (kind == 9 || kind == 10) bit = 8;
    if (param(BarrierField::kHitKinds) & bit) return;
    setParam(BarrierField::kHitKinds, (param(BarrierField::kHitKinds) | bit) & ~1);
    setParam(BarrierField::kHealth, param(BarrierField::kHealth) - damage);
    if (param(BarrierField::kHealth) <= 0) setBarrierMode(5);
}

void CObject::clearGridUnderBarrier() {
    setAnim(18);
    auto* previous = static_cast<CObject*>(Game::overlayStatics.currentRoom);
    Game::setCurrentRoom(nullptr);
    // Without a current layer the cells count from the level's origin.
    int32_t originX = 0, originY = 0;
    if (!isNull(previous) && !isNull(previous->m_sprite)) {
        originX = previous->m_sprite->getX();
        originY = previous->m_sprite->getY();
    }
    if (!isNull(m_sprite)) {
        // The columns run right from the barrier's cell for kColumns, and the rows are the kRows
        // above its cell. For example, a barrier in row 10 with 3 rows clears bit 8 in rows 7, 8
        // and 9. floorDiv rounds positions left of or above the origin down, and cells outside the
        // grid are skipped.
        const int32_t column = floorDiv(m_sprite->getX() - originX, kCell);
        const int32_t row = floorDiv(m_sprite->getY() - originY, kCell);
        ObjectArray* grid = Game::grids.s_currentGrid;
        const int32_t columns = isNull(grid) ? 0 : grid->length;
        for (int32_t c = column; c < column + param(BarrierField::kColumns); ++c) {
            if (c < 0 || c >= columns) continue;
            auto* cells = static_cast<ShortArray*>(grid->elements()[c]);
            if (isNull(cells)) continue;
            for (int32_t r = row - param(BarrierField::kRows); r < row; ++r) {
                if (r >= 0 && r < cells->length) cells->elements()[r] = static_cast<int16_t>(cells->elements()[r] & ~8);
            }
        }
    }
    // The previous room is restored only when it was a tile layer; anything else leaves no room
    // current.
    Game::setCurrentRoom(!isNull(previous) && previous->m_type == ObjectType::kTileLayer ? previous : nullptr);
}

// ---- switches and plates --------------------------------------------------------------------------

void CObject::setSwitchPhase(int32_t p) {
    using F = LeverField;
    setParam(F::kPhase, p);
    switch (p) {
        case 0: setAnim(param(F::kOnAnim)); break;
        case 1: restartOnce(m_sprite, param(F::kTurningOffAnim)); break;
        case 2: setAnim(param(F::kOffAnim)); break;
        case 3: restartOnce(m_sprite, param(F::kTurningOnAnim)); break;
        default: break;
    }
}

// The same four-phase scheme for plates: down, rising, up, pressing.
void CObject::setPlatePhase(int32_t p) {
    using F = PressurePlateField;
    setParam(F::kPhase, p);
    switch (p) {
        case 0: setAnim(param(F::kDownAnim)); break;
        case 1: restartOnce(m_sprite, param(F::kRisingAnim)); break;
        case 2: setAnim(param(F::kUpAnim)); break;
        case 3: restartOnce(m_sprite, param(F::kPressingAnim)); break;
        default: break;
    }
}

// Puts a lever back to settled off: both on flags are cleared, it takes phase 2 with its off
// animation, and its timer becomes -1.
void CObject::setState2() {
    using F = LeverField;
    setParam(F::kOn, 0);
    setParam(F::kSettledOn, 0);
    setParam(F::kPhase, 2);
    setAnim(param(F::kOffAnim));
    setParam(F::kTimer, -1);
}

void CObject::setState2B() {
    using F = PressurePlateField;
    setParam(F::kDown, 0);
    setParam(F::kPhase, 2);
    setAnim(param(F::kUpAnim));
}

// Only levers and pressure plates are reset; other objects and null entries are left alone.
void Game::updateTriggerList(ObjectArray* list) {
    if (isNull(list)) return;
    for (int32_t i = 0; i < list->length; ++i) {
        CObject* o = objectAtOrRaise(list, i);
        if (isNull(o)) continue;
        if (o->m_type == ObjectType::kLever) o->setState2();
        else if (o->m_type == ObjectType::kPressurePlate) o->setState2B();
    }
}

// Starts turning off at once, clears the on flag and the settle count, and releases the lever's
// timer.
void CObject::setSwitchPressed() {
    using F = LeverField;
    setParam(F::kPhase, 1);
    restartOnce(m_sprite, param(F::kTurningOffAnim));
    setParam(F::kOn, 0);
    setParam(F::kSettleFrames, 0);
    releaseTimer(this, F::kTimer);
}

void CObject::stopParamTimer() { releaseTimerIfSet(this, LeverField::kTimer); }

void CObject::setPlateDown() {
    setParam(PressurePlateField::kPhase, 3);
    restartOnce(m_sprite, param(PressurePlateField::kPressingAnim));
}

void CObject::setPlateUp() {
    using F = PressurePlateField;
    setParam(F::kPhase, 1);
    restartOnce(m_sprite, param(F::kRisingAnim));
    setParam(F::kDown, 0);
}

// The test runs only while the player grabs with parameter 5 or 7, and a heavy plate that is down
// stays down. A heavy plate counts as pressed when every cell it covers is blocked by the heavy
// bit; any other plate counts as pressed when at least one cell is. A plate that is down rises
// once it is no longer pressed, and a plate that is up goes down once pressed.
void CObject::updateBlockedPhase() {
    using F = PressurePlateField;
    const int32_t playerParam = statics.s_playerStateParam;
    if (statics.s_playerState != PlayerState::kGrab || (playerParam != 5 && playerParam != 7)) return;
    if (param(F::kDown) != 0 && param(F::kHeavy) != 0) return;
    if (isNull(m_sprite)) return;
    const int32_t x = m_sprite->getX(), y = m_sprite->getY();
    const bool all = param(F::kHeavy) == 1;
    bool result = all;
    // The outer loop stops once a cell has changed the result; the inner break ends only that
    // column.
    for (int32_t c = 0; c < param(F::kCellsWide) && result == all; ++c) {
        for (int32_t r = 0; r < param(F::kCellsHigh); ++r) {
            if (Game::isBlockedAt(x + c * kCell, y + r * kCell, kHeavyBit) != all) {
                result = !all;
                break;
            }
        }
    }
    if (param(F::kDown) == 1) {
        if (!result) setPlateUp();
    } else if (result) {
        setPlateDown();
    }
}

// ---- actors with a leader table --------------------------------------------------------------------

void CObject::onHit(int32_t kind) {
    if (kind == 2 || kind == 3) {
        if (param(TileLayerField::kMovingSlot) != param(TileLayerField::kSlot))
            setActorAnim(param(TileLayerField::kMovingSlot));
    } else if (kind == 1 || kind == 4) {
        if (param(TileLayerField::kMovingSlot) != param(TileLayerField::kRestingSlot))
            setActorAnim(param(TileLayerField::kRestingSlot));
    }
    setParam(TileLayerField::kMode, kind);
}

// Does the same as onHit(1).
void CObject::restoreActorAnim() {
    if (param(TileLayerField::kMovingSlot) != param(TileLayerField::kRestingSlot))
        setActorAnim(param(TileLayerField::kRestingSlot));
    setParam(TileLayerField::kMode, 1);
}

void CObject::restoreActorAnimB() { restoreActorAnim(); }

// Acts only with a non-zero mode, disarm-on-leave set to 1 and state 10. It then releases the
// crumble timer, returns to the resting animation and sets state 0.
void CObject::updateFlags() {
    if (param(TileLayerField::kMode) == 0 || param(TileLayerField::kDisarmOnLeave) != 1 ||
        param(TileLayerField::kState) != 10)
        return;
    releaseTimer(this, TileLayerField::kCrumbleTimer);
    setActorAnim(param(TileLayerField::kRestingSlot));
    setParam(TileLayerField::kState, 0);
}
