// The player figure: entries 0 and 1 of the level sprite pack (sprite slots 10 and 11, which the
// player's sprite ids 60 and 61 name), kind 0 in blue, kind 1 (the items' sprite) in red.
#pragma once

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
// The pose animation n of the figure starts with.
PlayerPose playerAnimationPose(int n);

}  // namespace sample_data
