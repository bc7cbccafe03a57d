// The game's string constants for the screen and the traces, where a missing one reads as an empty
// string. Game thread only.
#pragma once

#include <cstdint>

#include "runtime/core/runtime_access.h"
#include "runtime/lang/string.h"

// String constant n, or "" where there is none. Without a constants table the read is reported
// ("NullPointer"), as the screens' reads are.
inline String* constantOrEmpty(int32_t n) {
    String* s = mrc::stringConstant(n);
    return isNull(s) ? mrc::newString("") : s;
}

// The same, reporting nothing: for the traces of reads outside a grid.
inline String* quietConstantOrEmpty(int32_t n) {
    String* s = mrc::stringConstantOrNull(n);
    return isNull(s) ? mrc::newString("") : s;
}
