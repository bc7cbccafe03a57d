/*
 * Forwards translated code's requests to the running application, looked up at each call: array
 * allocation goes to its object manager, string constants to its static class, and errors and
 * pending exceptions to the application itself.
 */
#include "runtime/core/runtime_access.h"

#include "runtime/core/application.h"
#include "runtime/core/object.h"
#include "runtime/heap/memory_manager.h"
#include "runtime/core/static_class.h"

namespace mrc {

ObjectArray* newObjectArray(int32_t elementClass, int32_t length) {
    return om()->newObjectArray(elementClass, length);
}
BoolArray* newBoolArray(int32_t length) { return om()->newBoolArray(length); }
ByteArray* newByteArray(int32_t length) { return om()->newByteArray(length); }
ShortArray* newShortArray(int32_t length) { return om()->newShortArray(length); }
IntArray* newIntArray(int32_t length) { return om()->newIntArray(length); }
Long64Array* newLongArray(int32_t length) { return om()->newLongArray(length); }

String* stringConstant(int32_t n) { return app()->staticClass->getStringConstant(n); }
String* stringConstantOrNull(int32_t n) { return app()->staticClass->stringConstantOrNull(n); }

// Kept out of line so that the return address is the translated caller's place.
__attribute__((noinline)) void reportError(const char* tag) { app()->reportErrorAt(tag, __builtin_return_address(0)); }

Object* takePendingException() {
    Object* e = app()->getPendingException();
    if (e != nullptr) app()->clearPendingException();
    return e;
}

bool callFailed() {
    Object* pending = app()->getPendingException();
    if (pending == nullptr) return false;
    // Only an Exception is cleared. Any other throwable stays pending, but true is returned either
    // way.
    if (Object::instanceOf(pending, kClass_java_lang_Exception)) app()->clearPendingException();
    return true;
}

bool fitsDataHeap(int64_t size) {
    MemoryManager* heap = app()->dataHeap;
    // With size 1000 and 600 used, 400 bytes fit and 401 do not; without a data heap the answer is
    // false.
    return heap != nullptr && size <= int64_t(heap->size()) - heap->used();
}

}  // namespace mrc
