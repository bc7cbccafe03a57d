// A struct written on one line after `static`, with the one object of it.
#include "checked/forms.h"

static struct Counter { int value = 0; int next() { return ++value; } int unusedReset() { return value = 0; } } counter;

int counted() { return counter.next(); }
