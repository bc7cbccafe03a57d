/*
 * Creates level objects and their parameter arrays, grows those arrays, and gives the class's
 * statics their starting values. The three constructors (init, CObjectWithSprite,
 * CObjectFromInstance) each start from initFields and differ in where the sprite instance comes
 * from: a new one without a sprite, a new one with the given sprite, or an adopted one. create
 * allocates an object and runs init on it. growParams swaps m_params for a longer copy, so anyone
 * holding the old array pointer keeps the old, shorter array. registerObjectClasses installs the
 * object-instance hook on every call, but the static initialiser and the factory only once.
 */
#include "game/objects/cobject.h"

#include <initializer_list>

#include "framework/core/directions.h"
#include "framework/core/game_hooks.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/objects/cobject_statics.h"
#include "game/support/cell_masks.h"
#include "game/support/object_checks.h"
#include "runtime/core/runtime_access.h"
#include "runtime/core/static_class.h"
#include "runtime/lang/construct.h"

namespace {

// Allocates an int array as long as the list and copies the values in order; a failed (null)
// allocation is returned unfilled.
IntArray* newInts(std::initializer_list<int32_t> values) {
    auto* a = mrc::newIntArray(static_cast<int32_t>(values.size()));
    if (a) JArray::fillInts(a, values);
    return a;
}

// int[rows][...] filled row by row; `slot` is the static that holds it, so every row is
// allocated while the table is already a root.
void newIntRows(ObjectArray*& slot, std::initializer_list<std::initializer_list<int32_t>> rows) {
    // The outer array's length is the number of rows; each row keeps its own length, so rows need
    // not be equal.
    slot = mrc::newObjectArray(mrc::kClass_IntArray, static_cast<int32_t>(rows.size()));
    int32_t i = 0;
    for (const auto& row : rows) {
        IntArray* r = newInts(row);
        JArray::setRef(slot, i++, r);
    }
}

// Tables of the initialiser, in the order it sets them.
constexpr std::initializer_list<std::initializer_list<int32_t>> kRowTable3x9 = {
    {8, 0, 1, 2, 5, 3, 8, 6, 8}, {8, 0, 3, 8, 2, 5, 8, 6, 8}, {8, 7, 0, 7, 3, 7, 3, 6, 8}};
constexpr std::initializer_list<std::initializer_list<int32_t>> kSlotTriples = {
    {5, 4, 0}, {2, 4, 7}, {2, 4, 7}, {2, 4, 7}, {2, 4, 7}, {0, 4, 0}, {0, 4, 0}, {0, 4, 0}, {3, 0, 8}, {0, 4, 6}};

}  // namespace

// ---- creation ----------------------------------------------------------------------------------

void CObject::initFields() {
    m_sprite = nullptr;
    m_id = 0;
    m_type = ObjectType::kPlayer;  // the zero every field starts from
    m_sortKey = 0;
    m_params = nullptr;
}

void CObject::setSprite(ASprite* sprite, int32_t /*flag*/) {
    if (!isNull(m_sprite) && !isNull(sprite)) m_sprite->setSprite(sprite);
}

void CObject::init(int32_t id, ObjectType type, int32_t x, int32_t y, IntArray* params) {
    initFields();
    m_id = id;
    m_type = type;
    m_params = params;
    // The instance starts at (x, y) with no sprite and no parent instance; a sprite is handed over
    // later through setSprite.
    m_sprite = mrc::newConstructed<ASpriteInstance>(static_cast<ASprite*>(nullptr), x, y,
                                                    static_cast<ASpriteInstance*>(nullptr));
    // When the instance could not be made, the object keeps a null sprite and gets no start
    // animation; a timer trigger then also skips initTimers and the pause.
    if (isNull(m_sprite)) return;
    // By ranges of types: the player; the props and actors; the parts, doors, pickups and hazards
    // but the emitter; the characters but the slot flyer; the timer trigger.
    if (type == ObjectType::kPlayer) {
        m_sprite->setAnim(0);
    } else if (type >= ObjectType::kProp && type < ObjectType::kLinkedPart) {
        m_sprite->setAnim(param(PARAM_ANIM));
    } else if (type >= ObjectType::kLinkedPart && type <= ObjectType::kHitArea && type != ObjectType::kEmitter) {
        // A negative list index means animate with params[PARAM_ANIM]; otherwise it is a frame
        // shown still, e.g. params[4] = 3 shows frame 3.
        const int32_t still = param(PARAM_LIST_INDEX);
        if (still < 0)
            m_sprite->setAnim(param(PARAM_ANIM));
        else
            ASpriteInstance::showFrame(m_sprite, still);
    } else if (type >= ObjectType::kBoss && type <= ObjectType::kBarrier) {
        m_sprite->setAnim(param(PARAM_LIST_INDEX));
    } else if (type == ObjectType::kTimerTrigger) {
        initTimers();
        // initTimers runs first so that the timer named in the record exists before it is paused.
        Game::pauseTimer(param(TimerTriggerField::kTimer));
    }
}

CObject* CObject::create(int32_t id, ObjectType type, int32_t x, int32_t y, IntArray* params) {
    CObject* o = mrc::newObject<CObject>();
    // A failed allocation returns null with no init run.
    if (o) o->init(id, type, x, y, params);
    return o;
}

void CObject::CObjectWithSprite(ObjectType type, int32_t x, int32_t y, ASprite* sprite, IntArray* params) {
    initFields();
    // Unlike init, the instance receives the sprite here at construction, and no start animation
    // is chosen.
    m_sprite = mrc::newConstructed<ASpriteInstance>(sprite, x, y, static_cast<ASpriteInstance*>(nullptr));
    m_type = type;
    m_params = params;
    setParam(15, -1);
    setParam(16, 1);
}

void CObject::CObjectFromInstance(ASpriteInstance* instance, int32_t id, ObjectType type, IntArray* params) {
    initFields();
    m_sprite = instance;
    m_id = id;
    m_type = type;
    m_params = params;
    if (!isNull(instance)) {
        // Row-major key in whole units: a position of (10, 3) after the shift gives 3 * 256 + 10 =
        // 778, so keys sort by row, then column, as long as the shifted x stays below 256.
        m_sortKey = (instance->y >> kFixed) * 256 + (instance->x >> kFixed);
    } else {
        // Without an instance the sort key stays 0 from initFields.
        reportNullPointer();
    }
}

// ---- growing the parameter array ----------------------------------------------------------------

void CObject::growParams(int32_t n) {
    if (isNull(m_params)) {
        reportNullPointer();
        return;
    }
    // The new length is the old one plus n; the new array replaces m_params only if the allocation
    // succeeds.
    IntArray* grown = mrc::newIntArray(m_params->length + n);
    if (isNull(grown)) return;
    // Both arrays are read through their objects only now: the allocation may have moved them.
    IntArray* old = m_params;
    // The copy count is the shorter of the two lengths, so it never runs past either array.
    const int32_t count = old->length < grown->length ? old->length : grown->length;
    for (int32_t i = 0; i < count; ++i) grown->elements()[i] = old->elements()[i];
    m_params = grown;
}

void CObject::growParams2() {
    growParams(2);
    setParam(PlateGroupField::kCount, 0);
    setParam(PlateGroupField::kPressed, 0);
}

void CObject::growParams7() {
    growParams(7);
    setParam(10, 2);
    setParam(13, -1);
    setParam(16, 0);
}

void CObject::growParamsWithListIndex() {
    const int32_t kind = param(AreaField::kKind);
    // Only area kinds 2 and 3 take the extra element; any other kind leaves the array as it is.
    if (kind != 2 && kind != 3) return;
    growParams(1);
    ObjectArray* list = Game::objects.s_scriptObjects;
    if (isNull(list)) return;
    // Linear search for the first script object with this object's id; e.g. a match at index 4
    // stores 4. With no match, or with no list at all, the new element keeps whatever the
    // allocation put there.
    for (int32_t i = 0; i < list->length; ++i) {
        auto* o = static_cast<CObject*>(list->elements()[i]);
        if (!isNull(o) && o->m_id == m_id) {
            setParam(AreaField::kValue, i);
            return;
        }
    }
}

// The follower limits form a run starting at kFollowers: i = 2 writes params[kFollowers + 2].
void CObject::setLimitParam(int32_t value, int32_t i) { setParam(CirclingFlyerField::kFollowers + i, value); }

// ---- the static initialiser ---------------------------------------------------------------------

void CObject::clinit() {
    // Registered as the CObject static initialiser. It resets the player and interaction state and
    // the GameObjectStatics fields it touches, and allocates the lookup tables and scratch arrays.
    Statics& s = statics;
    GameObjectStatics& g = Game::objects;
    s.s_objectsReset = 0;
    s.s_propsMoving = true;
    s.s_effectInstances = mrc::newObjectArray(mrc::kClass_ASpriteInstance, kEffectInstanceCount);
    s.s_interactionKind = 0;
    s.s_interactionMode = 0;
    s.s_interactionTarget = 0;
    // The static slot is set before its rows are made, as newIntRows requires.
    newIntRows(s.s_rowTable3x9, kRowTable3x9);
    s.s_pair21 = newInts({2, 1});
    newIntRows(s.s_slotTriples, kSlotTriples);
    s.s_stepTiles = newInts({2, 3, 5});
    s.s_stepSpeeds = newInts({280, 280, 280, 280});
    s.s_countedItems = newInts({0, 1, 2, 3, 4});
    s.s_itemAnims = newInts({1, 0, 2, 0, 0, 0, 0, 5, 4, 6, 4, 4, 4, 4});
    s.s_pair37 = newInts({3, 7});
    s.s_itemSpriteOffsets = newInts({1, 1, 1, 1, 1, 1, 1});
    s.s_directions = newInts({kDirUp, kDirLeft, kDirDown, kDirRight});
    s.s_playerState = PlayerState::kStand;
    s.s_playerStateParam = -1;
    s.s_inputDirection = kDirDown;
    s.s_moveDirection = kDirDown;
    s.s_stepSpeed = 0;
    s.s_stepExtra = 0;
    g.s_levelTimer = -1;
    g.s_pickupFlash = -1;
    g.s_zoneValue = 0;
    s.s_anchorX = 0;
    s.s_anchorY = 0;
    s.s_stepIndex = 0;
    s.s_boxWidth = 16;
    s.s_boxHeight = 16;
    s.s_boxOffsetX = 0;
    s.s_boxOffsetY = 0;
    g.s_previousItem = -1;
    g.s_currentItem = 1;
    g.s_nextItem = -1;
    s.s_itemSequence = -1;
    g.s_playerFlags = 0;
    // Three object slots for the item sprites, filled elsewhere.
    s.s_itemSprites = mrc::newObjectArray(mrc::kClass_Object, 3);
    s.s_itemMarks = mrc::newByteArray(kItemCount);
    s.s_state25Blocked = 0;
    s.s_playerCollisionMask = kBlockingMask;
    s.s_cinematicAnim = -1;
    s.s_velocityX = s.s_velocityY = s.s_accelX = s.s_accelY = 0;
    s.s_arcDistance = s.s_arcHeight = 0;
    s.s_kindTables = nullptr;
    s.s_kindHitTables = nullptr;
    s.s_kindCount = 0;
    s.s_rectA = mrc::newIntArray(4);
    s.s_rectB = mrc::newIntArray(4);
    s.s_pulseA = s.s_pulseB = 0;
    s.s_cyclicTables = mrc::newObjectArray(mrc::kClass_ByteArray, 3);
    // Each of the three 45-byte tables is put into the outer array as soon as it is allocated.
    for (int32_t i = 0; i < 3; ++i) JArray::setRef(s.s_cyclicTables, i, mrc::newByteArray(45));
    s.s_cyclicPosition = 0;
    s.s_cyclicCounters = mrc::newIntArray(3);
    s.s_shadowIndex = -1;
    // Chained assignments: every one of these layer tables starts null.
    s.s_layerMaps = s.s_layerGroupValues = s.s_layerMembers = nullptr;
    s.s_layerSlotKinds = s.s_layerGroupKeys = nullptr;
    s.s_heldObject = nullptr;
    s.s_effectObject = nullptr;
    s.s_grabbedBlock = nullptr;
    s.s_oneShotValue = 0;
    s.s_playerAnimArmed = true;
    s.s_lastActionKind = -1;
    s.s_actionPhase = 0;
    s.s_comboLevel = 0;
    s.s_targetId = kDirDown;
    s.s_refillDisplayTimer = -1;
    s.s_refillTimer = -1;
    s.s_actionTimer = s.s_comboTimer = s.s_itemTimer = -1;
    s.s_popupIndex = -1;
    s.s_debugRect = mrc::newIntArray(4);
}

namespace mrc {

void registerObjectClasses() {
    // The hook again each time: tests reset the hooks.
    gameHooks().objectInstance = [](Object* o) -> ASpriteInstance* {
        // The hook returns the sprite instance only for CObject instances and null for any other
        // object.
        return Object::instanceOf(o, kClass_CObject) ? static_cast<CObject*>(o)->m_sprite : nullptr;
    };
    // The function-local flag limits the initialiser and factory registration to the first call,
    // while the hook above is set again on every call.
    static bool registered = false;
    if (registered) return;
    registered = true;
    StaticClass::setInitialiser(StaticInit::CObject, &CObject::clinit);
    NewInstanceFactory::add<CObject>();
}

}  // namespace mrc
