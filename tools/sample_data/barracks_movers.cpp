// Level 2's moving props in the yard's south half (columns 20-39, rows 18-28 of the barracks): a
// chasm the player crosses on a lift that shuttles over it, or on a bridge that cracks when stepped
// on and breaks behind the player; on the far side a spike plate slides to and fro
// and a crusher stamps down against the outer wall. The movers are tile layers of their own (the
// footprint templates of pack 17 over the mover tiles of pack 18). Our own procedural art.
#include <utility>
#include <vector>

#include "tools/sample_data/barracks_data.h"
#include "tools/sample_data/interface_data.h"
#include "tools/sample_data/level_records.h"

namespace sample_data {

namespace {

using formats::SpriteData;
using formats::SpriteFrame;

constexpr int kCell = 32;

// The chasm: rows 20-24 from the hall's wall to column 30; the chest (32, 22) stands east of it.
constexpr int kChasmLeft = 20, kChasmRight = 30, kChasmTop = 20, kChasmBottom = 24;
// The lift's column pair and the bridge's.
constexpr int kLiftColumn = 22, kBridgeColumn = 27;

// Tiles of the movers' tile set (animation = cell value): the lift's deck (four corners), the
// bridge's plank whole, cracked and broken (left and right halves), the crusher (four corners), the
// stone sill the bridge rests on at its north end (left and right).
enum Tile {
    kDeckTL, kDeckTR, kDeckBL, kDeckBR,
    kPlankL, kPlankR, kCrackedL, kCrackedR, kBrokenL, kBrokenR,
    kCrushTL, kCrushTR, kCrushBL, kCrushBR,
    kSillL, kSillR,
    kTileCount
};
// Cell types: 0 floor; 7 the chasm (no floor: the player cannot stand there); 14 solid.
constexpr uint8_t kFloorType = 0, kChasmType = 7, kSolidType = 14;

// Footprint templates (keys into pack 17, entries 2k and 2k + 1): cells by column.
enum TemplateKey { kLiftKey = 20, kPlankKey, kCrackedKey, kBrokenKey, kCrusherKey };

constexpr uint32_t kChasm = 0xFF140C08u, kWoodLight = kMoverWoodColour, kWoodDark = 0xFF6A4A22u, kRope = kMoverRopeColour;
constexpr uint32_t kIronRim = 0xFF3A3E46u, kRivet = 0xFFB8C0CCu, kSteelFace = 0xFF6E7480u, kHazard = kMoverHazardColour;
constexpr uint32_t kSillStone = 0xFF8C8880u, kSillJoint = 0xFF5C5852u;

// Record values of a type-50 object (kMoverValues of them; a crumbling one's action record follows).
enum MoverValue {
    kTiles = 0, kTemplate = 3, kStartPoint = 6, kMovingTemplate = 8, kKeepsMoving = 9, kKindCode = 15,
    kRiderList = 20, kTimerSlot = 25, kCrackedTemplate = 32, kBrokenTemplate = 33, kCrumbleDelay = 34,
    kDisarmOnLeave = 35
};
constexpr int kCrumblingRecord = 51;  // the action record's code of a crumbling mover

// Object ids (500-549): path points 500-519, movers 520-529, the spike plate 530.
constexpr int kLiftNorthId = 500, kLiftSouthId = 501, kCrusherUpId = 502, kCrusherDownId = 503, kSpikesWestId = 504,
              kSpikesEastId = 505, kBridgePointId = 506;
constexpr int kLiftId = 520, kCrusherId = 521, kBridgeId = 522, kSpikesId = 530;
// The bridge's planks span the chasm's rows; its sill lies on the floor's row north of them. An
// even number of rows: centred on a point on the cell lines, the bridge stands on whole cells.
constexpr int kPlankRows = kChasmBottom - kChasmTop + 1, kBridgeRows = kPlankRows + 1;

// ---- the art ----

SpriteFrame tile(SpriteData& s, uint32_t base) {
    SpriteFrame f;
    addBar(s, f, 0, 0, kCell, kCell, base);
    return f;
}

// A corner of a 2 x 2 block: its rim on the two outer sides and a rivet in the corner.
void rimCorner(SpriteData& s, SpriteFrame& f, bool right, bool bottom, uint32_t rim) {
    addBar(s, f, right ? kCell - 4 : 0, 0, 4, kCell, rim);
    addBar(s, f, 0, bottom ? kCell - 4 : 0, kCell, 4, rim);
    addBar(s, f, right ? kCell - 10 : 6, bottom ? kCell - 10 : 6, 4, 4, kRivet);
}

SpriteFrame deck(SpriteData& s, bool right, bool bottom) {
    SpriteFrame f = tile(s, kWoodLight);
    for (int y = 6; y < kCell; y += 8) addBar(s, f, 0, y, kCell, 1, kWoodDark);  // boards across
    rimCorner(s, f, right, bottom, kIronRim);
    return f;
}

// A plank of the bridge seen from above: boards across, a rope rail on the outer side; cracked,
// dark splits run through it; broken, only splinters cling to the rope over the chasm.
SpriteFrame plank(SpriteData& s, bool right, int state) {
    SpriteFrame f = tile(s, state == 2 ? kChasm : kWoodLight);
    if (state < 2) {
        for (int y = 7; y < kCell; y += 8) addBar(s, f, 0, y, kCell, 2, kWoodDark);
        if (state == 1) {
            addBar(s, f, right ? 4 : 10, 2, 2, 12, kChasm);
            addBar(s, f, right ? 6 : 12, 14, 2, 14, kChasm);
            addBar(s, f, right ? 18 : 20, 9, 2, 10, kChasm);
        }
    } else {
        addBar(s, f, right ? kCell - 14 : 4, 0, 10, 6, kWoodDark);
        addBar(s, f, right ? kCell - 10 : 4, 24, 6, 8, kWoodDark);
    }
    addBar(s, f, right ? kCell - 3 : 0, 0, 3, kCell, kRope);
    return f;
}

// The sill from above: a stone slab, its joint along the chasm's edge, the rope tied to an iron
// post at its outer corner.
SpriteFrame sill(SpriteData& s, bool right) {
    SpriteFrame f = tile(s, kSillStone);
    addBar(s, f, 0, 0, kCell, 3, kSillJoint);
    addBar(s, f, 0, kCell - 2, kCell, 2, kSillJoint);
    addBar(s, f, right ? kCell - 3 : 0, kCell - 12, 3, 12, kRope);
    addBar(s, f, right ? kCell - 8 : 2, kCell - 16, 6, 6, kIronRim);
    return f;
}

// The crusher from above: a steel face in an iron rim with a hazard band inside it.
SpriteFrame crusher(SpriteData& s, bool right, bool bottom) {
    SpriteFrame f = tile(s, kSteelFace);
    addBar(s, f, right ? kCell - 10 : 4, 4, 6, kCell - 8, kHazard);
    addBar(s, f, 4, bottom ? kCell - 10 : 4, kCell - 8, 6, kHazard);
    for (int k = 0; k < 3; ++k) addBar(s, f, right ? kCell - 10 : 4, 6 + 8 * k, 6, 3, kIronRim);
    rimCorner(s, f, right, bottom, kIronRim);
    return f;
}

// A template of `columns` x `rows` cells with their tiles, as pack 17 holds a map layer: the cells
// row by row (16-bit), then the size.
std::pair<std::vector<uint8_t>, std::vector<uint8_t>> layer(int columns, int rows, const std::vector<int>& cells) {
    std::vector<uint8_t> bytes;
    for (int c : cells) {
        bytes.push_back(uint8_t(c & 0xFF));
        bytes.push_back(uint8_t((c >> 8) & 0xFF));
    }
    return {bytes, {uint8_t(columns), uint8_t(rows)}};
}

}  // namespace

bool inBarracksChasm(int x, int y) {
    return x >= kChasmLeft && x <= kChasmRight && y >= kChasmTop && y <= kChasmBottom;
}

SpriteData barracksMoverTiles() {
    SpriteData s;
    s.palettes = {{0x00000000u}};
    std::vector<SpriteFrame> frames(kTileCount);
    for (int k = 0; k < 4; ++k) {
        frames[std::size_t(kDeckTL + k)] = deck(s, k % 2 == 1, k >= 2);
        frames[std::size_t(kCrushTL + k)] = crusher(s, k % 2 == 1, k >= 2);
    }
    for (int state = 0; state < 3; ++state)
        for (int side = 0; side < 2; ++side) frames[std::size_t(kPlankL + 2 * state + side)] = plank(s, side == 1, state);
    for (int side = 0; side < 2; ++side) frames[std::size_t(kSillL + side)] = sill(s, side == 1);
    for (int t = 0; t < kTileCount; ++t) {
        s.frames.push_back(frames[std::size_t(t)]);
        s.animations.push_back({{t, 1, 0, 0, 0}});
    }
    return s;
}

std::vector<uint8_t> barracksMoverTileTypes() {
    std::vector<uint8_t> types(kTileCount, kFloorType);
    types[kBrokenL] = types[kBrokenR] = kChasmType;
    for (int t : {kCrushTL, kCrushTR, kCrushBL, kCrushBR}) types[std::size_t(t)] = kSolidType;
    return types;
}

std::vector<BarracksMoverTemplate> barracksMoverTemplates() {
    std::vector<BarracksMoverTemplate> out;
    auto add = [&out](int key, int columns, int rows, const std::vector<int>& cells) {
        auto [bytes, size] = layer(columns, rows, cells);
        out.push_back({key, bytes, size});
    };
    add(kLiftKey, 2, 2, {kDeckTL, kDeckTR, kDeckBL, kDeckBR});
    // The bridge spans the chasm's rows; its sill stays floor whatever becomes of the planks.
    auto bridge = [&add](int key, int left, int right) {
        std::vector<int> cells{kSillL, kSillR};
        for (int row = 0; row < kPlankRows; ++row) cells.insert(cells.end(), {left, right});
        add(key, 2, kBridgeRows, cells);
    };
    bridge(kPlankKey, kPlankL, kPlankR);
    bridge(kCrackedKey, kCrackedL, kCrackedR);
    bridge(kBrokenKey, kBrokenL, kBrokenR);
    add(kCrusherKey, 2, 2, {kCrushTL, kCrushTR, kCrushBL, kCrushBR});
    return out;
}

void addBarracksMovers(LevelRecords& r) {
    // Path points (type 60): [0] the next point's id, [1] the wait there in ms, [2] the speed in
    // px/s from there. A mover stands centred on its point; one naming itself ends its route. The
    // level's start snaps every point to the cell lines: they are drawn there.
    auto point = [&r](int id, int x, int y, int next, int wait, int speed) {
        r.object(60, id, x, y, 3, {{0, next}, {1, wait}, {2, speed}});
    };
    // The movers never wait at a point: a wait's timer would be one of the level's shared timer
    // slots. The lift shuttles over the chasm, docking over the floor's edge at both ends (rows
    // 19-20 and 24-25), where the player steps on and off while it turns.
    point(kLiftNorthId, (kLiftColumn + 1) * kCell, kChasmTop * kCell, kLiftSouthId, 0, 40);
    point(kLiftSouthId, (kLiftColumn + 1) * kCell, (kChasmBottom + 1) * kCell, kLiftNorthId, 0, 40);
    // The crusher slams down from rows 25-26 onto rows 27-28, against the outer wall, and draws
    // back slowly.
    point(kCrusherUpId, 36 * kCell, 26 * kCell, kCrusherDownId, 0, 192);
    point(kCrusherDownId, 36 * kCell, 28 * kCell, kCrusherUpId, 0, 32);
    // The spike plate (one cell wide, standing on its point) slides along the foot of row 27,
    // straddling columns 22-23 at its west end and 30-31 at its east end.
    point(kSpikesWestId, 23 * kCell, 28 * kCell, kSpikesEastId, 0, 80);
    point(kSpikesEastId, 31 * kCell, 28 * kCell, kSpikesWestId, 0, 80);
    // The bridge stands on its own point, which ends its route: it never travels. It covers its
    // sill's row 19 and the chasm's rows 20-24.
    point(kBridgePointId, (kBridgeColumn + 1) * kCell, (kChasmTop - 1) * kCell + kBridgeRows * kCell / 2,
          kBridgePointId, 0, 0);

    // The movers (type 50) over the mover tiles ([0]) with their templates ([3]; [8] -1: the same
    // while moving), starting on their points ([6]). A mover without an action record names its
    // own rider list ([20]: its place among the level's type-50 objects, the lift first) and has
    // no kind ([15]), timer ([25]) or crumble timer ([41]). [9] 1: it keeps moving from the start.
    auto mover = [&r](int id, int key, int start, int place) {
        r.object(50, id, 0, 0, kMoverValues,
                 {{kTiles, kBarracksMoverTiles}, {kTemplate, key}, {kStartPoint, start}, {kMovingTemplate, -1},
                  {kKeepsMoving, 1}, {kKindCode, 0}, {kRiderList, place}, {kTimerSlot, -1}, {41, -1}});
    };
    mover(kLiftId, kLiftKey, kLiftNorthId, 0);
    mover(kCrusherId, kCrusherKey, kCrusherUpId, 1);
    // The bridge crumbles (action record "3"): stepped on, it cracks ([32]) and breaks ([33])
    // 1200 ms later ([34]), whether the player is still on it or not ([35] 0): run across.
    r.object(50, kBridgeId, 0, 0, kMoverValues,
             {{kTiles, kBarracksMoverTiles}, {kTemplate, kPlankKey}, {kStartPoint, kBridgePointId},
              {kMovingTemplate, -1}, {kCrackedTemplate, kCrackedKey}, {kBrokenTemplate, kBrokenKey},
              {kCrumbleDelay, 1200}, {kDisarmOnLeave, 0}});
    r.actionRecord(kCrumblingRecord, {});

    // Spikes riding the path (type 20): the armoury's spikes ([0], [1], animation [5]), strength 10
    // ([6]) against the player's top-view box ([7]), starting on point [3] and moving on ([10] 2).
    r.object(20, kSpikesId, 0, 0, 17,
             {{0, kObjectGroup}, {1, kArmouryEntry}, {3, kSpikesWestId}, {4, -1}, {5, kSpikesAnim}, {6, 10}, {7, 1},
              {10, 2}});
}

}  // namespace sample_data
