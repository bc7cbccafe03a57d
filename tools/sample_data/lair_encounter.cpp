// The lair's encounter machine: a crusher hanging over the cave's floor (a part
// controller, type 84) that drives three pistons (its animated parts, type 85) down onto the floor
// by the commands of its rows.
#include "tools/sample_data/interface_data.h"
#include "tools/sample_data/lair_data.h"
#include "tools/sample_data/level_records.h"

namespace sample_data {

namespace {

using formats::SpriteAnimFrame;
using formats::SpriteData;
using formats::SpriteFrame;

constexpr uint32_t kBeam = 0xFF5A5066u, kBeamEdge = 0xFF3A3046u, kRivet = 0xFF9A90A8u, kEyeDim = 0xFF8A2A20u,
                   kRod = 0xFF8A8A9Au;

// The beam the pistons hang from, its eye dim or lit; cracked when the machine breaks.
SpriteFrame beamFrame(SpriteData& s, uint32_t eye, bool cracked) {
    SpriteFrame f;
    addBar(s, f, -kCrusherReach, -44, 2 * kCrusherReach, 36, kBeam);
    addBar(s, f, -kCrusherReach, -12, 2 * kCrusherReach, 6, kBeamEdge);
    for (int k = 0; k < 3; ++k) addBar(s, f, kPistonX[k] - 14, -14, 28, 14, kBeamEdge);  // the sockets
    for (int x = -kCrusherReach + 10; x < kCrusherReach - 6; x += 40) addBar(s, f, x, -38, 4, 4, kRivet);
    addBar(s, f, -12, -40, 24, 20, kBeamEdge);
    addBar(s, f, -8, -36, 16, 12, eye);
    if (cracked) {
        addBar(s, f, -40, -44, 6, 38, 0xFF1A1420u);
        addBar(s, f, 52, -44, 6, 38, 0xFF1A1420u);
    }
    return f;
}

// Piston k with its head `drop` pixels below the beam (its rod reaching down to it).
SpriteFrame pistonFrame(SpriteData& s, int k, int drop) {
    SpriteFrame f;
    const int x = kPistonX[k];
    addBar(s, f, x - 6, -8, 12, drop + 8, kRod);
    addBar(s, f, x - kPistonWidth / 2, drop, kPistonWidth, 22, kPistonColour);
    for (int t = 0; t < 3; ++t) addBar(s, f, x - kPistonWidth / 2 + 2 + 10 * t, drop + 22, 6, 6, 0xFFE8E0D0u);
    return f;
}

}  // namespace

SpriteData encounterSprite() {
    SpriteData s;
    s.palettes = {{0x00000000u}};
    const int dim = int(s.frames.size());
    s.frames.push_back(beamFrame(s, kEyeDim, false));
    const int lit = int(s.frames.size());
    s.frames.push_back(beamFrame(s, kCrusherEyeColour, false));
    const int cracked = int(s.frames.size());
    s.frames.push_back(beamFrame(s, kEyeDim, true));
    // Each piston at its rest, lifted a little (bracing) and on its way down to the floor.
    constexpr int kDrops[] = {20, 8, kPistonFloorDrop / 3, 2 * kPistonFloorDrop / 3, kPistonFloorDrop};
    int piston[3][5];
    for (int k = 0; k < 3; ++k)
        for (int d = 0; d < 5; ++d) {
            piston[k][d] = int(s.frames.size());
            s.frames.push_back(pistonFrame(s, k, kDrops[d]));
        }
    auto seq = [](std::initializer_list<std::pair<int, int>> steps) {
        std::vector<SpriteAnimFrame> a;
        for (auto [frame, time] : steps) a.push_back({frame, uint8_t(time), 0, 0, 0});
        return a;
    };
    s.animations.assign(60, seq({{dim, 8}}));
    // The machine: idle with its eye pulsing (2); a command's flash (0, 1, 3, 4, 5); broken (58).
    s.animations[2] = seq({{dim, 12}, {lit, 4}});
    for (int a : {0, 1, 3, 4, 5}) s.animations[std::size_t(a)] = seq({{lit, 3}, {dim, 2}, {lit, 3}});
    s.animations[58] = seq({{lit, 2}, {cracked, 20}});
    // Piston k's animations are 16 k + variant: rest (6), lifting before the strike (7), the strike
    // down to the floor and back (16; 20 all together), bracing (9; 19), back at rest (21).
    for (int k = 0; k < 3; ++k) {
        const int* p = piston[k];
        auto put = [&](int variant, const std::vector<SpriteAnimFrame>& frames) {
            s.animations[std::size_t(16 * k + variant)] = frames;
        };
        put(6, seq({{p[0], 10}}));
        put(7, seq({{p[1], 4}, {p[0], 2}, {p[1], 4}}));
        const auto strike = seq({{p[2], 1}, {p[3], 1}, {p[4], 6}, {p[3], 2}, {p[2], 2}, {p[0], 2}});
        put(16, strike);
        put(20, strike);
        put(9, seq({{p[1], 3}, {p[0], 3}, {p[1], 3}}));
        put(19, seq({{p[1], 3}, {p[0], 3}, {p[1], 3}}));
        put(21, seq({{p[0], 4}}));
    }
    return s;
}

void addLairEncounter(LevelRecords& r) {
    // The crusher (type 84): pack 5's encounter sprite; no script when it breaks ([6]); the harm of
    // a piston's strike ([7]), of a braced one ([8]) and of all three at once ([9]); health 30
    // ([10], which its activation gives it), idle ([14] 0); then its command rows ([21] on): the
    // count, then each row's length and its commands. The activation starts it at stage 3, row 0:
    // the left piston, the right, the middle, then all three; hurt, it moves on to rows 1 and 2 (the
    // braced strikes, 7, join in); row 3 is empty.
    r.object(84, kCrusherId, kCrusherX, kCrusherY, 36,
             {{0, kObjectGroup}, {1, kEncounterSpriteEntry}, {6, -1}, {7, 15}, {8, 15}, {9, 20}, {10, 30}, {17, -1},
              {21, 4},
              {22, 4}, {23, 0}, {24, 2}, {25, 1}, {26, 6},
              {27, 4}, {28, 0}, {29, 1}, {30, 2}, {31, 7},
              {32, 2}, {33, 6}, {34, 7},
              {35, 0}});
}

}  // namespace sample_data
