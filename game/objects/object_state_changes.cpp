// Shared state changes of the per-type behaviours: death, scripted frames, the mode switch with
// its animation, the wait for an animation's end, random actions, slot records and paint effects.
#include "framework/core/directions.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/objects/cobject.h"
#include "game/support/object_checks.h"
#include "game/world/level_data_statics.h"

namespace {

// In this state setAnimFromState only changes the substate and the animation variant, and
// settleAtLastFrame leaves the state alone.
constexpr int32_t kKeptMode = 10;

JArray* currentActionRecord(CObject* o) {
    // Looks up the action table row for the object's kind, then the entry for its current action
    // within that row.
    auto* records = static_cast<ObjectArray*>(JArray::getRef(Game::levelData.s_actionTable, o->param(CObject::PARAM_KIND)));
    return static_cast<JArray*>(JArray::getRef(records, o->param(ActorField::kAction)));
}

// Pins the ended animation to its last frame and goes back to mode 1 (unless kept in mode 10).
void settleAtLastFrame(CObject* o) {
    if (isNull(o->m_sprite) || !o->m_sprite->isAnimEnded()) return;
    if (o->param(AnimatedPartField::kState) == kKeptMode) return;
    o->setParam(AnimatedPartField::kState, 1);
    o->setAnimVariant(6);
}

}  // namespace

void CObject::startDeath() {
    // State 5 with substate 0 starts death. A downward facing is replaced by left or right at
    // random.
    setParam(PARAM_STATE, 5);
    setParam(PARAM_SUBSTATE, 0);
    if (param(PARAM_FACING) == kDirDown) setParam(PARAM_FACING, (Game::random() & 1) == 0 ? kDirLeft : kDirRight);
}

void CObject::startScriptedFrame() {
    JArray* record = currentActionRecord(this);
    // The substate comes from element 4 of the action record, or 0 without a record. The speed is
    // packed short 20 of the kind, and the current facing is saved.
    setParam(PARAM_SUBSTATE, isNull(record) ? 0 : JArray::getShort(record, 4));
    setParam(PARAM_STATE, 12);
    setParam(ActorField::kSpeed, Game::getPackedShort(param(PARAM_KIND), 20));
    setParam(ActorField::kSavedFacing, param(PARAM_FACING));
}

void CObject::setAnimFromState(int32_t m) {
    const int32_t old = param(AnimatedPartField::kState);
    // In the kept mode only 3, 6 and 7 act, setting substates 1, 2 and 3. The state stays 10
    // either way.
    if (old == kKeptMode) {
        switch (m) {
            case 3:
                setParam(AnimatedPartField::kSubState, 1);
                setAnimVariant(10);
                break;
            case 6:
                setParam(AnimatedPartField::kSubState, 2);
                setAnimVariant(14);
                break;
            case 7:
                setParam(AnimatedPartField::kSubState, 3);
                setAnimVariant(13);
                break;
            default: break;
        }
        return;
    }
    setParam(AnimatedPartField::kState, m);
    switch (m) {
        case 0:
        case 1: setAnimVariant6(); break;
        case 2: setAnim7(); break;
        case 3: setAnimVariant9(); break;
        case 5: setAnim17(); break;
        case 6: setAnim20(); break;
        case 7: setAnimVariant19(); break;
        // Mode 8 plays variant 15 only from state 1. From state 3 it sets 8 with no new animation,
        // and from any other state it keeps the old state.
        case 8:
            if (old == 1) setAnimVariant15();
            else if (old != 3) setParam(AnimatedPartField::kState, old);
            break;
        case 10: setAnim12(); break;
        default: break;
    }
}

// All three last-frame hooks share the same settling.
void CObject::lastFrameA() { settleAtLastFrame(this); }
void CObject::lastFrameB() { settleAtLastFrame(this); }
void CObject::lastFrameC() { settleAtLastFrame(this); }

int32_t CObject::chooseRandomAction() {
    // Starting at r in 1..8, j covers nine values, and j % 9 skips 0, so slots 1..8 are each
    // visited once. For r = 3 the order is 3..8, then 1, 2. The first slot whose template mark
    // isn't 0, 3 or 4 is returned. If none fits, the result is r - 1, or 0 when r = 1.
    const int32_t r = (Game::random() & 7) + 1;
    const int32_t current = param(CirclingFlyerField::kRunStart);
    int32_t c = 0;
    for (int32_t j = r; j <= r + 8; ++j) {
        c = j % 9;
        if (c == 0 || param(CirclingFlyerField::kListed + c) == current) continue;
        auto* t = objectAtOrRaise(Game::objects.s_templates, param(CirclingFlyerField::kListed + c));
        if (isNull(t)) continue;
        const int32_t mode = t->param(RoostField::kMark);
        if (mode != 0 && mode != 3 && mode != 4) return c;
    }
    return c;
}

void CObject::detachFromTable() {
    // Element 3 of the slot record is cleared only for a slot inside the records. The effect is
    // set to -1 either way.
    const int32_t slot = param(SlotFlyerField::kEffect);
    ObjectArray* records = Game::objects.s_slotRecords;
    if (slot >= 0 && !isNull(records) && slot < records->length) {
        JArray::setInt(static_cast<JArray*>(records->elements()[slot]), 3, 0);
    }
    setParam(SlotFlyerField::kEffect, -1);
}

void CObject::setPaintEffectParams(int32_t a, int32_t b) {
    // Element 6 is zeroed and flag 0x800 set before params a..b are copied to elements 0..b-a.
    // With a = 20 and b = 23 that fills elements 0..3.
    IntArray* row = Game::paintEffectRow(11);
    JArray::setInt(row, 6, 0);
    Game::setFlags(0x800);
    for (int32_t i = a; i <= b; ++i) JArray::setInt(row, i - a, param(i));
}
