// The sample data of the animations that the world painting pass shows on the level's interface
// instances: the spot round the player while the screen darkens (interface sprite, instance 22),
// the run's dust (sprite slot 16, instance 10) and the player's shadow (sprite slot 25, instance
// 13).
#pragma once

#include "tools/formats/archive_file.h"
#include "tools/formats/sprite_file.h"

namespace sample_data {

// Animations 55 (the spot opens), 56 (shown, a slow pulse) and 57 (it closes) of the interface
// sprite: gold rings round the player's feet, on frames appended after the sprite's own.
inline constexpr int kSpotOpenAnim = 55, kSpotShownAnim = 56, kSpotCloseAnim = 57;
void addSpotArt(formats::SpriteData& interface);

// Animations 8-11 of sprite slot 16 (facing up, down, left, right): three puffs of dust rising
// behind the runner's feet, on frames appended after the sprite's own.
inline constexpr int kFirstDustAnim = 8;
void addRunDust(formats::SpriteData& sprite);

// Sprite slot 25 (pack 8 entry 1): animation 2 a translucent shadow under the player's feet;
// animations 0 and 1 show nothing.
inline constexpr int kShadowPack = 8, kShadowEntry = 1, kShadowAnim = 2;
formats::SpriteData shadowSprite();

// Puts the shadow sprite into its pack (after the placeholders of pack 8 are added).
void addWorldPassData(formats::ArchiveWriter& archive);

}  // namespace sample_data
