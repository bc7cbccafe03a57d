#include "tools/sample_data/barracks_data.h"

#include "tools/sample_data/barracks_shots.h"
#include "tools/sample_data/level_records.h"

namespace sample_data {

namespace {

// The map is 60 x 30 cells: the hall in columns 1-18, the yard in 20-39, the armoury in 41-58,
// each wall between them open in rows 13-16. Floor tiles: 0 flagstones, 1 the yard's packed
// earth, 2 the armoury's boards, 3 a runner along the hall. Wall tiles: 0 stone, 1 a pillar.
constexpr int kFlagstone = 0, kEarth = 1, kBoards = 2, kRunner = 3, kChasm = 4;
constexpr int kStone = 0, kPillar = 1, kEmpty = -1;
constexpr int kColumns = 60, kRows = 30;
constexpr int kCell = 32;
constexpr int kTopView = 0;
constexpr int kHallWall = 19, kYardWall = 40;

bool inDoorway(int y) { return y >= 13 && y <= 16; }

// Four 2 x 2 pillars in the hall, two rows of them.
bool inPillar(int x, int y) {
    const bool column = (x >= 6 && x < 8) || (x >= 12 && x < 14);
    const bool row = (y >= 6 && y < 8) || (y >= 22 && y < 24);
    return column && row;
}

}  // namespace

int barracksFloorCell(int x, int y) {
    if (x < kHallWall) return y >= 14 && y <= 15 ? kRunner : kFlagstone;
    if (inBarracksChasm(x, y)) return kChasm;
    if (x < kYardWall) return kEarth;
    return kBoards;
}

int barracksWallCell(int x, int y) {
    if (x == 0 || x == kColumns - 1 || y == 0 || y == kRows - 1) return kStone;
    if ((x == kHallWall || x == kYardWall) && !inDoorway(y)) return kStone;
    if (inPillar(x, y)) return kPillar;
    const bool storeWest = x == kStoreWallX && y <= kStoreWallY && (y < kStoreDoorTop || y > kStoreDoorBottom);
    if (storeWest || (y == kStoreWallY && x > kStoreWallX && x < kHallWall)) return kStone;
    return kEmpty;
}

std::vector<uint32_t> barracksFloorColours() { return {0xFF6E6A62u, 0xFF7A6445u, 0xFF8A6236u, 0xFF7A2A2Au, 0xFF140C08u}; }
// The chasm (type 7) has no floor: nothing stands there.
std::vector<uint8_t> barracksFloorTypes() { return {0, 0, 0, 0, 7}; }
std::vector<uint32_t> barracksWallColours() { return {0xFF3E4048u, 0xFF5A5C66u}; }
// Stone and pillars are type 12: the full-height wall that stops shots as well as walkers.
std::vector<uint8_t> barracksWallTypes() { return {12, 12}; }

std::vector<uint8_t> barracksRecords() {
    LevelRecords r;
    // Flagstones and map layer 4, walls and map layer 5, palettes 0; top view; both layers scroll
    // with the camera.
    r.header({kBarracksFloorTiles, kBarracksFloorLayer, 0, kTopView, 0, 0, 100, 100, kBarracksWallTiles,
              kBarracksWallLayer, 0, 0, 0, 0, 0});
    r.flag(1, 1, 1);  // item 1 selected and owned
    // The player in the hall on the runner, its top-view box one cell (values 7 and 8).
    r.object(0, 1, 4 * kCell, 15 * kCell, 20, {{0, kPlayerGroup}, {7, 1}, {8, 1}});
    addBarracksGuards(r);
    addBarracksArmoury(r);
    addBarracksShots(r);
    addBarracksAltar(r);
    addBarracksMovers(r);
    addBarracksBlock(r);
    // Crates stacked in the yard to walk around.
    r.object(1, 10, 26 * kCell, 8 * kCell, 14, {{0, kObjectGroup}, {1, kPropEntry}, {5, kCrateAnim}});
    r.object(1, 11, 27 * kCell, 8 * kCell, 14, {{0, kObjectGroup}, {1, kPropEntry}, {5, kCrateAnim}});
    r.object(1, 12, 32 * kCell, 22 * kCell, 14, {{0, kObjectGroup}, {1, kPropEntry}, {5, kChestAnim}});
    // The exit (type 24) at the armoury's far wall: a 32 x 128 area, through the level summary to
    // level 3's entry point 0.
    r.object(24, 60, 57 * kCell, 13 * kCell, 20, {{0, 1}, {4, 3}, {7, 32}, {8, 128}, {12, -1}, {13, 0}, {14, -1}});
    return r.bytes();
}

}  // namespace sample_data
