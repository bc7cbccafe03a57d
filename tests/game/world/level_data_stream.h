// Byte streams of level data written by hand in tests: tags, counts and little-endian values.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "runtime/core/application.h"
#include "runtime/core/arrays.h"
#include "runtime/core/object_manager.h"

namespace mrc::test {

struct LevelStream {
    std::vector<uint8_t> bytes;
    LevelStream& u8(int v) {
        bytes.push_back(uint8_t(v));
        return *this;
    }
    LevelStream& s16(int v) {
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
        return *this;
    }
    // A count and its values.
    LevelStream& values(std::initializer_list<int> vs) {
        u8(int(vs.size()));
        for (int v : vs) s16(v);
        return *this;
    }
    LevelStream& pair(int a, int b) { return s16(a).s16(b); }
    ByteArray* array() const {
        ByteArray* a = ApplicationImpl::getApplication()->objectManager->newByteArray(int32_t(bytes.size()));
        for (std::size_t i = 0; i < bytes.size(); ++i) a->elements()[i] = int8_t(bytes[i]);
        return a;
    }
};

// The values of a short[] (empty for null).
inline std::vector<int32_t> shorts(Object* a) {
    auto* s = static_cast<ShortArray*>(a);
    if (isNull(s)) return {};
    return std::vector<int32_t>(s->elements(), s->elements() + s->length);
}
// Row r of a short[][] (element g of an Object[] of them when given).
inline std::vector<int32_t> shortRow(ObjectArray* table, int32_t r) { return shorts(JArray::getRef(table, r)); }
inline std::vector<int32_t> shortRow(ObjectArray* table, int32_t g, int32_t r) {
    return shorts(JArray::getRef(static_cast<ObjectArray*>(JArray::getRef(table, g)), r));
}
inline int32_t rows(Object* a) { return isNull(a) ? -1 : static_cast<JArray*>(a)->length; }

}  // namespace mrc::test
