/*
 * Keeps a method's operand stack in two parallel arrays, one of values and one of tags, and the
 * two tops always move together. The tags mark a slot as a non-null reference, a primitive, or one
 * half of a long or double; a long or double takes two slots, low word first. Typed pushes and
 * pops, array loads and stores, field-store checks and type tests all work through push and pop.
 * Overflow and underflow are logged rather than written past, and init must run before any other
 * call.
 */
#include "runtime/core/operand_stack.h"

#include <cmath>
#include <cstring>

#include "host/core/log.h"
#include "runtime/core/application.h"
#include "runtime/core/array_base.h"
#include "runtime/core/object.h"
#include "runtime/core/static_class.h"
#include "runtime/lang/throwable.h"

namespace mrc {

namespace {

// Copies the bits through memcpy rather than a pointer cast, so 1.0f gives 0x3F800000 with no
// aliasing trouble.
uint32_t floatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

float bitsFloat(uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

}  // namespace

// Never inlined: the return address is the place of the report.
[[gnu::noinline]] MRC_CHECK_CODE bool arrayAccessOk(JArray* array, int32_t index) {
    // The return address names the caller's place in translated code, so the null-pointer report
    // points there and not at this helper.
    return arrayAccessOk(array, index, __builtin_return_address(0));
}

// Returns false after reporting, so the caller skips the access. A null array is reported at
// `asker`; an index outside [0, length) or a missing buffer raises instead (length 4, index 4
// fails).
MRC_CHECK_CODE bool arrayAccessOk(JArray* array, int32_t index, const void* asker) {
    if (isNull(array)) {
        app()->reportNullPointerAt(asker);
        return false;
    }
    if (index < 0 || index >= array->length || !array->data) {
        raise(kClass_java_lang_ArrayIndexOutOfBoundsException);
        return false;
    }
    return true;
}

void OperandStack::init(uintptr_t* base, uint8_t* tags, int capacity) {
    m_base = m_valueTop = base;
    m_tagBase = m_tagTop = tags;
    m_capacity = capacity;
}

// With capacity 8 and depth 7, one more slot fits but two do not.
bool OperandStack::hasRoom(int slots) const { return depth() + slots <= m_capacity; }

void OperandStack::push(uintptr_t value, uint8_t tag) {
    if (!hasRoom(1)) {
        // The translator sizes every frame for its method's deepest stack; never write past it.
        mrc_log("OperandStack overflow");
        return;
    }
    *m_valueTop++ = value;
    *m_tagTop++ = tag;
}

uintptr_t OperandStack::pop() {
    // Underflow gives 0, which reads as null or int 0, and leaves the stack as it was.
    if (m_valueTop == m_base) {
        mrc_log("OperandStack underflow");
        return 0;
    }
    --m_tagTop;
    return *--m_valueTop;
}

void OperandStack::pushRef(Object* reference) {
    // Null goes in with the primitive tag, so only live references are ever tagged as references.
    push(reinterpret_cast<uintptr_t>(reference), reference ? kTagReference : kTagPrimitive);
}

// The int is zero-extended through uint32_t, so -1 is stored as 0xFFFFFFFF and the upper half of a
// 64-bit slot stays clear.
void OperandStack::pushInt(int32_t value) { push(static_cast<uint32_t>(value), kTagPrimitive); }

void OperandStack::pushFloat(float value) { push(floatBits(value), kTagPrimitive); }

// For 0x100000002, 2 is pushed and then 1, with the high word on top; both slots are tagged wide.
void OperandStack::pushLong(int64_t value) {
    auto u = static_cast<uint64_t>(value);
    push(static_cast<uint32_t>(u), kTagWide);
    push(static_cast<uint32_t>(u >> 32), kTagWide);
}

void OperandStack::pushDouble(double value) {
    int64_t bits;
    std::memcpy(&bits, &value, 8);
    pushLong(bits);
}

void OperandStack::pushStringConst(int32_t n) {
    // A missing constant pushes null, and therefore the primitive tag.
    pushRef(reinterpret_cast<Object*>(app()->staticClass->getStringConstant(n)));
}

void OperandStack::pushNew(int32_t classId) { pushRef(NewInstanceFactory::newInstance(classId)); }

Object* OperandStack::popRef() { return reinterpret_cast<Object*>(pop()); }
int32_t OperandStack::popInt() { return static_cast<int32_t>(static_cast<uint32_t>(pop())); }
float OperandStack::popFloat() { return bitsFloat(static_cast<uint32_t>(pop())); }

int64_t OperandStack::popLong() {
    // The high word is popped first because pushLong left it on top.
    uint64_t high = static_cast<uint32_t>(pop());
    uint64_t low = static_cast<uint32_t>(pop());
    return static_cast<int64_t>(high << 32 | low);
}

double OperandStack::popDouble() {
    int64_t bits = popLong();
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

// A depth of 0 means the top slot; a depth outside the stack gives null instead of a read past the
// arrays.
Object* OperandStack::peekRef(int d) const {
    if (d < 0 || d >= depth()) return nullptr;
    return reinterpret_cast<Object*>(m_valueTop[-1 - d]);
}

int64_t OperandStack::peekLong(int d) const {
    // `d` slots below the top: the slot at depth d - 1 counted from the top.
    int index = depth() - d;
    if (d < 1 || index < 0) return 0;
    // After pushLong(0x100000002), peekLong(1) finds a wide slot at index 1 and joins low 2 with
    // high 1. A slot that is not wide is sign-extended as an int.
    if (m_tagBase[index] == kTagWide && index >= 1) {
        uint64_t low = static_cast<uint32_t>(m_base[index - 1]);
        uint64_t high = static_cast<uint32_t>(m_base[index]);
        return static_cast<int64_t>(high << 32 | low);
    }
    return static_cast<int32_t>(static_cast<uint32_t>(m_base[index]));
}

// Turns v3 v2 v1 (v1 on top) into v2 v1 v3 v2 v1, with each tag moving alongside its value. Too
// shallow a stack, or no room for two more slots, leaves it untouched.
void OperandStack::dup2Rotate() {
    if (depth() < 3 || !hasRoom(2)) {
        mrc_log("OperandStack dup2_x1 out of range");
        return;
    }
    uintptr_t v1 = m_valueTop[-1], v2 = m_valueTop[-2], v3 = m_valueTop[-3];
    uint8_t t1 = m_tagTop[-1], t2 = m_tagTop[-2], t3 = m_tagTop[-3];
    m_valueTop[-3] = v2, m_tagTop[-3] = t2;
    m_valueTop[-2] = v1, m_tagTop[-2] = t1;
    m_valueTop[-1] = v3, m_tagTop[-1] = t3;
    push(v2, t2);
    push(v1, t1);
}

// ---- arrays ------------------------------------------------------------------------------

// The array accessors check the array, the index and the element width, so a store through the
// wrong kind of array is reported and never reaches past the buffer.
void OperandStack::storeIntArray() {
    // The pops run in reverse of the pushes: value, then index, then the array.
    int32_t value = popInt();
    int32_t index = popInt();
    JArray::setInt(reinterpret_cast<JArray*>(popRef()), index, value);
}

void OperandStack::storeShortArray() {
    int32_t value = popInt();
    int32_t index = popInt();
    JArray::setShort(reinterpret_cast<JArray*>(popRef()), index, value);
}

void OperandStack::storeByteArray() {
    int32_t value = popInt();
    int32_t index = popInt();
    JArray::setByte(reinterpret_cast<JArray*>(popRef()), index, value);
}

void OperandStack::loadRefArray() {
    int32_t index = popInt();
    pushRef(JArray::getRef(reinterpret_cast<JArray*>(popRef()), index));
}

void OperandStack::loadIntArray() {
    int32_t index = popInt();
    pushInt(JArray::getInt(reinterpret_cast<JArray*>(popRef()), index));
}

void OperandStack::loadShortArray() {
    int32_t index = popInt();
    pushInt(JArray::getShort(reinterpret_cast<JArray*>(popRef()), index));
}

void OperandStack::loadByteArray() {
    int32_t index = popInt();
    pushInt(JArray::getByte(reinterpret_cast<JArray*>(popRef()), index));
}

// Zero is pushed even after a null is reported, so the code that follows still finds one slot.
void OperandStack::arrayLength() {
    auto* array = reinterpret_cast<JArray*>(popRef());
    if (isNull(array)) {
        app()->reportError("NullPointer");
        pushInt(0);
        return;
    }
    pushInt(array->length);
}

// ---- field stores -------------------------------------------------------------------------

void OperandStack::popRefChecked(Object** out) {
    // The object lies one slot below the value. On null both slots are dropped and `out` is left
    // unwritten.
    if (isNull(peekRef(1))) {
        app()->reportError("NullPointer");
        pop();
        pop();
        return;
    }
    Object* value = popRef();
    pop();
    if (out) *out = value;
}

void OperandStack::popBoolChecked(uint8_t* out) {
    if (isNull(peekRef(1))) {
        app()->reportError("NullPointer");
        pop();
        pop();
        return;
    }
    // Any non-zero int is stored as 1, so 2 becomes 1.
    int32_t value = popInt();
    pop();
    if (out) *out = value != 0 ? 1 : 0;
}

void OperandStack::popBool(uint8_t* out) {
    int32_t value = popInt();
    if (out) *out = value != 0 ? 1 : 0;
}

// ---- type tests and throws ------------------------------------------------------------------

void OperandStack::instanceOf(int32_t classId) {
    Object* o = popRef();
    pushInt(Object::instanceOf(o, classId) ? 1 : 0);
}

void OperandStack::checkCast(int32_t classId) {
    // Only peeks, so the reference stays on the stack. A null passes, and a mismatch is only
    // reported.
    Object* o = peekRef(0);
    if (o && !Object::instanceOf(o, classId)) app()->reportError("check cast");
}

void OperandStack::throwTop() {
    auto* t = reinterpret_cast<java_lang_Throwable*>(popRef());
    if (isNull(t)) {
        app()->reportError("NullPointer");
        return;
    }
    java_lang_Throwable::fillInStackTrace(t);
}

// Walks from the top down: -1 is the top. A class name is shown only for a reference-tagged slot
// whose class id is in range.
void OperandStack::dump() const {
    mrc_log("OperandStack dump:");
    for (int d = 0; d < depth(); ++d) {
        uintptr_t value = m_valueTop[-1 - d];
        const char* className = "?";
        if (m_tagTop[-1 - d] == kTagReference && value) {
            auto* o = reinterpret_cast<Object*>(value);
            if (o->m_classId < kClassCount) className = kClassNames[o->m_classId];
        }
        mrc_log("\t%d value=0x%x class=%s", -1 - d, static_cast<unsigned>(value), className);
    }
}

// ---- free helpers -------------------------------------------------------------------------

void stackPushRefDup(OperandStack& stack, Object* reference) {
    stack.pushRef(reference);
    stack.pushRef(reference);
}

void stackPushIntDup(OperandStack& stack, int32_t value) {
    stack.pushInt(value);
    stack.pushInt(value);
}

// b is the top slot and a the one below it; both are consumed.
int stackIfIcmpEq(OperandStack& stack) {
    int32_t b = stack.popInt();
    int32_t a = stack.popInt();
    return a == b ? 1 : 0;
}

void stackFcmp(OperandStack& stack) {
    float b = stack.popFloat();
    float a = stack.popFloat();
    float diff = a - b;
    // With a = 2.5 and b = 1.0, 1 is pushed. A NaN operand makes diff NaN, which gives -1.
    stack.pushInt(diff == 0.0f ? 0 : diff > 0.0f ? 1 : -1);
}

}  // namespace mrc
