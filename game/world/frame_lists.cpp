// The per-frame object lists: each frame the gameplay passes file the objects in view into the
// display list (sorted later for painting) and side lists by type; beside them the deferred-paint
// list, the frame's active objects, the group counters of the level placement and the two ambient
// animations thrown at random screen positions. Every list has a fixed capacity: a full one drops
// the new entry, traces a string constant and the frame goes on. Game thread only.
#include "framework/core/world_units.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/interaction_statics.h"
#include "game/objects/object_types.h"
#include "runtime/core/arrays.h"
#include "runtime/core/runtime_access.h"
#include "runtime/lang/string.h"

namespace {

constexpr int32_t kDisplayFull = 429, kHitListFull = 425, kType0Full = 426, kFrameObjectsFull = 427,
                  kSpecialFull = 428, kSparksFull = 421, kActiveFull = 430, kGroupOutOfRange = 431;
constexpr int32_t kHitListCapacity = 40, kType0Capacity = 15, kFrameObjectCapacity = 20, kSpecialCapacity = 20,
                  kActiveCapacity = 60, kGroups = 20;
constexpr int32_t kAmbientWidth = 800, kAmbientRows = 360, kAmbientTop = 60, kAmbientFirstAnim = 7;

void trace(int32_t n) { Game::debugText(Game::stateStatics.graphics, false, mrc::stringConstant(n), 0, 0); }

// Appends o to the list unless it holds `capacity` (or its array fewer); false after the trace.
bool append(ObjectArray* list, int32_t& count, int32_t capacity, CObject* o, int32_t fullText) {
    if (count >= capacity || isNull(list) || count >= list->length) {
        trace(fullText);
        return false;
    }
    list->elements()[count++] = o;
    return true;
}

}  // namespace

void Game::addToObjectLists(CObject* o) {
    if (isNull(o)) return;
    FlowStatics& f = flowStatics;
    if (f.s_displayCount >= kDisplayListLength || isNull(f.s_displayList) || f.s_displayCount >= f.s_displayList->length) {
        trace(kDisplayFull);
        return;
    }
    const int32_t key = o->m_type == ObjectType::kActor ? o->param(ActorField::kMoveMode) : stateStatics.s_playMode;
    o->m_sortKey = objectAnchorY(o, key != 0);
    if (o->m_type != ObjectType::kHitArea) f.s_displayList->elements()[f.s_displayCount++] = o;
    if (o->m_type == ObjectType::kSpikes) ++f.s_type20Count;
    // The hit list holds the hittable objects but the player, whose list is its own, and the hit
    // areas that cannot be broken (no hit points left).
    if (o->m_type != ObjectType::kPlayer && hitsReach(o, kHitAreaActive)) {
        append(f.s_hitListA, f.s_hitListACount, kHitListCapacity, o, kHitListFull);
        if (o->m_type == ObjectType::kActor) ++f.s_frontType5Count;
    } else if (o->m_type == ObjectType::kPlayer) {
        append(f.s_type0List, f.s_type0Count, kType0Capacity, o, kType0Full);
    } else if (o->m_type == ObjectType::kTileLayer) {
        if (f.s_frameObjectCount >= kFrameObjectCapacity) trace(kFrameObjectsFull);
        else if (o->param(TileLayerField::kMode) != 0)
            append(f.s_frameObjects, f.s_frameObjectCount, kFrameObjectCapacity, o, kFrameObjectsFull);
        else f.s_displayList->elements()[--f.s_displayCount] = nullptr;
    } else if (isSpecialListedObject(o)) {
        append(f.s_specialList, f.s_specialCount, kSpecialCapacity, o, kSpecialFull);
    }
}

void Game::addSpark(int32_t v) {
    GameObjectStatics& g = objects;
    IntArray* sparks = g.s_sparkList;
    if (g.s_sparkCount >= kSparkCapacity || isNull(sparks) || g.s_sparkCount >= sparks->length) {
        // The trace names the count the entry would have made.
        String* text = mrc::stringConstant(kSparksFull);
        if (!isNull(text)) text = text->concat(String::valueOfInt(g.s_sparkCount + 1));
        debugText(stateStatics.graphics, false, text, 0, 0);
        return;
    }
    sparks->elements()[g.s_sparkCount++] = v;
}

void Game::addActiveObject(CObject* o) {
    FlowStatics& f = flowStatics;
    append(f.s_frameActiveObjects, f.s_frameActiveCount, kActiveCapacity, o, kActiveFull);
}

void Game::listIndexSet(int32_t n) {
    InteractionStatics& in = interaction;
    if (n >= kGroups) {
        trace(kGroupOutOfRange);
        return;
    }
    if (!isNull(in.s_groupCounts) && n >= 0 && n < in.s_groupCounts->length) ++in.s_groupCounts->elements()[n];
    if (n > in.s_highestGroup) in.s_highestGroup = n;
}

void Game::listIndexMax(int32_t n) {
    if (n >= kGroups) {
        trace(kGroupOutOfRange);
        return;
    }
    if (n > interaction.s_highestGroup) interaction.s_highestGroup = n;
}

void Game::emitRandomParticles() {
    GameObjectStatics& g = objects;
    ObjectArray* ambient = g.s_randomParticles;
    if (g.s_variantFlag || g.s_randomParticleCount >= 2 || isNull(ambient)) return;
    for (int32_t k = 0; k < 2 && k < ambient->length; ++k) {
        auto* i = static_cast<ASpriteInstance*>(ambient->elements()[k]);
        if (isNull(i) || i->anim >= 0) continue;
        const int32_t r1 = random(), r2 = random(), r3 = random();
        i->x = (r1 % kAmbientWidth) << kFixed;
        i->y = (r2 % kAmbientRows + kAmbientTop) << kFixed;
        i->anim = (r3 & 3) + kAmbientFirstAnim;
        i->aframe = 0;
        i->time = 0;
        i->ended = 0;
        i->loopDataA = i->loopDataB = 0;
        i->loops = -1;
        i->step = 1;
        i->lastFrame = isNull(i->sprite) ? -1 : i->sprite->getAnimLength(i->anim) - 1;
        ++g.s_randomParticleCount;
    }
}
