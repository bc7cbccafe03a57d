#include "tools/sample_data/courtyard_data.h"

#include "tools/sample_data/level_records.h"

namespace sample_data {

namespace {

constexpr int kIntroScript = 1, kRangePointKind = 4, kIntroText = 2;

}  // namespace

std::vector<uint8_t> courtyardRecords() {
    LevelRecords r;
    // Tile-set and grid layers 0 and 1 of the map packs, palettes 0, top view (play mode 0), both
    // scroll factors 100 %.
    r.header({0, 0, 0, 0, 0, 0, 100, 100, 1, 1, 0, 0, 0, 0, 0}).flag(1, 1, 1);  // item 1 selected and owned
    // The player by the gate, in the middle of the yard.
    r.object(0, 1, 320, 320, 20, {{0, kPlayerGroup}});
    // Decor: a crate and a chest (type 1), and a second crate that shares the first one's values (type 3).
    r.object(1, 10, 192, 256, 14, {{0, kObjectGroup}, {1, kPropEntry}, {5, kCrateAnim}});
    r.object(1, 11, 480, 224, 14, {{0, kObjectGroup}, {1, kPropEntry}, {5, kChestAnim}});
    r.object(3, 12, 224, 256, 6, {{4, 0}, {5, kCrateAnim}});
    // A door in the east wall (type 15): a fence post that opens.
    r.object(15, 20, 896, 288, 18, {{0, kObjectGroup}, {1, kPropEntry}, {4, -1}, {5, kPostAnim}, {11, 1}});
    // Two standing actors (type 5) of kind 1, no switch group, full strength.
    r.object(5, 30, 640, 256, 13, {{3, 1}, {4, -1}, {6, 100}});
    r.object(5, 31, 704, 384, 13, {{3, 1}, {4, -1}, {6, 100}});
    // Range points (type 60): a round route, each naming the next.
    const int route[4][3] = {{40, 512, 192}, {41, 768, 192}, {42, 768, 416}, {43, 512, 416}};
    for (int i = 0; i < 4; ++i) r.object(60, route[i][0], route[i][1], route[i][2], 3, {{1, route[(i + 1) % 4][0]}});
    // Messages (type 64): two notes on the signposts, texts 0 and 1 of the level's table.
    r.object(64, 50, 256, 192, 3, {{0, 0}, {1, 1}});
    r.object(64, 51, 832, 192, 3, {{0, 1}, {1, 1}});
    // The camera zone over the whole yard (type 65): its width and height, two free values.
    r.object(65, 52, 0, 0, 4, {{0, 1920}, {1, 960}});
    // A blocking stamp (type 66) over the well and a region (type 67) around the fountain: each
    // its width and height in pixels and the cell height it stamps (-2 to 1).
    r.object(66, 53, 576, 320, 3, {{0, 64}, {1, 64}, {2, 1}});
    r.object(67, 54, 384, 384, 3, {{0, 128}, {1, 96}, {2, -1}});
    // Two pickups (type 69): kinds 0 and 1, two free values; with the three ints placing adds
    // (its place in the list) the record holds its mode [4] and presentation phase [5].
    r.object(69, 55, 288, 416, 3, {{0, 0}});
    r.object(69, 56, 992, 416, 3, {{0, 1}});
    // Trigger records. Those that start the level's event scripts (touch 1, enter 2 and leave 3,
    // the plate's 4, which opens the door) stay switched off ([0] 0) until the level has those
    // scripts: a record that starts a script the level lacks would read past its script tables.
    // A touch trigger (type 22) before the door: 32 x 64, one use, script 1.
    r.object(22, 57, 864, 288, 20, {{2, 32}, {3, 64}, {4, 1}, {5, 1}});
    // An enter/leave area (type 31) around the fountain: scripts 2 and 3, any number of times.
    r.object(31, 59, 384, 384, 10, {{2, 128}, {3, 96}, {5, 2}, {7, 3}});
    // A pressure plate (type 33) by the well: one weight turns it on once (script 4), no off script.
    r.object(33, 60, 544, 448, 12, {{1, 4}, {6, 1}, {7, 1}, {8, -1}});
    // A checkpoint (type 29) in the middle of the yard: reached within 16 px of its 32 x 32 area
    // it saves the game; group 0, no members of its own.
    r.object(29, 61, 416, 256, 17, {{0, 1}, {2, 32}, {3, 32}, {4, 0}, {7, 0}});
    // The exit (type 24) beyond the door: its 32 x 64 area leads to level 1's entry point 0 through
    // the level summary (no exit script of its own).
    r.object(24, 58, 960, 288, 20, {{0, 1}, {4, 1}, {7, 32}, {8, 64}, {12, -1}, {13, 0}, {14, -1}});
    // The intro: a timer trigger (type 23) at the player's start fires script 1 at once (script 0
    // is the level's typed tables' own). The bars close to a band, the camera shows the first
    // range point and comes back to the player, a dialogue waits in the bottom box, the bars open.
    // Switched off ([0] 0) until the texts, fonts and cinematic the script's commands read are in
    // the sample data.
    r.object(23, 62, 320, 320, 10, {{3, kIntroScript}, {7, -1}, {8, 0}, {9, -1}});
    r.script(2, {{176, {0, 0, 1}},
                 {173, {kRangePointKind, 0, 1000}},
                 {173, {0, 0, 1000}},
                 {171, {0, kIntroText, 0, 0, 0, 0, -1}},
                 {177, {}}});
    return r.bytes();
}

}  // namespace sample_data
