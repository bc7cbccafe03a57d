// What the boss's phase routines (boss.cpp) and its phase changes, leaps and script commands
// (boss_phases.cpp) share besides its fields (BossField). Game thread only.
#pragma once

#include <cstdint>

#include "framework/core/directions.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/object_fields.h"

namespace boss {

constexpr int32_t stateBit(int32_t state) { return 1 << state; }
// Player states in which the boss may charge and grab, and, hanging too, be stomped on.
constexpr int32_t kChargeStates =
    stateBit(PlayerState::kStand) | stateBit(PlayerState::kWalk) | stateBit(PlayerState::kRun) |
    stateBit(PlayerState::kBrake) | stateBit(PlayerState::kUnused4) | stateBit(PlayerState::kAttack) |
    stateBit(PlayerState::kSpecial) | stateBit(PlayerState::kRecover) | stateBit(PlayerState::kPushedOut);
constexpr int32_t kStompStates = kChargeStates | stateBit(PlayerState::kHang);
static_assert(kChargeStates == 0x689f && kStompStates == 0x6c9f);
constexpr int32_t kSmashSound = 7;
constexpr int32_t kPartInset = 573440;  // 35 pixels, fixed point

// The boss stands on one of the platform parts.
inline bool onPart(CObject* o) { return o->param(BossField::kCurrentPart) >= 0; }

}  // namespace boss
