// Level 2, "Barracks" (its title is text 31 of the level names): a top-view level of three rooms
// behind one another, a pillared hall, a yard and an armoury, on map layers 4 and 5 (pack 17
// entries 8-11) over the flagstone tiles (tile set 3) and the wall tiles (tile set 4, pack 18
// entries 6-9).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/formats/sprite_file.h"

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

class LevelRecords;
// The armoury's records (barracks_armoury.cpp): pickups, hazards, a zone, a delayed trigger and
// torches.
void addBarracksArmoury(LevelRecords& r);

// Pack 5 entry 10, the armoury's sprite: animations 0 the spikes (a frame box while they are up),
// 1 a torch.
inline constexpr int kArmouryEntry = 10;
inline constexpr int kSpikesAnim = 0, kTorchAnim = 1, kArmouryAnims = 2;
formats::SpriteData armourySprite();

// Stream D's emitter kind of the torches' flames.
inline constexpr int kTorchEmitterKind = 3;

// The pickups' pictures in the interface sprite (slot 3): animation 17 + kind resting, 20 + kind
// presented, 33 the flash and 34 the closing rings. Animation 19 stays the HUD's marker.
inline constexpr int kPickupRestAnim = 17, kPickupShowAnim = 20, kPickupFlashAnim = 33, kPickupClosingAnim = 34;
inline constexpr int kHudMarkerAnim = 19;
inline constexpr uint32_t kPickupHealthColour = 0xFFE03A3Au, kPickupPowerColour = 0xFF5AB0FFu,
                          kPickupKeyColour = 0xFFF0C030u;
void addPickupArt(formats::SpriteData& s);

// The hall's side rooms (barracks_altar.cpp): the item altar, the mounted crossbow, a lever and a
// plate counted by a group that raises the storeroom's gate. Ids 400-449, event scripts from 20 on.
void addBarracksAltar(LevelRecords& r);
inline constexpr int kAltarFirstId = 400, kAltarScript = 20;
// The crossbow is actor kind 7, grabbed and aimed through stream C's record 1.
inline constexpr int kCrossbowKind = 7, kCrossbowRecord = 1, kCrossbowId = kAltarFirstId + 10;
inline constexpr int kLeverId = kAltarFirstId + 11, kHallPlateId = kAltarFirstId + 12, kHallGroupId = kAltarFirstId + 13,
                     kStoreGateId = kAltarFirstId + 14;
// The group is down once both the lever and the plate (under the pushed block) are.
inline constexpr int kHallGroupCount = 2;
// The plate's cell, in the hall's south-east corner by the east wall.
inline constexpr int kHallPlateColumn = 18, kHallPlateRow = 25;
// The storeroom's charge column glows this long after the level starts.
inline constexpr int kStoreColumnMs = 10000;
// The storeroom in the hall's north-east corner (columns 16-18, rows 1-9): its west wall in column
// 15 with the gate's doorway in rows 4-7, its south wall in row 10.
inline constexpr int kStoreWallX = 15, kStoreDoorTop = 4, kStoreDoorBottom = 7, kStoreWallY = 10;

// Pack 5 entry 13, their sprite: the crossbow as an actor (every state's animation rests facing
// its direction, base + 0 up, 1 down, 2 left, 3 right), its aim (72 + d), its sweep through the
// direction list (76, three turns), its bolts (80 + d) and their splinters (150 + d, the impact
// the mounted shot asks for); then the altar's stones, the lever and the plate. Frame 29 is the
// crossbow's icon in the level summary.
inline constexpr int kAltarEntry = 13;
inline constexpr int kCrossbowAimAnim = 72, kCrossbowSweepAnim = 76, kCrossbowSweepFrames = 12;
inline constexpr int kBoltAnim = 80, kBoltImpactAnim = 150;
inline constexpr int kAltarBladeAnim = 84, kAltarOrbAnim = 85, kAltarEmptyAnim = 86;
inline constexpr int kLeverUpAnim = 87, kLeverPullAnim = 88, kLeverDownAnim = 89, kLeverLiftAnim = 90;
inline constexpr int kHallPlateUpAnim = 91, kHallPlateSinkAnim = 92, kHallPlateDownAnim = 93, kHallPlateRiseAnim = 94;
inline constexpr int kHallBlockAnim = 154;
inline constexpr int kAltarAnims = 155;
formats::SpriteData altarSprite();
// The plate's colours: raised, its top (inside a dark rim 3 px wide); sunk, the rim is 5 px wide.
inline constexpr uint32_t kHallPlateTopColour = 0xFF8A8C94u, kHallPlateRimColour = 0xFF4A4C54u;

// The block by the hall's plate (barracks_plate.cpp), two cells above it: pushed down onto the
// plate, it sinks it. Its one-cell footprint template (pack 17 entries 2k and 2k + 1 for key k) is
// held by a room placed after the movers' rooms (a type-50 object's template slot and member list
// follow the order the rooms are placed in).
void addBarracksBlock(LevelRecords& r);
inline constexpr int kHallBlockId = 681, kHallBlockRoomId = 682;
inline constexpr int kHallBlockColumn = kHallPlateColumn, kHallBlockRow = kHallPlateRow - 2;
inline constexpr int kBarracksBlockTemplateKey = 32;
// Its face, inside a dark edge 4 px from the cell's sides.
inline constexpr uint32_t kHallBlockColour = 0xFF5E6C7Cu;
formats::SpriteFrame hallBlockFrame(formats::SpriteData& s);
int barracksBlockTemplateSlot();
// Particle graphic 0's hit sparks (animations 1-4: up, down, left, right), the picture a struck
// actor's hit effect shows on the side away from the blow.
inline constexpr int kHitSparkAnims = 5;
inline constexpr uint32_t kHitSparkColour = 0xFFFFE070u;
// Pack 8 entry 0: the torches' sparks (barracks_shots.h) with the hit sparks after them.
formats::SpriteData sparksWithHitSparks();
// Appends the frame to the sprite; its index.
int appendFrame(formats::SpriteData& s, const formats::SpriteFrame& f);
// The yard's moving props (barracks_movers.cpp): a lift over a chasm, a crumbling bridge, a
// crusher and spikes riding a path. The chasm's cells are the floor's chasm tile.
void addBarracksMovers(LevelRecords& r);
bool inBarracksChasm(int x, int y);
// The movers' tile set (pack 18 entries 2k and 2k + 1 for key k) and their footprint templates
// (pack 17 entries 2k and 2k + 1: the cells, then the size).
inline constexpr int kBarracksMoverTiles = 10;
// The lift's and the bridge's boards, the bridge's rope rails, the crusher's hazard band.
inline constexpr uint32_t kMoverWoodColour = 0xFFA8804Au, kMoverRopeColour = 0xFFCFB486u,
                          kMoverHazardColour = 0xFFE8B020u;
formats::SpriteData barracksMoverTiles();
std::vector<uint8_t> barracksMoverTileTypes();
struct BarracksMoverTemplate {
    int key;
    std::vector<uint8_t> cells, size;
};
std::vector<BarracksMoverTemplate> barracksMoverTemplates();

}  // namespace sample_data
