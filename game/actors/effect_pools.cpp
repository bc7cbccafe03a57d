// The generators of the level's effect pools: short-lived effects (type 302, a pool of 15 that is
// never refused), thrown objects (type 305, 5) and hit effects (type 306, 10). Nothing is allocated
// during play: a generator takes a free entry (params[0] 0), fills it in and starts its animation;
// the entry's own update frees it again. An entry may still be in this frame's display list, so
// only its fields change, never the entry itself. Game thread only.
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/object_operation_statics.h"
#include "game/objects/cobject.h"
#include "game/support/object_checks.h"
#include "game/support/timer_slots.h"
#include "game/world/level_data_statics.h"
#include "host/core/log.h"

namespace {

constexpr int32_t kHitEffectAnim = 432;

}  // namespace

int32_t Game::launchProjectile(ASprite* sprite, int32_t anim, int32_t x, int32_t y, int32_t startDelay, int32_t layered,
                               int32_t animate, int32_t life, int32_t paintFlags, int32_t moduleMapping,
                               int32_t palette, int32_t drawDepth) {
    ObjectArray* pool = objects.s_effectPool;
    int32_t slot = CObject::findFreeInPool15();
    if (slot < 0 && !isNull(pool) && pool->length > 0) {
        // Every entry is in use: the round robin takes the oldest over.
        if (objects.s_pool15Next >= pool->length) objects.s_pool15Next = 0;
        slot = objects.s_pool15Next++;
    }
    CObject* o = objectAtOrNull(pool, slot);
    if (o == nullptr || isNull(o->m_sprite)) {
        mrc_log("Game::launchProjectile: no effect pool (outside a level): nothing launched");
        return -1;
    }
    // The entry now holds another effect: an item-4 throw that kept it has no effect left to end.
    if (slot == operations.s_detachIndex) operations.s_detachIndex = -1;
    o->setParam(EffectField::kMover, -1);
    o->setParam(EffectField::kActive, 1);
    o->setSprite(sprite, 0);
    ASpriteInstance* instance = o->m_sprite;
    instance->setAnimLoop(anim, 0);
    if (animate == 0) instance->aframe = instance->lastFrame;
    instance->x = x;
    instance->y = y;
    o->setParam(EffectField::kDrawDepth, drawDepth);
    o->setParam(EffectField::kLayered, layered != 0 ? 1 : 0);
    // A taken-over entry's timers, both of them, are given back before new ones are taken.
    releaseTimerIfSet(o, EffectField::kStartTimer);
    releaseTimerIfSet(o, EffectField::kLifeTimer);
    if (startDelay > 0) {
        o->setParam(EffectField::kStartTimer, timerAlloc());
        o->setParam(EffectField::kStartDelay, startDelay);
    }
    if (life > 0) {
        o->setParam(EffectField::kLifeTimer, timerAlloc());
        o->setParam(EffectField::kLifeLength, life);
    }
    o->setParam(EffectField::kPaintFlags, paintFlags);
    o->setParam(EffectField::kModuleMapping, moduleMapping);
    o->setParam(EffectField::kPalette, palette);
    return slot;
}

int32_t Game::launchDirectional(ASprite* sprite, int32_t anim, int32_t flightAnim, int32_t breakAnim, int32_t damage,
                                int32_t x, int32_t y, int32_t direction, int32_t drawLayer, int32_t route) {
    const int32_t slot = findFreeDirectionalSlot();
    CObject* o = objectAtOrNull(objects.s_directionalPool, slot);
    if (o == nullptr || isNull(o->m_sprite)) return -1;
    o->setParam(ThrowableField::kEnabled, 1);
    o->setParam(ThrowableField::kState, 0);
    o->setParam(ThrowableField::kFlightAnim, flightAnim);
    o->setParam(ThrowableField::kBreakAnim, breakAnim);
    o->setParam(ThrowableField::kDrawLayer, drawLayer);
    o->setParam(ThrowableField::kRiders, route);
    o->setParam(ThrowableField::kDamage, damage);
    o->setSprite(sprite, 0);
    int32_t result = o->m_sprite->setAnim(anim + CObject::directionIndex(direction));
    o->m_sprite->x = x << kFixed;
    o->m_sprite->y = y << kFixed;
    if (route >= 0) result = addLayerMember(o, route);
    return result;
}

int32_t Game::createFromTable(CObject* source, int32_t x, int32_t y) {
    const int32_t slot = findFreeTableSlot();
    CObject* o = objectAtOrNull(objects.s_tableObjects, slot);
    if (o == nullptr || isNull(o->m_sprite)) return -1;
    int32_t ox = 0, oy = 0, hw = 0, hh = 0;
    if (!isNull(source) && source->m_type == ObjectType::kActor) {
        // The actor's emitter slot names its hit effect here; often -1: no hit effect then.
        const int32_t index = source->param(ActorField::kEmitter);
        ShortArray* e = mrc::elementOrNull<ShortArray>(levelData.s_hitEffectTable, index);
        if (e == nullptr || e->length < 4) {
            mrc_debug("Game::createFromTable: object %d has no hit effect %d: none shown", source->m_id, index);
            return -1;
        }
        ox = e->elements()[0];
        oy = e->elements()[1];
        hw = abs(e->elements()[2] >> 1);
        hh = abs(e->elements()[3] >> 1);
    }
    o->m_sprite->x = x + ((hw + ox) << kFixed);
    o->m_sprite->y = y + ((oy - hh) << kFixed);
    o->setParam(HitEffectField::kActive, 1);
    o->setParam(HitEffectField::kX, x);
    o->setParam(HitEffectField::kY, y + (1 << kFixed));
    o->m_sprite->setAnimLoop(kHitEffectAnim, 0);
    return slot;
}
