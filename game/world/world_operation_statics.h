// Game's statics of the shared world operations: the animation target of the script prompts, the
// path range a map highlight spans, and the serial counter.
#pragma once

#include <cstdint>

#include "runtime/core/object.h"

class CObject;

struct WorldOperationStatics {
    CObject* s_animTarget;     // plays animation 3 on interface instance 6 while a prompt waits; null none
    int32_t s_highlightFirst;  // the first and last point of the highlighted path record, -1 none
    int32_t s_highlightLast;
    int32_t s_serial;          // the next serial number

    MRC_REF_FIELDS(&WorldOperationStatics::s_animTarget);
};
