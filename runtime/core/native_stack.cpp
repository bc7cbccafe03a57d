#include "runtime/core/native_stack.h"

namespace mrc {

__attribute__((noinline)) uintptr_t currentStackPointer() {
    return reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
}

// getcontext stores the callee-saved registers unmangled (setjmp would mangle some of them).
__attribute__((noinline)) void SpilledRegisters::capture() { getcontext(&context); }

}  // namespace mrc
