// Level 3, "Lair" (its title is text 32 of the level names): a side-view cave where the boss
// (object type 80) is fought to the game's end, on map layers 6 and 7 (pack 17 entries 12-15) over
// the cave tiles (tile set 5) and the rock tiles (tile set 6, pack 18 entries 10-13). The boss's and
// its parts' sprite is pack 5 entry 6 (sprite id 36).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/formats/archive_file.h"
#include "tools/formats/sprite_file.h"
#include "tools/sample_data/object_paint_data.h"

namespace sample_data {

inline constexpr int kLairEntry = 10;  // level 3's records: entry level + 7
inline constexpr int kLairCaveLayer = 6, kLairRockLayer = 7;
inline constexpr int kLairCaveTiles = 5, kLairRockTiles = 6;
inline constexpr int kBossSpriteEntry = kObjectSpriteCount + 1;  // after the courtyard's
inline constexpr int kBossId = 100;  // the linker makes it its index among the template objects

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

// Two stone ledges at the cave's ends (lair_platforms.cpp), platform parts (type 81) over the slabs
// (type 15) that slide along their tops once the fight begins, their runes lighting as they go; while
// a slab slides, the boss leaping at a player who stands on its ledge lands on the ledge instead (its
// gold mark then shows at the ledge's inner edge). Their sprite is pack 5 entry 19 (sprite id 49).
inline constexpr int kPlatformSpriteEntry = kObjectSpriteCount + 8;
inline constexpr int kLeftLedgeId = 400, kRightLedgeId = 401, kLeftSlabId = 402, kRightSlabId = 403;
// The ledges stand three cells high, so that the left one rises over the touch pad's corner; the
// left one's slab comes to rest beyond its inner edge, where the player it carries is in view.
inline constexpr int kLeftLedgeX = 150, kRightLedgeX = 1630, kLedgeHalfWidth = 70, kLedgeHeight = 96;
inline constexpr int kSlabSlideMs = 6000;
// The left ledge's switch (a touch trigger) spans the 40 px short of the slab's resting place.
// Stepped on once the slab has arrived, it makes the ledge the player's device: the player rides the
// slab, whose rim glows (the ledges' shared handle, a linked object of type 10 drawn with the glow's
// sprite, pack 5 entry 20), until the confirm key lets go.
inline constexpr int kLeftSwitchId = 404, kLedgeHandleId = 405, kLedgeHandleSpriteEntry = kObjectSpriteCount + 9;
inline constexpr int kLeftSwitchWidth = 40;
// The handle's place in the linked list: after the boss's three parts.
inline constexpr int kLedgeHandlePlace = 3;
inline constexpr uint32_t kSlabGlowColour = 0xFFA0F0FFu;
inline constexpr uint32_t kLedgeColour = 0xFF4A5A7Au, kRuneLitColour = 0xFF60D0F0u, kSlabColour = 0xFF8A9AB0u;
// The gold mark (boss animation 72) the boss's landing on a ledge puts at the ledge's inner edge.
inline constexpr uint32_t kLedgeMarkColour = 0xFFE0A526u;

// A stone serpent of 19 scales (a scripted character, type 83, whose 19 movers are tile layers of one
// cell) crawling in waves along the cave's roof left of the crusher (lair_serpent.cpp). Its layout
// sprite (the scales' places frame by frame) is pack 5 entry 18; its scales' tiles are tile set 12
// (pack 18 entries 24 and 25), their one-cell templates keys 30 and 31 (pack 17 entries 60-63).
inline constexpr int kSerpentSpriteEntry = kObjectSpriteCount + 7;
inline constexpr int kSerpentId = 410, kSerpentTiles = 12, kSerpentHeadKey = 30, kSerpentBodyKey = 31;
inline constexpr int kSerpentX = 32, kSerpentY = 580, kSerpentFrames = 8, kSerpentWave = 14, kSerpentStep = 15;
inline constexpr uint32_t kSerpentScaleColour = 0xFF3E8A3Au, kSerpentHeadColour = 0xFFB0E040u;

// The lair's lines, appended to text group 5 after the courtyard's (its ten): the hint spoken when
// the boss first kneels, naming the finish's keys.
inline constexpr int kLairFirstText = 30;
std::vector<std::string> lairTexts();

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
// The rock tiles, seamless but for the floor's top.
formats::SpriteData lairRockTiles();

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

inline constexpr int kLairCharacterScripts = 1;  // the bats' scripts
// The ledges' and slabs' sprite, their slide points (placed after the boss's range points), their
// records (placed after the bats') with the left ledge's switch, and the switch's script, numbered
// `firstScript`; the fight's script starts the slabs (166, value 1).
formats::SpriteData platformSprite();
// The slab's glow: the frames the handle shows for the ledges' rune frames (its vehicle's), drawn
// from the ledge's origin.
formats::SpriteData slabGlowSprite();
void addLairLedgePoints(LevelRecords& r);
void addLairLedges(LevelRecords& r, int firstScript);
void addLairLedgeScripts(LevelRecords& r, int firstScript);
// The serpent's layout sprite, its scales' tiles, their types and one-cell templates, and its record
// (after every range point: its movers' path points follow them).
formats::SpriteData serpentSprite();
formats::SpriteData serpentTiles();
std::vector<uint8_t> serpentTileTypes();
struct SerpentTemplate {
    int key;
    std::vector<uint8_t> cells, size;
};
std::vector<SerpentTemplate> serpentTemplates();
void addLairSerpent(LevelRecords& r);

}  // namespace sample_data
