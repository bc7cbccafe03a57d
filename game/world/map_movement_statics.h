// The player's arc and approach moves: where the arc started, its size, how far along it the player
// is, and the point it aims at. Set by Game::initCameraFromObject and the player states; read by the
// arc moves of world/map_movement.cpp. No references.
#pragma once

#include <cstdint>

struct MapMovementStatics {
    int32_t s_climbStartX;   // the arc's start x, fixed point
    int32_t s_arcStartY;     // the arc's start y, fixed point: the lowest (or highest) y of the arc
    int32_t s_climbStartY;   // the climb's start y, pixels (the climb's x is the arc's)
    int32_t s_moveExtentX;   // the arc's length, pixels
    int32_t s_moveExtentY;   // the arc's height, pixels
    int32_t s_climbAxisPos;  // the current x along the arc, fixed point
    int32_t s_chainTargetX;  // the point the arc or the approach aims at, pixels
    int32_t s_chainTargetY;
};
