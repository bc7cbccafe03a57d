// Directions, player animation and movement: the item points and the kind boxes.
#pragma once

#include "game/flow/game.h"
#include "runtime/core/object.h"

class ObjectArray;

struct Game::MotionTableStatics {
    ObjectArray* s_itemOffsets;  // short[2] per item: the hand point (x, y), pixels
    ObjectArray* s_kindBoxes;    // per kind short[2][4]: (x, y, w, h); record 1 in play mode 2
    MRC_REF_FIELDS(&MotionTableStatics::s_itemOffsets, &MotionTableStatics::s_kindBoxes);
};
