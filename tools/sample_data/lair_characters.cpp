// The lair's other encounter characters: a swarm of cave bats by the cave's mouth, a circling
// leader (type 86) with its seven followers (type 88) that wake when the player goes back to the
// mouth, circle around their roost point and dive through whoever stands there.
#include "tools/sample_data/interface_data.h"
#include "tools/sample_data/lair_data.h"
#include "tools/sample_data/level_records.h"

namespace sample_data {

namespace {

using formats::SpriteAnimFrame;
using formats::SpriteData;
using formats::SpriteFrame;

constexpr uint32_t kBatBody = 0xFF6A2A7Au, kFollowerBody = 0xFF2A7A6Au, kBatEye = 0xFFFF3030u;

// A bat: its body, its wings up or down; its box is the body with the wings.
SpriteFrame batFrame(SpriteData& s, int size, uint32_t body, uint32_t wing, bool up) {
    SpriteFrame f;
    const int h = size / 2;
    addBar(s, f, -h / 2, -h / 2, h, h, body);
    if (up) {
        addBar(s, f, -size, -h, size - h / 2, h / 2, wing);
        addBar(s, f, h / 2, -h, size - h / 2, h / 2, wing);
    } else {
        addBar(s, f, -size, 0, size - h / 2, h / 2, wing);
        addBar(s, f, h / 2, 0, size - h / 2, h / 2, wing);
    }
    f.rects = {{int8_t(-size), int8_t(-h), uint8_t(2 * size), uint8_t(2 * h)}};
    return f;
}

}  // namespace

SpriteData batSprite() {
    SpriteData s;
    s.palettes = {{0x00000000u}};
    s.rectSection = true;
    // Frame 0 is painted over the leader wherever it flies: its glowing eyes.
    SpriteFrame eyes;
    addBar(s, eyes, -6, -5, 4, 3, kBatEye);
    addBar(s, eyes, 2, -5, 4, 3, kBatEye);
    s.frames.push_back(eyes);
    s.frames.push_back(batFrame(s, 24, kBatBody, kLeaderWingColour, true));
    s.frames.push_back(batFrame(s, 24, kBatBody, kLeaderWingColour, false));
    s.frames.push_back(batFrame(s, 14, kFollowerBody, kFollowerWingColour, true));
    s.frames.push_back(batFrame(s, 14, kFollowerBody, kFollowerWingColour, false));
    auto flap = [](int up, int down) {
        return std::vector<SpriteAnimFrame>{{uint8_t(up), 3, 0, 0, 0}, {uint8_t(down), 3, 0, 0, 0}};
    };
    // The leader flaps in every animation it is given (14 and 16 while it flies); the followers
    // fly in animation 0.
    s.animations.assign(20, flap(1, 2));
    s.animations[0] = flap(3, 4);
    return s;
}

namespace {

enum Script { kSwarmWakeScript };

}  // namespace

void addLairCharacters(LevelRecords& r, int firstScript) {
    // The roost (type 82, drawn by nobody): the point the swarm circles around, at the player's
    // height a little right of the cave's mouth.
    r.object(82, kRoostId, kRoostX, kRoostY, 20, {{0, kObjectGroup}, {1, kCharactersSpriteEntry}});
    // The leader (type 86) sleeps (AI mode 0) until the script of its wake starts its waypoint run.
    // Its set-up makes its first listed object ([8], the roost) both points of the run and its slot
    // row 10 - 9 = 1: a spiral out around the roost, a dive across it, a spiral back. [7] is the harm
    // of a touch; no re-plan script ([6], [17]); no other listed objects ([9]-[16]); no launch
    // sequence ([28] -1: its timer slot 0 would release template 0, the boss, as a launched part).
    std::initializer_list<std::pair<int, int>> leader = {
        {0, kObjectGroup}, {1, kCharactersSpriteEntry}, {6, -1},  {7, 5},   {8, kRoostId}, {9, -1},  {10, 0},
        {11, -1},          {12, -1},                     {13, -1}, {14, -1}, {15, -1},      {16, -1}, {17, -1},
        {25, -1},          {28, -1}};
    r.object(86, kSwarmId, kRoostX, kRoostY, 40, leader);
    // Its wake: a touch trigger at the very mouth of the cave, once.
    r.object(22, kSwarmWakeId, 0, kLairGroundY - 4 * 32, 20,
             {{0, 1}, {2, kSwarmWakeWidth}, {3, 4 * 32}, {4, 1}, {5, firstScript + kSwarmWakeScript}});
}

void addLairCharacterScripts(LevelRecords& r, int firstScript) {
    // The swarm takes off (169, command 0: AI mode 1).
    r.script(firstScript + kSwarmWakeScript, {{169, {0, kSwarmId}}});
}

}  // namespace sample_data
