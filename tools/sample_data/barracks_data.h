// Level 2, "Barracks" (its title is text 31 of the level names): a top-view level of three rooms
// behind one another, a pillared hall, a yard and an armoury, on map layers 4 and 5 (pack 17
// entries 8-11) over the flagstone tiles (tile set 3) and the wall tiles (tile set 4, pack 18
// entries 6-9).
#pragma once

#include <cstdint>
#include <vector>

namespace sample_data {

class LevelRecords;

inline constexpr int kBarracksEntry = 9;  // level 2's records: entry level + 7
inline constexpr int kBarracksFloorLayer = 4, kBarracksWallLayer = 5;
inline constexpr int kBarracksFloorTiles = 3, kBarracksWallTiles = 4;

// The header, the flag record and the objects, in the order the placement reads them.
std::vector<uint8_t> barracksRecords();
// The guards' records: triggers, the recruits' group, the gate, the guards and their scripts 1-19.
void addBarracksGuards(LevelRecords& r);
// The cells of the two map layers (tile animations, -1 empty) at column x, row y.
int barracksFloorCell(int x, int y);
int barracksWallCell(int x, int y);
// The tiles' colours and their type bytes.
std::vector<uint32_t> barracksFloorColours();
std::vector<uint8_t> barracksFloorTypes();
std::vector<uint32_t> barracksWallColours();
std::vector<uint8_t> barracksWallTypes();

}  // namespace sample_data
