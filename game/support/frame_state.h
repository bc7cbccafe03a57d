// What much of the game's code reads of the running game: the player, this frame's length and
// the play mode. Game thread only.
#pragma once

#include <cstdint>

#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"

// The player object; null while the level has none.
inline CObject* player() {
    CObject* p = Game::objects.s_player;
    return isNull(p) ? nullptr : p;
}

// This frame's length in milliseconds (0 to 100).
inline int32_t frameTime() { return static_cast<int32_t>(Game::stateStatics.s_frameTime); }

// The view the level is played in (PlayMode).
inline int32_t playMode() { return Game::stateStatics.s_playMode; }
