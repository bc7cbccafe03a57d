// The particle pool with a fixed seed: bursts launched from the emitter's line and kind, the slots
// a kind lets be used, painting through the shared instances, and the emitter operations.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/particle_statics.h"
#include "game/flow/state_statics.h"
#include "game/world/level_data_statics.h"
#include "host/core/log_sinks.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "tests/game/stepped_sprite.h"
#include "tests/game/world_fixture.h"

namespace mrc::test {
namespace {

using Image = javax_microedition_lcdui_Image;
constexpr int32_t kSlots = Game::kParticleSlots;

// The game's generator, replayed.
struct Lcg {
    uint32_t seed;
    int32_t next() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int32_t>(seed >> 16);
    }
};

// The angle table of the tests: negative for small angles, so truncation toward zero shows.
int32_t sine(int32_t d) { return (d <= 90 ? d : 180 - d) * 4 - 7; }

class ParticlesTest : public WorldTest {
protected:
    static constexpr uint32_t kSeed = 12345;

    void SetUp() override {
        WorldTest::SetUp();
        Game::particles = ParticleStatics{};
        ShortArray* angles = om()->newShortArray(181);
        for (int32_t d = 0; d <= 180; ++d) angles->elements()[d] = static_cast<int16_t>(sine(d));
        GameMath::mathStatics.angleTable = angles;
        GameMath::mathStatics.s_cameraX = GameMath::mathStatics.s_cameraY = 0;
        // Graphic 0: two animations of four frames; graphic 1: one animation of one frame.
        Game::stateStatics.s_sprites = om()->newObjectArray(kClass_ASprite, 31);
        Game::stateStatics.s_sprites->elements()[24] = newSprite(steppedFrames(2, 4, 1));
        Game::stateStatics.s_sprites->elements()[25] = newSprite(steppedFrames(1, 1, 1));
        // Two emitters; kind and type 0 by default.
        GameObjectStatics& g = Game::objects;
        g.s_slotRecords = om()->newObjectArray(kClass_IntArray, 2);
        for (int32_t e = 0; e < 2; ++e) g.s_slotRecords->elements()[e] = params(14, {{4, 1}});
        Game::particles.s_emitterKinds = rows({shorts({0, 60, 0, 0, 500, 0, 2, 40, 4}), shorts({0, 1, 0, 0, 0, 0, 1, 40, 150})});
        Game::levelData.s_particleTypes = rows({shorts({0, 1, 400, 100, 50, 20}), shorts({1, 0, 5, 1, 0, 0})});
        Game::createParticleInstances();
        GameMath::mathStatics.s_randomSeed = kSeed;
    }

    static int32_t* emitter(int32_t e) { return static_cast<IntArray*>(Game::objects.s_slotRecords->elements()[e])->elements(); }
    static int32_t* particle(int32_t i) { return static_cast<IntArray*>(Game::particles.s_particles->elements()[i])->elements(); }
    static std::vector<int32_t> record(int32_t i) { return {particle(i), particle(i) + 10}; }
    static ShortArray* kind(int32_t k) { return static_cast<ShortArray*>(Game::particles.s_emitterKinds->elements()[k]); }
    static ShortArray* type(int32_t k) { return static_cast<ShortArray*>(Game::levelData.s_particleTypes->elements()[k]); }
    static int32_t alive(int32_t e) {
        int32_t n = 0;
        for (int32_t i = e * kSlots; i < (e + 1) * kSlots; ++i) n += particle(i)[6] > 0;
        return n;
    }
    static ASpriteInstance* instance(int32_t graphic, int32_t anim) {
        auto* row = static_cast<ObjectArray*>(Game::particles.s_particleInstances->elements()[graphic]);
        return static_cast<ASpriteInstance*>(row->elements()[anim]);
    }
    // Emitter e at (x, y) pixels, its line (divisor, fall, top, width) and base angle.
    static void place(int32_t e, int32_t x, int32_t y, std::array<int32_t, 4> line, int32_t angle, int32_t k = 0) {
        int32_t* r = emitter(e);
        r[0] = x << 14, r[1] = y << 14, r[5] = k;
        for (int32_t i = 0; i < 4; ++i) r[6 + i] = line[std::size_t(i)];
        r[10] = angle;
    }
};

TEST_F(ParticlesTest, TheInstancesAreBuiltOnceAndEveryEmitterStartsEmpty) {
    ASSERT_FALSE(isNull(Game::particles.s_particleInstances));
    EXPECT_EQ(Game::particles.s_particleInstances->length, 7);
    EXPECT_EQ(static_cast<ObjectArray*>(Game::particles.s_particleInstances->elements()[0])->length, 2);
    EXPECT_EQ(static_cast<ObjectArray*>(Game::particles.s_particleInstances->elements()[1])->length, 1);
    EXPECT_EQ(static_cast<ObjectArray*>(Game::particles.s_particleInstances->elements()[2])->length, 0) << "no sprite 26";
    ASpriteInstance* i = instance(0, 1);
    EXPECT_EQ(i->anim, 1);
    EXPECT_EQ(i->aframe, 0);
    EXPECT_EQ(i->loops, -1);
    EXPECT_EQ(i->step, 1);
    EXPECT_EQ(i->lastFrame, 3);
    EXPECT_EQ(instance(1, 0)->lastFrame, 0);
    EXPECT_EQ(Game::particles.s_particles->length, 2 * kSlots);
    EXPECT_EQ(emitter(0)[4], 0);
    EXPECT_EQ(record(kSlots + 149)[6], -1);

    // Later calls keep the instances and clear the emitters again.
    particle(3)[6] = 50;
    emitter(1)[4] = 1;
    Game::createParticleInstances();
    EXPECT_EQ(instance(0, 1), i);
    EXPECT_EQ(particle(3)[6], -1);
    EXPECT_EQ(emitter(1)[4], 0);

    // Without sprite 24 nothing is built.
    Game::particles.s_particleInstances = nullptr;
    Game::stateStatics.s_sprites->elements()[24] = nullptr;
    Game::createParticleInstances();
    EXPECT_TRUE(isNull(Game::particles.s_particleInstances));
}

// Two particles from a line 20 pixels wide falling 3/2 per pixel, with the seed's draws in the
// order spread, angle, acceleration, life; the slots' animation is set even where one is alive.
TEST_F(ParticlesTest, ABurstLaunchesTheKindsCountIntoFreeSlotsWithTheSeedsDraws) {
    place(0, 100, 50, {2, 3, 10, 20}, 30);
    particle(0)[6] = 7;  // alive: skipped
    particle(1)[6] = 0;  // its life run out to the millisecond: free
    Game::emitParticles(0);

    Lcg lcg{kSeed};
    for (int32_t slot : {1, 2}) {
        SCOPED_TRACE(slot);
        const int32_t r = lcg.next() % 20;
        const int32_t a = 30 + lcg.next() % 60;
        const int32_t f = 50 + lcg.next() % 20;
        const int32_t vx = 500 * sine(a) * 64 / 1000, vy = 500 * sine(90 - a) * 64 / 1000;
        const int32_t life = 400 + lcg.next() % 100;
        EXPECT_EQ(record(slot), (std::vector<int32_t>{(100 + r) << 14, (50 + 10 - 3 * r / 2) << 14, vx, vy, vx * f / 100,
                                                       vy * f / 100, life, 1, 0, life / 3}));
    }
    EXPECT_EQ(GameMath::mathStatics.s_randomSeed, static_cast<int32_t>(lcg.seed)) << "eight draws in all";
    EXPECT_EQ(particle(0)[7], 1) << "a live slot gets the animation too";
    EXPECT_EQ(particle(0)[6], 7);
    EXPECT_EQ(particle(3)[6], -1) << "two particles an emission";
    EXPECT_EQ(alive(1), 0);
}

// The frame's step emits at the kind's interval and moves what it launched with the kind's gravity.
TEST_F(ParticlesTest, TheFramesStepEmitsAndMovesWithTheKind) {
    kind(0)->elements()[2] = 1000;  // gravity: 16 a 16-ms frame
    kind(0)->elements()[7] = 16;    // an emission every frame
    emitter(0)[3] = 1000;
    emitter(0)[4] = 1;
    Game::stateStatics.s_frameTime = 16;
    Game::updateEmitterTable();
    ASSERT_EQ(alive(0), 2);
    const std::vector<int32_t> launched = record(0);
    Game::updateEmitterTable();
    EXPECT_EQ(particle(0)[0], launched[0] + launched[2] * 16);
    EXPECT_EQ(particle(0)[3], launched[3] + 16 + launched[5]);
    EXPECT_EQ(particle(0)[6], launched[6] - 16);
    EXPECT_EQ(alive(0), 4) << "two more into the kind's other two slots";
}

// Without a line every particle starts at the emitter; a small angle's negative sine truncates
// toward zero; no acceleration range draws nothing for it.
TEST_F(ParticlesTest, WithoutALineParticlesStartAtTheEmitter) {
    for (int32_t width : {0, -4}) {
        SCOPED_TRACE(width);
        Game::clearEmitterParticles(0);
        GameMath::mathStatics.s_randomSeed = kSeed;
        type(0)->elements()[5] = 0;
        place(0, 30, 40, {0, 9, 9, width}, 1);
        kind(0)->elements()[1] = 1;  // the angle stays at 1: sine -3
        kind(0)->elements()[6] = 1;
        Game::emitParticles(0);
        Lcg lcg{kSeed};
        lcg.next();
        const int32_t life = 400 + lcg.next() % 100;
        EXPECT_EQ(record(0), (std::vector<int32_t>{30 << 14, 40 << 14, -96, 500 * sine(89) * 64 / 1000, -48,
                                                    500 * sine(89) * 64 / 1000 / 2, life, 1, 0, life / 3}));
        EXPECT_EQ(GameMath::mathStatics.s_randomSeed, static_cast<int32_t>(lcg.seed)) << "the angle and the life only";
    }
}

TEST_F(ParticlesTest, TheKindsSlotLimitBoundsEmissionCountingAndPainting) {
    struct Case {
        const char* name;
        int32_t limit, perEmission, launched;
    };
    for (const Case& c : {Case{"above 150", 200, 200, 150}, Case{"150", 150, 3, 3}, Case{"four", 4, 9, 4},
                          Case{"none", 0, 5, 0}}) {
        SCOPED_TRACE(c.name);
        Game::clearEmitterParticles(0);
        Game::clearEmitterParticles(1);
        kind(0)->elements()[8] = static_cast<int16_t>(c.limit);
        kind(0)->elements()[6] = static_cast<int16_t>(c.perEmission);
        Game::emitParticles(0);
        EXPECT_EQ(alive(0), c.launched);
        EXPECT_EQ(alive(1), 0) << "the next emitter's slots are its own";
        Game::particles.s_liveParticleCount = 0;
        Game::countLiveParticles(0);
        EXPECT_EQ(Game::particles.s_liveParticleCount, c.launched);
        Game::particles.s_liveParticleCount = 0;
        Game::paintParticles(Image::createBlankImage(50, 50)->getGraphics(), 0, 0);
        EXPECT_EQ(Game::particles.s_liveParticleCount, c.launched);
    }
    // With every visited slot alive a burst launches nothing and draws nothing.
    kind(0)->elements()[8] = 4;
    for (int32_t i = 0; i < 4; ++i) particle(i)[6] = 9;
    GameMath::mathStatics.s_randomSeed = kSeed;
    Game::emitParticles(0);
    EXPECT_EQ(alive(0), 4);
    EXPECT_EQ(GameMath::mathStatics.s_randomSeed, static_cast<int32_t>(kSeed));
    // The frame's slot limit bounds painting further.
    Game::particles.s_particleSlotLimit = 2;
    Game::particles.s_liveParticleCount = 0;
    Game::paintParticles(Image::createBlankImage(50, 50)->getGraphics(), 0, 0);
    EXPECT_EQ(Game::particles.s_liveParticleCount, 2);
}

// The frame runs from the last down to 0 as the life runs out, clamped for lives the frame time
// does not divide; a one-frame animation paints frame 0 and its frame time is at least 1.
TEST_F(ParticlesTest, PaintingPlacesTheSharedInstanceAndPicksTheFrameByLife) {
    GameMath::mathStatics.s_cameraX = 10 << 14;
    GameMath::mathStatics.s_cameraY = 5 << 14;
    struct Case {
        int32_t life, frameMs, frame;
    };
    for (const Case& c : {Case{400, 133, 3}, Case{398, 133, 2}, Case{132, 133, 0}, Case{9, 1, 3}, Case{0, 133, -1}}) {
        SCOPED_TRACE(c.life);
        Game::clearEmitterParticles(0);
        instance(0, 1)->aframe = -1;
        const std::vector<int32_t> p = {(20 << 14) + 77, 30 << 14, 0, 0, 0, 0, c.life, 1, 0, c.frameMs};
        std::copy(p.begin(), p.end(), particle(2));
        Image* image = Image::createBlankImage(50, 50);
        Game::particles.s_liveParticleCount = 0;
        Game::paintParticles(image->getGraphics(), 0, 0);
        EXPECT_EQ(instance(0, 1)->aframe, c.frame);
        EXPECT_EQ(Game::particles.s_liveParticleCount, c.frame >= 0 ? 1 : 0);
        if (c.frame < 0) {
            EXPECT_EQ(inkBox(image), (std::array<int32_t, 4>{0, 0, 0, 0})) << "a dead particle is not painted";
            continue;
        }
        EXPECT_EQ(instance(0, 1)->x, 10 << 14);
        EXPECT_EQ(instance(0, 1)->y, 25 << 14);
        EXPECT_EQ(inkBox(image), (std::array<int32_t, 4>{10, 25, 1, 1}));
    }

    // Graphic 1's one-frame animation: 5 ms of life over last frame 0.
    place(1, 0, 0, {0, 0, 0, 0}, 0, 1);
    Game::emitParticles(1);
    EXPECT_EQ(particle(kSlots)[9], 5);
    Game::paintParticles(Image::createBlankImage(50, 50)->getGraphics(), 1, 0);
    EXPECT_EQ(instance(1, 0)->aframe, 0);
}

TEST_F(ParticlesTest, ThePaletteIsTakenWhenTheSpriteHasIt) {
    formats::SpriteData two = steppedFrames(2, 4, 1);
    two.palettes.push_back({0xFFFF0000u});
    Game::stateStatics.s_sprites->elements()[24] = newSprite(two);
    Game::particles.s_particleInstances = nullptr;
    Game::createParticleInstances();
    ASprite* sprite = instance(0, 1)->sprite;
    particle(0)[6] = 50, particle(0)[7] = 1, particle(0)[9] = 50;
    for (auto [palette, shown] : {std::pair{1, 1}, {5, 1}, {0, 0}, {-1, 0}}) {
        Game::paintParticles(Image::createBlankImage(20, 20)->getGraphics(), 0, palette);
        EXPECT_EQ(sprite->getPalette(), shown) << palette;
    }
}

// A zero divisor in the data adds 0 and raises nothing, said once per run (a debug line); negative
// values keep their meaning.
TEST_F(ParticlesTest, ZeroDivisorsInTheDataAddNothing) {
    place(0, 10, 10, {0, 5, 2, 8}, 40);
    kind(0)->elements()[1] = 0;
    type(0)->elements()[3] = 0;
    kind(0)->elements()[6] = 1;
    host::LogCapture log;
    Game::emitParticles(0);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "particles: a spread divisor (emitter value 6) of 0 in the level data adds 0",
                               "particles: a angle range (kind value 1) of 0 in the level data adds 0",
                               "particles: a life range (type value 3) of 0 in the level data adds 0"}));
    Lcg lcg{kSeed};
    const int32_t r = lcg.next() % 8;
    EXPECT_EQ(particle(0)[0], (10 + r) << 14);
    EXPECT_EQ(particle(0)[1], (10 + 2) << 14) << "no fall without its divisor";
    EXPECT_EQ(particle(0)[2], 500 * sine(40) * 64 / 1000) << "the base angle alone";
    EXPECT_EQ(particle(0)[6], 400);
    EXPECT_EQ(ApplicationImpl::getApplication()->getPendingException(), nullptr);
    Game::emitParticles(0);
    EXPECT_EQ(log.lines().size(), 3u) << "said once per run";
}

TEST_F(ParticlesTest, StoppingAnEmitterKillsItsParticlesAndEndsItsTime) {
    emitter(1)[3] = 900;
    particle(kSlots)[6] = 40;
    particle(kSlots + 1)[6] = 0;
    particle(kSlots + 2)[6] = -5;
    particle(0)[6] = 40;
    Game::stopEmitter(1);
    EXPECT_EQ(emitter(1)[3], 0);
    EXPECT_EQ(particle(kSlots)[6], -1);
    EXPECT_EQ(particle(kSlots + 1)[6], -1);
    EXPECT_EQ(particle(kSlots + 2)[6], -5) << "already free";
    EXPECT_EQ(particle(0)[6], 40) << "another emitter's";
    // Outside the table nothing happens.
    for (int32_t e : {-1, 2}) {
        Game::stopEmitter(e);
        Game::clearEmitterParticles(e);
        Game::emitParticles(e);
        Game::countLiveParticles(e);
        Game::paintParticles(Image::createBlankImage(5, 5)->getGraphics(), e, 0);
    }
    EXPECT_EQ(particle(0)[6], 40);
}

TEST_F(ParticlesTest, TheGettersReadTheEmittersParticleType) {
    place(1, 0, 0, {0, 0, 0, 0}, 0, 1);
    EXPECT_EQ(Game::getEmitterTypeField2(0), 400);
    EXPECT_EQ(Game::getEmitterTypeField2(1), 5);
    EXPECT_EQ(Game::getEmitterSprite(0), Game::stateStatics.s_sprites->elements()[24]);
    EXPECT_EQ(Game::getEmitterSprite(1), Game::stateStatics.s_sprites->elements()[25]);
    EXPECT_EQ(Game::getEmitterSprite(5), nullptr);
    EXPECT_EQ(Game::getEmitterTypeField2(-1), 0);
}

}  // namespace
}  // namespace mrc::test
