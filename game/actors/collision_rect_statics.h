// The one shared result of CObject::getCollisionRect: x, y, width, height in world pixels,
// overwritten by every call (callers copy what they keep). Allocated at start, so the first call for
// a type without a rectangle answers zeros.
#pragma once

#include "runtime/core/object.h"

class IntArray;

struct CollisionRectStatics {
    IntArray* s_collisionRect;  // int[4]
    MRC_REF_FIELDS(&CollisionRectStatics::s_collisionRect);
};
