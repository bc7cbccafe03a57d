// What the level loader fills and the repaints read; empty until a level loads. The map layer
// count and sprite slots, the tile buffer and the camera are the framework's
// (GameTiles::tileStatics, GameMath::mathStatics); the sprite table, the shared instances, the
// 800 x 480 background picture, the dirty rectangles and the overlay image are the state
// machine's (GameStateStatics::stateStatics).
#pragma once

#include <cstdint>

#include "runtime/core/object.h"

class ByteArray;
class ObjectArray;

struct LevelViewStatics {
    ByteArray* s_levelHeader;     // byte 2 / 10: palettes of map layers 0 / 1; 6, 7: parallax percent
    ObjectArray* s_mapLayers;     // short[columns][rows] per map layer
    int32_t s_mapPackLayers[2];   // the map pack's layer n of each map layer (cells 2n, size 2n + 1; -1: none)
    int32_t s_viewWidth;          // the area the ring copy draws (800 x 480 from start-up)
    int32_t s_viewHeight;
    MRC_REF_FIELDS(&LevelViewStatics::s_levelHeader, &LevelViewStatics::s_mapLayers);
};
