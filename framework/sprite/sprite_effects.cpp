// Pixel effects of the sprite painter: scaling, uniform alpha, grey with mirroring, and the
// additive and multiplicative blends with the off-screen picture. Results go to the one effect
// buffer; an effect whose input is that buffer itself keeps its input intact (pairs of mirrored
// pixels are swapped, a source that the screen read would overwrite is moved out of its way first).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "framework/core/game_base.h"
#include "framework/core/game_hooks.h"
#include "framework/sprite/checked.h"
#include "framework/sprite/sprite.h"
#include "host/core/log.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "runtime/core/data_faults.h"
#include "runtime/core/runtime_access.h"
#include "runtime/lang/throwable.h"

using mrc::sprite::Checked;

using mrc::reportError;

namespace {

constexpr int32_t kEffectBlendAdd = 0x0010;
constexpr int32_t kEffectBlendMultiply = 0x0020;
constexpr int32_t kEffectBlendLevel = 0x0100;

// paintEffectParams[row][column], checked.
int32_t effectParam(int32_t row, int32_t column) {
    Checked c;
    auto* values = static_cast<IntArray*>(c.ref(GameBase::statics.paintEffectParams, row));
    return c.ok ? c.i(values, column) : 0;
}

// A copy of the pixels that an effect reads while it writes the buffer holding them. Game thread
// only; grows to the largest module once.
const int32_t* setAside(const int32_t* pixels, int64_t count) {
    thread_local std::vector<int32_t> aside;
    aside.assign(pixels, pixels + count);
    return aside.data();
}

// Asked for every frame the effect shows: the first said, naming the module's sprite when a
// sprite's module asked (ASprite::statics.effectEntry), and the damage it follows from.
void sayDoesNotFit(const char* name, const std::string& pixels, IntArray* out) {
    const std::string kind = std::string("Game::") + name;
    const char* entry = ASprite::statics.effectEntry;
    const std::string of = entry && *entry ? std::string(entry) + ": " : std::string();
    mrc::sayOncePerRun(kind, kind + ": " + of + pixels + " pixels do not fit the effect buffer of " +
                                 std::to_string(out->length));
}

// Pixel counts an effect may touch: w × h, which must fit the source (else the access fails as
// in the translated code) and the effect buffer (else the result cannot be held; traced).
bool effectFits(const char* name, IntArray* src, int64_t n, IntArray* out) {
    if (isNull(src)) {
        reportError("NullPointer");
        return false;
    }
    if (n > src->length) {
        mrc::raise(mrc::kClass_java_lang_ArrayIndexOutOfBoundsException);
        return false;
    }
    if (n > out->length) {
        sayDoesNotFit(name, std::to_string(n), out);
        return false;
    }
    return true;
}

uint32_t greyOf(uint32_t p) {
    if ((p & 0xFFFFFF) == 0xFF00FF) return 0x00FFFFFF;
    uint32_t r = (p >> 16) & 0xFF;
    return 0xFF000000u | r << 16 | r << 8 | r;
}

uint32_t addPixel(uint32_t s, uint32_t d, int32_t level) {
    int32_t sr = static_cast<int32_t>(s & 0xFF0000), sg = static_cast<int32_t>(s & 0xFF00),
            sb = static_cast<int32_t>(s & 0xFF);
    if (level != 0 && (sr != 0 || sg != 0) && sb != 0) {
        sr = std::min(sr + (level << 16), 0xFF0000);
        sb = std::max(sb - level, 0);
    }
    return uint32_t(std::min(static_cast<int32_t>(d & 0xFF0000) + sr, 0xFF0000)) |
           uint32_t(std::min(static_cast<int32_t>(d & 0xFF00) + sg, 0xFF00)) |
           uint32_t(std::min(static_cast<int32_t>(d & 0xFF) + sb, 0xFF));
}

uint32_t multiplyPixel(uint32_t s, uint32_t d) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        uint32_t c = (d >> shift) & 0xFF, k = (s >> shift) & 0xFF;
        out |= std::min(c + ((c * k) >> 6), 255u) << shift;
    }
    return out;
}

// `count` pixels: the source from si by `step`, the destination forward from di. Pixels outside
// either array are skipped. Returns the destination index after the last.
template <class Op>
int32_t blendPixels(const int32_t* src, int64_t srcLength, int64_t si, int64_t step, int32_t* dst, int64_t dstLength,
                    int64_t di, int32_t count, Op op) {
    for (int64_t k = 0; k < count; ++k) {
        int64_t s = si + k * step, d = di + k;
        if (s >= 0 && s < srcLength && d >= 0 && d < dstLength)
            dst[d] = static_cast<int32_t>(op(uint32_t(src[s]), uint32_t(dst[d])));
    }
    return static_cast<int32_t>(di + count);
}

template <class Op>
int32_t blendArrays(IntArray* src, int64_t si, int64_t step, IntArray* dst, int32_t di, int32_t count, Op op) {
    if (isNull(src) || isNull(dst)) {
        reportError("NullPointer");
        return di;
    }
    return blendPixels(src->elements(), src->length, si, step, dst->elements(), dst->length, di, count, op);
}

auto adder(int32_t level) {
    return [level](uint32_t s, uint32_t d) { return addPixel(s, d, level); };
}
constexpr auto kMultiply = [](uint32_t s, uint32_t d) { return multiplyPixel(s, d); };

}  // namespace

int32_t GameBase::getPaintScalePercent() { return std::max(effectParam(0, 0), 0); }

int32_t GameBase::getPaintAlphaPercent() { return std::clamp(effectParam(1, 0), 0, 100); }

IntArray* GameBase::scalePixels(IntArray* src, int32_t w, int32_t h) {
    IntArray* out = ASprite::effectBuffer();
    if (!out) return nullptr;
    int32_t s = getPaintScalePercent(), mask = effectParam(0, 1);
    int64_t w2 = int64_t(w) * s / 100, h2 = int64_t(h) * s / 100;
    if (w2 < 1 || h2 < 1) return out;
    if (isNull(src)) {
        reportError("NullPointer");
        return nullptr;
    }
    // Each side first: the product of two sides far beyond the buffer would overflow.
    if (w2 > out->length || h2 > out->length || w2 * h2 > out->length) {
        sayDoesNotFit("scalePixels", std::to_string(w2) + "x" + std::to_string(h2), out);
        return nullptr;
    }
    int64_t length = src->length;
    const int32_t* in = src->elements();
    if (src == out) {
        length = std::min<int64_t>(length, int64_t(w) * h);
        in = setAside(in, length);
    }
    uint32_t keep = mask >= 0 ? uint32_t(mask) << 24 | 0xFFFFFFu : 0xFFFFFFFFu;
    int32_t beyond = mask >= 0 ? static_cast<int32_t>(uint32_t(mask) << 24) : 0;
    int32_t* o = out->elements();
    for (int64_t y = 0; y < h2; ++y) {
        int64_t row = (y * h / h2) * w;
        for (int64_t x = 0; x < w2; ++x) {
            int64_t i = x * w / w2 + row;
            o[x + y * w2] = i < length ? static_cast<int32_t>(uint32_t(in[i]) & keep) : beyond;
        }
    }
    return out;
}

IntArray* GameBase::applyAlphaToPixels(IntArray* src, int32_t w, int32_t h) {
    IntArray* out = ASprite::effectBuffer();
    if (!out) return nullptr;
    int64_t n = int64_t(w) * h;
    if (n < 1) return out;
    if (!effectFits("applyAlphaToPixels", src, n, out)) return nullptr;
    uint32_t alpha = uint32_t(getPaintAlphaPercent() * 255 / 100) << 24;
    const int32_t* in = src->elements();
    int32_t* o = out->elements();
    for (int64_t i = 0; i < n; ++i) o[i] = static_cast<int32_t>((uint32_t(in[i]) & 0xFFFFFF) | alpha);
    return out;
}

IntArray* GameBase::grayscalePixels(IntArray* src, int32_t w, int32_t h, int32_t flags) {
    IntArray* out = ASprite::effectBuffer();
    if (!out) return nullptr;
    int64_t n = int64_t(w) * h;
    if (n < 1) return out;
    if (!effectFits("grayscalePixels", src, n, out)) return nullptr;
    bool flipX = (flags & 0x01) != 0, flipY = (flags & 0x02) != 0;
    auto mirrored = [&](int64_t x, int64_t y) {
        return (flipY ? h - 1 - y : y) * w + (flipX ? w - 1 - x : x);
    };
    int32_t* o = out->elements();
    if (src != out) {
        const int32_t* in = src->elements();
        for (int64_t y = 0; y < h; ++y)
            for (int64_t x = 0; x < w; ++x) o[y * w + x] = static_cast<int32_t>(greyOf(uint32_t(in[mirrored(x, y)])));
        return out;
    }
    // In place: mirroring pairs pixels, so each pair is read before either is written.
    for (int64_t y = 0; y < h; ++y) {
        for (int64_t x = 0; x < w; ++x) {
            int64_t d = y * w + x, s = mirrored(x, y);
            if (s < d) continue;
            uint32_t a = uint32_t(o[d]), b = uint32_t(o[s]);
            o[d] = static_cast<int32_t>(greyOf(b));
            o[s] = static_cast<int32_t>(greyOf(a));
        }
    }
    return out;
}

int32_t GameBase::blendRowAdd(IntArray* src, int32_t srcIndex, IntArray* dst, int32_t dstIndex, int32_t count,
                              int32_t level) {
    return blendArrays(src, srcIndex, 1, dst, dstIndex, count, adder(level));
}

int32_t GameBase::blendRowAddReversed(IntArray* src, int32_t srcIndex, IntArray* dst, int32_t dstIndex, int32_t count,
                                      int32_t level) {
    return blendArrays(src, int64_t(srcIndex) + count - 1, -1, dst, dstIndex, count, adder(level));
}

int32_t GameBase::blendColumnAddUp(IntArray* src, int32_t srcIndex, IntArray* dst, int32_t dstIndex, int32_t count,
                                   int32_t stride, int32_t level) {
    return blendArrays(src, srcIndex, -int64_t(stride), dst, dstIndex, count, adder(level));
}

int32_t GameBase::blendColumnAddDown(IntArray* src, int32_t srcIndex, IntArray* dst, int32_t dstIndex, int32_t count,
                                     int32_t stride, int32_t level) {
    return blendArrays(src, srcIndex, stride, dst, dstIndex, count, adder(level));
}

int32_t GameBase::blendRowMultiply(IntArray* src, int32_t srcIndex, IntArray* dst, int32_t dstIndex, int32_t count) {
    return blendArrays(src, srcIndex, 1, dst, dstIndex, count, kMultiply);
}

void GameBase::blendModuleOntoScreen(Graphics* g, int32_t x, int32_t y, IntArray* src, int32_t w, int32_t h,
                                     int32_t flags) {
    if (isNull(g) || isNull(src)) {
        reportError("NullPointer");
        return;
    }
    int32_t effects = statics.paintEffectFlags;
    int32_t level = (effects & kEffectBlendLevel) ? std::clamp(effectParam(8, 0) * 255 / 100, 0, 255) : 0;
    bool rotated = (flags & 0x04) != 0;
    int64_t aw = rotated ? h : w, ah = rotated ? w : h;
    if (aw < 1 || ah < 1) return;

    // The part of the area inside the clip.
    int64_t cx = g->getClipX(), cy = g->getClipY();
    int64_t left = std::max<int64_t>(x, cx), top = std::max<int64_t>(y, cy);
    int64_t right = std::min<int64_t>(x + aw, cx + g->getClipWidth());
    int64_t bottom = std::min<int64_t>(y + ah, cy + g->getClipHeight());
    int64_t vw = right - left, vh = bottom - top;
    if (vw < 1 || vh < 1) return;
    int64_t sx = left - x, sy = top - y;

    IntArray* buffer = ASprite::effectBuffer();
    if (!buffer) return;
    int64_t n = int64_t(w) * h;
    if (!effectFits("blendModuleOntoScreen", src, n, buffer) ||
        !effectFits("blendModuleOntoScreen", buffer, aw * ah, buffer))
        return;
    javax_microedition_lcdui_Image* picture = gameHooks().offScreenImage ? gameHooks().offScreenImage() : nullptr;
    if (isNull(picture)) {
        reportError("NullPointer");
        return;
    }
    // The screen read below fills the start of the buffer: a module held in the buffer itself moves
    // to its end first, or, when the two do not fit side by side, into an array of its own.
    IntArray* module = src;
    int64_t base = 0;
    if (src == buffer) {
        if (2 * n <= buffer->length) {
            base = buffer->length - n;
            std::memmove(buffer->elements() + base, buffer->elements(), std::size_t(n) * sizeof(int32_t));
        } else {
            module = mrc::newIntArray(static_cast<int32_t>(n));
            if (isNull(module)) return;
            std::memcpy(module->elements(), buffer->elements(), std::size_t(n) * sizeof(int32_t));
        }
    }
    picture->getRGB(buffer, 0, static_cast<int32_t>(vw), static_cast<int32_t>(left), static_cast<int32_t>(top),
                    static_cast<int32_t>(vw), static_cast<int32_t>(vh));
    int32_t* out = buffer->elements();
    if (vw < aw || vh < ah) {
        for (int64_t r = vh - 1; r >= 0; --r)
            std::memmove(out + sx + (r + sy) * aw, out + r * vw, std::size_t(vw) * sizeof(int32_t));
    }

    // Row by row, or for a quarter turn column by column, each into the next row of the area.
    // Rows are added mirrored but multiplied as stored. A column is multiplied along the column it
    // was added along, a pixel at a time: the forward blender would read across the module's rows.
    bool add = (effects & kEffectBlendAdd) != 0, multiply = (effects & kEffectBlendMultiply) != 0;
    int32_t di = 0;
    if (!rotated) {
        for (int32_t k = 0; k < h; ++k) {
            auto row = static_cast<int32_t>(base + ((flags & 0x02) ? h - 1 - k : k) * int64_t(w));
            int32_t next = di + w;
            if (add)
                next = (flags & 0x01) ? blendRowAddReversed(module, row, buffer, di, w, level)
                                      : blendRowAdd(module, row, buffer, di, w, level);
            if (multiply) next = blendRowMultiply(module, row, buffer, di, w);
            di = next;
        }
    } else {
        bool down = (flags & 0x02) != 0;
        for (int32_t k = 0; k < w; ++k) {
            int64_t column = (flags & 0x01) ? w - 1 - k : k;
            auto from = static_cast<int32_t>(base + (down ? column : (h - 1) * int64_t(w) + column));
            int32_t next = di + h;
            if (add)
                next = down ? blendColumnAddDown(module, from, buffer, di, h, w, level)
                            : blendColumnAddUp(module, from, buffer, di, h, w, level);
            if (multiply) {
                for (int32_t j = 0; j < h; ++j)
                    next = blendRowMultiply(module, from + (down ? j : -j) * w, buffer, di + j, 1);
            }
            di = next;
        }
    }
    g->drawRGB(buffer, 0, static_cast<int32_t>(aw), x, y, static_cast<int32_t>(aw), static_cast<int32_t>(ah), false);
}
