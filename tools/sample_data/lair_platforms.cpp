// The lair's two stone ledges, one at either end of the cave: platform parts (type 81) over the slabs
// (type 15) that slide along their tops from the cave's wall once the fight begins. While its slab
// slides, a ledge catches the boss that leaps at a player standing on it: the boss lands on the ledge
// (its gold mark shows at the ledge's inner edge) instead of grabbing. Once the left slab has
// arrived, the ledge's switch by its resting place puts the player on it: the ledge becomes the
// player's device (its runes and the slab's rim glow) until the confirm key lets go. Our own
// procedural art.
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
constexpr int kLeftOwnX = 6 * 32, kLeftStartX = 3 * 32;
constexpr int kRightOwnX = 50 * 32, kRightStartX = 53 * 32;
constexpr int kSlabY = kLairGroundY - kLedgeHeight;
static_assert(kLeftOwnX % 32 == 0 && kLeftStartX % 32 == 0 && kRightOwnX % 32 == 0 && kRightStartX % 32 == 0 &&
              kSlabY % 32 == 0);

// A ledge standing on its origin with `lit` of its runes glowing, from the wall's side (all of them
// bright with `working`, while the player works its slab); its box is the ledge's body, whatever it
// shows.
SpriteFrame ledgeFrame(SpriteData& s, int lit, bool right, bool working = false) {
    SpriteFrame f;
    addBar(s, f, -kLedgeHalfWidth, -kLedgeHeight, 2 * kLedgeHalfWidth, kLedgeHeight, kLedgeColour);
    addBar(s, f, -kLedgeHalfWidth, -kLedgeHeight, 2 * kLedgeHalfWidth, 4, kLedgeLip);
    // The runes run under the lip, where they show above whatever stands in front of the ledge.
    for (int i = 0; i < kRunes; ++i) {
        const int place = right ? kRunes - 1 - i : i;
        const uint32_t rune = working ? kSlabGlowColour : i < lit ? kRuneLitColour : kRuneDark;
        addBar(s, f, -kLedgeHalfWidth + 8 + 26 * place, -kLedgeHeight + 12, 16, 8, rune);
    }
    f.rects = {{int8_t(-kLedgeHalfWidth), int8_t(-kLedgeHeight), uint8_t(2 * kLedgeHalfWidth), uint8_t(kLedgeHeight)}};
    return f;
}

}  // namespace

SpriteData platformSprite() {
    SpriteData s;
    s.palettes = {{0x00000000u}};
    s.rectSection = true;
    // Frames 0-5 the left ledge with 0-5 runes lit, 6-11 the right one, 12 the slab, 13 and 14 the
    // left and the right ledge worked.
    for (bool right : {false, true})
        for (int lit = 0; lit <= kRunes; ++lit) s.frames.push_back(ledgeFrame(s, lit, right));
    SpriteFrame slab;
    addBar(s, slab, -kSlabHalfWidth, -kSlabHeight, 2 * kSlabHalfWidth, kSlabHeight, kSlabColour);
    addBar(s, slab, -kSlabHalfWidth, -3, 2 * kSlabHalfWidth, 3, kSlabRim);
    const int slabFrame = int(s.frames.size());
    s.frames.push_back(slab);
    const int workedFrame = int(s.frames.size());
    for (bool right : {false, true}) s.frames.push_back(ledgeFrame(s, kRunes, right, true));
    auto still = [](int frame) { return std::vector<SpriteAnimFrame>{{frame, 8, 0, 0, 0}}; };
    s.animations.assign(kSlabAnim + 2, still(slabFrame));
    for (int side = 0; side < 2; ++side) {
        const int first = side * (kRunes + 1);
        const int base = side * kSideAnims;
        s.animations[std::size_t(base + kRestAnim)] = still(first);
        s.animations[std::size_t(base + kArrivedAnim)] = still(first + kRunes);
        // Held on its first frame while the player works the slab (a worked ledge does not animate).
        s.animations[std::size_t(base + kWaitingAnim)] = {{workedFrame + side, 6, 0, 0, 0}, {first + kRunes, 6, 0, 0, 0}};
        // The sliding frames are chosen by the share of the way, not played.
        std::vector<SpriteAnimFrame> sliding;
        for (int lit = 0; lit < kRunes; ++lit) sliding.push_back({first + lit, 255, 0, 0, 0});
        s.animations[std::size_t(base + kSlidingAnim)] = sliding;
    }
    return s;
}

SpriteData slabGlowSprite() {
    // Frame k glows on the slab's resting place of the ledge whose rune frame k is (left 0-5, right
    // 6-11), brighter on the even frames: the waiting animation's two frames flicker; 12 is empty.
    SpriteData s;
    s.palettes = {{0x00000000u}};
    for (int side = 0; side < 2; ++side) {
        const int centre = side == 0 ? kLeftOwnX - kLeftLedgeX : kRightOwnX - kRightLedgeX;
        for (int k = 0; k <= kRunes; ++k) {
            SpriteFrame f;
            const uint32_t glow = k % 2 == 0 ? kSlabGlowColour : kRuneLitColour;
            addBar(s, f, centre - kSlabHalfWidth, -kLedgeHeight - kSlabHeight - 2, 2 * kSlabHalfWidth, 2, glow);
            addBar(s, f, centre - kSlabHalfWidth - 2, -kLedgeHeight - kSlabHeight, 2, kSlabHeight, glow);
            addBar(s, f, centre + kSlabHalfWidth, -kLedgeHeight - kSlabHeight, 2, kSlabHeight, glow);
            s.frames.push_back(f);
        }
    }
    s.frames.push_back(SpriteFrame{});
    s.animations = {{{2 * (kRunes + 1), 1, 0, 0, 0}}};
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

void addLairLedges(LevelRecords& r, int firstScript) {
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
    // The handle both ledges show while the player works one ([25], its place in the linked list);
    // without durations ([12], [13] 0) the player's pushes move no slab.
    auto ledge = [&r](int id, int x, int side, int slabId, int ownPoint) {
        r.object(81, id, x, kLairGroundY, 26,
                 {{0, kObjectGroup}, {1, kPlatformSpriteEntry}, {4, side * kSideAnims}, {6, 0}, {7, kBossId}, {8, side},
                  {9, slabId}, {10, slabId}, {11, ownPoint}, {14, kSlabSlideMs}, {25, kLedgeHandlePlace}});
    };
    // The handle (type 10, a linked object): the glow's sprite, showing nothing ([5] its empty
    // animation) until a ledge places it.
    r.object(10, kLedgeHandleId, kLeftLedgeX, kLairGroundY, 20,
             {{0, kObjectGroup}, {1, kLedgeHandleSpriteEntry}, {4, -1}, {5, 0}});
    ledge(kLeftLedgeId, kLeftLedgeX, 0, kLeftSlabId, kLeftOwnId);
    ledge(kRightLedgeId, kRightLedgeX, 1, kRightSlabId, kRightOwnId);
    // The left ledge's switch: a touch trigger (type 22, unlimited) by the slab's resting place, short
    // of the player's start. Stepped on after the slab has arrived, it puts the player on the slab;
    // while the slab still slides, the switch does nothing.
    r.object(22, kLeftSwitchId, kLeftOwnX - kLeftSwitchWidth, kLairGroundY - 4 * 32, 20,
             {{0, 1}, {2, kLeftSwitchWidth}, {3, 4 * 32}, {4, 0}, {5, firstScript}});
}

void addLairLedgeScripts(LevelRecords& r, int firstScript) {
    // The switch (166, value 2): a ledge whose slab has arrived, the boss not on it, takes the player.
    r.script(firstScript, {{166, {0, kLeftLedgeId, 2}}});
}

}  // namespace sample_data
