#include "runtime/core/runtime_access.h"

#include "runtime/core/application.h"
#include "runtime/core/static_class.h"

namespace mrc {

namespace {
Application* running() { return ApplicationImpl::getApplication(); }
}  // namespace

ObjectArray* newObjectArray(int32_t elementClass, int32_t length) {
    return running()->objectManager->newObjectArray(elementClass, length);
}
BoolArray* newBoolArray(int32_t length) { return running()->objectManager->newBoolArray(length); }
ByteArray* newByteArray(int32_t length) { return running()->objectManager->newByteArray(length); }
ShortArray* newShortArray(int32_t length) { return running()->objectManager->newShortArray(length); }
IntArray* newIntArray(int32_t length) { return running()->objectManager->newIntArray(length); }
Long64Array* newLongArray(int32_t length) { return running()->objectManager->newLongArray(length); }

String* stringConstant(int32_t n) { return running()->staticClass->getStringConstant(n); }
String* stringConstantOrNull(int32_t n) { return running()->staticClass->stringConstantOrNull(n); }

void reportError(const char* tag) { running()->reportError(tag); }

Object* takePendingException() {
    Application* app = running();
    Object* e = app->getPendingException();
    if (e != nullptr) app->clearPendingException();
    return e;
}

}  // namespace mrc
