// The particle pass of a frame: every emitter's particles stepped (Game::updateEmitterTable: the
// live count, the budget, the motion with gravity and drag) and painted (Game::paintParticles:
// the shared instance placed and its frame picked by the life, one sprite frame each) on the
// 800 x 480 screen.
//
// - particles_N/ours: six emitters of 150 particles (N = 900, under the 1000-particle budget), a
//   16-ms frame, 8 x 8 keyed modules from a sprite cached as images.
// - particles_N/sdl_fast: the same particles as a plain array of structs stepped with the same
//   integer arithmetic, and the same module images blitted by SDL on its fast path (RGB565 with a
//   colour key and RLE) at the same places: the least a particle pass can do.
// Both start from the same particles and are launched again, untimed, every 1000 frames, before
// any life runs out. The closing table gives the ratio sdl_fast / ours (above 1: ours is faster).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/ratio_report.h"
#include "framework/config/qxlib_config.h"
#include "framework/core/framework_statics.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/flow/game_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/particle_statics.h"
#include "game/flow/state_statics.h"
#include "game/world/level_data_statics.h"
#include "platform/graphics/pixels.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "runtime/core/application.h"
#include "runtime/core/object_manager.h"
#include "runtime/core/static_class.h"
#include "tools/formats/sprite_file.h"

namespace {

using Image = javax_microedition_lcdui_Image;
using Graphics = javax_microedition_lcdui_Graphics;

constexpr int kScreenW = 800, kScreenH = 480;
constexpr int32_t kEmitters = 6, kSlots = Game::kParticleSlots, kParticles = kEmitters * kSlots;
constexpr int32_t kFrames = 4, kModuleSize = 8;
constexpr int32_t kFrameMs = 16, kRelaunchEvery = 1000;
constexpr int32_t kGravity = 300, kDrag = 40;

Image* g_screen = nullptr;
Graphics* g_graphics = nullptr;

using mrc::om;

// One animation of four frames, each a different 8 x 8 disc.
formats::SpriteData particleSprite() {
    formats::SpriteData d;
    for (int m = 0; m < kFrames; ++m) {
        formats::SpriteModule module;
        module.width = module.height = kModuleSize;
        for (int y = 0; y < kModuleSize; ++y)
            for (int x = 0; x < kModuleSize; ++x) {
                const double dx = x - 3.5, dy = y - 3.5;
                module.indices.push_back(std::sqrt(dx * dx + dy * dy) < 4.0 - m * 0.5 ? uint8_t(1 + m) : uint8_t(0));
            }
        d.modules.push_back(module);
        d.frames.push_back({{{m, 0, 0, 0}}, {}, std::nullopt});
    }
    d.animations = {{{0, 1, 0, 0, 0}, {1, 1, 0, 0, 0}, {2, 1, 0, 0, 0}, {3, 1, 0, 0, 0}}};
    d.palettes = {{0x00000000, 0xFFFFE080, 0xFFFFA040, 0xFFE06020, 0xFF802010}};
    d.pixelFormat = 0x56F2;
    return d;
}

ShortArray* shorts(std::initializer_list<int16_t> values) {
    ShortArray* a = om()->newShortArray(static_cast<int32_t>(values.size()));
    std::copy(values.begin(), values.end(), a->elements());
    return a;
}

void shutDown() {
    g_screen = nullptr;
    g_graphics = nullptr;
    mrc::ApplicationImpl::getInstance()->shutdownRuntime();
}

// The runtime and the scene, once for both cases; shut down at exit.
void setUp() {
    static bool started = false;
    if (started) return;
    started = true;
    mrc::registerFrameworkStatics();
    mrc::registerGameStatics();
    mrc::ApplicationImpl::getInstance()->initRuntime(false, 16u << 20, 32u << 20);
    mrc::StaticClass* statics = mrc::ApplicationImpl::getApplication()->staticClass;
    statics->addRoot(&g_screen);
    statics->addRoot(&g_graphics);
    QXLibConfig::clinit();
    ASprite::clinit();
    g_screen = Image::createBlankImage(kScreenW, kScreenH);
    g_graphics = g_screen->getGraphics();

    Game::stateStatics.s_sprites = om()->newObjectArray(mrc::kClass_ASprite, 31);
    ASprite* sprite = mrc::newObject<ASprite>();
    Game::stateStatics.s_sprites->elements()[24] = sprite;  // rooted before the next allocation
    std::vector<uint8_t> file = formats::spriteFile(particleSprite());
    ByteArray* bytes = om()->newByteArray(static_cast<int32_t>(file.size()));
    std::copy(file.begin(), file.end(), reinterpret_cast<uint8_t*>(bytes->elements()));
    sprite->load(bytes, 0);
    sprite->buildModuleCache(0, 0, -1, -1, -1, ASprite::kCacheImages);

    GameObjectStatics& g = Game::objects;
    g.s_slotRecords = om()->newObjectArray(mrc::kClass_IntArray, kEmitters);
    for (int32_t e = 0; e < kEmitters; ++e) g.s_slotRecords->elements()[e] = om()->newIntArray(14);
    // Kind 0: gravity, drag, 150 slots, an interval no run reaches; type 0: graphic 0,
    // animation 0.
    Game::particles.s_emitterKinds = om()->newObjectArray(mrc::kClass_ShortArray, 1);
    Game::particles.s_emitterKinds->elements()[0] = shorts({0, 360, kGravity, kDrag, 100, 0, 4, 32000, 150});
    Game::levelData.s_particleTypes = om()->newObjectArray(mrc::kClass_ShortArray, 1);
    Game::levelData.s_particleTypes->elements()[0] = shorts({0, 0, 30000, 1, 100, 0});
    Game::createParticleInstances();
    Game::stateStatics.s_frameTime = kFrameMs;
    std::atexit(shutDown);
}

// ---- the particles of both sides ------------------------------------------------------------------

struct Particle {
    int32_t x, y, vx, vy, ax, ay, life, frameMs;
};

// The same launch for both: spread over the screen's middle, slow and long-lived.
std::vector<Particle> launchAll() {
    std::mt19937 rng(11);
    std::vector<Particle> out(kParticles);
    for (Particle& p : out) {
        p.x = int32_t(100 + rng() % 600) << 14;
        p.y = int32_t(60 + rng() % 300) << 14;
        p.vx = int32_t(rng() % 200) - 100;
        p.vy = int32_t(rng() % 200) - 150;
        p.ax = p.vx / 100;
        p.ay = p.vy / 100;
        p.life = 20000 + int32_t(rng() % 8000);
        p.frameMs = p.life / (kFrames - 1);
    }
    return out;
}

void relaunchOurs(const std::vector<Particle>& launched) {
    for (int32_t e = 0; e < kEmitters; ++e) {
        auto* r = static_cast<IntArray*>(Game::objects.s_slotRecords->elements()[e]);
        std::fill(r->elements(), r->elements() + 14, 0);
        r->elements()[3] = 1 << 30;  // active through the run
        r->elements()[4] = 1;
    }
    for (int32_t i = 0; i < kParticles; ++i) {
        const Particle& p = launched[std::size_t(i)];
        int32_t* v = static_cast<IntArray*>(Game::particles.s_particles->elements()[i])->elements();
        const int32_t values[10] = {p.x, p.y, p.vx, p.vy, p.ax, p.ay, p.life, 0, 0, p.frameMs};
        std::copy(values, values + 10, v);
    }
}

void BM_Ours(benchmark::State& state) {
    setUp();
    const std::vector<Particle> launched = launchAll();
    relaunchOurs(launched);
    int64_t frame = 0;
    for (auto _ : state) {
        if (++frame % kRelaunchEvery == 0) {
            state.PauseTiming();
            relaunchOurs(launched);
            state.ResumeTiming();
        }
        Game::updateEmitterTable();
        for (int32_t e = 0; e < kEmitters; ++e) Game::paintParticles(g_graphics, e, 0);
        benchmark::ClobberMemory();
    }
    state.counters["painted"] = double(Game::particles.s_liveParticleCount);
}

// The module images of the sprite's cache as colour-keyed RGB565 surfaces with RLE.
void BM_Sdl(benchmark::State& state) {
    setUp();
    if (SDL_Init(0) != 0) {
        bench::skipOnThisHost(state, std::string("SDL_Init: ") + SDL_GetError());
        return;
    }
    auto* sprite = static_cast<ASprite*>(Game::stateStatics.s_sprites->elements()[24]);
    auto* images = static_cast<ObjectArray*>(sprite->moduleImageCache->elements()[0]);
    std::vector<SDL_Surface*> modules;
    for (int m = 0; m < kFrames; ++m) {
        auto* image = static_cast<Image*>(images->elements()[m]);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(image->pixels16(), image->width, image->height, 16,
                                                            image->stride, SDL_PIXELFORMAT_RGB565);
        SDL_SetColorKey(s, SDL_TRUE, mrc::gfx::kColorKey);
        SDL_SetSurfaceRLE(s, 1);
        modules.push_back(s);
    }
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormatFrom(g_screen->pixels16(), kScreenW, kScreenH, 16,
                                                             g_screen->stride, SDL_PIXELFORMAT_RGB565);
    const std::vector<Particle> launched = launchAll();
    std::vector<Particle> particles = launched;
    const int32_t gravityStep = kGravity * kFrameMs / 1000, dragStep = kDrag * kFrameMs / 1000;
    int64_t frame = 0;
    for (auto _ : state) {
        if (++frame % kRelaunchEvery == 0) {
            state.PauseTiming();
            particles = launched;
            state.ResumeTiming();
        }
        for (Particle& p : particles) {
            if (p.life < 0) continue;
            p.life -= kFrameMs;
            p.x += p.vx * kFrameMs;
            p.y += p.vy * kFrameMs;
            p.vy += gravityStep;
            if (p.vx > 0) p.vx = std::max(p.vx - dragStep, 0);
            else if (p.vx < 0) p.vx = std::min(p.vx + dragStep, 0);
            p.vy += p.ay;
            p.vx += p.ax;
        }
        for (const Particle& p : particles) {
            if (p.life <= 0) continue;
            SDL_Rect r{p.x >> 14, p.y >> 14, 0, 0};
            SDL_BlitSurface(modules[std::size_t(std::clamp(p.life / p.frameMs, 0, kFrames - 1))], nullptr, screen, &r);
        }
        benchmark::ClobberMemory();
    }
    for (SDL_Surface* s : modules) SDL_FreeSurface(s);
    SDL_FreeSurface(screen);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string name = "particles_" + std::to_string(kParticles);
    benchmark::RegisterBenchmark((name + "/ours").c_str(), BM_Ours)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((name + "/sdl_fast").c_str(), BM_Sdl)->Unit(benchmark::kMicrosecond);
    return bench::runWithRatios(argc, argv);
}
