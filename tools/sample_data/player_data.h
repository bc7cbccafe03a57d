// The player figure: entries 0 and 1 of the level sprite pack (sprite slots 10 and 11, which the
// player's sprite ids 60 and 61 name), kind 0 in blue, kind 1 (the items' sprite) in red.
#pragma once

#include <vector>

#include "tools/formats/sprite_file.h"

namespace sample_data {

// The figure's poses, each drawn in the four directions (index 0 up, 1 down, 2 left, 3 right):
// frame = pose * 4 + direction.
enum class PlayerPose {
    Stand, WalkA, WalkB, RunA, RunB, Brake, WindUp, Strike, FollowThrough, Hurt, DeathA, DeathB,
    Jump, Fall, ClimbA, ClimbB, Hang, PushA, PushB, Item, Count
};

// Modules 0-7 in look-alike pairs, since the items' module mappings swap modules 2m and 2m + 1:
// 0-1 legs, 2-3 arms, 4-5 boots, 6-7 the belt's halves; then the head, torso, eyes, hair, the
// blade upright and across. Feet at the origin. Every strike frame carries one rectangle item,
// the hit box in front of the figure. Animations by the numbers the player's states choose:
// stand, walk, run, brake, the attack combos, hurt, death, jump, fall, climb, hang, push and item
// use, each in four directions.
formats::SpriteData playerSprite(int kind);
// The sprites' layout by item. Sprite 60 (kind 0) holds the states that take no item's sprite, by
// their own numbers: death 187-207, stunned 216, dropping 226 among them, and the mounted aim.
// Sprite 61 (kind 1, the sprite every item names) holds each item's numbers moved by its offset:
// items 0 and 2 from 0, item 3 from 146 (so its combos, 172-259, never meet sprite 60's death
// and stunned numbers), item 1 from 264, item 4 from 402. Item 3's number for holding an object
// (260 + 146) falls in item 4's band and shows item 4's walk there: the bands overlap in the
// game's numbering and one sprite cannot tell them apart.
// The mounted aim (player state 24, sprite 60): mounting 600 + d, aiming 604 + d, the sweep 608
// (twelve frames through the direction list up, left, down, right), loosing 612 + d.
inline constexpr int kPlayerMountAnim = 600, kPlayerAimAnim = 604, kPlayerSweepAnim = 608, kPlayerLooseAnim = 612;
inline constexpr int kPlayerSweepFrames = 12;
// Item 4 (sprite 61 from 402) repeats the figure's animations as items 0-3 do. Its special leaves a
// figure of the player's sprite where it was used, playing animation 532 + d (up, down, left,
// right): 130 + d of item 4's band, the guard's braced stance. Item 4 looses no bolts.
inline constexpr int kItem4Offset = 402, kItem4SpecialAnim = 532;
// The blade's special (item 1): let go, its charge drains into a sweep of blades round the player,
// animation 386 of both sprites (every frame's rectangle item the reach that strikes), over a
// glow, animation 382. No figure's animation uses either number.
inline constexpr int kBladeSweepAnim = 386, kBladeGlowAnim = 382, kBladeSweepSteps = 4;
// The figure's frames come first (pose * 4 + direction); the sweep's and the glow's follow them.
inline constexpr int kPlayerFigureFrames = int(PlayerPose::Count) * 4;
inline constexpr uint32_t kBladeSweepColour = 0xFFB8E8FFu, kBladeGlowColour = 0xFF4A7AC8u;
// The sweep's reach round the player's feet.
inline constexpr int kBladeReachX = -60, kBladeReachY = -84, kBladeReachW = 120, kBladeReachH = 108;
// The pose animation n of the figure starts with.
PlayerPose playerAnimationPose(int n);

// The player's attack records, stream B of the level pack: per item the records of attack kinds 0
// to playerAttackKinds(item) - 1, each of playerAttackRecord's values in the record's order: [0]-[3]
// the weapon box for a player facing right (x, y, width, height), [5] the damage, [6] how a guard
// takes it (1 recoils), [7] the hold time of item 2's interaction, [9] the combo bonus, [11]-[13]
// the kinds of the attack's steps (0 a swing, 2 a held swing, -1 none), [18] the push. Kind 0 is
// the three-step combo, kind 1 ends on a held swing; the other kinds swing once; later items hit
// harder. The orb (item 3) makes every attack with power to spare kind 1, and the swing's second
// step looses a bolt: its kind 1 is two plain swings (one bolt, at the second's end), and its kind
// 9 record is the bolt's, whose damage the bolt carries.
inline constexpr int kOrbItem = 3, kBoltAttackKind = 9;
int playerAttackKinds(int item);
std::vector<int> playerAttackRecord(int item, int kind);

// Sprite 34 (pack 21 entry 5): the player's bolts, which the orb's swing looses the way the player
// faces (or at an actor it struck before) and which its special rains down: animations 12-15 a bolt
// in flight (up, down, left, right), centred 20 px over its place, 16-19 where it strikes.
inline constexpr int kPlayerBoltPack = 21, kPlayerBoltEntry = 5;
inline constexpr int kPlayerBoltAnim = 12, kPlayerBoltImpactAnim = 16, kPlayerBoltAnims = 20;
inline constexpr uint32_t kPlayerBoltColour = 0xFFC8FFD8u, kPlayerBoltGlowColour = 0xFF3AD06Au;
formats::SpriteData playerBoltSprite();

}  // namespace sample_data
