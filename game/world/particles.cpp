// The particle pool: 150 records per emitter of the emitter table, launched in bursts from the
// emitter's kind and particle type, painted through one shared sprite instance per particle graphic
// and animation. The per-frame motion is flow/particle_emitters.cpp's. Nothing here allocates
// after the level starts; the element pointers of a record are never kept across a paint, which
// may build a sprite's cache.
#include <algorithm>
#include <iterator>

#include "framework/core/world_units.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/particle_statics.h"
#include "game/flow/state_statics.h"
#include "game/support/byte_reads.h"
#include "game/world/level_data_statics.h"
#include "host/core/log.h"
#include "runtime/core/arrays.h"
#include "runtime/core/jarith.h"
#include "runtime/core/runtime_access.h"
#include "runtime/lang/construct.h"

using mrc::jadd;
using mrc::jdiv;
using mrc::jmul;
using mrc::jrem;
using mrc::jsub;

namespace {

constexpr int32_t kSlots = Game::kParticleSlots;
constexpr int32_t kGraphics = 7;      // particle graphics 0-6
constexpr int32_t kFirstSprite = 24;  // s_sprites of graphic 0

// Emitter record, emitter kind, particle type and particle record fields.
enum : int32_t { kX = 0, kY = 1, kLife = 3, kInUse = 4, kKind = 5, kSpreadDiv = 6, kSpreadFall = 7, kSpreadTop = 8,
                 kSpreadWidth = 9, kAngle = 10 };
enum : int32_t { kAngleRange = 1, kSpeed = 4, kPerEmission = 6, kSlotLimit = 8 };
enum : int32_t { kGraphic = 0, kAnim = 1, kBaseLife = 2, kLifeRange = 3, kBaseAccel = 4, kAccelRange = 5 };
enum : int32_t { kPX, kPY, kPVx, kPVy, kPAx, kPAy, kPLife, kPAnim, kPAge, kPFrameMs, kParticleFields };

int32_t emitterCount() { return lengthOf(Game::objects.s_slotRecords); }

// Emitter e's record, or null for an e outside the table.
JArray* emitter(int32_t e) { return mrc::elementOrNull<JArray>(Game::objects.s_slotRecords, e); }
int32_t field(JArray* a, int32_t i) {
    if (i >= lengthOf(a)) return 0;
    return a->elementSize() == 2 ? JArray::getShort(a, i) : JArray::getInt(a, i);
}

// The kind (K) and the particle type (T) of emitter record E: both tables are indexed by E[5].
JArray* kindOf(JArray* e) {
    return e == nullptr ? nullptr : mrc::elementOrNull<JArray>(Game::particles.s_emitterKinds, field(e, kKind));
}
JArray* typeOf(JArray* e) {
    return e == nullptr ? nullptr : mrc::elementOrNull<JArray>(Game::levelData.s_particleTypes, field(e, kKind));
}

// How many of an emitter's slots its kind lets be used.
int32_t kindSlots(JArray* kind) { return std::clamp(field(kind, kSlotLimit), 0, kSlots); }

// Particle record i, or null when the pool has no such record.
int32_t* particle(int32_t i) {
    auto* r = mrc::elementOrNull<IntArray>(Game::particles.s_particles, i);
    return r == nullptr || r->length < kParticleFields ? nullptr : r->elements();
}

// The shared instance of a graphic's animation, or null.
ASpriteInstance* sharedInstance(int32_t graphic, int32_t anim) {
    auto* row = mrc::elementOrNull<ObjectArray>(Game::particles.s_particleInstances, graphic);
    return mrc::elementOrNull<ASpriteInstance>(row, anim);
}

int32_t lastFrameOf(int32_t graphic, int32_t anim) {
    ASpriteInstance* i = sharedInstance(graphic, anim);
    return i == nullptr ? 0 : std::max(i->lastFrame, 0);
}

// The level data's divisors: a divisor of 0 makes its term 0, said once per run and divisor, where
// the data would otherwise stop the game.
enum Divisor { kSpreadDivisor, kAngleDivisor, kLifeDivisor, kDivisors };
static_assert(std::size(ParticleStatics{}.s_zeroDivisorsSaid) == kDivisors);
bool zeroDivisor(int32_t d, Divisor which) {
    if (d != 0) return false;
    static const char* const names[kDivisors] = {"spread divisor (emitter value 6)", "angle range (kind value 1)",
                                                 "life range (type value 3)"};
    bool& said = Game::particles.s_zeroDivisorsSaid[which];
    if (!said) mrc_debug("particles: a %s of 0 in the level data adds 0", names[which]);
    said = true;
    return true;
}
int32_t modulo(int32_t a, int32_t d, Divisor which) { return zeroDivisor(d, which) ? 0 : jrem(a, d); }

// One launch into record P (its animation already set).
void launch(int32_t* p, JArray* e, JArray* kind, JArray* type) {
    int32_t x = field(e, kX), y = field(e, kY);
    const int32_t width = field(e, kSpreadWidth);
    if (width >= 1) {
        const int32_t r = jrem(Game::random(), width);  // the generator's 16 unsigned bits
        const int32_t divisor = field(e, kSpreadDiv);
        const int32_t fall = zeroDivisor(divisor, kSpreadDivisor) ? 0 : jdiv(jmul(field(e, kSpreadFall), r), divisor);
        y = jadd(y, static_cast<int32_t>(static_cast<uint32_t>(jsub(field(e, kSpreadTop), fall)) << kFixed));
        x = jadd(x, static_cast<int32_t>(static_cast<uint32_t>(r) << kFixed));
    }
    const int32_t angle = jadd(field(e, kAngle), modulo(Game::random(), field(kind, kAngleRange), kAngleDivisor));
    int32_t accel = field(type, kBaseAccel);
    if (field(type, kAccelRange) > 0) accel = jadd(accel, jrem(Game::random(), field(type, kAccelRange)));
    const int32_t speed = field(kind, kSpeed);
    auto velocity = [speed](int32_t degrees) {
        return jdiv(static_cast<int32_t>(static_cast<uint32_t>(jmul(speed, Game::sin(degrees))) << 6), 1000);
    };
    p[kPX] = x;
    p[kPY] = y;
    p[kPVx] = velocity(angle);
    p[kPVy] = velocity(90 - angle);
    p[kPAx] = jdiv(jmul(p[kPVx], accel), 100);
    p[kPAy] = jdiv(jmul(p[kPVy], accel), 100);
    p[kPLife] = jadd(field(type, kBaseLife), modulo(Game::random(), field(type, kLifeRange), kLifeDivisor));
    p[kPAge] = 0;
    // At least 1 ms a frame: a one-frame animation (last frame 0) or a life shorter than the
    // animation would divide by 0 when painted.
    const int32_t last = lastFrameOf(field(type, kGraphic), field(type, kAnim));
    p[kPFrameMs] = std::max(last > 0 ? p[kPLife] / last : p[kPLife], 1);
}

// Applies `visit` to every particle record of emitter e (all 150 slots), skipping missing ones.
template <class Visit>
void eachSlot(int32_t e, Visit visit) {
    if (e < 0 || e >= emitterCount()) return;
    for (int32_t i = e * kSlots; i < (e + 1) * kSlots; ++i)
        if (int32_t* p = particle(i)) visit(p);
}

}  // namespace

void Game::createParticleInstances() {
    ParticleStatics& ps = particles;
    if (!isNull(spriteSlot(kFirstSprite)) && isNull(ps.s_particleInstances)) {
        ps.s_particleInstances = mrc::newObjectArray(mrc::kClass_ObjectArray, kGraphics);
        for (int32_t g = 0; g < kGraphics && !isNull(ps.s_particleInstances); ++g) {
            ASprite* sprite = spriteSlot(kFirstSprite + g);
            const int32_t anims = isNull(sprite) ? 0 : lengthOf(sprite->animFrameCount);
            ObjectArray* row = mrc::newObjectArray(mrc::kClass_ASpriteInstance, anims);
            if (isNull(row)) return;
            JArray::setRef(ps.s_particleInstances, g, row);
            for (int32_t a = 0; a < anims; ++a) {
                auto* i = mrc::newConstructed<ASpriteInstance>(spriteSlot(kFirstSprite + g), 0, 0,
                                                               static_cast<ASpriteInstance*>(nullptr));
                if (isNull(i)) return;
                JArray::setRef(static_cast<JArray*>(JArray::getRef(ps.s_particleInstances, g)), a, i);
                i->anim = a;
                i->aframe = 0;
                i->time = 0;
                i->x = i->y = 0;
                i->loops = -1;
                i->step = 1;
                i->lastFrame = isNull(i->sprite) ? -1 : i->sprite->getAnimLength(a) - 1;
            }
        }
    }
    // The pool itself, once for the emitter table's size: every record cleared.
    const int32_t records = emitterCount() * kSlots;
    if (lengthOf(ps.s_particles) < records) {
        ps.s_particles = mrc::newObjectArray(mrc::kClass_IntArray, records);
        for (int32_t i = 0; i < records && !isNull(ps.s_particles); ++i) {
            IntArray* r = mrc::newIntArray(kParticleFields);
            if (isNull(r)) return;
            JArray::setRef(ps.s_particles, i, r);
        }
    }
    for (int32_t e = 0; e < emitterCount(); ++e) {
        if (JArray* record = emitter(e); lengthOf(record) > kInUse) JArray::setInt(record, kInUse, 0);
        clearEmitterParticles(e);
    }
}

void Game::emitParticles(int32_t e) {
    JArray* record = emitter(e);
    JArray* kind = kindOf(record);
    JArray* type = typeOf(record);
    if (record == nullptr || kind == nullptr || type == nullptr) return;
    int32_t left = field(kind, kPerEmission);
    const int32_t first = e * kSlots;
    for (int32_t i = first; i < first + kindSlots(kind) && left > 0; ++i) {
        int32_t* p = particle(i);
        if (p == nullptr) continue;
        p[kPAnim] = field(type, kAnim);
        if (p[kPLife] > 0) continue;
        launch(p, record, kind, type);
        --left;
    }
}

void Game::paintParticles(Graphics* g, int32_t e, int32_t palette) {
    JArray* record = emitter(e);
    JArray* kind = kindOf(record);
    JArray* type = typeOf(record);
    if (record == nullptr || kind == nullptr || type == nullptr) return;
    ParticleStatics& ps = particles;
    const int32_t graphic = field(type, kGraphic);
    const int32_t visited = std::min(std::max(ps.s_particleSlotLimit, 0), kindSlots(kind));
    const int32_t cameraX = mathStatics.s_cameraX, cameraY = mathStatics.s_cameraY;
    for (int32_t i = e * kSlots; i < e * kSlots + visited; ++i) {
        const int32_t* p = particle(i);
        if (p == nullptr || p[kPLife] <= 0) continue;
        ASpriteInstance* instance = sharedInstance(graphic, p[kPAnim]);
        if (instance == nullptr || isNull(instance->sprite)) continue;
        instance->x = static_cast<int32_t>(static_cast<uint32_t>(jsub(p[kPX], cameraX) >> kFixed) << kFixed);
        instance->y = static_cast<int32_t>(static_cast<uint32_t>(jsub(p[kPY], cameraY) >> kFixed) << kFixed);
        instance->aframe = std::clamp(p[kPLife] / std::max(p[kPFrameMs], 1), 0, std::max(instance->lastFrame, 0));
        instance->sprite->setPalette(palette);
        instance->paint(g);
        ++ps.s_liveParticleCount;
    }
}

void Game::countLiveParticles(int32_t e) {
    if (e < 0 || e >= emitterCount()) return;
    JArray* kind = kindOf(emitter(e));
    int32_t live = 0;
    for (int32_t i = e * kSlots; i < e * kSlots + kindSlots(kind); ++i)
        if (const int32_t* p = particle(i); p != nullptr && p[kPLife] > 0) ++live;
    particles.s_liveParticleCount += live;
}

void Game::clearEmitterParticles(int32_t e) {
    eachSlot(e, [](int32_t* p) { p[kPLife] = -1; });
}

void Game::stopEmitter(int32_t e) {
    JArray* record = emitter(e);
    if (record == nullptr) return;
    if (lengthOf(record) > kLife) JArray::setInt(record, kLife, 0);
    eachSlot(e, [](int32_t* p) {
        if (p[kPLife] >= 0) p[kPLife] = -1;
    });
}

int32_t Game::getEmitterTypeField2(int32_t e) { return field(typeOf(emitter(e)), kBaseLife); }

ASprite* Game::getEmitterSprite(int32_t e) {
    JArray* type = typeOf(emitter(e));
    return type == nullptr ? nullptr : spriteSlot(kFirstSprite + field(type, kGraphic));
}
