// The boss record (the params of a type-80 object) that the phase routines (boss.cpp) and the phase
// changes, leaps and script commands (boss_phases.cpp) share. Game thread only.
#pragma once

#include <cstdint>

#include "framework/core/directions.h"

namespace boss {

constexpr int32_t kPhase = 9;             // 1-11
constexpr int32_t kAnimBase = 10;         // base of the boss's own animations
constexpr int32_t kLeapSpeed = 11;        // fixed point per millisecond, signed
constexpr int32_t kLeapTargetX = 12;      // pixels
constexpr int32_t kLeapKind = 13;         // also the deferred trigger script (-1 none)
constexpr int32_t kAttackTimer = 14;      // timer of the attack choice
constexpr int32_t kAimTimer = 16;         // restarted while aiming
constexpr int32_t kPlayerColumn = 17;     // the player's map column, as a short
constexpr int32_t kPartLink = 18;         // the linked part animated with the boss
constexpr int32_t kStruggleCount = 19;    // presses during a grab; steps of the finish
constexpr int32_t kStruggleTimer = 20;    // timer of a grab and of the finish
constexpr int32_t kStruggleMessage = 21;  // the grab's popup
constexpr int32_t kLandingPhase = 22;
constexpr int32_t kSmashSource = 23;      // index in the linked objects
constexpr int32_t kAttackMask = 26;       // bit 1 charge, bit 2 stomp
constexpr int32_t kCurrentPart = 27;      // the platform part (type 81) stood on, -1 none
constexpr int32_t kPatrolA = 28, kPatrolB = 29;            // inner edges of the two parts, fixed point
constexpr int32_t kPatrolInnerA = 30, kPatrolInnerB = 31;  // 35 pixels inside them
constexpr int32_t kStretchFrame = 33;
constexpr int32_t kGroundY = 34;       // pixels
constexpr int32_t kLeapStartX = 35;    // pixels
constexpr int32_t kLeapWidth = 36;     // pixels

// Player states in which the boss may charge and grab (0-4, 7, 11, 13, 14), and be stomped on.
constexpr int32_t kChargeStates = 0x689f;
constexpr int32_t kStompStates = 0x6c9f;
constexpr int32_t kSmashSound = 7;
constexpr int32_t kPartInset = 573440;  // 35 pixels, fixed point

}  // namespace boss
