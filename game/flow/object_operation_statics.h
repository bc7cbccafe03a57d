// Game's timed modifiers (values of the interaction tables raised for a while and given back
// when their timer runs out), the interaction tables themselves (two groups of up to ten entries,
// filled when a level loads) and the small state of the other object operations.
#pragma once

#include <cstdint>

#include "runtime/core/object.h"

class ByteArray;
class CObject;
class ObjectArray;

struct ObjectOperationStatics {
    ByteArray* s_timedModifiers;   // 30 records of (table a, entry b, amount, timer id); a 255: free
    int32_t s_timedModifierCount;  // records in use
    ObjectArray* s_interactionLoad;     // byte[][]: the modified values, [a][b]
    ObjectArray* s_modifierDurations;   // short[][]: their durations in ms, [a][b]
    CObject* s_lastPickup;              // the pick-up collected last
    // The pending interaction: two flags, its object and the attached object to let go (-1 none).
    bool s_interactionPending[2];
    CObject* s_interactionObject;
    int32_t s_detachIndex;
    int32_t s_progressStep, s_lastProgressStep;  // a moving object's progress, thirds of its distance
    int32_t s_meterHold;  // while not 0 the meter does not follow the scene effect's percentage
    ByteArray* s_interactionCounts;      // byte[2]: entries in use per group
    ObjectArray* s_interactionCapacity;  // byte[2][10]: the most load an entry takes (0-255)
    ObjectArray* s_areaBytesA;           // byte[2][10]: each entry's ring width, pixels (0-255)
    // The rest of the perception tables the scripts fill (group 0): per entry a short value and a
    // byte, per group three ints (element 1 the range squared, 2 the range), the area tests'
    // scratch bytes (255 free) and their slots in use.
    ObjectArray* s_areaShorts;   // short[2][10]
    ObjectArray* s_areaBytesB;   // byte[2][10]
    ObjectArray* s_areaRadius;   // int[2][3]
    ByteArray* s_areaScratch;    // byte[120]
    int32_t s_slotCount;
    MRC_REF_FIELDS(&ObjectOperationStatics::s_timedModifiers, &ObjectOperationStatics::s_interactionLoad,
                   &ObjectOperationStatics::s_modifierDurations, &ObjectOperationStatics::s_lastPickup,
                   &ObjectOperationStatics::s_interactionObject, &ObjectOperationStatics::s_interactionCounts,
                   &ObjectOperationStatics::s_interactionCapacity, &ObjectOperationStatics::s_areaBytesA,
                   &ObjectOperationStatics::s_areaShorts, &ObjectOperationStatics::s_areaBytesB,
                   &ObjectOperationStatics::s_areaRadius, &ObjectOperationStatics::s_areaScratch);
};
