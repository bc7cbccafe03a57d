// Level 2's armoury (columns 41-58 of the barracks): pickups on the way to the exit, spikes and a
// burning grate that hurt, a zone and a delayed trigger before the exit, torches on the walls; and
// the pictures they show. Our own procedural art.
#include <vector>

#include "tools/sample_data/barracks_data.h"
#include "tools/sample_data/interface_data.h"
#include "tools/sample_data/level_records.h"
#include "tools/sample_data/object_paint_data.h"

namespace sample_data {

namespace {

using formats::SpriteAnimFrame;
using formats::SpriteData;
using formats::SpriteFrame;

constexpr int kCell = 32;
static_assert(kArmouryEntry == kArmourySprite, "the armoury's sprite is pack 5's entry kArmouryEntry");
// The main line from the hall's start to the exit runs along row 15.
constexpr int kLineY = 15 * kCell;

constexpr uint32_t kSteel = 0xFFB8C0CCu, kSteelDark = 0xFF5A6270u, kIron = 0xFF30343Cu;
constexpr uint32_t kEmber = 0xFFE0622Au, kFlame = 0xFFFFC040u, kWood = 0xFF5A3A1Au;

// ---- the pickups (interface sprite, slot 3) ----

// Kind 0 a red flask, 1 a blue crystal, 2 a gold key; `scale` 1 resting, 2 presented.
SpriteFrame pickupFrame(SpriteData& s, int kind, int scale) {
    SpriteFrame f;
    const int u = scale;
    switch (kind) {
        case 0:
            addBar(s, f, -3 * u, -20 * u, 6 * u, 5 * u, 0xFFD8D0C0u);
            addBar(s, f, -7 * u, -15 * u, 14 * u, 14 * u, 0xFF8A1A1Au);
            addBar(s, f, -5 * u, -11 * u, 10 * u, 8 * u, kPickupHealthColour);
            break;
        case 1:
            addBar(s, f, -2 * u, -20 * u, 4 * u, 20 * u, 0xFF1A3A8Au);
            addBar(s, f, -6 * u, -16 * u, 12 * u, 12 * u, 0xFF1A3A8Au);
            addBar(s, f, -4 * u, -14 * u, 8 * u, 8 * u, kPickupPowerColour);
            break;
        default:
            addBar(s, f, -8 * u, -18 * u, 8 * u, 8 * u, kPickupKeyColour);
            addBar(s, f, -6 * u, -16 * u, 4 * u, 4 * u, 0xFF6A4A10u);
            addBar(s, f, 0, -15 * u, 10 * u, 2 * u, kPickupKeyColour);
            addBar(s, f, 6 * u, -13 * u, 2 * u, 4 * u, kPickupKeyColour);
            break;
    }
    return f;
}

// A square ring of the given half side round the presented item.
SpriteFrame ringFrame(SpriteData& s, int half, uint32_t colour) {
    SpriteFrame f;
    const int y = -20 - half;
    addBar(s, f, -half, y, 2 * half, 2, colour);
    addBar(s, f, -half, y + 2 * half - 2, 2 * half, 2, colour);
    addBar(s, f, -half, y, 2, 2 * half, colour);
    addBar(s, f, half - 2, y, 2, 2 * half, colour);
    return f;
}

}  // namespace

void addPickupArt(SpriteData& s) {
    if (s.animations.size() <= std::size_t(kPickupClosingAnim))
        s.animations.resize(std::size_t(kPickupClosingAnim) + 1, {{0, 1, 0, 0, 0}});
    for (int kind = 0; kind < 3; ++kind) {
        const int resting = appendFrame(s, pickupFrame(s, kind, 1));
        const int presented = appendFrame(s, pickupFrame(s, kind, 2));
        // Animation 19 is the HUD's marker: the key keeps it while it rests (see the report).
        if (kPickupRestAnim + kind != kHudMarkerAnim)
            s.animations[std::size_t(kPickupRestAnim + kind)] = {{resting, 6, 0, 0, 0}, {resting, 6, 0, -2, 0}};
        s.animations[std::size_t(kPickupShowAnim + kind)] = {{presented, 1, 0, 0, 0}};
    }
    // The flash: rings widening round the item, once; the closing: rings narrowing, once.
    std::vector<SpriteAnimFrame> flash, closing;
    for (int half : {10, 16, 22, 28}) flash.push_back({appendFrame(s, ringFrame(s, half, 0xFFFFF4C0u)), 2, 0, 0, 0});
    for (int half : {28, 20, 12, 4}) closing.push_back({appendFrame(s, ringFrame(s, half, 0xFFF5C542u)), 2, 0, 0, 0});
    s.animations[std::size_t(kPickupFlashAnim)] = flash;
    s.animations[std::size_t(kPickupClosingAnim)] = closing;
}

// ---- the armoury's own sprite (pack 5) ----

SpriteData armourySprite() {
    SpriteData s;
    s.palettes = {{0x00000000u}};
    s.rectSection = true;
    s.animations.resize(kArmouryAnims);
    // Spikes: a plate whose blades rise and sink; while up, their frame box hurts.
    std::vector<SpriteAnimFrame> spikes;
    for (int step = 0; step < 4; ++step) {
        SpriteFrame f;
        addBar(s, f, -16, -8, 32, 8, kIron);
        const int height = step == 0 ? 0 : step == 3 ? 6 : 14;
        for (int blade = 0; blade < 4 && height > 0; ++blade) {
            addBar(s, f, -14 + 8 * blade, -8 - height, 4, height, kSteel);
            addBar(s, f, -13 + 8 * blade, -8 - height, 2, 2, 0xFFFFFFFFu);
        }
        if (height >= 14) f.rects = {{-16, -22, 32, 22}};
        spikes.push_back({appendFrame(s, f), uint8_t(step == 2 ? 12 : 4), 0, 0, 0});
    }
    spikes.push_back({spikes[1].frame, 4, 0, 0, 0});
    spikes.push_back({spikes[0].frame, 16, 0, 0, 0});
    s.animations[kSpikesAnim] = spikes;
    // A torch on its bracket: the flame sways.
    std::vector<SpriteAnimFrame> torch;
    for (int k = 0; k < 3; ++k) {
        SpriteFrame f;
        addBar(s, f, -3, -20, 6, 20, kWood);
        addBar(s, f, -6, -22, 12, 3, kSteelDark);
        addBar(s, f, -5 + (k == 1 ? 1 : 0), -32, 10, 10, kEmber);
        addBar(s, f, -3 + (k == 2 ? -1 : 0), -30, 6, 6, kFlame);
        torch.push_back({appendFrame(s, f), 4, 0, 0, 0});
    }
    s.animations[kTorchAnim] = torch;
    return s;
}

// ---- the records ----

void addBarracksArmoury(LevelRecords& r) {
    // Pickups (type 69) along the way: health on the main line, power and a key in the corners.
    // [0] the kind, [3]-[5] its place, mode and phase (set when placed), [6] no script (-1).
    const int pickups[3][4] = {{300, 0, 46 * kCell, kLineY}, {301, 1, 54 * kCell, 8 * kCell}, {302, 2, 50 * kCell, 23 * kCell}};
    for (const auto& p : pickups) r.object(69, p[0], p[2], p[3], 7, {{0, p[1]}, {6, -1}});
    // Spikes (type 20) beside the line: pack 5's armoury sprite, no still frame, strength 10 ([6]),
    // the player's top-view box ([7]); they stand on their plate (mode [10] 0).
    for (int k = 0; k < 2; ++k)
        r.object(20, 310 + k, 44 * kCell + 16, (k == 0 ? 11 : 20) * kCell, 17,
                 {{0, kObjectGroup}, {1, kArmouryEntry}, {4, -1}, {5, kSpikesAnim}, {6, 10}, {7, 1}});
    // A burning grate (type 34, kind 3 [7]): on ([3]), 96 x 64 ([4], [5]), strength 8 ([8]); its
    // own place in the list becomes the source of the hits when it is placed.
    // Areas have no painter of their own: the grate is felt, not seen, until it has a prop.
    r.object(34, 320, 48 * kCell, 18 * kCell, 12, {{3, 1}, {4, 96}, {5, 64}, {7, 3}, {8, 8}});
    // A zone (type 34, kind 2) before the exit: stepping in sets the level's zone value.
    r.object(34, 321, 53 * kCell, 12 * kCell, 12, {{3, 1}, {4, 96}, {5, 160}, {7, 2}});
    // A delayed trigger (type 61) by the exit: pack 5's charge column ([0], [1]) armed at the start
    // ([7]) fills over 12 s ([8], its filling animation [5]) and then glows (animation [10]).
    r.object(61, 350, 55 * kCell + 16, 12 * kCell + 8, 17,
             {{0, kObjectGroup}, {1, kChargeSprite}, {5, 0}, {7, 1}, {8, 12000}, {10, 1}, {11, 0}, {15, -1}});
    // Torches (type 18) flanking the doorway and the exit: stream D's kind 2 ([0]) emitting over
    // the bracket, following no object ([4] -1), on ([5]), active ([10]); each shown by a plain
    // prop (type 1) with the torch animation.
    const int torches[4][2] = {{41, 11}, {41, 17}, {57, 10}, {57, 18}};
    for (int k = 0; k < 4; ++k) {
        const int x = torches[k][0] * kCell + 16, y = torches[k][1] * kCell + 24;
        r.object(1, 330 + k, x, y, 14, {{0, kObjectGroup}, {1, kArmouryEntry}, {5, kTorchAnim}});
        r.object(18, 340 + k, x, y - 28, 12, {{0, kTorchEmitterKind}, {4, -1}, {5, 1}, {10, 1}});
    }
}

}  // namespace sample_data
