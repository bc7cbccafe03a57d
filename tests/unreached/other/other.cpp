/*
 * Out-of-line bodies of other.h's two routines: x minus one, x plus one.
 */
#include "other/other.h"

int otherUsed(int x) { return x - 1; }
int otherUnused(int x) { return x + 1; }
