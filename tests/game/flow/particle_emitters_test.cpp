// The per-frame emitter step: particle motion with the kind's gravity and drag, emissions at the
// kind's interval while the emitter lives, and the release once its last particle is gone.
#include <gtest/gtest.h>

#include <vector>

#include "game/flow/state_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/particle_statics.h"
#include "game/world/level_data_statics.h"
#include "game/objects/cobject.h"
#include "tests/game/cell_grid_fixture.h"
#include "tests/game/game_fixture.h"
#include "game/flow/state_statics.h"

namespace mrc::test {
namespace {

class ParticleEmittersTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        GameObjectStatics& g = Game::objects;
        g.s_slotRecords = om()->newObjectArray(kClass_IntArray, 2);
        g.s_slotOwners = om()->newObjectArray(kClass_CObject, 2);
        g.s_emitterPool = om()->newObjectArray(kClass_CObject, 2);
        for (int32_t i = 0; i < 2; ++i) g.s_slotRecords->elements()[i] = om()->newIntArray(14);
        ParticleStatics& p = Game::particles;
        p.s_particles = om()->newObjectArray(kClass_IntArray, 2 * Game::kParticleSlots);
        for (int32_t i = 0; i < 2 * Game::kParticleSlots; ++i) {
            IntArray* r = om()->newIntArray(10);
            r->elements()[6] = -1;
            p.s_particles->elements()[i] = r;
        }
        p.s_emitterKinds = om()->newObjectArray(kClass_ShortArray, 1);
        ShortArray* kind = om()->newShortArray(9);
        kind->elements()[2] = 3000;  // gravity
        kind->elements()[3] = 500;   // drag
        kind->elements()[6] = 1;     // one particle an emission
        kind->elements()[7] = 40;    // interval
        kind->elements()[8] = 150;   // every slot
        p.s_emitterKinds->elements()[0] = kind;
        // Its particle type: graphic 0, animation 0, 500 ms of life.
        Game::levelData.s_particleTypes = om()->newObjectArray(kClass_ShortArray, 1);
        ShortArray* type = om()->newShortArray(6);
        type->elements()[2] = 500;
        type->elements()[3] = 1;
        Game::levelData.s_particleTypes->elements()[0] = type;
        p.s_particleSlotLimit = Game::kParticleSlots;
        p.s_liveParticleCount = 0;
        st.s_frameTime = 16;
    }
    static int32_t* emitter(int32_t n) {
        return static_cast<IntArray*>(Game::objects.s_slotRecords->elements()[n])->elements();
    }
    static int32_t* particle(int32_t i) {
        return static_cast<IntArray*>(Game::particles.s_particles->elements()[i])->elements();
    }
    // How many of emitter n's particles are alive.
    static int32_t alive(int32_t n) {
        int32_t live = 0;
        for (int32_t i = n * Game::kParticleSlots; i < (n + 1) * Game::kParticleSlots; ++i) live += particle(i)[6] > 0;
        return live;
    }
    static void launch(int32_t i, std::vector<int32_t> values) {
        for (std::size_t k = 0; k < values.size(); ++k) particle(i)[k] = values[k];
    }
};

TEST_F(ParticleEmittersTest, ParticlesMoveWithTheKindsGravityAndDragThenTheirOwnIncrements) {
    emitter(1)[4] = 1;
    // x, y, vx, vy, ax, ay, life
    launch(150, {0, 0, 100, -20, 1, 2, 30});
    launch(151, {0, 0, -5, 0, 0, 0, 0});   // life exactly 0: still stepped once
    launch(152, {0, 0, 3, 0, 0, 0, -1});   // free
    launch(299, {0, 0, 0, 0, 0, 0, 100});  // outside the slot limit below
    Game::particles.s_particleSlotLimit = 149;

    Game::updateParticleEmitter(1);
    // gravity 3000 * 16 / 1000 = 48; drag 500 * 16 / 1000 = 8
    EXPECT_EQ((std::vector<int32_t>(particle(150), particle(150) + 7)),
              (std::vector<int32_t>{1600, -320, 100 - 8 + 1, -20 + 48 + 2, 1, 2, 14}));
    EXPECT_EQ(particle(151)[2], 0) << "drag stops at a standstill";
    EXPECT_EQ(particle(151)[6], -16);
    EXPECT_EQ(particle(152)[0], 0);
    EXPECT_EQ(particle(299)[6], 100);
    EXPECT_EQ(Game::particles.s_liveParticleCount, 2);

    // Odd frame lengths truncate toward zero, for negative gravity too.
    static_cast<ShortArray*>(Game::particles.s_emitterKinds->elements()[0])->elements()[2] = -1999;
    launch(150, {0, 0, 0, 0, 0, 0, 50});
    st.s_frameTime = 1;
    Game::updateParticleEmitter(1);
    EXPECT_EQ(particle(150)[3], -1);
}

TEST_F(ParticleEmittersTest, AnEndedEmitterStepsItsParticlesAndIsReleasedWhenNoneIsLeft) {
    int32_t* e = emitter(0);
    e[3] = 40;  // life
    e[4] = 1;   // in use
    launch(0, {0, 0, 0, 0, 0, 0, 60});

    Game::updateParticleEmitter(0);  // clock 16
    Game::updateParticleEmitter(0);  // 32
    EXPECT_EQ(alive(0), 1);
    Game::updateParticleEmitter(0);  // life 40 - 48 -> 0: the emitter stops before its clock reaches 40
    EXPECT_EQ(e[3], 0);
    EXPECT_EQ(e[2], 32);
    EXPECT_EQ(alive(0), 1) << "nothing emitted";

    Game::updateParticleEmitter(0);  // particle life 60 - 64 = -4, but it was stepped this frame
    EXPECT_EQ(e[4], 1);
    Game::updateParticleEmitter(0);  // nothing stepped: released
    EXPECT_EQ(e[4], 0);
}

TEST_F(ParticleEmittersTest, EmitsWheneverItsClockReachesTheInterval) {
    int32_t* e = emitter(0);
    e[3] = 1000;
    e[4] = 1;
    for (int i = 0; i < 5; ++i) Game::updateParticleEmitter(0);  // 16, 32, 48 -> 0, 16, 32
    EXPECT_EQ(alive(0), 1) << "one emission of one particle";
    EXPECT_EQ(particle(0)[6], 500 - 2 * 16) << "launched in the third frame, stepped in the next two";
    EXPECT_EQ(e[2], 32);
    EXPECT_EQ(e[3], 1000 - 5 * 16);
    EXPECT_EQ(e[4], 1) << "a living emitter is kept without particles";
}

TEST_F(ParticleEmittersTest, OutsideTheTableOrWithoutAKindNothingBreaks) {
    Game::updateParticleEmitter(-1);
    Game::updateParticleEmitter(2);
    int32_t* e = emitter(0);
    e[3] = 100;
    e[4] = 1;
    e[5] = 7;  // no such kind: particles move without gravity or drag, and nothing is emitted
    launch(0, {0, 0, 4, 4, 0, 0, 10});
    for (int i = 0; i < 4; ++i) Game::updateParticleEmitter(0);
    EXPECT_EQ(particle(0)[2], 4);
    EXPECT_EQ(particle(0)[3], 4);
    EXPECT_EQ(alive(0), 0) << "its one particle died and nothing was emitted";
}

}  // namespace
}  // namespace mrc::test

namespace mrc::test {
namespace {

class EmitterTable : public CellGridTest {
protected:
    // An emitter table of `n` entries with their pool objects, and one emitter kind: default angle 45,
    // interval 300 ms, active time 2000 ms.
    void emitterTable(int32_t n) {
        GameObjectStatics& g = Game::objects;
        g.s_slotRecords = om()->newObjectArray(kClass_IntArray, n);
        g.s_slotOwners = om()->newObjectArray(kClass_CObject, n);
        g.s_emitterPool = om()->newObjectArray(kClass_CObject, n);
        for (int32_t i = 0; i < n; ++i) {
            g.s_slotRecords->elements()[i] = om()->newIntArray(14);
            g.s_emitterPool->elements()[i] = object(300 + i, ObjectType::kParticleEmitter, {{0, -1}});
        }
        ShortArray* kind = om()->newShortArray(10);
        kind->elements()[0] = 45;
        kind->elements()[7] = 300;
        kind->elements()[8] = 150;  // live-slot limit
        kind->elements()[9] = 2000;
        Game::particles.s_emitterKinds = om()->newObjectArray(kClass_ShortArray, 1);
        Game::particles.s_emitterKinds->elements()[0] = kind;
    }
    static std::vector<int32_t> entry(int32_t i) {
        auto* e = static_cast<IntArray*>(Game::objects.s_slotRecords->elements()[i]);
        return {e->elements(), e->elements() + e->length};
    }
    // A particle pool for n emitters, every record free; the first `live` of emitter e alive (100 ms).
    void particlePool(int32_t n) {
        Game::particles.s_particles = om()->newObjectArray(kClass_IntArray, n * Game::kParticleSlots);
        for (int32_t i = 0; i < n * Game::kParticleSlots; ++i) Game::particles.s_particles->elements()[i] = params(10, {{6, -1}});
    }
    static void liveParticles(int32_t e, int32_t live) {
        for (int32_t i = 0; i < live; ++i) particleRecord(e * Game::kParticleSlots + i)[6] = 100;
    }
    static int32_t* particleRecord(int32_t i) {
        return static_cast<IntArray*>(Game::particles.s_particles->elements()[i])->elements();
    }
    static int32_t particleLife(int32_t i) { return particleRecord(i)[6]; }
    static CObject* emitterObject(int32_t i) { return static_cast<CObject*>(Game::objects.s_emitterPool->elements()[i]); }
};

TEST_F(EmitterTable, EmittersTakeTheFirstFreeEntry) {
    emitterTable(3);
    CObject* owner = object(7, ObjectType::kEmitter);
    JArray::setInt(static_cast<IntArray*>(Game::objects.s_slotRecords->elements()[0]), 4, 1);  // in use
    const int32_t at = Game::placeNewObject(100 << 14, 50 << 14, 0, owner, 90, 1, 2, 3, 4, 8 << 14, -(4 << 14));
    ASSERT_EQ(at, 1);
    EXPECT_EQ(entry(1), (std::vector<int32_t>{108 << 14, 46 << 14, 300, 2000, 1, 0, 1, 2, 3, 4, 90, 8 << 14,
                                              -(4 << 14), 0}));
    EXPECT_EQ(Game::objects.s_slotOwners->elements()[1], owner);
    EXPECT_EQ(emitterObject(1)->param(ParticleEmitterField::kSlot), 1);
    EXPECT_EQ(emitterObject(1)->m_sprite->x, 108 << 14);
    EXPECT_EQ(emitterObject(1)->m_sprite->y, 46 << 14);
    // Without an angle the kind's default applies.
    EXPECT_EQ(Game::placeNewObject(0, 0, 0, nullptr, -1, 0, 0, 0, 0, 0, 0), 2);
    EXPECT_EQ(entry(2)[10], 45);
}

TEST_F(EmitterTable, AFullOrMissingEmitterTableRefusesAndChangesNothing) {
    emitterTable(2);
    for (int32_t i = 0; i < 2; ++i) JArray::setInt(static_cast<IntArray*>(Game::objects.s_slotRecords->elements()[i]), 4, 1);
    const std::vector<int32_t> before = entry(1);
    EXPECT_EQ(Game::placeNewObject(1, 2, 0, nullptr, 10, 0, 0, 0, 0, 0, 0), -1);
    EXPECT_EQ(entry(1), before);
    EXPECT_EQ(emitterObject(1)->param(ParticleEmitterField::kSlot), -1);
    Game::objects.s_slotRecords = nullptr;
    EXPECT_EQ(Game::placeNewObject(1, 2, 0, nullptr, 10, 0, 0, 0, 0, 0, 0), -1);
}

// Up to 1000 live particles every entry steps 150 slots; above, the entries in use share 1000.
// Only entries in use are counted and stepped (their active time runs down), each once.
TEST_F(EmitterTable, TheParticleBudgetIsSharedAmongTheEntriesInUse) {
    Game::stateStatics.s_frameTime = 20;
    // Entries 0, 1, 3-7 in use: six with 150 live particles, the last with `last`; the free entry 2
    // holds 150 more, which would tip the first case over the budget if they were counted.
    for (auto [last, limit] : {std::pair{100, 150}, {101, 1000 / 7}}) {
        SCOPED_TRACE(last);
        emitterTable(8);
        particlePool(8);
        for (int32_t i : {0, 1, 3, 4, 5, 6, 7}) {
            JArray::setInt(static_cast<IntArray*>(Game::objects.s_slotRecords->elements()[i]), 4, 1);
            JArray::setInt(static_cast<IntArray*>(Game::objects.s_slotRecords->elements()[i]), 3, 500);
        }
        for (int32_t e = 0; e < 8; ++e) liveParticles(e, e == 7 ? last : Game::kParticleSlots);
        Game::particles.s_particleSlotLimit = 7;
        Game::updateEmitterTable();
        EXPECT_EQ(Game::particles.s_particleSlotLimit, limit);
        EXPECT_EQ(Game::particles.s_liveParticleCount, 0);
        for (int32_t i : {0, 1, 3, 4, 5, 6, 7}) EXPECT_EQ(entry(i)[3], 480) << "entry " << i << " stepped once";
        EXPECT_EQ(entry(2)[3], 0) << "a free entry is not stepped";
        EXPECT_EQ(particleLife(2 * Game::kParticleSlots), 100) << "nor are its particles";
        EXPECT_EQ(particleLife(0), 80);
    }
    // No entry in use: the full budget.
    emitterTable(2);
    particlePool(2);
    liveParticles(0, Game::kParticleSlots);
    Game::particles.s_particleSlotLimit = 7;
    Game::updateEmitterTable();
    EXPECT_EQ(Game::particles.s_particleSlotLimit, 150);
    EXPECT_EQ(particleLife(0), 100);
}

}  // namespace
}  // namespace mrc::test
