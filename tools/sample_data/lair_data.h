// Level 3, "Lair" (its title is text 32 of the level names): a side-view cave where the boss
// (object type 80) is fought to the game's end, on map layers 6 and 7 (pack 17 entries 12-15) over
// the cave tiles (tile set 5) and the rock tiles (tile set 6, pack 18 entries 10-13). The boss's and
// its parts' sprite is pack 5 entry 6 (sprite id 36).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/formats/archive_file.h"
#include "tools/formats/sprite_file.h"
#include "tools/sample_data/object_paint_data.h"

namespace sample_data {

inline constexpr int kLairEntry = 10;  // level 3's records: entry level + 7
inline constexpr int kLairCaveLayer = 6, kLairRockLayer = 7;
inline constexpr int kLairCaveTiles = 5, kLairRockTiles = 6;
inline constexpr int kBossSpriteEntry = kObjectSpriteCount + 1;  // after the courtyard's

// The boss's kneeling finish (76) and the fallen boss (83).
inline constexpr int kBossKneelAnim = 76, kBossFallenAnim = 83;
// Colours the end-to-end runs probe: the boss's hide and the cave floor.
inline constexpr uint32_t kBossHideColour = 0xFF7A2E5Au, kLairFloorColour = 0xFF4A3A30u;

// The encounter's crusher (a part controller, type 84, with its three pistons, type 85) hangs over
// the floor beyond the player's start, asleep until the player goes back to the cave's mouth; its
// sprite is pack 5 entry 16 (sprite id 46).
inline constexpr int kEncounterSpriteEntry = kObjectSpriteCount + 5;
inline constexpr int kCrusherId = 200, kCrusherWakeId = 201, kCrusherX = 480, kCrusherY = 560;
inline constexpr int kCrusherReach = 110, kPistonWidth = 30, kPistonFloorDrop = 212;
inline constexpr int kPistonX[3] = {-80, 0, 80};
inline constexpr uint32_t kPistonColour = 0xFFC0B8A8u, kCrusherEyeColour = 0xFFFF4030u;

// The swarm of cave bats by the cave's mouth (lair_characters.cpp): a circling leader (type 86)
// with its seven followers (type 88) around a roost (type 82), woken at the very mouth of the cave;
// their sprite is pack 5 entry 17 (sprite id 47).
inline constexpr int kCharactersSpriteEntry = kObjectSpriteCount + 6;
inline constexpr int kRoostId = 300, kSwarmId = 301, kSwarmWakeId = 302;
inline constexpr int kLairGroundY = 800;  // the top of the cave's floor, pixels
inline constexpr int kRoostX = 240, kRoostY = kLairGroundY - 40, kSwarmWakeWidth = 40;
// The roost's place among the template objects: after the boss, the crusher and its pistons.
inline constexpr int kRoostPlace = 5;
inline constexpr uint32_t kLeaderWingColour = 0xFF9A4AB0u, kFollowerWingColour = 0xFF4AB0A0u;

// The header, the flag record, the objects and the event scripts, in the order the placement
// reads them.
std::vector<uint8_t> lairRecords();
// The cells of the two map layers (tile animations, -1 empty) at column x, row y.
int lairCaveCell(int x, int y);
int lairRockCell(int x, int y);
// The tiles' colours and type bytes of both tile sets.
std::vector<uint32_t> lairCaveColours();
std::vector<uint8_t> lairCaveTypes();
// The cave's tiles, its back plain.
formats::SpriteData lairCaveTiles();
std::vector<uint32_t> lairRockColours();
std::vector<uint8_t> lairRockTypes();

// The boss with its parts' animations.
formats::SpriteData bossSprite();
// The crusher's beam and its pistons' animations (lair_encounter.cpp).
formats::SpriteData encounterSprite();
class LevelRecords;
// The crusher's record with its command rows.
void addLairEncounter(LevelRecords& r);
// The bats' sprite, their records (placed after the crusher's) and their scripts, numbered from
// `firstScript` (written after the lair's own).
formats::SpriteData batSprite();
void addLairCharacters(LevelRecords& r, int firstScript);
void addLairCharacterScripts(LevelRecords& r, int firstScript);

}  // namespace sample_data
