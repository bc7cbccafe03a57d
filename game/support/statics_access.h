// Short reads of the statics blocks and tables that the actor, flow and object files share, one
// definition each. Game thread only.
#pragma once

#include <cstdint>

#include "game/actors/player_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/object_checks.h"
#include "game/world/map_movement_statics.h"
#include "runtime/core/arrays.h"

// The objects' and the player's blocks.
inline CObject::Statics& cs() { return CObject::statics; }
inline PlayerStatics& ps() { return Game::playerStatics; }

// The climbing arc's extent, position and target.
inline MapMovementStatics& mm() { return Game::mapMovement; }

// The player's state, as CObject's block holds it.
inline int32_t playerState() { return CObject::statics.s_playerState; }

// The sprite loaded in a slot of the game's sprite table.
inline ASprite* sprite(int32_t slot) { return Game::spriteIn(Game::stateStatics.s_sprites, slot); }

// Template i of the level; null outside the list or for an empty entry.
inline CObject* templateAt(int32_t i) { return objectAtOrNull(Game::objects.s_templates, i); }

// A menu's row of the menu table.
inline IntArray* menuRowOf(int32_t menu) {
    return static_cast<IntArray*>(JArray::getRef(Game::flowStatics.s_menuTable, menu));
}
