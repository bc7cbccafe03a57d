// The particle emitters: the emitter table, where an emitter takes the first free entry and each
// frame the particles' budget is shared among the entries in use; and the per-frame step of one
// emitter: its life runs down, its particles move with the gravity and drag of its kind, it emits
// at its kind's interval while alive, and a stopped emitter whose particles are all gone gives its
// slot back.
#include <algorithm>

#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/particle_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/support/object_checks.h"
#include "runtime/core/arrays.h"
#include "runtime/core/jarith.h"
#include "runtime/core/runtime_access.h"

using mrc::jadd;
using mrc::jdiv;
using mrc::jmul;
using mrc::jsub;

namespace {

constexpr int32_t kEmitterTableFullText = 451;

// An emitter entry: position (offset included), the emission clock and active time the kind
// starts it with, in use, kind, the caller's four values, base angle, offset, the palette
// its particles are painted in (a homing pickup sets it).
enum : int32_t {
    kEntryX, kEntryY, kClock, kLife, kInUse, kKind, kValueA, kValueB, kValueC, kValueD, kAngle, kOffsetX, kOffsetY,
    kPalette, kEmitterFields
};
// The particle record's fields.
enum : int32_t { kX, kY, kVx, kVy, kAx, kAy, kParticleLife };
// Emitter kind fields: its default angle, gravity, drag, emission interval, active time.
enum : int32_t { kKindAngle = 0, kGravity = 2, kDrag = 3, kInterval = 7, kKindLife = 9 };

int32_t kindValue(JArray* kind, int32_t i) {
    return kind != nullptr && i < kind->length ? JArray::getShort(kind, i) : 0;
}

// Moves the live particles among the emitter's first slots; answers how many it stepped.
int32_t stepParticles(int32_t emitter, JArray* kind, int32_t dt) {
    ParticleStatics& p = Game::particles;
    const int32_t gravityStep = jdiv(jmul(kindValue(kind, kGravity), dt), 1000);
    const int32_t dragStep = jdiv(jmul(kindValue(kind, kDrag), dt), 1000);
    const int32_t limit = std::min(std::max(p.s_particleSlotLimit, 0), Game::kParticleSlots);
    const int32_t first = emitter * Game::kParticleSlots;
    int32_t stepped = 0;
    for (int32_t i = first; i < first + limit; ++i) {
        JArray* r = mrc::elementOrNull<JArray>(p.s_particles, i);
        if (r == nullptr || r->length <= kParticleLife || r->elementSize() != 4) continue;
        int32_t* v = mrc::arrayElements<int32_t>(r);  // nothing below allocates
        if (v[kParticleLife] < 0) continue;
        v[kParticleLife] = jsub(v[kParticleLife], dt);
        v[kX] = jadd(v[kX], jmul(v[kVx], dt));
        v[kY] = jadd(v[kY], jmul(v[kVy], dt));
        v[kVy] = jadd(v[kVy], gravityStep);
        // Drag slows a particle down to a standstill, never past it.
        if (v[kVx] > 0) v[kVx] = std::max(jsub(v[kVx], dragStep), 0);
        else if (v[kVx] < 0) v[kVx] = std::min(jadd(v[kVx], dragStep), 0);
        v[kVy] = jadd(v[kVy], v[kAy]);
        v[kVx] = jadd(v[kVx], v[kAx]);
        ++stepped;
    }
    p.s_liveParticleCount += stepped;
    return stepped;
}

}  // namespace

void Game::updateParticleEmitter(int32_t n) {
    JArray* e = mrc::elementOrNull<JArray>(objects.s_slotRecords, n);
    if (e == nullptr || e->length <= kKind) return;
    const auto dt = static_cast<int32_t>(stateStatics.s_frameTime);
    JArray* kind = mrc::elementOrNull<JArray>(particles.s_emitterKinds, JArray::getInt(e, kKind));

    if (JArray::getInt(e, kLife) > 0) JArray::setInt(e, kLife, std::max(JArray::getInt(e, kLife) - dt, 0));
    const int32_t stepped = stepParticles(n, kind, dt);

    if (JArray::getInt(e, kLife) != 0) {
        // A kind the level data never defined has no interval: such an emitter never emits.
        if (kind == nullptr) return;
        const int32_t clock = jadd(JArray::getInt(e, kClock), dt);
        JArray::setInt(e, kClock, clock);
        if (clock >= kindValue(kind, kInterval)) {
            JArray::setInt(e, kClock, 0);
            emitParticles(n);
        }
    } else if (stepped == 0) {
        freeSlotRecord(n);
    }
}

int32_t Game::placeNewObject(int32_t x, int32_t y, int32_t kind, CObject* owner, int32_t angle, int32_t a, int32_t b,
                             int32_t c, int32_t d, int32_t dx, int32_t dy) {
    GameObjectStatics& g = objects;
    ObjectArray* entries = g.s_slotRecords;
    for (int32_t i = 0; i < lengthOf(entries); ++i) {
        auto* e = static_cast<IntArray*>(entries->elements()[i]);
        if (!isNull(e) && JArray::getInt(e, kInUse) != 0) continue;
        if (isNull(e) || e->length < kEmitterFields) {
            e = mrc::newIntArray(kEmitterFields);
            if (isNull(e)) return -1;
            JArray::setRef(g.s_slotRecords, i, e);
        }
        JArray* k = mrc::elementOrNull<JArray>(particles.s_emitterKinds, kind);
        const int32_t values[kEmitterFields] = {x + dx, y + dy, kindValue(k, kInterval), kindValue(k, kKindLife),
                                                1, kind, a, b, c, d, angle < 0 ? kindValue(k, kKindAngle) : angle,
                                                dx, dy, 0};
        std::copy(values, values + kEmitterFields, e->elements());
        if (i < lengthOf(g.s_slotOwners)) JArray::setRef(g.s_slotOwners, i, owner);
        auto* emitter = objectAtOrNull(g.s_emitterPool, i);
        if (emitter != nullptr) {
            emitter->setParam(ParticleEmitterField::kSlot, i);
            if (!isNull(emitter->m_sprite)) {
                emitter->m_sprite->x = x + dx;
                emitter->m_sprite->y = y + dy;
            }
        }
        return i;
    }
    QXLib::debugText(stateStatics.graphics, false, mrc::stringConstantOrNull(kEmitterTableFullText), 0, 0);
    return -1;
}

// Each frame the particles' budget is shared out: up to 1000 live particles every entry steps 150
// slots, above that each in-use entry gets an equal share. An entry freed while the table is
// stepped is skipped from then on.
void Game::updateEmitterTable() {
    constexpr int32_t kBudget = 1000;
    ParticleStatics& p = particles;
    ObjectArray* entries = objects.s_slotRecords;
    const auto inUse = [entries](int32_t i) {
        auto* e = mrc::elementOrNull<IntArray>(entries, i);
        return e != nullptr && e->length > kInUse && JArray::getInt(e, kInUse) != 0;
    };
    p.s_liveParticleCount = 0;
    p.s_particleSlotLimit = kParticleSlots;
    int32_t live = 0;
    for (int32_t i = 0; i < lengthOf(entries); ++i)
        if (inUse(i)) {
            ++live;
            countLiveParticles(i);
        }
    if (p.s_liveParticleCount > kBudget && live > 0) p.s_particleSlotLimit = kBudget / live;
    p.s_liveParticleCount = 0;
    for (int32_t i = 0; i < lengthOf(objects.s_slotRecords); ++i)
        if (inUse(i)) updateParticleEmitter(i);
    p.s_liveParticleCount = 0;
}
