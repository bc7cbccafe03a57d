// Names of places in the program's code, for the reports that must say where they were met
// without a source path at every call: the function holding a code address, found on the cold
// path in the symbols of the file it was loaded from.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace mrc {

// The call that returns to `returnAddress` (a native frame, __builtin_return_address): writes
// into `out` (always terminated) the function that holds it, the offset into it and the file
// with the call's address as that file's tools take it: "Game::paint(Graphics*)+0x1b
// (veltrano+0x4f21b)" (`addr2line -e veltrano 0x4f21b` gives its line where the program has
// line tables), or only the file and address where the file has no symbols. Returns the length
// written. Reads the main program's symbol table once per run, and searches it at each call.
std::size_t describeCall(const void* returnAddress, char* out, std::size_t size);

// A table of code addresses that threads fill at once, a slot each (0: free) kept for good: the slot
// that holds `address`, claimed by this call when `*claimed` comes back true, or -1 when every slot
// holds another address (or, with `claim` false, when none holds it).
int addressSlot(std::atomic<uintptr_t>* slots, int count, uintptr_t address, bool* claimed, bool claim = true);

}  // namespace mrc
