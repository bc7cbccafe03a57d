// Constexpr functions: one called at run time, one that the compiler evaluates only while
// compiling (reported: no call of it reaches the program, as of an unused one) and one that
// nothing calls.
#include "checked/forms.h"

namespace {
constexpr int times(int x, int by) { return x * by; }
constexpr int doubled(int x) { return 2 * x; }
constexpr int halved(int x) { return x / 2; }
}  // namespace

static_assert(doubled(2) == 4);

int tripled(int x) { return times(x, 3); }
