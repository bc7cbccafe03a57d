// The sprite painter: animation frames, frames, frame modules and modules into the current
// Graphics, or only their bounds in measure mode; the rectangle queries on frame rectangles.
#include <algorithm>

#include "framework/core/game_base.h"
#include "framework/sprite/checked.h"
#include "framework/sprite/sprite.h"
#include "host/core/log.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "runtime/core/data_faults.h"
#include "runtime/core/runtime_access.h"

using mrc::sprite::Checked;
using mrc::sprite::slotOrNull;

using mrc::reportError;

namespace {

// Table reads inside a paint raise once per paint (see Checked::once).
Checked paintChecked() {
    // Inside a paint (paintDepth above zero) every Checked made here shares the one paintFaulted
    // flag; outside a paint it gets no flag to share.
    auto& st = ASprite::statics;
    return Checked{true, st.paintDepth > 0 ? &st.paintFaulted : nullptr};
}


// These colours are matched only together with a module kind. An outline module of this colour is
// never drawn as a rectangle: paintFModule hands it to the game's effect sprite frame.
constexpr int32_t kMarkerColour = 0xFF00FF;     // outline module: the game's attachment
constexpr int32_t kGradientColour = 0xFF01FF;   // filled module: the game's gradient bands
constexpr int32_t kParticleColour = 0x00FF00;   // outline module: a queued particle

// Bits of GameBase::statics.paintEffectFlags read here.
constexpr int32_t kEffectScale = 0x0001;
constexpr int32_t kEffectAlpha = 0x0002;
constexpr int32_t kEffectColumnBand = 0x0004;
constexpr int32_t kEffectMarkers = 0x0008;
constexpr int32_t kEffectMarkersBlended = 0x0040;
constexpr int32_t kEffectBlendAdd = 0x0010;
constexpr int32_t kEffectBlendMultiply = 0x0020;
constexpr int32_t kEffectParticles = 0x0800;
constexpr int32_t kEffectGrey = 0x1000;

// Names the module's sprite to the effects run on it: an effect a module cannot fit is the
// sprite's data, which the effects alone cannot name.
class EffectsOf {
public:
    // effectEntry is set for as long as this object lives, which is the rest of drawModule. The
    // destructor clears it, so effects run after the module cannot name this sprite.
    explicit EffectsOf(const ASprite& sprite) { ASprite::statics.effectEntry = sprite.dataEntry(); }
    ~EffectsOf() { ASprite::statics.effectEntry = ""; }
    // Not copyable, so the entry is cleared exactly once, when the single object ends.
    EffectsOf(const EffectsOf&) = delete;
    EffectsOf& operator=(const EffectsOf&) = delete;
};

}  // namespace

bool ASprite::readAFrame(int32_t anim, int32_t aframe, AFrame& out) {
    constexpr const char* kReader = "ASprite::readAFrame";
    if (!holds(animFirstFrame, anim, kReader, "animation", "none read")) return false;
    // Record index of animation frame aframe: the animation's first record plus aframe. Only
    // aframeFlags is bounds-checked here; the other tables go through c and are reported by c.ok.
    int32_t i = animFirstFrame->elements()[anim] + aframe;
    if (!holds(aframeFlags, i, kReader, "animation frame record", "none read")) return false;
    Checked c = paintChecked();
    out.flags = aframeFlags->elements()[i];
    // Flag bits 6 and 7 become bits 8 and 9 of the frame id. For example, byte 5 with flags 0x41
    // gives 5 | 0x100 = 261.
    out.frame = c.ub(aframeFrame, i) | (out.flags & 0xC0) << 2;
    out.offsetX = c.s(aframeOffsetX, i);
    out.offsetY = c.s(aframeOffsetY, i);
    return c.ok;
}

void ASprite::paintAFrame(int32_t anim, int32_t aframe, int32_t x, int32_t y, int32_t flags) {
    PaintScope paint;
    AFrame a;
    if (!readAFrame(anim, aframe, a)) return;
    // A mirrored axis subtracts the frame's offset instead of adding it.
    x = (flags & kFlipX) ? x - a.offsetX : x + a.offsetX;
    y = (flags & kFlipY) ? y - a.offsetY : y + a.offsetY;
    // XOR joins the record's own transform bits with the caller's, so two flips on one axis
    // cancel.
    paintFrame(a.frame, x, y, (a.flags & 0x0F) ^ flags);
}

void ASprite::paintAFrameWithGraphics(Graphics* g, int32_t anim, int32_t aframe, int32_t x, int32_t y,
                                      int32_t flags) {
    // currentGraphics stays set after the paint, and later paints that do not set it reuse it.
    statics.currentGraphics = g;
    paintAFrame(anim, aframe, x, y, flags);
}

void ASprite::paintFrame(int32_t frame, int32_t x, int32_t y, int32_t flags) {
    PaintScope paint;
    if (!holds(frameModuleCount, frame, "ASprite::paintFrame", "frame", "not painted")) return;
    int32_t count = uint8_t(frameModuleCount->elements()[frame]);
    if (count == 0) return;
    // A frame inside itself would repeat its fan-out at every level up to the depth limit.
    int32_t* path = statics.nestingPath;
    // Linear search of the frames now being painted. For example, frame 3 holding frame 5, which
    // holds frame 3, finds 3 in the path [3, 5] and stops.
    if (std::find(path, path + statics.nesting, frame) != path + statics.nesting) {
        // The sprite's frame tables are damaged: said once a run, naming its entry.
        if (!statics.paintNestingTraced)
            mrc::reportDataFault("ASprite::paintFrame", loadedFrom, "frame %d contains itself; skipped", frame);
        // Nothing here clears the flag, so each of the two faults is reported at most once.
        statics.paintNestingTraced = true;
        return;
    }
    if (statics.nesting >= kMaxNesting) {
        if (!statics.paintNestingTraced)
            mrc::reportDataFault("ASprite::paintFrame", loadedFrom, "frame %d nested deeper than %d frames", frame,
                                 kMaxNesting);
        statics.paintNestingTraced = true;
        return;
    }
    // The frame is pushed before its modules and popped after all of them, so sibling modules see
    // the same path and only true ancestors count as a cycle.
    path[statics.nesting++] = frame;
    for (int32_t i = 0; i < count; ++i) paintFModule(frame, i, x, y, flags);
    --statics.nesting;
}

void ASprite::paintFModule(int32_t frame, int32_t i, int32_t x, int32_t y, int32_t flags) {
    PaintScope paint;
    // Each frame module, nested or not, counts toward the paint's step limit.
    if (++statics.paintSteps > kMaxPaintSteps) {
        if (statics.paintSteps == kMaxPaintSteps + 1)
            mrc_log("ASprite::paintFModule: paint ended after %d frame modules", kMaxPaintSteps);
        statics.paintSteps = kMaxPaintSteps + 2;  // stays past the limit without wrapping
        return;
    }
    Checked c = paintChecked();
    // Index of frame module i: the frame's first module plus i.
    int32_t j = c.s(frameFirstModule, frame) + i;
    if (!c.ok) return;
    int32_t ff = c.b(fmFlags, j);
    // Module ids also take two high bits from the flags, as in readAFrame.
    int32_t m = c.ub(fmModule, j) | (ff & 0xC0) << 2;
    int32_t tableX = c.s(fmOffsetX, j), tableY = c.s(fmOffsetY, j);
    if (!c.ok) return;
    // A set nested bit makes m a frame id, not a module id.
    bool nested = (ff & kNestedFrame) != 0;
    int32_t effects = GameBase::statics.paintEffectFlags;

    // A marker module stands for the game's attachment; only module entries can be markers.
    if (!nested && m < moduleCount) {
        int32_t kind = c.b(moduleKind, m), colour = c.i(moduleColor, m);
        if (!c.ok) return;
        if (kind == kOutlineModule && colour == kMarkerColour) {
            if (!(effects & (kEffectMarkers | kEffectMarkersBlended))) return;
            bool blended = (effects & kEffectMarkersBlended) != 0;
            // Additive blending is turned on only around the marker paint and cleared right after
            // it.
            if (blended) GameBase::setFlags(kEffectBlendAdd);
            GameBase::paintEffectSpriteFrame(statics.currentGraphics);
            if (blended) GameBase::clearFlag(kEffectBlendAdd);
            return;
        }
    }

    int32_t ox = tableX, oy = tableY;
    // Only the pixel-cache path scales offsets. For example, s = 150 and ox = 20 gives (50 * 20 /
    // 100) / 2 = 5, so ox becomes 25.
    if ((currentCacheMode() & kCachePixels) && (effects & kEffectScale)) {
        int32_t s = GameBase::getPaintScalePercent();
        ox += ((s - 100) * ox / 100) / 2;
        oy += ((s - 100) * oy / 100) / 2;
    }
    int32_t px, py;
    // A quarter-turned caller swaps axes: the table's X offset moves py and its Y offset moves px.
    if (!(flags & kRotate90)) {
        px = (flags & kFlipX) ? x - tableX : x + ox;
        py = (flags & kFlipY) ? y - tableY : y + oy;
    } else {
        py = (flags & kFlipX) ? y - tableX : y + ox;
        px = (flags & kFlipY) ? x - tableY : x + oy;
    }

    // A quarter-turned part mirrored on one axis is the turned picture mirrored on the other; a
    // nested frame turns the same way, so its modules land about the right axis.
    const int32_t mirror = flags & (kFlipX | kFlipY);
    // For example, a rotated module under caller flags kFlipX continues with kFlipY instead.
    if ((ff & kRotate90) && (mirror == kFlipX || mirror == kFlipY)) flags ^= kFlipX | kFlipY;

    if (nested) {
        // Recursion passes through paintFrame's cycle and depth checks.
        paintFrame(m, px, py, (ff & 0x0F) ^ flags);
        return;
    }

    // The mirrored sides move by the module's size.
    int32_t w = c.s(moduleWidth, m) & 0xFF, h = c.s(moduleHeight, m) & 0xFF;
    if (!c.ok) return;
    int32_t dx = 0, dy = 0;
    // An unrotated module mirrored on X moves left by its width. For example, w = 16 gives dx =
    // -16, so it ends where it would have begun. A rotated module mirrored on one axis shifts by
    // the other dimension.
    if (!(ff & kRotate90) || mirror == (kFlipX | kFlipY)) {
        if (mirror & kFlipX) dx = -w;
        if (mirror & kFlipY) dy = -h;
    } else if (mirror == kFlipY) {
        dy = -w;
    } else if (mirror == kFlipX) {
        dx = -h;
    }
    // These shifts swap axes under a rotated caller, in the same way as the offsets above.
    if (!(flags & kRotate90)) {
        px += dx;
        py += dy;
    } else {
        px += dy;
        py += dx;
    }
    drawModule(m, px, py, (ff & 0x0F) ^ flags);
}

void ASprite::drawModule(int32_t module, int32_t x, int32_t y, int32_t flags) {
    PaintScope paint;
    Checked c = paintChecked();
    // A negative currentMapping draws modules unmapped. When the mapping slot holds no table, the
    // id is left as it is.
    if (currentMapping >= 0) {
        if (auto* map = static_cast<ShortArray*>(slotOrNull(moduleMappings, currentMapping))) module = c.s(map, module);
        if (!c.ok) return;
    }
    if (!holds(moduleWidth, module, "ASprite::drawModule", "module", "not painted")) return;
    int32_t w = moduleWidth->elements()[module] & 0xFF, h = c.s(moduleHeight, module) & 0xFF;
    // A module with zero width or height is neither measured nor drawn.
    if (!c.ok || w < 1 || h < 1) return;
    bool rotated = (flags & kRotate90) != 0;

    // Measure mode only widens the running box, with width and height swapped when rotated. For
    // example, an 8x6 module at (10, 4) makes the maximum at least (18, 10).
    if (statics.measureMode) {
        int32_t* b = statics.measureBounds;
        b[0] = std::min(b[0], x);
        b[1] = std::min(b[1], y);
        b[2] = std::max(b[2], x + (rotated ? h : w));
        b[3] = std::max(b[3], y + (rotated ? w : h));
        return;
    }

    Graphics* g = statics.currentGraphics;
    if (isNull(g)) {
        // A missing Graphics is reported only while paintFaulted is unset.
        if (!statics.paintFaulted) reportError("NullPointer");
        statics.paintFaulted = true;
        return;
    }
    int32_t cx = g->getClipX(), cy = g->getClipY(), cw = g->getClipWidth(), ch = g->getClipHeight();
    int32_t kind = c.b(moduleKind, module), colour = c.i(moduleColor, module);
    if (!c.ok) return;
    int32_t effects = GameBase::statics.paintEffectFlags;
    if ((effects & kEffectParticles) && kind == kOutlineModule && colour == kParticleColour) {
        GameBase::emitQueuedParticleAt(g, x, y);
        return;
    }
    // Modules wholly outside the clip are skipped, tested with their on-screen (rotated) size.
    int32_t sw = rotated ? h : w, sh = rotated ? w : h;
    if (x + sw < cx || y + sh < cy || x >= cx + cw || y >= cy + ch) return;

    // Colour modules: an outline draws a rectangle, the gradient colour paints the game's bands,
    // and any other colour fills.
    if (kind != kImageModule) {
        g->setColor(colour);
        if (kind == kOutlineModule) g->drawRect(x, y, w, h);
        else if (colour == kGradientColour) GameBase::paintGradientEdges(g, x, y, w, h);
        else g->fillRect(x, y, w, h);
        return;
    }

    int32_t p = currentPalette, mode = currentCacheMode();
    EffectsOf effectsOfThis(*this);
    Image* image = nullptr;
    IntArray* pixels = nullptr;
    if (mode & kCacheImages) {
        image = static_cast<Image*>(slotOrNull(static_cast<ObjectArray*>(slotOrNull(moduleImageCache, p)), module));
        if (image && (effects & kEffectGrey)) {
            IntArray* buffer = effectBuffer();
            // Computed in 64 bits so that width times height cannot overflow. A buffer too small
            // for it leaves the cached image drawn without grey.
            int64_t size = int64_t(image->width) * image->height;
            if (buffer && size <= buffer->length) {
                image->getRGB(buffer, 0, image->width, 0, 0, image->width, image->height);
                pixels = GameBase::grayscalePixels(buffer, w, h, flags);
                // Dropping the image sends the grey pixels down the RGB path below.
                image = nullptr;
                hasAlpha = 1;
                if (!pixels) return;
            }
        }
    } else if (mode & kCachePixels) {
        pixels = static_cast<IntArray*>(slotOrNull(static_cast<ObjectArray*>(slotOrNull(modulePixelCache, p)), module));
        // An effect that cannot hold its result draws nothing of the module.
        if (pixels && (effects & kEffectScale)) {
            int32_t s = GameBase::getPaintScalePercent();
            if (!(pixels = GameBase::scalePixels(pixels, w, h))) return;
            w = w * s / 100;
            h = h * s / 100;
        }
        if (pixels && (effects & kEffectAlpha)) {
            if (!(pixels = GameBase::applyAlphaToPixels(pixels, w, h))) return;
            hasAlpha = 1;
        }
        if (pixels && (effects & kEffectGrey)) {
            if (!(pixels = GameBase::grayscalePixels(pixels, w, h, flags))) return;
            hasAlpha = 1;
        }
    }
    // When no cache yields anything, the module is decoded and wrapped as an RGB image on the
    // spot.
    if (!image && !pixels) {
        pixels = decodeModuleImage(module, flags);
        if (!pixels) return;
        image = Image::createRGBImage(pixels, w, h, hasAlpha != 0);
        if (!image) return;
    }

    if (image) {
        // The three low flag bits select an entry of transformTable for drawRegion; zero draws the
        // image as is.
        int32_t transform = flags & 7;
        if (transform) g->drawRegion(image, 0, 0, w, h, c.i(statics.transformTable, transform), x, y, 0);
        else g->drawImage(image, x, y, 0);
    } else if (effects & (kEffectBlendAdd | kEffectBlendMultiply)) {
        GameBase::blendModuleOntoScreen(g, x, y, pixels, w, h, flags);
    } else {
        g->drawRGB(pixels, 0, w, x, y, w, h, hasAlpha != 0);
    }
    // The column band is drawn over the module after it, only in pixel-cache mode.
    if ((mode & kCachePixels) && (effects & kEffectColumnBand)) GameBase::drawRGBColumnBand(g, x, y, pixels, w, h);
}

// ---- measuring -----------------------------------------------------------------------------------

void ASprite::beginMeasure(int32_t bound) {
    statics.measureMode = 1;
    int32_t* b = statics.measureBounds;
    // Minimums start at bound and maximums at -bound, so the first module replaces both. If
    // nothing is drawn, out receives (bound, bound, -bound, -bound), a box with maximums below its
    // minimums.
    b[0] = b[1] = bound;
    b[2] = b[3] = -bound;
}

void ASprite::endMeasure(IntArray* out) {
    // Measure mode ends before the copy, so a failed write cannot leave it on.
    statics.measureMode = 0;
    Checked c;
    // Copying stops at the first write that fails.
    for (int32_t k = 0; k < 4 && c.ok; ++k) c.set(out, k, statics.measureBounds[k]);
}

void ASprite::getAFrameBounds(IntArray* out, int32_t anim, int32_t aframe, int32_t x, int32_t y, int32_t flags) {
    beginMeasure(102400);
    paintAFrame(anim, aframe, x, y, flags);
    endMeasure(out);
}

void ASprite::getModuleBounds(IntArray* out, int32_t module, int32_t x, int32_t y, int32_t flags) {
    beginMeasure(102400);
    drawModule(module, x, y, flags);
    endMeasure(out);
}

void GameBase::getFrameRect(ASprite* sprite, IntArray* out, int32_t frame, int32_t x, int32_t y, int32_t flags) {
    if (isNull(sprite)) {
        reportError("NullPointer");
        return;
    }
    // The same measuring pass as getAFrameBounds, with a larger starting bound.
    sprite->beginMeasure(26214400);
    sprite->paintFrame(frame, x, y, flags);
    sprite->endMeasure(out);
}

void GameBase::paintFrameWithGraphics(ASprite* sprite, Graphics* g, int32_t frame, int32_t x, int32_t y,
                                      int32_t flags) {
    // The Graphics is stored even when the sprite is null.
    ASprite::statics.currentGraphics = g;
    if (isNull(sprite)) {
        reportError("NullPointer");
        return;
    }
    sprite->paintFrame(frame, x, y, flags);
}

// ---- rectangle queries -----------------------------------------------------------------------------

void ASprite::getAFrameRect(int32_t anim, int32_t aframe, int32_t i, int32_t /*unused*/, bool withOffsets,
                            IntArray* out) {
    AFrame a;
    if (!readAFrame(anim, aframe, a)) return;
    ByteArray* record = getFrameRectRecord(a.frame, i);
    if (!record) return;
    Checked c;
    // Bytes 0 and 1 are signed x and y; bytes 2 and 3 are unsigned width and height.
    int32_t rx = c.b(record, 0), ry = c.b(record, 1), rw = c.ub(record, 2), rh = c.ub(record, 3);
    if (!c.ok) return;
    if (withOffsets) {
        // With offsets, a flipped axis negates the shifted far edge. For example, rx = 2, rw = 10
        // and offsetX = 5 give -7 flipped and 7 unflipped.
        rx = (a.flags & kFlipX) ? -(rx - a.offsetX + rw) : rx + a.offsetX;
        ry = (a.flags & kFlipY) ? -(ry - a.offsetY + rh) : ry + a.offsetY;
    } else {
        if (a.flags & kFlipX) rx = -(rx + rw);
        if (a.flags & kFlipY) ry = -(ry + rh);
    }
    c.set(out, 0, rx);
    c.set(out, 1, ry);
    c.set(out, 2, rw);
    c.set(out, 3, rh);
}

IntArray* ASprite::getAFrameRectTemp(ASprite* sprite, int32_t anim, int32_t aframe, int32_t i, bool withOffsets) {
    if (isNull(sprite)) return nullptr;
    // The result lives in the shared rectangle, which the next call overwrites. When the record is
    // missing, it keeps its earlier contents.
    sprite->getAFrameRect(anim, aframe, i, 0, withOffsets, statics.sharedRect);
    return statics.sharedRect;
}

IntArray* GameBase::getSpriteFrameRect(ASprite* sprite, int32_t frame, int32_t i) {
    if (isNull(sprite)) return nullptr;
    ByteArray* record = sprite->getFrameRectRecord(frame, i);
    if (!record) return nullptr;
    Checked c;
    // All four bytes are copied unsigned, x and y included, with no offsets or flips.
    for (int32_t k = 0; k < 4 && c.ok; ++k) c.set(ASprite::statics.sharedRect, k, c.ub(record, k));
    return ASprite::statics.sharedRect;
}

void GameBase::releaseUnmappedModuleImages(ObjectArray* selectors, ASprite* sprite, int32_t palette) {
    if (isNull(sprite) || isNull(selectors)) {
        reportError("NullPointer");
        return;
    }
    // A palette outside paletteCacheMode releases nothing.
    if (isNull(sprite->paletteCacheMode) || palette < 0 || palette >= sprite->paletteCacheMode->length) return;
    int32_t frameModules = isNull(sprite->fmModule) || isNull(sprite->fmFlags)
                               ? 0
                               : std::min(sprite->fmModule->length, sprite->fmFlags->length);
    // Selector k is active for this palette when its byte for the palette is zero or more.
    auto selected = [&](int32_t k) {
        auto* bytes = static_cast<ByteArray*>(slotOrNull(selectors, k));
        return bytes && palette < bytes->length && bytes->elements()[palette] >= 0;
    };
    // Each cached module is checked against every frame module of every active selector's mapping.
    // A module stays cached if any mapped id equals it.
    for (int32_t m = 0; m < sprite->moduleCount; ++m) {
        if (!sprite->isModuleCached(palette, m)) continue;
        bool used = false;
        for (int32_t k = 0; k < selectors->length && !used; ++k) {
            if (!selected(k)) continue;
            auto* map = static_cast<ShortArray*>(slotOrNull(sprite->moduleMappings, k));
            for (int32_t j = 0; j < frameModules && !used; ++j) {
                int32_t fm = uint8_t(sprite->fmModule->elements()[j]) | (sprite->fmFlags->elements()[j] & 0xC0) << 2;
                // Ids beyond the mapping, and selectors without a mapping table, compare unmapped.
                if (map && fm < map->length) fm = map->elements()[fm];
                used = fm == m;
            }
        }
        if (used) continue;
        sprite->dropCachedModule(palette, m);
        // After a drop, selectors whose byte for this palette is 254 are set to -1, which
        // selected() then treats as inactive.
        for (int32_t k = 0; k < selectors->length; ++k) {
            auto* bytes = static_cast<ByteArray*>(slotOrNull(selectors, k));
            if (bytes && palette < bytes->length && uint8_t(bytes->elements()[palette]) == 254)
                bytes->elements()[palette] = -1;
        }
    }
}
