// Level 2's yard, north half (columns 20-39, rows 1-11): a swinging blade with its hit area, and
// the particle graphic the torches' flames are drawn with. Our own procedural art.
#pragma once

#include "tools/formats/sprite_file.h"
#include "tools/sample_data/object_paint_data.h"

namespace sample_data {

class LevelRecords;

// The yard's records (ids 600-649).
void addBarracksShots(LevelRecords& r);

// Pack 5 entry 15, the yard's sprite. The archers' figure in the actor states' numbering (the
// guards', in a tabard of its own; 30-33 it falls at once), 58-61 an arrow in flight (up, down,
// left, right), 62-65 the bow drawn; the pot a slain archer leaves: 72-75 resting, 76 breaking
// (its frame box hits), 77-80 lifted and flying; 81 the blade swinging once across and back, its
// head's frame box hitting, the last frame the blade at rest.
inline constexpr int kYardEntry = kObjectSpriteCount + 4;
inline constexpr int kArrowAnim = 58, kBowAnim = 62, kPotRestAnim = 72, kPotBreakAnim = 76, kPotFlightAnim = 77;
inline constexpr int kBladeAnim = 81, kYardAnims = 82;
inline constexpr uint32_t kBladeColour = 0xFFD8E0ECu, kArcherTabard = 0xFFC89A2Au, kPotColour = 0xFFB0542Au,
                          kArrowShaftColour = 0xFF8A6A3Au;
// Actor kind 6, the archer: it stands (speed 0), turns to the player and shoots (action code 9)
// when the player is within its long reach; slain, it leaves its pot (death kind 2).
inline constexpr int kArcher = 6;
formats::SpriteData yardSprite();

// Pack 8 entry 0, particle graphic 0 (sprite 24): animation 0 a spark that shrinks and darkens as
// its life runs out (frame 0 is its last moment).
inline constexpr int kParticlePack = 8, kSparkEntry = 0;
inline constexpr uint32_t kSparkColour = 0xFFFFD060u, kSparkFadingColour = 0xFFFF9A30u;
formats::SpriteData sparkSprite();

}  // namespace sample_data
