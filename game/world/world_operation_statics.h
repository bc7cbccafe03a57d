// Game's statics of the shared world operations: the animation target of the script prompts, the
// serial counter, the fade overlay's box and the all-triggered flag. (A map highlight's path point is the goal arrow's point, InteractionStatics.)
#pragma once

#include <cstdint>

#include "runtime/core/object.h"

class CObject;

struct WorldOperationStatics {
    CObject* s_animTarget;     // plays animation 3 on interface instance 6 while a prompt waits; null none
    int32_t s_serial;          // the next serial number
    // The fade overlay's two rectangles: widths [0] and [2], heights from the player's y by [1] - [3].
    int32_t s_fadeBox[4];
    // The level's all-triggered flag (a watched type-302 object has fired, or an alert was in view).
    int32_t s_alertSeen;

    MRC_REF_FIELDS(&WorldOperationStatics::s_animTarget);
};
