// Level 2's block by the hall's plate: a stone block the player grabs (confirm) and pushes down
// onto the plate in the hall's south-east, which sinks under it. Its size is a one-cell footprint
// template held by a room on the wall in the map's north-west corner. Our own procedural art.
#include <vector>

#include "tools/sample_data/barracks_data.h"
#include "tools/sample_data/interface_data.h"
#include "tools/sample_data/level_records.h"

namespace sample_data {

namespace {

constexpr int kCell = 32;
// The rooms before it are the movers' (the lift, the crusher, the bridge): a room's member list is
// its place among the level's type-50 objects.
constexpr int kRoomPlace = 3;

constexpr uint32_t kFace = kHallBlockColour, kEdge = 0xFF34404Cu, kBevel = 0xFF8C9CB0u, kRing = 0xFF30343Cu;

}  // namespace

formats::SpriteFrame hallBlockFrame(formats::SpriteData& s) {
    // Seen from above, a hewn block a little smaller than its cell (so that the plate's rim shows
    // round it), bevelled, with an iron ring to grab it by. Drawn from the cell's top-left corner.
    constexpr int kInset = 4, kSide = kCell - 2 * kInset;
    formats::SpriteFrame f;
    addBar(s, f, kInset, kInset, kSide, kSide, kEdge);
    addBar(s, f, kInset + 2, kInset + 2, kSide - 4, kSide - 4, kFace);
    addBar(s, f, kInset + 2, kInset + 2, kSide - 4, 2, kBevel);
    addBar(s, f, kInset + 2, kInset + 2, 2, kSide - 4, kBevel);
    addBar(s, f, 12, 12, 8, 2, kRing);
    addBar(s, f, 12, 18, 8, 2, kRing);
    addBar(s, f, 12, 12, 2, 8, kRing);
    addBar(s, f, 18, 12, 2, 8, kRing);
    return f;
}

int barracksBlockTemplateSlot() {
    // The movers' templates take the slots before it, one per key, in the order they name them.
    return int(barracksMoverTemplates().size());
}

void addBarracksBlock(LevelRecords& r) {
    // The room: a one-cell layer of the wall tiles ([0]; its cell is tile 0, the stone the corner
    // already shows) on the corner's wall, its template ([3]; [8] -1 the same while moving) the
    // block's footprint; it never moves, so it starts on no point ([6] -1). Its record holds every
    // value a mover keeps (no timer, [25] and [41]).
    r.object(50, kHallBlockRoomId, 0, 0, kMoverValues,
             {{0, kBarracksWallTiles}, {3, kBarracksBlockTemplateKey}, {6, -1}, {8, -1}, {20, kRoomPlace}, {25, -1},
              {41, -1}});
    // The block (type 13, 1 x 1 cell, drawn in its cell): it pushes and pulls ([9], [10]), is in
    // use ([11]) and takes its size from the room's template ([16]).
    r.object(13, kHallBlockId, kHallBlockColumn * kCell, kHallBlockRow * kCell, 20,
             {{0, kObjectGroup}, {1, kAltarEntry}, {2, 1}, {3, 1}, {4, -1}, {5, kHallBlockAnim}, {9, 1}, {10, 1},
              {11, 1}, {16, barracksBlockTemplateSlot()}});
}

}  // namespace sample_data
