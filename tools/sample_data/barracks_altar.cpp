// Level 2's hall beside the main line: the item altar, the mounted crossbow, a lever and a plate
// counted by a group that raises the storeroom's gate; and the pictures they show (pack 5 entry
// 13). Our own procedural art.
#include <vector>

#include "tools/sample_data/barracks_data.h"
#include "tools/sample_data/barracks_guards.h"
#include "tools/sample_data/barracks_shots.h"
#include "tools/sample_data/interface_data.h"
#include "tools/sample_data/level_records.h"
#include "tools/sample_data/object_paint_data.h"

namespace sample_data {

namespace {

using formats::SpriteAnimFrame;
using formats::SpriteData;
using formats::SpriteFrame;

constexpr int kCell = 32;
constexpr int kDoorList = 2;  // script object lists: 2 the doors
constexpr int kGateSparksId = 450, kStoreColumnId = 451;
static_assert(kAltarEntry == kObjectSpriteCount + 2, "the altar's sprite follows the courtyard's and the boss's");

constexpr uint32_t kStone = kHallPlateTopColour, kStoneDark = kHallPlateRimColour, kStoneLight = 0xFFB8BAC2u;
constexpr uint32_t kWood = 0xFF6A4420u, kWoodDark = 0xFF3A2410u, kIron = 0xFF30343Cu, kSteel = 0xFFC8CED8u;
constexpr uint32_t kBrass = 0xFFD8A838u;

void still(SpriteData& s, int anim, const SpriteFrame& f) { s.animations[std::size_t(anim)] = {{appendFrame(s, f), 0, 0, 0, 0}}; }

// ---- the crossbow on its post, seen from above: the stock points the way it aims ----

// Direction list order: 0 up, 1 left, 2 down, 3 right (the aiming sweep's frames); the figures'
// order (animation + d): 0 up, 1 down, 2 left, 3 right.
constexpr int kListToFigure[4] = {0, 2, 1, 3};

SpriteFrame crossbowFrame(SpriteData& s, int figureDirection, int recoil) {
    SpriteFrame f;
    addBar(s, f, -10, -10, 20, 20, kIron);  // the post's swivel
    addBar(s, f, -6, -6, 12, 12, kStoneDark);
    const int dx[4] = {0, 0, -1, 1}, dy[4] = {-1, 1, 0, 0};
    const int ux = dx[figureDirection], uy = dy[figureDirection];
    const int back = 4 + recoil;
    // The stock: 36 px from behind the swivel forwards; the bow: 34 px across at its front.
    if (ux == 0) {
        const int top = uy < 0 ? -30 + back : -6 - back;
        addBar(s, f, -3, top, 6, 36, kWood);
        addBar(s, f, -17, uy < 0 ? top : top + 32, 34, 4, kWoodDark);
        addBar(s, f, -1, uy < 0 ? top - 6 : top + 36, 2, 6, kSteel);  // the bolt's head
    } else {
        const int left = ux < 0 ? -30 + back : -6 - back;
        addBar(s, f, left, -3, 36, 6, kWood);
        addBar(s, f, ux < 0 ? left : left + 32, -17, 4, 34, kWoodDark);
        addBar(s, f, ux < 0 ? left - 6 : left + 36, -1, 6, 2, kSteel);
    }
    addBar(s, f, -3, -3, 6, 6, kBrass);
    return f;
}

// The kind's icon in the level summary: the crossbow on its post aiming up, standing on its origin
// (the swivel's foot) as the figures do.
SpriteFrame crossbowIconFrame(SpriteData& s) {
    constexpr int kSwivelHalf = 10;
    SpriteFrame f = crossbowFrame(s, 0, 0);
    for (formats::SpriteFrameModule& m : f.modules) m.y = int16_t(m.y - kSwivelHalf);
    return f;
}

// The summary reads the icon at a fixed frame: the frame there moves to the end.
void placeKindIcon(SpriteData& s, const SpriteFrame& icon) {
    const SpriteFrame kept = s.frames.at(kKindIconFrame);
    const int moved = appendFrame(s, kept);
    for (std::vector<SpriteAnimFrame>& anim : s.animations)
        for (SpriteAnimFrame& f : anim)
            if (f.frame == kKindIconFrame) f.frame = moved;
    s.frames[kKindIconFrame] = icon;
}

SpriteFrame boltFrame(SpriteData& s, int figureDirection) {
    SpriteFrame f;
    if (figureDirection < 2) {
        addBar(s, f, -1, -10, 3, 20, kWood);
        addBar(s, f, -2, figureDirection == 0 ? -14 : 10, 5, 4, kSteel);
    } else {
        addBar(s, f, -10, -1, 20, 3, kWood);
        addBar(s, f, figureDirection == 2 ? -14 : 10, -2, 4, 5, kSteel);
    }
    return f;
}

SpriteFrame splinterFrame(SpriteData& s, int size) {
    SpriteFrame f;
    addBar(s, f, -size, -1, 2 * size, 2, kWood);
    addBar(s, f, -1, -size, 2, 2 * size, kSteel);
    return f;
}

// ---- the altar, the lever and the plate ----

// A stone altar with the item it holds floating over it: item 1 a blue blade, item 3 a green orb.
SpriteFrame altarFrame(SpriteData& s, int item, int bob) {
    SpriteFrame f;
    addBar(s, f, -26, -30, 52, 30, kStoneDark);
    addBar(s, f, -22, -34, 44, 8, kStone);
    addBar(s, f, -22, -34, 44, 2, kStoneLight);
    addBar(s, f, -16, -22, 32, 4, kStone);
    if (item == 1) {
        addBar(s, f, -2, -70 + bob, 4, 28, 0xFF8AC8FFu);
        addBar(s, f, -8, -44 + bob, 16, 4, kBrass);
        addBar(s, f, -2, -40 + bob, 4, 6, kWood);
    } else if (item == 3) {
        addBar(s, f, -9, -62 + bob, 18, 18, 0xFF1A6A2Au);
        addBar(s, f, -6, -59 + bob, 12, 12, 0xFF5AE07Au);
        addBar(s, f, -3, -57 + bob, 4, 4, 0xFFE8FFE8u);
    }
    return f;
}

SpriteFrame emptyAltarFrame(SpriteData& s) { return altarFrame(s, -1, 0); }

// The lever in its socket, drawn in its cell from the top-left corner (its hit box is the cell):
// 0 up (off), 1 half way, 2 down (on).
SpriteFrame leverFrame(SpriteData& s, int position) {
    SpriteFrame f;
    addBar(s, f, 4, 22, 24, 10, kIron);
    addBar(s, f, 8, 24, 16, 6, kStoneDark);
    const int tip[3][2] = {{14, -6}, {22, 0}, {28, 14}};
    const int x = tip[position][0], y = tip[position][1];
    for (int k = 0; k < 4; ++k) addBar(s, f, 14 + (x - 14) * k / 4, 22 + (y - 22) * k / 4, 4, 4, kWood);
    addBar(s, f, x - 2, y - 2, 8, 8, position == 2 ? 0xFF5AE07Au : 0xFFE05A3Au);
    return f;
}

// A pressure plate: 0 raised, 1 half, 2 sunk.
SpriteFrame plateFrame(SpriteData& s, int depth) {
    SpriteFrame f;
    addBar(s, f, 0, 0, 32, 32, kStoneDark);
    const int inset = 3 + depth;
    addBar(s, f, inset, inset, 32 - 2 * inset, 32 - 2 * inset, depth == 2 ? 0xFF6A6C74u : kStone);
    if (depth == 0) addBar(s, f, inset, inset, 32 - 2 * inset, 2, kStoneLight);
    return f;
}

}  // namespace

int appendFrame(SpriteData& s, const SpriteFrame& f) {
    s.frames.push_back(f);
    return int(s.frames.size()) - 1;
}

SpriteData sparksWithHitSparks() {
    SpriteData s = sparkSprite();
    constexpr int kHitSparkHeight = 24;
    // Direction codes 1 up, 2 down, 3 left, 4 right: the side of the struck away from the blow.
    const int dx[5] = {0, 0, 0, -1, 1}, dy[5] = {0, -1, 1, 0, 0};
    const uint32_t colours[3] = {0xFFFFF8E0u, kHitSparkColour, 0xFFE0622Au};
    if (s.animations.size() < std::size_t(kHitSparkAnims)) s.animations.resize(kHitSparkAnims);
    for (int d = 1; d < kHitSparkAnims; ++d) {
        std::vector<SpriteAnimFrame> burst;
        // Three rays fly out and fade; the last frame is empty, where the spark rests until it leaves.
        for (int step = 0; step < 3; ++step) {
            SpriteFrame f;
            const int reach = 6 + 6 * step, size = 4 - step, spread = 6 + 4 * step;
            for (int ray = -1; ray <= 1; ++ray) {
                // At the height of a figure's chest: its place is at its feet.
                const int x = dx[d] * reach + (dx[d] == 0 ? ray * spread : 0);
                const int y = dy[d] * reach + (dy[d] == 0 ? ray * spread : 0) - kHitSparkHeight;
                addBar(s, f, x - size / 2 - (dx[d] != 0 ? 3 : 0), y - size / 2 - (dy[d] != 0 ? 3 : 0),
                       size + (dx[d] != 0 ? 6 : 0), size + (dy[d] != 0 ? 6 : 0), colours[step]);
            }
            burst.push_back({appendFrame(s, f), 2, 0, 0, 0});
        }
        burst.push_back({appendFrame(s, SpriteFrame{}), 1, 0, 0, 0});
        s.animations[std::size_t(d)] = burst;
    }
    return s;
}

SpriteData altarSprite() {
    SpriteData s;
    s.palettes = {{0x00000000u}};
    s.rectSection = true;
    s.animations.resize(kAltarAnims);
    // The crossbow as an actor: every state's animation rests facing its direction (base + d).
    int resting[4];
    for (int d = 0; d < 4; ++d) resting[d] = appendFrame(s, crossbowFrame(s, d, 0));
    for (int a = 0; a < kCrossbowAimAnim; ++a) s.animations[std::size_t(a)] = {{resting[a % 4], 4, 0, 0, 0}};
    for (int d = 0; d < 4; ++d) s.animations[std::size_t(kCrossbowAimAnim + d)] = {{resting[d], 4, 0, 0, 0}};
    // The sweep of the aim, a frame per direction in the list's order, three turns.
    std::vector<SpriteAnimFrame> sweep;
    for (int k = 0; k < kCrossbowSweepFrames; ++k) sweep.push_back({resting[kListToFigure[k % 4]], 2, 0, 0, 0});
    s.animations[std::size_t(kCrossbowSweepAnim)] = sweep;
    for (int d = 0; d < 4; ++d) {
        s.animations[std::size_t(kBoltAnim + d)] = {{appendFrame(s, boltFrame(s, d)), 4, 0, 0, 0}};
        std::vector<SpriteAnimFrame> impact;
        for (int size : {3, 6, 9}) impact.push_back({appendFrame(s, splinterFrame(s, size)), 2, 0, 0, 0});
        s.animations[std::size_t(kBoltImpactAnim + d)] = impact;
    }
    for (int item : {1, 3}) {
        std::vector<SpriteAnimFrame> bob;
        for (int y : {0, -2, -4, -2}) bob.push_back({appendFrame(s, altarFrame(s, item, y)), 5, 0, 0, 0});
        s.animations[std::size_t(item == 1 ? kAltarBladeAnim : kAltarOrbAnim)] = bob;
    }
    still(s, kAltarEmptyAnim, emptyAltarFrame(s));
    const int lever[3] = {appendFrame(s, leverFrame(s, 0)), appendFrame(s, leverFrame(s, 1)), appendFrame(s, leverFrame(s, 2))};
    s.animations[std::size_t(kLeverUpAnim)] = {{lever[0], 0, 0, 0, 0}};
    s.animations[std::size_t(kLeverDownAnim)] = {{lever[2], 0, 0, 0, 0}};
    s.animations[std::size_t(kLeverPullAnim)] = {{lever[0], 2, 0, 0, 0}, {lever[1], 3, 0, 0, 0}, {lever[2], 3, 0, 0, 0}};
    s.animations[std::size_t(kLeverLiftAnim)] = {{lever[2], 2, 0, 0, 0}, {lever[1], 3, 0, 0, 0}, {lever[0], 3, 0, 0, 0}};
    const int plate[3] = {appendFrame(s, plateFrame(s, 0)), appendFrame(s, plateFrame(s, 1)), appendFrame(s, plateFrame(s, 2))};
    s.animations[std::size_t(kHallPlateUpAnim)] = {{plate[0], 0, 0, 0, 0}};
    s.animations[std::size_t(kHallPlateDownAnim)] = {{plate[2], 0, 0, 0, 0}};
    s.animations[std::size_t(kHallPlateSinkAnim)] = {{plate[0], 2, 0, 0, 0}, {plate[1], 2, 0, 0, 0}, {plate[2], 2, 0, 0, 0}};
    s.animations[std::size_t(kHallPlateRiseAnim)] = {{plate[2], 2, 0, 0, 0}, {plate[1], 2, 0, 0, 0}, {plate[0], 2, 0, 0, 0}};
    still(s, kHallBlockAnim, hallBlockFrame(s));
    placeKindIcon(s, crossbowIconFrame(s));
    return s;
}

void addBarracksAltar(LevelRecords& r) {
    // The altar in the hall's south-west: two stones, each showing its item; walking up to one
    // (a touch trigger before it, once) grants and selects that item.
    const int altars[2][3] = {{1, 3, kAltarBladeAnim}, {3, 5, kAltarOrbAnim}};
    for (int k = 0; k < 2; ++k) {
        const int item = altars[k][0], cx = altars[k][1];
        r.object(1, kAltarFirstId + k, cx * kCell + 16, 21 * kCell, 14,
                 {{0, kObjectGroup}, {1, kAltarEntry}, {5, altars[k][2]}});
        r.object(22, kAltarFirstId + 2 + k, cx * kCell - 8, 19 * kCell, 20,
                 {{0, 1}, {2, kCell + 16}, {3, 2 * kCell}, {4, 1}, {5, -1}, {6, kAltarScript + (item == 1 ? 0 : 1)}});
    }
    // The crossbow between the south pillars, set up when item 3 is taken from the altar: a group
    // record (type 29, on, [0], sending only when called, [1] 0) of one member ([4], [5], [7]) of the
    // crossbow's kind ([8]) in group [9] at full health ([10]), in a one-cell area ([2] x [3]) at
    // level [15].
    // An actor placed with the level would change the guards' fight (it would take one of the
    // places about the player they close in to). Grabbing it needs the grab ability (flag 8).
    r.flag(8, 0, 1);
    r.object(29, kCrossbowId, 10 * kCell, 20 * kCell, 17,
             {{0, 1}, {2, kCell}, {3, kCell}, {4, 1}, {5, 1}, {7, 1}, {8, kCrossbowKind}, {9, 1}, {10, 100}, {13, -1},
              {14, -1}, {15, 1}});
    // A lever beyond the south pillars, in the crossbow's line when it aims down, and a plate in
    // the hall's south-east that sinks under the block pushed onto it (barracks_plate.cpp),
    // counted by a group (type 33) that raises the storeroom's gate once both are down: each member
    // whose [6] is 1 adds to the group's count every frame, so both must stay down together.
    // The lever ([9] up at the start, [10] pulled once by a blow, [11] down, [12] lifted back;
    // [7] 0 stays down) and the plate ([8] up, [9] sinking, [10] down, [11] rising; its cell [2]
    // x [3], all covered [7]) name the group by id ([5]).
    r.object(62, kLeverId, 9 * kCell, 24 * kCell, 19,
             {{0, kObjectGroup}, {1, kAltarEntry}, {2, 1}, {3, 1}, {5, kHallGroupId}, {9, kLeverUpAnim}, {10, kLeverPullAnim},
              {11, kLeverDownAnim}, {12, kLeverLiftAnim}, {16, -1}});
    r.object(63, kHallPlateId, kHallPlateColumn * kCell, kHallPlateRow * kCell, 14,
             {{0, kObjectGroup}, {1, kAltarEntry}, {2, 1}, {3, 1}, {5, kHallGroupId}, {7, 1}, {8, kHallPlateUpAnim},
              {9, kHallPlateSinkAnim}, {10, kHallPlateDownAnim}, {11, kHallPlateRiseAnim}});
    // The group: on ([0]), its script by id ([2]), counting members whose [6] ([3]) equals 1 ([4]
    // 0, [5]), down at kHallGroupCount of them ([6]), once ([7]), no script when it comes up ([8]).
    r.object(33, kHallGroupId, 16 * kCell, 20 * kCell, 12,
             {{0, 1}, {1, -1}, {2, kAltarScript + 2}, {3, 6}, {4, 0}, {5, 1}, {6, kHallGroupCount}, {7, 1}, {8, -1}, {9, -1}});
    // The storeroom's gate in its west wall (column 15, rows 4-7), the guards' gate picture.
    r.object(15, kStoreGateId, 15 * kCell, 4 * kCell, 18,
             {{0, 5}, {1, kGuardSpriteEntry}, {2, 1}, {3, 4}, {4, -1}, {5, kGateClosedAnim}, {11, 1}});
    // Sparks grinding off the gate's foot as it rises, riding it: an emitter (type 18) of the
    // torches' kind ([0]) tied to the gate by its id ([4]) in the type-15 list ([3] 3), at the
    // doorway's foot; off ([5] 0) until the gate's script turns it on; it is made when its 64 x 128
    // area ([1], [2] halves) is in view. Its draws would change the fight's, so it waits.
    r.object(18, kGateSparksId, 15 * kCell + 16, (kStoreDoorBottom + 1) * kCell, 12,
             {{0, kTorchEmitterKind}, {1, kCell}, {2, 2 * kCell}, {3, 3}, {4, kStoreGateId}, {5, 0}});
    // A charge column (type 61) inside, by the chest: pack 5's charge sprite ([0], [1]) armed at the
    // start ([7]) fills ([5]) and after 10 s ([8]) glows ([10]), the storeroom's lamp.
    r.object(61, kStoreColumnId, 18 * kCell, 3 * kCell, 17,
             {{0, kObjectGroup}, {1, kChargeSprite}, {5, 0}, {7, 1}, {8, kStoreColumnMs}, {10, 1}, {11, 0}, {15, -1}});
    // A chest waits inside.
    r.object(1, kAltarFirstId + 20, 17 * kCell + 16, 6 * kCell, 14, {{0, kObjectGroup}, {1, kPropEntry}, {5, kChestAnim}});
    // Taken, the item leaves its stone empty.
    r.script(kAltarScript, {{138, {1}}, {110, {1, kAltarFirstId, kAltarEmptyAnim, 0}}});
    // Item 3's stone also sets the crossbow up.
    r.script(kAltarScript + 1, {{138, {3}}, {110, {1, kAltarFirstId + 1, kAltarEmptyAnim, 0}}, {157, {kCrossbowId}}});
    // The gate moves up into the wall above the doorway (cells 15, 0-3), its sparks on (146: the
    // emitter, mode 0, [5] 1).
    r.script(kAltarScript + 2, {{118, {kDoorList, kStoreGateId, 15, 0, -1, -1, 0, 0, 0}}, {146, {kGateSparksId, 0, 1}}});
}

}  // namespace sample_data
