#include "tools/sample_data/barracks_guards.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <tuple>
#include <vector>

#include "tools/sample_data/barracks_data.h"
#include "tools/sample_data/level_records.h"

namespace sample_data {

namespace {

using formats::ModuleKind;
using formats::SpriteAnimFrame;
using formats::SpriteData;
using formats::SpriteFrame;
using formats::SpriteRect;

// ---- the figure ----

// The figure's colours: the tabard and its shade are the kind's.
enum Ink { kTabard, kShade, kSkin, kSteel, kLeather, kWood, kIron };
constexpr uint32_t kInks[] = {0, 0, 0xFFD8B088u, 0xFFB8BEC8u, 0xFF4A3422u, 0xFF6A4A2Au, 0xFF3A3C44u};

enum class Pose { Stand, StepA, StepB, WindUp, Strike, Shove, Grab, Hurt, Kneel, Fallen, Count };
constexpr int kDirections = 4;  // up, down, left, right

// Filled modules, one per size and ink.
class Blocks {
public:
    Blocks(SpriteData& s, uint32_t tabard) : m_s(s) {
        std::copy(std::begin(kInks), std::end(kInks), m_inks);
        m_inks[kTabard] = tabard;
        m_inks[kShade] = (tabard & 0xFF000000u) | ((tabard >> 1) & 0x007F7F7Fu);
    }
    void put(SpriteFrame& f, int x, int y, int w, int h, Ink ink) {
        auto [at, fresh] = m_index.try_emplace(std::tuple{w, h, int(ink)}, int(m_s.modules.size()));
        if (fresh) m_s.modules.push_back({ModuleKind::Filled, w, h, 0, 0, m_inks[ink], {}, {}});
        f.modules.push_back({at->second, int16_t(x), int16_t(y), 0});
    }

private:
    SpriteData& m_s;
    uint32_t m_inks[std::size(kInks)];
    std::map<std::tuple<int, int, int>, int> m_index;
};

// The hit box of the striking frames, in front of the figure (frame coordinates).
constexpr SpriteRect kReach[kDirections] = {{-18, -88, 36, 44}, {-18, -20, 36, 40}, {-50, -52, 40, 44}, {10, -52, 40, 44}};

// A guard with a helmet and a tabard, feet at the origin; left mirrors right.
SpriteFrame guardFrame(Blocks& b, Pose pose, int direction) {
    SpriteFrame f;
    const bool side = direction >= 2;
    const int sign = direction == 2 ? -1 : 1;
    auto x = [&](int at, int w) { return sign > 0 ? at : -at - w; };
    if (pose == Pose::Fallen) {
        b.put(f, x(-26, 34), -14, 34, 12, kTabard);
        b.put(f, x(8, 16), -12, 16, 8, kLeather);
        b.put(f, x(-40, 14), -16, 14, 14, kSteel);
        return f;
    }
    const int stride = pose == Pose::StepA ? 5 : pose == Pose::StepB ? -5 : pose == Pose::Strike || pose == Pose::Shove ? 6 : 0;
    const int drop = pose == Pose::Kneel ? 12 : pose == Pose::Hurt ? 3 : 0;
    const int lean = !side ? 0 : pose == Pose::Strike || pose == Pose::Shove || pose == Pose::Grab ? 5 : pose == Pose::Hurt ? -5 : 0;
    const int legStride = side ? stride : stride / 2;
    b.put(f, x(-9 - legStride, 8), -16, 8, pose == Pose::Kneel ? 6 : 16, kLeather);
    b.put(f, x(1 + legStride, 8), -16, 8, 16, kLeather);
    b.put(f, x(-10 + lean, 20), -40 + drop, 20, 24, kTabard);
    b.put(f, x(-10 + lean, 20), -22 + drop, 20, 3, kShade);
    // Arms: forward on a strike or a shove, up on a wind-up, out to both sides on a grab.
    const int reach = pose == Pose::Strike || pose == Pose::Shove ? 10 : pose == Pose::Grab ? 6 : 0;
    const int armY = pose == Pose::WindUp ? -52 + drop : -38 + drop;
    b.put(f, x(-15 + lean - (side ? 0 : reach / 2), 5), armY, 5, 18, kSkin);
    b.put(f, x(10 + lean + reach, 5), armY, 5, 18, kSkin);
    // Head: the helmet, the face below it unless seen from behind.
    b.put(f, x(-8 + lean, 16), -56 + drop, 16, 16, direction == 0 ? kSteel : kSkin);
    b.put(f, x(-9 + lean, 18), -58 + drop, 18, 6, kSteel);
    if (direction == 1) b.put(f, -5, -48 + drop, 10, 2, kLeather);
    else if (side) b.put(f, x(3 + lean, 3), -50 + drop, 3, 3, kLeather);
    // The weapon in the facing-side hand: raised, struck out or held low.
    const int handX = 10 + lean + reach;
    if (pose == Pose::WindUp) b.put(f, x(handX + 1, 3), -76 + drop, 3, 26, kSteel);
    else if (pose == Pose::Strike && side) b.put(f, x(handX + 5, 26), -34, 26, 3, kSteel);
    else if (pose == Pose::Strike) b.put(f, x(handX + 1, 3), direction == 0 ? -82 : -24, 3, 26, kSteel);
    else if (pose != Pose::Grab && pose != Pose::Kneel) b.put(f, x(handX + 1, 3), -30 + drop, 3, 22, kSteel);
    if (pose == Pose::Strike || pose == Pose::Shove || pose == Pose::Grab) f.rects.push_back(kReach[direction]);
    return f;
}

struct Step {
    Pose pose;
    uint8_t time;
};

// The animations in the actor states' numbering, four directions from each base.
const std::vector<std::pair<int, std::vector<Step>>>& animationTable() {
    using P = Pose;
    static const std::vector<std::pair<int, std::vector<Step>>> table = {
        {0, {{P::Stand, 4}}},
        {4, {{P::Stand, 4}}},
        {8, {{P::Fallen, 6}}},
        {12, {{P::StepA, 3}, {P::Stand, 2}, {P::StepB, 3}, {P::Stand, 2}}},
        {16, {{P::Hurt, 4}, {P::Hurt, 4}, {P::Stand, 2}}},
        {20, {{P::Hurt, 5}, {P::Kneel, 5}}},
        {24, {{P::Kneel, 6}, {P::Stand, 3}}},
        {30, {{P::Hurt, 4}, {P::Kneel, 5}, {P::Fallen, 8}}},
        {34, {{P::Stand, 4}}},
        {38, {{P::Hurt, 4}}},
        {58, {{P::WindUp, 5}, {P::Strike, 3}, {P::Strike, 2}, {P::Stand, 3}}},
        {62, {{P::WindUp, 3}, {P::Shove, 4}, {P::Shove, 4}, {P::Stand, 2}}},
        {66, {{P::Grab, 6}, {P::Grab, 6}, {P::Grab, 6}, {P::Stand, 2}}},
    };
    return table;
}

int frameOf(Pose p, int direction) { return int(p) * kDirections + direction; }

// ---- the level's records ----

constexpr int kCell = 32;
constexpr int kActor = 5, kGate = 15, kTouch = 22, kTimer = 23, kGroupRecord = 29;
// Event scripts 1-19 are the guards' (script 0 is the level tables' own), named by id (the slot
// before each id -1: the level's linking puts the script's place there): 1 sets up the guards'
// sight at the start, 2 calls the yard's recruits, 3 raises the gate; the rest are left empty so
// that scripts the level adds after these start at 20.
constexpr int kSightScript = 1, kMusterScript = 2, kGateScript = 3, kLastScript = 19;
// The scripts name the recruits' group and the gate by their ids: the level's linking turns them
// into places in their lists.
constexpr int kGroupId = 102, kGateId = 103, kGroupIndex = 1;
constexpr int kGateList = 2;  // script object lists: 2 the doors
// The recruits gather in the yard's middle.
constexpr int kMusterX = 26 * kCell, kMusterY = 11 * kCell, kMusterW = 8 * kCell, kMusterH = 8 * kCell;
constexpr int kRecruits = 3;

// A guard of `kind` standing at cell (cx, cy): no group of its own, full health, resting, level 1.
void guard(LevelRecords& r, int id, int kind, int cx, int cy) {
    r.object(kActor, id, cx * kCell + kCell / 2, cy * kCell + kCell - 4, 13, {{3, kind}, {4, -1}, {6, 100}, {9, 1}});
}

}  // namespace

void addBarracksGuards(LevelRecords& r) {
    // At the start a timer trigger runs the sight script: two rings about the player, 12 px each,
    // that hold no one (capacity 0), so that no guard keeps to a ring and circles: a guard closes
    // in along a route until it sees the player within 56 px (24 and the sight margin) and strikes
    // once within 24 px.
    r.object(kTimer, 100, 4 * kCell, 15 * kCell, 10, {{0, 1}, {3, -1}, {4, kSightScript}, {7, -1}, {8, 0}, {9, -1}});
    // Walking down the hall's runner calls the recruits from the yard (once).
    r.object(kTouch, 101, 9 * kCell, 13 * kCell, 20,
             {{0, 1}, {2, kCell}, {3, 4 * kCell}, {4, 1}, {5, -1}, {6, kMusterScript}});
    // The recruits' group (type 29): on ([0]) but sending no one of itself as the player comes near
    // ([1] 0), only when its script calls it into its muster area [2] x [3]; all three [4] needed,
    // [5] members, [7] placed at once, of kind [8] in group [9] at full health [10], raising the
    // gate [13] when the last one falls, level [15].
    r.object(kGroupRecord, kGroupId, kMusterX, kMusterY, 17,
             {{0, 1}, {2, kMusterW}, {3, kMusterH}, {4, kRecruits}, {5, kRecruits}, {7, kRecruits}, {8, kRecruit},
              {9, kGroupIndex}, {10, 100}, {13, -1}, {14, kGateScript}, {15, 1}});
    // The gate (a door, type 15) closes the armoury's doorway: its footprint [2] x [3] cells blocks it.
    r.object(kGate, kGateId, 40 * kCell, 13 * kCell, 18,
             {{0, 5}, {1, kGuardSpriteEntry}, {2, 1}, {3, 4}, {4, -1}, {5, kGateClosedAnim}, {11, 1}});
    // The hall: a swordsman by the pillars, a halberdier at the doorway to the yard; the heavy
    // guard in the yard's middle and a swordsman among the crates.
    guard(r, 110, kSwordsman, 10, 9);
    guard(r, 111, kHalberdier, 17, 15);
    guard(r, 112, kHeavyGuard, 24, 15);
    guard(r, 113, kSwordsman, 29, 9);

    // The same script fills the player's health (gauge 0) for the fight.
    r.script(kSightScript,
             {{135, {2}}, {136, {0, 0, 0, 12, 0}}, {136, {1, 0, 0, 12, 0}}, {137, {}}, {140, {0, 100}}});
    // The recruits rise in the yard.
    r.script(kMusterScript, {{157, {kGroupId}}});
    // The gate moves up into the wall above the doorway (cells 40, 9-12).
    r.script(kGateScript, {{118, {kGateList, kGateId, 40, 9, -1, -1, 0, 0, 0}}});
    for (int id = kGateScript + 1; id <= kLastScript; ++id) r.script(id, {});
}

SpriteData guardSprite(int kind) {
    SpriteData s;
    s.palettes = {{0x00000000u}};
    s.rectSection = true;
    Blocks blocks(s, kGuardTabards[kind - kSwordsman]);
    for (int p = 0; p < int(Pose::Count); ++p)
        for (int d = 0; d < kDirections; ++d) s.frames.push_back(guardFrame(blocks, Pose(p), d));
    // Animations without a pose of their own stand; 28 rises from the knee facing down.
    for (int a = 0; a < kGuardAnimations; ++a) s.animations.push_back({{frameOf(Pose::Stand, a % kDirections), 4, 0, 0, 0}});
    s.animations[28] = {{frameOf(Pose::Kneel, 1), 6, 0, 0, 0}, {frameOf(Pose::Stand, 1), 4, 0, 0, 0}};
    for (const auto& [base, steps] : animationTable())
        for (int d = 0; d < kDirections; ++d) {
            std::vector<SpriteAnimFrame> frames;
            for (const Step& st : steps) frames.push_back({frameOf(st.pose, d), st.time, 0, 0, 0});
            s.animations[std::size_t(base + d)] = frames;
        }
    // The gate: iron bars over the doorway (32 x 128 from the object's corner); raised, only their
    // feet show under the lintel (the raised gate stands at the centre of the cell three above).
    for (int open = 0; open < 2; ++open) {
        SpriteFrame gate;
        const int top = open == 0 ? 0 : 3 * kCell - kCell / 2, left = open == 0 ? 0 : -kCell / 2, h = open == 0 ? 128 : 32;
        for (int bar = 0; bar < 4; ++bar) blocks.put(gate, left + 2 + 8 * bar, top, 4, h, kIron);
        for (int rail = 0; rail < h; rail += 32) blocks.put(gate, left, top + rail + 12, 32, 4, kWood);
        s.animations.push_back({{int(s.frames.size()), 0, 0, 0, 0}});
        s.frames.push_back(gate);
    }
    return s;
}

}  // namespace sample_data
