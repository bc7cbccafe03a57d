// Reads of the level data's arrays, checked as every array access is: a null array or an index
// outside it raises the pending exception and reads 0. Game thread only.
#pragma once

#include <cstdint>

#include "runtime/core/arrays.h"

// Byte `at` of d, unsigned and signed.
inline int32_t u8(ByteArray* d, int32_t at) { return JArray::getByte(d, at) & 0xFF; }
inline int32_t s8(ByteArray* d, int32_t at) { return JArray::getByte(d, at); }

// The signed little-endian 16-bit value at bytes `at` and `at` + 1 of d.
inline int32_t s16(ByteArray* d, int32_t at) { return static_cast<int16_t>(u8(d, at) | u8(d, at + 1) << 8); }

// Element i of a; 0 for no array or an index outside it (nothing raised).
inline int32_t shortAt(ShortArray* a, int32_t i) { return isNull(a) || i < 0 || i >= a->length ? 0 : a->elements()[i]; }
