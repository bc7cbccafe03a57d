// Game's statics of the shared world operations: the animation target of the script prompts and the
// serial counter. (A map highlight's path point is the goal arrow's point, InteractionStatics.)
#pragma once

#include <cstdint>

#include "runtime/core/object.h"

class CObject;

struct WorldOperationStatics {
    CObject* s_animTarget;     // plays animation 3 on interface instance 6 while a prompt waits; null none
    int32_t s_serial;          // the next serial number

    MRC_REF_FIELDS(&WorldOperationStatics::s_animTarget);
};
