// Object factories: level records, an owner's parts and children, and the six pools. Every
// factory allocates several arrays in a row, so references live in locals or rooted fields and
// element buffers are reached through their arrays after each allocation.
#include <algorithm>
#include <cstdint>

#include "framework/core/game_timers.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/level_setup_statics.h"
#include "game/objects/object_types.h"
#include "game/support/object_checks.h"
#include "runtime/core/runtime_access.h"
#include "runtime/lang/construct.h"

namespace {

// A copy of `source` lengthened by `extra` (new elements 0); null for a null source.
IntArray* copyLengthened(IntArray* source, int32_t extra) {
    // A null source is reported and gives null; createObjectWithParams and createObjectWithParams7
    // then return without creating anything.
    if (isNull(source)) {
        reportNullPointer();
        return nullptr;
    }
    IntArray* copy = mrc::newIntArray(source->length + extra);
    if (isNull(copy)) return nullptr;
    // The loop is bounded by both lengths, so a negative extra truncates the copy instead of
    // reading past it.
    for (int32_t i = 0; i < source->length && i < copy->length; ++i) copy->elements()[i] = source->elements()[i];
    return copy;
}

void set(IntArray* a, int32_t i, int32_t v) { JArray::setInt(a, i, v); }
int32_t get(IntArray* a, int32_t i) { return JArray::getInt(a, i); }

// The values of the linked parts (and companions) the game makes.
int32_t partLength() { return objectType(ObjectType::kLinkedPart).made; }

// The params of the boss's parts: its sprite, the still frame and animation, the draw layer 6.
IntArray* partParams(CObject* owner, int32_t still, int32_t anim) {
    // The array is as long as the linked part type makes, and entries not set here stay 0. The
    // owner's sprite group and entry are copied, so the part draws from its owner's sprite.
    IntArray* params = mrc::newIntArray(partLength());
    if (isNull(params)) return nullptr;
    set(params, CObject::PARAM_SPRITE_GROUP, owner->param(CObject::PARAM_SPRITE_GROUP));
    set(params, CObject::PARAM_SPRITE_ENTRY, owner->param(CObject::PARAM_SPRITE_ENTRY));
    set(params, PartSpriteField::kStillFrame, still);
    set(params, CObject::PARAM_ANIM, anim);
    set(params, PartField::kDrawLayer, 6);
    return params;
}

// A pool's entries, of its type's length.
struct PoolLayout {
    int32_t entries;
    ObjectType type;
    // Pairs are applied in order until index -1. A list shorter than four must end with -1,
    // because the zero-filled pairs left over would write 0 to param 0.
    int32_t initial[4][2];  // (index, value), index -1 ends
};

// `id` for every entry; each entry gets its own params array.
ObjectArray* createPool(const PoolLayout& layout, int32_t id) {
    ObjectArray* pool = mrc::newObjectArray(mrc::kClass_CObject, layout.entries);
    if (isNull(pool)) return nullptr;
    for (int32_t i = 0; i < layout.entries; ++i) {
        IntArray* params = mrc::newIntArray(objectType(layout.type).made);
        for (const auto& [at, value] : layout.initial) {
            if (at < 0) break;
            set(params, at, value);
        }
        // Pool entries are built bare, not through create, so they get no position.
        JArray::setRef(pool, i, CObject::newBare(id, layout.type, params));
    }
    return pool;
}

constexpr PoolLayout kProjectiles = {20, ObjectType::kShot, {{-1, 0}}};
constexpr PoolLayout kDirectional = {5, ObjectType::kThrowable, {{-1, 0}}};
constexpr PoolLayout kTileObjects = {30, ObjectType::kHomingPickup, {{-1, 0}}};
constexpr PoolLayout kTableObjects = {10, ObjectType::kHitEffect, {{-1, 0}}};
// Effects start with both timers at -1 and their other flags at 0; emitters start with slot -1.
constexpr PoolLayout kEffects = {15,
                                 ObjectType::kEffect,
                                 {{EffectField::kActive, 0},
                                  {EffectField::kStartTimer, -1},
                                  {EffectField::kLayered, 0},
                                  {EffectField::kLifeTimer, -1}}};
constexpr PoolLayout kEmitters = {30, ObjectType::kParticleEmitter, {{ParticleEmitterField::kSlot, -1}, {-1, 0}}};

}  // namespace

// ---- level records ----------------------------------------------------------------------------

int32_t Game::extraParamSlots(ObjectType type) { return objectType(type).factoryGrowth; }

CObject* Game::createObjectFromDef(int32_t id, ObjectType type, int32_t x, int32_t y, IntArray* params) {
    CObject* o = CObject::create(id, type, x, y, params);
    // A negative growth from the type table leaves the params as made.
    const int32_t extra = extraParamSlots(type);
    if (!isNull(o) && extra >= 0) o->growParams(extra);
    return o;
}

void Game::createObjectWithParams(int32_t id, ObjectType type, int32_t x, int32_t y, IntArray* templ, int32_t index,
                                  int32_t value) {
    IntArray* params = copyLengthened(templ, 5);
    if (isNull(params)) return;
    set(params, EmitterField::kSlot, -1);
    set(params, EmitterField::kValue, value);
    // The object is created before the list is checked, so with no type-18 list it is reported and
    // dropped.
    CObject* o = CObject::create(id, type, x, y, params);
    if (isNull(objects.s_type18Objects)) {
        reportNullPointer();
        return;
    }
    JArray::setRef(objects.s_type18Objects, index, o);
}

CObject* Game::createObjectSimple(int32_t x, int32_t y, IntArray* templ) {
    if (isNull(templ)) {
        reportNullPointer();
        return nullptr;
    }
    // Copies the first partLength entries of the template, so the template must be at least that
    // long. The part gets id -1.
    const int32_t n = partLength();
    IntArray* params = mrc::newIntArray(n);
    if (isNull(params)) return nullptr;
    for (int32_t i = 0; i < n; ++i) set(params, i, get(templ, i));
    return CObject::create(-1, ObjectType::kLinkedPart, x, y, params);
}

CObject* Game::createObjectWithArray(int32_t x, int32_t y, IntArray* record) {
    if (isNull(record)) {
        reportNullPointer();
        return nullptr;
    }
    IntArray* params = mrc::newIntArray(partLength());
    if (isNull(params)) return nullptr;
    using F = CheckpointField;
    set(params, CObject::PARAM_SPRITE_GROUP, get(record, F::kCompanionSpriteGroup));
    set(params, CObject::PARAM_SPRITE_ENTRY, get(record, F::kCompanionSpriteEntry));
    set(params, PartSpriteField::kStillFrame, -1);
    set(params, CObject::PARAM_ANIM, get(record, F::kCompanionAnim));
    // The companion is placed at the record's centre: x 100 with width 40 gives 120.
    return CObject::create(-1, ObjectType::kLinkedPart, x + (get(record, F::kWidth) >> 1),
                           y + (get(record, F::kHeight) >> 1), params);
}

CObject* Game::createObjectWithParams7(int32_t id, int32_t x, int32_t y, IntArray* templ) {
    IntArray* params = copyLengthened(templ, 7);
    if (isNull(params)) return nullptr;
    auto* record =
        static_cast<ShortArray*>(JArray::getRef(levelSetup.s_typeRecords, get(templ, GaugePickupField::kRecord)));
    if (isNull(record)) {
        reportNullPointer();
    } else {
        set(params, CObject::PARAM_SPRITE_GROUP, JArray::getShort(record, 0));
        set(params, CObject::PARAM_SPRITE_ENTRY, JArray::getShort(record, 1));
        set(params, GaugePickupField::kOn, 1);
        // Short 15 of the type record goes up by one for each pickup made from it. A missing
        // record is reported, and the pickup is still created with its copied params.
        JArray::setShort(record, 15, JArray::getShort(record, 15) + 1);
    }
    return CObject::create(id, ObjectType::kGaugePickup, x, y, params);
}

ObjectArray* Game::createObjectFromList(int32_t generator, ObjectArray* list, int32_t /*id*/, int32_t x, int32_t y,
                                        IntArray* record, int32_t counter) {
    if (isNull(list) || isNull(record)) {
        reportNullPointer();
        return nullptr;
    }
    const int32_t n = list->length;
    IntArray* templ = mrc::newIntArray(13);
    if (isNull(templ)) return nullptr;
    using F = AmbushSquadField;
    set(templ, CObject::PARAM_KIND, get(record, F::kMemberKind));
    set(templ, ActorField::kGroupList, get(record, F::kGroup));
    set(templ, ActorField::kHealthPercent, get(record, F::kMemberHealthPercent));
    set(templ, 7, get(record, F::kMemberElement7));
    set(templ, ActorField::kLevel, get(record, F::kMemberLevel));
    set(templ, CObject::PARAM_FLAGS, 0);
    set(record, F::kFirstMember, n);
    // kFirstMember now holds n, the old list length, which is the index the first new member takes
    // in grown.
    IntArray* block = createFromTemplate(templ, true);
    set(block, CObject::PARAM_STATE, 7);
    set(block, ActorField::kFirstState, 7);
    set(block, ActorField::kGroup, generator);
    const int32_t added = std::max(get(record, F::kMembers), 0);  // an absent count (-1) adds none
    // Members start in state 7, which isVisibleState treats as hidden. The grown list keeps the
    // old members at their old indexes.
    ObjectArray* grown = mrc::newObjectArray(mrc::kClass_CObject, n + added);
    if (isNull(grown)) return nullptr;
    for (int32_t i = 0; i < n; ++i) JArray::setRef(grown, i, JArray::getRef(list, i));
    for (int32_t k = n; k < n + added; ++k) {
        // The member at k == n keeps the block's own timers; every later member gets fresh attack
        // and stagger timers.
        IntArray* copy = copyLengthened(block, 0);
        // Each member owns its timers: members sharing the block's would free each other's when one
        // is renewed or dies, and with them the timer of whoever took the slot next.
        if (k > n && !isNull(copy))
            for (int32_t t : {ActorField::kAttackTimer, ActorField::kStaggerTimer}) set(copy, t, timerAlloc());
        // Ids run up from counter + 1, so counter 40 with three members gives 41, 42 and 43.
        // counter is a parameter copy, so the caller's value is not advanced.
        JArray::setRef(grown, k, CObject::create(counter + 1, ObjectType::kActor, x, y, copy));
        ++counter;
    }
    return grown;
}

// ---- pools --------------------------------------------------------------------------------------

ObjectArray* Game::createObjectPool20() { return createPool(kProjectiles, -1); }
ObjectArray* Game::createObjectPoolB(int32_t id) { return createPool(kDirectional, id); }
ObjectArray* Game::createObjectPool10() { return createPool(kTableObjects, -1); }
ObjectArray* Game::createObjectPool15() { return createPool(kEffects, -1); }
ObjectArray* Game::createObjectPool30() { return createPool(kEmitters, -1); }

// The previous level's refill timer is not freed here: the level reset replaces the whole timer
// table.
ObjectArray* Game::createObjectPoolC() {
    // Besides the pool, this allocates the new refill timer, resets the shadow index to -1 and
    // sets HUD instance 13 to animation 2. A missing instance is reported and the pool is still
    // returned.
    ObjectArray* pool = createPool(kTileObjects, -1);
    CObject::statics.s_refillTimer = Game::timerAlloc();
    CObject::statics.s_shadowIndex = -1;
    auto* instance = static_cast<ASpriteInstance*>(JArray::getRef(stateStatics.hudInstances, 13));
    if (isNull(instance))
        reportNullPointer();
    else
        instance->setAnim(2);
    return pool;
}

void Game::resetObjectArray(ObjectArray* objects) {
    if (isNull(objects)) {
        reportNullPointer();
        return;
    }
    // Each element goes through applyPathSegment; a null list is reported and nothing changes.
    for (int32_t i = 0; i < objects->length; ++i) CObject::applyPathSegment(objectAtOrRaise(objects, i));
}

// ---- objects with grown params, parts and children -----------------------------------------------

CObject* CObject::newBare(int32_t id, ObjectType type, IntArray* params) {
    CObject* o = mrc::newObject<CObject>();
    if (isNull(o)) return nullptr;
    o->initFields();
    o->m_id = id;
    o->m_type = type;
    o->m_params = params;
    // The object gets no position and no param growth. Its sprite instance has no sprite and
    // starts at 0, 0.
    o->m_sprite = mrc::newConstructed<ASpriteInstance>(static_cast<ASprite*>(nullptr), 0, 0,
                                                       static_cast<ASpriteInstance*>(nullptr));
    return o;
}

CObject* CObject::newWithFourExtraParams(int32_t id, ObjectType type, int32_t x, int32_t y, IntArray* params) {
    CObject* o = create(id, type, x, y, params);
    if (!isNull(o)) o->growParams(4);
    return o;
}

CObject* CObject::newWithOneExtraParam(int32_t id, ObjectType type, int32_t x, int32_t y, IntArray* params) {
    CObject* o = create(id, type, x, y, params);
    if (!isNull(o)) o->growParams(1);
    return o;
}

CObject* CObject::createPartsA(int32_t value) {
    // Part A has still frame 0 and no animation, and it starts off-screen at -100, -100. value is
    // written into the owner's finish-part param before the part exists.
    IntArray* params = partParams(this, 0, -1);
    setParam(BossField::kFinishPart, value);
    return create(m_id, ObjectType::kLinkedPart, -100, -100, params);
}

CObject* CObject::createPartsB(int32_t value) {
    // Part B plays the owner's start animation and has no still frame. value goes into the edge
    // part, which getLinkedObjectB reads as an index into the attached objects.
    IntArray* params = partParams(this, -1, param(BossField::kStartAnim));
    setParam(BossField::kEdgePart, value);
    return create(m_id, ObjectType::kLinkedPart, -100, -100, params);
}

CObject* CObject::createPartsC(int32_t value) {
    IntArray* params = partParams(this, -1, param(BossField::kStartAnim));
    // value goes into the body part, which getLinkedObjectA reads. This part starts at the owner's
    // sprite position, or at 0, 0 when the owner has no sprite.
    setParam(BossField::kBodyPart, value);
    const bool placed = !isNull(m_sprite);
    return create(m_id, ObjectType::kLinkedPart, placed ? m_sprite->getX() : 0, placed ? m_sprite->getY() : 0, params);
}

void CObject::createChildren(IntArray* counts, ObjectArray* objects, int32_t firstIndex, int32_t firstRange) {
    // For each child it first makes counts[c] range entries for every c, each with a fresh int[3]
    // and its own id, then makes the tile layer with the next id. With counts {2, 1}, child 0 gets
    // kFirstChildId + 3 and child 1 gets kFirstChildId + 7.
    int32_t id = Game::kFirstChildId;
    int32_t range = firstRange;
    int32_t index = firstIndex;
    setParam(ScriptedCharacterField::kFirstPoint, firstRange);
    const int32_t kinds = isNull(counts) ? 0 : counts->length;
    // A null counts list is reported and makes no range entries, but the children are still made.
    if (isNull(counts)) reportNullPointer();
    for (int32_t k = 0; k < Game::kChildCount; ++k) {
        for (int32_t c = 0; c < kinds; ++c) {
            for (int32_t n = JArray::getInt(counts, c); n > 0; --n) {
                Game::setRangeEntry(range++, 0, 0, mrc::newIntArray(3));
                ++id;
            }
        }
        // Child k reads its template and layer from pairs spaced two apart: kScaleTemplates + 2k
        // and kScaleLayers + 2k.
        IntArray* params = mrc::newIntArray(objectType(ObjectType::kTileLayer).made);
        set(params, TileLayerField::kGroupKey, param(ScriptedCharacterField::kScaleGroup));
        set(params, TileLayerField::kAnimated, 1);
        set(params, TileLayerField::kTemplate, param(ScriptedCharacterField::kScaleTemplates + 2 * k));
        set(params, TileLayerField::kLookAhead, -1);
        set(params, TileLayerField::kMovingTemplate, -1);
        set(params, TileLayerField::kKeepsMoving, 1);
        set(params, TileLayerField::kDrawLayer, param(ScriptedCharacterField::kScaleLayers + 2 * k));
        set(params, CObject::PARAM_FLAGS, 1);
        CObject* child = newBare(id++, ObjectType::kTileLayer, params);
        JArray::setRef(objects, index, child);
        parseActionData(child, index, nullptr, 0);
        // The child's slot in objects is stored as mover k, and slots advance by one per child
        // from firstIndex.
        setParam(ScriptedCharacterField::kMovers + k, index);
        ++index;
    }
}
