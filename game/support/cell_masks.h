// Bits of the collision grids' cell words, and the masks the movement, placement and sight tests
// read them with. The level's tiles give walls, foreground, pits, side-on cells, barriers, ledges
// and water, and every other cell is plain; a placed object marks its cells by its type
// (Game::targetMaskForObject), and an actor with its footprint.
#pragma once

#include <cstdint>

// A plain cell: no tile with a flag of its own covers it. The flag grid gives it to every such cell
// (an empty one too), and a sealed layer (CObject::sealLinkedLayers) to every cell of its grid. No
// mask reads it: it stops nothing; the debug overlay outlines it.
constexpr int32_t kPlainCellBit = 0x0001;
// A wall: it stops boxes, shots and sight in both views.
constexpr int32_t kWallBit = 0x0002;
// A foreground tile: repainted over whatever stands behind it.
constexpr int32_t kForegroundBit = 0x0004;
// A placed object stands on the cell (the mark of every type without a bit of its own).
constexpr int32_t kOccupiedBit = 0x0008;
// An actor (type 5) stands on the cell. Left out of a mask, the player walks out of an actor it
// overlaps instead of sticking to it.
constexpr int32_t kFootprintBit = 0x0010;
// A pit: what stands on it falls in.
constexpr int32_t kPitBit = 0x0020;
// A cell played side-on inside the top view: an actor on it moves as in the side view and a mover
// takes the side view's masks, a low shot over four of them in a column has dropped down their
// face, and only the side view's anchors carry it. The level's tiles give it, and so does a door
// of marker 1.
constexpr int32_t kSideOnBit = 0x0040;
// A barrier: it stops boxes and sight as a wall does, but shots fly through it. The level's tiles
// give it, and so does a door of marker 2.
constexpr int32_t kBarrierBit = 0x0080;
// An edge: the player's ground check does not step ahead onto a cell with it
// (Game::offsetByDirection). Nothing in the level's tiles gives it.
constexpr int32_t kEdgeBit = 0x0100;
// A ledge: a jump grabs it, a hang holds it, the ground check stands on it.
constexpr int32_t kLedgeBit = 0x0200;
// The cells of heavy objects (type 13): what a directional hit and a block's phase test for.
constexpr int32_t kHeavyBit = 0x0400;
// A pressure plate (type 63) lies on the cell.
constexpr int32_t kPlateBit = 0x0800;
// A hook (type 17) hangs on the cell: the anchor the player's chain jump looks for.
constexpr int32_t kHookBit = 0x1000;
// Water: what falls in drowns, with a splash.
constexpr int32_t kWaterBit = 0x2000;

// A stamp's cell height (-2 to 1) in the cell's top two bits, over the flags.
constexpr int32_t kCellHeightShift = 14;
constexpr int32_t kCellHeightMask = 3 << kCellHeightShift;
static_assert(kCellHeightMask == 0xC000);

// Pits and water: a player or an object whose position lies on one falls in or drowns.
constexpr int32_t kPitMask = kPitBit | kWaterBit;
// What a box may not be moved into in the top view, actors' footprints aside.
constexpr int32_t kSolidMask =
    kWallBit | kOccupiedBit | kPitBit | kSideOnBit | kBarrierBit | kLedgeBit | kHeavyBit | kWaterBit;
static_assert(kSolidMask == 0x26EA);
// What stops a box in the top view (the player's box, route finding, objects moving freely):
// walls, placed objects, pits and water, and the actors' footprints.
constexpr int32_t kBlockingMask = kSolidMask | kFootprintBit;
// What stops a box that stands on its position (the side view's player, objects moving over
// side-on cells): pits and water do not; the box falls into them instead.
constexpr int32_t kStandingBlockMask = kWallBit | kOccupiedBit | kFootprintBit | kBarrierBit | kLedgeBit | kHeavyBit;
static_assert(kStandingBlockMask == 0x069A);
// The same, actors' footprints aside: the side view's line of sight, landings and nudges.
constexpr int32_t kStandingSolidMask = kStandingBlockMask & ~kFootprintBit;
// What blocks the line of sight between two positions in the top view.
constexpr int32_t kTopViewSightMask = kWallBit | kOccupiedBit | kSideOnBit | kBarrierBit | kLedgeBit | kHeavyBit;
static_assert(kTopViewSightMask == 0x06CA);

// The marks placed objects leave (their own, the actors' footprints, the heavy objects'): cleared
// from the grids for a retry.
constexpr int32_t kObjectMarkMask = kOccupiedBit | kFootprintBit | kHeavyBit;
static_assert(kObjectMarkMask == 0x418);
// A level cell with one of these never belongs to a layer object standing there.
constexpr int32_t kLevelOnlyMask = kWallBit | kOccupiedBit | kBarrierBit | kLedgeBit;
static_assert(kLevelOnlyMask == 0x028A);
// What stops an object's body box where it is placed: the top view's blocking cells, side-on
// cells aside.
constexpr int32_t kBodyBoxMask = kBlockingMask & ~kSideOnBit;
static_assert(kBodyBoxMask == 9914);
// An effect launched over one of these cells is put out at once.
constexpr int32_t kEffectMask = kWallBit | kForegroundBit | kPitBit | kSideOnBit | kBarrierBit | kWaterBit;
static_assert(kEffectMask == 8422);
// Pits, water and side-on cells: an object that lands on one is moved to the nearest cell free
// of them.
constexpr int32_t kAreaFreeMask = kPitBit | kSideOnBit | kWaterBit;
static_assert(kAreaFreeMask == 8288);
// What keeps an object from being placed beside the player (CObject::placeOtherBeside).
constexpr int32_t kSlotMask = kWallBit | kForegroundBit | kOccupiedBit | kSideOnBit;
static_assert(kSlotMask == 78);
// The cells the debug overlay outlines: pits, water, plates and plain cells.
constexpr int32_t kDebugOverlayMask = kPlainCellBit | kPitBit | kPlateBit | kWaterBit;
static_assert(kDebugOverlayMask == 0x2821);
// What a climb's move out leaves aside of the player's mask: pits, water, footprints; and what
// its target test leaves aside: those, barriers and side-on cells.
constexpr int32_t kClimbOutExempt = kFootprintBit | kPitBit | kWaterBit;
static_assert(kClimbOutExempt == 0x2030);
constexpr int32_t kClimbTargetExempt = kClimbOutExempt | kSideOnBit | kBarrierBit;
static_assert(kClimbTargetExempt == 0x20F0);
