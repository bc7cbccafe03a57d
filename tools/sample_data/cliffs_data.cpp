#include "tools/sample_data/cliffs_data.h"

#include "tools/sample_data/barracks_guards.h"
#include "tools/sample_data/level_records.h"

namespace sample_data {

namespace {

// The map is 60 x 30 cells. Layer 0 is the backdrop, which scrolls at half the camera's speed
// across: the ground tiles (tile set 0) 0 high sky, 4 middle sky, 5 low sky, 6 cloud, 7 hill,
// 8 hill top. Everything the player stands on, hangs from or falls into is on the rock layer, which
// keeps to the camera: the rock tiles (tile set 2) 0 rock, 1 pit rim, 2 ledge edge (the hook's
// cell), 3 ground, 4 grass, 5 pit floor, 6 rock that is no ledge (a raised floor's top away from its
// edges: solid ground, where down neither hangs nor drops).
constexpr int kSky = 0, kSkyMiddle = 4, kSkyLow = 5, kCloud = 6, kHill = 7, kHillTop = 8;
constexpr int kWall = 0, kRim = 1, kEdge = 2, kGround = 3, kGrass = 4, kPitFloor = 5, kSolidRock = 6, kEmpty = -1;
constexpr int kColumns = 60, kRows = 30;
constexpr int kCell = 32;
constexpr int kSideView = 2;
constexpr int kGapColumn = 17;                  // a hole one block deep in the cliff's top
constexpr int kHookColumn = 37, kHookRow = 21;  // the anchor over the second pit
constexpr int kBlockRoomId = 700, kBlockRoomPointId = 701;

// The surface row of each column: the top of the floor, kRows for a pit.
int surface(int x) {
    if (x < 7) return 25;             // the start
    if (x < 12) return 24;            // a step to jump onto, under the cliff
    if (x == kGapColumn) return 21;   // a gap in the cliff's top, one block deep
    if (x < 20) return 20;            // the first cliff, a ledge to hang from
    if (x < 24) return kRows;         // a pit
    if (x < 36) return 25;            // the lower floor under the overhang
    if (x < 39) return kRows;         // a second pit, under the hook
    if (x < 48) return 25;
    if (x < 53) return 21;            // the crushing ledge, over the floor to the exit
    return 25;                        // to the exit
}

// The overhang to hang from and traverse: a slab in rows 18-19 over columns 28-33.
bool inOverhang(int x, int y) { return x >= 28 && x < 34 && (y == 18 || y == 19); }

int skyCell(int y) { return y < 9 ? kSky : y < 17 ? kSkyMiddle : kSkyLow; }

// Far hills, two to four cells high, under bands of sky with a row of clouds.
int backdropCell(int x, int y) {
    const int hill = 2 + (x % 10 < 5 ? x % 10 : 10 - x % 10) / 2;
    if (y >= 26 - hill) return y == 26 - hill ? kHillTop : kHill;
    if (y == 6 && x % 13 < 3) return kCloud;
    return skyCell(y);
}

// The interaction zone (type 27, a read zone: [4] 0) at the start, by the left wall: a jump up
// into its strip (the zone's rows, the columns [11] and [13], by the wall's foot) carries the
// player into the top view of the backdrop; in the top view, up inside the zone ([2], [3]) carries
// it back to the side view, away from the strip once it has walked off it. The region the view
// shows ([12], [14]) is the sky at the map's top, off the screen near the zone: a region on the
// screen in the side view would keep the view tracking it, the world drawn in its rows only. Its
// hint rectangle ([6]-[9]) is the zone itself. The placement rounds the zone and the strip out
// to whole cells (a cell more below and to the right): rows 21-23, over a standing player.
void interactZone(LevelRecords& r) {
    constexpr int kX = kCell, kY = 21 * kCell, kW = 4 * kCell, kH = 2 * kCell, kStripW = 24;
    r.object(27, kCliffsZoneId, kX, kY, 20,
             {{0, 1}, {2, kW}, {3, kH}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, kW}, {9, kH}, {11, kX}, {12, 0},
              {13, kStripW}, {14, kCell}});
    r.object(28, kCliffsZoneId + 1, 0, 0, 0);  // its area record, with nothing more to say
}

}  // namespace

int cliffsGroundCell(int x, int y) { return backdropCell(x, y); }

int cliffsRockCell(int x, int y) {
    if (x == 0 || x == kColumns - 1) return kWall;
    if (inOverhang(x, y)) return kWall;
    // A raised floor is topped with rock: its edges, the cells with open air beside them, are the
    // ledges a jump grabs and a hang holds; the rock between them is ground to stand on.
    const int top = surface(x);
    if (top < 25 && y == top && x != kGapColumn) return surface(x - 1) > y || surface(x + 1) > y ? kWall : kSolidRock;
    if (top == kRows && y == 25 && (surface(x - 1) < kRows || surface(x + 1) < kRows)) return kRim;
    if (x == kHookColumn && y == kHookRow) return kEdge;
    if (top == kRows) return y == kRows - 1 ? kPitFloor : kEmpty;
    if (y < top) return kEmpty;
    return y == top ? kGrass : kGround;
}

std::vector<uint32_t> cliffsRockColours() {
    return {0xFF6B5B4Bu, 0xFF3A2A1Au, 0xFF9C8A70u, 0xFF5B3A1Eu, 0xFF3B7B2Eu, 0xFF20120Au, 0xFF6B5B4Bu};
}
std::vector<uint8_t> cliffsRockTypes() { return {14, 6, 10, 12, 12, 7, 12}; }

std::vector<uint8_t> cliffsRecords() {
    LevelRecords r;
    // Ground tiles and map layer 2 (the backdrop), rock tiles and map layer 3 (the terrain),
    // palettes 0; side view; the backdrop scrolls at half the camera's speed across, fully up and down.
    r.header({0, kCliffsGroundLayer, 0, kSideView, 0, 0, 50, 100, kCliffsRockTiles, kCliffsRockLayer, 0, 0, 0, 0, 0});
    r.flag(1, 1, 1);  // item 1 selected and owned; flag 1 also opens the anchor scan (0x2000)
    // The player a row above the start floor, its side-view box 1 x 2 cells (values 10 and 9): the
    // level start moves a box that is not free down a row at a time, so it must start free. Its
    // top-view box is one cell (values 7 and 8): in the zone's top view the walls and the ground
    // stop it.
    r.object(0, 1, 3 * kCell, 24 * kCell, 20, {{0, kPlayerGroup}, {7, 1}, {8, 1}, {9, 2}, {10, 1}});
    // Two blocks (type 13, 1 x 1 cell, each a crate in its cell): the first, on the cliff beside
    // its gap, pushes and pulls ([9], [10]); the second, on the crushing ledge, only pulls; both
    // are in use ([11]).
    // Their size is the footprint template of slot 0 ([16]), which the room in the level's corner
    // holds: a one-cell layer on the wall there (group 2: the rock's cell types), painting nothing
    // else and never moving.
    // It starts on a point of its own ([6]) in the bottom-left corner, which names itself: its
    // route ends there. Centred on it, the room covers the four solid cells round it. Its record
    // holds every value a mover keeps (no timer, [25] and [41]).
    r.object(60, kBlockRoomPointId, kCell, (kRows - 1) * kCell, 3, {{0, kBlockRoomPointId}});
    r.object(50, kBlockRoomId, 0, 0, kMoverValues,
             {{0, kCliffsRockTiles}, {3, kCliffsBlockTemplateKey}, {6, kBlockRoomPointId}, {8, -1}, {25, -1},
              {41, -1}});
    r.object(13, 10, 15 * kCell, 19 * kCell, 20,
             {{0, kObjectGroup}, {1, kPropEntry}, {2, 1}, {3, 1}, {4, -1}, {5, kBlockAnim}, {9, 1}, {10, 1}, {11, 1},
              {16, 0}});
    r.object(13, 11, 49 * kCell, 20 * kCell, 20,
             {{0, kObjectGroup}, {1, kPropEntry}, {2, 1}, {3, 1}, {4, -1}, {5, kBlockAnim}, {10, 1}, {11, 1}, {16, 0}});
    // The hook over the second pit: an anchor (type 17, 1 x 1 cell) marks its ledge-edge cell.
    r.object(17, 12, kHookColumn * kCell, kHookRow * kCell, 20,
             {{0, kObjectGroup}, {1, kPropEntry}, {2, 1}, {3, 1}, {4, -1}, {5, kHookAnim}});
    // A standing actor (type 5, a sentry) in the gap of the cliff's top, its head over the rim: the
    // block pushed into the gap drops onto it, and the gap's walls leave it nowhere to go.
    r.object(5, 20, kGapColumn * kCell + kCell / 2, 21 * kCell, 13, {{3, kSentry}, {4, -1}, {6, 100}});
    interactZone(r);
    // The exit (type 24) at the far end: a 32 x 64 area over the floor, through the level summary
    // to level 2.
    r.object(24, 41, 57 * kCell, 23 * kCell, 20, {{0, 1}, {4, 2}, {7, 32}, {8, 64}, {12, -1}, {13, 0}, {14, -1}});
    return r.bytes();
}

}  // namespace sample_data
