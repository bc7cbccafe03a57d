// The game's per-frame paint effects on the 800 × 480 screen. Screen filter: the forward smear
// (read back in bands, smeared, drawn) next to its copy-back mode, which does the same reading and
// drawing without the smear, and SDL_ConvertPixels of the same frame there and back (RGB565 to
// ARGB8888 and back), the work the band reads and draws cannot avoid. Glow: the filter of a title
// region (230 × 44) next to a memcpy of its three areas. Map: the scrolling repaint of the
// background buffer, 3 pixels a frame, next to the whole repaint it saves.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench/ratio_report.h"
#include "framework/config/qxlib_config.h"
#include "framework/core/framework_statics.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/flow/paint_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject_statics.h"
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

Image* g_screen = nullptr;
ObjectArray* g_map = nullptr;
ObjectArray* g_tiles = nullptr;

using mrc::om;

// Holds the runtime and scene shared by every case. The statics are registered before initRuntime,
// and each global is added as a root before anything is stored in it, so the objects those globals
// hold are reachable from the runtime's roots. The destructor clears the globals before
// shutdownRuntime.
struct Runtime {
    Runtime() {
        mrc::registerFrameworkStatics();
        mrc::registerGameStatics();
        mrc::ApplicationImpl::getInstance()->initRuntime(false, 16u << 20, 32u << 20);
        mrc::StaticClass* statics = mrc::ApplicationImpl::getApplication()->staticClass;
        statics->addRoot(&g_screen);
        statics->addRoot(&g_map);
        statics->addRoot(&g_tiles);
        QXLibConfig::clinit();
        ASprite::clinit();
        Game::initPaintEffects();
        ASprite::allocPixelBuffer();
        // g_screen is the target every case draws into. The busy picture is drawn into the overlay
        // image instead, one horizontal line per row. For example, row 10 gets red 70, green 30
        // and blue 245.
        g_screen = Image::createBlankImage(kScreenW, kScreenH);
        // A busy picture behind the effects.
        Graphics* g = Game::stateStatics.overlayImage->getGraphics();
        for (int y = 0; y < kScreenH; ++y) {
            g->setColor((y * 7 % 256) << 16 | (y * 3 % 256) << 8 | (255 - y % 256));
            g->drawLine(0, y, kScreenW - 1, y);
        }
        // The buffer image and the overlay image become the same object, so effects that read the
        // buffer see the striped picture.
        Game::stateStatics.s_bufferImage = Game::stateStatics.overlayImage;
    }
    ~Runtime() {
        g_screen = nullptr;
        g_map = nullptr;
        g_tiles = nullptr;
        mrc::ApplicationImpl::getInstance()->shutdownRuntime();
    }
};

// This is a function-local static, so whichever case runs first builds the runtime, and it is
// destroyed at program exit.
Runtime& runtime() {
    static Runtime r;
    return r;
}

void screenFilter(benchmark::State& state, int mode) {
    runtime();
    Graphics* g = g_screen->getGraphics();
    Game::setFlags(0x80);
    for (auto _ : state) {
        Game::startScreenFilter(100, 100, mode);
        // This write comes after startScreenFilter on every iteration, so whatever that call
        // leaves in element 3 of the row is replaced by 1 before painting. The value 3 and the
        // cleared flag are written back only after the loop.
        Game::paintEffectRow(4)->elements()[3] = 1;
        Game::paintScreenSmear(g);
        benchmark::ClobberMemory();
    }
    Game::paintEffectRow(4)->elements()[3] = 3;
    Game::clearFlag(0x80);
    // Reported as a rate: 384000 pixels per iteration, divided by the elapsed time.
    state.counters["pixels"] = benchmark::Counter(double(state.iterations()) * kScreenW * kScreenH,
                                                  benchmark::Counter::kIsRate);
}

void BM_SdlConvertScreen(benchmark::State& state) {
    runtime();
    std::vector<uint32_t> argb(std::size_t(kScreenW) * kScreenH);
    Image* from = Game::stateStatics.overlayImage;
    for (auto _ : state) {
        // Source pitch is the image's stride. The ARGB8888 buffer is tightly packed at 800 × 4 =
        // 3200 bytes a row. The second call writes into g_screen rather than back into the
        // overlay, so the source stays unchanged across iterations.
        SDL_ConvertPixels(kScreenW, kScreenH, SDL_PIXELFORMAT_RGB565, from->pixels16(), from->stride,
                          SDL_PIXELFORMAT_ARGB8888, argb.data(), kScreenW * 4);
        SDL_ConvertPixels(kScreenW, kScreenH, SDL_PIXELFORMAT_ARGB8888, argb.data(), kScreenW * 4,
                          SDL_PIXELFORMAT_RGB565, g_screen->pixels16(), g_screen->stride);
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = benchmark::Counter(double(state.iterations()) * kScreenW * kScreenH,
                                                  benchmark::Counter::kIsRate);
}

void BM_Glow(benchmark::State& state) {
    runtime();
    int32_t* r = Game::paintStatics.s_glowRect->elements();
    r[0] = 300, r[1] = 200, r[2] = 500, r[3] = 240;  // a title: 230 x 44 with the margins
    Game::paintStatics.s_glowModeNext = 0;
    // The capture fills s_glowX, s_glowY, s_glowWidth and s_glowHeight, which drawGlow and the
    // pixel counter then read. The rect is set up once, outside the timed loop.
    Game::captureGlowFromRect();
    const PaintStatics& s = Game::paintStatics;
    Graphics* g = g_screen->getGraphics();
    for (auto _ : state) {
        Game::drawGlow(g, s.s_glowX, s.s_glowY, s.s_glowWidth, s.s_glowHeight, 58, 34, 60);
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = benchmark::Counter(double(state.iterations()) * s.s_glowWidth * s.s_glowHeight,
                                                  benchmark::Counter::kIsRate);
}

void BM_GlowAreasMemcpy(benchmark::State& state) {
    runtime();
    // 230 × 44 = 10120 pixels per area. Three areas of 4-byte values make 121440 bytes copied per
    // iteration.
    const int n = 230 * 44;
    std::vector<int32_t> a(std::size_t(n) * 3), b(std::size_t(n) * 3);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 4);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = benchmark::Counter(double(state.iterations()) * n, benchmark::Counter::kIsRate);
}

// 32 x 32 opaque tiles, eight of them, each its own stripes; a 120 x 60 map of them.
void makeMap() {
    // The map is built once. g_map is rooted, so it stays non-null for later cases, which return
    // here at once.
    if (g_map) return;
    formats::SpriteData d;
    for (int t = 0; t < 8; ++t) {
        formats::SpriteModule m;
        m.width = m.height = kCell;
        // Indices run from 1 to 12 and never hit 0, the zero palette entry, so every pixel is
        // drawn. The value steps every 5 pixels, and t shifts the stripes of each tile. For
        // example, with t = 0, pixels 0 to 4 get index 1 and pixels 5 to 9 get index 2.
        for (int i = 0; i < kCell * kCell; ++i) m.indices.push_back(uint8_t(1 + (i / 5 + t) % 12));
        d.modules.push_back(m);
        d.frames.push_back({{{t, 0, 0, 0}}, {}, std::nullopt});
        d.animations.push_back({{t, 1, 0, 0, 0}});
    }
    std::vector<uint32_t> palette{0};
    // Entry 0 is left as 0. Entries 1 to 12 all have alpha 0xFF.
    for (uint32_t k = 1; k <= 12; ++k) palette.push_back(0xFF000000u | k * 0x151A0Bu);
    d.palettes = {palette};
    std::vector<uint8_t> bytes = formats::spriteFile(d);
    ByteArray* data = om()->newByteArray(int32_t(bytes.size()));
    std::memcpy(data->elements(), bytes.data(), bytes.size());
    ASprite* sprite = mrc::newObject<ASprite>();
    sprite->load(data, 0);
    sprite->buildModuleCache(0, 0, -1, -1, -1, ASprite::kCacheImages);
    // Storing the sprite in the rooted g_tiles array keeps it alive alongside the map.
    g_tiles = om()->newObjectArray(mrc::kClass_ASprite, 1);
    g_tiles->elements()[0] = sprite;
    std::mt19937 rng(3);
    g_map = om()->newObjectArray(mrc::kClass_ObjectArray, 1);
    // There is one layer of 120 columns, each holding 60 short tile numbers between 0 and 7.
    ObjectArray* layer = om()->newObjectArray(mrc::kClass_ShortArray, 120);
    g_map->elements()[0] = layer;
    for (int c = 0; c < 120; ++c) {
        ShortArray* column = om()->newShortArray(60);
        layer->elements()[c] = column;
        for (int r = 0; r < 60; ++r) column->elements()[r] = int16_t(rng() % 8);
    }
    ByteArray* slots = om()->newByteArray(1);
    GameTiles::tileStatics.mapLayerSprite = slots;
    GameTiles::tileStatics.mapLayerCount = 1;
    // The back buffer matches the screen's size.
    GameTiles::createBackBuffer(kScreenW, kScreenH);
}

void mapRepaint(benchmark::State& state, bool whole) {
    runtime();
    makeMap();
    int x = 0, dx = 3;
    for (auto _ : state) {
        // The whole case throws the buffer away every frame, so the repaint cannot reuse the
        // columns it already drew.
        if (whole) GameTiles::invalidateBackgroundBuffer();
        x += dx;
        // On overshoot, dx flips and x steps back by twice the new dx. With 32-pixel cells, the
        // limit is 3840 − 800 = 3040, so x = 3042 turns into dx = −3 and x = 3036. The y position
        // follows x at one eighth of its speed.
        if (x < 0 || x > 120 * kCell - kScreenW) dx = -dx, x += 2 * dx;
        Game::repaintMapBuffer(g_map, g_tiles, x, 200 + x / 8);
        benchmark::ClobberMemory();
    }
}

// The captured mode is passed to startScreenFilter: 1 for the smear and 2 for copy-back.
BENCHMARK_CAPTURE(screenFilter, smear_forward, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(screenFilter, copy_back, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SdlConvertScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Glow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlowAreasMemcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(mapRepaint, scrolling, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(mapRepaint, whole, true)->Unit(benchmark::kMicrosecond);

}  // namespace

// The ratio table is printed after the benchmark run.
int main(int argc, char** argv) { return bench::runWithRatios(argc, argv); }
