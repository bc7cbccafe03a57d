// Bits of the collision grids' cell words, and the masks the movement, placement and sight tests
// read them with. The level's tiles give 0x0002 (wall), 0x0004, 0x0020, 0x0040, 0x0080, 0x0200
// (ledge) and 0x2000; a placed object marks its cells with 0x0008, 0x0040, 0x0080, 0x0400, 0x0800
// or 0x1000 by its type, and an actor with its footprint.
#pragma once

#include <cstdint>

// An actor (type 5) stands on the cell. Left out of a mask, the player walks out of an actor it
// overlaps instead of sticking to it.
constexpr int32_t kFootprintBit = 0x0010;
// A ledge: a jump grabs it, a hang holds it, the ground check stands on it.
constexpr int32_t kLedgeBit = 0x0200;
// The cells of heavy objects (type 13): what a directional hit and a block's phase test for.
constexpr int32_t kHeavyBit = 0x0400;

// Pits and water: a player or an object whose position lies on one falls in or drowns.
constexpr int32_t kPitMask = 0x2020;
// What a box may not be moved into in the top view, actors' footprints aside.
constexpr int32_t kSolidMask = 0x26EA;
// What stops a box in the top view (the player's box, route finding, objects moving freely):
// walls, placed objects, pits and water, and the actors' footprints.
constexpr int32_t kBlockingMask = kSolidMask | kFootprintBit;
// What stops a box that stands on its position (the side view's player, objects moving over
// cells of bit 0x0040): pits and water do not; the box falls into them instead.
constexpr int32_t kStandingBlockMask = 0x069A;
// The same, actors' footprints aside: the side view's line of sight, landings and nudges.
constexpr int32_t kStandingSolidMask = kStandingBlockMask & ~kFootprintBit;
// What blocks the line of sight between two positions in the top view.
constexpr int32_t kTopViewSightMask = 0x06CA;
