/*
 * Implements the shared library helpers: pending-exception tests and drops through the
 * application's exception slot, null reports keyed by the caller's return address, raising with
 * messages built from string constants, and array range checks.
 */
#include "runtime/util/library_support.h"

#include "runtime/core/application.h"
#include "runtime/core/array_base.h"
#include "runtime/core/static_class.h"
#include "runtime/lang/string_buffer.h"
#include "runtime/lang/throwable.h"

namespace mrc::lib {

bool exceptionPending() { return app()->getPendingException() != nullptr; }

bool dropPending(uint16_t classId) {
    Object* pending = app()->getPendingException();
    if (!pending || !Object::instanceOf(pending, classId)) return false;
    app()->clearPendingException();
    return true;
}

// Never inlined: the return address is the place of the report.
[[gnu::noinline]] MRC_CHECK_CODE bool isNullReported(const Object* object) {
    return isNullReported(object, __builtin_return_address(0));
}

MRC_CHECK_CODE bool isNullReported(const Object* object, const void* asker) {
    if (!isNull(object)) return false;
    app()->reportNullPointerAt(asker);
    return true;
}

String* constant(int32_t n) {
    StaticClass* statics = app()->staticClass;
    // Null before the static class exists; raiseWithConstant then passes that null on as the
    // message.
    return statics ? statics->stringConstantOrNull(n) : nullptr;
}

void raiseWithConstant(uint16_t classId, int32_t n) { raise(classId, constant(n)); }

void raiseWithConstantAndValue(uint16_t classId, int32_t n, int32_t value) {
    StringBuffer* text = newStringBuffer();
    if (!text) return;
    text->appendString(constant(n));
    text->appendInt(value);
    raise(classId, text->toString());
}

void raiseArrayIndex(int32_t index) {
    java_lang_Throwable* t = newObject<java_lang_Throwable>(kClass_java_lang_ArrayIndexOutOfBoundsException);
    if (!t) return;
    t->initIndex(index);
    java_lang_Throwable::fillInStackTrace(t);
}

[[gnu::noinline]] MRC_CHECK_CODE bool rangeOk(JArray* array, int32_t offset, int32_t length) {
    // The report names rangeOk's caller, through rangeOk's own return address, not rangeOk itself.
    if (isNullReported(array, __builtin_return_address(0))) return false;
    // The sum is taken in 64 bits, so offset 2147483647 with length 1 counts as out of range
    // instead of wrapping negative.
    if (offset < 0 || length < 0 || static_cast<int64_t>(offset) + length > array->length) {
        raise(kClass_java_lang_IndexOutOfBoundsException);
        return false;
    }
    return true;
}

}  // namespace mrc::lib
