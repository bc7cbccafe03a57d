// A file of the checked library that nothing pulls into the program.
#include "checked/shapes.h"

namespace {
int step(int x) { return x + 1; }
}  // namespace

int unpulledRoutine(int x) { return step(x); }
