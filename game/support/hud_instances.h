// The HUD's sprite instances (start-up emblem, gauges, markers, overlays), read by index. Game
// thread only.
#pragma once

#include <cstdint>

#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/flow/state_statics.h"
#include "runtime/core/arrays.h"

// Instance i; null outside the table, before the table exists, or for an empty entry.
inline ASpriteInstance* hudInstance(int32_t i) {
    return mrc::elementOrNull<ASpriteInstance>(Game::stateStatics.hudInstances, i);
}
