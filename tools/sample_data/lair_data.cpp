#include "tools/sample_data/lair_data.h"

#include <array>

#include "tools/sample_data/interface_data.h"
#include "tools/sample_data/level_records.h"

namespace sample_data {

namespace {

using formats::SpriteAnimFrame;
using formats::SpriteData;
using formats::SpriteFrame;

// The map is 60 x 30 cells: a cave whose floor is row 25, a ledge on either side of the arena for
// the platform parts, the exit behind the boss's end. Cave tiles (tile set 5): 0 the dark back,
// 1 rock under the floor, 2 the floor's top, 3 a glowing vein; rock tiles (tile set 6): 0 wall,
// 1 a stalactite hanging from the roof, 2 the floor's top, 3 the rock under it.
constexpr int kBack = 0, kRock = 1, kFloor = 2, kVein = 3;
constexpr int kWall = 0, kStalactite = 1, kFloorSlab = 2, kBedrock = 3, kEmpty = -1;
constexpr int kColumns = 60;
constexpr int kCell = 32;
constexpr int kSideView = 2;
constexpr int kFloorRow = 25, kGroundY = kFloorRow * kCell;

}  // namespace

int lairCaveCell(int x, int y) {
    if (y < kFloorRow) return (x * 7 + y * 3) % 23 == 0 ? kVein : kBack;
    return y == kFloorRow ? kFloor : kRock;
}

int lairRockCell(int x, int y) {
    // The floor's top is a ledge from wall to wall: the ground the boss's stomp reads, with no open
    // edge to hang from, so neither down nor the stomp hangs the player in the rock under it.
    if (y >= kFloorRow) return y == kFloorRow ? kFloorSlab : kBedrock;
    if (x == 0 || x == kColumns - 1 || y < 2) return kWall;
    if (y == 2 && x % 5 == 2) return kStalactite;
    return kEmpty;
}

std::vector<uint32_t> lairCaveColours() { return {0xFF1A1420u, 0xFF2E241Eu, kLairFloorColour, 0xFF6A2A1Au}; }
std::vector<uint8_t> lairCaveTypes() { return {0, 12, 12, 0}; }

SpriteData lairCaveTiles() {
    // The cave's back is one dark face: no tile but the floor's top has the lighter top edge that
    // would stripe it every row; a vein is a crack running down across its tile.
    const std::vector<uint32_t> colours = lairCaveColours();
    SpriteData s;
    s.palettes = {{0x00000000u}};
    for (int t = 0; t < int(colours.size()); ++t) {
        SpriteFrame f;
        addBar(s, f, 0, 0, kCell, kCell, t == kVein ? colours[kBack] : colours[std::size_t(t)]);
        if (t == kFloor) addBar(s, f, 0, 0, kCell, 2, colours[kFloor] | 0x00202020u);
        if (t == kVein)
            for (int k = 0; k < kCell / 4; ++k) addBar(s, f, 8 + (k % 3) * 4, 4 * k, 4, 4, colours[kVein]);
        s.frames.push_back(f);
        s.animations.push_back({{t, 1, 0, 0, 0}});
    }
    return s;
}
std::vector<uint32_t> lairRockColours() { return {0xFF3A3040u, 0xFF2A2030u, kLairFloorColour, 0xFF2E241Eu}; }
std::vector<uint8_t> lairRockTypes() { return {12, 0, 14, 12}; }  // solid rock, the floor's top a ledge (14)

SpriteData lairRockTiles() {
    // The walls and the bedrock are faces of one rock: their tiles join without an edge, their grain
    // (darker flecks) kept inside each tile. Only the floor's top has the lighter edge of its
    // surface; a stalactite is a spike of the roof's rock, narrowing down from the tile's top.
    const std::vector<uint32_t> colours = lairRockColours();
    SpriteData s;
    s.palettes = {{0x00000000u}};
    for (int t = 0; t < int(colours.size()); ++t) {
        const uint32_t c = colours[std::size_t(t)];
        SpriteFrame f;
        if (t == kStalactite) {
            const uint32_t rock = colours[kWall];
            for (auto [inset, top, height] : {std::array{0, 0, 6}, {5, 6, 8}, {10, 14, 8}, {14, 22, 6}})
                addBar(s, f, inset, top, kCell - 2 * inset, height, rock);
            addBar(s, f, 12, 6, 4, 14, c);
        } else {
            addBar(s, f, 0, 0, kCell, kCell, c);
            if (t == kFloorSlab) addBar(s, f, 0, 0, kCell, 2, c | 0x00202020u);
            else
                for (auto [x, y] : {std::pair{5, 9}, {19, 4}, {24, 20}, {9, 25}}) addBar(s, f, x, y, 3, 2, c - 0x00080808u);
        }
        s.frames.push_back(f);
        s.animations.push_back({{t, 1, 0, 0, 0}});
    }
    return s;
}

// ---- the boss's sprite ----

namespace {

// The boss's poses: each a frame of plain bars standing on its origin (the feet at y 0).
enum Pose { kStand, kBreathe, kWalkA, kWalkB, kCrouch, kArmsUp, kSlam, kReach, kHold, kKneel, kKneelLow, kFallen, kPoses };

constexpr uint32_t kHide = kBossHideColour, kBelly = 0xFFB0507Au, kHorn = 0xFFE8DCC0u, kEye = 0xFFFFD040u,
                   kClaw = 0xFFF0F0F0u;

SpriteFrame poseFrame(SpriteData& s, Pose pose) {
    SpriteFrame f;
    const int drop = pose == kCrouch ? 12 : pose == kKneel ? 28 : pose == kKneelLow ? 40 : pose == kSlam ? 8 : 0;
    if (pose == kFallen) {
        addBar(s, f, -60, -30, 120, 30, kHide);
        addBar(s, f, -50, -22, 80, 14, kBelly);
        addBar(s, f, 50, -40, 24, 20, kHide);
        addBar(s, f, 70, -46, 6, 10, kHorn);
        f.rects = {{-60, -30, 120, 30}, {-60, -30, 120, 30}};
        return f;
    }
    const int top = -104 + drop;
    const int stride = pose == kWalkA ? 6 : pose == kWalkB ? -6 : 0;
    // Legs, body, belly, head with horns and eyes.
    addBar(s, f, -30 + stride, -18, 20, 18, kHide);
    addBar(s, f, 10 - stride, -18, 20, 18, kHide);
    addBar(s, f, -36, top + 24, 72, 70 - drop / 2, kHide);
    addBar(s, f, -22, top + 36, 44, 40 - drop / 2, kBelly);
    addBar(s, f, -20, top, 40, 26, kHide);
    addBar(s, f, -26, top - 10, 6, 14, kHorn);
    addBar(s, f, 20, top - 10, 6, 14, kHorn);
    addBar(s, f, -12, top + 8, 6, 6, kEye);
    addBar(s, f, 6, top + 8, 6, 6, kEye);
    // The arms by pose; the reach's claws stretch out on both sides.
    switch (pose) {
        case kArmsUp:
            addBar(s, f, -50, top - 30, 14, 60, kHide);
            addBar(s, f, 36, top - 30, 14, 60, kHide);
            break;
        case kSlam:
            addBar(s, f, -58, -28, 22, 14, kHide);
            addBar(s, f, 36, -28, 22, 14, kHide);
            break;
        case kReach:
            // Low, at the player's height: the claws close around whoever stands beside the boss.
            addBar(s, f, -92, -44, 56, 14, kHide);
            addBar(s, f, 36, -44, 56, 14, kHide);
            addBar(s, f, -100, -50, 8, 24, kClaw);
            addBar(s, f, 92, -50, 8, 24, kClaw);
            break;
        case kHold:
            addBar(s, f, -50, top + 24, 14, 30, kHide);
            addBar(s, f, 36, top + 24, 14, 30, kHide);
            addBar(s, f, -36, top + 48, 72, 12, kHide);
            break;
        default:
            addBar(s, f, -50, top + 28, 14, 54 - drop / 2, kHide);
            addBar(s, f, 36, top + 28, 14, 54 - drop / 2, kHide);
            break;
    }
    // Box 0: what the boss reaches (the claws' span when reaching), box 1 its body.
    const formats::SpriteRect body{-40, int8_t(top - 10 < -128 ? -128 : top - 10), 80, uint8_t(-(top - 10))};
    f.rects = {pose == kReach ? formats::SpriteRect{-100, -64, 200, 64} : body, body};
    return f;
}

// The parts' frames after the poses: a shock wave in three widths (its last frame's rocks are where
// the debris flies from), a dust puff, two part-side markers and an empty frame.
enum PartFrame { kWaveA = kPoses, kWaveB, kWaveC, kDust, kMarkA, kMarkB, kNothing, kFrames };

SpriteFrame waveFrame(SpriteData& s, int width) {
    SpriteFrame f;
    addBar(s, f, -width / 2, -10, width, 10, 0xFFD0A060u);
    for (int k = 0; k < width / 40; ++k) addBar(s, f, -width / 2 + 40 * k + 12, -24 - 6 * (k % 2), 12, 12, 0xFF8A7A6Au);
    f.rects = {{int8_t(-width / 2 < -128 ? -128 : -width / 2), -40, uint8_t(width > 255 ? 255 : width), 40}};
    return f;
}

}  // namespace

SpriteData bossSprite() {
    SpriteData s;
    s.palettes = {{0x00000000u}};
    s.rectSection = true;
    for (int p = 0; p < kPoses; ++p) s.frames.push_back(poseFrame(s, Pose(p)));
    s.frames.push_back(waveFrame(s, 120));
    s.frames.push_back(waveFrame(s, 200));
    s.frames.push_back(waveFrame(s, 240));
    SpriteFrame dust;
    addBar(s, dust, -30, -16, 60, 16, 0xC0806A5Au);
    s.frames.push_back(dust);
    SpriteFrame markA, markB;
    addBar(s, markA, -8, -8, 16, 8, kLedgeMarkColour);
    addBar(s, markB, -8, -8, 16, 8, 0xFF7A5A14u);
    // The marks stand at a ledge's edge and over the boss on a ledge (the stretch, 74 and 75): the
    // stretch's frame is chosen by the share of its last frame's box the boss stands from the edge.
    markA.rects = markB.rects = {{-8, -8, 16, 8}};
    s.frames.push_back(markA);
    s.frames.push_back(markB);
    s.frames.push_back(SpriteFrame{});
    auto seq = [](std::initializer_list<std::pair<int, int>> steps) {
        std::vector<SpriteAnimFrame> a;
        for (auto [frame, time] : steps) a.push_back({frame, uint8_t(time), 0, 0, 0});
        return a;
    };
    // Every animation the boss and its parts may be given, the nothing frame unless set below.
    s.animations.assign(100, seq({{kNothing, 1}}));
    auto both = [&s](int a, const std::vector<SpriteAnimFrame>& frames) {
        s.animations[std::size_t(a)] = frames;
        s.animations[std::size_t(a + 1)] = frames;
    };
    // On the ground (offsets 0-39) and on a part (44-69) alike; each facing pair the same.
    for (int onPart : {0, 44}) {
        const int idle = onPart == 0 ? 0 : 44;
        both(idle, seq({{kStand, 8}, {kBreathe, 8}}));
        both(onPart == 0 ? 2 : 46, seq({{kArmsUp, 6}, {kArmsUp, 4}, {kSlam, 8}}));  // the stomp
        if (onPart == 0) both(14, seq({{kWalkA, 4}, {kStand, 2}, {kWalkB, 4}, {kStand, 2}}));
        both(onPart == 0 ? 16 : 48, seq({{kCrouch, 3}, {kArmsUp, 6}, {kSlam, 8}}));  // the slam of the smash
        both(onPart == 0 ? 20 : 52, seq({{kSlam, 6}, {kCrouch, 6}, {kStand, 4}}));  // up again after it
        both(onPart == 0 ? 24 : 56, seq({{kCrouch, 4}, {kReach, 10}}));              // the grab's reach
        both(onPart == 0 ? 28 : 60, seq({{kHold, 6}, {kCrouch, 2}, {kHold, 6}}));    // holding
        both(onPart == 0 ? 32 : 64, seq({{kReach, 6}, {kCrouch, 4}, {kStand, 4}}));  // thrown off
        both(onPart == 0 ? 36 : 68, seq({{kCrouch, 8}, {kStand, 6}}));               // a missed grab's landing
    }
    // The part's animations: the smash's wave (18/19), the dust under a slam, reach and landing.
    both(18, seq({{kWaveA, 3}, {kWaveB, 3}, {kWaveC, 6}}));
    for (int a : {22, 26, 30, 34, 38}) both(a, seq({{kDust, 4}, {kNothing, 1}}));
    s.animations[72] = seq({{kMarkA, 1}});
    s.animations[73] = seq({{kMarkB, 1}});
    both(74, seq({{kMarkA, 1}, {kMarkB, 1}}));
    // The finish: kneeling (76), its struggle frames (88-97), sinking under the player's blows
    // (79, a frame for each two down presses), the collapse (81), fallen (83); the failed finish's
    // roar (85); the stagger into the kneel (98, 99).
    s.animations[kBossKneelAnim] = seq({{kKneel, 8}, {kKneelLow, 8}, {kKneel, 8}, {kKneelLow, 8}});
    for (int a = 88; a < 98; ++a) s.animations[std::size_t(a)] = seq({{(a - 88) % 5 < 1 ? kKneelLow : kKneel, 6}});
    s.animations[79] = seq({{kKneel, 255}, {kKneelLow, 255}, {kKneelLow, 255}, {kFallen, 255}, {kFallen, 255}});
    s.animations[80] = seq({{kDust, 1}});
    s.animations[81] = seq({{kKneelLow, 6}, {kFallen, 12}});
    s.animations[kBossFallenAnim] = seq({{kFallen, 30}});
    s.animations[85] = seq({{kStand, 4}, {kArmsUp, 12}, {kStand, 6}});
    both(98, seq({{kStand, 6}, {kCrouch, 6}, {kKneel, 10}}));
    return s;
}

// ---- the records ----

namespace {

// The event scripts by number: 0 is the typed tables' own, these follow in the order written.
enum Script { kFightScript = 1, kSmashScript, kStunScript, kVictoryScript, kEndScript, kWakeScript, kCharacterScripts };
constexpr int kLedgeScripts = kCharacterScripts + kLairCharacterScripts;
constexpr int kRageScript = kLedgeScripts + 1;  // after the ledge's one
constexpr int kBoss = kBossId;
constexpr int kBossCommand = 165, kStartSlab = 166, kActivate = 168;
constexpr int kShake = 144, kWait = 180, kSpeechGroup = 5, kPlayerSpeaker = 0;
// The boss command's operands: 0 a phase; 1 a leap to a range point, its time, the script its
// landing's smash fires, the side (-1 its own) and 1 (leap whatever the boss does); 3 the attacks
// (1 the charge alone, 2 the stomp alone).
constexpr int kPhaseCommand = 0, kLeapCommand = 1, kAttacksCommand = 3;
constexpr int kChargeAlone = 1, kStompAlone = 2;
// The rage's wait before the second leap: back at its range after the smash, the boss sizes the
// player up for the attack choice's 3 s before it stomps, and the stomp plays out.
constexpr int kRageStompMs = 5200;
constexpr int kKneelHint = kLairFirstText;
// The range points' ids (type 60): the linker makes each its place among the range points.
constexpr int kSmashPointId = 40, kExitPointId = 41, kBossHomeId = 42;
// Past the ledges' slide points (43-46): the linker takes the first point of an id, so a shared id
// would send the leap onto the left ledge.
constexpr int kRagePointId = 47;

}  // namespace

std::vector<std::string> lairTexts() {
    return {"It is down on its knees! Hold Enter and walk into it, then press Right five times, Left five "
            "times, and Down until it falls."};
}

std::vector<uint8_t> lairRecords() {
    LevelRecords r;
    // Cave tiles and map layer 6, rock tiles and map layer 7, palettes 0; side view; the cave's back
    // scrolls at half the camera's speed across.
    r.header({kLairCaveTiles, kLairCaveLayer, 0, kSideView, 0, 0, 50, 100, kLairRockTiles, kLairRockLayer, 0, 0, 0, 0,
              0});
    r.flag(1, 1, 1);  // item 1 selected and owned
    // The player a row above the floor at the cave's mouth, its side-view box 1 x 2 cells.
    r.object(0, 1, 8 * kCell, kGroundY - kCell, 20, {{0, kPlayerGroup}, {9, 2}, {10, 1}});
    // The boss (type 80) on the floor: its sprite, its parts' first animation (nothing), the
    // script its fall runs, the range point it is finished at and the harm of a failed finish.
    r.object(80, 100, 24 * kCell, kGroundY, 12,
             {{0, kObjectGroup}, {1, kBossSpriteEntry}, {4, 97}, {6, kVictoryScript}, {7, kBossHomeId}, {8, 30}});
    // Range points: where the last smash lands, the exit, the boss's home.
    r.object(60, kSmashPointId, 36 * kCell, kGroundY, 3, {{2, 100}});
    r.object(60, kExitPointId, 56 * kCell, kGroundY, 3, {{2, 100}});
    r.object(60, kBossHomeId, 44 * kCell, kGroundY, 3, {{2, 100}});
    addLairLedgePoints(r);
    addLairEncounter(r);
    addLairCharacters(r, kCharacterScripts);
    addLairLedges(r, kLedgeScripts);
    addLairSerpent(r);
    // Its wake at the cave's mouth behind the player's start (a touch trigger, once).
    r.object(22, kCrusherWakeId, 2 * kCell, kGroundY - 4 * kCell, 20,
             {{0, 1}, {2, kCell}, {3, 4 * kCell}, {4, 1}, {5, kWakeScript}});
    // The fight begins a second into the level (a timer trigger, type 23), the smash when the player
    // crosses the middle of the cave (a touch trigger, type 22, once).
    r.object(23, 50, 8 * kCell, kGroundY, 10, {{0, 1}, {1, 1}, {3, kFightScript}, {7, -1}, {9, -1}});
    r.object(22, 51, 28 * kCell, kGroundY - 4 * kCell, 20, {{0, 1}, {2, kCell}, {3, 4 * kCell}, {4, 1}, {5, kSmashScript}});
    // The exit (type 24) at the far end: to the end of the game (level 99) through its script and
    // the story's last page.
    r.object(24, 52, 56 * kCell, kGroundY - 4 * kCell, 20,
             {{0, 1}, {4, 99}, {7, kCell}, {8, 4 * kCell}, {12, kEndScript}, {13, 0}, {14, 0}});
    // The first smash's range point, in view of a player past the cave's middle; placed after the
    // other objects, whose places the scripts and the linked lists count on.
    r.object(60, kRagePointId, 40 * kCell, kGroundY, 3, {{2, 100}});
    // The fight in rounds. 1: the ledges' slabs start sliding (166, value 1) and the boss comes on:
    // it walks to its range and charges (its only attack) into its grab (phase 2), which the player
    // breaks by mashing up.
    r.script(kFightScript, {{kStartSlab, {0, kLeftLedgeId, 1}},
                            {kStartSlab, {0, kRightLedgeId, 1}},
                            {kBossCommand, {kAttacksCommand, kBoss, kChargeAlone}},
                            {kBossCommand, {kPhaseCommand, kBoss, 2}}});
    // 2: past the cave's middle, the boss leaps away from the player and smashes the floor; the
    // smash wakes its rage.
    r.script(kSmashScript, {{kBossCommand, {kLeapCommand, kBoss, kRagePointId, 700, kRageScript, -1, 1}}});
    // 3: the ground shakes, the boss staggers to its knees (phase 9, then 10), and the player says
    // how the finish goes: Enter held walking into it, then the keys of its steps.
    r.script(kStunScript, {{kShake, {0, 1}},
                           {kWait, {900}},
                           {kShake, {0, 0}},
                           {kBossCommand, {kPhaseCommand, kBoss, 9}},
                           speechLine(kSpeechGroup, kKneelHint, kPlayerSpeaker)});
    // 4: the boss has fallen: the player walks to the exit.
    r.script(kVictoryScript, {{180, {600}}, {184, {kExitPointId}}});
    // 5: the exit's script: the bars close, a pause, and the story's last page follows.
    r.script(kEndScript, {{176, {0, 0, 0}}, {180, {1200}}, {177, {}}});
    // 6: the player has gone back to the cave's mouth: the crusher wakes (168, command 0).
    r.script(kWakeScript, {{kActivate, {0, kCrusherId}}});
    addLairCharacterScripts(r, kCharacterScripts);
    addLairLedgeScripts(r, kLedgeScripts);
    // The rage: the ground shakes, the boss trades its charge for its stomp and stomps at the player
    // once back at its range, then leaps back to the smash point for a second smash, after which it
    // is spent (script 3).
    r.script(kRageScript, {{kShake, {0, 1}},
                           {kWait, {600}},
                           {kShake, {0, 0}},
                           {kBossCommand, {kAttacksCommand, kBoss, kStompAlone}},
                           {kWait, {kRageStompMs}},
                           {kBossCommand, {kLeapCommand, kBoss, kSmashPointId, 700, kStunScript, -1, 1}}});
    return r.bytes();
}

}  // namespace sample_data
