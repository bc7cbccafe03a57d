// Game's statics of the object actions and the script helpers: the camera zones and the pending
// release of an object's popup.
#pragma once

#include <cstdint>

#include "runtime/core/object.h"

class ObjectArray;
class ShortArray;

struct ObjectActionStatics {
    ShortArray* s_cameraZones;  // 4 shorts a zone: x, y, w, h (inside one, no pan applies)
    int32_t s_releaseFlag;      // set while an object's release popup is pending
    MRC_REF_FIELDS(&ObjectActionStatics::s_cameraZones);
};
