// Game's statics of the player's painting: the glow frame drawn around the player and its
// strength, and the square around the player's pixel position that painting leaves for the
// proximity tests. `Game::objectDrawing` holds the one block; no references.
#pragma once

#include <cstdint>

struct ObjectDrawingStatics {
    int32_t s_glowFrame = -1;         // frame of sprite 33 around the player, -1 none
    int32_t s_playerStrength = 0;     // the glow's strength before the upgrade divides it
    int32_t s_proximityRadius = 0;    // half-size of the square, pixels
    int32_t s_proximity[6] = {};      // x, y, left, right, top, bottom, pixels
};
