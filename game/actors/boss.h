// What the boss's phase routines (boss.cpp) and its phase changes, leaps and script commands
// (boss_phases.cpp) share besides its fields (BossField). Game thread only.
#pragma once

#include <cstdint>

#include "framework/core/directions.h"
#include "game/objects/cobject.h"
#include "game/objects/object_fields.h"

namespace boss {

// Player states in which the boss may charge and grab (0-4, 7, 11, 13, 14), and be stomped on.
constexpr int32_t kChargeStates = 0x689f;
constexpr int32_t kStompStates = 0x6c9f;
constexpr int32_t kSmashSound = 7;
constexpr int32_t kPartInset = 573440;  // 35 pixels, fixed point

// The boss stands on one of the platform parts.
inline bool onPart(CObject* o) { return o->param(BossField::kCurrentPart) >= 0; }

}  // namespace boss
