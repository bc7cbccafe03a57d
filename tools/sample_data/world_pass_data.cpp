/*
 * Builds the world pass's art: rings that open and close round the player, dust puffs behind a
 * runner, and a shadow under the feet. addSpotArt and addRunDust append new frames to a sprite
 * they are given and write their animations at fixed indices, padding the animation list with
 * one-frame blanks to reach them. shadowSprite builds a sprite of its own, which addWorldPassData
 * stores into its pack entry through setPackEntry.
 */
#include "tools/sample_data/world_pass_data.h"

#include <cstdint>
#include <vector>

#include "tools/sample_data/interface_data.h"
#include "tools/sample_data/prompt_data.h"

namespace sample_data {

namespace {

using formats::SpriteAnimFrame;
using formats::SpriteData;
using formats::SpriteFrame;

constexpr uint32_t kSpotGold = 0xFFF5C542u, kSpotPale = 0xFFFFF1C2u;
constexpr uint32_t kDust = 0xFFB8A888u, kDustLight = 0xFFD8CCB0u;

// A frame appended to the sprite; its index.
int appendFrame(SpriteData& s, const SpriteFrame& f) {
    s.frames.push_back(f);
    // The index is read after the push, so it names the frame just added; the callers keep it for
    // their animations.
    return int(s.frames.size()) - 1;
}

// A square ring of side `side` round (0, -22), the middle of the player's body.
SpriteFrame spotRing(SpriteData& s, int side, uint32_t colour) {
    SpriteFrame f;
    // For side 40: x = -20 and y = -42, so the ring spans -42 to -3 and is centred on -22. The
    // side bars leave out the top and bottom bars' rows.
    const int thick = 3, x = -side / 2, y = -22 - side / 2;
    addBar(s, f, x, y, side, thick, colour);
    addBar(s, f, x, y + side - thick, side, thick, colour);
    addBar(s, f, x, y + thick, thick, side - 2 * thick, colour);
    addBar(s, f, x + side - thick, y + thick, thick, side - 2 * thick, colour);
    return f;
}

// Puff k (0 small and low, 2 large and high) at (x, y) from the feet.
SpriteFrame puff(SpriteData& s, int x, int y, int k) {
    SpriteFrame f;
    // k = 0 gives a 4-pixel puff just above y; k = 2 gives a 10-pixel puff raised 4 more, its top
    // at y - 14.
    const int size = 4 + 3 * k;
    addBar(s, f, x - size / 2, y - size - 2 * k, size, size, k == 2 ? kDustLight : kDust);
    addBar(s, f, x - size / 2 + size / 3, y - size - 2 * k - 2, size / 2, 2, kDustLight);
    return f;
}

}  // namespace

void addSpotArt(SpriteData& s) {
    const int sides[4] = {40, 70, 100, 112};
    std::vector<int> rings;
    for (int side : sides) rings.push_back(appendFrame(s, spotRing(s, side, kSpotGold)));
    const int pale = appendFrame(s, spotRing(s, sides[3], kSpotPale));
    // Animations already there are kept; only the missing ones are added, as a single frame 0.
    if (s.animations.size() <= std::size_t(kSpotCloseAnim))
        s.animations.resize(std::size_t(kSpotCloseAnim) + 1, {{0, 1, 0, 0, 0}});
    std::vector<SpriteAnimFrame> open, close;
    for (int r : rings) open.push_back({r, 2, 0, 0, 0});
    // Closing plays the rings from the largest to the smallest, the opening reversed.
    for (auto it = rings.rbegin(); it != rings.rend(); ++it) close.push_back({*it, 2, 0, 0, 0});
    s.animations[kSpotOpenAnim] = open;
    s.animations[kSpotShownAnim] = {{rings.back(), 6, 0, 0, 0}, {pale, 3, 0, 0, 0}};
    s.animations[kSpotCloseAnim] = close;
}

void addRunDust(SpriteData& s) {
    // Behind the feet: below for a runner going up, above for one going down, then right, left.
    const int behind[4][2] = {{0, 10}, {0, -14}, {18, 0}, {-18, 0}};
    if (s.animations.size() < std::size_t(kFirstDustAnim + 4))
        s.animations.resize(std::size_t(kFirstDustAnim + 4), {{0, 1, 0, 0, 0}});
    for (int d = 0; d < 4; ++d) {
        std::vector<SpriteAnimFrame> frames;
        // Each direction appends three new frames, so twelve in all.
        for (int k = 0; k < 3; ++k) frames.push_back({appendFrame(s, puff(s, behind[d][0], behind[d][1], k)), 2, 0, 0, 0});
        s.animations[std::size_t(kFirstDustAnim + d)] = frames;
    }
}

SpriteData shadowSprite() {
    SpriteData s;
    s.palettes = {{0x00000000u, 0x60000000u}};
    // An ellipse 40 x 12 centred under the feet: index 1 inside, 0 outside.
    constexpr int w = 40, h = 12;
    formats::SpriteModule m{formats::ModuleKind::Image, w, h, 0, 0, 0, {}, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The pixel centres are scaled to -1..1 across the module, so the test below fills the
            // inscribed ellipse.
            const double u = (x + 0.5 - w / 2.0) / (w / 2.0), v = (y + 0.5 - h / 2.0) / (h / 2.0);
            m.indices.push_back(u * u + v * v <= 1 ? 1 : 0);
        }
    s.modules.push_back({formats::ModuleKind::Image, 1, 1, 0, 0, 0, {0}, {}});
    s.modules.push_back(m);
    s.frames.push_back({{{0, 0, 0, 0}}, {}, {}});
    // Frame 0 shows the blank module. Frame 1's offset centres the ellipse on the origin;
    // animation 2 shows it.
    s.frames.push_back({{{1, int16_t(-w / 2), int16_t(-h / 2), 0}}, {}, {}});
    s.animations = {{{0, 1, 0, 0, 0}}, {{0, 1, 0, 0, 0}}, {{1, 1, 0, 0, 0}}};
    return s;
}

void addWorldPassData(formats::ArchiveWriter& archive) {
    // Without that pack or entry the archive is left unchanged.
    setPackEntry(archive, kShadowPack, kShadowEntry, formats::spriteFile(shadowSprite()));
}

}  // namespace sample_data
