// Game's statics of the object actions and the script helpers: the camera zones and the pending
// release of an object's popup.
#pragma once

#include <cstdint>

#include "runtime/core/object.h"

class ObjectArray;
class ShortArray;

// A camera zone is its rectangle alone: x, y, width, height (the level loader allocates 4 shorts a
// zone, the camera and the pans read the same rows).
inline constexpr int32_t kCameraZoneFields = 4;

struct ObjectActionStatics {
    ShortArray* s_cameraZones;  // kCameraZoneFields shorts a zone
    int32_t s_releaseFlag;      // set while an object's release popup is pending
    MRC_REF_FIELDS(&ObjectActionStatics::s_cameraZones);
};
