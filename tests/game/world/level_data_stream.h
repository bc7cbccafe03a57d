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

}  // namespace mrc::test
