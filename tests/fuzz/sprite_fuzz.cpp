// Sprites: the input is a sprite file. Once loaded, its modules are cached for its palettes and
// decoded, each frame and animation frame is painted in every flip and measured, a module
// mapping is applied, and the pixel data is released.
#include <algorithm>

#include "framework/sprite/sprite.h"
#include "platform/lcdui/graphics.h"
#include "runtime/core/application.h"
#include "runtime/core/object_manager.h"
#include "tests/fuzz/fuzz.h"

namespace {

// These caps bound the work per input: each loop below stops at the smaller of the sprite's own
// count and its cap, so a header claiming thousands of modules costs at most 32 iterations.
constexpr int32_t kMaxPalettes = 3, kMaxModules = 32, kMaxFrames = 24, kMaxAnims = 8, kMaxAnimFrames = 8;

// A null table counts as empty, so a sprite without frame or animation tables skips those loops
// instead of dereferencing null.
int32_t lengthOf(JArray* a) { return isNull(a) ? 0 : a->length; }

}  // namespace

VELTRANO_FUZZ_TARGET(sprite) {
    fuzz::startGame();
    ASprite* sprite = mrc::newObject<ASprite>();
    if (sprite == nullptr) return;
    const bool loaded = sprite->load(fuzz::byteArray(data, size), 0);
    // Settling happens before the early return, so a load that fails is settled too.
    fuzz::settle();
    if (!loaded) return;
    javax_microedition_lcdui_Graphics* g = fuzz::canvas(96, 96);
    ASprite::setGraphics(g);
    // One four-element array is reused as the output of every module and animation-frame bounds
    // query.
    IntArray* bounds = mrc::ApplicationImpl::getApplication()->objectManager->newIntArray(4);

    for (int32_t p = 0; p < std::min(sprite->paletteCount, kMaxPalettes); ++p) {
        sprite->buildModuleCache(p, 0, -1, -1, -1, ASprite::kCacheImages | ASprite::kCachePixels);
        fuzz::settle();
    }
    for (int32_t m = 0; m < std::min(sprite->moduleCount, kMaxModules); ++m) {
        sprite->decodeModuleImage(m, 0);
        sprite->drawModule(m, 40, 40, 0);
        sprite->getModuleBounds(bounds, m, 0, 0, 0);
        fuzz::settle();
    }
    for (int32_t f = 0; f < std::min(lengthOf(sprite->frameModuleCount), kMaxFrames); ++f) {
        // Each frame is painted once for every flag value 0 to 3 at the same spot.
        for (int32_t flags : {0, 1, 2, 3}) sprite->paintFrame(f, 48, 48, flags);
        sprite->getFrameRectRecord(f, 0);
        fuzz::settle();
    }
    for (int32_t a = 0; a < std::min(lengthOf(sprite->animFrameCount), kMaxAnims); ++a) {
        const int32_t frames = std::min(sprite->getAnimLength(a), kMaxAnimFrames);
        for (int32_t k = 0; k < frames; ++k) {
            sprite->paintAFrame(a, k, 48, 48, 0);
            sprite->getAFrameBounds(bounds, a, k, 0, 0, 0);
            ASprite::getAFrameRectTemp(sprite, a, k, 0, true);
            fuzz::settle();
        }
        // Each animation is also queried at a frame index past the eight-frame cap.
        sprite->getAnimFrame(a, 50);
        fuzz::settle();
    }
    const uint8_t mapping[] = {0, 0, 1, 0, 1, 0, 0, 0};
    // Mapping 1 is filled from the fixed bytes, then selected, and frame 0 is repainted under it
    // only if any frame exists.
    sprite->applyModuleMapping(1, fuzz::byteArray(mapping, sizeof mapping));
    sprite->setModuleMapping(1);
    if (lengthOf(sprite->frameModuleCount) > 0) sprite->paintFrame(0, 10, 10, 0);
    // Pixel data is released only after all painting and measuring, and the run then settles once
    // more.
    sprite->releasePixelData();
    fuzz::settle();
}

std::vector<fuzz::Bytes> seeds_sprite() { return fuzz::spriteFiles(); }
