#include "tools/sample_data/player_data.h"

#include <cstdint>
#include <vector>

#include "tools/sample_data/interface_data.h"

namespace sample_data {

namespace {

using formats::ModuleKind;
using formats::SpriteAnimFrame;
using formats::SpriteData;
using formats::SpriteFrame;
using formats::SpriteRect;

constexpr int kDirections = 4;
constexpr int kAnimations = 700;  // the items' sprite numbers run past 660

enum Module { LegL, LegR, ArmL, ArmR, BootL, BootR, BeltL, BeltR, Head, Torso, Eye, Hair, BladeUp, BladeAcross };

// How a pose bends the standing figure (pixels).
struct Shape {
    int stride = 0;  // legs apart, forward and back
    int swing = 0;   // arms forward and back
    int crouch = 0;  // body lowered
    int lean = 0;    // body forward
    bool armsUp = false;
    bool lying = false;
    int blade = 0;  // 0 none, 1 raised, 2 struck out in front, 3 swept through
};

Shape shapeOf(PlayerPose p) {
    switch (p) {
        case PlayerPose::WalkA: return {6, 5};
        case PlayerPose::WalkB: return {-6, -5};
        case PlayerPose::RunA: return {10, 8, 2, 3};
        case PlayerPose::RunB: return {-10, -8, 2, 3};
        case PlayerPose::Brake: return {8, -6, 4, -4};
        case PlayerPose::WindUp: return {4, -6, 2, -2, false, false, 1};
        case PlayerPose::Strike: return {8, 8, 2, 4, false, false, 2};
        case PlayerPose::FollowThrough: return {6, 4, 3, 2, false, false, 3};
        case PlayerPose::Hurt: return {2, -4, 0, -6};
        case PlayerPose::DeathA: return {0, 0, 14, -4};
        case PlayerPose::DeathB: return {0, 0, 0, 0, false, true};
        case PlayerPose::Jump: return {4, 0, 0, 0, true};
        case PlayerPose::Fall: return {-4, 6, 0, 0, true};
        case PlayerPose::ClimbA: return {5, 0, 0, 0, true};
        case PlayerPose::ClimbB: return {-5, 0, 4, 0, true};
        case PlayerPose::Hang: return {0, 0, -8, 0, true};
        case PlayerPose::PushA: return {8, 10, 4, 8};
        case PlayerPose::PushB: return {-8, 10, 4, 8};
        case PlayerPose::Item: return {0, 0, 0, 0, true, false, 1};
        default: return {};
    }
}

void place(SpriteFrame& f, Module m, int x, int y) { f.modules.push_back({m, int16_t(x), int16_t(y), 0}); }

// One pose in one direction. Sideways views mirror about x = 0; the up view shows the back.
SpriteFrame poseFrame(PlayerPose pose, int direction) {
    const Shape s = shapeOf(pose);
    const bool side = direction >= 2;
    const int sign = direction == 2 ? -1 : 1;  // left mirrors
    auto x = [&](int at, int width) { return sign > 0 ? at : -at - width; };
    SpriteFrame f;
    if (s.lying) {
        place(f, Torso, x(-30, 24), -12);
        place(f, LegL, x(-8, 9), -12);
        place(f, LegR, x(2, 9), -12);
        place(f, Head, x(-50, 20), -20);
        return f;
    }
    const int c = s.crouch, lean = side ? s.lean : 0;
    const int stride = side ? s.stride : s.stride / 3, swing = side ? s.swing : s.swing / 3;
    place(f, LegL, x(-11 - stride / 2, 9), -22 + (stride < 0 ? 2 : 0));
    place(f, LegR, x(2 + stride / 2, 9), -22 + (stride > 0 ? 2 : 0));
    place(f, BootL, x(-11 - stride / 2, 9), -4);
    place(f, BootR, x(2 + stride / 2, 9), -4);
    place(f, Torso, x(-12 + lean, 24), -48 + c);
    place(f, BeltL, x(-12 + lean, 12), -26 + c);
    place(f, BeltR, x(lean, 12), -26 + c);
    const int armY = s.armsUp ? -68 + c : -46 + c;
    place(f, ArmL, x(-18 + lean - swing, 6), armY);
    place(f, ArmR, x(12 + lean + swing, 6), armY);
    place(f, Head, x(-10 + lean, 20), -70 + c);
    if (direction == 0) {
        place(f, Hair, x(-10 + lean, 20), -68 + c);  // the back of the head, the face's skin left below
    } else if (direction == 1) {
        place(f, Eye, -6, -62 + c);
        place(f, Eye, 3, -62 + c);
    } else {
        place(f, Eye, x(4 + lean, 3), -62 + c);
    }
    place(f, Hair, x(-10 + lean, 20), -72 + c);
    if (s.blade != 0) {
        // Held in the arm on the facing side: raised over the head, out in front, or low.
        const int handX = 12 + lean + swing;
        if (s.blade == 1) place(f, BladeUp, x(handX + 1, 4), -92 + c);
        else if (direction < 2) place(f, BladeUp, x(handX + 1, 4), direction == 0 ? -96 + c : -30 + c);
        else place(f, BladeAcross, x(handX + 4, 24), s.blade == 2 ? -46 + c : -30 + c);
    }
    if (pose == PlayerPose::Strike) {
        // The hit box in front, in the frame's own coordinates.
        static constexpr SpriteRect kBoxes[kDirections] = {
            {-16, -110, 32, 40}, {-16, -24, 32, 40}, {-56, -64, 40, 40}, {16, -64, 40, 40}};
        f.rects.push_back(kBoxes[direction]);
    }
    return f;
}

// The poses of the animations from `first` on, four directions each.
struct AnimRange {
    int first, count;
    std::vector<PlayerPose> poses;
};

const std::vector<AnimRange>& animRanges() {
    using P = PlayerPose;
    const std::vector<P> attack = {P::WindUp, P::Strike, P::FollowThrough};
    static const std::vector<AnimRange> ranges = {
        {0, 4, {P::Stand}},
        {4, 4, {P::WalkA, P::Stand, P::WalkB, P::Stand}},
        {8, 4, {P::RunA, P::RunB}},
        {12, 4, {P::Brake}},
        {16, 4, {P::ClimbA, P::ClimbB}},
        {20, 4, {P::Hurt}},
        // Attack combos: steps of four animations from 26, 38, 50, 62, 78, 90 and 102 on.
        {26, 48, attack},
        {78, 36, attack},
        {36, 4, {P::Hang}},
        {50, 8, {P::Hang}},
        {114, 16, {P::Item}},
        {120, 8, {P::Jump, P::Stand}},  // the charge
        {128, 4, {P::Hang}},
        {130, 4, {P::Brake}},  // the guard
        {141, 20, {P::PushA, P::PushB}},
        {187, 25, {P::DeathA, P::DeathB}},
        {216, 4, {P::Hurt, P::Stand}},  // stunned
        {226, 4, {P::Fall, P::Hang}},   // dropping to a hang
        {260, 4, {P::Item}},
        {kPlayerMountAnim, 4, {P::Item}},
        {kPlayerAimAnim, 4, {P::PushA}},
        {kPlayerLooseAnim, 4, {P::PushB, P::PushA}},
        // The combos of items 1 and 4 (from 264 and 402 on) for an item whose mark names sprite 60
        // (player_data.h has the layout).
        {264 + 26, 48, attack},
        {264 + 78, 36, attack},
        {402 + 26, 48, attack},
        {402 + 78, 36, attack},
    };
    return ranges;
}

const AnimRange* rangeOf(int n) {
    for (const AnimRange& r : animRanges())
        if (n >= r.first && n < r.first + r.count) return &r;
    return nullptr;
}

// ---- the side view's moves: jumps, hangs and block grabs ----

// The common sprite (kind 0) is the one the moves of the side view show, by numbers of their own
// that reuse the figure's: the five phases of a jump (take-off, rising, apex, falling, landing) in
// 0-19, the hangs of states 10 and 16 (left and right only) and the block's grab. The numbers 54-55
// and 95-96 stay the attack combos' steps, which the common sprite keeps.
struct MoveRange {
    int first, count;
    bool sidewaysOnly;  // two animations, left then right
    std::vector<PlayerPose> poses;
    int back = 0, down = 0;  // the figure moved away from the facing and down (pixels)
};

constexpr int kUnderSlab = 128;

const MoveRange* moveRangeOf(int n) {
    using P = PlayerPose;
    static const std::vector<MoveRange> ranges = {
        {0, 4, false, {P::ClimbB}},         // take-off
        {4, 4, false, {P::Jump}},           // rising (and the walk up to a block)
        {8, 4, false, {P::ClimbA}},         // apex
        {12, 4, false, {P::Fall}},          // falling
        {16, 4, false, {P::Brake}},         // landing
        // A side hang holds the edge with the feet a cell under its top: the hands on the top, the
        // body against the face.
        {36, 2, true, {P::Fall, P::Hang}, 14, 44},  // a ledge caught in a jump
        {38, 2, true, {P::Hang}, 14, 44},
        {40, 2, true, {P::ClimbB, P::ClimbA}, 8, 16},  // pulled up beside the edge
        // Dropped from the top of a slab two cells thick, the figure hangs under it, the hands on
        // its underside, while the player's place stays on the top (the pull-up stands there).
        {50, 2, true, {P::Fall, P::Hang}, 0, kUnderSlab},  // dropped to a hang
        {52, 2, true, {P::Hang}, 0, kUnderSlab},
        {89, 4, false, {P::PushA}},  // the block grabbed
        {128, 2, true, {P::Hang, P::ClimbA}, 0, kUnderSlab},  // traversing
        {226, 2, true, {P::Fall, P::Hang}},     // dropping from an edge
    };
    for (const MoveRange& r : ranges)
        if (n >= r.first && n < r.first + r.count) return &r;
    return nullptr;
}

// ---- the bolts ----

// A bolt of the orb's light 20 px long, head first in direction d, centred 20 px over its place.
formats::SpriteFrame boltFrame(SpriteData& s, int d, bool bright) {
    formats::SpriteFrame f;
    const bool vertical = d < 2;
    const int sign = d == 0 || d == 2 ? -1 : 1;  // where the head points
    const uint32_t glow = bright ? kPlayerBoltColour : kPlayerBoltGlowColour;
    if (vertical) {
        addBar(s, f, -3, -30, 6, 20, kPlayerBoltGlowColour);
        addBar(s, f, -1, sign < 0 ? -30 : -18, 2, 8, kPlayerBoltColour);
        addBar(s, f, -2, sign < 0 ? -34 : -10, 4, 4, glow);
    } else {
        addBar(s, f, -10, -23, 20, 6, kPlayerBoltGlowColour);
        addBar(s, f, sign < 0 ? -10 : 2, -21, 8, 2, kPlayerBoltColour);
        addBar(s, f, sign < 0 ? -14 : 10, -22, 4, 4, glow);
    }
    return f;
}

// Where a bolt strikes: a ring of light that widens by `step`.
formats::SpriteFrame strikeFrame(SpriteData& s, int step) {
    formats::SpriteFrame f;
    const int r = 4 + 5 * step, size = 4 - step;
    for (int i = 0; i < 8; ++i) {
        static constexpr int kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1}, kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
        addBar(s, f, kDx[i] * r - size / 2, -20 + kDy[i] * r - size / 2, size, size,
               step == 0 ? kPlayerBoltColour : kPlayerBoltGlowColour);
    }
    return f;
}

// The blade's sweep at step `step` of kBladeSweepSteps: eight blades on a ring round the figure, the ones the
// sweep has reached bright; with `reach` the frame's rectangle item is the sweep's reach.
formats::SpriteFrame sweepFrame(SpriteData& s, int step, bool reach) {
    formats::SpriteFrame f;
    static constexpr int kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1}, kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    for (int i = 0; i < 8; ++i) {
        const int r = reach ? 44 : 36, size = reach ? 8 : 12;
        const uint32_t colour = !reach ? kBladeGlowColour : (i / 2 <= step ? kBladeSweepColour : kBladeGlowColour);
        addBar(s, f, kDx[i] * r - size / 2, -36 + kDy[i] * r - size / 2, size, size, colour);
    }
    if (reach)
        f.rects.push_back({int8_t(kBladeReachX), int8_t(kBladeReachY), uint8_t(kBladeReachW), uint8_t(kBladeReachH)});
    return f;
}

}  // namespace

int playerAttackKinds(int item) { return item == kOrbItem ? kBoltAttackKind + 1 : kBoltAttackKind; }

std::vector<int> playerAttackRecord(int item, int kind) {
    const bool orbSwing = item == kOrbItem && kind == 1;
    const int steps[3] = {0, kind == 1 ? (orbSwing ? 0 : 2) : kind == 0 ? 0 : -1, kind == 0 || (kind == 1 && !orbSwing) ? 0 : -1};
    const int damage = kind == kBoltAttackKind ? 16 : (kind == 1 ? 10 : 6) + 2 * item;
    return {8, -60, 40, 50, 0, damage, 1, 800, 0, 2, 0, steps[0], steps[1], steps[2], 0, 0, 0, 0, 30};
}

SpriteData playerBoltSprite() {
    SpriteData s;
    s.palettes = {{0x00000000u}};
    auto add = [&s](const formats::SpriteFrame& f) {
        s.frames.push_back(f);
        return int(s.frames.size()) - 1;
    };
    // The numbers below the bolts' show nothing.
    const int blank = add(formats::SpriteFrame{});
    s.animations.assign(kPlayerBoltAnims, {{blank, 1, 0, 0, 0}});
    // The bolt flickers; its strike lasts as long as its flight's animation (6 steps), which is how
    // long the strike is kept.
    std::vector<SpriteAnimFrame> strike;
    for (int step = 0; step < 3; ++step) strike.push_back({add(strikeFrame(s, step)), 2, 0, 0, 0});
    for (int d = 0; d < kDirections; ++d) {
        s.animations[std::size_t(kPlayerBoltAnim + d)] = {{add(boltFrame(s, d, true)), 3, 0, 0, 0},
                                                          {add(boltFrame(s, d, false)), 3, 0, 0, 0}};
        s.animations[std::size_t(kPlayerBoltImpactAnim + d)] = strike;
    }
    return s;
}

PlayerPose playerAnimationPose(int n) {
    const AnimRange* r = rangeOf(n);
    return r == nullptr ? PlayerPose::Stand : r->poses.front();
}

SpriteData playerSprite(int kind) {
    SpriteData s;
    s.palettes = {{0x00000000u}};
    s.rectSection = true;
    const uint32_t cloth = kind == 0 ? 0xFF2F6FB0u : 0xFF8A3A3Au, skin = 0xFFE0C090u, dark = 0xFF3A2A20u,
                   hair = 0xFF4A3018u, steel = 0xFFD8DCE4u;
    const struct {
        int w, h;
        uint32_t colour;
    } modules[] = {{9, 18, cloth}, {9, 18, cloth}, {6, 22, skin},  {6, 22, skin},  {9, 4, dark},
                   {9, 4, dark},   {12, 4, dark},  {12, 4, dark},  {20, 20, skin}, {24, 22, cloth},
                   {3, 3, dark},   {20, 6, hair},  {4, 24, steel}, {24, 4, steel}};
    for (const auto& m : modules) s.modules.push_back({ModuleKind::Filled, m.w, m.h, 0, 0, m.colour, {}, {}});
    for (int p = 0; p < int(PlayerPose::Count); ++p)
        for (int d = 0; d < kDirections; ++d) s.frames.push_back(poseFrame(PlayerPose(p), d));
    // The items' sprite numbers its animations from an item's offset on (264, 146 or 402): it
    // repeats the figure's own animations from each.
    s.animations.resize(kAnimations);
    for (int n = 0; n < kAnimations; ++n) {
        int m = n;
        if (kind == 1) {
            for (int offset : {402, 264, 146})
                if (m >= offset) {
                    m -= offset;
                    break;
                }
        }
        if (const MoveRange* move = kind == 0 ? moveRangeOf(n) : nullptr) {
            const int direction = move->sidewaysOnly ? 2 + (n - move->first) % 2 : (n - move->first) % kDirections;
            const int x = direction == 2 ? move->back : direction == 3 ? -move->back : 0;
            for (PlayerPose p : move->poses)
                s.animations[std::size_t(n)].push_back({int(p) * kDirections + direction, 3, int16_t(x), int16_t(move->down), 0});
            continue;
        }
        if (kind == 0 && n == kPlayerSweepAnim) {
            // Aiming round: a frame per direction of the list (up, left, down, right), three turns.
            static constexpr int kListToFigure[kDirections] = {0, 2, 1, 3};
            for (int k = 0; k < kPlayerSweepFrames; ++k)
                s.animations[std::size_t(n)].push_back({int(PlayerPose::PushA) * kDirections + kListToFigure[k % kDirections], 2, 0, 0, 0});
            continue;
        }
        const AnimRange* r = rangeOf(m);
        const int direction = r == nullptr ? m % kDirections : (m - r->first) % kDirections;
        std::vector<SpriteAnimFrame> frames;
        // The aim ends on every frame: the state takes a direction only as its animation ends.
        const uint8_t time = kind == 0 && n >= kPlayerAimAnim && n < kPlayerAimAnim + kDirections ? 1 : 3;
        for (PlayerPose p : r == nullptr ? std::vector<PlayerPose>{PlayerPose::Stand} : r->poses)
            frames.push_back({int(p) * kDirections + direction, time, 0, 0, 0});
        s.animations[std::size_t(n)] = frames;
    }
    {
        auto sweep = [&s](int step, bool reach) {
            s.frames.push_back(sweepFrame(s, step, reach));
            return int(s.frames.size()) - 1;
        };
        s.animations[kBladeSweepAnim].clear();
        s.animations[kBladeGlowAnim].clear();
        for (int step = 0; step < kBladeSweepSteps; ++step) {
            s.animations[kBladeSweepAnim].push_back({sweep(step, true), 2, 0, 0, 0});
            s.animations[kBladeGlowAnim].push_back({sweep(step, false), 2, 0, 0, 0});
        }
    }
    return s;
}

}  // namespace sample_data
