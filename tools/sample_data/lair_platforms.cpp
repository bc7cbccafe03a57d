// The lair's two stone ledges, one at either end of the cave: platform parts (type 81) over the slabs
// (type 15) that slide along their tops from the cave's wall once the fight begins. While its slab
// slides, a ledge catches the boss that leaps at a player standing on it: the boss lands on the ledge
// (its gold mark shows at the ledge's inner edge) instead of grabbing. Our own procedural art.
#include "tools/sample_data/interface_data.h"
#include "tools/sample_data/lair_data.h"
#include "tools/sample_data/level_records.h"

namespace sample_data {

namespace {

using formats::SpriteAnimFrame;
using formats::SpriteData;
using formats::SpriteFrame;

constexpr uint32_t kLedgeLip = 0xFF6A7A9Au, kRuneDark = 0xFF2A3040u, kSlabRim = 0xFF5A6A80u;
constexpr int kRunes = 5, kSlabHalfWidth = 48, kSlabHeight = 12;
// The facing animations of a part: 0 at rest, 1 its slab arrived, 2 waiting on the device, 3 its
// slab sliding (a frame for each share of the way); side 1 (the right ledge) 4 on.
constexpr int kRestAnim = 0, kArrivedAnim = 1, kWaitingAnim = 2, kSlidingAnim = 3, kSideAnims = 4;
// The slabs' animations (16 the left one, 17 the right one), as the part's start names them.
constexpr int kSlabAnim = 16;
// The slide's points: each ledge's own point (where its slab comes to rest), whose next point is
// the slab's start by the wall.
constexpr int kLeftOwnId = 43, kLeftStartId = 44, kRightOwnId = 45, kRightStartId = 46;
// On the map's cell lines, as the level's start snaps every point there.
constexpr int kLeftOwnX = 5 * 32, kLeftStartX = 2 * 32;
constexpr int kRightOwnX = 50 * 32, kRightStartX = 53 * 32;
constexpr int kSlabY = kLairGroundY - kLedgeHeight;
static_assert(kLeftOwnX % 32 == 0 && kLeftStartX % 32 == 0 && kRightOwnX % 32 == 0 && kRightStartX % 32 == 0 &&
              kSlabY % 32 == 0);

// A ledge standing on its origin with `lit` of its runes glowing, from the wall's side; its box is
// the ledge's body, whatever it shows.
SpriteFrame ledgeFrame(SpriteData& s, int lit, bool right) {
    SpriteFrame f;
    addBar(s, f, -kLedgeHalfWidth, -kLedgeHeight, 2 * kLedgeHalfWidth, kLedgeHeight, kLedgeColour);
    addBar(s, f, -kLedgeHalfWidth, -kLedgeHeight, 2 * kLedgeHalfWidth, 4, kLedgeLip);
    for (int i = 0; i < kRunes; ++i) {
        const int place = right ? kRunes - 1 - i : i;
        addBar(s, f, -kLedgeHalfWidth + 8 + 26 * place, -16, 16, 8, i < lit ? kRuneLitColour : kRuneDark);
    }
    f.rects = {{int8_t(-kLedgeHalfWidth), int8_t(-kLedgeHeight), uint8_t(2 * kLedgeHalfWidth), uint8_t(kLedgeHeight)}};
    return f;
}

}  // namespace

SpriteData platformSprite() {
    SpriteData s;
    s.palettes = {{0x00000000u}};
    s.rectSection = true;
    // Frames 0-5 the left ledge with 0-5 runes lit, 6-11 the right one, 12 the slab.
    for (bool right : {false, true})
        for (int lit = 0; lit <= kRunes; ++lit) s.frames.push_back(ledgeFrame(s, lit, right));
    SpriteFrame slab;
    addBar(s, slab, -kSlabHalfWidth, -kSlabHeight, 2 * kSlabHalfWidth, kSlabHeight, kSlabColour);
    addBar(s, slab, -kSlabHalfWidth, -3, 2 * kSlabHalfWidth, 3, kSlabRim);
    const int slabFrame = int(s.frames.size());
    s.frames.push_back(slab);
    auto still = [](int frame) { return std::vector<SpriteAnimFrame>{{frame, 8, 0, 0, 0}}; };
    s.animations.assign(kSlabAnim + 2, still(slabFrame));
    for (int side = 0; side < 2; ++side) {
        const int first = side * (kRunes + 1);
        const int base = side * kSideAnims;
        s.animations[std::size_t(base + kRestAnim)] = still(first);
        s.animations[std::size_t(base + kArrivedAnim)] = still(first + kRunes);
        s.animations[std::size_t(base + kWaitingAnim)] = {{first + kRunes, 6, 0, 0, 0}, {first, 6, 0, 0, 0}};
        // The sliding frames are chosen by the share of the way, not played.
        std::vector<SpriteAnimFrame> sliding;
        for (int lit = 0; lit < kRunes; ++lit) sliding.push_back({first + lit, 255, 0, 0, 0});
        s.animations[std::size_t(base + kSlidingAnim)] = sliding;
    }
    return s;
}

void addLairLedgePoints(LevelRecords& r) {
    // Range points (type 60): [0] the next point's id. Each ledge's own point leads to its slab's
    // start, which ends there.
    auto point = [&r](int id, int x, int next) { r.object(60, id, x, kSlabY, 3, {{0, next}}); };
    point(kLeftOwnId, kLeftOwnX, kLeftStartId);
    point(kLeftStartId, kLeftStartX, kLeftStartId);
    point(kRightOwnId, kRightOwnX, kRightStartId);
    point(kRightStartId, kRightStartX, kRightStartId);
}

void addLairLedges(LevelRecords& r) {
    // The slabs (type 15): the platform sprite's slab ([0], [1], animation [5]), drawn plainly ([11]
    // 1), never snapped to a cell ([14] 1), blocking no cell ([2], [3] 0).
    auto slab = [&r](int id, int x, int side) {
        r.object(15, id, x, kSlabY, 26,
                 {{0, kObjectGroup}, {1, kPlatformSpriteEntry}, {4, -1}, {5, kSlabAnim + side}, {11, 1}, {14, 1}});
    };
    slab(kLeftSlabId, kLeftStartX, 0);
    slab(kRightSlabId, kRightStartX, 1);
    // The ledges (type 81): the platform sprite ([0], [1]); the boss they let land ([7], by id), their
    // side ([8]: 0 the left ledge, whose inner edge is its right one), the slab drawn with them and the
    // slab they slide ([9], [10], by id), their own slide point ([11], by id) and the slide's time in
    // ms ([14]). [6] 0: no script of their own.
    auto ledge = [&r](int id, int x, int side, int slabId, int ownPoint) {
        r.object(81, id, x, kLairGroundY, 17,
                 {{0, kObjectGroup}, {1, kPlatformSpriteEntry}, {4, side * kSideAnims}, {6, 0}, {7, kBossId}, {8, side},
                  {9, slabId}, {10, slabId}, {11, ownPoint}, {14, kSlabSlideMs}});
    };
    ledge(kLeftLedgeId, kLeftLedgeX, 0, kLeftSlabId, kLeftOwnId);
    ledge(kRightLedgeId, kRightLedgeX, 1, kRightSlabId, kRightOwnId);
}

}  // namespace sample_data
