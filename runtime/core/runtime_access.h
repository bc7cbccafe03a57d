// What translated code asks of the running application: arrays on its heap, its string
// constants, its error report. Declarations only: a file that allocates an array need not parse
// the application's threads, locks and heaps (runtime/core/application.h), which cost most of a
// game file's compile time.
#pragma once

#include <cstdint>

class String;
class Object;
class ObjectArray;
class BoolArray;
class ByteArray;
class ShortArray;
class IntArray;
class Long64Array;

namespace mrc {

// As the running application's ObjectManager allocates them: zeroed, null when the object heap
// is exhausted.
ObjectArray* newObjectArray(int32_t elementClass, int32_t length);
BoolArray* newBoolArray(int32_t length);
ByteArray* newByteArray(int32_t length);
ShortArray* newShortArray(int32_t length);
IntArray* newIntArray(int32_t length);
Long64Array* newLongArray(int32_t length);

// String constant n of the static class: a missing constants array is reported ("NullPointer"),
// a number outside it gives null. The OrNull form reports nothing.
String* stringConstant(int32_t n);
String* stringConstantOrNull(int32_t n);

// Says the tag once per run at the calling place, naming it (Application::reportError).
void reportError(const char* tag);

// The exception the current thread left pending, cleared; null when none was.
Object* takePendingException();

// After a call that may throw (a stream's, a player's): true when it left a throwable pending. An
// Exception is caught here (the caller traces it); anything else stays pending for the game's
// handlers.
bool callFailed();

// Whether `size` bytes could still be had from the data heap: sizes read from data (a pack's, a
// sound's) are trusted only that far.
bool fitsDataHeap(int64_t size);

}  // namespace mrc
