// Level 1, "Cliffs" (its title is text 30 of the level names): a side-view level of floors,
// ledges, a step and pits with blocks to grab, a hook and an actor, on map layers 2 and 3 (pack 17
// entries 4-7): the backdrop of ground tiles (tile set 0) behind the terrain of rock tiles (tile
// set 2, pack 18 entries 4 and 5).
#pragma once

#include <cstdint>
#include <vector>

namespace sample_data {

inline constexpr int kCliffsEntry = 8;  // level 1's records: entry level + 7
inline constexpr int kCliffsGroundLayer = 2, kCliffsRockLayer = 3, kCliffsRockTiles = 2;
// The blocks' footprint: a one-cell rock layer (pack 17 entries 2k and 2k + 1 for template key k),
// held by a room in the level's corner whose template slot 0 the blocks name.
inline constexpr int kCliffsBlockTemplateKey = 25;
// The interaction zone at the start that switches to the top view and back.
inline constexpr int kCliffsZoneId = 750;

// The header, the flag record and the objects, in the order the placement reads them.
std::vector<uint8_t> cliffsRecords();
// The cells of the two map layers (tile animations, -1 empty) at column x, row y.
int cliffsGroundCell(int x, int y);
int cliffsRockCell(int x, int y);
// The rock tiles' colours and their type bytes: rock, a pit rim, a ledge edge, ground, grass and a
// pit's floor.
std::vector<uint32_t> cliffsRockColours();
std::vector<uint8_t> cliffsRockTypes();

}  // namespace sample_data
