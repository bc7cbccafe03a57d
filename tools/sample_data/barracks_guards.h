// The barracks' guards: their figure (pack 5 entry 6) and the numbers the level's records and the
// actor kinds share.
#pragma once

#include "tools/formats/sprite_file.h"

namespace sample_data {

// Actor kinds 1-4: a swordsman, a halberdier, the heavy guard and the yard's recruits, each in a
// figure of its own (pack 5 entries 6-9) and each dropping item 0 (kind column 3, the palette).
inline constexpr int kSwordsman = 1, kHalberdier = 2, kHeavyGuard = 3, kRecruit = 4;
// Kind 5: a sentry of the other levels, in the swordsman's figure: it turns to watch the player
// but neither walks (speed 0) nor strikes (no action records).
inline constexpr int kSentry = 5;
inline constexpr int kGuardSpriteEntry = 6;  // kind k's figure: entry 5 + k
// The figure's animations by the actor states' numbering (4 directions each: up, down, left, right):
// 0 standing, 4 waiting, 8 fallen, 12 walking, 16 hurt, 20 and 24 staggering, 28 rising, 30 dying,
// 58 the slash, 62 the shove, 66 the grab; then the gate (type 15) closed and open.
inline constexpr int kGuardAnimations = 70;
inline constexpr int kGateClosedAnim = 70, kGateOpenAnim = 71;
// The kinds' tabards: red, blue, black, green.
inline constexpr uint32_t kGuardTabards[4] = {0xFFB02A2Au, 0xFF2A5AB0u, 0xFF303030u, 0xFF3A8A3Au};
formats::SpriteData guardSprite(int kind);

}  // namespace sample_data
