// Small tests and reads on the level's objects that the object and actor files share. Game thread
// only.
#pragma once

#include <cstdint>

#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/objects/cobject.h"
#include "runtime/core/arrays.h"
#include "runtime/core/runtime_access.h"

// The object exists and has its sprite instance: it is on the level.
inline bool placed(CObject* o) { return !isNull(o) && !isNull(o->m_sprite); }

// Entry i of an object list, read as every array element is: a null list is reported and an index
// outside it raises java_lang_ArrayIndexOutOfBoundsException as the pending exception. Null then,
// and for an empty or freed entry.
inline CObject* objectAtOrRaise(ObjectArray* list, int32_t i) {
    auto* o = static_cast<CObject*>(JArray::getRef(list, i));
    return isNull(o) ? nullptr : o;
}

// Entry i of an object list; null outside the list or for an empty or freed entry, and nothing
// reported or raised: for reads whose miss is an answer.
inline CObject* objectAtOrNull(ObjectArray* list, int32_t i) { return mrc::elementOrNull<CObject>(list, i); }

// A placed object's position in whole pixels.
inline int32_t pixelX(CObject* o) { return toPixels(o->m_sprite->x); }
inline int32_t pixelY(CObject* o) { return toPixels(o->m_sprite->y); }

// The animation of a placed object has ended; false for no object or no sprite instance.
inline bool animEnded(CObject* o) { return placed(o) && o->m_sprite->isAnimEnded(); }

// A null object met where one was needed: logged, and the caller skips its work.
inline void reportNullPointer() { mrc::reportError("NullPointer"); }
