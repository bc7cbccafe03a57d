// The game in play: level 0 of the sample data, run headless at a fixed 33-ms step as the game
// thread runs it. The program starts as the executable does (KetraKRVD, the shell's headless
// window and display), reaches level 0 with the keys a player presses (title, New game, the
// confirm at the loading's tap point), lets the title card end, then times 3000 frames one by one:
// the frame (clock, input, update and paint through QXLib::paint), the collection that
// Application::paintCurrent runs after it, and the present.
//
// - level0: the courtyard as the sample data places it.
// - crowded: the same with 200 more crates in view (copies of the level's first type-1 object on
//   a grid across the view, filed into the list the gameplay passes update and paint) and the
//   particles at their cap: every entry of the level's emitter table placed in view, its records
//   full of long-lived particles, more than the 1000-particle budget, so that each frame steps
//   and paints the budget's share of every emitter (as the level's own emitters would, through the
//   emitter objects' painter).
//
// The frames are timed with the thread's CPU clock, the collections with the wall clock (a pause
// is what the player sees). Each case prints the median and 99th percentile of the whole frame and
// the longest collection as shares of the 33-ms frame budget, beside the goals: median at most
// 3 %, 99th percentile at most 10 %, no collection above 1 ms.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "bench/headless_program.h"
#include "bench/ratio_report.h"
#include "framework/core/framework_statics.h"
#include "framework/core/game_hooks.h"
#include "framework/core/game_overlay.h"
#include "framework/core/ketra_krvd.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/flow/game_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/particle_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/world/level_data_statics.h"
#include "host/audio/audio.h"
#include "host/core/clock.h"
#include "host/window/keys.h"
#include "host/window/system.h"
#include "host/window/window.h"
#include "platform/app/runtime_context.h"
#include "platform/app/shell.h"
#include "platform/display/display.h"
#include "platform/io/files.h"
#include "platform/lcdui/displayable.h"
#include "platform/lcdui/graphics.h"
#include "runtime/core/application.h"
#include "runtime/core/class_ids.h"
#include "runtime/core/object_manager.h"
#include "runtime/io/io_classes.h"
#include "runtime/util/util_classes.h"
#include "tools/sample_data/sample_data.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
using Displayable = javax_microedition_lcdui_Displayable;

constexpr uint32_t kStepMs = 33;
constexpr int kTimedFrames = 3000;
constexpr double kBudgetNs = 33e6;
constexpr int32_t kCrowd = 200;

mrc::ApplicationImpl* impl() { return mrc::ApplicationImpl::getInstance(); }
using mrc::app;
using mrc::om;

int64_t nowNs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// ---- the program, as the executable starts it ---------------------------------------------------

std::filesystem::path g_dataDir;
host::ManualClock* g_clock = nullptr;

bool startProgram() {
    g_dataDir = std::filesystem::temp_directory_path() / ("bench_gameplay." + std::to_string(getpid()));
    std::filesystem::create_directories(g_dataDir / "save");
    if (!sample_data::buildArchive().save(g_dataDir / "data.bar")) return false;
    static host::ManualClock clock(0);
    g_clock = &clock;
    return bench::startHeadlessProgram(g_dataDir);
}

void stopProgram() {
    bench::stopHeadlessProgram();
    if (!g_dataDir.empty()) std::filesystem::remove_all(g_dataDir);
}

// ---- one frame, timed in its parts ----------------------------------------------------------------

struct FrameTimes {
    int64_t cpuNs = 0;       // the whole frame: update, paint, collection, present
    int64_t collectionNs = 0;  // wall time of the collection, 0 when none ran
};

// As ApplicationImpl::flushScreen and Application::paintCurrent run a frame, with the collection
// timed on its own.
FrameTimes frame() {
    FrameTimes t;
    mrc::Application* a = app();
    auto* g = static_cast<Graphics*>(a->screenGraphics);
    auto* d = static_cast<Displayable*>(a->current);
    const int64_t start = nowNs(CLOCK_THREAD_CPUTIME_ID);
    g->translate(-g->getTranslateX(), -g->getTranslateY());
    g->setClip(0, 0, 800, 480);
    g->setColor(0xFFFFFF);
    d->paint(g);
    const uint64_t collections = om()->collections();
    const int64_t gcStart = nowNs(CLOCK_MONOTONIC);
    om()->gc(a->gcRequested.load() ? uint32_t(mrc::kGcRequested) : 0u);
    const int64_t gcEnd = nowNs(CLOCK_MONOTONIC);
    a->gcRequested.store(0);
    if (om()->collections() != collections) t.collectionNs = gcEnd - gcStart;
    g->setClip(0, 0, 800, 480);
    impl()->display->present();
    t.cpuNs = nowNs(CLOCK_THREAD_CPUTIME_ID) - start;
    g_clock->advance(kStepMs);
    return t;
}

void tapKey(uint32_t key) {
    host::Window& w = *mrc::shellState().window;
    w.injectKey(key, true);
    mrc::mrc_pumpMessages();
    w.injectKey(key, false);
    mrc::mrc_pumpMessages();
}

int32_t gameState() { return GameOverlay::overlayStatics.s_gameState; }
int32_t gameSubState() { return GameOverlay::overlayStatics.s_gameSubState; }

int g_frames = 0;  // frames run before the timed ones

// Frames until `ready` holds, at most `limit` of them; false, naming `what`, when it never did.
template <typename Ready>
bool runUntil(const char* what, Ready ready, int limit = 1500) {
    for (int n = 0; n < limit; ++n, ++g_frames) {
        if (ready()) return true;
        frame();
    }
    std::fprintf(stderr, "bench_gameplay: no %s after %d frames (state %d.%d)\n", what, g_frames, int(gameState()),
                 int(gameSubState()));
    return false;
}

// As a player reaches level 0: a key at the title, New game (the main menu's first item) once the
// menu takes keys, the confirm at the loading's tap point; then frames until the title card has
// handed over to play, skipping the level's intro (F2) while it runs (its dialogue waits for the
// player; play shows for one frame before it starts). Each key waits for the state that takes it,
// so that no change of the start-up's length moves them.
bool enterLevel0() {
    if (!runUntil("title", [] { return gameState() == Game::kStateTitle && gameSubState() == 1; })) return false;
    tapKey(host::vk::Return);
    if (!runUntil("main menu", [] {
            return gameState() == Game::kStateMenu && Game::layouts.s_menu == 0 && Game::layouts.s_menuPhase == 1;
        }))
        return false;
    tapKey(host::vk::Return);
    if (!runUntil("tap point in the level's loading", [] {
            return gameState() == Game::kStateLoading && Game::stateStatics.loadWaitTap != 0 &&
                   Game::stateStatics.loadActive == 0;
        }))
        return false;
    tapKey(host::vk::Return);
    int intro = 0;
    return runUntil("play after the level's intro", [&intro] {
        if (gameState() != Game::kStateGameplay) return false;
        if (gameSubState() == 1 && intro++ % 30 == 0) tapKey(host::vk::F2);
        return gameSubState() == 0 && intro > 0;
    });
}

// 200 copies of the level's first crate on a 20 x 10 grid across the view. Each is filed as soon
// as it is made, so that the allocations of the next one find it reachable.
bool crowdView() {
    ObjectArray* list = Game::objects.s_type1Objects;
    const int32_t n = isNull(list) ? 0 : list->length;
    CObject* model = n > 0 ? static_cast<CObject*>(list->elements()[0]) : nullptr;
    if (isNull(model) || isNull(model->m_params)) return false;
    ObjectArray* grown = om()->newObjectArray(mrc::kClass_CObject, n + kCrowd);
    if (isNull(grown)) return false;
    for (int32_t i = 0; i < n; ++i) grown->elements()[i] = Game::objects.s_type1Objects->elements()[i];
    Game::objects.s_type1Objects = grown;
    const int32_t left = GameMath::mathStatics.s_cameraX >> 14, top = GameMath::mathStatics.s_cameraY >> 14;
    for (int32_t k = 0; k < kCrowd; ++k) {
        model = static_cast<CObject*>(Game::objects.s_type1Objects->elements()[0]);
        const int32_t length = model->m_params->length;
        IntArray* params = om()->newIntArray(length);
        if (isNull(params)) return false;
        model = static_cast<CObject*>(Game::objects.s_type1Objects->elements()[0]);
        for (int32_t i = 0; i < length; ++i) params->elements()[i] = model->m_params->elements()[i];
        CObject* o =
            CObject::create(1000 + k, ObjectType::kProp, left + 20 + (k % 20) * 38, top + 40 + (k / 20) * 42, params);
        if (isNull(o)) return false;
        Game::objects.s_type1Objects->elements()[n + k] = o;
        Game::applySpriteToObject(o);
    }
    return true;
}

// The emitter kind and particle type of the crowd's emitters: the kind spreads its particles over
// a full turn without gravity or drag (stepped all the same), so that they stay in view through
// the run, 150 slots, an emission interval no run reaches; the type is the level's first particle
// graphic and animation, with a life longer than the run.
constexpr int16_t kCrowdKind[] = {0, 360, 0, 0, 100, 0, 4, 32000, Game::kParticleSlots};
constexpr int16_t kCrowdType[] = {0, 0, 30000, 1, 100, 0};
constexpr int32_t kParticleBudget = 1000;

ShortArray* shorts(const int16_t* values, int32_t n) {
    ShortArray* a = om()->newShortArray(n);
    if (!isNull(a)) std::copy(values, values + n, a->elements());
    return a;
}

// Every entry of the emitter table in use, spread across the view, each of its 150 records a live
// particle: together above the budget, so that every frame runs at the cap.
bool fillParticles() {
    ObjectArray* table = Game::objects.s_slotRecords;
    const int32_t emitters = isNull(table) ? 0 : table->length;
    if (emitters * Game::kParticleSlots <= kParticleBudget) return false;
    ObjectArray* kinds = om()->newObjectArray(mrc::kClass_ShortArray, 1);
    Game::particles.s_emitterKinds = kinds;
    if (isNull(kinds)) return false;
    kinds->elements()[0] = shorts(kCrowdKind, int32_t(std::size(kCrowdKind)));
    ObjectArray* types = om()->newObjectArray(mrc::kClass_ShortArray, 1);
    Game::levelData.s_particleTypes = types;
    if (isNull(types)) return false;
    types->elements()[0] = shorts(kCrowdType, int32_t(std::size(kCrowdType)));
    // The pool first: making it takes every entry out of use.
    Game::createParticleInstances();
    const int32_t left = GameMath::mathStatics.s_cameraX, top = GameMath::mathStatics.s_cameraY;
    for (int32_t e = 0; e < emitters; ++e) {
        const int32_t x = left + ((100 + (e % 6) * 120) << 14), y = top + ((80 + (e / 6) * 60) << 14);
        if (Game::placeNewObject(x, y, 0, nullptr, -1, 0, 0, 0, 0, 0, 0) < 0) return false;
    }
    ObjectArray* records = Game::particles.s_particles;
    if (isNull(records) || records->length < emitters * Game::kParticleSlots) return false;
    for (int32_t i = 0; i < records->length; ++i) {
        auto* r = static_cast<IntArray*>(records->elements()[i]);
        if (isNull(r) || r->length < 10) return false;
        const int32_t e = i / Game::kParticleSlots, k = i % Game::kParticleSlots;
        auto* emitter = static_cast<IntArray*>(table->elements()[e]);
        const int32_t values[10] = {emitter->elements()[0] + ((k % 15 - 7) << 16), emitter->elements()[1] + ((k / 15 - 5) << 16),
                                    (k % 7) - 3, -(k % 5), 0, 0, 1 << 30, kCrowdType[1], 0, 1 << 28};
        std::copy(values, values + 10, r->elements());
    }
    return true;
}

// ---- the benchmark --------------------------------------------------------------------------------

struct Summary {
    double medianNs = 0, p99Ns = 0, medianCollectionNs = 0, longestCollectionNs = 0;
    bool ran = false;
    std::size_t collections = 0;
};
Summary g_summary[2];
int32_t g_painted = 0;  // particles of the last timed frame: each in-use emitter's share of the cap

// The particles a frame steps and paints: each emitter in use up to its share of the budget.
int32_t particlesAtWork() {
    ObjectArray* table = Game::objects.s_slotRecords;
    int32_t inUse = 0;
    for (int32_t e = 0; !isNull(table) && e < table->length; ++e) {
        auto* r = static_cast<IntArray*>(table->elements()[e]);
        if (!isNull(r) && r->length > 4 && r->elements()[4] != 0) ++inUse;
    }
    return inUse * Game::particles.s_particleSlotLimit;
}

void BM_Gameplay(benchmark::State& state, int variant) {
    // The crowded run goes second: its crates stay in the level from then on.
    if (variant == 1 && !crowdView()) {
        state.SkipWithError("the level has no crate to copy");
        return;
    }
    if (variant == 1 && !fillParticles()) {
        state.SkipWithError("the level's emitter table cannot hold particles above the budget");
        return;
    }
    std::vector<int64_t> cpu, collections;
    cpu.reserve(kTimedFrames);
    collections.reserve(kTimedFrames);
    for (auto _ : state) {
        FrameTimes t = frame();
        cpu.push_back(t.cpuNs);
        if (t.collectionNs > 0) collections.push_back(t.collectionNs);
        g_painted = particlesAtWork();
    }
    std::sort(cpu.begin(), cpu.end());
    std::sort(collections.begin(), collections.end());
    Summary& s = g_summary[variant];
    s.ran = true;
    s.medianNs = double(cpu[cpu.size() / 2]);
    s.p99Ns = double(cpu[std::min(cpu.size() - 1, cpu.size() * 99 / 100)]);
    s.collections = collections.size();
    if (!collections.empty()) {
        s.medianCollectionNs = double(collections[collections.size() / 2]);
        s.longestCollectionNs = double(collections.back());
    }
    state.counters["collections"] = double(s.collections);
    state.counters["median_us"] = s.medianNs / 1e3;
    state.counters["p99_us"] = s.p99Ns / 1e3;
    state.counters["longest_gc_us"] = s.longestCollectionNs / 1e3;
    state.counters["particles_painted"] = double(g_painted);
}

void report(const char* name, const Summary& s) {
    if (!s.ran) return;
    auto line = [](const char* what, double ns, double goal, double of) {
        double share = ns / of * 100.0;
        std::printf("  %-24s %9.1f us  %6.2f %% of %s  (goal <= %g %%: %s)\n", what, ns / 1e3, share,
                    of == kBudgetNs ? "the 33-ms frame" : "1 ms", goal, share <= goal ? "met" : "NOT met");
    };
    std::printf("%s\n", name);
    line("median frame", s.medianNs, 3, kBudgetNs);
    line("99th percentile frame", s.p99Ns, 10, kBudgetNs);
    std::printf("  %zu collections, median %.1f us\n", s.collections, s.medianCollectionNs / 1e3);
    line("longest collection", s.longestCollectionNs, 100, 1e6);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!startProgram() || !enterLevel0()) {
        std::fprintf(stderr, "bench_gameplay: the game did not reach level 0\n");
        stopProgram();
        return 1;
    }
    benchmark::RegisterBenchmark("gameplay/level0", BM_Gameplay, 0)->Iterations(kTimedFrames)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("gameplay/crowded", BM_Gameplay, 1)->Iterations(kTimedFrames)->Unit(benchmark::kMicrosecond);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nShares of the frame budget (CPU time of the whole frame; collections in wall time):\n");
    report("level 0", g_summary[0]);
    report("level 0, 200 more crates in view and the particles at their cap", g_summary[1]);
    stopProgram();
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
