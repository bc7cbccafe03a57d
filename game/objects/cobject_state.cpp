// The questions the behaviours, the event scripts and the level placement ask of an object: its
// state tests and the small accessors of its parameters. None allocates.
#include "framework/core/directions.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/object_checks.h"
#include "game/world/level_data_statics.h"

namespace {

// Entry i of a record that is a short[] or an int[]; 0 (reported) for anything else.
int32_t recordEntry(Object* record, int32_t i) {
    auto* a = static_cast<JArray*>(record);
    // actionAnimOffset passes records of either element type, and the class id picks the reader.
    // Anything that is not a short[], null included, goes through getInt.
    if (!isNull(a) && a->m_classId == mrc::kClass_ShortArray) return JArray::getShort(a, i);
    return JArray::getInt(a, i);
}

// Params of element i of the script-object list (null reported as Java would).
int32_t listedParam(int32_t i, int32_t k) {
    CObject* o = objectAtOrRaise(Game::objects.s_scriptObjects, i);
    // A null element is handed to getInt as a null array, so the result is whatever that report
    // returns.
    return isNull(o) ? JArray::getInt(nullptr, k) : o->param(k);
}

}  // namespace

// ---- state tests ----

bool CObject::isVisibleState() {
    // Hidden states are 7, 13, and state 5 in substate 2. canInteract, isSelectable and
    // isFreeToMove build on this test.
    const int32_t state = param(PARAM_STATE);
    if (state == 5 && param(PARAM_SUBSTATE) == 2) return false;
    return state != 7 && state != 13;
}

bool CObject::isVisibleNotState5() { return param(PARAM_STATE) != 5 && isVisibleState(); }

bool CObject::isState7Or5Sub2() {
    const int32_t state = param(PARAM_STATE);
    return state == 7 || (state == 5 && param(PARAM_SUBSTATE) == 2);
}

bool CObject::isState11Or5Sub0() {
    const int32_t state = param(PARAM_STATE);
    return state == 11 || (state == 5 && param(PARAM_SUBSTATE) == 0);
}

// Reads a lever's fields: true in phase 2, or whenever always-shootable is non-zero.
bool CObject::isStateSetOrSub2() {
    return param(LeverField::kPhase) == 2 || param(LeverField::kAlwaysShootable) != 0;
}

// Kind 9 and state 5 never interact, whatever their visibility. isActive and canInteractNotKind8
// narrow this further.
bool CObject::canInteract() { return param(PARAM_KIND) != 9 && isVisibleState() && param(PARAM_STATE) != 5; }

bool CObject::canInteractNotKind8() {
    return param(PARAM_STATE) != 14 && param(PARAM_KIND) != 8 && canInteract();
}

bool CObject::isActive() { return canInteract() && param(PARAM_STATE) != 6; }

// The same conditions as isActive, plus one more: the object the player has grabbed
// (s_effectObject) is never selectable.
bool CObject::isSelectable() {
    const int32_t state = param(PARAM_STATE);
    return param(PARAM_KIND) != 9 && state != 5 && state != 6 && this != statics.s_effectObject && isVisibleState();
}

// State 5 passes unless it is in substate 2; states 6, 8, 11 and 14 never pass.
bool CObject::isFreeToMove() {
    const int32_t state = param(PARAM_STATE);
    return isVisibleState() && state != 6 && state != 8 && state != 11 && state != 14;
}

bool CObject::isFlagsOne() { return param(PARAM_FLAGS) == 1; }

bool CObject::isParam12Mode1Or3() {
    const int32_t sub = param(PARAM_SUBKIND);
    return sub == 1 || sub == 3;
}

bool CObject::matchesParam27(int32_t v) {
    // Boss phase 10 matches every v.
    return param(BossField::kPhase) == 10 || param(BossField::kCurrentPart) == v;
}

bool CObject::hasParam9() { return param(HitAreaField::kHitPoints) > 0; }

bool CObject::isEnabledUnlessPending(CObject* o) {
    // While a block is grabbed nothing is enabled. Otherwise a null o counts as enabled, and any
    // other o needs non-zero flags.
    if (!isNull(statics.s_grabbedBlock)) return false;
    return isNull(o) || o->param(PARAM_FLAGS) != 0;
}

bool CObject::isRecordFlagged(IntArray* record) {
    using F = TimerTriggerField;
    // Both tests need exactly 1, so a countdown or flagged value of 2 does not count.
    return JArray::getInt(record, PARAM_ENABLED) == 1 &&
           (JArray::getInt(record, F::kCountdown) == 1 || JArray::getInt(record, F::kFlagged) == 1);
}

bool CObject::isObjectScriptOpcode(int32_t op) { return (op >= 165 && op <= 169) || op == 181; }

// ---- accessors and setters ----

int32_t CObject::getParamByType() {
    // An animated part's damage depends on its state (2, 5 or 6), and its other states give 0. A
    // part controller gives its all-damage value, and every other type gives 0.
    if (m_type == ObjectType::kAnimatedPart) {
        switch (param(AnimatedPartField::kState)) {
            case 2: return param(AnimatedPartField::kStrikeDamage);
            case 5: return param(AnimatedPartField::kBracedDamage);
            case 6: return param(AnimatedPartField::kAllDamage);
            default: return 0;
        }
    }
    return m_type == ObjectType::kPartController ? param(PartControllerField::kAllDamage) : 0;
}

static int32_t clampInto(int32_t v, int32_t low, int32_t high) {
    if (v < low) return low;
    if (v > high) return high;
    return v;
}

int32_t CObject::getParamRange(int32_t v) {
    // A negative current part turns clamping off. Otherwise v is held between patrol A and patrol
    // B, the low bound tested first: with 10 and 50, v = 70 gives 50.
    return param(BossField::kCurrentPart) < 0 ? v
                                              : clampInto(v, param(BossField::kPatrolA), param(BossField::kPatrolB));
}

int32_t CObject::clampToLimits(int32_t v) {
    return param(BossField::kCurrentPart) < 0
               ? v
               : clampInto(v, param(BossField::kPatrolInnerA), param(BossField::kPatrolInnerB));
}

int32_t CObject::recordAnimOffset(int32_t v) {
    // Only objects with a non-negative record and v up to 36 are remapped. Value 14 shares 0's
    // result of 44, and unlisted values such as 4, or a negative v, pass through.
    if (param(PARAM_RECORD) < 0 || v > 36) return v;
    switch (v) {
        case 0:
        case 14: return 44;
        case 2: return 46;
        case 16: return 48;
        case 20: return 52;
        case 24: return 56;
        case 28: return 60;
        case 32: return 64;
        case 36: return 68;
        default: return v;
    }
}

void CObject::setParam26FromCode(int32_t c) {
    // Codes 0 to 3 map through the table, so 0 sets 3 and 3 sets 0. Other codes leave the attack
    // mask as it was.
    static constexpr int32_t kValues[] = {3, 1, 2, 0};
    if (c >= 0 && c <= 3) setParam(BossField::kAttackMask, kValues[c]);
}

// A lever's or a plate's group; an ambush squad that sends wherever the player is.
void CObject::setParam5(int32_t v) { setParam(LeverField::kGroup, v); }
void CObject::setParam23To1() { setParam(AmbushSquadField::kForced, 1); }
void CObject::resetParam11Flags() { setParam(BarrierField::kHitKinds, 1); }
void CObject::resetParam1Flags() { setParam(HitAreaField::kHitKinds, 1); }

void CObject::restoreParam16AndUnlink() {
    // The saved facing is read before it is zeroed, and both target coordinates become -1.
    setParam(PARAM_FACING, param(ActorField::kSavedFacing));
    setParam(PARAM_TARGET_X, -1);
    setParam(PARAM_TARGET_Y, -1);
    setParam(ActorField::kSavedFacing, 0);
}

// Bit 0x400 is set and bit 0x1 cleared, other bits kept: flags 0x3 become 0x402.
void CObject::markRemoved() { setParam(ActorField::kFlags, (param(ActorField::kFlags) | 0x400) & ~0x1); }

void CObject::reactivateFlags() {
    // When 0x8 or 0x10 is set, the flags are replaced by 0x1 alone, so 0x400 and every other bit
    // are dropped.
    if ((param(ActorField::kFlags) & (0x8 | 0x10)) != 0) setParam(ActorField::kFlags, 0x1);
}

void CObject::clearLinkIfMatches(int32_t id) {
    const int32_t link = param(PARAM_LINK_ID);
    // A negative link never matches, so passing -1 clears nothing.
    if (link >= 0 && link == id) {
        setParam(PARAM_LINK_ID, -1);
        setParam(PARAM_ANIM, 0);
    }
}

CObject* CObject::getLinkedByKind() {
    const int32_t index = param(PARAM_LIST_INDEX);
    // A negative list index gives null without any lookup. The kind picks the list, and kinds
    // outside 0 to 3 give null.
    if (index < 0) return nullptr;
    const GameObjectStatics& g = Game::objects;
    switch (param(PARAM_KIND)) {
        case 0: return objectAtOrRaise(g.s_kind0Objects, index);
        case 1: return objectAtOrRaise(g.s_attachedObjects, index);
        case 2: return objectAtOrRaise(g.s_type5Objects, index);
        case 3: return objectAtOrRaise(g.s_type15Objects, index);
        default: return nullptr;
    }
}

CObject* CObject::getLinkedObjectA() {
    return objectAtOrRaise(Game::objects.s_attachedObjects, param(BossField::kBodyPart));
}
CObject* CObject::getLinkedObjectB() {
    return objectAtOrRaise(Game::objects.s_attachedObjects, param(BossField::kEdgePart));
}

int32_t CObject::getGaugeValue(int32_t k) {
    switch (k) {
        case 0: return param(PlayerField::kHealth);
        case 1: return param(PlayerField::kPoints);
        case 2: return param(PlayerField::kPower);
        default: return 0;
    }
}

int32_t CObject::getGaugeMax(int32_t k) {
    switch (k) {
        case 0: return param(PlayerField::kHealthMax);
        case 1: return param(PlayerField::kPointsMax);
        case 2: return param(PlayerField::kPowerMax);
        default: return 0;
    }
}

bool CObject::isGaugeFull(int32_t k) {
    // Gauge 1, the points, is never reported full, and neither is an unknown k.
    if (k == 0) return param(PlayerField::kHealth) >= param(PlayerField::kHealthMax);
    if (k == 2) return param(PlayerField::kPower) >= param(PlayerField::kPowerMax);
    return false;
}

int32_t CObject::getScriptValue() { return Game::getPackedSigned(param(PARAM_KIND), 36); }

int32_t CObject::getParamCellKey() {
    // The fixed point is shifted off and y is scaled by 256, so cell (5, 3) keys 3 * 256 + 5 =
    // 773. Keys stay distinct only while x is below 256.
    return (param(HitEffectField::kY) >> kFixed) * 256 + (param(HitEffectField::kX) >> kFixed);
}

void CObject::onScriptOpcode169(int32_t /*op*/, int32_t operand) {
    // Only operand 0 in AI mode 0 switches the object to mode 1; the opcode itself is not used.
    if (operand == 0 && param(CirclingFlyerField::kAiMode) == 0) Game::setObjectAiMode(this, 1);
}

void CObject::countIfMatches(CObject* other) {
    using F = PlateGroupField;
    // Only an enabled plate group counts. Each matching call adds one, so the same object offered
    // twice adds two; an unknown match rule never counts.
    if (m_type != ObjectType::kPlateGroup || param(PARAM_ENABLED) != 1) return;
    if (isNull(other)) return;
    const int32_t k = param(F::kMatchedParam), v = param(F::kMatchedValue);
    bool match = false;
    switch (param(F::kMatch)) {
        case 0: match = other->param(k) == v; break;
        // Of the members, only a lever keeps its settled value.
        case 1: match = other->param(k) == v && other->param(LeverField::kSettledOn) != v; break;
        default: break;
    }
    if (match) setParam(F::kCount, param(F::kCount) + 1);
}

int32_t CObject::actionAnimOffset(int32_t n, int32_t phase) {
    // Adds 4 for every record of kind 9 or 10, including records after n. Adds 4 for each
    // non-negative step entry (11 to 13) of records before n. For record n, adds 4 for entry 11
    // from phase 1 and 4 for entry 12 from phase 2. Example: n = 1, record 0 of kind 0 with
    // entries 11 and 12 set, record 1 of kind 9 with entry 11 set, phase 1: 8 + 4 + 4 = 16.
    auto* records = static_cast<ObjectArray*>(JArray::getRef(Game::levelData.s_actionTable, param(PARAM_KIND)));
    if (isNull(records)) return 0;
    int32_t sum = 0;
    for (int32_t r = 0; r < records->length; ++r) {
        Object* record = records->elements()[r];
        const int32_t kind = recordEntry(record, 4);
        if (kind == 9 || kind == 10) sum += 4;
        if (r < n) {
            for (int32_t e = 11; e <= 13; ++e)
                if (recordEntry(record, e) >= 0) sum += 4;
        }
    }
    Object* current = JArray::getRef(records, n);
    if (isNull(current)) return sum;
    if (recordEntry(current, 11) >= 0 && phase >= 1) sum += 4;
    if (recordEntry(current, 12) >= 0 && phase >= 2) sum += 4;
    return sum;
}

// ---- the script-object list ----

int32_t CObject::directionOfListed(int32_t i) {
    const int32_t side = listedParam(i, 6);
    // Side codes 0 to 3 map to up, down, left and right; any other value is returned as it stands.
    switch (side) {
        case 0: return kDirUp;
        case 1: return kDirDown;
        case 2: return kDirLeft;
        case 3: return kDirRight;
        default: return side;
    }
}

int32_t CObject::horizontalSpanOfListed(int32_t i, int32_t fallback) {
    const int32_t side = listedParam(i, 6);
    // Side 2 or 3 gives param 8 of the listed object, in cells, shifted into fixed-point units;
    // other sides give the fallback.
    return side == 2 || side == 3 ? listedParam(i, 8) << (kCellShift + kFixed) : fallback;
}

int32_t CObject::verticalSpanOfListed(int32_t i, int32_t /*fallback*/) {
    const int32_t side = listedParam(i, 6);
    // Unlike the horizontal span, a side other than 0 or 1 gives 0 here.
    return side == 0 || side == 1 ? listedParam(i, 8) << (kCellShift + kFixed) : 0;
}

int32_t CObject::findFreeEffectInstance() {
    ObjectArray* instances = statics.s_effectInstances;
    if (isNull(instances)) return -1;
    for (int32_t i = 0; i < instances->length; ++i) {
        auto* e = static_cast<ASpriteInstance*>(instances->elements()[i]);
        // An instance with a negative anim is free. Null entries are skipped, and the first free
        // index wins.
        if (!isNull(e) && e->anim < 0) return i;
    }
    return -1;
}
