// What the player's movement step (player_movement.cpp) and its ground handlers (player_ground.cpp)
// share: the key bits, the jump extents and small tests on the player. Game thread only.
#pragma once

#include <cstdint>

#include "framework/core/directions.h"
#include "game/objects/cobject.h"
#include "game/support/cell_masks.h"
#include "game/support/object_checks.h"
#include "game/support/statics_access.h"

class GameInput;

namespace player_movement {

// Key bits of the frame's masks.
constexpr int32_t kDirectionKeys = 0xF79E;  // what the direction remap reads
constexpr int32_t kFireKeys = 0x820;
constexpr int32_t kJumpRightKey = 0x200, kJumpLeftKey = 0x80;
constexpr int32_t kUpRightMask = 18, kUpLeftMask = 10;  // the arrows' own bits, up with right or left
constexpr int32_t kItemKeys = 0x60;
// Jumps and falls: horizontal extent and height in pixels; the take-off sound.
constexpr int32_t kJumpExtent = 192, kJumpHeight = 128;
constexpr int32_t kJumpSound = 9;
constexpr int32_t kLooseAttack = 8;  // the attack kind whose hit boxes do not follow the player
constexpr int32_t kViewWidth = 800;

// The direction code of the keys of a mask, for the play mode.
int32_t directionOf(int32_t keyMask);
// Nothing would support the player's box moved dx pixels across.
bool unsupportedAt(CObject* player, int32_t dx);
// Leaves the ground: state 25 in the take-off sub-state, the motion cleared, the jump's sound.
void takeOff(CObject* player, int32_t extentX, int32_t subState);

}  // namespace player_movement
