// The edge of a ledge, as the drop to hang and the boss's stomp read it. Game thread only.
#pragma once

#include <cstdint>

#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/cell_masks.h"

// Hanging needs a real edge: open space beside the ledge under the feet, on the left or the right.
// A floor marked ledge all along has none, and a hang there would put the player inside the rock.
inline bool ledgeOpenBeside(CObject* player) {
    const CObject::Statics& s = CObject::statics;
    const int32_t left = (player->m_sprite->x >> kFixed) - s.s_boxOffsetX;
    const int32_t row = (player->m_sprite->y >> kFixed) - s.s_boxOffsetY + s.s_boxHeight + 16;
    const int32_t mask = s.s_playerCollisionMask;
    return !Game::isBlockedAtB(left - 16, row, mask) || !Game::isBlockedAtB(left + s.s_boxWidth + 15, row, mask);
}

// The player stands on ground: every cell under its feet is a ledge or blocks it.
inline bool standsOnGround(CObject* player) {
    const CObject::Statics& s = CObject::statics;
    const int32_t left = (player->m_sprite->x >> kFixed) - s.s_boxOffsetX;
    const int32_t row = (player->m_sprite->y >> kFixed) - s.s_boxOffsetY + s.s_boxHeight + 16;
    const int32_t mask = s.s_playerCollisionMask | kLedgeBit;
    for (int64_t c = left; c < int64_t{left} + s.s_boxWidth; c = c == left ? c + kCell - 1 : c + kCell)
        if (!Game::isBlockedAtB(static_cast<int32_t>(c), row, mask)) return false;
    return true;
}
