#include "tools/sample_data/barracks_shots.h"

#include <cmath>
#include <vector>

#include "tools/sample_data/barracks_data.h"
#include "tools/sample_data/barracks_guards.h"
#include "tools/sample_data/interface_data.h"
#include "tools/sample_data/level_records.h"

namespace sample_data {

namespace {

using formats::SpriteData;
using formats::SpriteFrame;
using formats::SpriteAnimFrame;

// The archers' groups (ids 620, 621; groups 2 and 3 after the recruits' 1) and the script that
// calls them.
constexpr int kArcherGroup = 620, kFirstArcherGroup = 2, kCallArchersScript = 600;
constexpr int kCell = 32;
constexpr uint32_t kPost = 0xFF4A3A2Au, kChain = 0xFF6A707Au, kSteelGrey = 0xFF8A93A0u, kEdge = 0xFFFFFFFFu;

// The blade hangs from a post 64 px above the object's place on an arm 56 px long; seen from
// above it sweeps across the way below the post, `degrees` from straight down.
constexpr int kPivotY = -64, kArm = 56;

// The guards' figure: frame 4p + d is pose p facing d (up, down, left, right).
constexpr int kDirections = 4, kFallenFrame = 9 * kDirections, kDyingAnim = 30;
constexpr int kRaised = -28;  // the pot held and thrown, over its shadow
constexpr uint32_t kShaft = kArrowShaftColour, kFletch = 0xFFF0F0E0u, kBow = 0xFF6A4A2Au, kPotRim = 0xFF7A3418u,
                   kPotLight = 0xFFE08A5Au, kShadow = 0xFF2A2018u;

uint32_t shade(uint32_t c) { return (c & 0xFF000000u) | ((c >> 1) & 0x007F7F7Fu); }

// An arrow 18 px long centred on its place, head first in direction d.
SpriteFrame arrowFrame(SpriteData& s, int d) {
    SpriteFrame f;
    const bool vertical = d < 2;
    const int sign = d == 0 || d == 2 ? -1 : 1;  // where the head points
    if (vertical) {
        addBar(s, f, -1, -9, 2, 18, kShaft);
        addBar(s, f, -3, sign < 0 ? -11 : 7, 6, 4, kSteelGrey);
        addBar(s, f, -2, sign < 0 ? 7 : -11, 4, 4, kFletch);
    } else {
        addBar(s, f, -9, -1, 18, 2, kShaft);
        addBar(s, f, sign < 0 ? -11 : 7, -3, 4, 6, kSteelGrey);
        addBar(s, f, sign < 0 ? 7 : -11, -2, 4, 4, kFletch);
    }
    return f;
}

// The bow held out in front of the figure facing d.
void addBowTo(SpriteData& s, SpriteFrame& f, int d) {
    switch (d) {
        case 0: addBar(s, f, -14, -62, 28, 3, kBow); break;
        case 1: addBar(s, f, -14, -24, 28, 3, kBow); break;
        case 2: addBar(s, f, -20, -50, 3, 28, kBow); break;
        default: addBar(s, f, 17, -50, 3, 28, kBow); break;
    }
}

// A clay pot standing at its place, or raised by `lift` pixels over its shadow.
SpriteFrame potFrame(SpriteData& s, int lift) {
    SpriteFrame f;
    if (lift != 0) addBar(s, f, -7, -3, 14, 4, kShadow);
    addBar(s, f, -8, lift - 14, 16, 14, kPotColour);
    addBar(s, f, -6, lift - 18, 12, 4, kPotRim);
    addBar(s, f, -5, lift - 12, 4, 4, kPotLight);
    return f;
}

// Shards flying out k steps from where the pot broke; the frame box covers them.
SpriteFrame shardsFrame(SpriteData& s, int k) {
    SpriteFrame f;
    const int r = 5 * k;
    for (int i = 0; i < 8; ++i) {
        const int dx = i % 3 == 0 ? 0 : (i < 4 ? r : -r), dy = i % 4 == 2 ? 0 : (i < 2 || i > 5 ? -r : r);
        addBar(s, f, dx - 2, dy - 8, 4, 3, i % 2 == 0 ? kPotColour : kPotRim);
    }
    f.rects = {{-24, -32, 48, 40}};
    return f;
}

SpriteFrame bladeFrame(SpriteData& s, int degrees) {
    SpriteFrame f;
    const double a = degrees * 3.14159265358979 / 180.0;
    const int hx = int(std::lround(kArm * std::sin(a))), hy = kPivotY + int(std::lround(kArm * std::cos(a)));
    addBar(s, f, -6, kPivotY - 6, 12, 12, kPost);
    for (int link = 1; link < 6; ++link)
        addBar(s, f, hx * link / 6 - 2, kPivotY + (hy - kPivotY) * link / 6 - 2, 4, 4, kChain);
    addBar(s, f, hx - 12, hy - 5, 24, 10, kSteelGrey);
    addBar(s, f, hx - 12, hy + 3, 24, 2, kBladeColour);
    addBar(s, f, hx - 10, hy - 2, 20, 2, kEdge);
    f.rects = {{int8_t(hx - 16), int8_t(hy - 8), 32, 16}};
    return f;
}

}  // namespace

SpriteData yardSprite() {
    SpriteData s = guardSprite(kSwordsman);
    s.rectSection = true;
    // The archer's tabard and its shade in place of the swordsman's.
    const uint32_t tabard = kGuardTabards[kSwordsman - 1];
    for (auto& m : s.modules) {
        if (m.colour == tabard) m.colour = kArcherTabard;
        else if (m.colour == shade(tabard)) m.colour = shade(kArcherTabard);
    }
    s.animations.resize(kYardAnims);
    auto add = [&s](const SpriteFrame& f) {
        s.frames.push_back(f);
        return int(s.frames.size()) - 1;
    };
    for (int d = 0; d < kDirections; ++d) {
        // Slain, it falls at once: its death leaves the pot on the first frame it lies there.
        s.animations[std::size_t(kDyingAnim + d)] = {{kFallenFrame + d, 1, 0, 0, 0}};
        s.animations[std::size_t(kArrowAnim + d)] = {{add(arrowFrame(s, d)), 0, 0, 0, 0}};
        SpriteFrame bow = s.frames[std::size_t(d)];  // standing, facing d
        addBowTo(s, bow, d);
        s.animations[std::size_t(kBowAnim + d)] = {{d, 4, 0, 0, 0}, {add(bow), 10, 0, 0, 0}};
    }
    // The pot rests for minutes (its resting animation's end breaks it), is raised, and breaks in
    // four widening rings of shards whose frame box hits.
    std::vector<SpriteAnimFrame> resting(40, {add(potFrame(s, 0)), 255, 0, 0, 0});
    const int raised = add(potFrame(s, kRaised));
    for (int d = 0; d < kDirections; ++d) {
        s.animations[std::size_t(kPotRestAnim + d)] = resting;
        s.animations[std::size_t(kPotFlightAnim + d)] = {{raised, 0, 0, 0, 0}};
    }
    std::vector<SpriteAnimFrame> breaking;
    for (int k = 1; k <= 4; ++k) breaking.push_back({add(shardsFrame(s, k)), 2, 0, 0, 0});
    s.animations[kPotBreakAnim] = breaking;
    // Across and back once in 3.25 s; the last frame, the blade at rest where it started, is where it holds.
    std::vector<SpriteAnimFrame> swing;
    for (int degrees : {-60, -40, -20, 0, 20, 40, 60, 40, 20, 0, -20, -40, -60})
        swing.push_back({add(bladeFrame(s, degrees)), 4, 0, 0, 0});
    s.animations[kBladeAnim] = swing;
    return s;
}

SpriteData sparkSprite() {
    SpriteData s;
    s.palettes = {{0x00000000u}};
    // From its last moment (frame 0, a dull ember) to its birth (the last frame, a bright spark).
    const uint32_t colours[4] = {0xFF7A2010u, 0xFFE0622Au, kSparkFadingColour, kSparkColour};
    std::vector<SpriteAnimFrame> life;
    for (int k = 0; k < 4; ++k) {
        SpriteFrame f;
        const int half = k == 0 ? 1 : k == 3 ? 3 : 2;
        addBar(s, f, -half, -half, 2 * half, 2 * half, colours[k]);
        if (k == 3) addBar(s, f, -1, -1, 2, 2, 0xFFFFF8E0u);
        s.frames.push_back(f);
        life.push_back({k, 1, 0, 0, 0});
    }
    s.animations = {life};
    return s;
}

void addBarracksShots(LevelRecords& r) {
    // A blade (type 21) swinging across the way along the yard's north wall: the companion its
    // record makes shows pack 5's yard sprite ([0], [1]) swinging ([5]); the area is on ([9] 0,
    // [16] 1): the head's frame box hits what it meets until the swing ends, once more on the
    // frame the blade comes to rest on, and no more.
    r.object(21, 600, 31 * kCell + 16, 3 * kCell, 20,
             {{0, kObjectGroup}, {1, kYardEntry}, {4, -1}, {5, kBladeAnim}, {16, 1}});
    // Two archers in the yard's north-west corner, each the one member of a group (type 29) like the
    // recruits': on ([0]) and sending only when called ([1] 0), its place a 32 x 32 area ([2], [3]),
    // one member needed and made ([4], [5], [7]), of kind [8] in group [9] at full health [10], no
    // script when it falls ([13], [14] -1), level [15]. Stepping north past the blade calls them
    // (once): they rise and shoot at the player below them.
    for (int k = 0; k < 2; ++k)
        r.object(29, kArcherGroup + k, (21 + 2 * k) * kCell, 2 * kCell, 17,
                 {{0, 1}, {2, kCell}, {3, kCell}, {4, 1}, {5, 1}, {7, 1}, {8, kArcher}, {9, kFirstArcherGroup + k},
                  {10, 100}, {13, -1}, {14, -1}, {15, 1}});
    r.object(22, 630, 20 * kCell, 9 * kCell, 20,
             {{0, 1}, {2, 6 * kCell}, {3, 2 * kCell}, {4, 1}, {5, -1}, {6, kCallArchersScript}});
    // The archers rise.
    r.script(kCallArchersScript, {{157, {kArcherGroup}}, {157, {kArcherGroup + 1}}});
}

}  // namespace sample_data
